#pragma once
#include "papstableeditor.h"

// The exercise-ability codes (b_bodyItem_ability). A click on the header "선택" ticks or unticks all
// rows; a new row left untouched goes when the grid loses the focus.
class Tfrmb_bodyitem_ability : public PapsTableEditor
{
    Q_OBJECT
public:
    explicit Tfrmb_bodyitem_ability(QWidget *Owner = nullptr);

    TableQuery &qryb_bodyitem_ability;

    // Gives the appended row its code.
    void qryb_bodyitem_abilityAfterInsert();
    void dsb_bodyitem_abilityStateChange();
    // The header "선택": every row takes the opposite of the first row's tick.
    void colCheckHeaderClick();

protected:
    void setupColumns() override;
    void checkHeaderClicked() override { colCheckHeaderClick(); }
};
