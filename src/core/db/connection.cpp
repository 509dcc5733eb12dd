#include "connection.h"
#include "cp949.h"
#include "programdir.h"
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTime>
#include <cmath>
#include "blockingcall.h"
#include <QElapsedTimer>
#include <cctype>
#include <charconv>
#include <chrono>
#include <thread>
#include <cerrno>
#include <vector>
#include <errmsg.h>
#include <mysql.h>
#ifndef Q_OS_WIN
#include <poll.h>
#include <sys/socket.h>
#endif

namespace db {

QStringList optionFilePlaces()
{
    return {ProgramDir::file(QStringLiteral("zarq2.cnf")),
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                .filePath(QStringLiteral("zarq2/zarq2.cnf"))};
}

QString defaultOptionFile()
{
    for (const QString &place : optionFilePlaces())
        if (QFileInfo::exists(place))
            return place;
    return {};
}

Connection::Connection() = default;

Connection::~Connection()
{
    disconnect();
}

void Connection::setOptionFile(const QString &path, const QString &group)
{
    m_optionFile = path;
    m_group = group;
}

void Connection::fail(const QString &context)
{
    unsigned code = m_mysql ? mysql_errno(m_mysql) : 0;
    QString msg = m_mysql ? QString::fromUtf8(mysql_error(m_mysql)) : QString();
    QString state = m_mysql ? QString::fromLatin1(mysql_sqlstate(m_mysql)) : QString();
    if (msg.isEmpty())
        msg = context;
    throw DbError(msg, code, state);
}

void Connection::connect()
{
    disconnect();
    openHandle(m_host, m_database);
    m_wanted = true;
}

void Connection::openHandle(const QString &hostName, const QString &database)
{
    closeHandle();
    // Without settings the connector would try its own defaults (a local server, the login name as
    // user): a server nobody chose. No file, no attempt.
    if (m_optionFile.isEmpty())
        throw DbError(QStringLiteral("연결 설정 파일이 없습니다. 다음 두 곳 가운데 한 곳에 zarq2.cnf를 두십시오:\n")
                      + optionFilePlaces().join(QLatin1Char('\n')));
    {
        QFileInfo fi(m_optionFile);
        if (!fi.exists())
            throw DbError(QStringLiteral("연결 설정 파일이 없습니다: %1").arg(m_optionFile));
#ifndef Q_OS_WIN
        // The file holds the database password: refuse it when others can read it.
        if (fi.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                | QFileDevice::WriteOther))
            throw DbError(QStringLiteral("연결 설정 파일을 다른 사용자도 읽을 수 있어 사용하지 않습니다 (권한을 600으로 "
                                         "바꾸십시오): %1")
                              .arg(m_optionFile));
#endif
    }
    MYSQL *m = mysql_init(nullptr);
    if (!m)
        throw DbError(QStringLiteral("out of memory"));
    m_mysql = m;
    mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &m_timeout);
    mysql_optionsv(m, MYSQL_OPT_READ_TIMEOUT, &m_ioTimeout);
    mysql_optionsv(m, MYSQL_OPT_WRITE_TIMEOUT, &m_ioTimeout);
    {
        QByteArray f = QFile::encodeName(m_optionFile);
        mysql_optionsv(m, MYSQL_READ_DEFAULT_FILE, f.constData());
        QByteArray g = m_group.toUtf8();
        if (!g.isEmpty())
            mysql_optionsv(m, MYSQL_READ_DEFAULT_GROUP, g.constData());
    }
    QByteArray host = hostName.toUtf8();
    QByteArray dbName = encode(database);
    bool connected = false;
    runBlocking([&] {
        connected = mysql_real_connect(m, host.isEmpty() ? nullptr : host.constData(), nullptr, nullptr,
                                       dbName.isEmpty() ? nullptr : dbName.constData(), m_port, nullptr,
                                       CLIENT_FOUND_ROWS)
                    != nullptr;
    });
    if (!connected) {
        const unsigned code = mysql_errno(m);
        QString message = QString::fromUtf8(mysql_error(m));
        const QString state = QString::fromLatin1(mysql_sqlstate(m));
        closeHandle();
        // The client's own codes mean the server could not be reached (down, restarting, unreachable);
        // the server's own refusals (account, database) keep their text.
        if (code >= 2000 && code < 3000)
            message = QStringLiteral("데이터베이스 서버에 연결할 수 없습니다.\n") + message;
        throw DbError(message.isEmpty() ? QStringLiteral("connect failed") : message, code, state);
    }
    try {
        // Speak the database's own character set so that the server passes our bytes through.
        runRaw("SELECT @@character_set_database");
        MYSQL_RES *res = mysql_store_result(m);
        QString dbcs;
        if (res) {
            MYSQL_ROW row = mysql_fetch_row(res);
            if (row && row[0])
                dbcs = QString::fromLatin1(row[0]).toLower();
            mysql_free_result(res);
        }
        m_utf8 = dbcs.startsWith(QLatin1String("utf8"));
        m_charset = m_utf8 ? QStringLiteral("utf8mb4") : (dbcs.isEmpty() ? QStringLiteral("latin1") : dbcs);
        if (mysql_set_character_set(m, m_charset.toLatin1().constData()) != 0)
            fail(QStringLiteral("set character set"));
        if (m_readCommitted)
            runRaw("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
        runRaw("SET autocommit=1");
    } catch (...) {
        closeHandle();
        throw;
    }
    m_liveHost = hostName;
    m_liveDatabase = database;
    m_threadId = mysql_thread_id(m);
    m_linkAge.start();
}

