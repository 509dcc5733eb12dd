/*
 * Gives each object its own euckr database with a name made from the process id and a random
 * number below 1,000,000. It loads the calendar schema into it through a connection of its own and
 * drops it when the object is destroyed.
 */
#include "scratchcalendar.h"
#include "db/script.h"
#include "testdb.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <stdexcept>

ScratchCalendar::ScratchCalendar()
{
    // For pid 4321 and a draw of 57 the name is t_cal_4321_57.
    m_name = QStringLiteral("t_cal_%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate() % 1000000);
    TestDb::connect()->execute(QStringLiteral("CREATE DATABASE %1 CHARACTER SET euckr COLLATE euckr_korean_ci").arg(m_name));
    try {
        m_conn = TestDb::connect(m_name);
        runFile(QStringLiteral("db/calendar-schema.sql"));
    } catch (...) {
        // The destructor will not run: take the half-made database away here.
        TestDb::connect()->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
        // Rethrown after the drop, so the caller still sees the original error.
        throw;
    }
}

ScratchCalendar::~ScratchCalendar()
{
    // Errors are swallowed because a destructor must not throw.
    try {
        m_conn->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
    } catch (...) {
    }
}

void ScratchCalendar::exec(const QString &sql)
{
    m_conn->execute(sql);
}

void ScratchCalendar::runFile(const QString &relativePath)
{
    QFile f(QDir(TestDb::sourceDir()).filePath(relativePath));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + relativePath).toStdString());
    // The file, found relative to the source directory, is read as UTF-8 and run as a script on
    // this database's connection.
    db::Script(*m_conn, QString::fromUtf8(f.readAll())).run();
}
