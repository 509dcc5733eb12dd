/*
 * Opens the remark editor with Tab moving the focus instead of typing a tab, at least 72 pixels
 * tall, and moved up to stay inside its parent.
 */
#include "papsmemodelegate.h"
#include <QPlainTextEdit>

QWidget *PapsMemoDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *e = new QPlainTextEdit(parent);
    e->setTabChangesFocus(true);
    return e;
}

void PapsMemoDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    QRect r = option.rect;
    // For a cell at top 250 in a 300-high parent, the bottom 321 moves to 299 and the top to 228.
    r.setHeight(qMax(r.height(), 72));
    if (editor->parentWidget() && r.bottom() > editor->parentWidget()->height())
        r.moveBottom(editor->parentWidget()->height() - 1);
    editor->setGeometry(r);
}
