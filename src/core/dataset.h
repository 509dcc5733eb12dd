#pragma once
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

class DataSet;

// Told about changes of a DataSet (the item model listens this way).
class DataSetListener
{
public:
    virtual ~DataSetListener() = default;
    virtual void dataSetAboutToReset() {}
    virtual void dataSetReset() {}
    virtual void dataSetRowsAboutToBeInserted(int first, int last) {}
    virtual void dataSetRowsInserted(int first, int last) {}
    virtual void dataSetRowsAboutToBeRemoved(int first, int last) {}
    virtual void dataSetRowsRemoved(int first, int last) {}
    virtual void dataSetValueChanged(int row, int column) {}
    virtual void dataSetCurrentChanged(int row) {}
    virtual void dataSetDestroyed(DataSet *ds) {}
};

// A materialised result: named columns with types and rows of values (a null is an invalid QVariant).
// Screens edit it in memory (current row, edit, post with hooks); reports read it by field name.
// Field names match without regard to case, as the server's do.
// Copies carry the data, not the listeners.
class DataSet
{
public:
    struct Field {
        QString name;
        QMetaType::Type type = QMetaType::QString;
    };

    DataSet() = default;
    DataSet(const DataSet &other);
    DataSet &operator=(const DataSet &other);
    DataSet(DataSet &&other) noexcept;
    DataSet &operator=(DataSet &&other) noexcept;
    ~DataSet();

    // Structure
    void clear();                     // fields and rows
    void clearRows();
    int addField(const QString &name, QMetaType::Type type = QMetaType::QString);
    int fieldCount() const { return int(m_fields.size()); }
    const Field &field(int i) const { return m_fields.at(i); }
    QString fieldName(int i) const { return m_fields.at(i).name; }
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const; // -1 when missing
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Rows
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const; // throws std::out_of_range for an unknown field
    void setValue(int row, int column, const QVariant &v);
    void setValue(int row, const QString &field, const QVariant &v);
    const QVector<QVariant> &row(int r) const { return m_rows.at(r); }
    int appendRow(const QVector<QVariant> &values = {});
    void insertRow(int at, const QVector<QVariant> &values = {});
    void removeRow(int r);
    // Replaces every row at once (one reset for listeners).
    void setRows(QVector<QVector<QVariant>> rows);
    // Hands every row over without copying (one reset for listeners); the fields stay.
    QVector<QVector<QVariant>> takeRows();

    // Cursor
    int currentRow() const { return m_current; }
    void setCurrentRow(int r);
    bool first();
    bool next();
    bool eof() const { return m_current < 0 || m_current >= rowCount(); }
    // Value of the current row; throws std::out_of_range for an unknown field or no current row.
    QVariant fieldByName(const QString &field) const;
    QVariant operator[](const QString &field) const { return fieldByName(field); }
    // First row whose field equals v (texts without regard to case when caseInsensitive), or -1.
    int locate(const QString &field, const QVariant &v, bool caseInsensitive = false) const;

    // Editing of the current row: edit() keeps the row as it was, post() runs the hooks and keeps the
    // changes, cancel() puts the kept row back. A hook that throws stops the post; the row stays in edit.
    void edit();
    bool isEditing() const { return m_editing; }
    void setFieldValue(const QString &field, const QVariant &v);
    void post();
    void cancel();
    std::function<void(DataSet &)> beforePost;
    std::function<void(DataSet &)> afterPost;

    // Listeners
    void addListener(DataSetListener *l);
    void removeListener(DataSetListener *l);

private:
    void checkRow(int r) const;
    void notifyAboutToReset();
    void notifyReset();

    QVector<Field> m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
    bool m_editing = false;
    QVector<QVariant> m_saved;
    std::vector<DataSetListener *> m_listeners;
};
