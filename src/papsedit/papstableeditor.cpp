/*
 * A dialog that edits one database table through a TableQuery, shown in a PapsEditGrid through a
 * PapsEditModel, with title buttons for add, edit, save, delete and close and a footer that counts
 * the rows. Each button first pushes any open cell editor's text into the model through
 * commitPending, then acts on the query inside papsGuarded, which turns a StaleRow into a warning
 * and any other exception into the application's error display. Leaving a row writes it, a refused
 * write keeps the grid on that row, and the stale signal reloads the table later. The flags
 * m_moving and m_programTick mark moves and ticks made by the code itself, so the row-change and
 * check handlers skip them, and sorting happens in memory on the data set and is repeated after
 * each write.
 */
#include "papstableeditor.h"
#include "sortmark.h"
#include "apptitle.h"
#include "checksync.h"
#include "db/connection.h"
#include "messageservice.h"
#include "tdm.h"
#include "checkmarkdelegate.h"
#include "zapplication.h"
#include <QApplication>
#include <QCollator>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// Returns true when f finished, false after the failure has been shown; callers use false to stay
// where they are.
bool papsGuarded(const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (const StaleRow &e) {
        // Another user's change, not a fault: said as a warning.
        MessageService::instance().warning(e.message(), AppTitle::get());
        return false;
    } catch (...) {
        ZApplication::showException(std::current_exception());
        return false;
    }
}

// Builds the footer strip, 22 pixels high, and hands its label back through Label, which must not
// be null.
QFrame *papsFooter(QWidget *parent, QLabel **Label)
{
    auto *footer = new QFrame(parent);
    footer->setObjectName(QStringLiteral("pnlFooter"));
    footer->setFixedHeight(22);
    footer->setStyleSheet(QStringLiteral("QFrame#pnlFooter { background: #F2F1ED; border-top: 1px solid #C9C7BE; }"));
    *Label = new QLabel(footer);
    (*Label)->setObjectName(QStringLiteral("lbFooter"));
    auto *fl = new QHBoxLayout(footer);
    fl->setContentsMargins(8, 0, 8, 0);
    fl->addWidget(*Label);
    fl->addStretch(1);
    return footer;
}

namespace {
// A fixed 40x36 button that is never the dialog's default.
QPushButton *titleButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(40, 36);
    // Enter belongs to the grid, never to a button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Null or invalid values sort first: a null is less than a value, and two nulls are equal. If
// either side is a string the collator compares the texts, otherwise the values compare as
// doubles.
bool lessValue(const QVariant &a, const QVariant &b, const QCollator &collator)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull && !bNull;
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return collator.compare(a.toString(), b.toString()) < 0;
    return a.toDouble() < b.toDouble();
}
}

