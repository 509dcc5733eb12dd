#include "chartbuilder.h"
#include "reportformat.h"
#include "reportwork.h"
#include "statefilterengine.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsItemGroup>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QStyleOptionGraphicsItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPolarChart>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>
#include <memory>

namespace {

QPen seriesPen(const QColor &c, double width)
{
    QPen p(c, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// A line series with its title, pen, points and marks.
QLineSeries *lineSeries(const ChartSeries &s)
{
    auto *ls = new QLineSeries;
    ls->setName(s.title);
    ls->setPen(seriesPen(s.color, s.width));
    for (const auto &p : s.points)
        ls->append(p.x, p.y);
    ls->setPointsVisible(s.pointMarkers);
    ls->setPointLabelsVisible(s.marks);
    // The value only: "@xPoint" of a date axis is a count of milliseconds.
    ls->setPointLabelsFormat(QStringLiteral("@yPoint"));
    ls->setPointLabelsClipping(false);
    return ls;
}

void styleAxis(QAbstractAxis *axis, const ChartAxis &a)
{
    axis->setLabelsFont(a.labelFont.screenFont());
    axis->setLabelsColor(a.labelColor);
    axis->setGridLineVisible(a.grid);
    axis->setVisible(a.visible);
}

double niceStep(double range, int wanted)
{
    if (range <= 0)
        return 1;
    double raw = range / wanted;
    double mag = std::pow(10.0, std::floor(std::log10(raw)));
    double n = raw / mag;
    double step = n < 1.5 ? 1 : n < 3 ? 2 : n < 7 ? 5 : 10;
    return step * mag;
}

int decimalsOf(double step)
{
    int d = 0;
    while (d < 6 && std::fabs(step * std::pow(10.0, d) - std::round(step * std::pow(10.0, d))) > 1e-9)
        ++d;
    return d;
}

// Sets up a new axis, or a kept one for new points (axis: nullptr makes one).
QValueAxis *valueAxis(const ChartAxis &a, double lo, double hi, double lengthPx, QValueAxis *axis = nullptr)
{
    if (!axis)
        axis = new QValueAxis;
    if (!a.automatic) {
        lo = a.min;
        hi = a.max;
    }
    if (hi <= lo)
        hi = lo + 1;
    axis->setRange(lo, hi);
    double step = a.step > 0 ? a.step : niceStep(hi - lo, qBound(2, int(lengthPx / 40), 8));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickInterval(step);
    axis->setTickAnchor(std::ceil(lo / step - 1e-9) * step);
    axis->setLabelFormat(a.format.isEmpty() ? QStringLiteral("%.%1f").arg(decimalsOf(step)) : a.format);
    // Three-digit heights were shown as "..." in a narrow chart.
    axis->setTruncateLabels(false);
    styleAxis(axis, a);
    return axis;
}

// Monthly ticks for a date axis: the first day of each month inside the range, or inside
// tickLo..tickHi where the range was widened for room (a month of the margin is not shown).
QCategoryAxis *dateAxis(const ChartAxis &a, double lo, double hi, double lengthPx, bool empty,
                        QCategoryAxis *axis = nullptr, double tickLo = qQNaN(), double tickHi = qQNaN())
{
    if (hi <= lo)
        hi = lo + 86400000.0;
    const QString fmt = a.format.isEmpty() ? QStringLiteral("yy-MM") : a.format;
    const double labelLo = qIsNaN(tickLo) ? lo : qMax(lo, tickLo);
    const double labelHi = qIsNaN(tickHi) ? hi : qMin(hi, tickHi);
    QDate first = ChartSeries::xToDateTime(labelLo).date();
    QDate m(first.year(), first.month(), 1);
    if (ChartSeries::dateToX(m) < labelLo)
        m = m.addMonths(1);
    QList<QDate> ticks;
    // An empty chart has no dates to label.
    for (; !empty && ChartSeries::dateToX(m) <= labelHi; m = m.addMonths(1))
        ticks << m;
    int every = qMax(1, int(a.step));
    int room = qMax(1, int(lengthPx / 26));
    while (ticks.size() / every > room)
        ++every;
    QStringList used;
    QList<double> at;
    const bool dashInFont = a.multiLine && QFontMetricsF(a.labelFont.screenFont()).inFontUcs4(0x2013);
    for (int i = 0; i < ticks.size(); i += every) {
        QString label = ReportFormat::formatDate(fmt, ticks[i]);
        if (a.multiLine) {
            for (int k = 0; k < label.size() - 1; ++k) {
                if (!label.at(k).isLetterOrNumber()) {
                    // A reader of the PDF takes a hyphen at a line's end for a word broken in two
                    // ("26-" over "01" read "2601"); an en dash it keeps.
                    if (label.at(k) == QLatin1Char('-') && dashInFont)
                        label[k] = QChar(0x2013);
                    label = label.left(k + 1) + "<br>" + label.mid(k + 1);
                    break;
                }
            }
        }
        while (used.contains(label)) // the axis wants distinct labels
            label += QChar(0x200B);
        used << label;
        at << ChartSeries::dateToX(ticks[i]);
    }
    // A kept axis with the same start and months keeps its labels: each change lays the axis out again.
    bool same = axis && axis->startValue() == lo && axis->categoriesLabels() == used;
    for (int i = 0; same && i < used.size(); ++i)
        same = axis->endValue(used[i]) == at[i];
    if (!axis) {
        axis = new QCategoryAxis;
    } else if (!same) {
        for (const QString &label : axis->categoriesLabels())
            axis->remove(label);
    }
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setTruncateLabels(false);
    axis->setStartValue(lo);
    axis->setRange(lo, hi);
    if (!same)
        for (int i = 0; i < used.size(); ++i)
            axis->append(used[i], at[i]);
    styleAxis(axis, a);
    return axis;
}

void applyCommon(QChart *chart, const ChartSpec &spec)
{
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setDropShadowEnabled(false);
    if (chart->layout())
        chart->layout()->setContentsMargins(0, 0, 0, 0);
    int m = qRound(spec.margin);
    chart->setMargins(QMargins(m, m, m, m));
    if (spec.background.isValid() && spec.background.alpha() > 0) {
        chart->setBackgroundVisible(true);
        chart->setBackgroundBrush(spec.background);
        chart->setBackgroundPen(Qt::NoPen);
    } else {
        chart->setBackgroundVisible(false);
    }
    if (spec.plotBackground.isValid() && spec.plotBackground.alpha() > 0) {
        chart->setPlotAreaBackgroundVisible(true);
        chart->setPlotAreaBackgroundBrush(spec.plotBackground);
    }
    chart->setTitle(spec.title);
    chart->setTitleFont(spec.titleFont.screenFont());
    chart->legend()->setVisible(spec.legend);
    if (spec.legend)
        chart->legend()->setAlignment(Qt::AlignBottom);

    const QImage pic = spec.backgroundPicture.image();
    if (!pic.isNull()) {
        chart->setPlotAreaBackgroundVisible(true);
        auto fit = [chart, pic](const QRectF &area) {
            if (area.width() <= 0 || area.height() <= 0)
                return;
            // Full resolution texture scaled by the brush, so a printed page stays sharp.
            QBrush b(pic);
            b.setTransform(QTransform::fromTranslate(area.left(), area.top())
                               .scale(area.width() / pic.width(), area.height() / pic.height()));
            chart->setPlotAreaBackgroundBrush(b);
            chart->setPlotAreaBackgroundPen(Qt::NoPen);
        };
        QObject::connect(chart, &QChart::plotAreaChanged, chart, fit);
    }
}

QList<const ChartSeries *> visibleSeries(const ChartSpec &spec)
{
    QList<const ChartSeries *> out;
    for (const auto &s : spec.series)
        if (s.visible)
            out << &s;
    return out;
}

// Room in pixels that the outermost points need beyond themselves: half a line's width, a marker,
// and a value label (above the point, centred on it).
struct Room
{
    double before = 0, after = 0;
};

Room roomAround(const ChartSpec &spec, bool vertical)
{
    Room r;
    for (const ChartSeries *s : visibleSeries(spec)) {
        if (s->points.isEmpty())
            continue;
        double edge = s->width / 2 + 2;
        if (s->pointMarkers)
            edge = qMax(edge, 9.0);
        r.before = qMax(r.before, edge);
        r.after = qMax(r.after, edge);
        if (!s->marks)
            continue;
        const QFontMetricsF fm(s->markFont.screenFont());
        if (vertical) {
            r.after = qMax(r.after, edge + fm.height() + 2);
        } else {
            double widest = 0;
            for (const auto &p : s->points)
                widest = qMax(widest, fm.horizontalAdvance(QString::number(p.y)));
            r.before = qMax(r.before, widest / 2 + 2);
            r.after = qMax(r.after, widest / 2 + 2);
        }
    }
    return r;
}

// Widens lo..hi so that the room fits inside a plot of about lengthPx.
void widen(double &lo, double &hi, const Room &room, double lengthPx)
{
    const double usable = qMax(20.0, lengthPx - room.before - room.after);
    const double perPx = (hi - lo) / usable;
    lo -= room.before * perPx;
    hi += room.after * perPx;
}

// The axes of a line chart for the spec's points: new ones, or the kept ones set anew.
QPair<QAbstractAxis *, QValueAxis *> lineAxes(const ChartSpec &spec, const QSizeF &size,
                                              QAbstractAxis *keptX = nullptr, QValueAxis *keptY = nullptr)
{
    auto [xlo, xhi] = ChartBuilder::autoRange(spec, false);
    auto [ylo, yhi] = ChartBuilder::autoRange(spec, true);
    if (!spec.xAxis.automatic) {
        xlo = spec.xAxis.min;
        xhi = spec.xAxis.max;
    }
    bool empty = true;
    for (const ChartSeries *s : visibleSeries(spec))
        empty &= s->points.isEmpty();
    // A fixed x range widens too: a screen showing the last twelve months up to today had today's
    // value label cut at the right edge. A fixed y range stays exact (a background picture may
    // stand for it).
    ChartAxis xAxis = spec.xAxis;
    xAxis.automatic = true;
    const double fixedLo = spec.xAxis.automatic ? qQNaN() : xlo, fixedHi = spec.xAxis.automatic ? qQNaN() : xhi;
    if (!empty) {
        // The plot is the chart less its axis labels and title, roughly.
        const QDate firstMonth = ChartSeries::xToDateTime(xlo).date();
        widen(xlo, xhi, roomAround(spec, false), size.width() - 50);
        // A monthly axis starts on the first of the first month, so that month has its label.
        if (spec.xAxis.automatic && spec.xType == ChartSpec::XAxisType::Date)
            xlo = qMin(xlo, ChartSeries::dateToX(QDate(firstMonth.year(), firstMonth.month(), 1)));
        if (spec.yAxis.automatic)
            widen(ylo, yhi, roomAround(spec, true), size.height() - 40 - (spec.title.isEmpty() ? 0 : 20)
                                                        - (spec.legend ? 20 : 0));
    }
    QAbstractAxis *ax = spec.xType == ChartSpec::XAxisType::Date
                            ? static_cast<QAbstractAxis *>(dateAxis(xAxis, xlo, xhi, size.width(),
                                                                    empty && spec.xAxis.automatic,
                                                                    qobject_cast<QCategoryAxis *>(keptX), fixedLo,
                                                                    fixedHi))
                            : valueAxis(xAxis, xlo, xhi, size.width(), qobject_cast<QValueAxis *>(keptX));
    QValueAxis *ay = valueAxis(spec.yAxis, ylo, yhi, size.height(), keptY);
    // Nothing measured: an automatic axis has no values to label (it showed a lone "0").
    ay->setLabelsVisible(!(empty && spec.yAxis.automatic));
    return {ax, ay};
}

// Value labels of points close together were drawn over each other ("159.4159.7"): a label that
// would touch one already shown in the chart is left out. Asked again whenever the plot changes.
void thinMarks(QChart *chart)
{
    QList<QRectF> shown;
    for (QAbstractSeries *abstract : chart->series()) {
        auto *ls = qobject_cast<QLineSeries *>(abstract);
        if (!ls || !ls->pointLabelsVisible())
            continue;
        const QFontMetricsF fm(ls->pointLabelsFont());
        const double above = (ls->pointsVisible() ? ls->markerSize() / 2 : 0) + ls->pen().widthF() / 2 + 2;
        const QList<QPointF> points = ls->points();
        for (int i = 0; i < points.size(); ++i) {
            const QPointF at = chart->mapToPosition(points[i], ls);
            const QString text = QString::number(points[i].y());
            const double w = fm.horizontalAdvance(text) + 2, h = fm.height();
            const QRectF label(at.x() - w / 2, at.y() - above - h, w, h);
            bool free = true;
            for (const QRectF &r : shown)
                free = free && !r.intersects(label);
            ls->setPointConfiguration(i, QXYSeries::PointConfiguration::LabelVisibility, free);
            if (free)
                shown << label;
        }
    }
}

void buildLine(QChart *chart, const ChartSpec &spec, const QSizeF &size)
{
    auto [ax, ay] = lineAxes(spec, size);
    chart->addAxis(ax, Qt::AlignBottom);
    chart->addAxis(ay, Qt::AlignLeft);
    for (const ChartSeries *s : visibleSeries(spec)) {
        auto *ls = lineSeries(*s);
        ls->setPointLabelsFont(s->markFont.screenFont());
        chart->addSeries(ls);
        ls->attachAxis(ax);
        ls->attachAxis(ay);
        if (s->title.isEmpty())
            for (auto *m : chart->legend()->markers(ls))
                m->setVisible(false);
    }
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart] { thinMarks(chart); });
}

// A line chart built for a spec that differs only in its points takes the new points and axes.
void updateLine(QChart *chart, const ChartSpec &spec, const QSizeF &size)
{
    // In place: a new axis would leave the old one's items in the scene until the event loop ran.
    const QList<QAbstractAxis *> xs = chart->axes(Qt::Horizontal), ys = chart->axes(Qt::Vertical);
    lineAxes(spec, size, xs.value(0), qobject_cast<QValueAxis *>(ys.value(0)));
    const QList<QAbstractSeries *> series = chart->series();
    int i = 0;
    for (const ChartSeries *s : visibleSeries(spec)) {
        auto *ls = static_cast<QLineSeries *>(series.at(i++));
        QList<QPointF> points;
        points.reserve(s->points.size());
        for (const auto &p : s->points)
            points.append(QPointF(p.x, p.y));
        ls->replace(points);
    }
}

void buildBar(QChart *chart, const ChartSpec &spec, const QSizeF &size)
{
    QStringList cats = spec.categories;
    if (cats.isEmpty()) {
        for (const auto &s : spec.series) {
            if (!s.points.isEmpty()) {
                for (const auto &p : s.points)
                    cats << p.label;
                break;
            }
        }
    }
    QStringList unique;
    for (QString c : cats) {
        while (unique.contains(c))
            c += QChar(0x200B);
        unique << c;
    }
    auto *ax = new QBarCategoryAxis;
    ax->append(unique);
    styleAxis(ax, spec.xAxis);
    auto [ylo, yhi] = ChartBuilder::autoRange(spec, true);
    if (spec.yAxis.automatic)
        ylo = qMin(0.0, ylo);
    QValueAxis *ay = valueAxis(spec.yAxis, ylo, yhi, size.height());
    chart->addAxis(ax, Qt::AlignBottom);
    chart->addAxis(ay, Qt::AlignLeft);

    const int n = unique.size();
    QBarSeries *plain = nullptr;
    for (const ChartSeries *s : visibleSeries(spec)) {
        if (s->type == ChartSeries::Type::Bar) {
            bool ownColours = false;
            for (const auto &p : s->points)
                ownColours |= p.color.isValid();
            if (ownColours) {
                // One set per point, each holding only its own category: a bar per category in the
                // point's colour (Qt colours bars by set).
                auto *stack = new QStackedBarSeries;
                stack->setBarWidth(s->barWidth);
                stack->setLabelsVisible(s->marks);
                for (int i = 0; i < s->points.size(); ++i) {
                    const auto &p = s->points[i];
                    auto *set = new QBarSet(p.label);
                    int at = qBound(0, int(std::lround(p.x)), qMax(0, n - 1));
                    for (int k = 0; k < n; ++k)
                        set->append(k == at ? p.y : 0.0);
                    QColor c = p.color.isValid() ? p.color : s->color;
                    set->setColor(c);
                    set->setBorderColor(c);
                    set->setLabelFont(s->markFont.screenFont());
                    stack->append(set);
                }
                chart->addSeries(stack);
                stack->attachAxis(ax);
                stack->attachAxis(ay);
            } else {
                if (!plain) {
                    plain = new QBarSeries;
                    plain->setBarWidth(s->barWidth);
                    plain->setLabelsVisible(s->marks);
                    chart->addSeries(plain);
                    plain->attachAxis(ax);
                    plain->attachAxis(ay);
                }
                auto *set = new QBarSet(s->title);
                QVector<double> vals(n, 0.0);
                for (const auto &p : s->points) {
                    int at = int(std::lround(p.x));
                    if (at >= 0 && at < n)
                        vals[at] = p.y;
                }
                for (double v : vals)
                    set->append(v);
                set->setColor(s->color);
                set->setBorderColor(s->color);
                plain->append(set);
            }
        } else if (s->type == ChartSeries::Type::Line) {
            auto *ls = lineSeries(*s);
            chart->addSeries(ls);
            ls->attachAxis(ax);
            ls->attachAxis(ay);
        }
    }
}

void buildPie(QChart *chart, const ChartSpec &spec)
{
    const ChartSeries *s = nullptr;
    for (const ChartSeries *c : visibleSeries(spec))
        if (c->type == ChartSeries::Type::Pie && !s)
            s = c;
    if (!s)
        return;
    auto *pie = new QPieSeries;
    int largest = -1;
    for (int i = 0; i < s->points.size(); ++i)
        if (largest < 0 || s->points[i].y > s->points[largest].y)
            largest = i;
    for (int i = 0; i < s->points.size(); ++i) {
        const auto &p = s->points[i];
        auto *slice = pie->append(p.label, p.y);
        if (p.color.isValid()) {
            slice->setColor(p.color);
            slice->setBorderColor(p.color.darker(110));
        }
        slice->setLabelVisible(s->marks);
        slice->setLabelFont(s->markFont.screenFont());
        slice->setLabelColor(Qt::black);
        if (i == s->explode || (s->explodeLargest && i == largest)) {
            slice->setExploded(true);
            slice->setExplodeDistanceFactor(s->explodePercent / 100.0);
        }
    }
    pie->setPieSize(s->marks ? 0.62 : 0.85);
    chart->addSeries(pie);
}

void buildPolar(QPolarChart *chart, const ChartSpec &spec)
{
    auto *angular = new QValueAxis;
    angular->setRange(0, 360);
    double step = spec.xAxis.step > 0 ? spec.xAxis.step : 30;
    angular->setTickCount(int(360 / step) + 1);
    angular->setLabelFormat("%.0f");
    styleAxis(angular, spec.xAxis);
    auto [lo, hi] = ChartBuilder::autoRange(spec, true);
    auto *radial = new QValueAxis;
    double rmax = spec.yAxis.automatic ? qMax(hi, 1e-9) : spec.yAxis.max;
    double rmin = spec.yAxis.automatic ? qMin(0.0, lo) : spec.yAxis.min;
    radial->setRange(rmin, rmax > rmin ? rmax : rmin + 1);
    radial->setLabelFormat("%g");
    styleAxis(radial, spec.yAxis);
    chart->addAxis(angular, QPolarChart::PolarOrientationAngular);
    chart->addAxis(radial, QPolarChart::PolarOrientationRadial);
    for (const ChartSeries *s : visibleSeries(spec)) {
        for (const auto &p : s->points) {
            QColor c = p.color.isValid() ? p.color : s->color;
            // Ours count anticlockwise from the right; Qt's clockwise from the top.
            double a = std::fmod(450.0 - p.x, 360.0);
            if (a < 0)
                a += 360;
            auto *spoke = new QLineSeries;
            spoke->append(a, rmin);
            spoke->append(a, p.y);
            spoke->setPen(seriesPen(c, s->width));
            chart->addSeries(spoke);
            spoke->attachAxis(angular);
            spoke->attachAxis(radial);
            if (s->pointMarkers) {
                auto *mark = new QScatterSeries;
                mark->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
                mark->setMarkerSize(qMax(6.0, s->width * 2));
                mark->setColor(c);
                mark->setBorderColor(c);
                mark->append(a, p.y);
                chart->addSeries(mark);
                mark->attachAxis(angular);
                mark->attachAxis(radial);
            }
        }
    }
}

} // namespace

