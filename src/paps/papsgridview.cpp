/*
 * A table view for the fitness screen's grids that adds three things. Tab and Shift+Tab skip
 * columns that are in the skipped set or hidden. Enter outside an editor is emitted as
 * enterPressed instead of being handled by the view. The paint step can draw a thicker row
 * separator, and shows a grey text when the model has no rows. nextCell and cellBelow give the
 * screen the targets for its own Enter navigation, and openEditor and dropEditor let it look at or
 * discard the current cell's editor. All indexes are taken under rootIndex(), and an invalid index
 * means the grid's end.
 */
#include "papsgridview.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

PapsGridView::PapsGridView(QWidget *parent)
    : QTableView(parent)
{
}

bool PapsGridView::takesFocus(int column) const
{
    // A hidden column is passed over like a skipped one, since the cursor could not show there.
    return !m_skipped.contains(column) && !isColumnHidden(column);
}

QModelIndex PapsGridView::nextCell(const QModelIndex &from) const
{
    if (!model() || !from.isValid())
        return {};
    const int rows = model()->rowCount(rootIndex());
    const int cols = model()->columnCount(rootIndex());
    int r = from.row();
    int c = from.column();
    // Scans right, then wraps to column 0 of the next row. With 5 columns and {1, 2} skipped,
    // (0,0) tries 1 and 2 and returns (0,3). If no later cell takes focus, the scan runs past the
    // last row and returns invalid.
    while (true) {
        if (++c >= cols) {
            c = 0;
            if (++r >= rows)
                return {};
        }
        if (takesFocus(c))
            return model()->index(r, c, rootIndex());
    }
}

QModelIndex PapsGridView::cellBelow(const QModelIndex &from) const
{
    // On the last row the caller gets an invalid index, not one past the end.
    if (!model() || !from.isValid() || from.row() + 1 >= model()->rowCount(rootIndex()))
        return {};
    return model()->index(from.row() + 1, from.column(), rootIndex());
}

QWidget *PapsGridView::openEditor() const
{
    // Outside EditingState there is no editor to return, so the result is nullptr.
    return state() == EditingState ? indexWidget(currentIndex()) : nullptr;
}

void PapsGridView::dropEditor()
{
    // The editor is closed without a commitData first, so its typed text never reaches the model.
    if (QWidget *editor = openEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

QModelIndex PapsGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    // At the last focusable cell, Tab stays on the current cell instead of leaving the view.
    if (cursorAction == MoveNext && cur.isValid()) {
        const QModelIndex n = nextCell(cur);
        return n.isValid() ? n : cur;
    }
    if (cursorAction == MovePrevious && cur.isValid() && model()) {
        const int cols = model()->columnCount(rootIndex());
        int r = cur.row();
        int c = cur.column();
        // Mirrors nextCell going left and up. At the first focusable cell it returns cur, so
        // Shift+Tab stays put.
        while (true) {
            if (--c < 0) {
                c = cols - 1;
                if (--r < 0)
                    return cur;
            }
            if (takesFocus(c))
                return model()->index(r, c, rootIndex());
        }
    }
    // Arrows, paging and the other actions keep the default behaviour, which does not skip
    // columns.
    return QTableView::moveCursor(cursorAction, modifiers);
}

void PapsGridView::keyPressEvent(QKeyEvent *event)
{
    // While an editor is open, Enter goes to the editor and its delegate instead.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        emit enterPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void PapsGridView::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (m_separator > 1 && showGrid() && model()) {
        // The grid draws one pixel at the bottom of each row; the rest of the separator goes above it.
        QPainter p(viewport());
        // The band stops at the last column: the header length minus its scroll offset, capped at
        // the viewport width.
        const int width = qMin(viewport()->width(), horizontalHeader()->length() - horizontalHeader()->offset());
        const int rows = model()->rowCount(rootIndex());
        // Starts at the row under the dirty rect's top. rowAt gives -1 below the last row, so then
        // nothing is drawn.
        for (int r = rowAt(event->rect().top()); r >= 0 && r < rows; ++r) {
            const int top = rowViewportPosition(r);
            if (top > event->rect().bottom())
                break;
            if (isRowHidden(r))
                continue;
            // The band ends one pixel above the row's bottom, where the grid draws its line.
            // Separator 3, row top 40, height 24: rows 61 and 62 are filled, and the grid line is
            // at 63.
            p.fillRect(0, top + rowHeight(r) - m_separator, width, m_separator - 1, QColor(Qt::lightGray));
        }
    }
    // The text is drawn only when it is set and there is no model or no row.
    if (m_emptyText.isEmpty() || (model() && model()->rowCount(rootIndex()) > 0))
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    // The text sits 12 pixels below the viewport's top, centred across its width.
    QRect r = viewport()->rect().adjusted(0, 12, 0, 0);
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, m_emptyText);
}
