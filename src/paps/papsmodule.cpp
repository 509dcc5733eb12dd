/*
 * Registers the fitness screen's factory and two set-up callbacks that switch a form to the entry
 * or the card layout. A callback does nothing when the form is not that screen.
 */
#include "papsmodule.h"
#include "tfmgrowthpaps.h"
#include "tfmmain.h"

void RegisterPapsScreens()
{
    TfmMain::RegisterScreen(TfmMain::Screen::GrowthPAPS, [] { return new TfmGrowthPAPS; });
    TfmMain::RegisterSetUp(TfmMain::SetUp::EntryLayout, [](QWidget *Form) {
        if (auto *screen = qobject_cast<TfmGrowthPAPS *>(Form))
            screen->UseEntryLayout();
    });
    TfmMain::RegisterSetUp(TfmMain::SetUp::CardLayout, [](QWidget *Form) {
        if (auto *screen = qobject_cast<TfmGrowthPAPS *>(Form))
            screen->UseCardLayout();
    });
}
