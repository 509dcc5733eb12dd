#pragma once
#include <QDate>
#include <QDateTime>

// Small calculations the growth screen and the growth sheet share.
namespace GrowthCalc {

// Obesity rate in percent: weight / standard weight * 100, 0 when the standard weight is not above 0.
double FatRate(double Weight, double StandardWeight);

// Whole months between a measurement day and now (with its time of day): the days between them
// divided by 30.4375, truncated toward zero. The average-height curve lies that many monthly
// increments below today's average.
int WholeMonthsBefore(const QDate &day, const QDateTime &now);

}
