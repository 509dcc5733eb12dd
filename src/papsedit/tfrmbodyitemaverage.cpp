/*
 * Runs the dialog for the grading thresholds of bodyItemAverage, set per measured item and per
 * (age, sex) pair. The left grid lists the bodyItem rows read-only. Choosing an item reloads the
 * right grid with every pair the table knows, filled with that item's thresholds where it has
 * them. Each row is written while it is posted, from BeforePost: new pairs by a guarded insert,
 * edits by an update of only the changed columns that also checks the values as read. A refusal
 * throws StaleRow and, through the queued stale signal, reloads the grid. The save button inserts
 * rows for pairs the item lacks. Changing the item or closing first settles the pending row.
 */
#include "tfrmbodyitemaverage.h"
#include "db/query.h"
#include "db/transaction.h"
#include "papseditnumberdelegate.h"
#include "papseditpickdelegate.h"
#include "papstableeditor.h"
#include "tdm.h"
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// The grade columns in order. Thresholds[i] goes with Statement::s[i], so index 0 is 1S.
const char *const Thresholds[] = {"1S", "2S", "3S", "4S", "5S"};
// The columns a save writes besides the pair and the item.
const QStringList Written{QStringLiteral("1S"), QStringLiteral("2S"), QStringLiteral("3S"), QStringLiteral("4S"),
                          QStringLiteral("5S"), QStringLiteral("UpperGB")};

bool isEmpty(const QVariant &v)
{
    // Invalid values, nulls, and texts that are blank after trimming count as empty. A numeric 0
    // is not empty.
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

QLabel *levelCaption(const QString &text, QWidget *parent, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFixedHeight(24);
    l->setContentsMargins(10, 0, 0, 0);
    l->setStyleSheet(
        QStringLiteral("QLabel { background: #E8E7E2; font-weight: bold; border-bottom: 1px solid #C9C7BE; }"));
    return l;
}
}

