#include "papsedittextdelegate.h"
#include "tdm.h"
#include "textlimit.h"
#include <QLineEdit>

PapsEditTextDelegate::PapsEditTextDelegate(int maxLength, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_maxLength(maxLength)
{
}

QWidget *PapsEditTextDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("textEditor"));
    e->setFrame(false);
    // The column's heading names the cell in a refusal. The names are varchar columns of the gym
    // database, which count characters (bytes in a latin1 database).
    const db::ColumnLimit::Limit limit = DM ? db::ColumnLimit::varchar(DM->ZCon, m_maxLength) : db::ColumnLimit::bytes(m_maxLength);
    TextLimit::apply(e, limit, index.model()->headerData(index.column(), Qt::Horizontal).toString());
    return e;
}

void PapsEditTextDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
}

void PapsEditTextDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}
