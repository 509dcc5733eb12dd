#pragma once
#include "tfmmemberbase.h"
#include <QDialog>
#include <memory>

class DateInput;
class QLabel;
class QPushButton;
class TDocManager;
class TfmMemberList;
class TPanel;

// The score book: pick the test date, tick members in the member list hosted below, and "설정" prints
// a blank score sheet for each of them.
class TfmScorebook : public QDialog
{
    Q_OBJECT
public:
    explicit TfmScorebook(QWidget *parent = nullptr);
    ~TfmScorebook() override;

    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    DateInput *deTestDate = nullptr;
    TPanel *Panel3 = nullptr;
    QWidget *Panel2 = nullptr;
    QPushButton *bStart = nullptr;
    QPushButton *bCancel = nullptr;

    // The member list in Panel3, or nullptr.
    TfmMemberList *MemberList() const;

    void deTestDateCloseUp();
    void bStartClick();

    // Makes the member list's score-book print kind create the score sheets (once per program).
    static void RegisterPrint();

private:
    void FormCreate();
    std::unique_ptr<TDocManager> FDocManager;
};