void Connection::closeHandle()
{
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
}

void Connection::disconnect()
{
    closeHandle();
    m_wanted = false;
    m_transaction = false;
    m_transactionLost = false;
}

static const char *const RolledBack = "데이터베이스 서버와의 연결이 끊어져 저장하지 않았습니다. 함께 저장하던 내용도 모두 "
                                      "되돌렸습니다.\n";

void Connection::ensureConnected()
{
    if (m_transaction && (m_transactionLost || !m_mysql)) {
        // Never a new session in the middle: its statements would run outside the transaction.
        m_transactionLost = true;
        throw DbError(QString::fromUtf8(RolledBack).trimmed(), CR_SERVER_LOST);
    }
    if (m_mysql)
        return;
    if (m_wanted) {
        // The connection was lost earlier: make it again where it was.
        openHandle(m_liveHost, m_liveDatabase);
        return;
    }
    if (!m_autoConnect)
        throw DbError(QStringLiteral("데이터베이스에 연결되어 있지 않습니다."));
    connect();
}

bool Connection::peerClosed() const
{
#ifndef Q_OS_WIN
    // Nothing is pending on an idle connection; an end of stream or an error there means the server
    // has gone (restarted, or the link dropped) and a statement sent now could never run.
    const int fd = int(mysql_get_socket(m_mysql));
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
        return true;
    char c;
    const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
#else
    return false;
#endif
}

QByteArray Connection::encode(const QString &text) const
{
    if (m_utf8)
        return text.toUtf8();
    auto bytes = Cp949::tryEncode(text);
    if (!bytes)
        throw DbError(QStringLiteral("저장할 수 없는 문자가 있습니다: \"%1\"").arg(Cp949::firstUnencodable(text)));
    return *bytes;
}

QString Connection::decode(const QByteArray &bytes) const
{
    return m_utf8 ? QString::fromUtf8(bytes) : Cp949::decode(bytes);
}

QString Connection::quoteIdentifier(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

static QByteArray escapeBytes(MYSQL *m, const QByteArray &raw)
{
    QByteArray out;
    out.resize(raw.size() * 2 + 1);
    unsigned long n = m ? mysql_real_escape_string(m, out.data(), raw.constData(), raw.size())
                        : mysql_escape_string(out.data(), raw.constData(), raw.size());
    out.resize(int(n));
    return '\'' + out + '\'';
}

QByteArray Connection::literal(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QByteArrayLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QByteArray::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = v.toDouble();
        if (!std::isfinite(d))
            return QByteArrayLiteral("NULL");
        return QByteArray::number(d, 'g', 17);
    }
    case QMetaType::QDate:
        return '\'' + v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + '\'';
    case QMetaType::QDateTime:
        return '\'' + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1() + '\'';
    case QMetaType::QTime:
        return '\'' + v.toTime().toString(QStringLiteral("hh:mm:ss")).toLatin1() + '\'';
    case QMetaType::QByteArray:
        return escapeBytes(m_mysql, v.toByteArray());
    default:
        return escapeBytes(m_mysql, encode(v.toString()));
    }
}

void Connection::runRaw(const QByteArray &sql)
{
    int rc = 0;
    runBlocking([&] { rc = mysql_real_query(m_mysql, sql.constData(), sql.size()); });
    if (rc != 0)
        fail(QStringLiteral("query failed"));
}

