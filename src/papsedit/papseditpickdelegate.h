#pragma once
#include <QStringList>
#include <QStyledItemDelegate>

// A cell edited by picking from a fixed list. A value that the list does not hold stays as it is until
// the user picks another; the pick reaches the model at once. With a list title the drop-down shows it
// as a column header.
class PapsEditPickDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    PapsEditPickDelegate(const QStringList &items, const QString &listTitle = {}, QObject *parent = nullptr);

    QStringList items() const { return m_items; }
    QString listTitle() const { return m_title; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    QStringList m_items;
    QString m_title;
};
