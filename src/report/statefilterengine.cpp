#include "statefilterengine.h"
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QVarLengthArray>

namespace {
struct InkKey
{
    QFont font;
    QString text;
    int dpi;
    bool operator==(const InkKey &o) const { return dpi == o.dpi && text == o.text && font == o.font; }
};

size_t qHash(const InkKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.text, k.dpi);
}

// Where a text's glyphs lie relative to its origin. Measuring is costly and a run of sheets draws
// the same axis labels page after page.
QRectF inkRect(const QFont &font, const QString &text, QPaintDevice *device)
{
    thread_local QHash<InkKey, QRectF> known;
    InkKey key{font, text, device->logicalDpiY()};
    auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    if (known.size() > 4000)
        known.clear();
    const QRectF r = QFontMetricsF(font, device).boundingRect(text);
    known.insert(std::move(key), r);
    return r;
}
}

StateFilterEngine::StateFilterEngine(QPainter *target, QPaintDevice *device)
    : QPaintEngine(QPaintEngine::AllFeatures)
    , m_target(target)
    , m_device(device)
{
}

bool StateFilterEngine::begin(QPaintDevice *)
{
    // What the target has now is what it has "applied"; only differences are set on it.
    m_base = m_target->worldTransform();
    m_baseOpacity = m_target->opacity();
    m_baseClipOn = m_target->hasClipping();
    m_baseClip = m_baseClipOn ? m_target->clipPath() : QPainterPath();
    State s;
    s.pen = m_target->pen();
    s.brush = m_target->brush();
    s.brushOrigin = m_target->brushOrigin();
    s.font = m_target->font();
    s.background = m_target->background();
    s.backgroundMode = m_target->backgroundMode();
    s.hints = m_target->renderHints();
    s.composition = m_target->compositionMode();
    m_applied = s;
    m_want = s;
    setActive(true);
    return true;
}

bool StateFilterEngine::end()
{
    setActive(false);
    return true;
}

void StateFilterEngine::setClip(const QPainterPath &deviceClip, Qt::ClipOperation op)
{
    switch (op) {
    case Qt::NoClip:
        m_want.clips.clear();
        m_want.clipOn = false;
        return;
    case Qt::ReplaceClip:
        m_want.clips = {deviceClip};
        break;
    case Qt::IntersectClip:
        // Intersecting with no clip is the same as replacing it.
        if (!m_want.clipOn)
            m_want.clips.clear();
        m_want.clips << deviceClip;
        break;
    }
    m_want.clipOn = true;
}

void StateFilterEngine::updateState(const QPaintEngineState &state)
{
    const DirtyFlags f = state.state();
    if (f & DirtyPen)
        m_want.pen = state.pen();
    if (f & DirtyBrush)
        m_want.brush = state.brush();
    if (f & DirtyBrushOrigin)
        m_want.brushOrigin = state.brushOrigin();
    if (f & DirtyFont)
        m_want.font = state.font();
    if (f & DirtyBackground)
        m_want.background = state.backgroundBrush();
    if (f & DirtyBackgroundMode)
        m_want.backgroundMode = state.backgroundMode();
    if (f & DirtyTransform)
        m_want.transform = state.transform();
    if (f & DirtyHints)
        m_want.hints = state.renderHints();
    if (f & DirtyCompositionMode)
        m_want.composition = state.compositionMode();
    if (f & DirtyOpacity)
        m_want.opacity = state.opacity();
    // A clip comes in the coordinates of the transform it was set under (the painter replays its
    // clips after a restore, each with its own): kept in device space, it compares across restores.
    if (f & DirtyClipPath)
        setClip(state.transform().map(state.clipPath()), state.clipOperation());
    else if (f & DirtyClipRegion) {
        QPainterPath p;
        p.addRegion(state.clipRegion());
        setClip(state.transform().map(p), state.clipOperation());
    }
    if (f & DirtyClipEnabled)
        m_want.clipOn = state.isClipEnabled() && !m_want.clips.isEmpty();
}

