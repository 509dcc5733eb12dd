#pragma once
#include "db/connection.h"
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TDM;

// Access to the private test server that scripts/test (or `scripts/db start`) runs. The server's option
// file comes from ZARQ2_DB_CNF; without it every database test fails with a message saying how to start
// the server.
namespace TestDb {

QString sourceDir();
// Path of the private server's option file; throws with instructions when it is not there.
QString optionFile();
// A connection as root of the test server to a database (empty: none).
std::unique_ptr<db::Connection> connect(const QString &database = {});

// A fresh gym database made from db/gym-schema.sql (plus optional extra files of db/), dropped again
// when this object goes.
class GymDatabase
{
public:
    explicit GymDatabase(const QStringList &extraFiles = {}, const QString &charset = QStringLiteral("euckr"));
    ~GymDatabase();
    QString name() const { return m_name; }
    db::Connection &connection() { return *m_conn; }
    void exec(const QString &sql);
    void runFile(const QString &relativePath);

private:
    QString m_name;
    std::unique_ptr<db::Connection> m_conn;
};

// A program folder of its own (with a private copy of the option file), a registry root of its own and a
// data module whose gym connection is on a fresh gym database. Everything goes away with the object.
class Environment
{
public:
    explicit Environment(const QStringList &extraGymFiles = {});
    ~Environment();
    QString programDir() const { return m_dir.path(); }
    GymDatabase &gym() { return *m_gym; }
    TDM &dm() { return *m_dm; }
    // Connects DM.ZCon to the gym database, as a login would.
    void connectGym();

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_reg;
    std::unique_ptr<GymDatabase> m_gym;
    std::unique_ptr<TDM> m_dm;
};

}
