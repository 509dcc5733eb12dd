#include "reportpdftext.h"
#include "reportrenderer.h"
#include <QBuffer>
#include <QFontDatabase>
#include <QHash>
#include <QMap>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRawFont>
#include <QSet>
#include <QPainterPath>
#include <QtEndian>
#include <functional>
#include <algorithm>

namespace {

// Letters and digits only: the PDF writer and the font's name table may differ in blanks and dashes.
QString normalisedName(QByteArrayView name)
{
    QString out;
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += QLatin1Char(c);
    return out.toLower();
}

quint16 be16(const QByteArray &d, qsizetype at)
{
    return at + 1 < d.size() ? quint16((uchar(d[at]) << 8) | uchar(d[at + 1])) : 0;
}

// The PostScript name (name id 6) of a font, which is what the PDF writer calls it.
QString postScriptName(const QRawFont &font)
{
    const QByteArray t = font.fontTable("name");
    const int count = be16(t, 2);
    const qsizetype strings = be16(t, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype rec = 6 + qsizetype(i) * 12;
        if (rec + 12 > t.size())
            break;
        const int platform = be16(t, rec), nameId = be16(t, rec + 6);
        const qsizetype len = be16(t, rec + 8), off = strings + be16(t, rec + 10);
        if (nameId != 6 || off + len > t.size())
            continue;
        if (platform == 3 || platform == 0) {
            QByteArray name;
            for (qsizetype k = 0; k + 1 < len; k += 2)
                name += char(uchar(t[off + k + 1]));
            return normalisedName(name);
        }
        if (platform == 1)
            return normalisedName(QByteArrayView(t.constData() + off, len));
    }
    return {};
}

// Every installed face by its PostScript name; built once, on the first PDF that needs it.
// PostScript name -> font. A raw font belongs to the thread that made it (exports run on worker threads),
// so only the font is kept and each use makes its raw font where it runs.
const QHash<QString, QFont> &installedFonts()
{
    static const QHash<QString, QFont> fonts = [] {
        QHash<QString, QFont> out;
        for (const QString &family : QFontDatabase::families()) {
            for (const QString &style : QFontDatabase::styles(family)) {
                const QFont font = QFontDatabase::font(family, style, 12);
                const QRawFont raw = QRawFont::fromFont(font);
                if (!raw.isValid())
                    continue;
                const QString name = postScriptName(raw);
                if (!name.isEmpty() && !out.contains(name))
                    out.insert(name, font);
            }
        }
        return out;
    }();
    return fonts;
}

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

QString fromHexUtf16(QByteArrayView hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toByteArray());
    QString s;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        s += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
    return s;
}

// The code-to-text entries of a ToUnicode CMap (bfchar and bfrange, both forms of bfrange).
QMap<uint, QString> parseCMap(const QByteArray &cmap)
{
    QMap<uint, QString> out;
    QList<QByteArray> tokens;
    for (qsizetype i = 0; i < cmap.size();) {
        const char c = cmap[i];
        if (c == '<') {
            const qsizetype e = cmap.indexOf('>', i);
            if (e < 0)
                break;
            tokens << cmap.mid(i, e - i + 1);
            i = e + 1;
        } else if (c == '[' || c == ']') {
            tokens << QByteArray(1, c);
            ++i;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
        } else {
            qsizetype e = i;
            while (e < cmap.size() && !QByteArrayView(" \r\n\t<[]").contains(cmap[e]))
                ++e;
            tokens << cmap.mid(i, e - i);
            i = e;
        }
    }
    auto hex = [](const QByteArray &t) { return QByteArrayView(t).sliced(1, t.size() - 2); };
    auto code = [&](const QByteArray &t) { return hex(t).toByteArray().toUInt(nullptr, 16); };
    enum { None, Char, Range } mode = None;
    for (int i = 0; i < tokens.size(); ++i) {
        const QByteArray &t = tokens[i];
        if (t == "beginbfchar") {
            mode = Char;
        } else if (t == "beginbfrange") {
            mode = Range;
        } else if (t == "endbfchar" || t == "endbfrange") {
            mode = None;
        } else if (mode == Char && t.startsWith('<') && i + 1 < tokens.size()) {
            out.insert(code(t), fromHexUtf16(hex(tokens[i + 1])));
            ++i;
        } else if (mode == Range && t.startsWith('<') && i + 2 < tokens.size()) {
            const uint lo = code(t), hi = code(tokens[i + 1]);
            if (hi < lo || hi - lo > 0xFFFF)
                return {};
            if (tokens[i + 2] == "[") {
                int k = i + 3;
                for (uint c = lo; c <= hi && k < tokens.size() && tokens[k] != "]"; ++c, ++k)
                    out.insert(c, fromHexUtf16(hex(tokens[k])));
                while (k < tokens.size() && tokens[k] != "]")
                    ++k;
                i = k;
            } else {
                QString first = fromHexUtf16(hex(tokens[i + 2]));
                for (uint c = lo; c <= hi && !first.isEmpty(); ++c) {
                    out.insert(c, first);
                    first.back() = QChar(char16_t(first.back().unicode() + 1));
                }
                i += 2;
            }
        }
    }
    return out;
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

// The code points of a string; a lone surrogate stands for itself, as the font look-up takes it.
QList<char32_t> codePoints(QStringView s)
{
    QList<char32_t> out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out << QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        } else {
            out << s[i].unicode();
        }
    }
    return out;
}

