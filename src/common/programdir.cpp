/*
 * Gives the program file's folder, or a folder set with set() until reset(); one static value is
 * shared by every call.
 */
#include "programdir.h"
#include <QCoreApplication>
#include <QDir>

namespace {
QString &overridePath()
{
    static QString p;
    return p;
}
}

QString ProgramDir::path()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QCoreApplication::applicationDirPath();
}

QString ProgramDir::file(const QString &name)
{
    return QDir(path()).filePath(name);
}

void ProgramDir::set(const QString &dir)
{
    overridePath() = dir;
}

void ProgramDir::reset()
{
    overridePath().clear();
}
