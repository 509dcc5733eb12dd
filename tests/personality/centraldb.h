#pragma once
#include "db/connection.h"
#include <QString>
#include <memory>

// A scratch central database made from db/central-schema.sql, dropped again when this object goes.
// The real morvelta is shared by everyone on the server, so weights and texts are never written there.
class CentralDatabase
{
public:
    explicit CentralDatabase(const QStringList &extraFiles = {});
    ~CentralDatabase();
    QString name() const { return m_name; }
    db::Connection &connection() { return *m_conn; }
    void exec(const QString &sql) { m_conn->execute(sql); }
    void runFile(const QString &relativePath);
    // Rows k = 1..count in (groupno, partno, no) order, each weighing weightOf(k).
    void insertWeights(int count, int (*weightOf)(int k));

private:
    QString m_name;
    std::unique_ptr<db::Connection> m_conn;
};
