/*
 * Shows a status text wrapped to as many lines as its height holds, ending with an elided line
 * when text is left over, with the full text as tooltip. The layout decides the width, and the
 * label paints the lines itself, centred vertically.
 */
#include "papsstatuslabel.h"
#include <QPainter>
#include <QTextLayout>

PapsStatusLabel::PapsStatusLabel(QWidget *parent)
    : QLabel(parent)
{
    // An Ignored horizontal policy lets the layout hand the label whatever width the buttons
    // leave.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
}

void PapsStatusLabel::setStatus(const QString &text)
{
    setText(text);
    setToolTip(text);
    update();
}

QSize PapsStatusLabel::sizeHint() const
{
    // No width of its own: the buttons keep theirs, and the line takes what is left.
    return QSize(0, fontMetrics().height());
}

QSize PapsStatusLabel::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

QStringList PapsStatusLabel::shownLines() const
{
    const QString all = text();
    const QRect room = contentsRect();
    if (all.isEmpty() || room.width() <= 0)
        return {};
    const QFontMetrics fm = fontMetrics();
    // At least one line is always shown. A height of 40 with line spacing 16 gives 2 lines.
    const int fit = qMax(1, room.height() / fm.lineSpacing());
    QTextLayout layout(all, font());
    QStringList lines;
    int lastStart = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        // The first line beyond the limit replaces the last shown line with the text from that
        // line's start onward, elided to the width.
        if (lines.size() == fit) {
            // More text than room: the last line shown takes the rest, cut.
            lines.last() = fm.elidedText(all.mid(lastStart), Qt::ElideRight, room.width());
            break;
        }
        lastStart = line.textStart();
        lines << all.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void PapsStatusLabel::paintEvent(QPaintEvent *)
{
    const QStringList lines = shownLines();
    if (lines.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QRect room = contentsRect();
    const int step = fontMetrics().lineSpacing();
    // The block of lines is centred in the height left over.
    int y = room.top() + (room.height() - step * int(lines.size())) / 2;
    for (const QString &line : lines) {
        p.drawText(QRect(room.left(), y, room.width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
    }
}
