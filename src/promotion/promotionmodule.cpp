/*
 * Hands the main window a factory for each promotion screen, then routes the member list's
 * score-book print to the score sheets.
 */
#include "promotionmodule.h"
#include "tfmmain.h"
#include "tfmscorebook.h"
#include "tfmupgradelist.h"
#include "tfmupgraderesult.h"

void RegisterPromotionScreens()
{
    TfmMain::RegisterScreen(TfmMain::Screen::UpgradeList, [] { return new TfmUpgradeList; });
    TfmMain::RegisterScreen(TfmMain::Screen::UpgradeResult, [] { return new TfmUpgradeResult; });
    TfmScorebook::RegisterPrint();
}
