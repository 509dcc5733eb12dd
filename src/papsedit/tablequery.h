#pragma once
#include "dataset.h"
#include <QHash>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>
#include <stdexcept>

// A write that found its row changed or deleted by someone else since it was read: nothing was written.
namespace db {
class Query;
}

class StaleRow : public std::runtime_error
{
public:
    explicit StaleRow(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A query as the editors of this folder use it: the rows of one statement held in memory, a current row
// that is browsed, edited or appended, and hooks around opening, inserting, posting and deleting.
// With a table set, a post writes the row (insert or update by key) and a delete removes it, every
// value as a parameter; without one the edits stay in memory and the hooks do the writing.
// Every row keeps what the table held when it was read (or last written from here). A write requires
// the table's row to be that still and changes only the columns edited here: a row another user changed
// or deleted meanwhile is not written (StaleRow), the edit is dropped and stale() asks for a reload.
class TableQuery : public QObject, private DataSetListener
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit TableQuery(QObject *parent = nullptr);
    ~TableQuery() override;

    // The statement that open() runs on the gym connection, with :name parameters (a query with a
    // table reads all of it, ordered by its key).
    void setSql(const QString &sql) { m_sql = sql; }
    QString sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value) { m_params[name] = value; }
    // Posts and deletes write to table; key names the row, fields are the other written columns.
    void setTable(const QString &table, const QString &key, const QStringList &fields);
    QString keyField() const { return m_key; }
    // The fields that tell a row from the others when there is no key (the key by default).
    void setIdentity(const QStringList &fields) { m_identity = fields; }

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
    // Deletes a row (the current one by default) from the table and from memory. False, and nothing
    // deleted, when another user has changed the row since it was read; a row already gone counts as
    // deleted.
    bool deleteRow(int row = -1);

    // The row of the table with the identity the row has now, as it was read (texts of a table's
    // written columns as their bytes) or last written from here; empty when none was read.
    QVector<QVariant> storedRow(int row) const;
    bool isStored(int row) const { return !storedRow(row).isEmpty(); }
    // The row as it stands is what the table holds now (after a write of its own).
    void markStored(int row);
    // A column of the stored row as text (the row's own value when none was read).
    QString storedText(int row, const QString &field) const;
    // The fields among these whose value differs from the stored row (all of them without one).
    QStringList changedFields(int row, const QStringList &fields) const;
    // A condition that a column still holds a value as the server sent it: a text byte for byte (no
    // collation may call two texts equal), a number as a number, a null as null.
    static QString sameAs(const QString &column, const QString &param, const QVariant &value);
    // Conditions that these columns still hold what the stored row holds ("and"-joined, parameters w0,
    // w1, ... in the order of the fields), and their values.
    QString asRead(const QStringList &fields, const QVector<QVariant> &was) const;
    void bindAsRead(db::Query &q, const QStringList &fields, const QVector<QVariant> &was) const;
    // True when two cell values are the same (an empty text and a null are).
    static bool sameValue(const QVariant &a, const QVariant &b);

    std::function<void()> AfterOpen;
    std::function<void()> AfterInsert;
    std::function<void()> BeforePost;
    std::function<void()> AfterPost;
    std::function<void()> AfterDelete;
    // When set, an inserted row takes its key from it anew as it is written (another user may have
    // taken the key the row got when it was appended); a key taken in the very moment of the write
    // fails the post with a message in Korean, and the next post takes a fresh one.
    std::function<QVariant()> NewKey;
    // Words for a refused write: the row's name as read, and the edited values ("단위: kg").
    std::function<QString(int row)> RowName;
    std::function<QString(int row, const QStringList &fields)> DescribeChanges;
    // The text of a refused write of a row: changed (or gone) elsewhere, what was not saved, reloaded.
    QString staleText(int row, const QStringList &fields, bool gone) const;

    // MariaDB's "duplicate entry" error.
    static constexpr unsigned DuplicateKey = 1062;

signals:
    void stateChanged(TableQuery::State state);
    // A row was written (inserted or updated) and left editing.
    void posted();
    // A write found its row changed or deleted elsewhere; the rows should be read again.
    void stale();

private:
    void dataSetValueChanged(int row, int column) override;
    void dataSetReset() override;
    void dataSetRowsRemoved(int first, int last) override;
    void checkState();
    void write();
    QString identityOf(const QVector<QVariant> &values) const;
    bool keyExists(const QVariant &key) const;
    void rememberRows(const QVector<QVector<QVariant>> &bytes);

    DataSet m_ds;
    QString m_sql;
    QMap<QString, QVariant> m_params;
    QString m_table;
    QString m_key;
    QStringList m_fields;
    QStringList m_identity;
    QHash<QString, QVector<QVariant>> m_stored; // identity -> the row as the table holds it
    bool m_open = false;
    bool m_inserting = false;
    State m_lastState = State::Inactive;
};
