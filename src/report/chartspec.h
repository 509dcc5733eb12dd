#pragma once
#include "reportfont.h"
#include "reportpicture.h"
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// One point of a chart series. x is a plain number, a date (milliseconds since 1970 in UTC, see
// ChartSeries::addDate), a category index (bar charts) or an angle in degrees (polar charts).
struct ChartPoint
{
    double x = 0;
    double y = 0;
    QString label;
    QColor color; // invalid: the series colour
    bool operator==(const ChartPoint &) const = default;
};

struct ChartSeries
{
    enum class Type { Line, Bar, Pie, PolarBar };

    QString name;
    Type type = Type::Line;
    QString title;           // legend text
    QColor color = Qt::red;
    double width = 2;        // line or bar pen, pixels at 96 dpi
    bool visible = true;
    bool marks = false;      // value labels at the points (slice labels of a pie)
    ReportFont markFont;
    bool pointMarkers = false;
    double barWidth = 0.5;   // share of a category's slot
    int explode = -1;        // pie: index of the exploded slice, -1 none
    bool explodeLargest = false;
    double explodePercent = 5; // of the radius
    // Filled from a dataset at run time when `dataSet` is set: one point per row in view.
    QString dataSet, xField, yField, labelField;
    QList<ChartPoint> points;

    bool operator==(const ChartSeries &) const = default;

    void clear() { points.clear(); }
    void add(double x, double y, const QString &label = {}, const QColor &color = {});
    // x of a date: midnight UTC of the day, so a date axis never meets daylight-saving jumps.
    void addDate(const QDate &date, double y, const QString &label = {}, const QColor &color = {});
    void addDateTime(const QDateTime &dateTime, double y);
    // Bar and pie charts: the next category (x = its index).
    void addCategory(const QString &label, double y, const QColor &color = {});
    // Polar bar: angle in degrees, 0 pointing right and counting anticlockwise.
    void addPolar(double angle, double radius, const QColor &color = {});

    static double dateToX(const QDate &date);
    static double dateTimeToX(const QDateTime &dateTime);
    static QDateTime xToDateTime(double x);
};

struct ChartAxis
{
    bool visible = true;
    bool automatic = true;   // scale to the points (exactly, like the sheets' charts)
    double min = 0, max = 0; // when not automatic
    double step = 0;         // tick spacing, 0 chooses one
    bool grid = true;
    ReportFont labelFont{QStringLiteral("굴림"), 8};
    QColor labelColor = Qt::black;
    // Date axis: a date format ("yy-MM"), value axis: a number format ("#,##0.0").
    QString format;
    bool multiLine = false;  // date labels break after their first separator ("09-" over "05")

    bool operator==(const ChartAxis &) const = default;
};

// Everything needed to draw one chart; ChartBuilder turns it into a QChart, for a page or a screen.
class ChartSpec
{
public:
    enum class Kind { Line, Bar, Pie, Polar };
    enum class XAxisType { Value, Date, Category };

    Kind kind = Kind::Line;
    XAxisType xType = XAxisType::Value;
    QString title;
    ReportFont titleFont{QStringLiteral("굴림"), 10, false, true};
    bool legend = false;
    QColor background = Qt::white;       // the whole chart; invalid: transparent
    QColor plotBackground;               // the plot area; invalid: transparent
    ReportPicture backgroundPicture;     // stretched over the plot area
    double margin = 4;                   // pixels at 96 dpi round the chart
    ChartAxis xAxis, yAxis;              // polar: xAxis is the angle, yAxis the radius
    QStringList categories;              // bar charts; empty: the labels of the first series
    QList<ChartSeries> series;

    bool operator==(const ChartSpec &) const = default;

    ChartSeries *findSeries(const QString &name);
    const ChartSeries *findSeries(const QString &name) const;
    // The named series; throws std::invalid_argument when the chart has none of that name.
    ChartSeries &seriesNamed(const QString &name);
    ChartSeries &addSeries(const QString &name, ChartSeries::Type type);
    void clearPoints();
};
