/*
 * Draws a check-state cell as a single centred check box with no text, over the normal item
 * background and selection. A left-button release inside the cell, or Space or Select, toggles the
 * state through the model. Events on cells that are not user-checkable or not enabled are passed
 * on untouched.
 */
#include "checkmarkdelegate.h"
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

void CheckMarkDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The style's own indicator and text are removed, so CE_ItemViewItem draws only the background
    // and selection, and the centred box below is the only mark.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

    QStyleOptionButton box;
    box.state = (index.flags() & Qt::ItemIsUserCheckable ? QStyle::State_Enabled : QStyle::State_None)
                | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
        box.state |= QStyle::State_Enabled; // a mark stays readable when it cannot be changed
    const QRect r = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, w);
    // The box is placed on the cell's centre. For a cell at x 0 and 100 wide, QRect::center gives
    // 49; with a 13-pixel indicator, the box starts at 49 - 6 = 43.
    box.rect = QRect(option.rect.center() - QPoint(r.width() / 2, r.height() / 2), r.size());
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
}

bool CheckMarkDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Returning false leaves these cells to the view's default handling.
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    auto toggle = [&] {
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    };
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(event);
        // A release outside the cell is still consumed, but it does not toggle the state.
        if (m->button() == Qt::LeftButton && option.rect.contains(m->position().toPoint()))
            toggle();
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true; // a double click is two clicks, not an edit
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Select) {
            toggle();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