QPair<double, double> ChartBuilder::autoRange(const ChartSpec &spec, bool vertical)
{
    bool any = false;
    double lo = 0, hi = 0;
    for (const auto &s : spec.series) {
        if (!s.visible)
            continue;
        for (const auto &p : s.points) {
            double v = vertical ? p.y : p.x;
            if (!any) {
                lo = hi = v;
                any = true;
            } else {
                lo = qMin(lo, v);
                hi = qMax(hi, v);
            }
        }
    }
    if (!any)
        return {0, 1};
    if (hi == lo) {
        // One value: give the axis some height around it.
        double pad = vertical ? qMax(1.0, std::fabs(lo) * 0.05) : 86400000.0 * 15;
        lo -= pad;
        hi += pad;
    }
    return {lo, hi};
}

namespace {
QChart *make(const ChartSpec &spec, const QSizeF &sizePx)
{
    QChart *chart = spec.kind == ChartSpec::Kind::Polar ? new QPolarChart : new QChart;
    applyCommon(chart, spec);
    switch (spec.kind) {
    case ChartSpec::Kind::Line:
        buildLine(chart, spec, sizePx);
        break;
    case ChartSpec::Kind::Bar:
        buildBar(chart, spec, sizePx);
        break;
    case ChartSpec::Kind::Pie:
        buildPie(chart, spec);
        break;
    case ChartSpec::Kind::Polar:
        buildPolar(static_cast<QPolarChart *>(chart), spec);
        break;
    }
    // Laid out once everything is in, so the plot area (and a background picture on it) is final.
    chart->resize(sizePx);
    return chart;
}
}

