#pragma once
#include <QStyledItemDelegate>

// The check column: the box in the middle of its cell; a click anywhere in the cell (or the space bar)
// turns it over, and the change reaches the model at once.
class PapsEditCheckDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
};
