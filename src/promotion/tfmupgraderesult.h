#pragma once
#include "dataset.h"
#include "tfmmemberbase.h"
#include <QStringList>

class DataSetModel;
class QFrame;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// Work panel of the promotion command: the candidates of the test date picked in the list, one column
// per evaluation item with the stored result, the stored total and decision. Ticked candidates get an
// evaluation sheet each.
class TfmUpgradeResult : public TfmMemberBase
{
    Q_OBJECT
public:
    explicit TfmUpgradeResult(QWidget *parent = nullptr);
    ~TfmUpgradeResult() override;

    QFrame *Panel4 = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblTestDate = nullptr;
    QPushButton *dxButton1 = nullptr;  // evaluation sheets of the ticked candidates
    QPushButton *btnScorebook = nullptr; // opens the score book (bStartClick)
    QWidget *Panel1 = nullptr;
    QTableView *GridHistory = nullptr;

    void SetTestDate(const QDateTime &Value) override;
    void SetUid(const QString &Value) override;

    void Panel1Resize();
    void AddItemColumns();
    void LoadCandidates(const QDate &Date);
    QString CheckedNoList() const;
    void dxButton1Click();
    void bStartClick();

    // Grid handlers; columns and rows are those of the view (column 0 is the tick marker).
    void GridHistoryColumnTitleClick(int column);
    bool GridHistoryDrawMarker(int row) const;
    void GridHistoryMarkerClick(int row);
    void GridHistoryHeaderTitleClick();

    // Column layout of the view: marker, no, uid, 성명, the items, 총점, 판정.
    static constexpr int MarkerColumn = 0;
    static constexpr int NameColumn = 3;
    static constexpr int FirstItemColumn = 4;
    QStringList itemTitles() const { return FItems; }
    int columnOfTitle(const QString &title) const; // view column with that header, -1 when none
    QString cellText(int row, int column) const;   // as the view shows it
    int rowCount() const;
    // Width the value columns get for a grid panel of this width.
    static int valueColumnWidth(int panelWidth);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void sectionClicked(int section);
    void restoreSortIndicator();

    DataSet FRows;
    DataSetModel *FModel = nullptr;
    QSortFilterProxyModel *FSort = nullptr;
    QStringList FItems;
    bool FColumnsAdded = false;
    int FSortOrder = -1; // -1 unsorted, else Qt::SortOrder of the name column
};