TfrmBodyitemAverage::TfrmBodyitemAverage(QWidget *Owner)
    : QDialog(Owner)
{
    setObjectName(QStringLiteral("frmBodyitemAverage"));
    setWindowTitle(QStringLiteral("종목별 평가기준"));

    qryBodyItem = new TableQuery(this);
    qryBodyItem->setSql(QStringLiteral("Select * from bodyItem order by NO"));
    qryBodyItemAverage = new TableQuery(this);
    // No table is set, so TableQuery writes nothing itself. Rows are told apart by age and sex,
    // and the BeforePost hook does the writing.
    qryBodyItemAverage->setIdentity({QStringLiteral("age"), QStringLiteral("sex")});
    // Every (age, sex) pair of the table, with the current item's thresholds where it has them.
    qryBodyItemAverage->setSql(QStringLiteral(
        "select p.age, p.sex, a.age as GB, a.`5S`, a.`4S`, a.`3S`, a.`2S`, a.`1S`, a.UpperGB "
        "from (select distinct age, sex from bodyItemAverage) p "
        "left join bodyItemAverage a on a.age = p.age and a.sex = p.sex and a.MeasureItem = :MeasureItem "
        "order by p.age, p.sex"));
    // GB is the threshold row's own age. It is null when the chosen item has no row for the pair,
    // and storedForItem relies on that to choose between insert and update.
    ItemModel = new PapsEditModel(qryBodyItem, this);
    ItemModel->setAllReadOnly(true);
    AverageModel = new PapsEditModel(qryBodyItemAverage, this);

    dxBarManager1Bar1 = new QToolBar(this);
    dxBarManager1Bar1->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    dxBarManager1Bar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBarManager1Bar1->setIconSize(QSize(16, 16));
    dxBarManager1Bar1->setMovable(false);
    dxBarButton1 = dxBarManager1Bar1->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                                QStringLiteral("일괄저장"));
    dxBarButton1->setObjectName(QStringLiteral("dxBarButton1"));
    dxBarButton2 = dxBarManager1Bar1->addAction(style()->standardIcon(QStyle::SP_TrashIcon),
                                                QStringLiteral("일괄살제"));
    dxBarButton2->setObjectName(QStringLiteral("dxBarButton2"));
    dxBarButton3 = dxBarManager1Bar1->addAction(QStringLiteral("평가기준 인쇄"));
    dxBarButton3->setObjectName(QStringLiteral("dxBarButton3"));
    // The print action is created but hidden.
    dxBarButton3->setVisible(false);

    cxSplitter1 = new QSplitter(Qt::Horizontal, this);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));
    cxSplitter1->setChildrenCollapsible(false);

    auto *left = new QWidget(cxSplitter1);
    lbGridLevel = levelCaption(QStringLiteral("종목목록"), left, "lbGridLevel");
    Grid = new PapsEditGrid(left);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(ItemModel);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *footer = papsFooter(left, &lbFooter);
    auto *ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(0);
    ll->addWidget(lbGridLevel);
    ll->addWidget(Grid, 1);
    ll->addWidget(footer);

    auto *right = new QWidget(cxSplitter1);
    lbCriteriaLevel = levelCaption(QStringLiteral("평가기준"), right, "lbCriteriaLevel");
    cxGrid1 = new PapsEditGrid(right);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(AverageModel);
    // Appending is switched off again by reloadCriteria until an item's rows have been read.
    cxGrid1->setAppending(true);
    cxGrid1->setRemoving(true);
    cxGrid1->setToolTip(QStringLiteral("마지막 행에서 ↓ 키 또는 Insert 키: 새 나이 추가"));
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(0);
    rl->addWidget(lbCriteriaLevel);
    rl->addWidget(cxGrid1, 1);
    cxSplitter1->addWidget(left);
    cxSplitter1->addWidget(right);
    cxSplitter1->setStretchFactor(0, 0);
    cxSplitter1->setStretchFactor(1, 1);
    cxSplitter1->setSizes({470, 570});

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(dxBarManager1Bar1);
    v->addWidget(cxSplitter1, 1);
    resize(1060, 640);

    // Number cells: thresholds with four decimals, grade 5 with one; ages are whole numbers.
    auto *age = new PapsEditNumberDelegate(0, false, cxGrid1);
    auto *four = new PapsEditNumberDelegate(4, true, cxGrid1);
    auto *one = new PapsEditNumberDelegate(1, true, cxGrid1);
    auto *sex = new PapsEditPickDelegate({QStringLiteral("남"), QStringLiteral("여")}, QString(), cxGrid1);
    auto *upper = new PapsEditPickDelegate({QStringLiteral("이상"), QStringLiteral("이하")}, QString(), cxGrid1);
    // Column positions follow the statement: age, sex, GB, 5S, 4S, 3S, 2S, 1S, UpperGB.
    cxGrid1->setItemDelegateForColumn(0, age);
    cxGrid1->setItemDelegateForColumn(1, sex);
    // Column 2, GB, gets no delegate because setupCriteriaColumns hides it. Column 3, grade 5,
    // shows one decimal.
    cxGrid1->setItemDelegateForColumn(3, one);
    for (int c = 4; c <= 7; ++c)
        cxGrid1->setItemDelegateForColumn(c, four);
    cxGrid1->setItemDelegateForColumn(8, upper);
    const auto threshold = [](const QVariant &v) {
        // An empty threshold displays as 0.0, which is the value prepare() writes for it.
        return isEmpty(v) ? QStringLiteral("0.0") : PapsEditNumberDelegate::displayText(v.toDouble());
    };
    for (const char *f : Thresholds) {
        AverageModel->setFormatter(QLatin1String(f), threshold);
        AverageModel->setAlignment(QLatin1String(f), Qt::AlignRight | Qt::AlignVCenter);
    }
    AverageModel->setAlignment(QStringLiteral("age"), Qt::AlignRight | Qt::AlignVCenter);
    AverageModel->setAlignment(QStringLiteral("sex"), Qt::AlignCenter);
    AverageModel->setAlignment(QStringLiteral("UpperGB"), Qt::AlignCenter);
    AverageModel->setHeaderLabel(QStringLiteral("age"), QStringLiteral("나이"));
    AverageModel->setHeaderLabel(QStringLiteral("sex"), QStringLiteral("성별"));
    for (int g = 1; g <= 5; ++g)
        AverageModel->setHeaderLabel(QStringLiteral("%1S").arg(g), QStringLiteral("%1등급").arg(g));
    AverageModel->setHeaderLabel(QStringLiteral("UpperGB"), QStringLiteral("구분"));
    ItemModel->setHeaderLabel(QStringLiteral("ExerciseAbility"), QStringLiteral("운동능력"));
    ItemModel->setHeaderLabel(QStringLiteral("Skill"), QStringLiteral("기능"));
    ItemModel->setHeaderLabel(QStringLiteral("MeasureItem"), QStringLiteral("측정종목"));
    ItemModel->setHeaderLabel(QStringLiteral("StrengthUnit"), QStringLiteral("단위"));
    ItemModel->setAlignment(QStringLiteral("StrengthUnit"), Qt::AlignCenter);

    // The row is written while it is posted: a write that fails or is refused keeps it from looking saved.
    qryBodyItemAverage->BeforePost = [this] {
        const int r = qryBodyItemAverage->currentRow();
        // The age is checked before any statement runs, so an appended row without an age fails
        // the post and keeps its typed values.
        if (isEmpty(qryBodyItemAverage->data().value(r, QStringLiteral("age"))))
            throw std::runtime_error("나이 항목에 값이 필요합니다.");
        qryBodyItemAverageAfterPost();
    };
    // Runs after every open, so each reload of the criteria shows each pair once.
    qryBodyItemAverage->AfterOpen = [this] { dropDuplicatePairs(); };
    qryBodyItemAverage->RowName = [this](int row) {
        // Example: age 15 and sex 남 give "15세 남", which appears in the refusal text from
        // staleText.
        const DataSet &ds = qryBodyItemAverage->data();
        return QStringLiteral("%1세 %2").arg(ds.value(row, QStringLiteral("age")).toString(),
                                             ds.value(row, QStringLiteral("sex")).toString());
    };
    qryBodyItemAverage->DescribeChanges = [this](int row, const QStringList &fields) {
        return AverageModel->describe(row, fields);
    };
    // Queued, so the reload runs after the failing post has unwound. reloadAfterConflict then
    // skips the reload if the user is already editing a row again.
    connect(qryBodyItemAverage, &TableQuery::stale, this, &TfrmBodyitemAverage::reloadAfterConflict,
            Qt::QueuedConnection);

    connect(dxBarButton1, &QAction::triggered, this, &TfrmBodyitemAverage::dxBarButton1Click);
    connect(dxBarButton2, &QAction::triggered, this, &TfrmBodyitemAverage::dxBarButton2Click);
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmBodyitemAverage::itemRowChanged);
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmBodyitemAverage::criteriaRowChanged);
    connect(cxGrid1, &PapsEditGrid::appendRequested, this, &TfrmBodyitemAverage::AppendRow);
    connect(cxGrid1, &PapsEditGrid::removeRequested, this, &TfrmBodyitemAverage::removeCriteriaRow);
    cxGrid1->onEscape = [this] {
        // Returns false when nothing is being edited, leaving Escape to the grid. Otherwise the
        // edit or the appended row is cancelled and the key counts as handled.
        if (!qryBodyItemAverage->isEditing())
            return false;
        qryBodyItemAverage->cancel();
        return true;
    };
    connect(ItemModel, &QAbstractItemModel::modelReset, this, &TfrmBodyitemAverage::setupItemColumns);
    connect(AverageModel, &QAbstractItemModel::modelReset, this, &TfrmBodyitemAverage::setupCriteriaColumns);
    // The vertical header is repainted on every state change of the criteria query.
    connect(qryBodyItemAverage, &TableQuery::stateChanged, cxGrid1->verticalHeader()->viewport(),
            qOverload<>(&QWidget::update));

    FormCreate();
}

