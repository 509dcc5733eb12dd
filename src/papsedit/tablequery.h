#pragma once
#include "dataset.h"
#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>

// A query as the editors of this folder use it: the rows of one statement held in memory, a current row
// that is browsed, edited or appended, and hooks around opening, inserting, posting and deleting.
// With a table set, a post writes the row (insert or update by key) and a delete removes it, every
// value as a parameter; without one the edits stay in memory and the hooks do the writing.
class TableQuery : public QObject, private DataSetListener
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit TableQuery(QObject *parent = nullptr);
    ~TableQuery() override;

    // The statement that open() runs on the gym connection, with :name parameters.
    void setSql(const QString &sql) { m_sql = sql; }
    QString sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value) { m_params[name] = value; }
    // Posts and deletes write to table; key names the row, fields are the other written columns.
    void setTable(const QString &table, const QString &key, const QStringList &fields);
    QString keyField() const { return m_key; }

    DataSet &data() { return m_ds; }
    const DataSet &data() const { return m_ds; }
    int rowCount() const { return m_ds.rowCount(); }
    int currentRow() const { return m_ds.currentRow(); }
    QVariant key(int row) const;

    bool isOpen() const { return m_open; }
    void open();
    void close();

    State state() const;
    bool isEditing() const { return state() == State::Edit || state() == State::Insert; }
    // Appends a row at the end and makes it current (AfterInsert may fill it or cancel it).
    void append();
    // Puts the current row into editing; nothing without a current row.
    void edit();
    // Writes the row being edited or inserted; a failing hook or statement leaves it as it was.
    void post();
    // Drops the changes of the row being edited, or the appended row.
    void cancel();
    // Deletes a row (the current one by default) from the table and from memory.
    void deleteRow(int row = -1);

    std::function<void()> AfterOpen;
    std::function<void()> AfterInsert;
    std::function<void()> BeforePost;
    std::function<void()> AfterPost;
    std::function<void()> AfterDelete;
    // When set, an inserted row takes its key from it anew as it is written (another user may have
    // taken the key the row got when it was appended); a key taken in the very moment of the write
    // fails the post with a message in Korean, and the next post takes a fresh one.
    std::function<QVariant()> NewKey;

    // MariaDB's "duplicate entry" error.
    static constexpr unsigned DuplicateKey = 1062;

signals:
    void stateChanged(TableQuery::State state);
    // A row was written (inserted or updated) and left editing.
    void posted();

private:
    void dataSetValueChanged(int row, int column) override;
    void dataSetReset() override;
    void dataSetRowsRemoved(int first, int last) override;
    void checkState();
    void write();

    DataSet m_ds;
    QString m_sql;
    QMap<QString, QVariant> m_params;
    QString m_table;
    QString m_key;
    QStringList m_fields;
    bool m_open = false;
    bool m_inserting = false;
    State m_lastState = State::Inactive;
};
