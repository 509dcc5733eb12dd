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
    const QList<QByteArray> f = dict.mid(at + key.size(), 32).simplified().split(' ');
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

// Sets each entry to the character that was drawn with its glyph. Returns whether anything changed.
bool correct(QMap<uint, QString> &map, const QRawFont &font, const QString &drawn)
{
    // Glyph of every drawn character (drawn holds each character once, lowest first).
    QHash<quint32, QChar> drawnByGlyph;
    QSet<char16_t> drawnSet;
    const QList<quint32> glyphs = font.glyphIndexesForString(drawn);
    if (glyphs.size() == drawn.size()) {
        for (int i = 0; i < drawn.size(); ++i) {
            drawnSet.insert(drawn[i].unicode());
            if (glyphs[i] != 0 && !drawnByGlyph.contains(glyphs[i]))
                drawnByGlyph.insert(glyphs[i], drawn[i]);
        }
    }
    auto glyphOf = [&](QChar c) {
        const QList<quint32> g = font.glyphIndexesForString(QString(c));
        return g.size() == 1 ? g[0] : 0u;
    };
    bool changed = false;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().size() != 1 || it.key() == 0)
            continue;
        const QChar u = it.value()[0];
        if (drawnSet.contains(u.unicode()))
            continue;
        const quint32 g = glyphOf(u);
        if (g == 0)
            continue;
        QChar better = drawnByGlyph.value(g);
        if (better.isNull()) {
            // Not among the texts we know of (an axis label, say): the usual forms of the usual cases.
            const QString d = u.decomposition();
            if (d.size() == 1 && glyphOf(d[0]) == g)
                better = d[0];
            else if ((u.category() == QChar::Other_Control || u.category() == QChar::Other_Format)
                     && glyphOf(QChar(' ')) == g)
                better = QChar(' ');
        }
        if (!better.isNull() && better != u) {
            it.value() = QString(better);
            changed = true;
        }
    }
    return changed;
}

} // namespace

QString ReportPdfText::drawnCharacters(const QList<ReportPage> &pages)
{
    QSet<char16_t> seen;
    auto take = [&seen](const QString &s) {
        for (QChar c : s)
            seen.insert(c.unicode());
    };
    for (char16_t c = 0x20; c < 0x7F; ++c)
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
    QList<char16_t> sorted(seen.begin(), seen.end());
    std::sort(sorted.begin(), sorted.end());
    QString out;
    out.reserve(sorted.size());
    for (char16_t c : sorted)
        if (!QChar::isSurrogate(c))
            out += QChar(c);
    return out;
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
        if (map.isEmpty() || !correct(map, font, drawn))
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
