#pragma once
#include <QStyledItemDelegate>

// A check column such as "선택": the box is drawn in the middle of its cell and a click anywhere in the cell
// (or the space bar) turns it over, when the model lets the user tick.
class CheckMarkDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
