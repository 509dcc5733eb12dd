/*
 * Adapts a DataSet to Qt's table model by registering as its listener and turning each
 * notification into the matching begin/end or dataChanged call. When the check column is on, model
 * column 0 holds per-row marks kept in m_checks, and every field column shifts right by one;
 * fieldOfColumn and columnOfField convert between the two. Per-field settings (labels, read-only,
 * alignment, formatters) are keyed by lower-case field name, and m_keys caches those names by
 * field index for data().
 */
#include "datasetmodel.h"
#include <QDateTime>

DataSetModel::DataSetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

DataSetModel::~DataSetModel()
{
    if (m_ds)
        m_ds->removeListener(this);
}

void DataSetModel::setDataSet(DataSet *ds)
{
    // The old set's listener is removed before m_owned is reset, so destroying an owned set here
    // does not call back into a model that is mid-reset.
    beginResetModel();
    if (m_ds)
        m_ds->removeListener(this);
    m_owned.reset();
    m_ds = ds;
    if (m_ds)
        m_ds->addListener(this);
    m_checks = QVector<bool>(m_ds ? m_ds->rowCount() : 0, false);
    fieldsChanged();
    endResetModel();
}

void DataSetModel::setOwnedDataSet(DataSet ds)
{
    beginResetModel();
    if (m_ds)
        m_ds->removeListener(this);
    // Assigning m_owned destroys any previously owned set, but only after this model has left its
    // listener list.
    m_owned = std::make_unique<DataSet>(std::move(ds));
    m_ds = m_owned.get();
    m_ds->addListener(this);
    m_checks = QVector<bool>(m_ds->rowCount(), false);
    fieldsChanged();
    endResetModel();
}

void DataSetModel::setCheckColumn(bool on, const QString &header)
{
    beginResetModel();
    m_check = on;
    m_checkHeader = header;
    endResetModel();
}

bool DataSetModel::isChecked(int row) const
{
    return row >= 0 && row < m_checks.size() && m_checks[row];
}

void DataSetModel::setChecked(int row, bool on)
{
    if (row < 0 || row >= m_checks.size() || m_checks[row] == on)
        return;
    m_checks[row] = on;
    // The cell is repainted only when the check column is shown, but checkChanged is emitted
    // either way.
    if (m_check)
        emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole, Qt::DisplayRole});
    emit checkChanged(row, on);
}

void DataSetModel::setAllChecked(bool on)
{
    for (int r = 0; r < m_checks.size(); ++r)
        setChecked(r, on);
}

QVector<int> DataSetModel::checkedRows() const
{
    QVector<int> out;
    for (int r = 0; r < m_checks.size(); ++r)
        if (m_checks[r])
            out << r;
    return out;
}

int DataSetModel::checkedCount() const
{
    return int(std::count(m_checks.begin(), m_checks.end(), true));
}

void DataSetModel::setHeaderLabel(const QString &field, const QString &label)
{
    m_labels[field.toLower()] = label;
    int c = columnOfField(field);
    if (c >= 0)
        emit headerDataChanged(Qt::Horizontal, c, c);
}

void DataSetModel::setReadOnly(const QString &field, bool ro)
{
    if (ro)
        m_readOnly.insert(field.toLower());
    else
        m_readOnly.remove(field.toLower());
}

void DataSetModel::setAlignment(const QString &field, Qt::Alignment a)
{
    m_align[field.toLower()] = a;
}

void DataSetModel::setFormatter(const QString &field, std::function<QString(const QVariant &)> f)
{
    m_format[field.toLower()] = std::move(f);
}

int DataSetModel::columnOfField(const QString &field) const
{
    if (!m_ds)
        return -1;
    int f = m_ds->fieldIndex(field);
    // With the check column on, field 0 is model column 1; an unknown name gives -1.
    return f < 0 ? -1 : f + (m_check ? 1 : 0);
}

