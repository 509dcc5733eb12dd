/*
 * Keeps one table's rows in a DataSet and writes the posted row back to that table, guarding each
 * update and delete with the row as it was read. open() reads the rows plus a byte copy of each
 * written column, and rememberRows files each row in m_stored under its identity string. write()
 * runs as the data set's beforePost: it inserts, or updates only the changed columns where all
 * written columns still match the stored copy, and markStored then refreshes that copy. A write
 * that finds no such row throws StaleRow, which post() answers with cancel() and the stale()
 * signal. checkState() emits stateChanged only when the Inactive/Browse/Edit/Insert state really
 * changes; the optional function members (BeforePost, NewKey, RowName and the rest) are called
 * only when set.
 */
#include "tablequery.h"
#include "db/dberror.h"
#include "db/query.h"
#include "tdm.h"

using db::Connection;

TableQuery::TableQuery(QObject *parent)
    : QObject(parent)
{
    // Listening lets value changes, resets and removed rows reach checkState; the destructor
    // removes the listener again.
    m_ds.addListener(this);
}

TableQuery::~TableQuery()
{
    m_ds.removeListener(this);
}

void TableQuery::setTable(const QString &table, const QString &key, const QStringList &fields)
{
    m_table = table;
    m_key = key;
    m_fields = fields;
}

QVariant TableQuery::key(int row) const
{
    // Gives an invalid QVariant when there is no key or the row is out of range, e.g. -1 or
    // rowCount().
    if (m_key.isEmpty() || row < 0 || row >= m_ds.rowCount())
        return {};
    return m_ds.value(row, m_key);
}

void TableQuery::open()
{
    // A query over a table reads it itself, its written columns once more as the bytes stored: a later
    // write compares against those, whatever the code page makes of them.
    const bool own = !m_table.isEmpty();
    QStringList bytes;
    // For fields {name, age} this adds ", cast(name as binary) as [stored 0], cast(age as binary)
    // as [stored 1]", with both names quoted.
    for (int i = 0; i < m_fields.size(); ++i)
        bytes << QStringLiteral(", cast(%1 as binary) as %2")
                     .arg(Connection::quoteIdentifier(m_fields.at(i)),
                          Connection::quoteIdentifier(QStringLiteral("stored %1").arg(i)));
    // Without a table, m_sql runs as given with no byte columns, so nothing is split off below and
    // nothing is ever written.
    db::Query q(DM->ZCon, own ? QStringLiteral("select *%1 from %2 order by %3")
                                    .arg(bytes.join(QString()), Connection::quoteIdentifier(m_table),
                                         Connection::quoteIdentifier(m_key))
                              : m_sql);
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        q.bindValue(it.key(), it.value());
    DataSet fresh = q.open();
    QVector<QVector<QVariant>> stored;
    if (own) {
        // With columns id, name, age and two written fields, fieldCount is 5 and shown is 3: a row
        // [1, "abc", 9, b"abc", b"9"] becomes [1, "abc", 9], and [b"abc", b"9"] goes to stored.
        const int shown = fresh.fieldCount() - int(m_fields.size());
        DataSet rows;
        for (int i = 0; i < shown; ++i)
            rows.addField(fresh.fieldName(i), fresh.field(i).type);
        QVector<QVector<QVariant>> all = fresh.takeRows();
        for (QVector<QVariant> &r : all) {
            stored << r.mid(shown);
            r.resize(shown);
        }
        rows.setRows(std::move(all));
        fresh = std::move(rows);
    }
    // BeforePost runs first, so values it sets are the ones write() sends; an exception from
    // either leaves m_ds.post(), which is how StaleRow reaches post().
    fresh.beforePost = [this](DataSet &) {
        if (BeforePost)
            BeforePost();
        if (!m_table.isEmpty())
            write();
    };
    fresh.afterPost = [this](DataSet &) {
        m_inserting = false;
        checkState();
        if (AfterPost)
            AfterPost();
        emit posted();
    };
    m_inserting = false;
    m_open = true;
    m_ds = std::move(fresh); // keeps the listeners: the grid sees one reset
    // Runs after the move because identities are taken from m_ds's rows and column positions.
    rememberRows(stored);
    m_ds.first();
    checkState();
    if (AfterOpen)
        AfterOpen();
}

void TableQuery::close()
{
    m_inserting = false;
    m_open = false;
    m_stored.clear();
    m_ds.clearRows();
    checkState();
}

