/*
 * Connects tests to a private database server whose option file path comes from an environment
 * variable, and builds throwaway gym databases and per-test environments on it. GymDatabase
 * creates a uniquely named database through a root connection, reconnects to it, and runs the
 * schema file and then any extra files in order; its destructor drops the database. Environment
 * points ProgramDir and Registry at temporary folders, copies the option file into the program
 * folder, then creates the gym database and the data module, whose gym connection stays unopened
 * until connectGym is called.
 */
#include "testdb.h"
#include "db/script.h"
#include "programdir.h"
#include "registry.h"
#include "tdm.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <stdexcept>

namespace TestDb {

QString sourceDir()
{
    return QStringLiteral(ZARQ2_SOURCE_DIR);
}

QString optionFile()
{
    QString f = qEnvironmentVariable("ZARQ2_DB_CNF");
    // An unset variable and a path to a missing file both count as a stopped server, so tests fail
    // early with how to start it.
    if (f.isEmpty() || !QFile::exists(f))
        throw std::runtime_error("The private test database is not running. Start it with `scripts/db start` and "
                                 "export its address with `export $(scripts/db env)` (scripts/test does both).");
    return f;
}

std::unique_ptr<db::Connection> connect(const QString &database)
{
    auto c = std::make_unique<db::Connection>();
    c->setOptionFile(optionFile(), QStringLiteral("central"));
    c->setHostName(QStringLiteral("127.0.0.1"));
    c->setDatabase(database);
    c->connect();
    return c;
}

GymDatabase::GymDatabase(const QStringList &extraFiles, const QString &charset)
{
    // Process id plus a random number below 1000000, e.g. pid 4321 and 57 give t_gym_4321_57,
    // keeps parallel runs apart.
    m_name = QStringLiteral("t_gym_%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate() % 1000000);
    {
        // Scoped so the connection without a database closes once the new database exists.
        auto admin = connect();
        admin->execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET %2").arg(m_name, charset));
    }
    m_conn = connect(m_name);
    runFile(QStringLiteral("db/gym-schema.sql"));
    for (const QString &f : extraFiles)
        runFile(f);
}

GymDatabase::~GymDatabase()
{
    // Failures are swallowed because a destructor must not throw.
    try {
        m_conn->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
    } catch (...) {
    }
}

void GymDatabase::exec(const QString &sql)
{
    m_conn->execute(sql);
}

void GymDatabase::runFile(const QString &relativePath)
{
    QFile f(QDir(sourceDir()).filePath(relativePath));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + relativePath).toStdString());
    db::Script s(*m_conn, QString::fromUtf8(f.readAll()));
    s.run();
}

Environment::Environment(const QStringList &extraGymFiles)
{
    ProgramDir::set(m_dir.path());
    Registry::setRoot(m_reg.path());
    QString cnf = QDir(m_dir.path()).filePath(QStringLiteral("zarq2.cnf"));
    QFile::copy(optionFile(), cnf);
    QFile::setPermissions(cnf, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_gym = std::make_unique<GymDatabase>(extraGymFiles);
    m_dm = std::make_unique<TDM>();
}

Environment::~Environment()
{
    // Teardown runs in reverse of construction: the data module goes while the database still
    // exists, then the database is dropped, then the global paths are cleared.
    m_dm.reset();
    m_gym.reset();
    ProgramDir::reset();
    Registry::setRoot(QString());
}

void Environment::connectGym()
{
    m_dm->ZCon.setHostName(QStringLiteral("127.0.0.1"));
    m_dm->ZCon.setDatabase(m_gym->name());
    m_dm->ZCon.connect();
}

}