PapsTableEditor::PapsTableEditor(const Options &options, QWidget *owner)
    : QDialog(owner)
    , m_o(options)
{
    setWindowTitle(m_o.caption);

    Query = new TableQuery(this);
    Query->setTable(m_o.table, m_o.key, m_o.fields);
    // Every table kept here numbers its rows largest-plus-one; a second instance may have taken the
    // number meanwhile, so the row takes it again when it is written.
    Query->NewKey = [this] { return QVariant(NextId(m_o.key, m_o.table)); };
    Model = new PapsEditModel(Query, this);
    // The name the row had when it was read: that is the row the other user changed.
    Query->RowName = [this](int row) {
        // Without nameField every row is nameless, and rows kept back by a delete are listed under
        // the nameless label.
        return m_o.nameField.isEmpty() ? QString() : Query->storedText(row, m_o.nameField);
    };
    Query->DescribeChanges = [this](int row, const QStringList &fields) { return Model->describe(row, fields); };
    // Column 0 becomes the tick column, headed by checkHeader.
    Model->setCheckColumn(true, m_o.checkHeader);

    pnlTitle = new QFrame(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFixedHeight(45);
    pnlTitle->setStyleSheet(QStringLiteral("QFrame#pnlTitle { background: #E8E7E2; }"));
    lbTitle = new QLabel(m_o.title, pnlTitle);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont tf(QStringLiteral("휴먼모음T"));
    tf.setPointSize(27);
    tf.setBold(true);
    lbTitle->setFont(tf);
    btnInsert = titleButton(pnlTitle, "btnInsert", QStringLiteral("추가"));
    btnEdit = titleButton(pnlTitle, "btnEdit", QStringLiteral("수정"));
    btnSave = titleButton(pnlTitle, "btnSave", QStringLiteral("저장"));
    btnDelete = titleButton(pnlTitle, "btnDelete", QStringLiteral("삭제"));
    btnClose = titleButton(pnlTitle, "btnClose", QStringLiteral("닫기"));
    auto *strip = new QHBoxLayout(pnlTitle);
    strip->setContentsMargins(10, 0, 4, 0);
    strip->setSpacing(2);
    strip->addWidget(lbTitle);
    strip->addStretch(1);
    for (QPushButton *b : {btnInsert, btnEdit, btnSave, btnDelete, btnClose})
        strip->addWidget(b, 0, Qt::AlignTop | Qt::AlignRight);
    strip->setAlignment(lbTitle, Qt::AlignVCenter);

    cxGrid1DBTableView1 = new PapsEditGrid(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setEmptyText(QStringLiteral("검색된 정보가 없습니다."));
    cxGrid1DBTableView1->setModel(Model);
    cxGrid1DBTableView1->setItemDelegateForColumn(0, new CheckMarkDelegate(cxGrid1DBTableView1));
    SortMark::apply(cxGrid1DBTableView1->horizontalHeader());
    // Escape cancels only while a row is being edited or appended; otherwise it goes on to the
    // grid.
    cxGrid1DBTableView1->onEscape = [this] {
        if (!Query->isEditing())
            return false;
        Query->cancel();
        return true;
    };

    auto *footer = papsFooter(this, &lbFooter);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(pnlTitle);
    m_layout->addWidget(cxGrid1DBTableView1, 1);
    m_layout->addWidget(footer);

    connect(btnInsert, &QPushButton::clicked, this, &PapsTableEditor::btnInsertClick);
    connect(btnEdit, &QPushButton::clicked, this, &PapsTableEditor::btnEditClick);
    connect(btnSave, &QPushButton::clicked, this, &PapsTableEditor::btnSaveClick);
    connect(btnDelete, &QPushButton::clicked, this, &PapsTableEditor::btnDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &PapsTableEditor::btnCloseClick);
    // Row changes made by the user go through currentRowChanged, which writes the row being left.
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PapsTableEditor::currentRowChanged);
    connect(cxGrid1DBTableView1, &PapsEditGrid::indicatorPressed, this, &PapsTableEditor::cxGrid1DBTableView1MouseDown);
    // Typing into a cell starts editing its row, so that "저장" is there to take what is typed.
    connect(cxGrid1DBTableView1, &PapsEditGrid::typingStarted, this, [this](int row) {
        if (Query->state() == TableQuery::State::Browse && row == Query->currentRow())
            papsGuarded([this] { Query->edit(); });
    });
    connect(cxGrid1DBTableView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &PapsTableEditor::headerClicked);
    // Ticks made by code (sortRows, a press on the indicator) set m_programTick, so they do not
    // trigger the write that code tables make on each tick.
    connect(Model, &DataSetModel::checkChanged, this, [this] {
        if (!m_programTick)
            colCheckPropertiesEditValueChanged();
    });
    connect(Model, &PapsEditModel::userEdited, this, [this] { m_touched = true; });
    // A reset (open or reload) can bring new columns, so the layout and the count are redone.
    connect(Model, &QAbstractItemModel::modelReset, this, [this] {
        setupColumns();
        updateFooter();
    });
    // A written row takes its place in the sort (a new one starts at the bottom). Later, when the grid
    // is done moving: the write may come from leaving the row for another.
    connect(Query, &TableQuery::posted, this, [this] {
        if (m_sortColumn >= 0)
            QTimer::singleShot(0, this, &PapsTableEditor::resortAfterPost);
    });
    // Later: the refused write may come from the grid moving between rows.
    connect(Query, &TableQuery::stale, this, &PapsTableEditor::reloadAfterConflict, Qt::QueuedConnection);
    connect(Model, &QAbstractItemModel::rowsInserted, this, &PapsTableEditor::updateFooter);
    connect(Model, &QAbstractItemModel::rowsRemoved, this, &PapsTableEditor::updateFooter);
    // m_touched lasts only while a row is being edited or appended; back in Browse or Inactive it
    // starts over.
    connect(Query, &TableQuery::stateChanged, this, [this](TableQuery::State s) {
        if (s == TableQuery::State::Browse || s == TableQuery::State::Inactive)
            m_touched = false;
        cxGrid1DBTableView1->verticalHeader()->viewport()->update();
    });
    // Only focus passing from the grid to another widget of this dialog counts as leaving the
    // grid; focus going to another window does not.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old && now && cxGrid1DBTableView1->owns(old) && !cxGrid1DBTableView1->owns(now) && now->window() == this)
            GridExit();
    });

    resize(620, 520);
    setupColumns();
    updateFooter();
}