void StateFilterEngine::flush(const QRectF *bounds, QPointF *shift)
{
    QPainter *t = m_target;
    State &a = m_applied;
    const State &w = m_want;
    // Each chart label clips to its own box, which its text lies well inside: a clip that cuts
    // nothing is not written out (every clip change costs the page a whole graphics state).
    bool clipOn = w.clipOn;
    if (clipOn && bounds) {
        clipOn = false;
        for (const QPainterPath &c : w.clips)
            if (!c.contains(*bounds)) {
                clipOn = true;
                break;
            }
    }
    if (clipOn != a.clipOn || (clipOn && w.clips != a.clips)) {
        // Clips are given in device space: set under the base transform.
        t->setWorldTransform(m_base);
        a.transform = QTransform();
        if (!clipOn) {
            if (m_baseClipOn)
                t->setClipPath(m_baseClip, Qt::ReplaceClip);
            else
                t->setClipping(false);
        } else {
            if (m_baseClipOn)
                t->setClipPath(m_baseClip, Qt::ReplaceClip);
            for (qsizetype i = 0; i < w.clips.size(); ++i)
                t->setClipPath(w.clips[i], i == 0 && !m_baseClipOn ? Qt::ReplaceClip : Qt::IntersectClip);
        }
        a.clipOn = clipOn;
        a.clips = clipOn ? w.clips : QList<QPainterPath>();
    }
    if (shift)
        *shift = QPointF();
    if (w.transform != a.transform) {
        // Items differ mostly by where they stand: a drawing that a move alone would give the same
        // look is moved instead, as a new transform costs the page a whole graphics state again.
        const QTransform &x = w.transform, &y = a.transform;
        if (shift && x.isAffine() && y.isAffine() && x.m11() == y.m11() && x.m12() == y.m12()
            && x.m21() == y.m21() && x.m22() == y.m22() && y.isInvertible()) {
            *shift = y.inverted().map(x.map(QPointF()));
        } else {
            t->setWorldTransform(w.transform * m_base);
            a.transform = w.transform;
        }
    }
    if (w.pen != a.pen) {
        t->setPen(w.pen);
        a.pen = w.pen;
    }
    if (w.brush != a.brush) {
        t->setBrush(w.brush);
        a.brush = w.brush;
    }
    if (w.brushOrigin != a.brushOrigin) {
        t->setBrushOrigin(w.brushOrigin);
        a.brushOrigin = w.brushOrigin;
    }
    if (w.font != a.font) {
        t->setFont(w.font);
        a.font = w.font;
    }
    if (w.background != a.background) {
        t->setBackground(w.background);
        a.background = w.background;
    }
    if (w.backgroundMode != a.backgroundMode) {
        t->setBackgroundMode(w.backgroundMode);
        a.backgroundMode = w.backgroundMode;
    }
    if (w.hints != a.hints) {
        t->setRenderHints(~w.hints, false);
        t->setRenderHints(w.hints, true);
        a.hints = w.hints;
    }
    if (w.composition != a.composition) {
        t->setCompositionMode(w.composition);
        a.composition = w.composition;
    }
    if (w.opacity != a.opacity) {
        t->setOpacity(w.opacity * m_baseOpacity);
        a.opacity = w.opacity;
    }
}

bool StateFilterEngine::movable() const
{
    // Plain colours look the same wherever they stand; patterns and gradients are tied to the origin.
    auto plain = [](const QBrush &b) { return b.style() == Qt::NoBrush || b.style() == Qt::SolidPattern; };
    return plain(m_want.brush) && plain(m_want.pen.brush());
}

void StateFilterEngine::drawRects(const QRectF *rects, int rectCount)
{
    QPointF d;
    flush(nullptr, movable() ? &d : nullptr);
    if (d.isNull()) {
        m_target->drawRects(rects, rectCount);
        return;
    }
    QVarLengthArray<QRectF, 16> moved(rects, rects + rectCount);
    for (QRectF &r : moved)
        r.translate(d);
    m_target->drawRects(moved.constData(), rectCount);
}

