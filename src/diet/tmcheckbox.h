#pragma once
#include <QCheckBox>

// A check box of the diet checklist: the member's name as its caption, the member's identifier beside.
class TMCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    QString FUid;
};
