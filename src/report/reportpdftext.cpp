#include "reportpdftext.h"
#include "reportrenderer.h"
#include <QHash>
#include <QMap>
#include <QPageLayout>
#include <QSet>
#include <QVarLengthArray>
#include <QtEndian>
#include <private/qfontengine_p.h>
#include <private/qfontsubset_p.h>
#include <private/qpagedpaintdevice_p.h>
#include <private/qpdf_p.h>
#include <private/qtextengine_p.h>
#include <algorithm>
#include <memory>

// Qt has no public way to see which characters a glyph on a PDF page was drawn for: the text items that
// reach the writer's paint engine carry the shaping's map, and the writer's fonts their subset codes. Both
// are read here through Qt's private headers; the tests catch a Qt that changed them.

namespace {

struct PdfObject
{
    int number = 0;
    qsizetype start = 0, end = 0;
};

// The objects of a PDF with one classic cross-reference table (what Qt writes), in file order, and
// where the table starts. Empty when the file is not of that shape.
QList<PdfObject> objects(const QByteArray &pdf, qsizetype *xrefAt)
{
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0)
        return {};
    bool ok = false;
    const qsizetype xref = QByteArray(pdf.mid(sx + 9, 24)).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= sx || !pdf.mid(xref, 4).startsWith("xref"))
        return {};
    const qsizetype trailer = pdf.indexOf("trailer", xref);
    if (trailer < 0)
        return {};
    const QList<QByteArray> lines = pdf.mid(xref + 4, trailer - xref - 4).split('\n');
    QList<PdfObject> out;
    int next = 0, left = 0;
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split(' ');
        if (left == 0) {
            if (f.size() != 2)
                return {};
            next = f[0].toInt();
            left = f[1].toInt();
            continue;
        }
        if (f.size() < 3)
            return {};
        if (f[2] == "n") {
            PdfObject o;
            o.number = next;
            o.start = f[0].toLongLong();
            if (o.start <= 0 || o.start >= xref)
                return {};
            out << o;
        }
        ++next;
        --left;
    }
    std::sort(out.begin(), out.end(), [](const PdfObject &a, const PdfObject &b) { return a.start < b.start; });
    for (int i = 0; i < out.size(); ++i)
        out[i].end = i + 1 < out.size() ? out[i + 1].start : xref;
    *xrefAt = xref;
    return out;
}

QByteArray nameAfter(const QByteArray &dict, const QByteArray &key)
{
    qsizetype at = dict.indexOf(key);
    if (at < 0)
        return {};
    at += key.size();
    while (at < dict.size() && (dict[at] == ' ' || dict[at] == '\n' || dict[at] == '\r'))
        ++at;
    if (at >= dict.size() || dict[at] != '/')
        return {};
    qsizetype end = ++at;
    while (end < dict.size() && !QByteArrayView(" \r\n/<>[]()").contains(dict[end]))
        ++end;
    return dict.mid(at, end - at);
}

int referenceAfter(const QByteArray &dict, const QByteArray &key)
{
    const qsizetype at = dict.indexOf(key);
    if (at < 0)
        return -1;
    // "/ToUnicode 17 0 R" or, for descendant fonts, "/DescendantFonts [16 0 R]".
    const QList<QByteArray> f = dict.mid(at + key.size(), 32).replace('[', ' ').simplified().split(' ');
    if (f.size() < 3 || f[2].left(1) != "R")
        return -1;
    bool ok = false;
    const int n = f[0].toInt(&ok);
    return ok ? n : -1;
}


