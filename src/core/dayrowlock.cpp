#include "dayrowlock.h"
#include "db/query.h"
#include <QHash>
#include <QMap>
#include <mutex>

namespace {

std::mutex s_mutex;
QHash<QString, bool> s_keyed; // by database and table

QString cacheKey(db::Connection &c, const QString &table)
{
    return c.openTarget() + QLatin1Char('\n') + table.toLower();
}

}

QString DayRowLock::dayColumn(const QString &table)
{
    return table.compare(QLatin1String("bodymsghis"), Qt::CaseInsensitive) == 0 ? QStringLiteral("regdate")
                                                                                 : QStringLiteral("setdate");
}

bool DayRowLock::hasUniqueKey(db::Connection &c, const QString &table, const QStringList &columns)
{
    const DataSet keys = c.select(QStringLiteral("Show Index From %1").arg(db::Connection::quoteIdentifier(table)));
    QMap<QString, QStringList> unique;
    for (int r = 0; r < keys.rowCount(); ++r)
        if (keys.value(r, QStringLiteral("Non_unique")).toInt() == 0)
            unique[keys.value(r, QStringLiteral("Key_name")).toString()]
                << keys.value(r, QStringLiteral("Column_name")).toString().toLower();
    QStringList wanted;
    for (const QString &col : columns)
        wanted << col.toLower();
    for (const QStringList &cols : unique)
        if (cols == wanted)
            return true;
    return false;
}

bool DayRowLock::keyed(db::Connection &c, const QString &table)
{
    // Before the first statement the connection does not know where it is open.
    if (!c.isConnected())
        c.execute(QStringLiteral("DO 0"));
    const QString key = cacheKey(c, table);
    {
        std::lock_guard lock(s_mutex);
        const auto it = s_keyed.constFind(key);
        if (it != s_keyed.constEnd())
            return *it;
    }
    const bool has = hasUniqueKey(c, table, {QStringLiteral("uid"), dayColumn(table)});
    std::lock_guard lock(s_mutex);
    s_keyed.insert(key, has);
    return has;
}

void DayRowLock::forget(db::Connection &c, const QString &table)
{
    std::lock_guard lock(s_mutex);
    s_keyed.remove(cacheKey(c, table));
}

DayRowLock::DayRowLock(db::Connection &c, const QString &table, const QString &uid, const QDate &day)
    : m_c(c)
{
    if (!c.inTransaction())
        throw db::DbError(QStringLiteral("internal: the lock of a member and day needs a transaction"));
    // One name per database, table, member and day; the server's own hash keeps it within the 64
    // characters a lock name may have, and lower case follows the key's comparison of identifiers.
    db::Query name(c, QStringLiteral("Select Concat('zarq2.', Sha1(Concat_Ws(0x0a, Database(), :t, Lower(:uid), :day)))"));
    name.bindValue(QStringLiteral("t"), table.toLower()).bindValue(QStringLiteral("uid"), uid).bindValue(QStringLiteral("day"), day);
    m_name = name.open().value(0, 0).toString().toLatin1();
    // Another writer holds it only while it stores one row; wait less than the connection's own limit.
    const unsigned wait = qBound(1u, c.readWriteTimeout() > 2 ? c.readWriteTimeout() - 2 : 1u, 10u);
    db::Query get(c, QStringLiteral("Select Get_Lock(:n, :w)"));
    get.bindValue(QStringLiteral("n"), QString::fromLatin1(m_name)).bindValue(QStringLiteral("w"), int(wait));
    const QVariant got = get.open().value(0, 0);
    if (!got.isValid() || got.toInt() != 1)
        throw db::DbError(QStringLiteral("다른 곳에서 같은 회원의 같은 날짜 내용을 저장하고 있어 저장하지 못했습니다. "
                                         "잠시 후 다시 시도하십시오."));
}

DayRowLock::~DayRowLock()
{
    try {
        db::Query release(m_c, QStringLiteral("Do Release_Lock(:n)"));
        release.bindValue(QStringLiteral("n"), QString::fromLatin1(m_name));
        release.exec();
    } catch (...) {
        // A lost link took the lock with it.
    }
}
