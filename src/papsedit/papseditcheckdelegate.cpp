/*
 * Draws the check column as a check box centred in its cell and flips the model's check state on a
 * left click anywhere in the cell or on Space or Select. paint draws the ordinary item background
 * with its indicator and text removed, then draws its own box from the index's Qt::CheckStateRole.
 * editorEvent writes the flipped state straight through the model's setData, so the change lands
 * without an editor ever opening.
 */
#include "papseditcheckdelegate.h"
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

void PapsEditCheckDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The style's own indicator and text are cleared so that only the centred box drawn below
    // appears.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

    QStyleOptionButton box;
    box.state = QStyle::State_Enabled
                | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    const QRect r = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, w);
    // Centres the indicator on the cell: a 13x13 indicator in a cell centred at (50,12) gets its
    // top-left corner at (44,6).
    box.rect = QRect(option.rect.center() - QPoint(r.width() / 2, r.height() / 2), r.size());
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
}

bool PapsEditCheckDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    // Events on items that are not checkable or not enabled are left to the default handling.
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    auto toggle = [&] {
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    };
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(event);
        // Only a left release inside the cell toggles, but every release is consumed so the view
        // does not also act on it.
        if (m->button() == Qt::LeftButton && option.rect.contains(m->position().toPoint()))
            toggle();
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true; // two clicks, not an edit
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Any other key falls through unconsumed, so typing and navigation still reach the view.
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
