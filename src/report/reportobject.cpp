/*
 * Sizes text objects and loads pictures for a layout object, and names its kinds. setText() and
 * adjustSize() keep an auto-sized text's rectangle in step with its content, and fitText() shrinks
 * the font until the text fits the width. Both measure with QFontMetricsF in dots, converted from
 * the object's unit, so that unit must be set first.
 */
#include "reportobject.h"
#include "programdir.h"
#include <QDir>
#include <QFontMetricsF>
#include <cmath>

void ReportObject::setText(const QString &t)
{
    text = t;
    if (autoSize)
        adjustSize();
}

void ReportObject::fitText(const QString &t, const ReportFont &f, double minSize)
{
    text = t;
    font = f;
    clip = false;
    // The width available, in the same dots that the font metrics measure.
    const double room = rect.width() * ReportUnits::dotsPerUnit(unit);
    for (;;) {
        if (QFontMetricsF(font.pageFont()).horizontalAdvance(text) <= room)
            return;
        if (font.size <= minSize)
            break;
        // The font shrinks in 0.5-point steps, clamped so the last try is exactly minSize; 10 with
        // minSize 8.2 tries 9.5, 9, 8.5 and then 8.2.
        font.size = qMax(minSize, font.size - 0.5);
    }
    // Reached only when the text still overflows at minSize; it is then cut at the rectangle.
    clip = true;
}

void ReportObject::adjustSize()
{
    // Only text and memo objects are resized; rich text and all other kinds keep their rectangle.
    if (!isText())
        return;
    const double k = ReportUnits::dotsPerUnit(unit);
    QFontMetricsF fm(font.pageFont());
    if (wordWrap) {
        // A height of 1e9 acts as unbounded, so the bounding rectangle gives the height the
        // wrapped text needs at the current width.
        QRectF need = fm.boundingRect(QRectF(0, 0, rect.width() * k, 1e9),
                                      int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), text);
        rect.setHeight(need.height() / k);
        return;
    }
    const QStringList lines = text.split('\n');
    double w = 0;
    for (const QString &l : lines)
        w = std::max(w, fm.horizontalAdvance(l));
    // At least one line height, so even an empty text keeps a visible height.
    double h = std::max(1, int(lines.size())) * fm.lineSpacing();
    // The width is rounded up in dots before converting back, so a fraction of a dot never cuts
    // the last glyph.
    double newW = std::ceil(w) / k;
    if (alignment & Qt::AlignRight)
        rect.setLeft(rect.right() - newW);
    else if (alignment & Qt::AlignHCenter)
        rect = QRectF(rect.center().x() - newW / 2, rect.top(), newW, rect.height());
    else
        rect.setWidth(newW);
    rect.setHeight(h / k);
}

bool ReportObject::loadPicture(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    // Resource paths and absolute paths are used as given; any other name is resolved in the
    // program's folder.
    QString path = fileName.startsWith(":/") || QDir::isAbsolutePath(fileName) ? fileName : ProgramDir::file(fileName);
    return picture.load(path);
}

QString ReportObject::kindName(Kind k)
{
    switch (k) {
    case Kind::Text: return QStringLiteral("text");
    case Kind::Memo: return QStringLiteral("memo");
    case Kind::Line: return QStringLiteral("line");
    case Kind::Shape: return QStringLiteral("shape");
    case Kind::Picture: return QStringLiteral("picture");
    case Kind::Chart: return QStringLiteral("chart");
    case Kind::CrossTab: return QStringLiteral("crosstab");
    case Kind::RichText: return QStringLiteral("richtext");
    case Kind::Gradient: return QStringLiteral("gradient");
    }
    // Reached only for a value outside the enum.
    return {};
}

const QList<ReportObject::Kind> &ReportObject::allKinds()
{
    // The list order differs from the enum: rich text follows memo, and gradient follows shape.
    static const QList<Kind> kinds{Kind::Text, Kind::Memo, Kind::RichText, Kind::Line, Kind::Shape, Kind::Gradient,
                                   Kind::Picture, Kind::Chart, Kind::CrossTab};
    return kinds;
}
