/*
 * Splits a text of several statements at semicolons outside quotes and comments, then run()
 * executes the pieces in order on one connection. Each statement records the line of its first
 * code character. A failing statement is rethrown as Script::Error carrying its index, line and
 * text, and executed() counts the statements that succeeded before it.
 */
#include "script.h"

namespace db {

Script::Error::Error(const DbError &e, int index, int line, const QString &sql)
    : DbError(e.message(), e.code(), e.sqlState())
    , m_index(index)
    , m_line(line)
    , m_sql(sql)
{
}

Script::Script(Connection &connection, const QString &text)
    : m_conn(&connection)
    , m_text(text)
{
}

QVector<Script::Statement> Script::split(const QString &text)
{
    QVector<Statement> out;
    const int n = text.size();
    int start = 0;
    int line = 1;
    int startLine = 1;
    bool hasCode = false;
    QString cur;
    // Skips pieces that are blank or hold only comments, so ';;' adds nothing.
    auto finish = [&] {
        QString s = cur.trimmed();
        if (hasCode && !s.isEmpty())
            out.push_back({s, startLine});
        cur.clear();
        hasCode = false;
    };
    int i = 0;
    while (i < n) {
        QChar c = text[i];
        // The first character that is neither space nor the start of a comment fixes the
        // statement's start line.
        if (!hasCode && !c.isSpace() && !(c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-'))
            && c != QLatin1Char('#') && !(c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*'))) {
            hasCode = true;
            startLine = line;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int j = i + 1;
            while (j < n) {
                if (text[j] == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            j = std::min(j + 1, n);
            QString part = text.mid(i, j - i);
            // Newlines inside quotes still advance the count, so later statements report the right
            // line.
            line += part.count(QLatin1Char('\n'));
            cur += part;
            i = j;
        } else if (c == QLatin1Char('#')
                   || (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')
                       && (i + 2 >= n || text[i + 2].isSpace()))) {
            int j = text.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            // Comments before any code are dropped, those after code stay in the statement; the
            // newline is left for the plain branch to count.
            if (hasCode)
                cur += text.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            int j = text.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            QString part = text.mid(i, j - i);
            line += part.count(QLatin1Char('\n'));
            if (hasCode)
                cur += part;
            i = j;
        } else if (c == QLatin1Char(';')) {
            finish();
            ++i;
        } else {
            if (c == QLatin1Char('\n'))
                ++line;
            cur += c;
            ++i;
        }
    }
    finish();
    Q_UNUSED(start);
    return out;
}

void Script::run()
{
    // Reset per run; after a failure it equals the failing statement's 0-based index.
    m_executed = 0;
    const auto statements = split(m_text);
    for (int k = 0; k < statements.size(); ++k) {
        try {
            m_conn->execute(statements[k].sql);
        } catch (const DbError &e) {
            throw Error(e, k, statements[k].line, statements[k].sql);
        }
        ++m_executed;
    }
}

}
