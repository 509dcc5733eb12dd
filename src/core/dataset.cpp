/*
 * Holds typed fields and rows of QVariant in memory, with a cursor and a one-row edit buffer, and
 * reports each change to its listeners. Changes to the structure and replacement of all rows are
 * wrapped in an about-to-reset/reset pair. Single-row inserts and removals get before/after pairs,
 * and value writes get a changed call after the write. edit() saves the current row, post() runs
 * the hooks and drops the copy, and cancel() writes the copy back.
 */
#include "dataset.h"
#include <algorithm>
#include <stdexcept>

// Listeners, edit state and the saved row are not copied, so the copy starts with no listeners and
// not editing.
DataSet::DataSet(const DataSet &o)
    : beforePost(o.beforePost)
    , afterPost(o.afterPost)
    , m_fields(o.m_fields)
    , m_rows(o.m_rows)
    , m_current(o.m_current)
{
}

// Replaces the data inside one reset, so this object's own listeners stay and see the new
// contents; a pending edit is dropped without being restored.
DataSet &DataSet::operator=(const DataSet &o)
{
    if (this != &o) {
        notifyAboutToReset();
        m_fields = o.m_fields;
        m_rows = o.m_rows;
        m_current = o.m_current;
        m_editing = false;
        m_saved.clear();
        beforePost = o.beforePost;
        afterPost = o.afterPost;
        notifyReset();
    }
    return *this;
}

DataSet::DataSet(DataSet &&o) noexcept
    : beforePost(std::move(o.beforePost))
    , afterPost(std::move(o.afterPost))
    , m_fields(std::move(o.m_fields))
    , m_rows(std::move(o.m_rows))
    , m_current(o.m_current)
{
}

DataSet &DataSet::operator=(DataSet &&o) noexcept
{
    if (this != &o) {
        notifyAboutToReset();
        m_fields = std::move(o.m_fields);
        m_rows = std::move(o.m_rows);
        m_current = o.m_current;
        m_editing = false;
        m_saved.clear();
        beforePost = std::move(o.beforePost);
        afterPost = std::move(o.afterPost);
        notifyReset();
    }
    return *this;
}

DataSet::~DataSet()
{
    // Walks a copy, so a listener that removes itself inside dataSetDestroyed does not disturb the
    // loop.
    auto listeners = m_listeners;
    for (auto *l : listeners)
        l->dataSetDestroyed(this);
}

void DataSet::notifyAboutToReset()
{
    for (auto *l : m_listeners)
        l->dataSetAboutToReset();
}

void DataSet::notifyReset()
{
    for (auto *l : m_listeners)
        l->dataSetReset();
}

void DataSet::clear()
{
    notifyAboutToReset();
    m_fields.clear();
    m_rows.clear();
    m_current = -1;
    m_editing = false;
    notifyReset();
}

void DataSet::clearRows()
{
    notifyAboutToReset();
    m_rows.clear();
    m_current = -1;
    m_editing = false;
    notifyReset();
}

int DataSet::addField(const QString &name, QMetaType::Type type)
{
    notifyAboutToReset();
    m_fields.push_back({name, type});
    for (auto &r : m_rows)
        r.resize(m_fields.size());
    notifyReset();
    return int(m_fields.size()) - 1;
}

QStringList DataSet::fieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f.name;
    return out;
}

int DataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataSet::checkRow(int r) const
{
    if (r < 0 || r >= m_rows.size())
        throw std::out_of_range("row " + std::to_string(r) + " out of range");
}

QVariant DataSet::value(int row, int column) const
{
    checkRow(row);
    if (column < 0 || column >= m_fields.size())
        throw std::out_of_range("column out of range");
    return m_rows[row][column];
}

QVariant DataSet::value(int row, const QString &field) const
{
    int c = fieldIndex(field);
    if (c < 0)
        throw std::out_of_range(("field not found: " + field).toStdString());
    return value(row, c);
}

void DataSet::setValue(int row, int column, const QVariant &v)
{
    checkRow(row);
    if (column < 0 || column >= m_fields.size())
        throw std::out_of_range("column out of range");
    m_rows[row][column] = v;
    for (auto *l : m_listeners)
        l->dataSetValueChanged(row, column);
}

void DataSet::setValue(int row, const QString &field, const QVariant &v)
{
    int c = fieldIndex(field);
    if (c < 0)
        throw std::out_of_range(("field not found: " + field).toStdString());
    setValue(row, c, v);
}

int DataSet::appendRow(const QVector<QVariant> &values)
{
    insertRow(rowCount(), values);
    return rowCount() - 1;
}