namespace {

bool connectionLost(unsigned code)
{
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST;
}

// A statement that only reads changes nothing when it runs twice.
bool isRead(const QByteArray &sql)
{
    int i = 0;
    const int n = int(sql.size());
    for (;;) {
        while (i < n && (std::isspace(uchar(sql[i])) || sql[i] == '('))
            ++i;
        if (i + 1 < n && sql[i] == '/' && sql[i + 1] == '*') {
            const int end = int(sql.indexOf("*/", i + 2));
            i = end < 0 ? n : end + 2;
            continue;
        }
        break;
    }
    int j = i;
    while (j < n && std::isalpha(uchar(sql[j])))
        ++j;
    const QByteArray word = sql.mid(i, j - i).toLower();
    return word == "select" || word == "show" || word == "do" || word == "describe" || word == "desc"
           || word == "explain";
}

bool isCommit(const QByteArray &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && std::isspace(uchar(sql[i])))
        ++i;
    return QByteArrayView(sql).sliced(i).first(qMin<qsizetype>(6, sql.size() - i)).compare("COMMIT", Qt::CaseInsensitive) == 0;
}

}

st_mysql_res *Connection::send(const QByteArray &sql)
{
    ensureConnected();
    const bool commit = m_transaction && isCommit(sql);
    // Inside a transaction a closed link fails the statement just the same (everything is rolled back),
    // so only its first statement and its COMMIT look first: a COMMIT that never left is known not done.
    if ((!m_transaction || commit) && peerClosed()) {
        closeHandle();
        ensureConnected();
    }
    for (int attempt = 0;; ++attempt) {
        int rc = 0;
        MYSQL_RES *res = nullptr;
        unsigned fields = 0;
        QElapsedTimer clock;
        clock.start();
        MYSQL *m = m_mysql;
        runBlocking([&] {
            rc = mysql_real_query(m, sql.constData(), sql.size());
            if (rc == 0) {
                res = mysql_store_result(m);
                fields = mysql_field_count(m);
            }
        });
        if (rc == 0 && (res || fields == 0)) {
            m_lastInsertId = mysql_insert_id(m);
            return res;
        }
        const unsigned code = mysql_errno(m);
        if (!connectionLost(code))
            fail(QStringLiteral("query failed"));
        // The handle is of no further use; the next statement connects again.
        const QString message = QString::fromUtf8(mysql_error(m));
        const QString state = QString::fromLatin1(mysql_sqlstate(m));
        const quint64 thread = m_threadId;
        const qint64 age = m_linkAge.elapsed();
        closeHandle();
        const bool timedOut = clock.elapsed() >= qint64(m_ioTimeout) * 1000 - 250;
        // The statement left the program and may still be running (waiting for a lock, say): it is ended
        // on the server before anyone reads again, so what is read then is final.
        const bool mayRun = timedOut || code == CR_SERVER_LOST;
        if (m_transaction) {
            m_transactionLost = true;
            const bool ended = !mayRun || endAbandonedStatement(thread, age);
            // Before COMMIT the server throws the open transaction away with the session (at the latest
            // when a statement it could not end has finished); the COMMIT itself may have been carried
            // out before the answer was lost.
            if (!commit)
                throw DbError(timedOut ? QStringLiteral("데이터베이스 서버가 %1초 동안 응답하지 않아 저장하지 않았습니다. "
                                                        "함께 저장하던 내용도 모두 되돌렸습니다.")
                                             .arg(m_ioTimeout)
                                       : QString::fromUtf8(RolledBack) + message,
                              code, state);
            throw DbError(unknownOutcome(timedOut, message, ended), code, state, DbError::Kind::OutcomeUnknown);
        }
        if (timedOut) {
            if (!isRead(sql))
                throw DbError(unknownOutcome(true, message, endAbandonedStatement(thread, age)), code, state,
                              DbError::Kind::OutcomeUnknown);
            throw DbError(QStringLiteral("데이터베이스 서버가 %1초 동안 응답하지 않아 작업을 중단했습니다.\n"
                                         "네트워크와 서버를 확인한 뒤 다시 시도하십시오.")
                              .arg(m_ioTimeout),
                          code, state);
        }
        // Gone before the statement was sent, or a read: running it again is harmless.
        const bool again = attempt == 0 && (code == CR_SERVER_GONE_ERROR || isRead(sql));
        if (!again) {
            if (code == CR_SERVER_GONE_ERROR || isRead(sql))
                throw DbError(QStringLiteral("데이터베이스 서버와의 연결이 끊어졌습니다.\n") + message, code, state);
            throw DbError(unknownOutcome(false, message, endAbandonedStatement(thread, age)), code, state,
                          DbError::Kind::OutcomeUnknown);
        }
        ensureConnected();
    }
}

