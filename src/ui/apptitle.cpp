#include "apptitle.h"
#include "inifile.h"
#include "programdir.h"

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
    // Not Qt's application display name: Qt would append that to every window caption, and the
    // captions are the program's own (the main window already leads with the title).
    title() = t;
}

QString AppTitle::fromSettings()
{
    IniFile ini(ProgramDir::file(QStringLiteral("Config.ini")));
    return QStringLiteral("자르밋PAPS(쿠델라) TEL. ") + ini.readString(QStringLiteral("Settings"), QStringLiteral("SupportTel"));
}
