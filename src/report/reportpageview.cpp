/*
 * Preview widget for one prepared page. Its size is the page's millimetres at 96 dpi times the
 * zoom. Painting goes through ReportRenderer, either into one cached image of the whole page or
 * into a single tile for the exposed area. Changing the page or the zoom drops both images so the
 * next paintEvent redraws them. Highlights are drawn over the image, so setting them keeps the
 * cache. toPage() reverses the same scale for double clicks.
 */
#include "reportpageview.h"
#include "reportrenderer.h"
#include <QMouseEvent>
#include <QPainter>

ReportPageView::ReportPageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ReportPageView::setPage(const ReportPage &page)
{
    m_page = page;
    m_hasPage = true;
    m_cache = QImage();
    m_tile = QImage();
    // Highlights belong to the previous page, so they are dropped with it.
    m_highlights.clear();
    resize(sizeHint());
    updateGeometry();
    update();
}

void ReportPageView::clearPage()
{
    m_page = ReportPage();
    m_hasPage = false;
    m_cache = QImage();
    m_tile = QImage();
    m_highlights.clear();
    update();
}

void ReportPageView::setZoom(double zoom)
{
    // Zoom is clamped to 0.05–8; an unchanged zoom returns early so the cached image survives.
    zoom = qBound(0.05, zoom, 8.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    m_zoom = zoom;
    m_cache = QImage();
    m_tile = QImage();
    resize(sizeHint());
    updateGeometry();
    update();
}

void ReportPageView::setHighlights(const QList<QRectF> &rects)
{
    m_highlights = rects;
    update();
}

QSizeF ReportPageView::pageSizePx() const
{
    // Without a page, the size is A4 at 96 dpi: 210 mm is about 794 px and 297 mm about 1123 px.
    if (!m_hasPage)
        return QSizeF(794, 1123);
    // Millimetres to inches, then to pixels at 96 dpi; 210 mm gives about 793.7.
    return m_page.sizeMm() / 25.4 * 96.0;
}

QSize ReportPageView::sizeHint() const
{
    QSizeF s = pageSizePx() * m_zoom;
    return QSize(qCeil(s.width()) + 1, qCeil(s.height()) + 1);
}

void ReportPageView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QSizeF s = pageSizePx() * m_zoom;
    const QRectF pageRect(0, 0, s.width(), s.height());
    if (!m_hasPage) {
        p.fillRect(pageRect, Qt::white);
        return;
    }
    // Charts are slow to draw, so the page is drawn once per zoom and kept. A page too large to keep
    // whole at this zoom is drawn only where it shows, piece by piece, so that memory follows the
    // window and not the page.
    const qreal dpr = devicePixelRatioF();
    const QSizeF whole(s.width() * dpr, s.height() * dpr);
    // The limit counts device pixels. A4 at zoom 1 and ratio 2 is about 1587 × 2245, roughly 3.6
    // million, so it is cached whole. At zoom 3 it is about 4762 × 6735, roughly 32 million, so it
    // is drawn in tiles.
    if (whole.width() * whole.height() <= kWholePagePixels) {
        if (m_cache.isNull()) {
            // At least one pixel each way, so the image is never null.
            QSize px(qMax(1, qCeil(whole.width())), qMax(1, qCeil(whole.height())));
            m_cache = QImage(px, QImage::Format_RGB32);
            m_cache.fill(Qt::white);
            QPainter ip(&m_cache);
            // The page is rendered at device size; setting the pixel ratio afterwards makes
            // drawImage map it back to logical coordinates.
            ReportRenderer::paint(ip, m_page, QRectF(QPointF(0, 0), QSizeF(px)));
            ip.end();
            m_cache.setDevicePixelRatio(dpr);
        }
        p.drawImage(pageRect.topLeft(), m_cache);
    } else {
        // Only the exposed part of the page is drawn.
        const QRect shown = event->rect() & pageRect.toAlignedRect();
        // Logical coordinates are turned into device pixels, rounding outward; QRect's right and
        // bottom are inclusive, hence the +1 and -1.
        const QRect px(QPoint(qFloor(shown.left() * dpr), qFloor(shown.top() * dpr)),
                       QPoint(qCeil((shown.right() + 1) * dpr) - 1, qCeil((shown.bottom() + 1) * dpr) - 1));
        // The tile is re-rendered only when the exposed device area differs, so repainting the
        // same area reuses it.
        if (m_tileRect != px || m_tile.isNull()) {
            m_tile = ReportRenderer::tile(m_page, whole, px);
            m_tileRect = px;
            m_tile.setDevicePixelRatio(dpr);
        }
        p.drawImage(QPointF(px.topLeft()) / dpr, m_tile);
    }
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(pageRect.adjusted(0, 0, -1, -1));
    if (!m_highlights.isEmpty()) {
        // k is widget pixels per page unit. Each highlight grows 2 px on every side, so its frame
        // sits outside the marked text.
        const double k = s.width() / m_page.size.width();
        p.setPen(QPen(QColor(255, 120, 0), 2));
        p.setBrush(QColor(255, 200, 0, 70));
        for (const QRectF &r : m_highlights)
            p.drawRect(QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k).adjusted(-2, -2, 2, 2));
    }
}

QPointF ReportPageView::toPage(const QPointF &widgetPos) const
{
    if (!m_hasPage || m_page.size.width() <= 0)
        return {};
    // This uses the same scale as painting; with no page or a zero width it returns the origin
    // instead of dividing by zero.
    const double k = pageSizePx().width() * m_zoom / m_page.size.width();
    return widgetPos / k;
}

void ReportPageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_hasPage && event->button() == Qt::LeftButton)
        emit pageDoubleClicked(toPage(event->position()));
    // The event is still passed on to QWidget after the signal.
    QWidget::mouseDoubleClickEvent(event);
}
