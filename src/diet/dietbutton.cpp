/*
 * Draws a push button's picture and caption by hand and lets the style paint only the empty button
 * face. The constructor fixes a 20 by 18 icon and a pointing cursor. paintEvent chooses a layout
 * by shape: picture at the left with the caption wrapped beside it, or picture above a caption
 * whose font captionFont shrinks to fit.
 */
#include "dietbutton.h"
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStylePainter>

DietButton::DietButton(const QString &caption, const QString &picture, QWidget *parent)
    : QPushButton(caption, parent)
{
    setIcon(QIcon(picture));
    setIconSize(QSize(20, 18));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize DietButton::sizeHint() const
{
    return QSize(40, 36);
}

QFont DietButton::captionFont() const
{
    QFont f = font();
    f.setPixelSize(10);
    const QString caption = text().trimmed();
    // Steps down one pixel at a time and stops at 7 even if the caption is still too wide. For
    // example, a caption 45 pixels wide at size 10 keeps shrinking in a 40-pixel button while it
    // is wider than 38.
    while (f.pixelSize() > 7 && QFontMetrics(f).horizontalAdvance(caption) > width() - 2)
        f.setPixelSize(f.pixelSize() - 1);
    return f;
}

void DietButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // Text and icon are cleared so the style paints only the face; leaving them would draw both
    // twice.
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);

    const QRect r = rect().adjusted(3, 2, -3, -2);
    const QPixmap pm = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const bool down = isDown() || isChecked();
    // A pressed or checked button shifts its picture and caption one pixel down and right.
    const QPoint shift = down ? QPoint(1, 1) : QPoint();
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    QString caption = text().trimmed();
    // More than twice as wide as high counts as wide, e.g. 90 by 36 but not 72 by 36.
    if (width() > 2 * height()) {
        // Wide: picture at the left, caption beside it, wrapped at its blanks.
        QRect pic(r.left() + 2, r.center().y() - pm.height() / 2, pm.width(), pm.height());
        p.drawPixmap(pic.topLeft() + shift, pm);
        QRect txt = r.adjusted(pm.width() + 6, 0, 0, 0).translated(shift);
        // Runs of two or more blanks become line breaks, so a caption with a double blank splits
        // there.
        caption.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral("\n"));
        p.drawText(txt, Qt::AlignCenter | Qt::TextWordWrap, caption);
    } else {
        // Narrow: picture above, caption below in a smaller face.
        const QFont f = captionFont();
        p.setFont(f);
        const int th = QFontMetrics(f).height();
        // Centres the picture plus one caption line vertically inside the inset rectangle.
        const int top = r.top() + (r.height() - pm.height() - th) / 2;
        p.drawPixmap(QPoint(r.center().x() - pm.width() / 2 + 1, top) + shift, pm);
        p.drawText(QRect(rect().left(), top + pm.height(), width(), th).translated(shift), Qt::AlignHCenter | Qt::AlignTop,
                   caption);
    }
}
