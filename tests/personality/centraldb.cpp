/*
 * Gives each test a database of its own. The constructor creates a database with a fresh name over
 * the default test connection, connects to it, and runs the central schema and then each extra SQL
 * file in the order given. The destructor drops the database again through that same connection.
 * runFile resolves paths against the test source folder, and insertWeights fills m_questions so
 * that a running row number lands on a (groupno, partno, no) position.
 */
#include "centraldb.h"
#include "db/script.h"
#include "testdb.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <stdexcept>

CentralDatabase::CentralDatabase(const QStringList &extraFiles)
{
    // The process id plus a random number below 1000000 makes it unlikely that two test runs on
    // one server pick the same name.
    m_name = QStringLiteral("t_central_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QRandomGenerator::global()->generate() % 1000000);
    TestDb::connect()->execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET euckr").arg(m_name));
    m_conn = TestDb::connect(m_name);
    runFile(QStringLiteral("db/central-schema.sql"));
    for (const QString &f : extraFiles)
        runFile(f);
}

CentralDatabase::~CentralDatabase()
{
    try {
        // Errors are swallowed because destructors are noexcept, and a throw here would terminate
        // the test program.
        m_conn->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
    } catch (...) {
    }
}

void CentralDatabase::runFile(const QString &relativePath)
{
    QFile f(QDir(TestDb::sourceDir()).filePath(relativePath));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + relativePath).toStdString());
    // The whole file is read as UTF-8 and handed to db::Script as one text.
    db::Script(*m_conn, QString::fromUtf8(f.readAll())).run();
}

void CentralDatabase::insertWeights(int count, int (*weightOf)(int k))
{
    QStringList values;
    for (int k = 1; k <= count; ++k) {
        const int i = k - 1;
        // For example, k = 1 gives (1,1,1), k = 11 gives (1,2,1), k = 21 gives (2,1,1), and k = 81
        // starts a fifth group; fscore is always written as 0.
        values << QStringLiteral("(%1,%2,%3,%4,0)").arg(i / 20 + 1).arg((i / 10) % 2 + 1).arg(i % 10 + 1).arg(weightOf(k));
    }
    // A count of zero or less leaves the list empty, and an insert with no values would not be
    // valid SQL.
    if (!values.isEmpty())
        exec(QStringLiteral("insert into m_questions (groupno, partno, no, mscore, fscore) values ") + values.join(','));
}