PapsTableEditor::~PapsTableEditor()
{
    // The children go in creation order: the grid must not hear of the query's end.
    disconnect(m_focusWatch);
    disconnect(Model, nullptr, this, nullptr);
    Model->setDataSet(nullptr);
}

int PapsTableEditor::columnOf(const QString &field) const
{
    return Model->columnOfField(field);
}

void PapsTableEditor::setupColumns()
{
    QTableView *v = cxGrid1DBTableView1;
    QHeaderView *h = v->horizontalHeader();
    // Before the query is open the model has no columns and there is nothing to lay out.
    if (Model->columnCount() == 0)
        return;
    h->setSectionResizeMode(QHeaderView::Stretch);
    h->setSectionResizeMode(0, QHeaderView::Fixed);
    // The tick column keeps a fixed width, 30 or 40 when it has a heading, while the others share
    // the rest; the key column is hidden.
    v->setColumnWidth(0, m_o.checkHeader.isEmpty() ? 30 : 40);
    const int key = columnOf(m_o.key);
    if (key >= 0)
        v->setColumnHidden(key, true);
    if (m_sortColumn >= 0) {
        h->setSortIndicatorShown(true);
        h->setSortIndicator(m_sortColumn, m_sortOrder);
    }
}

void PapsTableEditor::updateFooter()
{
    // The English locale groups with commas: 1234 rows show as "등록건수 1,234".
    lbFooter->setText(QStringLiteral("등록건수 ") + QLocale(QLocale::English).toString(Model->rowCount()));
}

void PapsTableEditor::FormCreate()
{
    // Opens the query only once; later calls leave it as it is.
    if (!Query->isOpen())
        openQuery();
}

void PapsTableEditor::openQuery()
{
    // m_moving keeps the resets and current-row changes during the reopen from writing or syncing;
    // it is cleared again before a failure is rethrown.
    m_moving = true;
    Query->close();
    try {
        Query->open();
    } catch (...) {
        m_moving = false;
        throw;
    }
    // The fresh rows are put back into the current sort before the current row is focused.
    sortRows();
    m_moving = false;
    focusRow(Query->currentRow());
    SyncCheckSelection(cxGrid1DBTableView1);
}

