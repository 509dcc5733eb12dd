/*
 * Wraps a TableQuery's data set as a DataSetModel and marks the query's current row, with a tinted
 * background and a symbol in the vertical header. The symbol comes from the query's state: Insert,
 * Edit, or a pointer for any other state. A stateChanged from the query refreshes only the current
 * row's header section, while dataSetCurrentChanged refreshes both the previous and the new
 * current row. setData skips values equal to the stored one, and after a real change it emits
 * userEdited with the field's name.
 */
#include "papseditmodel.h"
#include <QBrush>
#include <QColor>

PapsEditModel::PapsEditModel(TableQuery *query, QObject *parent)
    : DataSetModel(parent)
    , m_query(query)
{
    setDataSet(&query->data());
    // Only the mark changes with the state: the cells keep their data (and an open cell editor its text).
    connect(query, &TableQuery::stateChanged, this, [this] {
        // A state change moves no row, so only the current row's header needs redrawing; a row of
        // -1 or past the end is ignored.
        const int row = m_query->currentRow();
        if (row >= 0 && row < rowCount())
            emit headerDataChanged(Qt::Vertical, row, row);
    });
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
    // Columns with no field (fieldOfColumn below 0, such as the check column) and roles other than
    // EditRole go straight to the base class.
    const int f = index.isValid() ? fieldOfColumn(index.column()) : -1;
    if (role != Qt::EditRole || f < 0 || !dataSet() || index.row() >= dataSet()->rowCount())
        return DataSetModel::setData(index, value, role);
    // An empty text and no value look alike in a cell: leaving one for the other is no change.
    if (TableQuery::sameValue(dataSet()->value(index.row(), f), value))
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
            // Every row except the current one has an empty header, so at most one row shows a
            // mark.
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
        // Alignment is answered for every row, including those with no text.
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    return DataSetModel::headerData(section, o, role);
}

QString PapsEditModel::describe(int row, const QStringList &fields) const
{
    QStringList out;
    for (const QString &f : fields) {
        const int c = columnOfField(f);
        // Unknown fields, and rows out of range, are skipped; if all are skipped the result is an
        // empty string.
        if (c < 0 || row < 0 || row >= rowCount())
            continue;
        const QString text = index(row, c).data().toString();
        // Uses each column's horizontal header title and its displayed text, with a fixed
        // placeholder for an empty cell.
        out << headerData(c, Qt::Horizontal).toString() + QStringLiteral(": ")
                   + (text.isEmpty() ? QStringLiteral("(빈 칸)") : text);
    }
    return out.join(QStringLiteral(", "));
}

void PapsEditModel::dataSetCurrentChanged(int row)
{
    // m_shownCurrent remembers the row last marked, so that its tint and symbol can be cleared
    // when the current row moves.
    const int old = m_shownCurrent;
    m_shownCurrent = row;
    refreshIndicator(old);
    refreshIndicator(row);
}

void PapsEditModel::refreshIndicator(int row)
{
    // -1 (no current row) and rows beyond the end are ignored.
    if (row < 0 || row >= rowCount())
        return;
    emit headerDataChanged(Qt::Vertical, row, row);
    // Only BackgroundRole is named as changed, so views repaint the tint without the cells' data
    // being treated as new.
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::BackgroundRole});
}
