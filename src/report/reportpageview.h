#pragma once
#include "reportpage.h"
#include <QImage>
#include <QWidget>

// Shows one prepared page at a zoom (1.0: the page's real size at 96 dpi), with found texts marked.
class ReportPageView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPageView(QWidget *parent = nullptr);

    void setPage(const ReportPage &page);
    void clearPage();
    const ReportPage &page() const { return m_page; }
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Rectangles in the page's unit, drawn over the page.
    void setHighlights(const QList<QRectF> &rects);
    // Size of the page on screen at zoom 1.
    QSizeF pageSizePx() const;

    QSize sizeHint() const override;
    // A point of the widget in the page's unit.
    QPointF toPage(const QPointF &widgetPos) const;

signals:
    // A double click on the page, at that point in the page's unit.
    void pageDoubleClicked(const QPointF &pagePos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    ReportPage m_page;
    bool m_hasPage = false;
    double m_zoom = 1;
    QList<QRectF> m_highlights;
    QImage m_cache;
    // The piece last drawn of a page too large to keep whole, and where it lies (device pixels).
    QImage m_tile;
    QRect m_tileRect;
    // Beyond this many device pixels (four bytes each, 64 MB) the page is drawn in pieces.
    static constexpr double kWholePagePixels = 16'000'000;
};