QString fromCodePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// The one character a text holds (a surrogate pair counts as one); 0 for any other text.
char32_t onlyCodePoint(const QString &s)
{
    if (s.size() == 1 && !s[0].isSurrogate())
        return s[0].unicode();
    if (s.size() == 2 && s[0].isHighSurrogate() && s[1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[0], s[1]);
    return 0;
}

// Sets each entry to the character that was drawn with its glyph. Returns whether anything changed.
// glyphOfDrawn receives the glyph of every drawn character (drawn holds each character once, lowest first).
bool correct(QMap<uint, QString> &map, const QRawFont &font, const QString &drawn, QHash<char32_t, quint32> *glyphOfDrawn)
{
    QHash<quint32, char32_t> drawnByGlyph;
    const QList<char32_t> chars = codePoints(drawn);
    const QList<quint32> glyphs = font.glyphIndexesForString(drawn); // one per code point
    if (glyphs.size() == chars.size()) {
        for (int i = 0; i < chars.size(); ++i) {
            glyphOfDrawn->insert(chars[i], glyphs[i]);
            if (glyphs[i] != 0 && !drawnByGlyph.contains(glyphs[i]))
                drawnByGlyph.insert(glyphs[i], chars[i]);
        }
    }
    auto glyphOf = [&](char32_t c) {
        const QList<quint32> g = font.glyphIndexesForString(fromCodePoint(c));
        return g.size() == 1 ? g[0] : 0u;
    };
    bool changed = false;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const char32_t u = onlyCodePoint(it.value());
        if (u == 0 || it.key() == 0 || glyphOfDrawn->contains(u))
            continue;
        const quint32 g = glyphOf(u);
        if (g == 0)
            continue;
        char32_t better = drawnByGlyph.value(g);
        if (better == 0) {
            // Not among the texts we know of (an axis label, say): the usual forms of the usual cases.
            const char32_t d = onlyCodePoint(QChar::decomposition(u));
            if (d != 0 && glyphOf(d) == g)
                better = d;
            else if ((QChar::category(u) == QChar::Other_Control || QChar::category(u) == QChar::Other_Format)
                     && glyphOf(U' ') == g)
                better = U' ';
        }
        if (better != 0 && better != u) {
            it.value() = fromCodePoint(better);
            changed = true;
        }
    }
    return changed;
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

// The font file embedded for a Type0 font: its descendant font, that one's descriptor, its /FontFile2.
// Empty unless the subset's glyph numbers are the codes drawn (/CIDToGIDMap /Identity, as Qt writes).
QByteArray embeddedFontFile(const QByteArray &pdf, const QList<PdfObject> &objs, const QHash<int, int> &index,
                            const QByteArray &type0)
{
    const QByteArray descendant = objectText(pdf, objs, index, referenceAfter(type0, "/DescendantFonts"));
    if (nameAfter(descendant, "/CIDToGIDMap") != "Identity")
        return {};
    const QByteArray descriptor = objectText(pdf, objs, index, referenceAfter(descendant, "/FontDescriptor"));
    const QByteArray file = objectText(pdf, objs, index, referenceAfter(descriptor, "/FontFile2"));
    return file.isEmpty() ? QByteArray() : streamData(pdf, objs, index, file);
}

struct GlyphShape
{
    QPainterPath path;
    qreal advance = 0;
};

GlyphShape shapeOf(const QRawFont &font, quint32 glyph)
{
    const QList<QPointF> adv = font.advancesForGlyphIndexes(QList<quint32>{glyph});
    return {font.pathForGlyph(glyph), adv.isEmpty() ? 0 : adv[0].x()};
}

// How far apart two glyphs are, in font units: point by point where the outlines have the same
// points, by their boxes where not. The writer redraws each glyph it embeds, so a unit or two of
// rounding is expected.
qreal distance(const GlyphShape &a, const GlyphShape &b)
{
    qreal d = qAbs(a.advance - b.advance);
    if (a.path.elementCount() == b.path.elementCount()) {
        qreal worst = 0;
        for (int i = 0; i < a.path.elementCount(); ++i) {
            const QPainterPath::Element p = a.path.elementAt(i), q = b.path.elementAt(i);
            worst = qMax(worst, qAbs(p.x - q.x) + qAbs(p.y - q.y));
        }
        return d + worst;
    }
    const QRectF ra = a.path.boundingRect(), rb = b.path.boundingRect();
    return d + qAbs(ra.left() - rb.left()) + qAbs(ra.top() - rb.top()) + qAbs(ra.right() - rb.right())
           + qAbs(ra.bottom() - rb.bottom());
}

// Gives the glyphs that the writer left without text their drawn characters. The writer finds a
// glyph's text only among the basic plane, so a glyph drawn for a character beyond it (an emoji, a
// rare Hanja) has none. Such a glyph is recognised in the embedded subset by its outline and advance,
// compared with the glyphs of the drawn characters beyond the basic plane. Returns whether anything
// was added.
bool addBeyondBasicPlane(QMap<uint, QString> &map, const QRawFont &font, const QHash<char32_t, quint32> &glyphOfDrawn,
                         const std::function<QByteArray()> &subsetData)
{
    QList<char32_t> candidates;
    QSet<quint32> glyphsTaken;
    QList<char32_t> drawnOrder = glyphOfDrawn.keys();
    std::sort(drawnOrder.begin(), drawnOrder.end());
    for (char32_t c : drawnOrder) {
        const quint32 g = glyphOfDrawn.value(c);
        // A glyph shared with a lower drawn character carries that character's text.
        if (g == 0 || glyphsTaken.contains(g))
            continue;
        glyphsTaken.insert(g);
        if (c > 0xFFFF)
            candidates << c;
    }
    if (candidates.isEmpty())
        return false;
    const QRawFont subset(subsetData(), font.unitsPerEm());
    if (!subset.isValid())
        return false;
    const QByteArray maxp = subset.fontTable("maxp");
    const int glyphCount = be16(maxp, 4);
    const qreal em = font.unitsPerEm();
    QRawFont original = font;
    original.setPixelSize(em);

    struct Match
    {
        qreal distance;
        uint code;
        char32_t c;
    };
    QList<Match> matches;
    QList<GlyphShape> drawnShapes;
    for (char32_t c : candidates)
        drawnShapes << shapeOf(original, glyphOfDrawn.value(c));
    for (int code = 1; code < glyphCount; ++code) {
        const QString known = map.value(uint(code));
        if (!known.isEmpty() && known != QString(QChar(0)))
            continue;
        const GlyphShape shape = shapeOf(subset, quint32(code));
        if (shape.path.isEmpty())
            continue; // nothing drawn, nothing to read
        for (int i = 0; i < candidates.size(); ++i) {
            const qreal d = distance(shape, drawnShapes[i]);
            if (d <= em / 50)
                matches << Match{d, uint(code), candidates[i]};
        }
    }
    std::sort(matches.begin(), matches.end(), [](const Match &a, const Match &b) { return a.distance < b.distance; });
    QSet<uint> codesDone;
    QSet<char32_t> charsDone;
    for (const Match &m : matches) {
        if (codesDone.contains(m.code) || charsDone.contains(m.c))
            continue;
        codesDone.insert(m.code);
        charsDone.insert(m.c);
        map.insert(m.code, fromCodePoint(m.c));
    }
    return !codesDone.isEmpty();
}

} // namespace

