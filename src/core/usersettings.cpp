/*
 * Reads and writes one per-user string value under the current-user root. The Section key is
 * addressed with a leading backslash.
 */
#include "usersettings.h"
#include "registry.h"

QString ReadUserSetting(const QString &Section, const QString &Ident, const QString &Default)
{
    Registry reg(Registry::CurrentUser);
    // A key that does not open, or that lacks the value, yields Default.
    if (!reg.openKey(QLatin1Char('\\') + Section, false) || !reg.valueExists(Ident))
        return Default;
    return reg.readString(Ident);
}

void WriteUserSetting(const QString &Section, const QString &Ident, const QString &Value)
{
    Registry reg(Registry::CurrentUser);
    // Opens with true as its second argument; if the open fails, nothing is written.
    if (reg.openKey(QLatin1Char('\\') + Section, true))
        reg.writeString(Ident, Value);
}
