/*
 * Shows the candidates of one promotion test date in a sortable, read-only grid and prints
 * evaluation sheets for the ticked ones. DataSet FRows holds the rows, DataSetModel FModel puts a
 * tick column in front of them, and the CandidateSortModel proxy FSort sorts them for GridHistory,
 * so a view row must be mapped through FSort before FRows or the ticks are read. The item columns
 * come from promotionItem once, on the first resize of Panel1 or the first load, whichever comes
 * first; SetTestDate then refills the rows for each date. The print button gathers the ticked "no"
 * values in view order and hands them, with FTestDate, to TrptUpgrade.
 */
#include "tfmupgraderesult.h"
#include "sortmark.h"
#include "datasetmodel.h"
#include "db/query.h"
#include "messageservice.h"
#include "tdm.h"
#include "tfmscorebook.h"
#include "trptupgrade.h"
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Background of the title strip Panel4.
const QColor StripColor(0xE8, 0xE7, 0xE2);

// The grid is read-only; ticks change only through the marker handlers, never through the default
// check-box editing of the view.
class CandidateSortModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Leaves out the check and edit flags, so a click in the marker column does not toggle the
    // tick by itself; the clicked handler set up in the constructor calls GridHistoryMarkerClick
    // instead.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    // "선택" has to fit the 26-pixel marker column.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role == Qt::FontRole && o == Qt::Horizontal && section == TfmUpgradeResult::MarkerColumn)
            return QFont(QStringLiteral("굴림"), 7);
        return QSortFilterProxyModel::headerData(section, o, role);
    }
};

// Text of the stored total: null gives an empty cell, and a number is written with up to 15
// significant digits, so 85.0 shows as "85" and 85.5 as "85.5". Anything that is not a number is
// shown as it is.
QString numberText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok)
        return v.toString();
    return QString::number(d, 'g', 15);
}
}

// Builds the strip with its title, date and two buttons above the grid, then chains FModel, FSort
// and the view; FormCreate runs last because it needs FModel and GridHistory to exist.
TfmUpgradeResult::TfmUpgradeResult(QWidget *parent)
    : TfmMemberBase(parent)
{
    setObjectName(QStringLiteral("fmUpgradeResult"));
    setWindowTitle(QStringLiteral("승급심사평가표 인쇄"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(45);
    Panel4->setAutoFillBackground(true);
    Panel4->setFrameShape(QFrame::StyledPanel);
    QPalette strip = Panel4->palette();
    strip.setColor(QPalette::Window, StripColor);
    Panel4->setPalette(strip);
    auto *stripLayout = new QHBoxLayout(Panel4);
    stripLayout->setContentsMargins(12, 2, 6, 2);
    stripLayout->setSpacing(16);
    lblTitle = new QLabel(QStringLiteral("승급심사 평가표"), Panel4);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf(QStringLiteral("휴먼모음T"), 27);
    tf.setBold(true);
    lblTitle->setFont(tf);
    stripLayout->addWidget(lblTitle);
    lblTestDate = new QLabel(Panel4);
    lblTestDate->setObjectName(QStringLiteral("lblTestDate"));
    QFont df(QStringLiteral("굴림"), 13);
    df.setBold(true);
    lblTestDate->setFont(df);
    stripLayout->addWidget(lblTestDate, 0, Qt::AlignVCenter);
    // In a narrow work panel the big title gives way (cut on the right); the date of the list shown
    // stays whole.
    lblTitle->setMinimumWidth(1);
    stripLayout->addStretch(1);
    // The captions take two lines, broken at their wide blanks, so that the buttons leave the date
    // its room.
    btnScorebook = new QPushButton(QStringLiteral("승급심사\n채점표"), Panel4);
    btnScorebook->setObjectName(QStringLiteral("btnScorebook"));
    btnScorebook->setMinimumHeight(36);
    stripLayout->addWidget(btnScorebook);
    dxButton1 = new QPushButton(QStringLiteral("승급심사\n평가표인쇄"), Panel4);
    dxButton1->setObjectName(QStringLiteral("dxButton1"));
    dxButton1->setMinimumHeight(36);
    stripLayout->addWidget(dxButton1);
    layout->addWidget(Panel4);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *gridLayout = new QVBoxLayout(Panel1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    GridHistory = new QTableView(Panel1);
    GridHistory->setObjectName(QStringLiteral("GridHistory"));
    QFont gf(QStringLiteral("굴림체"), 13);
    gf.setBold(true);
    GridHistory->setFont(gf);
    GridHistory->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridHistory->setSelectionMode(QAbstractItemView::SingleSelection);
    GridHistory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridHistory->verticalHeader()->hide();
    GridHistory->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridHistory->verticalHeader()->setDefaultSectionSize(32);
    QHeaderView *hh = GridHistory->horizontalHeader();
    hh->setFixedHeight(32);
    hh->setHighlightSections(false);
    hh->setSectionsClickable(true);
    hh->setSortIndicatorShown(true);
    // Column -1 means no column shows a sort mark until the name column is sorted.
    hh->setSortIndicator(-1, Qt::AscendingOrder);
    SortMark::apply(hh);
    hh->setMinimumSectionSize(10);
    hh->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #C3D3FD; border: 0px;"
                                     " border-right: 1px solid #9AA9D0; border-bottom: 1px solid #9AA9D0; padding: 0px; }"));
    gridLayout->addWidget(GridHistory);
    layout->addWidget(Panel1, 1);

    FModel = new DataSetModel(this);
    FModel->setCheckColumn(true, QStringLiteral("선택"));
    FModel->setAllReadOnly(true);
    FSort = new CandidateSortModel(this);
    FSort->setSourceModel(FModel);
    FSort->setDynamicSortFilter(true);
    GridHistory->setModel(FSort);

    // Resizes of Panel1 reach eventFilter, which recomputes the widths of the value columns.
    Panel1->installEventFilter(this);
    connect(hh, &QHeaderView::sectionClicked, this, &TfmUpgradeResult::sectionClicked);
    // Only a click in the marker column toggles a tick; the index row is a view row and is mapped
    // to the source row in the handler.
    connect(GridHistory, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == MarkerColumn)
            GridHistoryMarkerClick(i.row());
    });
    connect(dxButton1, &QPushButton::clicked, this, [this] { dxButton1Click(); });
    connect(btnScorebook, &QPushButton::clicked, this, [this] { bStartClick(); });

    FormCreate();
}

