/*
 * Writes a PreparedReport to XML and reads it back. toXml writes the pages into a separate buffer
 * first and passes each picture through PictureTable, so identical pictures are stored once. It
 * then writes the header and the numbered <pictures> block ahead of the pages, and appends the
 * page text and the closing tag by hand. Reader walks the same structure and turns any problem
 * into a Fail with its message; fromXml assigns the result only when the read finished, and save
 * and load wrap both with cancellation and file errors.
 */
#include "preparedreport.h"
#include "reportwork.h"
#include "reportxml.h"
#include "safefile.h"
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

QString num(double v)
{
    // Writes the shortest text that reads back as the same double, so sizes survive a save and
    // load unchanged; 210.0 is written as 210.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString unitName(ReportUnit u)
{
    return u == ReportUnit::Pixel ? QStringLiteral("px") : QStringLiteral("mm");
}

// Pictures are stored once in <pictures> and named by number from the page items; the object itself
// goes through the layout format's writer without its picture.
class PictureTable
{
public:
    int id(const ReportPicture &p)
    {
        // Pictures with the same share key share one entry. The id is 1-based, the entry's
        // position in m_pictures plus one, so the first distinct picture gets 1 and the second
        // gets 2. This matches the order toXml writes them in and the order readPictures demands.
        const QString key = p.shareKey();
        auto it = m_ids.constFind(key);
        if (it != m_ids.constEnd())
            return *it;
        m_pictures << p;
        m_ids.insert(key, int(m_pictures.size()));
        return int(m_pictures.size());
    }
    const QList<ReportPicture> &pictures() const { return m_pictures; }

private:
    QHash<QString, int> m_ids;
    QList<ReportPicture> m_pictures;
};

void writeBase64(QXmlStreamWriter &w, const QByteArray &data)
{
    const QByteArray b = data.toBase64();
    QString out;
    out.reserve(b.size() + b.size() / 100 + 2);
    // The base64 text is split into lines of 100 characters, each after a newline, so 250
    // characters become lines of 100, 100 and 50; the reader strips this whitespace again before
    // decoding.
    for (qsizetype i = 0; i < b.size(); i += 100)
        out += '\n' + QString::fromLatin1(b.mid(i, 100));
    w.writeCharacters(out + '\n');
}

struct Fail
{
    QString message;
};

class Reader
{
public:
    explicit Reader(const QByteArray &xml)
        : x(xml)
    {
    }

    void read(PreparedReport &out, bool empty)
    {
        // The caller says whether the data is only whitespace, so an empty file gets its own
        // message instead of an XML parser error.
        if (empty)
            fail(QStringLiteral("파일이 비어 있습니다"));
        if (!x.readNextStartElement())
            fail(x.hasError() ? ReportXml::xmlError(x) : QStringLiteral("파일이 비어 있습니다"));
        if (x.name() != QLatin1String("preparedReport"))
            fail(QStringLiteral("미리보기 파일이 아닙니다 (최상위 요소 <%1>)").arg(x.name()));
        // Only version 1 is read; a missing attribute reads as an empty string and is refused the
        // same way.
        if (attr("version") != QLatin1String("1"))
            fail(QStringLiteral("미리보기 파일 버전 %1은(는) 읽을 수 없습니다").arg(attr("version")));
        out.title = attr("title");
        // <pictures> and <page> may come in any order, but a page can only name pictures already
        // read, because picture() checks against m_pictures as it stands at that moment.
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("pictures"))
                readPictures();
            else if (x.name() == QLatin1String("page")) {
                // The running count plus one is the default number for a page that has no number
                // attribute.
                out.pages << readPage(int(out.pages.size()) + 1);
                // Progress in KiB read; a cancelled opening keeps the pages shown before.
                if (!ReportWork::reach(int(x.characterOffset() / 1024)))
                    throw Fail{QStringLiteral("열기를 취소했습니다.")};
            }
            else
                fail(QStringLiteral("<preparedReport> 안에 알 수 없는 요소 <%1>이(가) 있습니다").arg(x.name()));
        }
        // readNextStartElement returns false both at the end of <preparedReport> and on a parse
        // error, so the error is checked after the loop.
        check();
        if (out.pages.isEmpty())
            fail(QStringLiteral("미리보기 파일에 쪽이 하나도 없습니다"));
    }

