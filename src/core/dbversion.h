#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Connection; }

// The schema version of a gym database: a one-row table DB_VERSION with one column per program. When the
// stored version of this program is older than the program, the base data of the fitness test can be
// loaded from 2010_PAPS.sql beside the program; the version is then recorded so that the question
// comes at most once per database.
class DbVersion
{
public:
    static constexpr const char *ProgramColumn = "ZARQ2";
    static constexpr const char *ProgramVersion = "201002220005";
    static constexpr const char *NewRowVersion = "00000000.0000";
    static constexpr const char *ScriptFile = "2010_PAPS.sql";

    explicit DbVersion(db::Connection &connection);

    // The Yes/No question and the plain messages; the caller provides the boxes.
    std::function<bool(const QString &Text)> Confirm;
    std::function<void(const QString &Text)> ShowMessage;

    // Also makes sure of one measurement per member and date and one message per member and day.
    void CheckDBVersions(const QStringList &Names);
    // Merges rows stored twice (the later values win where both have one; every removed row is kept in
    // DatebodyList_merged, bodyItemInfo_merged or bodymsghis_merged) and then adds the unique keys on
    // DatebodyList (uid, setdate) and bodymsghis (uid, regdate). Nothing happens when they are there.
    // A user without the right to do so goes on without them (see DayRowLock).
    void EnsureUniqueKeys();
    void CheckProgramVersion();
    // Creates the table or its first row when missing. Column is a name chosen by the program.
    QString ReadDBVersion(const QString &Column);
    void WriteDBVersion(const QString &Column, const QString &Version);
    void InitPapsData(const QString &Version);

    // Versions are compared as texts, byte by byte.
    static bool isOlder(const QString &stored, const QString &program);
    // The base-data script's text: code page 949, or UTF-8 when the whole file is valid UTF-8.
    static QString scriptText(const QByteArray &bytes);

private:
    // The server's answers when another program did the same a moment before.
    static constexpr unsigned TableExists = 1050;
    static constexpr unsigned DuplicateKeyName = 1061;
    static bool accessDenied(unsigned code);
    void mergeAndAddKey(const QString &table, const QStringList &columns, const std::function<void()> &merge);
    void mergeMeasurements();
    void mergeMessages();
    void addUniqueKey(const QString &table, const QStringList &columns, const std::function<void()> &merge);
    db::Connection &m_con;
};
