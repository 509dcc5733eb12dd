#pragma once
#include <QString>

class QPrinter;

// The gym's name, web address, telephone and martial art as the login left them on the main window;
// the printed sheets read them. Empty without a main window.
struct GymIdentity
{
    QString FGymName;
    QString FWebAddress;
    QString FTel;
    QString FMartialArt;

    static GymIdentity current();
    // The application's printer, or none without a main window.
    static QPrinter *printer();
};
