#pragma once
#include <QString>

// update.ini in the installation folder.

// Reads the installed version and the switches into the state; true when the check is to proceed
// (an update address is set and the check is on).
bool ReadUpdateIni();

// update.ini in the installation folder.
QString UpdateIniPath();

// For a completed installation: update.ini's text (current, empty when there is none) with the list's
// version data, its addresses and main program written in, and every other line as it was. The new text
// goes into place with the release's files, in the same commit.
QByteArray UpdatedIniText(const QByteArray &current);

// The maker's web site for the window's link: [updater] homepage; empty when not set.
QString ReadMakerSite();
