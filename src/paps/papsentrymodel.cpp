/*
 * Wraps a DataSetModel for the fitness grids. setData turns the user's edits into checkEdited or
 * valueEdited and can post them, and flags can freeze the check column. data and
 * dataSetCurrentChanged shade the data set's current row. detach and attach stop and resume the
 * data set's notifications; on attach, a change in row count means a full reset, otherwise every
 * cell is repainted.
 */
#include "papsentrymodel.h"

PapsEntryModel::PapsEntryModel(QObject *parent)
    : DataSetModel(parent)
{
}

void PapsEntryModel::detach()
{
    if (m_detached || !dataSet())
        return;
    dataSet()->removeListener(this);
    m_detached = true;
    // The row count is remembered so attach can tell whether rows came or went while no
    // notifications arrived.
    m_detachedRows = dataSet()->rowCount();
}

void PapsEntryModel::attach(bool reset)
{
    if (!m_detached)
        return;
    m_detached = false;
    if (!dataSet())
        return;
    dataSet()->addListener(this);
    DataSetListener *self = this;
    // The current row may have moved while detached; the shading simply takes it over, and the
    // reset or full repaint below redraws the old row too.
    m_shadedRow = dataSet()->currentRow();
    if (reset || dataSet()->rowCount() != m_detachedRows) {
        // Rows came or went meanwhile: start over.
        self->dataSetAboutToReset();
        self->dataSetReset();
        return;
    }
    // Same row count: values may still have changed unseen, so every cell is reported changed
    // instead of resetting the views.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant PapsEntryModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::BackgroundRole && m_currentColor.isValid() && index.isValid() && dataSet()
        && index.row() == dataSet()->currentRow())
        return m_currentColor;
    return DataSetModel::data(index, role);
}

bool PapsEntryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int field = fieldOfColumn(index.column());
    // A column with no field is the check column: only its check-state edits go through, and only
    // while checks are editable.
    if (field < 0) {
        if (role != Qt::CheckStateRole || !m_checksEditable)
            return false;
        if (!DataSetModel::setData(index, value, role))
            return false;
        emit checkEdited(index.row());
        return true;
    }
    if (!DataSetModel::setData(index, value, role))
        return false;
    // Only EditRole counts as a value the user entered; other roles are stored with no signal and
    // no post.
    if (role == Qt::EditRole) {
        emit valueEdited(index.row(), field);
        if (m_postOnEdit && dataSet())
            dataSet()->post();
    }
    return true;
}

Qt::ItemFlags PapsEntryModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = DataSetModel::flags(index);
    if (index.isValid() && fieldOfColumn(index.column()) < 0 && !m_checksEditable)
        f &= ~Qt::ItemIsUserCheckable;
    return f;
}

void PapsEntryModel::dataSetCurrentChanged(int row)
{
    if (!m_currentColor.isValid())
        return;
    // The previous and the new shaded rows are both repainted; refreshRow ignores -1 and rows out
    // of range.
    const int old = m_shadedRow;
    m_shadedRow = row;
    refreshRow(old);
    refreshRow(row);
}

void PapsEntryModel::refreshRow(int row)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::BackgroundRole});
}
