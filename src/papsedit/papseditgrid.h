#pragma once
#include <QTableView>
#include <functional>

// The grid of the editors: a row indicator at the left edge (a press on it is reported), a text when
// there is no row, Enter moving to the next cell, and the keys that append or drop rows only where the
// editor allows them.
class PapsEditGrid : public QTableView
{
    Q_OBJECT
public:
    explicit PapsEditGrid(QWidget *parent = nullptr);
    using QTableView::edit;

    void setEmptyText(const QString &text) { m_emptyText = text; }
    QString emptyText() const { return m_emptyText; }
    // Down on the last row and Insert append a row (reported by appendRequested).
    void setAppending(bool on) { m_appending = on; }
    // Ctrl+Delete drops the current row from the grid (reported by removeRequested).
    void setRemoving(bool on) { m_removing = on; }
    // Escape outside a cell editor: the editor cancels the row being edited; true when it did.
    std::function<bool()> onEscape;

    // The next cell that Enter moves to: the next visible column, else the first of the next row.
    QModelIndex nextCell(const QModelIndex &from) const;
    // Moves the current cell to the next one.
    void moveToNextCell();
    // Takes the text of an open cell editor into the model and closes the editor, as leaving the cell
    // would; tool-bar actions take no focus, so they call this before they act.
    void commitEdit();
    // True when w is the grid or one of its children (a cell editor).
    bool owns(const QWidget *w) const;
    // A cell editor is open (it may be in the middle of handing its value over).
    bool cellEditorOpen() const { return state() == EditingState; }

signals:
    void indicatorPressed(int row);
    // Something has been typed into a cell editor of this row.
    void typingStarted(int row);
    void appendRequested();
    void removeRequested();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    QString m_emptyText;
    bool m_appending = false;
    bool m_removing = false;
};
