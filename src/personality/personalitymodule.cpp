/*
 * Binds the personality screen's factory, and a set-up that clicks its questionnaire-print button,
 * to the main window's registries.
 */
#include "personalitymodule.h"
#include "tfmcmbti.h"
#include "tfmmain.h"
#include <QPushButton>

void RegisterPersonalityScreens()
{
    TfmMain::RegisterScreen(TfmMain::Screen::Mbti, [] { return new TfmcMbti; });
    TfmMain::RegisterSetUp(TfmMain::SetUp::PrintQuestionnaire, [](QWidget *Form) {
        if (auto *screen = qobject_cast<TfmcMbti *>(Form))
            screen->Button1->click();
    });
}