QString ReportPdfText::drawnCharacters(const QList<ReportPage> &pages)
{
    QSet<char32_t> seen;
    auto take = [&seen](const QString &s) {
        for (char32_t c : codePoints(s))
            if (!QChar::isSurrogate(c))
                seen.insert(c);
    };
    for (char32_t c = 0x20; c < 0x7F; ++c)
        seen.insert(c);
    // Two-line month labels of a chart break at an en dash, which shares its glyph with the soft
    // hyphen in some faces: the dash was drawn.
    seen.insert(0x2013);
    for (const auto &page : pages) {
        for (const auto &o : page.items) {
            take(o.text);
            if (o.kind != ReportObject::Kind::Chart)
                continue;
            take(o.chart.title);
            for (const QString &c : o.chart.categories)
                take(c);
            for (const auto &s : o.chart.series) {
                take(s.title);
                for (const auto &p : s.points)
                    take(p.label);
            }
        }
    }
    QList<char32_t> sorted(seen.begin(), seen.end());
    std::sort(sorted.begin(), sorted.end());
    return QString::fromUcs4(sorted.constData(), sorted.size());
}

QByteArray ReportPdfText::fix(const QByteArray &pdf, const QString &drawn)
{
    qsizetype xref = 0;
    const QList<PdfObject> objs = objects(pdf, &xref);
    if (objs.isEmpty())
        return pdf;
    QHash<int, int> index; // object number -> position in objs
    for (int i = 0; i < objs.size(); ++i)
        index.insert(objs[i].number, i);

    QHash<int, QByteArray> replaced; // object number -> new object text
    for (const PdfObject &o : objs) {
        if (o.end - o.start > 4096)
            continue;
        const QByteArray dict = pdf.mid(o.start, o.end - o.start);
        if (!dict.contains("/Type0"))
            continue;
        const int cmapObj = referenceAfter(dict, "/ToUnicode");
        const QString base = normalisedName(nameAfter(dict, "/BaseFont"));
        if (cmapObj < 0 || base.isEmpty() || !index.contains(cmapObj) || replaced.contains(cmapObj))
            continue;
        const auto known = installedFonts().constFind(base);
        if (known == installedFonts().constEnd())
            continue;
        const QRawFont font = QRawFont::fromFont(known.value());
        if (!font.isValid())
            continue;
        const PdfObject &c = objs[index.value(cmapObj)];
        const QByteArray obj = pdf.mid(c.start, c.end - c.start);
        const qsizetype s = obj.indexOf("stream"), e = obj.lastIndexOf("endstream");
        if (s < 0 || e < s || obj.left(s).contains("/Filter"))
            continue;
        QMap<uint, QString> map = parseCMap(obj.mid(s + 6, e - s - 6));
        if (map.isEmpty())
            continue;
        QHash<char32_t, quint32> glyphOfDrawn;
        bool changed = correct(map, font, drawn, &glyphOfDrawn);
        auto subsetData = [&] { return embeddedFontFile(pdf, objs, index, dict); };
        if (addBeyondBasicPlane(map, font, glyphOfDrawn, subsetData))
            changed = true;
        if (!changed)
            continue;
        const QByteArray cmap = writeCMap(map);
        replaced.insert(cmapObj, QByteArray::number(cmapObj) + " 0 obj\n<< /Length " + QByteArray::number(cmap.size())
                                     + " >>\nstream\n" + cmap + "\nendstream\nendobj\n");
    }
    if (replaced.isEmpty())
        return pdf;

    // The same objects in the same order, the new maps in place of the old, and a new table.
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

QByteArray ReportPdfText::write(const QList<ReportPage> &pages, const QString &title, const QPageLayout *fitTo,
                                QString *error)
{
    // Room for the whole file up front: the writer adds it in small pieces.
    QByteArray data;
    data.reserve(256 * 1024 + pages.size() * 48 * 1024);
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(600);
        pdf.setCreator(QStringLiteral("ZARQ2"));
        pdf.setTitle(title);
        if (fitTo)
            pdf.setPageLayout(*fitTo);
        if (!ReportRenderer::print(pages, &pdf, fitTo != nullptr)) {
            if (error)
                *error = QStringLiteral("PDF를 그리지 못했습니다");
            return {};
        }
    }
    buffer.close();
    return fix(data, drawnCharacters(pages));
}
