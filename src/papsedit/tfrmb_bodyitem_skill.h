#pragma once
#include "papstableeditor.h"

// The skill codes (b_bodyItem_skill). A click on a column title sorts by it.
class Tfrmb_bodyitem_skill : public PapsTableEditor
{
    Q_OBJECT
public:
    explicit Tfrmb_bodyitem_skill(QWidget *Owner = nullptr);

    TableQuery &qryb_bodyitem_skill;

    // Gives the appended row its code.
    void qryb_bodyitem_skillAfterInsert();
    void dsb_bodyitem_skillStateChange();

protected:
    void setupColumns() override;
};
