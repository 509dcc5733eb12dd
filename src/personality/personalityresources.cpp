/*
 * The static's one-time initialization registers the resources on the first call only.
 */
#include "personalityresources.h"
#include <QtGlobal>

static void registerPersonality()
{
    Q_INIT_RESOURCE(personality);
}

void initPersonalityResources()
{
    static const bool done = (registerPersonality(), true);
    Q_UNUSED(done);
}
