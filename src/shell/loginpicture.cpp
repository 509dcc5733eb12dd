/*
 * Paints the login banner into a new pixmap of the requested size. It draws a diagonal blue
 * gradient, then a round red-and-blue emblem near the right edge, then two lines of text to the
 * emblem's left. Each position and font size is computed from the size, so the picture follows it.
 */
#include "loginpicture.h"
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap loginPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(18, 52, 120));
    g.setColorAt(1, QColor(40, 120, 190));
    p.fillRect(pm.rect(), g);
    // The taegeuk circle: red over blue.
    const int d = size.height() * 6 / 10;
    // The diameter is 60% of the height, and the circle sits 28 pixels from the right edge,
    // centred vertically: 400×199 gives d = 119 at x = 253, y = 40.
    QRect circle(size.width() - d - 28, (size.height() - d) / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(circle.adjusted(-8, -8, 8, 8));
    p.setBrush(QColor(205, 46, 58));
    p.drawPie(circle, 0, 180 * 16);
    p.setBrush(QColor(0, 71, 160));
    p.drawPie(circle, 180 * 16, 180 * 16);
    // Each small disc of radius d/4 straddles the dividing line, which turns the straight split
    // between the two halves into a curve.
    const int r = d / 4;
    p.setBrush(QColor(205, 46, 58));
    p.drawEllipse(QPoint(circle.center().x() + r, circle.center().y()), r, r);
    p.setBrush(QColor(0, 71, 160));
    p.drawEllipse(QPoint(circle.center().x() - r, circle.center().y()), r, r);

    p.setPen(Qt::white);
    QFont f(QStringLiteral("휴먼모음T"));
    f.setPixelSize(size.height() / 6);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(24, 30, size.width() - d - 60, size.height() / 3), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("자르밋 PAPS"));
    f.setPixelSize(size.height() / 12);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(26, 30 + size.height() / 3, size.width() - d - 60, size.height() / 2), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("성장 · 체력 · 인성\n태권도장 관원 관리"));
    return pm;
}