private:
    QXmlStreamReader x;
    QList<ReportPicture> m_pictures;

    // Adds the reader's current line and column to the message through ReportLoadResult::at and
    // throws, so no caller goes on past it.
    [[noreturn]] void fail(const QString &msg)
    {
        throw Fail{ReportLoadResult::at(msg, int(x.lineNumber()), int(x.columnNumber()))};
    }
    void check()
    {
        if (x.hasError())
            fail(ReportXml::xmlError(x));
    }
    QString attr(const char *n) const { return x.attributes().value(QLatin1String(n)).toString(); }
    // An absent attribute gives def. A present one that does not parse, or is infinite or NaN,
    // stops the read, so such values never reach page sizes.
    double number(const char *n, double def)
    {
        if (!x.attributes().hasAttribute(QLatin1String(n)))
            return def;
        bool ok = false;
        const double v = attr(n).toDouble(&ok);
        if (!ok || !qIsFinite(v))
            fail(QStringLiteral("\"%1\"은(는) 숫자가 아닙니다 (속성 \"%2\")").arg(attr(n), QLatin1String(n)));
        return v;
    }
    ReportPicture picture(const char *n)
    {
        // number() returns a double that int() truncates, so 2.7 names picture 2. An id of 0,
        // which an absent attribute gives, fails, and so does any id above the count.
        const int id = int(number(n, 0));
        if (id < 1 || id > m_pictures.size())
            fail(QStringLiteral("그림 %1이(가) <pictures>에 없습니다").arg(attr(n)));
        return m_pictures[id - 1];
    }

    void readPictures()
    {
        while (x.readNextStartElement()) {
            if (x.name() != QLatin1String("picture"))
                fail(QStringLiteral("<pictures> 안에 알 수 없는 요소 <%1>이(가) 있습니다").arg(x.name()));
            // Ids must run 1, 2, 3 in file order, so a picture's position in m_pictures is the id
            // that page items name.
            if (int(number("id", 0)) != m_pictures.size() + 1)
                fail(QStringLiteral("그림 번호는 1, 2, 3, … 차례여야 합니다"));
            QByteArray raw = x.readElementText().toLatin1();
            check();
            // Removes the line breaks and indentation that writeBase64 and auto-formatting add,
            // because the decoder aborts on any character outside base64.
            raw.replace('\n', "").replace('\r', "").replace(' ', "").replace('\t', "");
            auto bytes = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
            ReportPicture p;
            // Fails both when the text is not valid base64 and when setData refuses the decoded
            // bytes.
            if (!bytes || !p.setData(*bytes))
                fail(QStringLiteral("그림 %1의 자료가 그림이 아닙니다").arg(m_pictures.size() + 1));
            m_pictures << p;
        }
        check();
    }

    ReportPage readPage(int number)
    {
        ReportPage page;
        page.number = int(this->number("number", number));
        const QString unit = attr("unit");
        if (unit == QLatin1String("px"))
            page.unit = ReportUnit::Pixel;
        else if (unit.isEmpty() || unit == QLatin1String("mm"))
            page.unit = ReportUnit::Millimetre;
        else
            fail(QStringLiteral("\"%1\"은(는) 단위(mm, px)가 아닙니다").arg(unit));
        page.size = QSizeF(this->number("width", 0), this->number("height", 0));
        if (page.size.width() <= 0 || page.size.height() <= 0)
            fail(QStringLiteral("쪽에 너비와 높이가 있어야 합니다"));
        // The check uses the size in millimetres whatever the page unit, so a pixel page is judged
        // on its converted size.
        if (!ReportUnits::pageSizeAccepted(page.sizeMm().width(), page.sizeMm().height()))
            fail(ReportUnits::pageSizeRefused(page.sizeMm()));
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("outline")) {
                ReportOutlineEntry e;
                e.text = attr("text");
                e.level = qMax(0, int(this->number("level", 0)));
                e.y = this->number("y", 0);
                e.pageStart = attr("pageStart") == QLatin1String("true");
                page.outline << e;
                // An outline is an empty element; skipping it moves past its end tag, so the next
                // readNextStartElement finds the following sibling.
                x.skipCurrentElement();
            } else if (x.name() == QLatin1String("shared")) {
                // The attributes are read before moving into the child, because
                // readNextStartElement changes what x.attributes() refers to.
                const bool hasPicture = x.attributes().hasAttribute(QLatin1String("picture"));
                const bool hasBackground = x.attributes().hasAttribute(QLatin1String("background"));
                ReportPicture pic = hasPicture ? picture("picture") : ReportPicture();
                ReportPicture back = hasBackground ? picture("background") : ReportPicture();
                if (!x.readNextStartElement())
                    fail(QStringLiteral("<shared> 안에 개체가 없습니다"));
                ReportObject o = object(page);
                // Only attributes that were present overwrite the object's picture fields,
                // matching toXml, which clears exactly those fields from the object it writes.
                if (hasPicture)
                    o.picture = pic;
                if (hasBackground)
                    o.chart.backgroundPicture = back;
                page.items << o;
                if (x.readNextStartElement())
                    fail(QStringLiteral("<shared> 안에는 개체가 하나만 들어갑니다"));
            } else {
                page.items << object(page);
            }
        }
        check();
        return page;
    }

    ReportObject object(const ReportPage &page)
    {
        ReportObject o;
        QString error;
        // The error from ReportXml::readObject is thrown as it is, not through fail().
        if (!ReportXml::readObject(x, o, &error))
            throw Fail{error};
        // Every object takes its page's unit, whatever unit was written with it.
        o.unit = page.unit;
        return o;
    }
};

} // namespace

