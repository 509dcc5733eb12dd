/*
 * Builds select lists that read a row's columns both as values and as stored bytes, keeps those
 * bytes from one DataSet row, and writes changes back with one update that also requires the key
 * and each remembered column's bytes to match. selectList puts the shown columns first and the
 * bytes after them, which is where the constructor reads by default. When the update matches
 * nothing, a count on the key alone tells a row changed elsewhere from one that is gone.
 */
#include "loadedrow.h"
#include "db/query.h"

QString LoadedRow::bytesList(const QStringList &columns)
{
    QStringList out;
    // Casting to binary returns the bytes as stored, so the later comparison does not go through
    // the column's collation.
    for (const QString &c : columns)
        out << QStringLiteral("cast(%1 as binary)").arg(db::Connection::quoteIdentifier(c));
    return out.join(QStringLiteral(", "));
}

QString LoadedRow::selectList(const QStringList &columns)
{
    QStringList shown;
    for (const QString &c : columns)
        shown << db::Connection::quoteIdentifier(c);
    // For columns a and b the list has four entries: the two quoted names, then their two casts.
    return shown.join(QStringLiteral(", ")) + QStringLiteral(", ") + bytesList(columns);
}

LoadedRow::LoadedRow(const QString &table, const Values &key, const QStringList &columns, const DataSet &rows, int row,
                     int firstBytes)
    : m_table(table)
    , m_key(key)
    , m_columns(columns)
{
    if (row < 0 || row >= rows.rowCount())
        return;
    // With the default -1 the bytes start right after the shown columns: for two columns, at
    // result positions 2 and 3.
    const int first = firstBytes < 0 ? int(columns.size()) : firstBytes;
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant v = rows.value(row, first + i);
        // A null or missing value is kept as an invalid QVariant, which update binds as null.
        m_bytes << (v.isValid() && !v.isNull() ? QVariant(v.toByteArray()) : QVariant());
    }
    m_loaded = true;
}

QString LoadedRow::keyCondition(QStringList *names) const
{
    QStringList parts;
    for (int i = 0; i < m_key.size(); ++i) {
        // Key parameters are named k0, k1, … so they cannot clash with the s and w parameters of
        // the same statement.
        const QString p = QStringLiteral("k%1").arg(i);
        parts << QStringLiteral("%1 = :%2").arg(db::Connection::quoteIdentifier(m_key[i].first), p);
        *names << p;
    }
    return parts.join(QStringLiteral(" and "));
}

LoadedRow::Saved LoadedRow::update(db::Connection &c, const Values &changes) const
{
    if (changes.isEmpty())
        return Saved::Nothing;
    if (!m_loaded)
        return Saved::Gone;
    QStringList sets, checks, keyParams;
    for (int i = 0; i < changes.size(); ++i)
        sets << QStringLiteral("%1 = :s%2").arg(db::Connection::quoteIdentifier(changes[i].first)).arg(i);
    const QString where = keyCondition(&keyParams);
    // Each remembered value is bound as hex text and turned back into bytes by unhex; <=> treats
    // null as equal to null, so a column read as null must still be null.
    for (int i = 0; i < m_columns.size(); ++i)
        checks << QStringLiteral("cast(%1 as binary) <=> unhex(:w%2)").arg(db::Connection::quoteIdentifier(m_columns[i])).arg(i);
    db::Query q(c, QStringLiteral("update %1 set %2 where %3%4")
                       .arg(db::Connection::quoteIdentifier(m_table), sets.join(QStringLiteral(", ")), where,
                            checks.isEmpty() ? QString() : QStringLiteral(" and ") + checks.join(QStringLiteral(" and "))));
    for (int i = 0; i < changes.size(); ++i)
        q.bindValue(QStringLiteral("s%1").arg(i), changes[i].second);
    for (int i = 0; i < m_key.size(); ++i)
        q.bindValue(keyParams[i], m_key[i].second);
    for (int i = 0; i < m_bytes.size(); ++i)
        q.bindValue(QStringLiteral("w%1").arg(i),
                    m_bytes[i].isValid() ? QVariant(QString::fromLatin1(m_bytes[i].toByteArray().toHex())) : QVariant());
    // The connection reports the rows matched, not only those whose values differ.
    if (q.exec() > 0)
        return Saved::Written;
    // No row matched: either the key is gone or some column no longer holds its bytes; counting on
    // the key alone decides which.
    QStringList countParams;
    db::Query exists(c, QStringLiteral("select count(*) from %1 where %2")
                            .arg(db::Connection::quoteIdentifier(m_table), keyCondition(&countParams)));
    for (int i = 0; i < m_key.size(); ++i)
        exists.bindValue(countParams[i], m_key[i].second);
    return exists.open().value(0, 0).toLongLong() > 0 ? Saved::ChangedElsewhere : Saved::Gone;
}
