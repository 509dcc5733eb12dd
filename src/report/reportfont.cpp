/*
 * Builds QFont objects from the stored font description at a given pixel size, for page output at
 * the report's resolution or for the screen at 96 dots per inch.
 */
#include "reportfont.h"
#include "reportunit.h"
#include <QtMath>

QFont ReportFont::make(double pixelSize) const
{
    QFont f(family);
    // The size is rounded to whole pixels and never below 1, so tiny fonts still render.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    // Unhinted metrics keep line breaks the same at every resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont ReportFont::pageFont() const
{
    return make(ReportUnits::ptToDots(points()));
}

QFont ReportFont::screenFont() const
{
    // 96 pixels per 72 points, so a 12 pt font is 16 pixels.
    return make(points() * 96.0 / 72.0);
}
