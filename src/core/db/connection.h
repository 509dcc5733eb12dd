#pragma once
#include "dataset.h"
#include "dberror.h"
#include <QByteArray>
#include <QString>
#include <QVariant>

struct st_mysql;
struct st_mysql_res;

namespace db {

// One connection to a MySQL-protocol server. User, password and port come from a MySQL option file
// read by the connector itself (the password never passes through this program). The connection speaks
// the database's own character set, so the server never converts texts: euckr and latin1 carry code
// page 949 bytes unchanged, utf8/utf8mb4 carry UTF-8. Autocommit stays on.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Settings; they take effect at the next connect().
    void setHostName(const QString &host) { m_host = host; }
    QString hostName() const { return m_host; }
    void setDatabase(const QString &database) { m_database = database; }
    QString database() const { return m_database; }
    void setPort(unsigned port) { m_port = port; }
    void setOptionFile(const QString &path, const QString &group);
    QString optionFile() const { return m_optionFile; }
    // Connect on the first statement instead of failing.
    void setAutoConnect(bool on) { m_autoConnect = on; }
    void setReadCommitted(bool on) { m_readCommitted = on; }
    void setConnectTimeout(unsigned seconds) { m_timeout = seconds; }
    // Longest wait for the server while a statement is sent or its answer read; a stalled server then
    // ends in an error instead of a frozen window. Seconds, at least 1.
    void setReadWriteTimeout(unsigned seconds) { m_ioTimeout = seconds ? seconds : 1; }
    unsigned readWriteTimeout() const { return m_ioTimeout; }
    static constexpr unsigned DefaultReadWriteTimeout = 30;

    void connect();
    void disconnect();
    bool isConnected() const { return m_mysql != nullptr; }

    // Character set of the connection ("euckr", "latin1", "utf8mb4", ...), once connected.
    QString characterSet() const { return m_charset; }
    bool isUtf8() const { return m_utf8; }

    // Texts to and from the wire. encode() refuses a character the connection's code page cannot hold.
    QByteArray encode(const QString &text) const;
    QString decode(const QByteArray &bytes) const;
    // An SQL literal for a value (strings escaped for the connection's character set).
    QByteArray literal(const QVariant &value);
    static QString quoteIdentifier(const QString &name);

    // Plain SQL, no parameters. execute() returns the affected (matched) rows.
    qint64 execute(const QString &sql);
    qint64 executeRaw(const QByteArray &sql);
    DataSet select(const QString &sql);
    DataSet selectRaw(const QByteArray &sql);
    quint64 lastInsertId() const;

    st_mysql *handle() const { return m_mysql; }

private:
    void ensureConnected();
    void runRaw(const QByteArray &sql);
    [[noreturn]] void fail(const QString &context);
    void openHandle(const QString &host, const QString &database);
    void closeHandle();
    bool peerClosed() const;
    // Sends a statement and stores its result; on a lost connection it reconnects and, when the
    // statement cannot have run, sends it once more. Returns the stored result (or null).
    st_mysql_res *send(const QByteArray &sql);

    st_mysql *m_mysql = nullptr;
    QString m_host;
    QString m_database;
    unsigned m_port = 0;
    QString m_optionFile;
    QString m_group;
    bool m_autoConnect = false;
    bool m_readCommitted = false;
    unsigned m_timeout = 10;
    unsigned m_ioTimeout = DefaultReadWriteTimeout;
    // Set by connect(), cleared by disconnect(): a lost connection is then made again on the same host
    // and database, even when the settings have changed since.
    bool m_wanted = false;
    QString m_liveHost;
    QString m_liveDatabase;
    QString m_charset;
    bool m_utf8 = false;
};

// Where the connection settings live: zarq2.cnf beside the program, else in the user's configuration
// folder. Empty when neither exists.
QString defaultOptionFile();

}
