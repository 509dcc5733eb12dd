/*
 * A QTableView set up for row-by-row editing: single-row selection, editors opened by double click
 * or by typing, Tab between cells, and a narrow fixed vertical header whose presses are reported
 * as indicatorPressed. Enter moves to nextCell, whether it is pressed outside an editor or ends
 * one through closeEditor's SubmitModelCache hint. edit reports the first text typed into a
 * freshly opened line editor as typingStarted. keyPressEvent turns Insert, Down on the last row
 * and Ctrl+Delete into appendRequested and removeRequested only while the matching flags are set,
 * and paintEvent writes the empty text over a grid with no rows.
 */
#include "papseditgrid.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

PapsEditGrid::PapsEditGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setMinimumWidth(16);
    verticalHeader()->setFixedWidth(16);
    verticalHeader()->setHighlightSections(false);
    // The pressed section number is the row number, forwarded unchanged.
    connect(verticalHeader(), &QHeaderView::sectionPressed, this, &PapsEditGrid::indicatorPressed);
}

bool PapsEditGrid::owns(const QWidget *w) const
{
    // Walks up the parent chain, so a cell editor nested at any depth counts; a null w returns
    // false.
    for (; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

QModelIndex PapsEditGrid::nextCell(const QModelIndex &from) const
{
    if (!model() || !from.isValid())
        return {};
    const int cols = model()->columnCount();
    const int rows = model()->rowCount();
    // The first row is scanned from the column after from, and each later row from column 0. With
    // 5 columns, column 4 hidden and from at (2,3), (2,4) is skipped and (3,0) is returned. Past
    // the last visible cell of the last row the result is invalid.
    for (int r = from.row(), c = from.column() + 1; r < rows; ++r, c = 0)
        for (; c < cols; ++c)
            if (!isColumnHidden(c))
                return model()->index(r, c);
    return {};
}

void PapsEditGrid::moveToNextCell()
{
    const QModelIndex next = nextCell(currentIndex());
    if (next.isValid())
        setCurrentIndex(next);
}

bool PapsEditGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Records whether an editor was already open, so that only a freshly opened one gets watched
    // for typing.
    const bool was = state() == EditingState;
    if (!QTableView::edit(index, trigger, event))
        return false;
    auto *line = qobject_cast<QLineEdit *>(indexWidget(index));
    // An edit that was already open, or an editor that is not a QLineEdit (such as a combo box),
    // reports nothing.
    if (was || !line)
        return true;
    // The key that opened the editor has already been typed into it.
    const int row = index.row();
    // When a key opened the editor it is already modified and the row is reported at once;
    // otherwise the first edit reports it, through a connection that fires only once.
    if (line->isModified())
        emit typingStarted(row);
    else
        connect(line, &QLineEdit::textEdited, this, [this, row] { emit typingStarted(row); }, Qt::SingleShotConnection);
    return true;
}

void PapsEditGrid::commitEdit()
{
    if (state() != EditingState)
        return;
    // A QPointer, because commitData runs model code that may close and delete the editor; the
    // second check below relies on it.
    const QPointer<QWidget> editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    if (editor && state() == EditingState)
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void PapsEditGrid::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // plain means no Ctrl, Alt or Shift; other modifiers such as the keypad flag do not count.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    // Enter inside an open editor is left to the editor, which ends the edit through closeEditor.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && state() != EditingState) {
        moveToNextCell();
        event->accept();
        return;
    }
    // With onEscape unset, or returning false, Escape goes on to QTableView.
    if (key == Qt::Key_Escape && onEscape && onEscape()) {
        event->accept();
        return;
    }
    // Down appends only from the last row; on any other row it moves down as usual.
    if (m_appending && plain
        && (key == Qt::Key_Insert
            || (key == Qt::Key_Down && model() && currentIndex().row() == model()->rowCount() - 1))) {
        emit appendRequested();
        event->accept();
        return;
    }
    // Control must be held; Shift or Alt on top of it is not checked.
    if (m_removing && key == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        emit removeRequested();
        event->accept();
        return;
    }
    if (key == Qt::Key_Insert || key == Qt::Key_Delete) {
        event->accept(); // the grid's own keys add or delete nothing here
        return;
    }
    QTableView::keyPressEvent(event);
}

void PapsEditGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in a cell editor ends the edit and moves on, as Enter outside one does.
    if (hint == QAbstractItemDelegate::SubmitModelCache) {
        // NoHint keeps the base class from submitting the model's cache; the move to the next cell
        // replaces that step.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveToNextCell();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

void PapsEditGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // The text shows only when one is set and the model is missing or has no rows.
    if (m_emptyText.isEmpty() || (model() && model()->rowCount() > 0))
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::PlaceholderText));
    // Drawn in the placeholder colour, centred horizontally 12 pixels below the viewport's top
    // edge.
    p.drawText(viewport()->rect().adjusted(0, 12, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_emptyText);
}