QString Connection::unknownOutcome(bool timedOut, const QString &message, bool ended) const
{
    return QStringLiteral("저장되었는지 확인하지 못했습니다.\n")
           + (timedOut ? QStringLiteral("데이터베이스 서버가 %1초 동안 응답하지 않았습니다.").arg(m_ioTimeout)
                       : QStringLiteral("보낸 뒤 데이터베이스 서버와의 연결이 끊어졌습니다. (%1)").arg(message))
           + (ended ? QStringLiteral("\n서버에서 다시 읽은 내용을 확인한 뒤, 필요하면 다시 입력하십시오.")
                    : QStringLiteral("\n보낸 내용을 서버에서 멈추게 하지 못했습니다. 서버가 아직 처리하고 있어 나중에 "
                                     "저장될 수도 있습니다.\n잠시 뒤 다시 읽어 확인한 뒤, 필요하면 다시 입력하십시오."));
}

bool Connection::endAbandonedStatement(quint64 threadId, qint64 linkAgeMs) const
{
    if (threadId == 0)
        return false;
    bool ended = false;
    runBlocking([&] {
        try {
            // Connecting has its own limit, as everywhere; the wait for the session then has DbTimeout.
            Connection k;
            k.setOptionFile(m_optionFile, m_group);
            k.setHostName(m_liveHost);
            k.setPort(m_port);
            k.setConnectTimeout(m_timeout);
            k.setReadWriteTimeout(m_ioTimeout);
            k.connect();
            QElapsedTimer clock;
            clock.start();
            const qint64 limit = qint64(m_ioTimeout) * 1000;
            // A server that has restarted since the link was made took the statement with it, and the
            // id may belong to someone else's session now.
            const DataSet up = k.select(QStringLiteral("Show Global Status Like 'Uptime'"));
            if (up.rowCount() == 1 && up.value(0, 1).toLongLong() * 1000 + 1000 < linkAgeMs) {
                ended = true;
                return;
            }
            try {
                k.execute(QStringLiteral("Kill Query %1").arg(threadId));
            } catch (const DbError &e) {
                if (e.code() != 1094) // no such session: it has already gone
                    throw;
            }
            // The link is closed on this side, so the session ends as soon as its statement has: the
            // statement and, inside a transaction, everything before it is then over on the server.
            const QString gone = QStringLiteral("Select Count(*) From information_schema.PROCESSLIST Where ID = %1")
                                     .arg(threadId);
            for (int pause = 5;; pause = qMin(pause * 2, 200)) {
                if (k.select(gone).value(0, 0).toLongLong() == 0) {
                    ended = true;
                    return;
                }
                if (clock.elapsed() + pause > limit)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            }
        } catch (const DbError &) {
            // No way to the server: the statement may still be running there.
        }
    });
    return ended;
}

void Connection::begin()
{
    if (m_transaction)
        throw DbError(QStringLiteral("이미 진행 중인 트랜잭션이 있습니다."));
    // Before the transaction a lost link may still be made again (nothing is pending).
    executeRaw("START TRANSACTION");
    m_transaction = true;
    m_transactionLost = false;
}

void Connection::commit()
{
    if (!m_transaction)
        return;
    try {
        executeRaw("COMMIT");
    } catch (...) {
        m_transaction = false;
        m_transactionLost = false;
        throw;
    }
    m_transaction = false;
}

void Connection::rollback()
{
    if (!m_transaction)
        return;
    const bool lost = m_transactionLost || !m_mysql;
    m_transaction = false;
    m_transactionLost = false;
    if (lost)
        return; // the server dropped it with the session
    int rc = 0;
    MYSQL *m = m_mysql;
    try {
        runBlocking([&] { rc = mysql_real_query(m, "ROLLBACK", 8); });
    } catch (...) {
        rc = 1;
    }
    // A failed ROLLBACK leaves a session of unknown state: it is not used again.
    if (rc != 0)
        closeHandle();
}

qint64 Connection::execute(const QString &sql)
{
    ensureConnected();
    return executeRaw(encode(sql));
}

qint64 Connection::executeRaw(const QByteArray &sql)
{
    // Drain any result so the connection stays usable.
    if (MYSQL_RES *res = send(sql)) {
        const qint64 rows = qint64(mysql_num_rows(res));
        mysql_free_result(res);
        return rows;
    }
    return qint64(mysql_affected_rows(m_mysql));
}