TfrmBodyitemAverage::~TfrmBodyitemAverage()
{
    // The children go in creation order: the grids must not hear of the queries' end.
    disconnect(ItemModel, nullptr, this, nullptr);
    disconnect(AverageModel, nullptr, this, nullptr);
    ItemModel->setDataSet(nullptr);
    AverageModel->setDataSet(nullptr);
}

void TfrmBodyitemAverage::setupItemColumns()
{
    // A reset that leaves no columns, such as a closed or detached set, leaves the layout as it
    // was.
    if (ItemModel->columnCount() == 0)
        return;
    // The item names are the longest texts: their column takes the room the others leave.
    QHeaderView *h = Grid->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < ItemModel->columnCount(); ++c) {
        Grid->resizeColumnToContents(c);
        // Each column is sized to its contents plus 12 pixels of room.
        Grid->setColumnWidth(c, Grid->columnWidth(c) + 12);
    }
    for (const char *f : {"NO", "Strength"}) {
        const int c = ItemModel->columnOfField(QLatin1String(f));
        if (c >= 0)
            Grid->setColumnHidden(c, true);
    }
    const int name = ItemModel->columnOfField(QStringLiteral("MeasureItem"));
    if (name >= 0)
        h->setSectionResizeMode(name, QHeaderView::Stretch);
    // The English locale groups thousands, so 1234 items show as "등록건수 1,234".
    lbFooter->setText(QStringLiteral("등록건수 ") + QLocale(QLocale::English).toString(ItemModel->rowCount()));
}

