/*
 * Paints the growth sheet's decorations into QImages with QPainter, sizing them from millimetres
 * at 200 dots per inch, or 100 for the frame and the diagnosis box. frame keeps one image per size
 * in a function-local cache keyed by the size's text; the other functions draw anew on each call.
 * heading and diagnosisBox share the rounded orange tab painter, and diagnosisBox draws a heading
 * image on its top edge. obesityBand and face work in plain pixels rather than millimetres.
 */
#include "growthpictures.h"
#include "reportfont.h"
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace GrowthPictures {

namespace {

// At this resolution 25.4 mm is 200 pixels.
constexpr double kDpi = 200.0;
const QColor kOrange(255, 140, 0);
const QColor kOrangeDark(214, 100, 0);

// Each side is at least 1 pixel, so a zero or tiny size still makes a valid image. For example, 30
// x 7 mm at 200 dpi gives 236 x 55.
QSize pixels(const QSizeF &mm, double dpi = kDpi)
{
    return QSize(qMax(1, qRound(mm.width() / 25.4 * dpi)), qMax(1, qRound(mm.height() / 25.4 * dpi)));
}

double px(double mm, double dpi = kDpi)
{
    return mm / 25.4 * dpi;
}

QImage blank(const QSize &size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Family and weight go through ReportFont::screenFont, then the size is set in pixels from mm at
// 200 dpi, never below 1.
QFont hangul(double mm, bool bold)
{
    ReportFont f;
    f.family = QStringLiteral("굴림");
    f.bold = bold;
    QFont q = f.screenFont();
    q.setPixelSize(qMax(1, qRound(px(mm))));
    return q;
}

// Corner radius is 35% of the tab's height and the text is 58% of it, turned back into mm because
// hangul takes mm. A 55-pixel tab gives 55 / 7.87 x 0.58 ≈ 4.05 mm, about 32 pixels.
void tab(QPainter &p, const QRectF &r, const QString &words)
{
    QPainterPath path;
    path.addRoundedRect(r, r.height() * 0.35, r.height() * 0.35);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 170, 60));
    g.setColorAt(1, kOrangeDark);
    p.fillPath(path, g);
    p.setPen(Qt::white);
    p.setFont(hangul(r.height() / px(1) * 0.58, true));
    p.drawText(r, Qt::AlignCenter, words);
}

} // namespace

// Keyed by the size's text, so each distinct size is drawn once per run; later calls return an
// implicitly shared copy of the cached image.
QImage frame(const QSizeF &mm)
{
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1x%2").arg(mm.width()).arg(mm.height());
    if (cache.contains(key))
        return cache.value(key);
    // Half the resolution of the other pictures: it only holds lines and flat colour.
    const double dpi = kDpi / 2;
    QImage img(pixels(mm, dpi), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset 1.2 mm on each side, so the outer half of the 1.4 mm pen stays inside the image.
    const QRectF outer = QRectF(QPointF(0, 0), QSizeF(img.size())).adjusted(px(1.2, dpi), px(1.2, dpi), -px(1.2, dpi),
                                                                          -px(1.2, dpi));
    p.setPen(QPen(kOrange, px(1.4, dpi)));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer, px(5, dpi), px(5, dpi));
    p.setPen(QPen(QColor(255, 196, 120), px(0.4, dpi)));
    p.drawRoundedRect(outer.adjusted(px(1.6, dpi), px(1.6, dpi), -px(1.6, dpi), -px(1.6, dpi)), px(4, dpi), px(4, dpi));
    // A light band under the title.
    QLinearGradient g(0, 0, img.width(), 0);
    g.setColorAt(0, QColor(255, 232, 200));
    g.setColorAt(1, QColor(255, 250, 240));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // 3 mm from the left, top and right and 14 mm high, fading from the warm tint at the left to
    // near white at the right.
    p.drawRoundedRect(QRectF(px(3, dpi), px(3, dpi), img.width() - px(6, dpi), px(14, dpi)), px(3, dpi), px(3, dpi));
    p.end();
    cache.insert(key, img);
    return img;
}

QImage heading(const QString &words, const QSizeF &mm)
{
    // Drawn at 200 dpi on transparency; the tab is inset one pixel on each side so its
    // anti-aliased edge stays inside the image.
    QImage img = blank(pixels(mm));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    tab(p, QRectF(QPointF(0, 0), QSizeF(img.size())).adjusted(1, 1, -1, -1), words);
    return img;
}

