/*
 * Keeps a percentage clamped to 0..100 and paints it as a bar filling the left part of the widget,
 * with the number centred over it; setProgress repaints only when the value changes.
 */
#include "tgauge.h"
#include <QPainter>

TGauge::TGauge(QWidget *parent)
    : QWidget(parent)
{
}

void TGauge::setProgress(int percent)
{
    percent = qBound(0, percent, 100);
    if (percent == m_progress)
        return;
    m_progress = percent;
    update();
}

void TGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, m_backColor);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    // The width is rounded down: a 100-pixel-wide widget has a 98-pixel inner area, so 50 % fills
    // 49 pixels.
    const int w = inner.width() * m_progress / 100;
    const QRect bar(inner.left(), inner.top(), w, inner.height());
    p.fillRect(bar, m_foreColor);

    p.setPen(Qt::black);
    p.drawText(inner, Qt::AlignCenter, QString::number(m_progress) + QLatin1Char('%'));

    // Sunken single border.
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}
