/*
 * Implements a frame with an optional centred caption and a swappable resize callback. The caption
 * is skipped while any child widget is visible. setColor turns on background filling, because
 * otherwise the palette's Window colour would not be painted.
 */
#include "tpanel.h"
#include <QPainter>

TPanel::TPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void TPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TPanel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

void TPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // OnResize may be empty, so it is called only when it is set, and only after the frame has
    // handled the resize itself.
    if (OnResize)
        OnResize(this);
}

void TPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    // A hosted form hides the caption, also when it paints no background of its own.
    for (QObject *o : children())
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisibleTo(this))
            return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}