void PapsTableEditor::reloadAfterConflict()
{
    // The refused value may have come from a cell editor that is still handing it over while the
    // refusal's box runs its own event loop: the table is read anew once that editor has closed, never
    // from under it.
    if (cxGrid1DBTableView1->cellEditorOpen()) {
        // Tries again every 50 ms until the editor has closed.
        QTimer::singleShot(50, this, &PapsTableEditor::reloadAfterConflict);
        return;
    }
    if (Query->isEditing())
        return; // the user is at a row again; the next write checks it anew
    // The row is found again by its key after the reload, since it may have moved; if it is gone,
    // no row is focused.
    const QVariant key = Query->key(Query->currentRow());
    const int column = cxGrid1DBTableView1->currentIndex().column();
    if (!papsGuarded([this] { openQuery(); }))
        return;
    const int r = key.isValid() ? Query->data().locate(m_o.key, key) : -1;
    if (r >= 0)
        focusRow(r, column);
}

bool PapsTableEditor::commitPending()
{
    // The result is false when m_commitRefused has been set by the time commitEdit returns.
    m_commitRefused = false;
    cxGrid1DBTableView1->commitEdit();
    return !m_commitRefused;
}

void PapsTableEditor::focusRow(int row, int column)
{
    QTableView *v = cxGrid1DBTableView1;
    // The old value of m_moving is put back at the end, so a call made during another guarded move
    // leaves the flag set.
    const bool was = m_moving;
    m_moving = true;
    if (row < 0 || row >= Model->rowCount()) {
        // Out of range (including -1) clears the current index without touching the selection.
        v->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        int c = column >= 0 ? column : v->currentIndex().column();
        // A bad or hidden column falls back to the first visible column after the tick column, or
        // to 0: with 0 the ticks, 1 the hidden key and 2 a name, c becomes 2.
        if (c < 0 || c >= Model->columnCount() || v->isColumnHidden(c)) {
            c = 0;
            for (int i = 1; i < Model->columnCount(); ++i)
                if (!v->isColumnHidden(i)) {
                    c = i;
                    break;
                }
        }
        const QModelIndex idx = Model->index(row, c);
        // NoUpdate moves the current cell without changing the selection, which holds the ticks.
        v->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        v->scrollTo(idx);
        Query->data().setCurrentRow(row);
    }
    m_moving = was;
}

void PapsTableEditor::currentRowChanged(const QModelIndex &current, const QModelIndex &)
{
    if (m_moving)
        return;
    const int row = current.isValid() ? current.row() : -1;
    if (row != Query->currentRow()) {
        // Leaving a row writes it; when that fails the grid stays on it.
        if (Query->isEditing() && !papsGuarded([this] { Query->post(); })) {
            QTimer::singleShot(0, this, [this] { focusRow(Query->currentRow()); });
            return;
        }
        Query->data().setCurrentRow(row);
    }
    // Runs on every row change that was not made by code, even when the row number stays the same.
    cxGrid1DBTableView1FocusedRecordChanged();
}

void PapsTableEditor::btnInsertClick()
{
    if (!commitPending())
        return;
    papsGuarded([this] {
        // Appends only while browsing; a row already being edited or appended is left alone.
        if (Query->state() != TableQuery::State::Browse)
            return;
        Query->append();
        // The grid moves to the new row only when the query has actually entered Insert.
        if (Query->state() == TableQuery::State::Insert) {
            cxGrid1DBTableView1->setFocus();
            focusRow(Query->currentRow(), -1);
        }
    });
}

void PapsTableEditor::btnEditClick()
{
    if (!commitPending())
        return;
    papsGuarded([this] {
        // Editing needs a current row and Browse state.
        if (Query->state() != TableQuery::State::Browse || Query->currentRow() < 0)
            return;
        Query->edit();
        cxGrid1DBTableView1->setFocus();
        focusRow(Query->currentRow(), -1);
    });
}

void PapsTableEditor::btnSaveClick()
{
    if (!commitPending())
        return;
    papsGuarded([this] {
        if (Query->isEditing())
            Query->post();
    });
}

