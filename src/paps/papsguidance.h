#pragma once
#include "messagetemplates.h"
#include <QDate>
#include <QDateTime>
#include <QWidget>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class DataSet;

// What the guidance panel needs from the screen that holds it; the panel knows no more of its owner.
class PapsGuidanceOwner
{
public:
    virtual ~PapsGuidanceOwner() = default;
    virtual QDate today() const = 0;
    virtual QDateTime now() const = 0;
    // The class range of the screen's class boxes, as texts ListMembers takes ("Class 0"), empty for "전체".
    virtual QString guidanceClassFrom() const = 0;
    virtual QString guidanceClassTo() const = 0;
    // The entry grid's rows; the current row is the member of "개별".
    virtual DataSet &guidanceRows() = 0;
    // The class range's messages are stored: the grid is to show the new marks.
    virtual void guidanceStored() = 0;
    // Before the day's messages are stored: false when the screen is not ready (a value it refused is
    // still being typed), and nothing is stored.
    virtual bool guidanceMayStore() { return true; }
};

// The guidance panel under the fitness screen's entry grid: the guidance-message templates (a list,
// a subject and a text to write, change and delete them) and four buttons that store the text as the
// day's guidance message of the screen's class range ("전체", "해제") or of the member of the grid's
// current row ("개별", "해제"). The day's messages go through the one writer the member list uses too.
class PapsGuidance : public QWidget
{
    Q_OBJECT
public:
    explicit PapsGuidance(PapsGuidanceOwner &Owner, QWidget *parent = nullptr);

    // Fills the template list: number (hidden) and subject per template, in table order.
    void LoadMessageList();
    void GridMsgClick();
    void BitBtn1Click(); // "저 장"
    void BitBtn2Click(); // "수 정"
    void BitBtn3Click(); // "삭 제"
    // The four buttons: the text box becomes the message text, then ApplyMessage(Tag).
    void BitBtn4Click(int Tag);
    // 0 "전체" / 1 its "해제": the active members of the class range; 2 "개별" / 3 its "해제": the member
    // of the entry grid's current row.
    void ApplyMessage(int Mode);
    // One member's message of the day; a failure shows "안내문 설정에 실패하였습니다." and goes on.
    void SaveMemberMessage(const QString &Uid, const QString &Mark, const QDate &Day);

    QString FMessageText;

    QTableWidget *GridMsg = nullptr;
    QLineEdit *edtSubject = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    QPushButton *BitBtn5 = nullptr;    // "전체", Tag 0
    QPushButton *dxButton11 = nullptr; // "해제", Tag 1
    QPushButton *BitBtn4 = nullptr;    // "개별", Tag 2
    QPushButton *dxButton12 = nullptr; // "해제", Tag 3

private:
    int currentNum(bool *ok) const;

    PapsGuidanceOwner &m_owner;
    std::unique_ptr<TemplateEditor> m_template;
};
