#include "apptitle.h"
#include "inifile.h"
#include "programdir.h"
#include <QGuiApplication>

namespace {
QString &title()
{
    static QString t;
    return t;
}
}

QString AppTitle::get()
{
    return title();
}

void AppTitle::set(const QString &t)
{
    title() = t;
    QGuiApplication::setApplicationDisplayName(t);
}

QString AppTitle::fromSettings()
{
    IniFile ini(ProgramDir::file(QStringLiteral("Config.ini")));
    return QStringLiteral("자르밋PAPS(쿠델라) TEL. ") + ini.readString(QStringLiteral("Settings"), QStringLiteral("SupportTel"));
}