void PapsTableEditor::btnDeleteClick()
{
    if (!commitPending())
        return;
    // Names of rows that deleteRow refused, shown once the guarded block is over.
    QStringList kept;
    papsGuarded([&] {
        // Pending edits are written before the user is asked, so a refused write ends everything
        // before the question.
        if (Query->isEditing())
            Query->post();
        if (!MessageService::instance().question(QStringLiteral("삭제 하시겠습니까?"), AppTitle::get()))
            return;
        QVariantList keys;
        for (int r = 0; r < Model->rowCount(); ++r)
            if (Model->isChecked(r))
                keys << Query->key(r);
        // A row another user changed since it was read is not deleted: it may no longer be the one meant.
        const auto remove = [&](int r) {
            const QString name = Query->RowName(r);
            if (!Query->deleteRow(r))
                kept << (name.isEmpty() ? QStringLiteral("이름 없는 행") : name);
        };
        // With no ticked row, the current row is deleted; ticked rows are found again by key each
        // time, because each deletion can shift the row numbers.
        if (keys.isEmpty()) {
            // With no row at all there is nothing to delete, and that is no error.
            if (Query->currentRow() >= 0 && Query->currentRow() < Query->rowCount())
                remove(Query->currentRow());
        } else {
            for (const QVariant &k : keys) {
                const int r = Query->data().locate(Query->keyField(), k);
                if (r >= 0)
                    remove(r);
            }
        }
        // Reloaded after deleting, whether or not any row was refused.
        openQuery();
    });
    if (!kept.isEmpty())
        MessageService::instance().warning(QStringLiteral("다른 곳에서 바뀐 행은 삭제하지 않았습니다: %1\n"
                                                          "목록을 다시 불러왔습니다.")
                                               .arg(kept.join(QStringLiteral(", "))),
                                           AppTitle::get());
}

void PapsTableEditor::btnCloseClick()
{
    close();
}

void PapsTableEditor::UpdateEditButtons(bool Editing)
{
    btnInsert->setEnabled(!Editing);
    btnEdit->setEnabled(!Editing);
    btnSave->setEnabled(Editing);
    // The delete button follows the edit state only for code tables; otherwise its state is left
    // as it is.
    if (m_o.codeTable)
        btnDelete->setEnabled(!Editing);
}

// A press on a row's indicator ticks that row and never unticks it; m_programTick keeps the tick
// handler from writing.
void PapsTableEditor::cxGrid1DBTableView1MouseDown(int Row)
{
    if (Row < 0 || Row >= Model->rowCount())
        return;
    m_programTick = true;
    Model->setChecked(Row, true);
    m_programTick = false;
    SyncCheckSelection(cxGrid1DBTableView1);
}

void PapsTableEditor::cxGrid1DBTableView1FocusedRecordChanged()
{
    // Posted, so the ticks are synced after the grid has finished its current change.
    QCoreApplication::postEvent(this, new CheckSyncEvent(cxGrid1DBTableView1));
}

void PapsTableEditor::colCheckPropertiesEditValueChanged()
{
    SyncCheckSelection(cxGrid1DBTableView1);
    // Code tables write a tick change at once.
    if (m_o.codeTable)
        papsGuarded([this] { Query->post(); });
}

void PapsTableEditor::WMCheckSync(QAbstractItemView *View)
{
    SyncCheckSelection(View);
}

void PapsTableEditor::SyncCheckSelection(QAbstractItemView *View)
{
    ::SyncCheckSelection(View);
}

bool PapsTableEditor::event(QEvent *e)
{
    // The custom sync event is consumed even when its view is null.
    if (e->type() == QEvent::Type(WM_CHECK_SYNC)) {
        auto *sync = static_cast<CheckSyncEvent *>(e);
        if (sync->View)
            WMCheckSync(sync->View);
        return true;
    }
    return QDialog::event(e);
}

void PapsTableEditor::GridExit()
{
    // With dropUntouched, a new row that the grid is left without anything typed into it is
    // dropped.
    if (m_o.dropUntouched && Query->state() == TableQuery::State::Insert && !m_touched)
        Query->cancel();
}

