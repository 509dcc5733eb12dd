/*
 * Registers the diet resources at most once, through a static's one-time initialiser.
 */
#include "dietresources.h"
#include <QtGlobal>

static void registerDiet()
{
    Q_INIT_RESOURCE(diet);
}

void initDietResources()
{
    static const bool done = (registerDiet(), true);
    Q_UNUSED(done);
}
