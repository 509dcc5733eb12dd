/*
 * Fills chart series with points and looks series up by name. Every add variant ends in
 * ChartSeries::add, which appends one ChartPoint, so a date, a category or a polar value becomes a
 * plain x before it is stored. Dates and date-times become milliseconds since 1970, with their
 * wall-clock fields read as UTC, and xToDateTime turns such an x back. ChartSpec compares series
 * names case-insensitively and returns the first match.
 */
#include "chartspec.h"

#include <stdexcept>

void ChartSeries::add(double x, double y, const QString &label, const QColor &color)
{
    points.append(ChartPoint{x, y, label, color});
}

void ChartSeries::addDate(const QDate &date, double y, const QString &label, const QColor &color)
{
    add(dateToX(date), y, label, color);
}

void ChartSeries::addDateTime(const QDateTime &dateTime, double y)
{
    add(dateTimeToX(dateTime), y);
}

void ChartSeries::addCategory(const QString &label, double y, const QColor &color)
{
    // The category index is the number of points already in the series, so the first call gives x
    // 0, the next 1, and so on; a series that already had plain add calls continues from their
    // count.
    add(points.size(), y, label, color);
}

void ChartSeries::addPolar(double angle, double radius, const QColor &color)
{
    add(angle, radius, QString(), color);
}

double ChartSeries::dateToX(const QDate &date)
{
    return double(QDateTime(date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
}

double ChartSeries::dateTimeToX(const QDateTime &dt)
{
    // The wall-clock time as if it were UTC, like dates.
    return double(QDateTime(dt.date(), dt.time(), Qt::UTC).toMSecsSinceEpoch());
}

QDateTime ChartSeries::xToDateTime(double x)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(x), Qt::UTC);
}

ChartSeries *ChartSpec::findSeries(const QString &name)
{
    for (auto &s : series)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const ChartSeries *ChartSpec::findSeries(const QString &name) const
{
    return const_cast<ChartSpec *>(this)->findSeries(name);
}

ChartSeries &ChartSpec::seriesNamed(const QString &name)
{
    if (auto *s = findSeries(name))
        return *s;
    throw std::invalid_argument(("chart series not found: " + name).toStdString());
}

ChartSeries &ChartSpec::addSeries(const QString &name, ChartSeries::Type type)
{
    ChartSeries s;
    s.name = name;
    s.type = type;
    series.append(s);
    return series.last();
}

void ChartSpec::clearPoints()
{
    for (auto &s : series)
        s.clear();
}