QByteArray hexUtf16(const QString &s)
{
    QByteArray out;
    for (QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

QByteArray writeCMap(const QMap<uint, QString> &map)
{
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    QList<uint> codes = map.keys();
    for (int i = 0; i < codes.size(); i += 100) {
        const int n = int(qMin<qsizetype>(100, codes.size() - i));
        out += QByteArray::number(n) + " beginbfchar\n";
        for (int k = i; k < i + n; ++k)
            out += '<' + QByteArray::number(codes[k], 16).rightJustified(4, '0').toUpper() + "> <"
                   + hexUtf16(map.value(codes[k])) + ">\n";
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}


// The text of object n ("n 0 obj ... endobj"); empty when the table has no such object.
QByteArray objectText(const QByteArray &pdf, const QList<PdfObject> &objs, const QHash<int, int> &index, int n)
{
    const auto at = index.constFind(n);
    if (at == index.constEnd())
        return {};
    const PdfObject &o = objs[at.value()];
    return pdf.mid(o.start, o.end - o.start);
}

// The data of a stream object, inflated when it is compressed; empty when it cannot be read. Its
// /Length may be a reference to another object, as Qt writes it for font files.
QByteArray streamData(const QByteArray &pdf, const QList<PdfObject> &objs, const QHash<int, int> &index,
                      const QByteArray &obj)
{
    const qsizetype s = obj.indexOf("stream");
    if (s < 0)
        return {};
    const QByteArray dict = obj.left(s);
    qsizetype length = -1;
    const int lengthObj = referenceAfter(dict, "/Length ");
    const qsizetype lengthAt = dict.indexOf("/Length ");
    if (lengthObj >= 0) // "19 0 obj\n5416\nendobj"
        length = objectText(pdf, objs, index, lengthObj).simplified().split(' ').value(3).toLongLong();
    else if (lengthAt >= 0)
        length = dict.mid(lengthAt + 8, 24).simplified().split(' ').value(0).toLongLong();
    qsizetype from = s + 6;
    if (from < obj.size() && obj[from] == '\r')
        ++from;
    if (from < obj.size() && obj[from] == '\n')
        ++from;
    if (length <= 0 || from + length > obj.size())
        return {};
    const QByteArray raw = obj.mid(from, length);
    if (!dict.contains("/Filter"))
        return raw;
    if (nameAfter(dict, "/Filter") != "FlateDecode")
        return {};
    // qUncompress wants the inflated size in front; /Length1 of a font file says it, and a wrong
    // guess only costs it another round.
    bool ok = false;
    const qsizetype at = dict.indexOf("/Length1");
    qsizetype expected = at < 0 ? 0 : dict.mid(at + 8, 24).simplified().split(' ').value(0).toLongLong(&ok);
    if (!ok || expected <= 0 || expected > 64 * 1024 * 1024)
        expected = raw.size() * 4;
    QByteArray prefixed(4, '\0');
    qToBigEndian(quint32(expected), prefixed.data());
    return qUncompress(prefixed + raw);
}

// What the text layer knows of one font the writer embeds.
struct FaceText
{
    int object = -1;               // its font dictionary in the file (the writer's object number)
    QHash<glyph_t, QString> named; // the text the font's map gives each glyph
    QHash<glyph_t, uint> code;     // each glyph's code in the embedded subset
};

// Glyphs whose text the font's map cannot give: the span's text stands for all of them.
struct Span
{
    int first = 0, last = 0; // positions among the text's printed glyphs
    QString text;            // empty: nothing is known of them
};

// One text item as the writer puts it on the page: one text object (BT ... ET) in one font.
struct DrawnText
{
    int face = 0;
    QList<glyph_t> glyphs; // the printed ones, in the order written
    QList<Span> spans;
};

struct PageText
{
    QList<DrawnText> texts; // kept only while the page needs a span
    bool spans = false;
};

// The text a glyph's map entry gives when it is first drawn for text. A compatibility character that
// the face draws with the glyph of its plain form (the Kangxi radical ⽊ with the glyph of 木) leaves the
// entry to the plain form, and gets a span of its own: a reader that ignores spans then shows the
// ideograph, which is the character of almost every place that glyph stands.
QString entryText(const QString &drawn, const QFontEngine *engine, glyph_t glyph)
{
    const QList<uint> c = drawn.toUcs4();
    if (c.size() != 1)
        return drawn;
    const QString plain = QChar::decomposition(c[0]);
    const QList<uint> p = plain.toUcs4();
    return p.size() == 1 && p[0] != c[0] && engine->glyphIndex(p[0]) == glyph ? plain : drawn;
}

// A text string of a PDF: UTF-16 with its byte order mark, in hex.
QByteArray pdfText(const QString &s)
{
    return s.isEmpty() ? QByteArray("<>") : "<FEFF" + hexUtf16(s) + '>';
}

// Where the next line that is exactly `op` starts, from `from` on; -1 when there is none.
qsizetype lineAt(const QByteArray &content, QByteArrayView op, qsizetype from)
{
    for (qsizetype at = content.indexOf(op, from); at >= 0; at = content.indexOf(op, at + 1)) {
        const qsizetype end = at + op.size();
        if ((at == 0 || content[at - 1] == '\n') && (end == content.size() || content[end] == '\n'))
            return at;
    }
    return -1;
}

// The page's content with every span's glyphs marked with its text. The writer puts each text item in a
// text object of its own: "BT", the font ("/F12 120 Tf ..."), one "x y Td <code> Tj" line per glyph, and
// for a bold made up from the regular face the same glyphs again inside an empty ActualText span; then
// "ET". Those objects must be the drawn texts, in order, font for font and code for code; empty when
// they are not, and nothing is marked.
QByteArray withSpans(const QByteArray &content, const QList<DrawnText> &texts, const QList<FaceText> &faces)
{
    QByteArray out;
    out.reserve(content.size() + texts.size() * 16);
    qsizetype at = 0;
    for (const DrawnText &t : texts) {
        const qsizetype bt = lineAt(content, "BT", at);
        const qsizetype et = bt < 0 ? -1 : lineAt(content, "ET", bt);
        if (et < 0)
            return {};
        const FaceText &face = faces[t.face];
        out += QByteArrayView(content).sliced(at, bt - at);
        int glyph = 0;
        auto span = t.spans.cbegin();
        bool again = false; // in the bold's second pass
        for (const QByteArray &line : content.mid(bt, et - bt).split('\n')) {
            if (line.isEmpty())
                continue;
            if (line.startsWith("/F") && line.contains(" Tf ")) {
                if (line.mid(2, line.indexOf(' ') - 2).toInt() != face.object)
                    return {};
            } else if (line.endsWith(" Tj") && !again) {
                const qsizetype open = line.lastIndexOf('<');
                bool ok = false;
                const uint code = line.mid(open + 1, line.size() - open - 5).toUInt(&ok, 16);
                const auto expected = glyph < t.glyphs.size() ? face.code.constFind(t.glyphs[glyph]) : face.code.cend();
                if (open < 0 || !ok || expected == face.code.cend() || *expected != code)
                    return {};
                if (span != t.spans.cend() && span->first == glyph)
                    out += "/Span <</ActualText " + pdfText(span->text) + ">> BDC\n";
                out += line + '\n';
                if (span != t.spans.cend() && span->last == glyph) {
                    out += "EMC\n";
                    ++span;
                }
                ++glyph;
                continue;
            } else if (line.endsWith("BDC")) {
                again = true;
            }
            out += line + '\n';
        }
        if (glyph != t.glyphs.size() || span != t.spans.cend())
            return {};
        at = et;
    }
    if (lineAt(content, "BT", at) >= 0)
        return {}; // a text object that was not noted
    out += QByteArrayView(content).sliced(at);
    return out;
}

// The page objects in page order: the writer lists them all in its page tree's root.
QList<int> pageObjects(const QByteArray &pdf, const QList<PdfObject> &objs)
{
    for (const PdfObject &o : objs) {
        const QByteArray head = pdf.mid(o.start, qMin<qsizetype>(o.end - o.start, 64));
        if (!head.contains("/Type /Pages"))
            continue;
        const QByteArray obj = pdf.mid(o.start, o.end - o.start);
        const qsizetype kids = obj.indexOf("/Kids"), open = obj.indexOf('[', kids), close = obj.indexOf(']', open);
        if (kids < 0 || open < 0 || close < 0)
            return {};
        const QList<QByteArray> f = obj.mid(open + 1, close - open - 1).simplified().split(' ');
        QList<int> out;
        for (qsizetype i = 0; i + 2 < f.size(); i += 3) {
            bool ok = false;
            out << f[i].toInt(&ok);
            if (!ok || f[i + 2] != "R")
                return {};
        }
        return out;
    }
    return {};
}

QByteArray streamObject(int number, const QByteArray &dict, const QByteArray &data)
{
    return QByteArray::number(number) + " 0 obj\n<< /Length " + QByteArray::number(data.size()) + dict
           + " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

// Where a page's paper and margins go: to the writer's engine, as Qt's own PDF writer does.
class PdfSetup final : public QPagedPaintDevicePrivate
{
public:
    explicit PdfSetup(QPdfEngine *engine)
        : engine(engine)
    {
    }
    bool setPageLayout(const QPageLayout &layout) override
    {
        engine->setPageLayout(layout);
        return pageLayout().isEquivalentTo(layout);
    }
    bool setPageSize(const QPageSize &size) override
    {
        engine->setPageSize(size);
        return pageLayout().pageSize().isEquivalentTo(size);
    }
    bool setPageOrientation(QPageLayout::Orientation orientation) override
    {
        engine->setPageOrientation(orientation);
        return pageLayout().orientation() == orientation;
    }
    bool setPageMargins(const QMarginsF &margins, QPageLayout::Unit units) override
    {
        engine->setPageMargins(margins, units);
        return pageLayout().margins() == margins && pageLayout().units() == units;
    }
    QPageLayout pageLayout() const override { return engine->pageLayout(); }

    const std::unique_ptr<QPdfEngine> engine;
};

} // namespace

// Qt's PDF engine, noting for each text item it writes which characters its glyphs stand for.
class ReportPdfText::Engine : public QPdfEngine
{
public:
    QPdfEnginePrivate *writer() { return static_cast<QPdfEnginePrivate *>(d_ptr.data()); }

    bool begin(QPaintDevice *device) override
    {
        m_faces.clear();
        m_faceIndex.clear();
        m_pages.clear();
        if (!QPdfEngine::begin(device))
            return false;
        m_pages.append(PageText()); // the writer starts its first page itself
        return true;
    }

    bool newPage()
    {
        if (!isActive())
            return false;
        pageDone();
        m_pages.append(PageText());
        return QPdfEngine::newPage();
    }

    bool end() override
    {
        pageDone();
        // The subset codes, before the writer lets its fonts go.
        const auto &fonts = writer()->fonts;
        for (auto it = fonts.cbegin(); it != fonts.cend(); ++it) {
            const auto face = m_faceIndex.constFind(it.key());
            if (face == m_faceIndex.cend())
                continue;
            FaceText &f = m_faces[*face];
            f.object = int(it.value()->object_id);
            const QList<uint> &glyphs = it.value()->glyph_indices;
            for (qsizetype code = 0; code < glyphs.size(); ++code)
                f.code.insert(glyphs[code], uint(code));
        }
        return QPdfEngine::end();
    }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        note(static_cast<const QTextItemInt &>(item));
        QPdfEngine::drawTextItem(p, item);
    }

    QByteArray mend(const QByteArray &pdf) const;

private:
    void note(const QTextItemInt &ti);
    void pageDone()
    {
        if (!m_pages.isEmpty() && !m_pages.last().spans)
            m_pages.last().texts.clear();
    }

    QList<FaceText> m_faces;
    QHash<QFontEngine::FaceId, int> m_faceIndex;
    QList<PageText> m_pages;
};

void ReportPdfText::Engine::note(const QTextItemInt &ti)
{
    QPdfEnginePrivate *d = writer();
    // The cases in which the writer puts no text object on the page: no pen, all clipped, a perspective
    // (drawn as outlines), a face without a file, no glyph to print.
    if (!ti.fontEngine || m_pages.isEmpty() || !d->hasPen || (d->clipEnabled && d->allClipped)
        || d->stroker.matrix.type() >= QTransform::TxProject)
        return;
    const QFontEngine::FaceId id = ti.fontEngine->faceId();
    if (id.filename.isEmpty())
        return;
    const QGlyphLayout &g = ti.glyphs;
    DrawnText drawn;
    // printed[i]: how many of the item's glyphs before glyph i the writer prints (it leaves out the
    // invisible ones: joiners, variation selectors).
    QVarLengthArray<int, 64> printed(g.numGlyphs + 1);
    for (int i = 0; i < g.numGlyphs; ++i) {
        printed[i] = int(drawn.glyphs.size());
        if (!g.attributes[i].dontPrint)
            drawn.glyphs.append(g.glyphs[i]);
    }
    printed[g.numGlyphs] = int(drawn.glyphs.size());
    if (drawn.glyphs.isEmpty())
        return;
    auto face = m_faceIndex.constFind(id);
    if (face == m_faceIndex.cend()) {
        face = m_faceIndex.insert(id, int(m_faces.size()));
        m_faces.append(FaceText());
    }
    drawn.face = *face;
    FaceText &f = m_faces[drawn.face];
    auto span = [&](int from, int to, const QString &text) {
        if (printed[from] < printed[to])
            drawn.spans.append({printed[from], printed[to] - 1, text});
    };

    // The shaping's map gives each character the first glyph of its cluster. It is trusted only where
    // it agrees with the glyphs' own marks of where a cluster starts.
    const int chars = ti.chars && ti.logClusters ? ti.num_chars : 0;
    const int base = chars > 0 ? ti.logClusters[0] : 0;
    bool clear = chars > 0;
    int clusters = 0, starts = 0;
    for (int c = 0; clear && c < chars; ++c) {
        const int at = ti.logClusters[c] - base;
        clear = at >= 0 && at < g.numGlyphs && (c == 0 || at >= ti.logClusters[c - 1] - base);
        if (clear && (c == 0 || ti.logClusters[c] != ti.logClusters[c - 1])) {
            clear = g.attributes[at].clusterStart;
            ++clusters;
        }
    }
    for (int i = 0; clear && i < g.numGlyphs; ++i)
        starts += g.attributes[i].clusterStart;
    if (!clear || clusters != starts) {
        // Glyphs drawn without their characters (a glyph run) or mapped in a way not followed here:
        // the item's whole text over all its glyphs, or none.
        span(0, g.numGlyphs, QString(ti.chars, chars));
    } else {
        for (int c = 0; c < chars;) {
            int e = c + 1;
            while (e < chars && ti.logClusters[e] == ti.logClusters[c])
                ++e;
            const int from = ti.logClusters[c] - base, to = e < chars ? ti.logClusters[e] - base : g.numGlyphs;
            const QString text(ti.chars + c, e - c);
            c = e;
            if (printed[to] - printed[from] != 1) {
                span(from, to, text); // several glyphs for one cluster (or none)
                continue;
            }
            const glyph_t glyph = drawn.glyphs[printed[from]];
            auto entry = f.named.constFind(glyph);
            if (entry == f.named.cend())
                entry = f.named.insert(glyph, entryText(text, ti.fontEngine, glyph));
            if (*entry != text)
                span(from, to, text); // the glyph stands for other characters elsewhere
        }
    }
    PageText &page = m_pages.last();
    page.spans = page.spans || !drawn.spans.isEmpty();
    page.texts.append(std::move(drawn));
}

QByteArray ReportPdfText::Engine::mend(const QByteArray &pdf) const
{
    qsizetype xref = 0;
    const QList<PdfObject> objs = objects(pdf, &xref);
    if (objs.isEmpty())
        return pdf;
    QHash<int, int> index; // object number -> position in objs
    for (int i = 0; i < objs.size(); ++i)
        index.insert(objs[i].number, i);
    QHash<int, QByteArray> replaced; // object number -> new object text

    // Spans into the pages that need them. A glyph whose span cannot be placed loses its map entry:
    // no text rather than another's.
    QList<QSet<glyph_t>> unplaced(m_faces.size());
    const QList<int> kids = pageObjects(pdf, objs);
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        const PageText &page = m_pages[i];
        if (!page.spans)
            continue;
        int contents = -1;
        QByteArray marked;
        if (kids.size() == m_pages.size()) {
            contents = referenceAfter(objectText(pdf, objs, index, kids[i]), "/Contents");
            const QByteArray content = streamData(pdf, objs, index, objectText(pdf, objs, index, contents));
            if (!content.isEmpty())
                marked = withSpans(content, page.texts, m_faces);
        }
        if (marked.isEmpty()) {
            for (const DrawnText &t : page.texts)
                for (const Span &s : t.spans)
                    for (int k = s.first; k <= s.last; ++k)
                        unplaced[t.face].insert(t.glyphs[k]);
            continue;
        }
        const QByteArray packed = qCompress(marked).sliced(4); // zlib's stream without Qt's length
        replaced.insert(contents, streamObject(contents, " /Filter /FlateDecode", packed));
    }

    // Every font's map from what was drawn with it. A font nothing was noted for gets an empty one.
    QHash<int, int> faceOf; // font dictionary -> face
    for (int f = 0; f < m_faces.size(); ++f)
        faceOf.insert(m_faces[f].object, f);
    for (const PdfObject &o : objs) {
        if (o.end - o.start > 4096)
            continue;
        const QByteArray dict = pdf.mid(o.start, o.end - o.start);
        const int cmapObj = dict.contains("/Type0") ? referenceAfter(dict, "/ToUnicode") : -1;
        if (cmapObj < 0 || !index.contains(cmapObj) || replaced.contains(cmapObj))
            continue;
        QMap<uint, QString> map;
        const int f = faceOf.value(o.number, -1);
        if (f >= 0) {
            const FaceText &face = m_faces[f];
            for (auto it = face.named.cbegin(); it != face.named.cend(); ++it) {
                const auto code = face.code.constFind(it.key());
                if (code != face.code.cend() && !unplaced[f].contains(it.key()))
                    map.insert(*code, it.value());
            }
        }
        replaced.insert(cmapObj, streamObject(cmapObj, QByteArray(), writeCMap(map)));
    }
    if (replaced.isEmpty())
        return pdf;

    // The same objects in the same order, the new ones in place of the old, and a new table.
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    out += QByteArrayView(pdf.constData(), objs.first().start);
    QMap<int, qsizetype> offsets;
    for (const PdfObject &o : objs) {
        offsets.insert(o.number, out.size());
        if (replaced.contains(o.number))
            out += replaced.value(o.number);
        else
            out += QByteArrayView(pdf.constData() + o.start, o.end - o.start);
    }
    const qsizetype trailer = pdf.indexOf("trailer", xref);
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    const int size = offsets.isEmpty() ? 1 : offsets.lastKey() + 1;
    const qsizetype newXref = out.size();
    out += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    for (int n = 1; n < size; ++n) {
        if (offsets.contains(n))
            out += QByteArray::number(offsets.value(n)).rightJustified(10, '0') + " 00000 n \n";
        else
            out += "0000000000 00000 f \n";
    }
    out += QByteArrayView(pdf.constData() + trailer, startxref - trailer);
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}

ReportPdfText::ReportPdfText(const QString &title, int dpi)
    : QPagedPaintDevice(new PdfSetup(new Engine))
    , m_buffer(&m_data)
{
    m_buffer.open(QIODevice::WriteOnly);
    QPdfEnginePrivate *d = engine()->writer();
    d->outDevice = &m_buffer;
    d->title = title;
    d->creator = QStringLiteral("ZARQ2");
    engine()->setResolution(dpi);
}

ReportPdfText::~ReportPdfText() = default;

ReportPdfText::Engine *ReportPdfText::engine() const
{
    return static_cast<Engine *>(static_cast<PdfSetup *>(d)->engine.get());
}

bool ReportPdfText::newPage()
{
    return engine()->newPage();
}

QPaintEngine *ReportPdfText::paintEngine() const
{
    return engine();
}

int ReportPdfText::metric(PaintDeviceMetric metric) const
{
    return engine()->metric(metric);
}

QByteArray ReportPdfText::pdf() const
{
    return mend(m_data);
}

QByteArray ReportPdfText::mend(const QByteArray &written) const
{
    return engine()->mend(written);
}

QByteArray ReportPdfText::write(const QList<ReportPage> &pages, const QString &title, const QPageLayout *fitTo,
                                QString *error)
{
    ReportPdfText pdf(title);
    // Room for the whole file up front: the writer adds it in small pieces.
    pdf.m_data.reserve(256 * 1024 + pages.size() * 48 * 1024);
    if (fitTo)
        pdf.setPageLayout(*fitTo);
    if (!ReportRenderer::print(pages, &pdf, fitTo != nullptr)) {
        if (error)
            *error = QStringLiteral("PDF를 그리지 못했습니다");
        return {};
    }
    return pdf.pdf();
}