void StateFilterEngine::drawLines(const QLineF *lines, int lineCount)
{
    QPointF d;
    flush(nullptr, movable() ? &d : nullptr);
    if (d.isNull()) {
        m_target->drawLines(lines, lineCount);
        return;
    }
    QVarLengthArray<QLineF, 16> moved(lines, lines + lineCount);
    for (QLineF &l : moved)
        l.translate(d);
    m_target->drawLines(moved.constData(), lineCount);
}

void StateFilterEngine::drawEllipse(const QRectF &r)
{
    QPointF d;
    flush(nullptr, movable() ? &d : nullptr);
    m_target->drawEllipse(r.translated(d));
}

void StateFilterEngine::drawPath(const QPainterPath &path)
{
    QPointF d;
    flush(nullptr, movable() ? &d : nullptr);
    m_target->drawPath(d.isNull() ? path : path.translated(d));
}

void StateFilterEngine::drawPoints(const QPointF *points, int pointCount)
{
    flush();
    m_target->drawPoints(points, pointCount);
}

void StateFilterEngine::drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode)
{
    QPointF d;
    flush(nullptr, movable() ? &d : nullptr);
    QVarLengthArray<QPointF, 64> moved;
    if (!d.isNull()) {
        moved.append(points, pointCount);
        for (QPointF &q : moved)
            q += d;
        points = moved.constData();
    }
    if (mode == PolylineMode)
        m_target->drawPolyline(points, pointCount);
    else
        m_target->drawPolygon(points, pointCount, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
}

void StateFilterEngine::drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr)
{
    flush();
    m_target->drawPixmap(r, pm, sr);
}

void StateFilterEngine::drawTiledPixmap(const QRectF &r, const QPixmap &pixmap, const QPointF &s)
{
    flush();
    m_target->drawTiledPixmap(r, pixmap, s);
}

void StateFilterEngine::drawImage(const QRectF &r, const QImage &pm, const QRectF &sr, Qt::ImageConversionFlags flags)
{
    flush();
    m_target->drawImage(r, pm, sr, flags);
}

void StateFilterEngine::drawTextItem(const QPointF &p, const QTextItem &textItem)
{
    // Passed on as text, so the page keeps searchable glyphs. Its box: the glyphs' own outlines
    // (a label's clip leaves only a pixel beside its advance), with half a pixel to spare.
    const QRectF ink = inkRect(textItem.font(), textItem.text(), m_device);
    const QRectF box = m_want.transform.mapRect(ink.translated(p).adjusted(-0.5, -0.5, 0.5, 0.5));
    QPointF d;
    flush(&box, movable() ? &d : nullptr);
    const QPointF at = p + d;
    // This painter has filled an opaque background behind the text already.
    if (m_applied.backgroundMode == Qt::OpaqueMode) {
        m_target->setBackgroundMode(Qt::TransparentMode);
        m_target->drawTextItem(at, textItem);
        m_target->setBackgroundMode(Qt::OpaqueMode);
        return;
    }
    m_target->drawTextItem(at, textItem);
}

StateFilterDevice::StateFilterDevice(QPainter *target)
    : m_device(target->device())
    , m_engine(target, this)
{
}

StateFilterDevice::~StateFilterDevice() = default;

int StateFilterDevice::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth:
        return m_device->width();
    case PdmHeight:
        return m_device->height();
    case PdmWidthMM:
        return m_device->widthMM();
    case PdmHeightMM:
        return m_device->heightMM();
    case PdmNumColors:
        return m_device->colorCount();
    case PdmDepth:
        return m_device->depth();
    case PdmDpiX:
        return m_device->logicalDpiX();
    case PdmDpiY:
        return m_device->logicalDpiY();
    case PdmPhysicalDpiX:
        return m_device->physicalDpiX();
    case PdmPhysicalDpiY:
        return m_device->physicalDpiY();
    case PdmDevicePixelRatio:
        return m_device->devicePixelRatio();
    case PdmDevicePixelRatioScaled:
        return int(m_device->devicePixelRatioF() * QPaintDevice::devicePixelRatioFScale());
    }
    return QPaintDevice::metric(m);
}