QByteArray PreparedReport::toXml(bool *ok) const
{
    if (ok)
        *ok = true;
    PictureTable table;
    // Pages first, into their own buffer, so that the pictures they name can be written ahead of them.
    QByteArray body;
    {
        QXmlStreamWriter w(&body);
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(1);
        for (const ReportPage &page : pages) {
            w.writeStartElement("page");
            w.writeAttribute("number", QString::number(page.number));
            w.writeAttribute("unit", unitName(page.unit));
            w.writeAttribute("width", num(page.size.width()));
            w.writeAttribute("height", num(page.size.height()));
            for (const auto &e : page.outline) {
                w.writeEmptyElement("outline");
                w.writeAttribute("text", e.text);
                if (e.level)
                    w.writeAttribute("level", QString::number(e.level));
                w.writeAttribute("y", num(e.y));
                if (e.pageStart)
                    w.writeAttribute("pageStart", "true");
            }
            for (const ReportObject &item : page.items) {
                // An item is wrapped in <shared> only when it is a picture with data or a chart
                // with a background picture; every other item is written directly.
                const bool picture = item.kind == ReportObject::Kind::Picture && !item.picture.isNull();
                const bool background = item.kind == ReportObject::Kind::Chart && !item.chart.backgroundPicture.isNull();
                if (!picture && !background) {
                    ReportXml::writeObject(w, item);
                    continue;
                }
                // The copy has its picture cleared before writing, so the image data appears once
                // in <pictures> and not inside each item.
                ReportObject o = item;
                w.writeStartElement("shared");
                if (picture) {
                    w.writeAttribute("picture", QString::number(table.id(item.picture)));
                    o.picture = ReportPicture();
                }
                if (background) {
                    w.writeAttribute("background", QString::number(table.id(item.chart.backgroundPicture)));
                    o.chart.backgroundPicture = ReportPicture();
                }
                ReportXml::writeObject(w, o);
                w.writeEndElement();
            }
            w.writeEndElement();
            // A false step() means the work was cancelled; an empty result is returned, and save
            // checks cancellation before it looks at ok.
            if (!ReportWork::step())
                return {};
        }
        // A writer error turns ok false, but the XML built so far is still returned.
        if (ok && w.hasError())
            *ok = false;
    }
    QByteArray out;
    {
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement("preparedReport");
    w.writeAttribute("version", "1");
    w.writeAttribute("title", title);
    if (!table.pictures().isEmpty()) {
        w.writeStartElement("pictures");
        for (int i = 0; i < table.pictures().size(); ++i) {
            w.writeStartElement("picture");
            w.writeAttribute("id", QString::number(i + 1));
            writeBase64(w, table.pictures()[i].data());
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // The header ends without closing <preparedReport>; the page buffer and the closing tag are
    // appended as raw bytes, and both writers write UTF-8.
    w.writeCharacters("\n");
    if (ok && w.hasError())
        *ok = false;
    }
    out += body;
    out += "\n</preparedReport>\n";
    return out;
}

bool PreparedReport::fromXml(const QByteArray &xml, QString *error)
{
    // Reads into a fresh report and assigns it only at the end, so a failed read leaves *this as
    // it was.
    PreparedReport r;
    try {
        Reader reader(xml);
        reader.read(r, xml.trimmed().isEmpty());
    } catch (const Fail &f) {
        if (error)
            *error = f.message;
        return false;
    }
    *this = r;
    return true;
}

bool PreparedReport::save(const QString &path, QString *error) const
{
    bool whole = false;
    const QByteArray xml = toXml(&whole);
    // A cancelled toXml returns empty data; checking cancellation first keeps that data from being
    // written as a file.
    if (ReportWork::cancelled()) {
        if (error)
            *error = QStringLiteral("저장을 취소했습니다.");
        return false;
    }
    // A false ok is reported as a write failure that names the characters XML cannot carry, and
    // nothing is written.
    if (!whole) {
        if (error)
            *error = SafeFile::cannotWrite(path, ReportXml::unwritableCharacters());
        return false;
    }
    return SafeFile::write(path, xml, error);
}

bool PreparedReport::load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1을(를) 읽지 못했습니다").arg(path);
        return false;
    }
    return fromXml(f.readAll(), error);
}