void PapsTableEditor::headerClicked(int section)
{
    QHeaderView *h = cxGrid1DBTableView1->horizontalHeader();
    // The header click would move the sort indicator to the tick column, so it is put back on the
    // sorted column.
    if (section == 0 && Model->hasCheckColumn()) {
        if (m_sortColumn >= 0)
            h->setSortIndicator(m_sortColumn, m_sortOrder); // the tick column sorts nothing
        checkHeaderClicked();
        return;
    }
    if (!m_o.sortable || !commitPending())
        return;
    papsGuarded([&] {
        if (Query->isEditing())
            Query->post();
        // Clicking the sorted column while it is ascending turns it descending; any other click
        // sorts ascending, so a third click on column 2 goes back to ascending.
        m_sortOrder = section == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                    : Qt::AscendingOrder;
        m_sortColumn = section;
        m_moving = true;
        sortRows();
        m_moving = false;
        h->setSortIndicatorShown(true);
        h->setSortIndicator(m_sortColumn, m_sortOrder);
        focusRow(Query->currentRow());
        SyncCheckSelection(cxGrid1DBTableView1);
    });
    // Cleared again here in case sortRows threw before its own reset.
    m_moving = false;
}

void PapsTableEditor::resortAfterPost()
{
    // No re-sort while a row is being edited, when the query is closed or when no column is
    // sorted.
    if (m_sortColumn < 0 || Query->isEditing() || !Query->isOpen())
        return;
    m_moving = true;
    sortRows();
    m_moving = false;
    focusRow(Query->currentRow());
    SyncCheckSelection(cxGrid1DBTableView1);
}

void PapsTableEditor::sortRows()
{
    DataSet &ds = Query->data();
    const int f = Model->fieldOfColumn(m_sortColumn);
    // Fewer than two rows, or a column with no field, leave the order as it is.
    if (m_sortColumn < 0 || f < 0 || f >= ds.fieldCount() || ds.rowCount() < 2)
        return;
    // Row numbers change in the sort, so the current row and the ticked rows are remembered by
    // key.
    const QVariant currentKey = Query->key(ds.currentRow());
    QVariantList ticked;
    QVector<QVector<QVariant>> rows;
    for (int r = 0; r < ds.rowCount(); ++r) {
        rows << ds.row(r);
        if (Model->isChecked(r))
            ticked << Query->key(r);
    }
    // Korean collation with numeric mode, so "2" comes before "10".
    QCollator collator(QLocale(QLocale::Korean, QLocale::SouthKorea));
    collator.setNumericMode(true);
    const bool desc = m_sortOrder == Qt::DescendingOrder;
    // A descending sort swaps the arguments instead of reversing the result, so equal rows keep
    // their order and nulls go last.
    std::stable_sort(rows.begin(), rows.end(), [&](const QVector<QVariant> &a, const QVector<QVariant> &b) {
        return desc ? lessValue(b.at(f), a.at(f), collator) : lessValue(a.at(f), b.at(f), collator);
    });
    ds.setRows(rows);
    // The ticks belong to their rows, wherever the sort puts them.
    m_programTick = true;
    for (const QVariant &k : ticked) {
        const int r = ds.locate(Query->keyField(), k);
        if (r >= 0)
            Model->setChecked(r, true);
    }
    m_programTick = false;
    const int cur = currentKey.isValid() ? ds.locate(Query->keyField(), currentKey) : -1;
    // If the current row cannot be found, the first row becomes current, or none when the table is
    // empty.
    ds.setCurrentRow(cur >= 0 ? cur : (ds.rowCount() ? 0 : -1));
}

void PapsTableEditor::done(int r)
{
    // A row the user has typed into is written when the editor closes (a value still in its cell
    // included); an untouched one goes.
    if (!commitPending())
        return;
    if (Query->isEditing()) {
        // An untouched row is cancelled, and so is a touched one whose write fails, before the
        // dialog closes.
        if (!m_touched || !papsGuarded([this] { Query->post(); }))
            Query->cancel();
    }
    QDialog::done(r);
}
