/*
 * True only when the current user's registry key under GymKey opens and holds both GymDomain and
 * GymDB.
 */
#include "tgym.h"
#include "registry.h"

const char *const TGym::GymKey = "\\qavr\\morvelta\\";

bool TGym::HasGymSettings()
{
    Registry reg(Registry::CurrentUser);
    if (!reg.openKey(QString::fromLatin1(GymKey), true))
        return false;
    return reg.valueExists(QStringLiteral("GymDomain")) && reg.valueExists(QStringLiteral("GymDB"));
}
