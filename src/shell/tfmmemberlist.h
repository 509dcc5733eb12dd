#pragma once
#include "dataset.h"
#include "imemberlist.h"
#include <QDateTime>
#include <QWidget>
#include <functional>

class DataSetModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The member list of the left panel: the active members of a class range with today's guidance mark.
// A click makes a member the work form's current member, ticks build the selection the work forms
// print, a double click or "신규" opens the member card, and the guidance text that the growth screen
// hands over through the main window is stored here for the listed members or the clicked one.
class TfmMemberList : public QWidget, public IMemberList
{
    Q_OBJECT
public:
    enum PrintKind { PrintGrowthSheet = 0, PrintScoreBook = 1 };
    // What the print command runs for a print kind; set once by the code that owns the sheet.
    using PrintHandler = std::function<void(TfmMemberList &List, const QString &Uids)>;
    static void SetPrintHandler(int Kind, PrintHandler Handler);

    explicit TfmMemberList(QWidget *parent = nullptr);
    ~TfmMemberList() override;

    QString FUid;           // the row clicked last
    QString FMessageText;   // guidance text handed over by the main window
    int FMessageMode = 0;   // guidance mode applied last
    int FPrintKind = PrintGrowthSheet;
    QDateTime FTestDate;    // test date of the score book

    void SearchMembers();
    // Takes the rows over: pass the result with std::move to spare a copy of every value.
    void FillMemberGrid(DataSet Rows);
    QString CheckedUidList() const;
    void SaveMemberMessage(const QString &Uid, const QString &Mark, const QDate &Day);

    // IMemberList
    void SetMessageText(const QString &Value) override;
    void ApplyMessage(int Mode) override;
    void SetClassFilterEnabled(bool Value) override;

    // Class bound of a class box: its value, empty for "전체".
    static QString ClassBound(const QComboBox *Box);

    // Grid rows in the order shown (after a sort).
    int rowCount() const;
    QString uidAt(int Row) const;
    QString markAt(int Row) const;
    bool isTicked(int Row) const;
    int rowOfUid(const QString &Uid) const;

    QWidget *pnlTop = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *Combo2 = nullptr;
    QLabel *lblName = nullptr;     // hidden, as the name search is not offered
    QLineEdit *edtName = nullptr;  // hidden
    QPushButton *btnFind = nullptr; // hidden, no action
    QPushButton *dxButton3 = nullptr;
    QPushButton *btnPrint = nullptr; // not visible until a screen offers printing from the list
    QTableView *GridList = nullptr;
    DataSetModel *Members = nullptr;        // the rows and their ticks
    QSortFilterProxyModel *Sorted = nullptr; // what the grid shows

public slots:
    void Combo1CloseUp();
    void Combo1ValueChange();
    void GridListClick(int Row);
    void GridListDblClick(int Row);
    void dxButton3Click();
    void GridListMarkerClick(int Row);
    void GridListHeaderTitleClick();
    void GridListColumnTitleClick(int Column);
    void btnPrintClick();

protected:
    // Opens the member card modally (0 new, 1 edit) and frees it when it closes.
    virtual void OpenMemberCard(int Mode, const QString &Uid);

private:
    void handOverSelection();
    // Enter in a class box: takes the typed class and lists the range the boxes show.
    void classEntered(QComboBox *Box);
    void applyMessage(int Mode);
    int sourceRow(int Row) const;

    bool m_bulkTicks = false; // one hand-over for a whole "선택" click
    bool m_sortedAscending = false; // the name column is sorted ascending
    bool m_sorted = false;
    void showSortMark();
};
