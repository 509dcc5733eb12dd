/*
 * Registers one dialog factory with TfmMain for each of five editor kinds. Each factory builds a
 * new dialog of its editor class, passing the given owner to its constructor, and no dialog is
 * built until the main window calls that factory.
 */
#include "papseditmodule.h"
#include "tfmmain.h"
#include "tfrmb_bodyitem_ability.h"
#include "tfrmb_bodyitem_field.h"
#include "tfrmb_bodyitem_skill.h"
#include "tfrmbodyitem.h"
#include "tfrmbodyitemaverage.h"

void RegisterPapsEditors()
{
    TfmMain::RegisterEditor(TfmMain::Editor::BodyItemAverage, [](QWidget *Owner) -> QDialog * {
        return new TfrmBodyitemAverage(Owner);
    });
    TfmMain::RegisterEditor(TfmMain::Editor::BodyItem, [](QWidget *Owner) -> QDialog * {
        return new Tfrmbodyitem(Owner);
    });
    TfmMain::RegisterEditor(TfmMain::Editor::BodyItemField, [](QWidget *Owner) -> QDialog * {
        return new Tfrmb_bodyitem_field(Owner);
    });
    TfmMain::RegisterEditor(TfmMain::Editor::BodyItemSkill, [](QWidget *Owner) -> QDialog * {
        return new Tfrmb_bodyitem_skill(Owner);
    });
    TfmMain::RegisterEditor(TfmMain::Editor::BodyItemAbility, [](QWidget *Owner) -> QDialog * {
        return new Tfrmb_bodyitem_ability(Owner);
    });
}
