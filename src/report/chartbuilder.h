#pragma once
#include "chartspec.h"
#include <QRectF>
#include <QSizeF>
#include <memory>

class QChart;
class QPainter;

// While one lives (on this thread), ChartBuilder::render() keeps the line charts it drew and draws
// the next chart of the same layout (only the points differ) by giving the kept one the new points
// and axes, instead of building a whole chart again: a run of sheets draws the same charts page after
// page. Printing and export hold one for their run.
//
// Charts are drawn on the application's thread; a page painted on another thread has its charts drawn
// there with the session of the page's thread (ReportRenderer puts it in place with Use), so the
// threads that export pages share one. The kept charts are only ever touched on the application's
// thread, and are let go there.
class ChartRenderSession
{
public:
    ChartRenderSession();
    ~ChartRenderSession();
    ChartRenderSession(const ChartRenderSession &) = delete;
    ChartRenderSession &operator=(const ChartRenderSession &) = delete;

    // The session current on this thread, or nullptr.
    static ChartRenderSession *current();

    // Makes a session (or none) current on this thread while it lives.
    class Use
    {
    public:
        explicit Use(ChartRenderSession *session);
        ~Use();
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

    private:
        ChartRenderSession *m_outer;
    };

private:
    friend class ChartBuilder;
    struct Kept;
    ChartRenderSession *m_outer;
    std::unique_ptr<Kept> m_kept;
};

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
