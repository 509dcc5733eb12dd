#pragma once
#include "papstableeditor.h"

// The measured-event codes (b_bodyItem_field). A click on a column title sorts by it.
class Tfrmb_bodyitem_field : public PapsTableEditor
{
    Q_OBJECT
public:
    explicit Tfrmb_bodyitem_field(QWidget *Owner = nullptr);

    TableQuery &qryb_bodyitem_field;

    // Gives the appended row its code.
    void qryb_bodyitem_fieldAfterInsert();
    void dsb_bodyitem_fieldStateChange();

protected:
    void setupColumns() override;
};
