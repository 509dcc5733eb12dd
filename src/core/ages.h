#pragma once
#include <QDate>
#include <QDateTime>

// Ages as the program shows, grades and looks them up: the calendar age in whole years and the months
// past the last birthday. n is the largest number of whole months such that Birth moved forward n months
// (the day clamped to the end of a shorter month) is not after Reference; years = n div 12 and
// months = n mod 12, rounded toward minus infinity, so a Reference before Birth gives negative years.
// A null date on either side (no birth date known) gives 0.
int AgeYears(const QDate &Reference, const QDate &Birth);
int AgeMonths(const QDate &Reference, const QDate &Birth);

// Registration and issue dates of members are Unix seconds of the local wall-clock time counted as if
// it were UTC, so a date at local midnight is a multiple of 86400.
qint64 WallClockSeconds(const QDateTime &wallClock);
qint64 WallClockSeconds(const QDate &day);
QDateTime FromWallClockSeconds(qint64 seconds);
