#pragma once
#include "reportpage.h"
#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPagedPaintDevice>
#include <QString>

class QPageLayout;

// PDFs whose text can be searched and copied, and whose text layer never names another character than
// the one printed.
//
// Qt's PDF writer builds each font's glyph-to-text map (ToUnicode) backwards from the font's character
// map: the lowest character of every glyph, and nothing beyond the basic plane. Where a face draws
// several characters with one glyph the map names the wrong one (木 came out as the Kangxi radical ⽊, a
// blank as U+0001), and emoji and flags had no text at all. This device is Qt's PDF writer that also
// notes, for every text item it draws, which characters each glyph stands for (the shaping's map from
// characters to glyphs). The finished file then has each font's map rewritten from those notes, and an
// ActualText span around the glyphs whose text the map cannot give: a glyph drawn elsewhere for other
// characters, a cluster of characters drawn with several glyphs, glyphs drawn without their text.
class ReportPdfText : public QPagedPaintDevice
{
public:
    // The pages as a PDF with a correct text layer. With fitTo the sheets take that paper and each
    // page is scaled into its printable area; otherwise each sheet has its page's own size.
    static QByteArray write(const QList<ReportPage> &pages, const QString &title,
                            const QPageLayout *fitTo = nullptr, QString *error = nullptr);

    explicit ReportPdfText(const QString &title = QString(), int dpi = 600);
    ~ReportPdfText() override;
    ReportPdfText(const ReportPdfText &) = delete;
    ReportPdfText &operator=(const ReportPdfText &) = delete;

    bool newPage() override;
    QPaintEngine *paintEngine() const override;
    // The file, once the painter on this device has ended, with the text layer of what was drawn.
    QByteArray pdf() const;
    // A file Qt's PDF writer made, with the text layer of what was drawn on this device. Something
    // that is not such a file comes back unchanged.
    QByteArray mend(const QByteArray &written) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    Engine *engine() const;

    QByteArray m_data;
    QBuffer m_buffer;
};
