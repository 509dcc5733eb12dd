/*
 * Registers a factory that makes a TfmFood for the Food screen.
 */
#include "dietmodule.h"
#include "tfmfood.h"
#include "tfmmain.h"

void RegisterDietScreens()
{
    TfmMain::RegisterScreen(TfmMain::Screen::Food, [] { return new TfmFood; });
}