// Detaches the view first, then deletes the proxy before the source model it wraps, so the view
// never refers to a model that is already gone.
TfmUpgradeResult::~TfmUpgradeResult()
{
    GridHistory->setModel(nullptr);
    delete FSort;
    FSort = nullptr;
    delete FModel;
    FModel = nullptr;
}

// Sets up the three fixed fields so the grid has columns before the items are known; view columns
// 1 and 2 (no and uid, behind the marker) are hidden, leaving only the marker and the name.
void TfmUpgradeResult::FormCreate()
{
    lblTestDate->clear();
    FRows.addField(QStringLiteral("no"), QMetaType::QString);
    FRows.addField(QStringLiteral("uid"), QMetaType::QString);
    FRows.addField(QStringLiteral("uname"), QMetaType::QString);
    FModel->setDataSet(&FRows);
    FModel->setHeaderLabel(QStringLiteral("no"), QStringLiteral("no"));
    FModel->setHeaderLabel(QStringLiteral("uid"), QStringLiteral("아이디"));
    FModel->setHeaderLabel(QStringLiteral("uname"), QStringLiteral("성명"));
    FModel->setAlignment(QStringLiteral("uname"), Qt::AlignCenter);
    GridHistory->setColumnHidden(1, true);
    GridHistory->setColumnHidden(2, true);
    GridHistory->setColumnWidth(MarkerColumn, 26);
    GridHistory->setColumnWidth(NameColumn, 100);
}

// Reacts to Panel1 resizes and still passes every event on to the base class, so none is consumed
// here.
bool TfmUpgradeResult::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize)
        Panel1Resize();
    return TfmMemberBase::eventFilter(watched, event);
}

// Example: a 977-pixel panel gives (977 - 270) / 7 = 101 pixels, and a 277-pixel panel gives 1.
int TfmUpgradeResult::valueColumnWidth(int panelWidth)
{
    // Below 277 pixels the share of the width would be nothing or negative.
    if (panelWidth < 277)
        return 40;
    return (panelWidth - 270) / 7;
}

void TfmUpgradeResult::Panel1Resize()
{
    // The first resize may come before any date is loaded, so the item columns are built here when
    // needed.
    if (!FColumnsAdded)
        AddItemColumns();
    const int w = valueColumnWidth(Panel1->width());
    // Every column from the first item to the end, 총점 and 판정 included, gets the same width.
    for (int c = FirstItemColumn; c < FSort->columnCount(); ++c)
        GridHistory->setColumnWidth(c, w);
}

