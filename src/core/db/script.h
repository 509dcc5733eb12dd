#pragma once
#include "connection.h"
#include <QStringList>

namespace db {

// Runs a text of several statements one by one. Statements end at ';' outside quotes and comments;
// there are no parameters (a colon is plain text).
class Script
{
public:
    struct Statement {
        QString sql;
        int line; // 1-based line of the statement's first character in the text
    };
    // Thrown when a statement fails: which statement, where it starts, and the server's error.
    class Error : public DbError
    {
    public:
        Error(const DbError &e, int index, int line, const QString &sql);
        int index() const { return m_index; }
        int line() const { return m_line; }
        QString statement() const { return m_sql; }

    private:
        int m_index;
        int m_line;
        QString m_sql;
    };

    explicit Script(Connection &connection, const QString &text = {});
    void setText(const QString &text) { m_text = text; }
    // Runs every statement; stops at the first that fails.
    void run();
    int executed() const { return m_executed; }

    static QVector<Statement> split(const QString &text);

private:
    Connection *m_conn;
    QString m_text;
    int m_executed = 0;
};

}