void TfrmBodyitemAverage::setupCriteriaColumns()
{
    if (AverageModel->columnCount() == 0)
        return;
    QHeaderView *h = cxGrid1->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Stretch);
    // The GB column is kept in the data for storedForItem but is not shown.
    const int gb = columnOf(QStringLiteral("GB"));
    if (gb >= 0)
        cxGrid1->setColumnHidden(gb, true);
    for (const char *f : {"age", "sex", "UpperGB"}) {
        const int c = columnOf(QLatin1String(f));
        if (c >= 0) {
            h->setSectionResizeMode(c, QHeaderView::Fixed);
            cxGrid1->setColumnWidth(c, 56);
        }
    }
    // Without an item there is nothing to write the rows to.
    AverageModel->setAllReadOnly(!m_hasItem);
}

void TfrmBodyitemAverage::FormCreate()
{
    // m_moving stays raised while the items load, so the selection handlers ignore the model
    // reset. It is lowered again before a failure is rethrown.
    m_moving = true;
    try {
        qryBodyItem->open();
    } catch (...) {
        m_moving = false;
        throw;
    }
    m_moving = false;
    // The current item is selected in the grid first, then its criteria are read.
    focusItem(qryBodyItem->currentRow());
    reloadCriteria();
}

void TfrmBodyitemAverage::focusItem(int row)
{
    // The previous m_moving value is restored at the end, so a call made from within another
    // guarded step leaves that step's guard raised.
    const bool was = m_moving;
    m_moving = true;
    if (row >= 0 && row < ItemModel->rowCount()) {
        int c = ItemModel->columnOfField(QStringLiteral("MeasureItem"));
        // Falls back to column 0 when MeasureItem is not a column.
        const QModelIndex idx = ItemModel->index(row, qMax(0, c));
        Grid->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Grid->scrollTo(idx);
        // The selection change above is ignored while m_moving is raised, so the query's current
        // row is set here directly.
        qryBodyItem->data().setCurrentRow(row);
    }
    m_moving = was;
}