TableQuery::State TableQuery::state() const
{
    if (!m_open)
        return State::Inactive;
    if (!m_ds.isEditing())
        return State::Browse;
    return m_inserting ? State::Insert : State::Edit;
}

void TableQuery::append()
{
    if (!m_open)
        return;
    // The new row is current and in edit before AfterInsert runs, so that hook can fill its key
    // and values.
    const int r = m_ds.appendRow();
    m_ds.setCurrentRow(r);
    m_ds.edit();
    m_inserting = true;
    checkState();
    if (!AfterInsert)
        return;
    try {
        AfterInsert();
    } catch (...) {
        // A row that could not be given its key and values (its read failed) is not left to edit.
        cancel();
        throw;
    }
}

void TableQuery::edit()
{
    // At eof there is no current row to edit.
    if (!m_open || m_ds.eof())
        return;
    m_ds.edit();
    checkState();
}

void TableQuery::post()
{
    if (!isEditing())
        return;
    try {
        m_ds.post();
    } catch (const StaleRow &) {
        // Nothing was written: the edit goes, and the rows are read again.
        cancel();
        emit stale();
        throw;
    }
}

void TableQuery::cancel()
{
    const State s = state();
    // Cancelling an insert removes the appended row as well, after the range check, since cancel()
    // may already have changed the row count.
    if (s == State::Insert) {
        m_inserting = false;
        const int r = m_ds.currentRow();
        m_ds.cancel();
        if (r >= 0 && r < m_ds.rowCount())
            m_ds.removeRow(r);
    } else if (s == State::Edit) {
        m_ds.cancel();
    }
    checkState();
}

bool TableQuery::deleteRow(int row)
{
    if (row < 0)
        row = m_ds.currentRow();
    // Nothing to delete counts as done, so true comes back.
    if (!m_open || row < 0 || row >= m_ds.rowCount())
        return true;
    const QVector<QVariant> was = storedRow(row);
    // A row never written has nothing in the table to delete (its key may be another user's by now).
    if (!m_table.isEmpty() && !was.isEmpty()) {
        // Deletes only if the key matches and every written column still holds the bytes it was
        // read as.
        db::Query q(DM->ZCon, QStringLiteral("delete from %1 where %2 = :k and %3")
                                  .arg(Connection::quoteIdentifier(m_table), Connection::quoteIdentifier(m_key),
                                       asRead(m_fields, was)));
        q.bindValue(QStringLiteral("k"), m_ds.value(row, m_key));
        bindAsRead(q, m_fields, was);
        // No row hit but the key still present means the row was changed elsewhere; if the key is
        // gone too, it was already deleted and is dropped here as well.
        if (q.exec() == 0 && keyExists(m_ds.value(row, m_key)))
            return false; // changed by someone else since it was read: it stays
    }
    // The stored copy is removed first, while its identity can still be read from the row.
    m_stored.remove(identityOf(m_ds.row(row)));
    if (row == m_ds.currentRow())
        m_inserting = false;
    m_ds.removeRow(row);
    checkState();
    if (AfterDelete)
        AfterDelete();
    return true;
}

