#pragma once
#include <QString>

// update.ini in the installation folder.

// Reads the installed version and the switches into the state; true when the check is to proceed
// (an update address is set and the check is on).
bool ReadUpdateIni();

// After a completed installation: the list's version data (and its addresses and main program) back into
// update.ini. False when the file could not be written.
bool WriteUpdateIniFile();

// The maker's web site for the window's link: [updater] homepage; empty when not set.
QString ReadMakerSite();
