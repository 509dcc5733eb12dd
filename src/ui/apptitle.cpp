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
    const QString tel = ini.readString(QStringLiteral("Settings"), QStringLiteral("SupportTel")).trimmed();
    // Without a number the title names no telephone at all rather than ending in a bare "TEL. ".
    if (tel.isEmpty())
        return QStringLiteral("자르밋PAPS(쿠델라)");
    return QStringLiteral("자르밋PAPS(쿠델라) TEL. ") + tel;
}