void TableQuery::write()
{
    const int r = m_ds.currentRow();
    if (m_inserting) {
        // The key comes from NewKey just before the insert, so the key shown is the one written.
        if (NewKey)
            m_ds.setValue(r, m_key, NewKey());
        QStringList cols{Connection::quoteIdentifier(m_key)};
        QStringList params{QStringLiteral(":v0")};
        for (int i = 0; i < m_fields.size(); ++i) {
            cols << Connection::quoteIdentifier(m_fields.at(i));
            params << QStringLiteral(":v%1").arg(i + 1);
        }
        db::Query q(DM->ZCon, QStringLiteral("insert into %1 (%2) values (%3)")
                                  .arg(Connection::quoteIdentifier(m_table), cols.join(QStringLiteral(", ")),
                                       params.join(QStringLiteral(", "))));
        // The key binds as v0 and the written fields as v1 onwards, in the order of m_fields.
        q.bindValue(QStringLiteral("v0"), m_ds.value(r, m_key));
        for (int i = 0; i < m_fields.size(); ++i)
            q.bindValue(QStringLiteral("v%1").arg(i + 1), m_ds.value(r, m_fields.at(i)));
        try {
            q.exec();
        } catch (const db::DbError &e) {
            // Only a duplicate of a key chosen by NewKey gets this message, since posting again
            // calls NewKey once more; any other error is rethrown as is.
            if (!NewKey || e.code() != DuplicateKey)
                throw;
            throw db::DbError(QStringLiteral("코드 %1은(는) 방금 다른 곳에서 등록되었습니다.\n"
                                             "다시 저장하면 다음 코드로 등록합니다.")
                                  .arg(m_ds.value(r, m_key).toString()),
                              e.code(), e.sqlState());
        }
        markStored(r);
        return;
    }
    // Only the edited columns are written, and only over the row as it was read: one statement, so
    // nobody can come between the check and the write.
    const QStringList changed = changedFields(r, m_fields);
    if (changed.isEmpty())
        return;
    const QVector<QVariant> was = storedRow(r);
    // With no stored copy under the row's identity there is nothing to guard the update with, so
    // it is reported as deleted.
    if (was.isEmpty())
        throw StaleRow(staleText(r, changed, true));
    QStringList sets;
    // Parameter names follow a field's position in m_fields: if only age of {name, age} changed,
    // this gives "age = :v1".
    for (int i = 0; i < m_fields.size(); ++i)
        if (changed.contains(m_fields.at(i)))
            sets << QStringLiteral("%1 = :v%2").arg(Connection::quoteIdentifier(m_fields.at(i))).arg(i);
    db::Query q(DM->ZCon, QStringLiteral("update %1 set %2 where %3 = :k and %4")
                              .arg(Connection::quoteIdentifier(m_table), sets.join(QStringLiteral(", ")),
                                   Connection::quoteIdentifier(m_key), asRead(m_fields, was)));
    q.bindValue(QStringLiteral("k"), m_ds.value(r, m_key));
    for (int i = 0; i < m_fields.size(); ++i)
        if (changed.contains(m_fields.at(i)))
            q.bindValue(QStringLiteral("v%1").arg(i), m_ds.value(r, m_fields.at(i)));
    bindAsRead(q, m_fields, was);
    // The server counts the rows found, not only those it changed.
    if (q.exec() == 0)
        throw StaleRow(staleText(r, changed, !keyExists(m_ds.value(r, m_key))));
    markStored(r);
}

QString TableQuery::asRead(const QStringList &fields, const QVector<QVariant> &was) const
{
    QStringList checks;
    for (int i = 0; i < fields.size(); ++i)
        checks << sameAs(fields.at(i), QStringLiteral("w%1").arg(i), was.value(m_ds.fieldIndex(fields.at(i))));
    // With no written fields the condition is "true" and only the key is checked.
    return checks.isEmpty() ? QStringLiteral("true") : checks.join(QStringLiteral(" and "));
}

void TableQuery::bindAsRead(db::Query &q, const QStringList &fields, const QVector<QVariant> &was) const
{
    for (int i = 0; i < fields.size(); ++i)
        q.bindValue(QStringLiteral("w%1").arg(i), was.value(m_ds.fieldIndex(fields.at(i))));
}

bool TableQuery::keyExists(const QVariant &key) const
{
    db::Query q(DM->ZCon, QStringLiteral("select count(*) from %1 where %2 = :k")
                              .arg(Connection::quoteIdentifier(m_table), Connection::quoteIdentifier(m_key)));
    q.bindValue(QStringLiteral("k"), key);
    return q.open().value(0, 0).toLongLong() > 0;
}

QString TableQuery::identityOf(const QVector<QVariant> &values) const
{
    // The identity is the m_identity columns, or the key alone when none are set.
    const QStringList fields = m_identity.isEmpty() && !m_key.isEmpty() ? QStringList{m_key} : m_identity;
    QString id;
    for (const QString &f : fields) {
        const QVariant v = values.value(m_ds.fieldIndex(f));
        // A key of 9 gives "9"+0x1f and 9.0 the same string; a null gives 0x1+0x1f, which no
        // number produces.
        if (!v.isValid() || v.isNull())
            id += QChar(0x1);
        else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
            id += v.toString();
        else
            id += QString::number(v.toDouble(), 'g', 17); // 9 and 9.0 are one age
        id += QChar(0x1f);
    }
    return id;
}

void TableQuery::rememberRows(const QVector<QVector<QVariant>> &bytes)
{
    m_stored.clear();
    // Without an identity no copies are kept, and storedRow then finds nothing.
    if (m_identity.isEmpty() && m_key.isEmpty())
        return;
    // A row read twice (no key) counts as it was read first, as the screens show it.
    for (int r = 0; r < m_ds.rowCount(); ++r) {
        const QString id = identityOf(m_ds.row(r));
        if (m_stored.contains(id))
            continue;
        QVector<QVariant> row = m_ds.row(r);
        // The r < bytes.size() test covers reads without byte columns; only string columns take
        // the bytes, and numbers keep their read values.
        for (int i = 0; r < bytes.size() && i < m_fields.size(); ++i) {
            const int f = m_ds.fieldIndex(m_fields.at(i));
            if (f >= 0 && row.at(f).typeId() == QMetaType::QString)
                row[f] = bytes.at(r).value(i);
        }
        m_stored.insert(id, row);
    }
}

