#pragma once
#include "reportpage.h"
#include <QImage>
#include <QList>
#include <QRectF>

class QPainter;
class QPagedPaintDevice;
class QPageLayout;

// Paints prepared pages: on a painter (screen, image), on paged devices (QPrinter, QPdfWriter).
class ReportRenderer
{
public:
    // Paints the page scaled into target (device coordinates of the painter).
    static void paint(QPainter &painter, const ReportPage &page, const QRectF &target);
    // Paints one item; the painter's coordinates are 1/600-inch dots from the page's corner.
    static void paintItem(QPainter &painter, const ReportObject &item);
    // The page as a picture at the given resolution, on white paper.
    static QImage image(const ReportPage &page, double dpi = 96);
    // The page layout a page asks for: its size, no margins.
    static QPageLayout pageLayout(const ReportPage &page);
    // Paints every page on the device, one sheet each. With fitToDevice the device's own paper and
    // margins are kept and each page is scaled to fit them; otherwise each sheet takes the page's
    // size. False when painting could not start.
    static bool print(const QList<ReportPage> &pages, QPagedPaintDevice *device, bool fitToDevice = false);
};
