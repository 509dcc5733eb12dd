#pragma once
#include <QString>
#include <QStringList>

// The sheets and screens name Windows fonts (굴림, 돋움체, 휴먼모음T, Tahoma, ...). install() maps each
// to installed faces once, through QFont::insertSubstitutions, so Hangul always finds a glyph.
// A substitution only applies where the named font is missing, so real fonts still win.
class ReportFonts
{
public:
    static void install();
    // The faces a named font is mapped to (empty for names we do not map).
    static QStringList substitutes(const QString &family);
};
