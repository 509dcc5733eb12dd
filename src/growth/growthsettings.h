#pragma once
#include <QString>

// The growth diagnosis's settings in Config.ini beside the program (the scale's port is ScalePort's): the
// monthly increments that bring the age table's averages to a member's exact age (section Data).
// A missing file, section or key, or a value that is not a number, gives the default.
namespace GrowthSettings {

QString configFile();

double heightStep(); // Data/HAVG, cm per month, 0.5
double weightStep(); // Data/WAVG, kg per month, 0.36

// General notation, a point as separator. False when the file cannot be written (error says why).
bool setSteps(double havg, double wavg, QString *error = nullptr);

// For the settings dialogs (title: the dialog's caption). Whether Config.ini can be read; when it is
// there but cannot be, says so: the dialog then shows defaults it did not read and must not save them.
bool readableOrSay(const QString &title);

}
