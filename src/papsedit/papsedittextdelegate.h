#pragma once
#include <QStyledItemDelegate>

// A text cell edited in a plain line that takes no more than its varchar(maxLength) column holds.
class PapsEditTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    PapsEditTextDelegate(int maxLength, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    int m_maxLength;
};
