#include "reportrichtext.h"
#include "reportobject.h"
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace {
// The document is laid out in 96-dpi pixels, as the rich-text subset gives its sizes, and scaled
// onto the page's dots.
constexpr double pxPerDot = 96.0 / ReportUnits::DotsPerInch;
}

void ReportRichText::paint(QPainter &p, const ReportObject &o, const QRectF &r)
{
    if (o.background.isValid() && o.background.alpha() > 0)
        p.fillRect(r, o.background);
    if (o.text.isEmpty() || r.isEmpty())
        return;
    // Points in the HTML count at 96 dpi whatever the screen's resolution, so a sheet lays out the
    // same on every machine.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(96 / 0.0254));
        img.setDotsPerMeterY(qRound(96 / 0.0254));
        return img;
    }();
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(const_cast<QImage *>(&device));
    doc.setDocumentMargin(2);
    doc.setDefaultFont(o.font.screenFont());
    doc.setHtml(o.text);
    doc.setTextWidth(r.width() * pxPerDot);
    const double hPx = r.height() * pxPerDot;
    double dy = 0;
    const Qt::Alignment v = o.alignment & Qt::AlignVertical_Mask;
    if (v == Qt::AlignVCenter)
        dy = (hPx - doc.size().height()) / 2;
    else if (v == Qt::AlignBottom)
        dy = hPx - doc.size().height();
    p.save();
    if (o.clip)
        p.setClipRect(r, Qt::IntersectClip);
    p.translate(r.topLeft());
    p.scale(1 / pxPerDot, 1 / pxPerDot);
    p.translate(0, std::max(0.0, dy));
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, o.color);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

QString ReportRichText::plainText(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}
