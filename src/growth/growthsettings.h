#pragma once
#include <QString>

// The growth diagnosis's settings in Config.ini beside the program: the scale's port (section Com) and
// the monthly increments that bring the age table's averages to a member's exact age (section Data).
// A missing file, section or key, or a value that is not a number, gives the default.
namespace GrowthSettings {

QString configFile();

QString portText();  // Com/cport as text, "1" when missing
int portNumber();    // Com/cport as a number, 1 when missing or not a number
double heightStep(); // Data/HAVG, cm per month, 0.5
double weightStep(); // Data/WAVG, kg per month, 0.36

bool setPortNumber(int n);
// General notation, a point as separator.
bool setSteps(double havg, double wavg);

}
