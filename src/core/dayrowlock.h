#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace db { class Connection; }

// One row per member and day in DatebodyList (uid, setdate) and bodymsghis (uid, regdate). The tables'
// unique keys hold it; in a database whose user may not add them (no ALTER right) every writer of this
// program takes instead a named lock of the member and day around its look-up and its insert.
class DayRowLock
{
public:
    // The day column of one of the two tables.
    static QString dayColumn(const QString &table);
    // Whether the table has its unique key on (uid, day column): asked of the server once per database
    // and table, then remembered.
    static bool keyed(db::Connection &c, const QString &table);
    // Asks the server again (the key was just added, or could not be).
    static void forget(db::Connection &c, const QString &table);
    // The server's answer itself, not remembered.
    static bool hasUniqueKey(db::Connection &c, const QString &table, const QStringList &columns);

    // Takes the lock of a member and day on c, which must be inside a transaction: a lost link then ends
    // the transaction and the lock together, never one without the other. Waits for another writer of the
    // same member and day; throws when that takes too long.
    DayRowLock(db::Connection &c, const QString &table, const QString &uid, const QDate &day);
    // Releases the lock; declared after the transaction, so it goes after the commit. Never throws.
    ~DayRowLock();
    DayRowLock(const DayRowLock &) = delete;
    DayRowLock &operator=(const DayRowLock &) = delete;

private:
    db::Connection &m_c;
    QByteArray m_name;
};
