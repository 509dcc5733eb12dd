/*
 * Registers a factory for the growth screen, and a member-list print handler that previews the
 * growth sheet for the given members over twelve months.
 */
#include "growthmodule.h"
#include "tfmgrowth.h"
#include "tfmmain.h"
#include "tfmmemberlist.h"
#include "trptreport.h"

void RegisterGrowthScreens()
{
    TfmMain::RegisterScreen(TfmMain::Screen::Growth, [] { return new TfmGrowth; });
    TfmMemberList::SetPrintHandler(TfmMemberList::PrintGrowthSheet, [](TfmMemberList &List, const QString &Uids) {
        TrptReport rpt(&List);
        rpt.FMemberUids = Uids;
        rpt.FMonths = 12;
        rpt.Preview();
    });
}
