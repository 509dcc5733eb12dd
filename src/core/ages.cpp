#include "ages.h"

namespace {
// Whole months from Birth to Reference (see ages.h).
int wholeMonths(const QDate &reference, const QDate &birth)
{
    int n = (reference.year() - birth.year()) * 12 + (reference.month() - birth.month());
    // addMonths clamps the day, so the moved date grows with n and one step either way settles it.
    while (birth.addMonths(n) > reference)
        --n;
    while (birth.addMonths(n + 1) <= reference)
        ++n;
    return n;
}

int floorDiv(int a, int b)
{
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}

int AgeYears(const QDate &Reference, const QDate &Birth)
{
    if (!Reference.isValid() || !Birth.isValid())
        return 0;
    return floorDiv(wholeMonths(Reference, Birth), 12);
}

int AgeMonths(const QDate &Reference, const QDate &Birth)
{
    if (!Reference.isValid() || !Birth.isValid())
        return 0;
    const int n = wholeMonths(Reference, Birth);
    return n - floorDiv(n, 12) * 12;
}

qint64 WallClockSeconds(const QDateTime &wallClock)
{
    return QDateTime(wallClock.date(), wallClock.time(), Qt::UTC).toSecsSinceEpoch();
}

qint64 WallClockSeconds(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
}

QDateTime FromWallClockSeconds(qint64 seconds)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return QDateTime(utc.date(), utc.time());
}