void TfmUpgradeResult::AddItemColumns()
{
    if (FColumnsAdded)
        return;
    // Set before the query, so any later call returns at once even when the query fails or finds
    // no items.
    FColumnsAdded = true;
    db::Query q(DM->ZCon, QStringLiteral("select RepItem from promotionItem order by NO"));
    DataSet items = q.open();
    FItems.clear();
    for (int r = 0; r < items.rowCount(); ++r)
        FItems << items.value(r, 0).toString();

    // Item names are titles only: the fields get names of their own, so that an item called "no" or
    // two names differing in letter case stay apart.
    DataSet fresh;
    // The field order sets the column order: with five items the view shows the marker at 0, no 1,
    // uid 2, uname 3, the items at 4 to 8, 총점 9 and 판정 10.
    fresh.addField(QStringLiteral("no"));
    fresh.addField(QStringLiteral("uid"));
    fresh.addField(QStringLiteral("uname"));
    for (int i = 0; i < FItems.size(); ++i) {
        // item1, item2 and so on follow the order of FItems, which is the NO order of
        // promotionItem; LoadCandidates places each result by this position.
        const QString f = QStringLiteral("item%1").arg(i + 1);
        fresh.addField(f);
        FModel->setHeaderLabel(f, FItems.at(i));
        FModel->setAlignment(f, Qt::AlignCenter);
    }
    fresh.addField(QStringLiteral("point"));
    fresh.addField(QStringLiteral("decision"));
    FModel->setHeaderLabel(QStringLiteral("point"), QStringLiteral("총점"));
    FModel->setHeaderLabel(QStringLiteral("decision"), QStringLiteral("판정"));
    FModel->setAlignment(QStringLiteral("point"), Qt::AlignCenter);
    FModel->setAlignment(QStringLiteral("decision"), Qt::AlignCenter);
    FRows = fresh; // listeners stay; the model resets
    FModel->setDataSet(&FRows);
    // The column settings are applied again for the new set of columns.
    GridHistory->setColumnHidden(1, true);
    GridHistory->setColumnHidden(2, true);
    GridHistory->setColumnWidth(MarkerColumn, 26);
    GridHistory->setColumnWidth(NameColumn, 100);
    const int w = valueColumnWidth(Panel1->width());
    for (int c = FirstItemColumn; c < FSort->columnCount(); ++c)
        GridHistory->setColumnWidth(c, w);
    // Keeps the name column's sort mark after the columns are rebuilt.
    restoreSortIndicator();
}

