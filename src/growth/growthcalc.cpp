#include "growthcalc.h"
#include <cmath>

namespace GrowthCalc {

double FatRate(double Weight, double StandardWeight)
{
    if (!(StandardWeight > 0))
        return 0;
    const double r = Weight / StandardWeight * 100;
    return std::isfinite(r) ? r : 0;
}

int WholeMonthsBefore(const QDate &day, const QDateTime &now)
{
    if (!day.isValid() || !now.isValid())
        return 0;
    // Wall-clock days, as the calendar counts them, with the time of day as a fraction.
    const double days = double(day.daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
    return int(std::trunc(days / 30.4375));
}

}
