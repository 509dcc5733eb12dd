/*
 * Draws the updater window's pictures at run time with QPainter instead of loading files. Each
 * stage icon is a filled 16 x 16 circle with a white line glyph on it. The logo is a 32 x 32
 * circle holding two arcs that end in arrowheads.
 */
#include "stageicons.h"
#include <QPainter>
#include <QPainterPath>

namespace StageIcons {

// Coordinates are in the icon's 16 x 16 pixel space; stage 3 and any value outside 0 to 2 get the
// check mark.
static void drawGlyph(QPainter &p, int stage, const QColor &ink)
{
    QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (stage) {
    case 0: { // magnifier: the version is looked up
        p.drawEllipse(QRectF(4.2, 4.2, 5.6, 5.6));
        p.drawLine(QPointF(9.2, 9.2), QPointF(11.8, 11.8));
        break;
    }
    case 1: { // arrow down onto a line: download
        p.drawLine(QPointF(8, 3.8), QPointF(8, 9.8));
        p.drawLine(QPointF(5.4, 7.4), QPointF(8, 10));
        p.drawLine(QPointF(10.6, 7.4), QPointF(8, 10));
        p.drawLine(QPointF(4.6, 12), QPointF(11.4, 12));
        break;
    }
    case 2: { // box: files go into place
        p.drawRect(QRectF(4.5, 6.5, 7, 5.5));
        p.drawLine(QPointF(4.5, 6.5), QPointF(6, 4.3));
        p.drawLine(QPointF(11.5, 6.5), QPointF(10, 4.3));
        p.drawLine(QPointF(6, 4.3), QPointF(10, 4.3));
        break;
    }
    default: { // check mark: done
        QPainterPath path;
        path.moveTo(4.4, 8.4);
        path.lineTo(7, 11);
        path.lineTo(11.8, 5.4);
        p.drawPath(path);
        break;
    }
    }
}

static QPixmap icon(int stage, bool active)
{
    QPixmap pm(16, 16);
    // A transparent fill means only the circle shows; active icons are blue and inactive ones
    // grey.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = active ? QColor(0x02, 0x4F, 0x88) : QColor(0xB4, 0xB2, 0xAA);
    p.setPen(active ? QColor(0x01, 0x3A, 0x66) : QColor(0x9C, 0x9A, 0x92));
    p.setBrush(fill);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    drawGlyph(p, stage, Qt::white);
    return pm;
}

QList<QPixmap> imageList()
{
    QList<QPixmap> list;
    // Appending the active icon, then the inactive one, for each stage gives the order the header
    // names: always eight pictures.
    for (int k = 0; k < 4; ++k)
        list << icon(k, true) << icon(k, false);
    return list;
}

QPixmap logo()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Two arrows in a circle: a program that renews itself.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x02, 0x4F, 0x88));
    p.drawEllipse(QRectF(1, 1, 30, 30));
    QPen pen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF arc(8, 8, 16, 16);
    // Angles are in sixteenths of a degree. Each arc spans 150 degrees, from 30 to 180 and from
    // 210 to 360, leaving two 30-degree gaps where the triangles below are filled with no outline.
    p.drawArc(arc, 30 * 16, 150 * 16);
    p.drawArc(arc, 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath a1;
    a1.moveTo(26.6, 10.4);
    a1.lineTo(23.4, 16.2);
    a1.lineTo(19.6, 11.0);
    a1.closeSubpath();
    p.drawPath(a1);
    QPainterPath a2;
    a2.moveTo(5.4, 21.6);
    a2.lineTo(8.6, 15.8);
    a2.lineTo(12.4, 21.0);
    a2.closeSubpath();
    p.drawPath(a2);
    return pm;
}

}