int DataSetModel::fieldOfColumn(int column) const
{
    return m_check ? column - 1 : column;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds ? 0 : m_ds->rowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_ds ? 0 : m_ds->fieldCount() + (m_check ? 1 : 0);
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds || index.row() >= m_ds->rowCount())
        return {};
    int f = fieldOfColumn(index.column());
    // A negative field means the check column, which answers only the check state and a centred
    // alignment.
    if (f < 0) {
        if (role == Qt::CheckStateRole)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (f >= m_ds->fieldCount())
        return {};
    const QVariant v = m_ds->value(index.row(), f);
    const QString &key = keyOf(f);
    switch (role) {
    // A formatter registered for the field wins; otherwise dates and date-times become yyyy-MM-dd
    // text and other values are shown as they are.
    case Qt::DisplayRole: {
        auto it = m_format.find(key);
        if (it != m_format.end())
            return (*it)(v);
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return v;
    }
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole: {
        auto it = m_align.find(key);
        if (it != m_align.end())
            return int(*it);
        return {};
    }
    default:
        return {};
    }
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_ds)
        return false;
    int f = fieldOfColumn(index.column());
    if (f < 0) {
        if (role != Qt::CheckStateRole)
            return false;
        setChecked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    // Editing another row first posts the current row's pending edit, running its hooks; a
    // throwing hook aborts this edit. After that, the cursor moves and edit() saves the row before
    // the value is written. The data set's change notice then refreshes the cell.
    if (m_ds->currentRow() != index.row()) {
        m_ds->post();
        m_ds->setCurrentRow(index.row());
    }
    m_ds->edit();
    m_ds->setValue(index.row(), f, value);
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole || !m_ds)
        return QAbstractTableModel::headerData(section, o, role);
    // Row headers are 1-based row numbers.
    if (o == Qt::Vertical)
        return section + 1;
    int f = fieldOfColumn(section);
    if (f < 0)
        return m_checkHeader;
    if (f >= m_ds->fieldCount())
        return {};
    QString name = m_ds->fieldName(f);
    return m_labels.value(name.toLower(), name);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    int f = fieldOfColumn(index.column());
    if (f < 0)
        return fl | Qt::ItemIsUserCheckable;
    // Field cells are editable unless the whole model or that field is read-only; the check column
    // is always user-checkable.
    if (!m_allReadOnly && m_ds && f < m_ds->fieldCount() && !m_readOnly.contains(m_ds->fieldName(f).toLower()))
        fl |= Qt::ItemIsEditable;
    return fl;
}

void DataSetModel::dataSetAboutToReset()
{
    // m_resetting pairs each beginResetModel with exactly one endResetModel; dataSetReset begins a
    // reset itself when no about-to-reset came first.
    if (!m_resetting) {
        m_resetting = true;
        beginResetModel();
    }
}

void DataSetModel::dataSetReset()
{
    if (!m_resetting)
        beginResetModel();
    // A reset clears every mark and rebuilds the key cache from the current fields.
    m_checks = QVector<bool>(m_ds ? m_ds->rowCount() : 0, false);
    fieldsChanged();
    m_resetting = false;
    endResetModel();
}

// Fields change only with a reset of the data set.
void DataSetModel::fieldsChanged()
{
    m_keys.clear();
    if (m_ds)
        for (int f = 0; f < m_ds->fieldCount(); ++f)
            m_keys << m_ds->fieldName(f).toLower();
}

const QString &DataSetModel::keyOf(int field) const
{
    // For a field beyond the cache, the name is computed into a per-thread string that the next
    // such call overwrites.
    if (field < m_keys.size())
        return m_keys.at(field);
    static thread_local QString other;
    other = m_ds->fieldName(field).toLower();
    return other;
}

void DataSetModel::dataSetRowsAboutToBeInserted(int first, int last)
{
    beginInsertRows({}, first, last);
}

void DataSetModel::dataSetRowsInserted(int first, int last)
{
    // Inserts unchecked marks at the same positions, so existing marks stay with their rows.
    m_checks.insert(first, last - first + 1, false);
    endInsertRows();
}

void DataSetModel::dataSetRowsAboutToBeRemoved(int first, int last)
{
    beginRemoveRows({}, first, last);
}

void DataSetModel::dataSetRowsRemoved(int first, int last)
{
    m_checks.remove(first, last - first + 1);
    endRemoveRows();
}

void DataSetModel::dataSetValueChanged(int row, int column)
{
    // Field column c is model column c + 1 when the check column is shown.
    QModelIndex i = index(row, column + (m_check ? 1 : 0));
    emit dataChanged(i, i);
}

void DataSetModel::dataSetDestroyed(DataSet *ds)
{
    // Only the set this model shows matters; after that, the model shows nothing until it is given
    // another set.
    if (ds == m_ds) {
        beginResetModel();
        m_ds = nullptr;
        m_checks.clear();
        endResetModel();
    }
}