void DataSet::insertRow(int at, const QVector<QVariant> &values)
{
    // Values are padded with nulls or cut to the field count, and at is clamped, so -5 inserts
    // first and 99 appends.
    QVector<QVariant> r = values;
    r.resize(m_fields.size());
    at = std::clamp(at, 0, rowCount());
    for (auto *l : m_listeners)
        l->dataSetRowsAboutToBeInserted(at, at);
    m_rows.insert(at, r);
    // Keeps the cursor on the same row: with current 2, inserting at 1 moves it to 3.
    if (m_current >= at)
        ++m_current;
    for (auto *l : m_listeners)
        l->dataSetRowsInserted(at, at);
}

void DataSet::removeRow(int r)
{
    checkRow(r);
    if (m_editing && r == m_current)
        m_editing = false;
    for (auto *l : m_listeners)
        l->dataSetRowsAboutToBeRemoved(r, r);
    m_rows.removeAt(r);
    // With current 3, removing row 1 gives 2; with current 4 of 5 rows, removing row 4 leaves 4
    // rows and current 3; -1 stays -1.
    if (m_current > r || m_current >= rowCount())
        --m_current;
    for (auto *l : m_listeners)
        l->dataSetRowsRemoved(r, r);
}

void DataSet::setRows(QVector<QVector<QVariant>> rows)
{
    notifyAboutToReset();
    for (auto &r : rows)
        r.resize(m_fields.size());
    m_rows = std::move(rows);
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_editing = false;
    notifyReset();
}

QVector<QVector<QVariant>> DataSet::takeRows()
{
    notifyAboutToReset();
    QVector<QVector<QVariant>> rows = std::move(m_rows);
    m_rows = {};
    m_current = -1;
    m_editing = false;
    notifyReset();
    return rows;
}

void DataSet::setCurrentRow(int r)
{
    // Valid positions run from -1 to rowCount(), the past-the-end place next() reaches; anything
    // else becomes -1, and only real changes are reported.
    if (r < -1 || r > rowCount())
        r = -1;
    if (r == m_current)
        return;
    m_current = r;
    for (auto *l : m_listeners)
        l->dataSetCurrentChanged(r);
}

bool DataSet::first()
{
    setCurrentRow(rowCount() > 0 ? 0 : -1);
    return !eof();
}

bool DataSet::next()
{
    // From the last row, next() moves past the end once; after that it changes nothing and returns
    // false.
    if (m_current < rowCount())
        setCurrentRow(m_current + 1);
    return !eof();
}

QVariant DataSet::fieldByName(const QString &field) const
{
    if (eof())
        throw std::out_of_range(("no current row for field " + field).toStdString());
    return value(m_current, field);
}

int DataSet::locate(const QString &field, const QVariant &v, bool caseInsensitive) const
{
    int c = fieldIndex(field);
    if (c < 0)
        return -1;
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant &x = m_rows[r][c];
        // Only string cells compare without case. Other cells match when equal, or when both sides
        // are non-null with the same text, so an int 5 finds "5".
        if (caseInsensitive && x.typeId() == QMetaType::QString) {
            if (x.toString().compare(v.toString(), Qt::CaseInsensitive) == 0)
                return r;
        } else if (x == v || (x.isValid() && v.isValid() && x.toString() == v.toString())) {
            return r;
        }
    }
    return -1;
}

void DataSet::edit()
{
    if (eof())
        throw std::out_of_range("no current row to edit");
    // A repeated edit() keeps the first saved copy, so cancel() returns to the row as it was
    // before the first change.
    if (!m_editing) {
        m_saved = m_rows[m_current];
        m_editing = true;
    }
}

void DataSet::setFieldValue(const QString &field, const QVariant &v)
{
    edit();
    setValue(m_current, field, v);
}

void DataSet::post()
{
    if (!m_editing)
        return;
    // The edit ends only after beforePost returns, so a throwing hook leaves the row in edit;
    // afterPost runs with the edit already ended.
    if (beforePost)
        beforePost(*this);
    m_editing = false;
    m_saved.clear();
    if (afterPost)
        afterPost(*this);
}

void DataSet::cancel()
{
    if (!m_editing)
        return;
    m_editing = false;
    // Nothing is written back once the cursor has left the rows; otherwise every column is
    // reported changed, since any of them may differ.
    if (!eof()) {
        m_rows[m_current] = m_saved;
        for (int c = 0; c < fieldCount(); ++c)
            for (auto *l : m_listeners)
                l->dataSetValueChanged(m_current, c);
    }
    m_saved.clear();
}

void DataSet::addListener(DataSetListener *l)
{
    // A listener already present is not added a second time.
    if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end())
        m_listeners.push_back(l);
}

void DataSet::removeListener(DataSetListener *l)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), l), m_listeners.end());
}