QChart *ChartBuilder::build(const ChartSpec &spec)
{
    return make(spec, QSizeF(480, 300));
}

namespace {
// The spec without its points: charts whose keys are equal differ only in what they plot.
ChartSpec layoutKey(const ChartSpec &spec)
{
    ChartSpec key = spec;
    key.clearPoints();
    return key;
}

// A scene that draws its items onto a page without first clipping to the chart's rectangle: the
// chart lies inside it, and a PDF painter writes an active clip out again at every change of pen.
// The items paint through a state filter: each saves and restores the painter, and a PDF painter
// would write its whole state into the page at every restore.
class ChartScene : public QGraphicsScene
{
public:
    void paint(QPainter *painter, const QRectF &target, const QRectF &source)
    {
        // The top-level items only (their children are drawn with them): asking the scene for the
        // items in a rectangle strokes every line item's shape to find its bounds.
        QList<QGraphicsItem *> list;
        for (QGraphicsItem *item : items(Qt::AscendingOrder))
            if (!item->parentItem() && item->sceneBoundingRect().intersects(source))
                list << item;
        if (list.isEmpty())
            return;
        painter->save();
        painter->setWorldTransform(QTransform::fromTranslate(target.left(), target.top())
                                       .scale(target.width() / source.width(), target.height() / source.height())
                                       .translate(-source.left(), -source.top()),
                                   true);
        {
            StateFilterDevice filter(painter);
            QPainter p(&filter);
            // Starts as the page's painter is, as it would be drawn directly.
            p.setRenderHints(painter->renderHints());
            p.setPen(painter->pen());
            p.setBrush(painter->brush());
            p.setFont(painter->font());
            drawBackground(&p, source);
            // The options are unused by the scene's own drawing: each item gets its own.
            QList<QStyleOptionGraphicsItem> options(list.size());
            drawItems(&p, int(list.size()), list.data(), options.constData());
            drawForeground(&p, source);
        }
        painter->restore();
    }
};

struct KeptChart
{
    ChartSpec key;
    QList<bool> empty; // per series: a chart does not turn from empty to drawn and back in place
    QSizeF size;
    std::unique_ptr<ChartScene> scene;
    QChart *chart = nullptr;
};

thread_local ChartRenderSession *currentSession = nullptr;
}

