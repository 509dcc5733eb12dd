#pragma once
#include <QSet>
#include <QTableView>

// The grids of the fitness screen: a text when there is no row, Enter reported to the screen instead of
// the view's own handling, and Tab/Enter navigation that passes over columns that take no focus.
class PapsGridView : public QTableView
{
    Q_OBJECT
public:
    explicit PapsGridView(QWidget *parent = nullptr);

    void setEmptyText(const QString &text) { m_emptyText = text; }
    QString emptyText() const { return m_emptyText; }
    // Columns that Tab and Enter pass over.
    void setSkippedColumns(const QSet<int> &columns) { m_skipped = columns; }
    // Width of the silver line under each row (the grid's own line is one pixel).
    void setRowSeparatorWidth(int width) { m_separator = width; }
    int rowSeparatorWidth() const { return m_separator; }

    // The next cell of the row (or the first of the next row) that takes the focus; invalid at the end.
    QModelIndex nextCell(const QModelIndex &from) const;
    // The same column one row down; invalid on the last row.
    QModelIndex cellBelow(const QModelIndex &from) const;
    // The editor open in the current cell, or nullptr.
    QWidget *openEditor() const;
    // Closes that editor without storing its text.
    void dropEditor();

signals:
    // Enter or Return pressed while no editor is open.
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    bool takesFocus(int column) const;

    QString m_emptyText;
    QSet<int> m_skipped;
    int m_separator = 1;
};
