#include "papseditmodel.h"
#include <QBrush>
#include <QColor>

namespace {
bool sameValue(const QVariant &a, const QVariant &b)
{
    // An empty text and no value look alike in a cell: leaving one for the other is no change.
    auto empty = [](const QVariant &v) {
        return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    };
    const bool aEmpty = empty(a);
    const bool bEmpty = empty(b);
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    return a == b || a.toString() == b.toString();
}
}

PapsEditModel::PapsEditModel(TableQuery *query, QObject *parent)
    : DataSetModel(parent)
    , m_query(query)
{
    setDataSet(&query->data());
    connect(query, &TableQuery::stateChanged, this, [this] { refreshIndicator(m_query->currentRow()); });
}

QVariant PapsEditModel::data(const QModelIndex &index, int role) const
{
    // The current row keeps a light tint, so it stays visible while the selection shows the ticks.
    if (role == Qt::BackgroundRole && index.isValid() && index.row() == m_query->currentRow())
        return QBrush(QColor(255, 248, 214));
    return DataSetModel::data(index, role);
}

bool PapsEditModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int f = index.isValid() ? fieldOfColumn(index.column()) : -1;
    if (role != Qt::EditRole || f < 0 || !dataSet() || index.row() >= dataSet()->rowCount())
        return DataSetModel::setData(index, value, role);
    if (sameValue(dataSet()->value(index.row(), f), value))
        return true;
    if (!DataSetModel::setData(index, value, role))
        return false;
    emit userEdited(index.row(), dataSet()->fieldName(f));
    return true;
}

QVariant PapsEditModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Vertical && dataSet()) {
        if (role == Qt::DisplayRole) {
            if (section != m_query->currentRow())
                return QString();
            switch (m_query->state()) {
            case TableQuery::State::Insert:
                return QStringLiteral("*");
            case TableQuery::State::Edit:
                return QStringLiteral("✎");
            default:
                return QStringLiteral("▶");
            }
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    return DataSetModel::headerData(section, o, role);
}

void PapsEditModel::dataSetCurrentChanged(int row)
{
    const int old = m_shownCurrent;
    m_shownCurrent = row;
    refreshIndicator(old);
    refreshIndicator(row);
}

void PapsEditModel::refreshIndicator(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    emit headerDataChanged(Qt::Vertical, row, row);
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::BackgroundRole});
}
