#pragma once
#include "connection.h"
#include <QMap>
#include <QStringList>

namespace db {

// SQL text with :name parameters. Values are never pasted raw: each becomes an escaped literal for the
// connection's character set. A colon inside a quoted text, a quoted identifier or a comment is plain
// text; "::" stands for one plain colon.
class Query
{
public:
    explicit Query(Connection &connection, const QString &sql = {});

    void setSql(const QString &sql);
    QString sql() const { return m_sql; }
    Connection &connection() const { return *m_conn; }
    void setConnection(Connection &c) { m_conn = &c; }

    // Parameter names in order of first use, as written (without the colon).
    QStringList parameterNames() const;
    // Names match without regard to case. Binding a name the SQL does not use is an error at exec.
    Query &bindValue(const QString &name, const QVariant &value);
    void clearBindings() { m_values.clear(); }

    // The statement as sent to the server (code page bytes), with every parameter filled in.
    QByteArray expanded() const;

    qint64 exec();
    DataSet open();

    // Splits SQL into plain pieces and parameter names; used by expanded() and the tests.
    struct Piece {
        bool isParam;
        QString text;
    };
    static QVector<Piece> parse(const QString &sql);

private:
    Connection *m_conn;
    QString m_sql;
    QVector<Piece> m_pieces;
    QMap<QString, QVariant> m_values; // lower-case names
};

}
