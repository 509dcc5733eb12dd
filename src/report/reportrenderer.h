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
    // A picture of a page is kept below this many pixels (four bytes each, about 256 MB): a large
    // page at a high resolution is drawn at the resolution that fits instead.
    static constexpr qint64 MaxImagePixels = 64'000'000;
    // The resolution image() draws the page at: dpi, or less where the picture would be too large.
    static double imageDpi(const ReportPage &page, double dpi);
    // The page as a picture at imageDpi(page, dpi), on white paper; a null image when there is no
    // memory for it.
    static QImage image(const ReportPage &page, double dpi = 96);
    // The same picture drawn into `into`, whose memory is kept when it has the size already: a run
    // of pages draws into one picture instead of asking the system for fresh memory for each.
    // False (and `into` null) when there is no memory for it.
    static bool imageInto(const ReportPage &page, double dpi, QImage &into);
    // The part `rect` (pixels) of the page drawn whole into a picture of pageSizePx pixels, on white
    // paper: a screen or an export draws a large page piece by piece with it.
    static QImage tile(const ReportPage &page, const QSizeF &pageSizePx, const QRect &rect);
    // The page layout a page asks for: its size, no margins.
    static QPageLayout pageLayout(const ReportPage &page);
    // Paints every page on the device, one sheet each. With fitToDevice the device's own paper and
    // margins are kept and each page is scaled to fit them; otherwise each sheet takes the page's
    // size. False when painting could not start.
    static bool print(const QList<ReportPage> &pages, QPagedPaintDevice *device, bool fitToDevice = false);
};
