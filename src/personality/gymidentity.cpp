/*
 * Reads the gym details and printer from the main window when one exists; otherwise gives empty
 * fields and null.
 */
#include "gymidentity.h"
#include "tfmmain.h"

GymIdentity GymIdentity::current()
{
    GymIdentity g;
    if (fmMain) {
        g.FGymName = fmMain->FGymName;
        g.FWebAddress = fmMain->FWebAddress;
        g.FTel = fmMain->FTel;
        g.FMartialArt = fmMain->FMartialArt;
    }
    return g;
}

QPrinter *GymIdentity::printer()
{
    return fmMain ? fmMain->printer() : nullptr;
}