struct ChartRenderSession::Kept
{
    QList<std::shared_ptr<KeptChart>> charts;
};

ChartRenderSession::ChartRenderSession()
    : m_outer(currentSession)
    , m_kept(std::make_unique<Kept>())
{
    currentSession = this;
}

ChartRenderSession::~ChartRenderSession()
{
    currentSession = m_outer;
    // The charts are objects of the application's thread.
    if (!m_kept->charts.isEmpty())
        ReportWork::onGuiThread([this] { m_kept.reset(); });
}

ChartRenderSession *ChartRenderSession::current()
{
    return currentSession;
}

ChartRenderSession::Use::Use(ChartRenderSession *session)
    : m_outer(currentSession)
{
    currentSession = session;
}

ChartRenderSession::Use::~Use()
{
    currentSession = m_outer;
}

void ChartBuilder::render(const ChartSpec &spec, QPainter *painter, const QRectF &target, const QSizeF &sizePx)
{
    if (sizePx.width() < 1 || sizePx.height() < 1)
        return;
    std::shared_ptr<KeptChart> kept;
    const bool reusable = currentSession && spec.kind == ChartSpec::Kind::Line;
    ChartSpec key = reusable ? layoutKey(spec) : ChartSpec();
    QList<bool> empty;
    for (const ChartSeries &series : spec.series)
        empty << series.points.isEmpty();
    if (reusable) {
        for (const auto &k : currentSession->m_kept->charts) {
            if (k->size == sizePx && k->empty == empty && k->key == key) {
                kept = k;
                break;
            }
        }
    }
    if (kept) {
        updateLine(kept->chart, spec, sizePx);
        // New points and axes lay the chart out again only once the event loop runs, and a run of
        // pages has none between them: without this a page drew the axes of the page before.
        if (QGraphicsLayout *layout = kept->chart->layout()) {
            layout->invalidate();
            layout->activate();
        }
        thinMarks(kept->chart); // the plot may stay where it was while the points moved
    } else {
        kept = std::make_shared<KeptChart>();
        kept->scene = std::make_unique<ChartScene>();
        // Drawn whole every time: an item index only costs (the grid lines' shapes are stroked for it).
        kept->scene->setItemIndexMethod(QGraphicsScene::NoIndex);
        kept->chart = make(spec, sizePx);
        kept->scene->addItem(kept->chart);
        kept->chart->setGeometry(QRectF(QPointF(0, 0), sizePx));
        kept->scene->setSceneRect(QRectF(QPointF(0, 0), sizePx));
        thinMarks(kept->chart);
        if (reusable) {
            kept->key = std::move(key);
            kept->empty = empty;
            kept->size = sizePx;
            auto &charts = currentSession->m_kept->charts;
            charts.append(kept);
            if (charts.size() > 8)
                charts.removeFirst();
        }
    }
    // Groups and the chart widget paint nothing of their own, but the scene would still set the
    // painter up for each of them, and a PDF painter writes every such set-up into the page.
    // So do empty labels (an untitled chart's title) and lines without a pen; texts and pens change
    // with the points, so this is asked again for each page.
    for (QGraphicsItem *item : kept->scene->items()) {
        if (item->type() == QGraphicsItemGroup::Type || item == kept->chart)
            item->setFlag(QGraphicsItem::ItemHasNoContents);
        else if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item))
            item->setFlag(QGraphicsItem::ItemHasNoContents, text->document()->isEmpty());
        else if (auto *line = qgraphicsitem_cast<QGraphicsLineItem *>(item))
            item->setFlag(QGraphicsItem::ItemHasNoContents, line->pen().style() == Qt::NoPen);
    }
    kept->scene->paint(painter, target, QRectF(QPointF(0, 0), sizePx));
}