// Shows the date in the strip and loads that date's candidates; only the date part of Value is
// used.
void TfmUpgradeResult::SetTestDate(const QDateTime &Value)
{
    TfmMemberBase::SetTestDate(Value);
    lblTestDate->setText(Value.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 승급심사 명단"));
    LoadCandidates(Value.date());
}

// Only passes the value on to the base class; the grid does not use it.
void TfmUpgradeResult::SetUid(const QString &Value)
{
    TfmMemberBase::SetUid(Value);
}

void TfmUpgradeResult::LoadCandidates(const QDate &Date)
{
    if (!FColumnsAdded)
        AddItemColumns();
    // The old rows go before the query, so a date without candidates leaves an empty grid.
    FRows.clearRows();

    db::Query q(DM->ZCon, QStringLiteral("select a.no, a.uid, uname, promotion_point, decision from promotionList a "
                                         "join members b where a.uid=b.uid and setdate=:Date"));
    q.bindValue(QStringLiteral("Date"), Date);
    const DataSet cands = q.open();

    // Row by row, so that a failing query leaves the rows filled so far.
    const int n = int(FItems.size());
    // The item query is built once and bound again for each candidate.
    db::Query items(DM->ZCon, QStringLiteral("Select RepItem, RepItem_Value from promotionItemInfo where proList_NO=:no"));
    for (int r = 0; r < cands.rowCount(); ++r) {
        // Row layout: 0 no, 1 uid, 2 uname, 3 to 3+n-1 the items, 3+n the total, 4+n the decision;
        // with n = 4 the vector has 9 slots, the total in 7 and the decision in 8. Items without a
        // result stay empty.
        QVector<QVariant> row(n + 5);
        row[0] = cands.value(r, 0).toString();
        row[1] = cands.value(r, 1).toString();
        row[2] = cands.value(r, 2).toString();
        items.bindValue(QStringLiteral("no"), cands.value(r, 0).toInt());
        const DataSet results = items.open();
        for (int k = 0; k < results.rowCount(); ++k) {
            // A result whose item is not in FItems is dropped; the index is the item's place in
            // FItems, so index 0 lands in field 3.
            const int col = FItems.indexOf(results.value(k, 0).toString()); // exact, case-sensitive
            if (col >= 0)
                row[3 + col] = results.value(k, 1).toString();
        }
        row[3 + n] = numberText(cands.value(r, 3));
        row[4 + n] = cands.value(r, 4).toString();
        FRows.appendRow(row);
    }
}

// Walks the rows in view order, so the list follows the current sort; ticked rows with no 12 and
// 15 give "12,15", and nothing ticked gives an empty string.
QString TfmUpgradeResult::CheckedNoList() const
{
    QStringList out;
    for (int r = 0; r < FSort->rowCount(); ++r) {
        const int src = FSort->mapToSource(FSort->index(r, 0)).row();
        if (FModel->isChecked(src))
            out << FRows.value(src, 0).toString();
    }
    return out.join(QLatin1Char(','));
}

void TfmUpgradeResult::dxButton1Click()
{
    const QString list = CheckedNoList();
    // An empty list means nothing is ticked, so the user is warned and no report is made.
    if (list.isEmpty()) {
        MessageService::instance().warning(QStringLiteral("인쇄할 관원생을 \r\n먼저 선택하시기 바랍니다."),
                                           QStringLiteral("관원생선택"));
        return;
    }
    // The report reads FNoList and FTestDate when it prints, so both are set before Preview.
    TrptUpgrade rpt(this);
    rpt.FNoList = list;
    rpt.FTestDate = FTestDate;
    rpt.Preview();
}

void TfmUpgradeResult::bStartClick()
{
    TfmScorebook dlg(this);
    dlg.exec();
}

// The marker header ticks or unticks all rows and the name header sorts; any other header only
// gets its mark put back.
void TfmUpgradeResult::sectionClicked(int section)
{
    if (section == MarkerColumn)
        GridHistoryHeaderTitleClick();
    else if (section == NameColumn)
        GridHistoryColumnTitleClick(section);
    restoreSortIndicator();
}

void TfmUpgradeResult::restoreSortIndicator()
{
    // The header moves its mark on any click; only the name column carries one.
    QHeaderView *hh = GridHistory->horizontalHeader();
    // Blocks the header's signals, so putting the mark back raises no further header signal.
    QSignalBlocker block(hh);
    if (FSortOrder < 0)
        hh->setSortIndicator(-1, Qt::AscendingOrder);
    else
        hh->setSortIndicator(NameColumn, Qt::SortOrder(FSortOrder));
}

void TfmUpgradeResult::GridHistoryColumnTitleClick(int column)
{
    if (column != NameColumn)
        return;
    // Ascending is 0, so from -1 (unsorted) or descending the next click sorts ascending, and from
    // ascending it sorts descending.
    const Qt::SortOrder order = FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    FSortOrder = order;
    FSort->sort(NameColumn, order);
    restoreSortIndicator();
}

// Tick state of a view row; false for a row outside the view.
bool TfmUpgradeResult::GridHistoryDrawMarker(int row) const
{
    if (row < 0 || row >= FSort->rowCount())
        return false;
    return FModel->isChecked(FSort->mapToSource(FSort->index(row, 0)).row());
}

void TfmUpgradeResult::GridHistoryMarkerClick(int row)
{
    if (row < 0 || row >= FSort->rowCount())
        return;
    const int src = FSort->mapToSource(FSort->index(row, 0)).row();
    // The tick is kept on the source row, so it stays with the candidate when the view is sorted
    // again.
    FModel->setChecked(src, !FModel->isChecked(src));
}

void TfmUpgradeResult::GridHistoryHeaderTitleClick()
{
    // Ticks everything unless everything is ticked already: the header never unticks a grid the user
    // has only partly ticked.
    const int n = FRows.rowCount();
    // Example: 5 rows with 3 ticked ticks all five, and with all 5 ticked it unticks them; an
    // empty grid (0 of 0) calls setAllChecked(false).
    FModel->setAllChecked(FModel->checkedCount() != n);
    GridHistory->viewport()->update();
}

// Compares the display header texts of all view columns, hidden ones included, and returns the
// first match; the marker column's title is "선택".
int TfmUpgradeResult::columnOfTitle(const QString &title) const
{
    for (int c = 0; c < FSort->columnCount(); ++c)
        if (FSort->headerData(c, Qt::Horizontal).toString() == title)
            return c;
    return -1;
}

// Reads through the proxy, so row and column are view positions and the text is the display text.
QString TfmUpgradeResult::cellText(int row, int column) const
{
    return FSort->index(row, column).data().toString();
}

int TfmUpgradeResult::rowCount() const
{
    return FSort->rowCount();
}
