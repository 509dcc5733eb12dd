#pragma once
#include "reportpage.h"
#include <QByteArray>
#include <QList>
#include <QString>

class QPageLayout;

// PDFs whose text can be searched and copied.
//
// Qt's PDF writer builds each font's glyph-to-text map (ToUnicode) backwards from the font's character
// map and keeps the lowest character of every glyph. Where a font gives several characters one glyph,
// the map names the wrong one: 木火土金水 come out as Kangxi radicals (U+2F4A ...), and a space as
// U+0001, which readers drop, so words run together. It also looks for text only in the basic plane,
// so a glyph drawn for an emoji gets none. fix() rewrites those maps from the characters that were
// really drawn; the embedded fonts and everything else in the file stay as written.
class ReportPdfText
{
public:
    // The pages as a PDF with a correct text layer. With fitTo the sheets take that paper and each
    // page is scaled into its printable area; otherwise each sheet has its page's own size.
    static QByteArray write(const QList<ReportPage> &pages, const QString &title,
                            const QPageLayout *fitTo = nullptr, QString *error = nullptr);
    // Rewrites the ToUnicode maps of a PDF that Qt wrote. drawn holds the characters that were drawn
    // (any order, repeats allowed); a character that shares its glyph with a drawn one is replaced by
    // it, and a glyph without text that is the glyph of a drawn character beyond the basic plane gets
    // that character. A file that cannot be read as such a PDF comes back unchanged.
    static QByteArray fix(const QByteArray &pdf, const QString &drawn);
    // Every character the pages draw: their texts and the texts of their charts.
    static QString drawnCharacters(const QList<ReportPage> &pages);
};
