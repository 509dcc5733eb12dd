/*
 * Redraws only header labels: centred text that wraps at a word boundary or anywhere, in the
 * palette's button-text colour, inset 2 pixels at the sides and 1 at top and bottom. Other
 * elements, and options that are not header options, go to the base style.
 */
#include "papsheaderstyle.h"
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTextOption>

void PapsHeaderStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (element == CE_HeaderLabel) {
        if (const auto *h = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
            QTextOption text(Qt::AlignCenter);
            text.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            // The painter's pen is saved and restored, so the pen set for the label does not leak
            // into later drawing.
            painter->save();
            painter->setPen(h->palette.color(QPalette::ButtonText));
            painter->drawText(QRectF(h->rect.adjusted(2, 1, -2, -1)), h->text, text);
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
