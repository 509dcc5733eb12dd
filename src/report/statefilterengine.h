#pragma once
#include <QBrush>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

class QPainter;

// Passes drawing on to another painter, setting that painter's pen, brush, transform, clip and the
// rest only where they really changed. A chart's items each save and restore the painter, and a PDF
// painter writes its whole state into the page at every restore; behind this filter only the drawing
// and the real changes reach the page.
class StateFilterEngine : public QPaintEngine
{
public:
    // target draws in the device space of this engine's painter; it keeps its own transform as base.
    // device: the one this engine paints for (texts are measured on it).
    StateFilterEngine(QPainter *target, QPaintDevice *device);

    bool begin(QPaintDevice *) override;
    bool end() override;
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override;

    void drawRects(const QRectF *rects, int rectCount) override;
    void drawLines(const QLineF *lines, int lineCount) override;
    void drawEllipse(const QRectF &r) override;
    void drawPath(const QPainterPath &path) override;
    void drawPoints(const QPointF *points, int pointCount) override;
    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override;
    void drawTiledPixmap(const QRectF &r, const QPixmap &pixmap, const QPointF &s) override;
    void drawImage(const QRectF &r, const QImage &pm, const QRectF &sr, Qt::ImageConversionFlags flags) override;
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override;

private:
    struct State
    {
        QPen pen;
        QBrush brush;
        QPointF brushOrigin;
        QFont font;
        QBrush background;
        Qt::BGMode backgroundMode = Qt::TransparentMode;
        QTransform transform;
        QPainter::RenderHints hints;
        QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
        qreal opacity = 1;
        bool clipOn = false;
        // Clip paths in this engine's device space, intersected in turn.
        QList<QPainterPath> clips;
    };
    void setClip(const QPainterPath &deviceClip, Qt::ClipOperation op);
    // bounds: where the drawing lies in device space, if known; a clip that holds it all is left off.
    // shift: where the transform differs from the one set only by a move, it is left and the move
    // (in logical units) given here, to be added to the drawing.
    void flush(const QRectF *bounds = nullptr, QPointF *shift = nullptr);
    bool movable() const;

    QPainter *m_target;
    QPaintDevice *m_device;
    QTransform m_base;
    qreal m_baseOpacity = 1;
    bool m_baseClipOn = false;
    QPainterPath m_baseClip;
    State m_want;
    State m_applied;
};

// The device a chart scene paints on; its metrics are the target's, so texts lay out the same.
class StateFilterDevice : public QPaintDevice
{
public:
    explicit StateFilterDevice(QPainter *target);
    ~StateFilterDevice() override;
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    QPaintDevice *m_device;
    mutable StateFilterEngine m_engine;
};
