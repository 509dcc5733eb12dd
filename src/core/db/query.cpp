/*
 * Turns SQL with :name parameters into bytes for the server. setSql() parses the text once into
 * plain pieces and parameter names, bindValue() stores values under lower-cased names, and
 * expanded() joins the encoded plain pieces with each bound value rendered as a connection
 * literal. exec() and open() bring the connection up before expanding, then send the bytes as a
 * statement or a select.
 */
#include "query.h"

namespace db {

Query::Query(Connection &connection, const QString &sql)
    : m_conn(&connection)
{
    setSql(sql);
}

void Query::setSql(const QString &sql)
{
    m_sql = sql;
    // Parsing happens once here, so every later expansion reuses the pieces; bindings already made
    // are kept.
    m_pieces = parse(sql);
}

static bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QVector<Query::Piece> Query::parse(const QString &sql)
{
    QVector<Piece> out;
    QString plain;
    const int n = sql.size();
    int i = 0;
    auto flushPlain = [&] {
        if (!plain.isEmpty()) {
            out.push_back({false, plain});
            plain.clear();
        }
    };
    while (i < n) {
        QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // Quoted text or identifier: doubled quotes and (outside backticks) backslash escapes stay inside.
            int j = i + 1;
            while (j < n) {
                // A backslash skips the next character, so in 'it\'s' the inner quote does not end
                // the text; j may pass n by one, which the min below corrects.
                if (sql[j] == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Takes the closing quote along; an unclosed quote runs to the end of the text.
            j = std::min(j + 1, n);
            plain += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('#')
                   || (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')
                       && (i + 2 >= n || sql[i + 2].isSpace()))) {
            // '--' is a comment only when followed by whitespace or the end, so 'a--1' stays an
            // expression; the comment stops before the newline, which is copied as plain text
            // next.
            int j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            plain += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment takes the rest of the text.
            j = j < 0 ? n : j + 2;
            plain += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
                // 'x::y' becomes the plain text 'x:y', with no parameter.
                plain += QLatin1Char(':');
                i += 2;
            } else if (i + 1 < n && isNameChar(sql[i + 1])) {
                int j = i + 1;
                while (j < n && isNameChar(sql[j]))
                    ++j;
                // Plain text gathered so far goes out first so pieces keep their order; ':id1,'
                // yields the parameter 'id1' and leaves ',' plain.
                flushPlain();
                out.push_back({true, sql.mid(i + 1, j - i - 1)});
                i = j;
            } else {
                // A lone colon, as in 'a: b' or at the very end, stays plain.
                plain += c;
                ++i;
            }
        } else {
            plain += c;
            ++i;
        }
    }
    flushPlain();
    return out;
}

QStringList Query::parameterNames() const
{
    QStringList names;
    // Duplicates are dropped without regard to case, so ':Id ... :id' lists 'Id' once.
    for (const auto &p : m_pieces)
        if (p.isParam && !names.contains(p.text, Qt::CaseInsensitive))
            names << p.text;
    return names;
}

Query &Query::bindValue(const QString &name, const QVariant &value)
{
    // A leading colon is accepted and dropped, so ':Uid' and 'uid' fill the same slot.
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    m_values[key.toLower()] = value;
    return *this;
}

QByteArray Query::expanded() const
{
    QByteArray out;
    for (const auto &p : m_pieces) {
        if (!p.isParam) {
            out += m_conn->encode(p.text);
            continue;
        }
        // Lower-casing matches the keys bindValue() stores; a parameter with no value fails the
        // whole expansion before anything is sent.
        auto it = m_values.find(p.text.toLower());
        if (it == m_values.end())
            throw DbError(QStringLiteral("값이 주어지지 않은 매개변수: %1").arg(p.text));
        out += m_conn->literal(*it);
    }
    return out;
}

qint64 Query::exec()
{
    // The connection must be up before escaping, so that literals follow its character set.
    if (!m_conn->isConnected())
        m_conn->execute(QStringLiteral("DO 0"));
    return m_conn->executeRaw(expanded());
}

DataSet Query::open()
{
    if (!m_conn->isConnected())
        m_conn->execute(QStringLiteral("DO 0"));
    return m_conn->selectRaw(expanded());
}

}