void TfrmBodyitemAverage::focusCriteria(int row, int column)
{
    const bool was = m_moving;
    m_moving = true;
    // A row out of range clears the grid's selection and leaves the query's current row untouched.
    if (row < 0 || row >= AverageModel->rowCount()) {
        cxGrid1->selectionModel()->clear();
    } else {
        // A negative column keeps the grid's current column. A hidden or missing column falls back
        // to column 0.
        int c = column >= 0 ? column : cxGrid1->currentIndex().column();
        if (c < 0 || cxGrid1->isColumnHidden(c))
            c = 0;
        const QModelIndex idx = AverageModel->index(row, c);
        cxGrid1->selectionModel()->setCurrentIndex(idx,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        cxGrid1->scrollTo(idx);
        qryBodyItemAverage->data().setCurrentRow(row);
    }
    m_moving = was;
}

void TfrmBodyitemAverage::reloadCriteria()
{
    const int r = qryBodyItem->currentRow();
    const bool hasItem = r >= 0 && r < qryBodyItem->rowCount();
    m_item = hasItem ? qryBodyItem->data().value(r, QStringLiteral("MeasureItem")).toString() : QString();
    // With no item the parameter is null. a.MeasureItem = NULL matches no row, so every pair is
    // listed with empty thresholds.
    qryBodyItemAverage->setParam(QStringLiteral("MeasureItem"), hasItem ? QVariant(m_item) : QVariant());
    // Until the item's rows are read there is nothing of it to write (a failed read leaves it so).
    m_hasItem = false;
    // Appending stays off during the read and is switched on again only after it succeeds.
    cxGrid1->setAppending(false);
    m_moving = true;
    try {
        // Closing before opening makes the statement run again with the new MeasureItem parameter.
        qryBodyItemAverage->close();
        qryBodyItemAverage->open();
    } catch (...) {
        m_moving = false;
        // After a failed read, m_hasItem is still false, so this call makes the grid read-only
        // before the error goes on.
        setupCriteriaColumns();
        throw;
    }
    m_moving = false;
    m_hasItem = hasItem;
    setupCriteriaColumns();
    cxGrid1->setAppending(m_hasItem);
    focusCriteria(qryBodyItemAverage->currentRow(), 0);
}

void TfrmBodyitemAverage::dropDuplicatePairs()
{
    // A pair stored twice for the item (rows from outside) is shown once, as grading uses the first.
    DataSet &ds = qryBodyItemAverage->data();
    QSet<QString> seen;
    // r advances only when a row is kept, because removeRow shifts the later rows up. Example: for
    // (15,남), (15,남), (16,여), the second row is removed and index 1 then holds (16,여).
    for (int r = 0; r < ds.rowCount();) {
        const QString key = pairKey(ds.value(r, QStringLiteral("age")), ds.value(r, QStringLiteral("sex")).toString());
        if (seen.contains(key)) {
            ds.removeRow(r);
        } else {
            seen.insert(key);
            ++r;
        }
    }
    // A current row is set only when rows remain and none is current yet.
    if (ds.rowCount() && ds.currentRow() < 0)
        ds.first();
}

QString TfrmBodyitemAverage::pairKey(const QVariant &age, const QString &sex)
{
    // The age is read as an integer, so a text "15" and a number 15 give the same key. The 0x1f
    // character keeps the age and the sex text apart within the key.
    return QString::number(age.toLongLong()) + QChar(0x1f) + sex;
}

bool TfrmBodyitemAverage::settlePending()
{
    cxGrid1->commitEdit(); // a value still being typed belongs to the row
    // With nothing being edited there is nothing to settle.
    if (!qryBodyItemAverage->isEditing())
        return true;
    const int r = qryBodyItemAverage->currentRow();
    if (qryBodyItemAverage->state() == TableQuery::State::Insert
        && isEmpty(qryBodyItemAverage->data().value(r, QStringLiteral("age")))) {
        qryBodyItemAverage->cancel(); // an appended row without even an age is nothing to keep
        return true;
    }
    // A write that failed (its error has been shown) keeps the row and its typed values where they are.
    if (!papsGuarded([this] { qryBodyItemAverage->post(); }) && qryBodyItemAverage->isEditing()) {
        // The move back to the row is deferred to the event loop, so it runs after the selection
        // change in progress has finished.
        QTimer::singleShot(0, this, [this] { focusCriteria(qryBodyItemAverage->currentRow()); });
        return false;
    }
    return true;
}

void TfrmBodyitemAverage::itemRowChanged(const QModelIndex &current)
{
    if (m_moving)
        return;
    const int row = current.isValid() ? current.row() : -1;
    // An invalid index, or the item already shown, leaves the criteria as they are.
    if (row < 0 || row == qryBodyItem->currentRow())
        return;
    // The pending row belongs to the item shown so far: it is written for that item first. When it cannot
    // be, the item stays.
    if (!settlePending()) {
        const int stay = qryBodyItem->currentRow();
        // The grid has already moved to the new item, so it is moved back once the current event
        // is done.
        QTimer::singleShot(0, this, [this, stay] { focusItem(stay); });
        return;
    }
    qryBodyItem->data().setCurrentRow(row);
    // A failed reload is reported by papsGuarded. The item row stays on the new item and the
    // criteria grid is left read-only.
    papsGuarded([this] { reloadCriteria(); });
}

void TfrmBodyitemAverage::criteriaRowChanged(const QModelIndex &current)
{
    if (m_moving)
        return;
    const int row = current.isValid() ? current.row() : -1;
    if (row == qryBodyItemAverage->currentRow())
        return;
    // Leaving an edited row posts it; when that fails the grid stays on it.
    if (qryBodyItemAverage->isEditing() && !papsGuarded([this] { qryBodyItemAverage->post(); })) {
        if (qryBodyItemAverage->isEditing()) {
            QTimer::singleShot(0, this, [this] { focusCriteria(qryBodyItemAverage->currentRow()); });
            return;
        }
    }
    qryBodyItemAverage->data().setCurrentRow(row);
}

void TfrmBodyitemAverage::AppendRow()
{
    // Without an item, rows could not be written to anything, so nothing is appended.
    if (!m_hasItem)
        return;
    papsGuarded([this] {
        if (qryBodyItemAverage->state() == TableQuery::State::Insert) {
            const int r = qryBodyItemAverage->currentRow();
            // The appended row already in Insert with no age is reused, so repeated append
            // requests add no more rows.
            if (isEmpty(qryBodyItemAverage->data().value(r, QStringLiteral("age"))))
                return; // the appended row is still waiting for its age
        }
        // The pending row is posted first. If that post throws, no row is appended and papsGuarded
        // reports the error.
        qryBodyItemAverage->post();
        qryBodyItemAverage->append();
        const int r = qryBodyItemAverage->currentRow();
        focusCriteria(r, 0);
        cxGrid1->setFocus();
    });
}

void TfrmBodyitemAverage::removeCriteriaRow()
{
    // From the grid only: the table keeps the row, and it is back at the next reading.
    const int r = qryBodyItemAverage->currentRow();
    if (r < 0)
        return;
    // Both branches cancel. An appended row goes away with the cancel, while a read row is also
    // taken out of memory.
    if (qryBodyItemAverage->state() == TableQuery::State::Insert) {
        qryBodyItemAverage->cancel();
    } else {
        qryBodyItemAverage->cancel();
        qryBodyItemAverage->data().removeRow(r);
    }
    focusCriteria(qryBodyItemAverage->currentRow());
}

bool TfrmBodyitemAverage::storedForItem(int row) const
{
    const QVector<QVariant> was = qryBodyItemAverage->storedRow(row);
    // The item has a row for this pair only when the stored copy exists and its GB is not empty. A
    // pair that only other items use has a null GB, so it gets an insert.
    return !was.isEmpty() && !isEmpty(was.value(qryBodyItemAverage->data().fieldIndex(QStringLiteral("GB"))));
}

TfrmBodyitemAverage::Statement TfrmBodyitemAverage::prepare(int row) const
{
    const DataSet &ds = qryBodyItemAverage->data();
    Statement st;
    st.row = row;
    // The statement is prepared from the row as it stands now.
    st.insert = !storedForItem(row);
    st.age = ds.value(row, QStringLiteral("age"));
    // A missing age raises the message before any statement is built, which in the bulk save stops
    // it before anything is written.
    if (isEmpty(st.age))
        throw std::runtime_error("나이 항목에 값이 필요합니다.");
    // The age is stored as an integer.
    st.age = st.age.toInt();
    st.sex = ds.value(row, QStringLiteral("sex")).toString();
    for (int i = 0; i < 5; ++i) {
        const QVariant v = ds.value(row, QLatin1String(Thresholds[i]));
        // An empty threshold is written as 0.0, and a missing UpperGB below as "이상".
        st.s[i] = isEmpty(v) ? 0.0 : v.toDouble();
    }
    const QString upper = ds.value(row, QStringLiteral("UpperGB")).toString();
    st.upper = upper.trimmed().isEmpty() ? QStringLiteral("이상") : upper;
    // A row with no stored copy counts every written field as changed, per TableQuery.
    st.changed = qryBodyItemAverage->changedFields(row, Written);
    st.was = qryBodyItemAverage->storedRow(row);
    return st;
}

qint64 TfrmBodyitemAverage::run(const Statement &st)
{
    // These three columns pick out the item's rows for the pair.
    const QString pair = QStringLiteral("age = :age and sex = :sex and MeasureItem = :item");
    const auto bind = [&](db::Query &q) {
        q.bindValue(QStringLiteral("age"), st.age);
        q.bindValue(QStringLiteral("sex"), st.sex);
        q.bindValue(QStringLiteral("item"), m_item);
    };
    const auto value = [&](const QString &field) -> QVariant {
        const int i = Written.indexOf(field);
        // Only names from Written are passed in. Index 5, UpperGB, gives the text, and indexes 0
        // to 4 give the thresholds.
        return i < 5 ? QVariant(st.s[i]) : QVariant(st.upper);
    };
    DataSet &ds = qryBodyItemAverage->data();
    qint64 found = 0;
    if (st.insert) {
        // Only while the item still has no row for the pair: one stored meanwhile is another user's.
        db::Query q(DM->ZCon, QStringLiteral("insert into bodyItemAverage "
                                             "(age, sex, MeasureItem, `1S`, `2S`, `3S`, `4S`, `5S`, UpperGB) "
                                             "select :age, :sex, :item, :s1, :s2, :s3, :s4, :s5, :upper from dual "
                                             "where not exists (select 1 from bodyItemAverage where %1)")
                                  .arg(pair));
        bind(q);
        for (int i = 0; i < 5; ++i)
            q.bindValue(QStringLiteral("s%1").arg(i + 1), st.s[i]);
        q.bindValue(QStringLiteral("upper"), st.upper);
        // exec gives the affected rows, which is 0 when the pair already had a row when the insert
        // ran.
        found = q.exec();
    } else {
        // The edited thresholds, over the row as it was read. A pair stored twice (rows from outside)
        // takes them in every row, so grading finds them whichever row it reads first.
        QStringList sets;
        for (int i = 0; i < Written.size(); ++i)
            if (st.changed.contains(Written[i]))
                sets << QStringLiteral("%1 = :v%2").arg(db::Connection::quoteIdentifier(Written[i])).arg(i);
        const auto bindSets = [&](db::Query &q) {
            bind(q);
            for (int i = 0; i < Written.size(); ++i)
                if (st.changed.contains(Written[i]))
                    q.bindValue(QStringLiteral("v%1").arg(i), value(Written[i]));
        };
        // Both updates run inside one transaction, which is committed only after a match is found.
        db::Transaction t(DM->ZCon);
        db::Query q(DM->ZCon, QStringLiteral("update bodyItemAverage set %1 where %2 and %3")
                                  .arg(sets.join(QStringLiteral(", ")), pair,
                                       qryBodyItemAverage->asRead(Written, st.was)));
        bindSets(q);
        qryBodyItemAverage->bindAsRead(q, Written, st.was);
        found = q.exec();
        if (found == 0)
            return 0; // rolled back: nothing written
        db::Query rest(DM->ZCon,
                       QStringLiteral("update bodyItemAverage set %1 where %2").arg(sets.join(QStringLiteral(", ")), pair));
        bindSets(rest);
        rest.exec();
        t.commit();
    }
    // The row shows what the table holds now, and the next save of it starts from there.
    if (st.row >= 0 && st.row < ds.rowCount()) {
        // Setting GB to the age makes storedForItem treat the row as stored. markStored records
        // the current values as what the table holds.
        ds.setValue(st.row, QStringLiteral("GB"), st.age);
        for (const QString &f : Written)
            if (st.insert || st.changed.contains(f))
                ds.setValue(st.row, f, value(f));
        qryBodyItemAverage->markStored(st.row);
    }
    return found;
}

// This is called from the BeforePost hook, so an exception thrown here fails the post.
void TfrmBodyitemAverage::qryBodyItemAverageAfterPost()
{
    if (!m_hasItem)
        return;
    const int r = qryBodyItemAverage->currentRow();
    if (r < 0)
        return;
    const Statement st = prepare(r);
    // When nothing was edited on a stored row, no statement is run.
    if (!st.insert && st.changed.isEmpty())
        return;
    if (run(st) > 0)
        return;
    // run() returning 0 means the write was refused: the pair was inserted elsewhere, or the row
    // read was changed or deleted.
    bool gone = false;
    if (!st.insert) {
        db::Query q(DM->ZCon, QStringLiteral("select count(*) from bodyItemAverage "
                                             "where age = :age and sex = :sex and MeasureItem = :item"));
        q.bindValue(QStringLiteral("age"), st.age);
        q.bindValue(QStringLiteral("sex"), st.sex);
        q.bindValue(QStringLiteral("item"), m_item);
        // For an update, a count of 0 means another user deleted the pair's row. A refused insert
        // leaves gone false.
        gone = q.open().value(0, 0).toLongLong() == 0;
    }
    // staleText builds the message from the row's name and the changed fields.
    throw StaleRow(qryBodyItemAverage->staleText(r, st.changed, gone));
}

void TfrmBodyitemAverage::dxBarButton1Click()
{
    papsGuarded([this] {
        if (!m_hasItem)
            return;
        // The tool bar takes no focus: a value still in its cell is taken first.
        cxGrid1->commitEdit();
        // The pending edit is posted first, so a failing post stops the save before any insert.
        qryBodyItemAverage->post();
        cxGrid1->setUpdatesEnabled(false);
        try {
            // Every edit has been written as its row was posted; what is left is a row for each pair the
            // item has none for, prepared first and then run in row order. A pair that another user
            // stored meanwhile keeps what they stored.
            QVector<Statement> statements;
            const DataSet &ds = qryBodyItemAverage->data();
            // Every statement is prepared before any is run, so a row with no age stops the whole
            // save with nothing written.
            for (int r = 0; r < ds.rowCount(); ++r)
                if (!storedForItem(r))
                    statements << prepare(r);
            for (const Statement &st : statements)
                run(st);
            // The grid shows what the table holds now.
            reloadCriteria();
        } catch (...) {
            // Updates are switched back on before the error goes on to papsGuarded.
            cxGrid1->setUpdatesEnabled(true);
            throw;
        }
        // After the reload, focus goes to the first row, or the selection is cleared when no rows
        // remain.
        focusCriteria(qryBodyItemAverage->rowCount() ? 0 : -1, 0);
        cxGrid1->setUpdatesEnabled(true);
    });
}

void TfrmBodyitemAverage::reloadAfterConflict()
{
    if (qryBodyItemAverage->isEditing() || !m_hasItem)
        return; // the user is at a row again; its next write checks it anew
    const int r = qryBodyItemAverage->currentRow();
    const DataSet &ds = qryBodyItemAverage->data();
    // The current pair and column are remembered before the reload, so the same pair can be found
    // again afterwards.
    const QString at = r >= 0 ? pairKey(ds.value(r, QStringLiteral("age")), ds.value(r, QStringLiteral("sex")).toString())
                              : QString();
    const int column = cxGrid1->currentIndex().column();
    // If the reload fails, its error is reported and the focus is not moved.
    if (!papsGuarded([this] { reloadCriteria(); }))
        return;
    for (int i = 0; i < ds.rowCount(); ++i)
        if (pairKey(ds.value(i, QStringLiteral("age")), ds.value(i, QStringLiteral("sex")).toString()) == at) {
            focusCriteria(i, column);
            break;
        }
}

void TfrmBodyitemAverage::done(int r)
{
    // Typed thresholds are not lost by closing: the pending row is written first, and the window stays
    // open on it when it cannot be.
    if (!settlePending())
        return;
    // The dialog is closed only after the pending row has been written or cancelled.
    QDialog::done(r);
}
