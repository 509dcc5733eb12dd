#pragma once
#include "db/connection.h"
#include <QString>
#include <memory>

// A calendar database of its own on the test server (euckr, like the real one), made from
// db/calendar-schema.sql and dropped again when this object goes. Fill it with the rows a case needs,
// or with the whole generated calendar.
class ScratchCalendar
{
public:
    ScratchCalendar();
    ~ScratchCalendar();
    QString name() const { return m_name; }
    db::Connection &connection() { return *m_conn; }
    void exec(const QString &sql);
    void runFile(const QString &relativePath);
    void loadDemo() { runFile(QStringLiteral("db/demo-calendar.sql")); }

private:
    QString m_name;
    std::unique_ptr<db::Connection> m_conn;
};
