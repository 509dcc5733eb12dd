/*
 * Edits a cell through a combo box holding a fixed list of strings. With a title, the list drops
 * down as a one-column QTreeView whose header shows that title; without one, the box holds plain
 * items. A user's pick is committed and the editor closed at once, and the popup opens on the next
 * turn of the event loop. setEditorData selects the cell's value, or nothing when the list does
 * not hold it, and setModelData then leaves the cell unchanged.
 */
#include "papseditpickdelegate.h"
#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

PapsEditPickDelegate::PapsEditPickDelegate(const QStringList &items, const QString &listTitle, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_items(items)
    , m_title(listTitle)
{
}

QWidget *PapsEditPickDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("pickEditor"));
    if (!m_title.isEmpty()) {
        // The list model is parented to the box, so it goes when the editor is deleted.
        auto *list = new QStandardItemModel(box);
        list->setHorizontalHeaderLabels({m_title});
        for (const QString &s : m_items)
            list->appendRow(new QStandardItem(s));
        auto *view = new QTreeView(box);
        view->setRootIsDecorated(false);
        view->setHeaderHidden(false);
        view->setUniformRowHeights(true);
        view->setItemsExpandable(false);
        box->setModel(list);
        box->setView(view);
        view->header()->setDefaultAlignment(Qt::AlignCenter);
        view->header()->setStretchLastSection(true);
    } else {
        box->addItems(m_items);
    }
    box->setMaxVisibleItems(12);
    // A pick is a change of the cell: it goes to the model at once.
    auto *self = const_cast<PapsEditPickDelegate *>(this);
    // activated fires only on a user's choice, not on the setCurrentIndex call in setEditorData.
    connect(box, &QComboBox::activated, self, [self, box] {
        emit self->commitData(box);
        emit self->closeEditor(box);
    });
    // The list drops down at once: one click picks, as in any drop-down cell.
    QTimer::singleShot(0, box, [box] {
        if (box->isVisible())
            box->showPopup();
    });
    return box;
}

void PapsEditPickDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // The match is exact; a value not in the list gives -1 and leaves the box with no selection.
    const int i = m_items.indexOf(index.data(Qt::EditRole).toString());
    box->setCurrentIndex(i);
}

void PapsEditPickDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    if (box->currentIndex() < 0)
        return; // nothing picked: the old value stays
    model->setData(index, box->currentText(), Qt::EditRole);
}

void PapsEditPickDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    // The box covers the whole cell rectangle, with no adjustment for its frame.
    editor->setGeometry(option.rect);
}