QVector<QVariant> TableQuery::storedRow(int row) const
{
    if (row < 0 || row >= m_ds.rowCount())
        return {};
    return m_stored.value(identityOf(m_ds.row(row)));
}

void TableQuery::markStored(int row)
{
    if (row < 0 || row >= m_ds.rowCount())
        return;
    const QString id = identityOf(m_ds.row(row));
    QVector<QVariant> now = m_ds.row(row);
    // A column not written keeps the bytes it was read as.
    const QVector<QVariant> was = m_stored.value(id);
    for (int c = 0; c < now.size() && c < was.size(); ++c)
        if (sameValue(now.at(c), was.at(c)))
            now[c] = was.at(c);
    m_stored.insert(id, now);
}

QString TableQuery::storedText(int row, const QString &field) const
{
    const QVector<QVariant> was = storedRow(row);
    const QVariant v = was.isEmpty() ? m_ds.value(row, field) : was.value(m_ds.fieldIndex(field));
    // Byte copies are decoded through the connection, so the text matches what the screen showed
    // when it was read.
    return v.typeId() == QMetaType::QByteArray ? DM->ZCon.decode(v.toByteArray()) : v.toString();
}

QStringList TableQuery::changedFields(int row, const QStringList &fields) const
{
    const QVector<QVariant> was = storedRow(row);
    QStringList out;
    for (const QString &f : fields)
        if (was.isEmpty() || !sameValue(m_ds.value(row, f), was.value(m_ds.fieldIndex(f))))
            out << f;
    return out;
}

bool TableQuery::sameValue(const QVariant &a, const QVariant &b)
{
    auto empty = [](const QVariant &v) {
        // Invalid, null and "" all count as empty and equal to each other, but never to a value.
        return !v.isValid() || v.isNull()
               || ((v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) && v.toString().isEmpty());
    };
    if (empty(a) || empty(b))
        return empty(a) && empty(b);
    // A text against the bytes it was read from: as the connection reads them.
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QString)
        return DM->ZCon.decode(a.toByteArray()) == b.toString();
    if (b.typeId() == QMetaType::QByteArray && a.typeId() == QMetaType::QString)
        return DM->ZCon.decode(b.toByteArray()) == a.toString();
    auto number = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return true;
        default:
            return false;
        }
    };
    if (number(a) && number(b))
        return a.toDouble() == b.toDouble();
    return a == b;
}

QString TableQuery::sameAs(const QString &column, const QString &param, const QVariant &value)
{
    const QString col = Connection::quoteIdentifier(column);
    if ((value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) && !value.isNull())
        return QStringLiteral("cast(%1 as binary) <=> cast(:%2 as binary)").arg(col, param);
    return QStringLiteral("%1 <=> :%2").arg(col, param);
}

QString TableQuery::staleText(int row, const QStringList &fields, bool gone) const
{
    // Without RowName or DescribeChanges the message falls back to "이 행" and leaves out the list
    // of changes.
    const QString name = RowName ? RowName(row) : QString();
    const QString what = name.isEmpty() ? QStringLiteral("이 행") : QStringLiteral("'%1' 행").arg(name);
    const QString changes = DescribeChanges ? DescribeChanges(row, fields) : QString();
    return QStringLiteral("다른 곳에서 %1이 %2.\n이 창에서 고친 내용%3은 저장하지 않았습니다.\n"
                          "목록을 다시 불러왔습니다.")
        .arg(what, gone ? QStringLiteral("삭제되었습니다") : QStringLiteral("바뀌었습니다"),
             changes.isEmpty() ? QString() : QStringLiteral("(%1)").arg(changes));
}

void TableQuery::dataSetValueChanged(int, int)
{
    checkState();
}

void TableQuery::dataSetReset()
{
    checkState();
}

void TableQuery::dataSetRowsRemoved(int, int)
{
    checkState();
}

void TableQuery::checkState()
{
    // A data set no longer editing can't be inserting, so the flag is cleared before the state is
    // worked out.
    if (!m_ds.isEditing())
        m_inserting = false;
    const State s = state();
    if (s != m_lastState) {
        m_lastState = s;
        emit stateChanged(s);
    }
}