DataSet Connection::select(const QString &sql)
{
    ensureConnected();
    return selectRaw(encode(sql));
}

static QMetaType::Type fieldType(const MYSQL_FIELD &f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
        return QMetaType::Int;
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_BIT:
        return QMetaType::LongLong;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return QMetaType::Double;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return QMetaType::QDate;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return QMetaType::QDateTime;
    case MYSQL_TYPE_TIME:
        return QMetaType::QTime;
    default:
        return f.charsetnr == 63 ? QMetaType::QByteArray : QMetaType::QString;
    }
}

DataSet Connection::selectRaw(const QByteArray &sql)
{
    MYSQL_RES *res = send(sql);
    DataSet ds;
    if (!res)
        return ds; // a statement without a result set
    unsigned nf = mysql_num_fields(res);
    MYSQL_FIELD *fields = mysql_fetch_fields(res);
    QVector<QMetaType::Type> types(nf);
    for (unsigned i = 0; i < nf; ++i) {
        types[i] = fieldType(fields[i]);
        ds.addField(decode(QByteArray(fields[i].name, int(fields[i].name_length))), types[i]);
    }
    // Short texts repeat down a column (month, day, sex, a mark): each distinct one is decoded once and
    // its string shared by the rows, instead of one decode and one allocation per cell. A column with
    // many distinct short texts (identifiers) soon stops using its table.
    constexpr unsigned long shortText = 7; // bytes that fit into the key beside the length
    constexpr int distinctLimit = 64;
    std::vector<QHash<quint64, QVariant>> repeated(nf);
    std::vector<bool> varied(nf, false);
    QVector<QVector<QVariant>> rows;
    rows.reserve(int(mysql_num_rows(res)));
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        unsigned long *len = mysql_fetch_lengths(res);
        QVector<QVariant> r(nf);
        for (unsigned i = 0; i < nf; ++i) {
            if (!row[i])
                continue;
            QByteArray raw = QByteArray::fromRawData(row[i], qsizetype(len[i]));
            switch (types[i]) {
            case QMetaType::Int: {
                // Plain digits straight, anything else as the byte array reads it.
                int value = 0;
                const auto [end, error] = std::from_chars(row[i], row[i] + len[i], value);
                r[i] = error == std::errc() && end == row[i] + len[i] ? value : raw.toInt();
                break;
            }
            case QMetaType::LongLong:
                if (fields[i].type == MYSQL_TYPE_BIT) {
                    qlonglong b = 0;
                    for (char c : raw)
                        b = (b << 8) | uchar(c);
                    r[i] = b;
                } else {
                    r[i] = raw.toLongLong();
                }
                break;
            case QMetaType::Double:
                r[i] = raw.toDouble();
                break;
            case QMetaType::QDate: {
                QDate d = QDate::fromString(QString::fromLatin1(raw), QStringLiteral("yyyy-MM-dd"));
                if (d.isValid())
                    r[i] = d;
                break;
            }
            case QMetaType::QDateTime: {
                QString s = QString::fromLatin1(raw.left(19));
                QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                if (dt.isValid())
                    r[i] = dt;
                break;
            }
            case QMetaType::QTime: {
                QTime t = QTime::fromString(QString::fromLatin1(raw.left(8)), QStringLiteral("hh:mm:ss"));
                r[i] = t.isValid() ? QVariant(t) : QVariant(QString::fromLatin1(raw));
                break;
            }
            case QMetaType::QByteArray:
                r[i] = QByteArray(raw.constData(), raw.size());
                break;
            default: {
                if (len[i] > shortText || varied[i]) {
                    r[i] = decode(raw);
                    break;
                }
                quint64 key = len[i];
                for (unsigned long k = 0; k < len[i]; ++k)
                    key |= quint64(uchar(row[i][k])) << (8 * (k + 1));
                QHash<quint64, QVariant> &known = repeated[i];
                const auto it = known.constFind(key);
                if (it != known.constEnd()) {
                    r[i] = *it;
                    break;
                }
                r[i] = decode(raw);
                if (known.size() < distinctLimit) {
                    known.insert(key, r[i]);
                } else {
                    varied[i] = true;
                    known.clear();
                }
            }
            }
        }
        rows.push_back(std::move(r));
    }
    mysql_free_result(res);
    ds.setRows(std::move(rows));
    return ds;
}

}
