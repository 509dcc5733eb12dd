#pragma once
#include <QString>

// What the main window asks of the member list in its left panel. The list implements it, so that the
// main window can hand over the guidance text and mode without knowing the list's class.
class IMemberList
{
public:
    virtual ~IMemberList() = default;
    // Stores the guidance text in the list's FMessageText; nothing else happens.
    virtual void SetMessageText(const QString &Value) = 0;
    // Applies guidance mode 0 to 3 with the text stored last.
    virtual void ApplyMessage(int Mode) = 0;
    // Enables or disables both class boxes.
    virtual void SetClassFilterEnabled(bool Value) = 0;
};
