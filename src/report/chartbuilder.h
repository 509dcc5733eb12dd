#pragma once
#include "chartspec.h"
#include <QRectF>
#include <QSizeF>

class QChart;
class QPainter;

// Turns a ChartSpec into a Qt chart. The same code draws the charts of the printed sheets and of
// the screens: a screen puts build()'s chart in a QChartView, a page calls render().
//
// Kinds: Line (line series on a value or date axis; a date axis ticks once a month, or every `step`
// months, with labels in the axis format, "yy-MM" by default), Bar (bar and line series on a
// category axis, per-point bar colours), Pie (the first pie series; marks; one exploded slice),
// Polar (polar bars: each point a spoke from the centre at its angle, in its own colour, with a square
// marker at its end, drawn as QPolarChart line and scatter series since Qt has no polar bars).
class ChartBuilder
{
public:
    // A new chart; the caller owns it.
    static QChart *build(const ChartSpec &spec);
    // Draws the chart laid out at sizePx (pixels at 96 dpi) into target of the painter.
    static void render(const ChartSpec &spec, QPainter *painter, const QRectF &target, const QSizeF &sizePx);
    // The range an automatic axis takes for the spec's visible series (x: false, y: true).
    static QPair<double, double> autoRange(const ChartSpec &spec, bool vertical);
};