QImage diagnosisBox(const QSizeF &mm)
{
    // Drawn at 100 dpi, where k is about 3.94 pixels per mm.
    QImage img = blank(pixels(mm, kDpi / 2));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double k = kDpi / 2 / 25.4; // px per mm
    // The box starts 4 mm down, so the upper part of the 7 mm tab stands above its edge. It leaves
    // 0.5 mm at the left, right and bottom.
    const QRectF box(k * 0.5, k * 4, img.width() - k * 1, img.height() - k * 4.5);
    p.setPen(QPen(kOrange, k * 0.6));
    p.setBrush(QColor(255, 251, 242));
    p.drawRoundedRect(box, k * 3, k * 3);
    // The heading tab sits on the top edge.
    QImage h = heading(QStringLiteral("진단결과"), QSizeF(30, 7));
    p.drawImage(QRectF(k * 4, 0, k * 30, k * 7), h);
    return img;
}

// The strip is 16 pixels wide, with one row per tenth of an axis unit. For example, low 60 and
// high 160 give 1000 rows, with 120 at row 400, 110 at row 500 and 90 at row 700.
QImage obesityBand(double low, double high)
{
    const int w = 16, h = qMax(1, qRound((high - low) * 10));
    QImage img(w, h, QImage::Format_RGB32);
    // Rows are counted down from high and clamped to the image, so a limit outside the axis falls
    // on an edge. With high 100, both y(120) and y(110) are 0 and the 110 to 120 band has no
    // height.
    auto y = [&](double v) { return qBound(0, qRound((high - v) * 10), h); };
    QPainter p(&img);
    // The first fill covers everything and the later ones paint over their ranges, so only rows
    // above 120 keep this colour.
    p.fillRect(QRect(0, 0, w, h), QColor(255, 236, 236));                     // over 120
    p.fillRect(QRect(0, y(120), w, y(110) - y(120)), QColor(255, 246, 226));  // 110 to 120
    p.fillRect(QRect(0, y(110), w, y(90) - y(110)), QColor(214, 244, 206));   // 90 to 110
    p.fillRect(QRect(0, y(90), w, h - y(90)), QColor(255, 242, 214));         // under 90
    return img;
}

// Colour is clamped to kinds 0..2, but the head shape and mouth only test for 0 and 1. Any other
// kind gets the plump head and the worried mouth.
QImage face(int kind)
{
    const int n = 128;
    QImage img = blank(QSize(n, n));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[3] = {QColor(255, 140, 0), QColor(30, 90, 220), QColor(220, 30, 30)};
    const QColor c = colours[qBound(0, kind, 2)];
    // Thin, round and plump faces.
    const QRectF head = kind == 0 ? QRectF(22, 6, 84, 116) : kind == 1 ? QRectF(10, 10, 108, 108) : QRectF(2, 14, 124, 108);
    QRadialGradient g(head.center() - QPointF(14, 18), head.width() * 0.75);
    g.setColorAt(0, c.lighter(170));
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(140), 4));
    p.setBrush(g);
    p.drawEllipse(head);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Eyes sit at 40% of the head's height and 20% of its width either side of the centre, so they
    // follow the head's shape. Pupils are 2 pixels lower.
    const double ey = head.top() + head.height() * 0.40;
    p.drawEllipse(QPointF(head.center().x() - head.width() * 0.2, ey), 11, 13);
    p.drawEllipse(QPointF(head.center().x() + head.width() * 0.2, ey), 11, 13);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(head.center().x() - head.width() * 0.2, ey + 2), 5, 6);
    p.drawEllipse(QPointF(head.center().x() + head.width() * 0.2, ey + 2), 5, 6);
    QPen mouth(Qt::white, 6);
    mouth.setCapStyle(Qt::RoundCap);
    p.setPen(mouth);
    p.setBrush(Qt::NoBrush);
    // The mouth sits at 70% of the height and spans 48% of the width. A control point below the
    // ends bends the mouth into a smile; one above bends it into a frown.
    const double my = head.top() + head.height() * 0.70;
    const double mw = head.width() * 0.24;
    QPainterPath m;
    m.moveTo(head.center().x() - mw, my);
    if (kind == 1) // smile
        m.quadTo(head.center().x(), my + 18, head.center().x() + mw, my);
    else           // worried
        m.quadTo(head.center().x(), my - 12, head.center().x() + mw, my);
    p.drawPath(m);
    return img;
}

}
