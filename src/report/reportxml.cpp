/*
 * Reads and writes report layouts as XML. Reading is strict: a Reader walks a QXmlStreamReader
 * element by element, checks each element's attributes against an allowed list, converts values
 * through typed helpers and, on the first problem, throws a Fail carrying a Korean message and the
 * line and column of the offending element's '<'; read() and readObject() turn that into a result
 * or an error text. Writing goes the other way through writeObjectElement() and small helpers that
 * leave out attributes equal to a default-constructed object's, so a file holds only what differs.
 * Name tables map enums to their XML words both ways.
 */
#include "reportxml.h"
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <initializer_list>
#include <optional>

namespace {

// Thrown by the Reader on the first fault and caught in read() and readObject(); line and column
// are in the 1-based form that markStart() and checkXml() produce.
struct Fail
{
    QString message;
    int line;
    int column;
};

// One row of a name table: the XML word and its enum value; the same tables serve choice() when
// reading and nameOf() when writing, so both directions use the same words.
template<typename E>
struct EnumName
{
    const char *name;
    E value;
};

const EnumName<ReportBand::Type> bandTypes[] = {
    {"title", ReportBand::Type::Title},          {"pageHeader", ReportBand::Type::PageHeader},
    {"detail", ReportBand::Type::Detail},        {"pageFooter", ReportBand::Type::PageFooter},
    {"summary", ReportBand::Type::Summary},
};
const EnumName<ReportObject::LineDirection> directions[] = {
    {"horizontal", ReportObject::LineDirection::Horizontal},
    {"vertical", ReportObject::LineDirection::Vertical},
    {"diagonal", ReportObject::LineDirection::Diagonal},
    {"diagonalUp", ReportObject::LineDirection::DiagonalUp},
};
const EnumName<ReportObject::ShapeKind> shapes[] = {
    {"rectangle", ReportObject::ShapeKind::Rectangle},
    {"roundRect", ReportObject::ShapeKind::RoundRect},
    {"ellipse", ReportObject::ShapeKind::Ellipse},
};
const EnumName<ReportObject::PictureMode> pictureModes[] = {
    {"stretch", ReportObject::PictureMode::Stretch},
    {"keepAspect", ReportObject::PictureMode::KeepAspect},
    {"normal", ReportObject::PictureMode::Normal},
};
const EnumName<ReportObject::GradientDirection> gradientDirections[] = {
    {"horizontal", ReportObject::GradientDirection::Horizontal},
    {"vertical", ReportObject::GradientDirection::Vertical},
    {"diagonal", ReportObject::GradientDirection::Diagonal},
};
const EnumName<ReportCrossTab::Aggregate> aggregates[] = {
    {"sum", ReportCrossTab::Aggregate::Sum},     {"count", ReportCrossTab::Aggregate::Count},
    {"avg", ReportCrossTab::Aggregate::Average}, {"min", ReportCrossTab::Aggregate::Min},
    {"max", ReportCrossTab::Aggregate::Max},
};
// Element names of the object kinds.
const EnumName<ReportObject::Kind> objectKinds[] = {
    {"text", ReportObject::Kind::Text},         {"memo", ReportObject::Kind::Memo},
    {"line", ReportObject::Kind::Line},         {"shape", ReportObject::Kind::Shape},
    {"picture", ReportObject::Kind::Picture},   {"chart", ReportObject::Kind::Chart},
    {"crosstab", ReportObject::Kind::CrossTab}, {"richtext", ReportObject::Kind::RichText},
    {"gradient", ReportObject::Kind::Gradient},
};
// Only these five pen styles have a word; nameOf() gives any other style the first entry's word.
const EnumName<Qt::PenStyle> penStyles[] = {
    {"solid", Qt::SolidLine}, {"dash", Qt::DashLine}, {"dot", Qt::DotLine},
    {"dashDot", Qt::DashDotLine}, {"none", Qt::NoPen},
};
const EnumName<ChartSpec::Kind> chartKinds[] = {
    {"line", ChartSpec::Kind::Line}, {"bar", ChartSpec::Kind::Bar},
    {"pie", ChartSpec::Kind::Pie},   {"polar", ChartSpec::Kind::Polar},
};
const EnumName<ChartSpec::XAxisType> xTypes[] = {
    {"value", ChartSpec::XAxisType::Value},
    {"date", ChartSpec::XAxisType::Date},
    {"category", ChartSpec::XAxisType::Category},
};
const EnumName<ChartSeries::Type> seriesTypes[] = {
    {"line", ChartSeries::Type::Line}, {"bar", ChartSeries::Type::Bar},
    {"pie", ChartSeries::Type::Pie},   {"polarBar", ChartSeries::Type::PolarBar},
};
const EnumName<ReportUnit> units[] = {{"mm", ReportUnit::Millimetre}, {"px", ReportUnit::Pixel}};
const EnumName<QPageLayout::Orientation> orientations[] = {
    {"portrait", QPageLayout::Portrait}, {"landscape", QPageLayout::Landscape}};

// Linear search; a value missing from the table yields the table's first name, so writing always
// produces some word.
template<typename E, size_t N>
const char *nameOf(const EnumName<E> (&table)[N], E v)
{
    for (const auto &e : table)
        if (e.value == v)
            return e.name;
    return table[0].name;
}

// Shortest text that reads back as the same double, e.g. 25 gives "25" and 0.1 gives "0.1", so
// numbers survive a write and read unchanged.
QString num(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Holds the stream, the current element's position and the name sets of one read; a new Reader is
// built for each read, so duplicate-name checks span one file, or one object for readOne().
class Reader
{
public:
    // m_own is declared before x, so it is already built when x is bound to it; m_text is kept so
    // markStart() can find the exact '<' of each element.
    explicit Reader(const QString &text)
        : m_text(text)
        , m_own(std::in_place, text)
        , x(*m_own)
    {
    }
    // Reads single objects from a stream of someone else's (a prepared page's file).
    explicit Reader(QXmlStreamReader &stream)
        : x(stream)
    {
    }

    // The stream stands on an object's start element; afterwards on its end element.
    void readOne(ReportObject &o)
    {
        // The position is taken before the kind check, so a wrong element name is reported where
        // that element starts.
        markStart();
        if (!kindOf(elem(), o.kind))
            fail(QStringLiteral("<%1>은(는) 개체가 아닙니다").arg(elem()));
        readObject(o);
    }

    void read(ReportLayout &out)
    {
        if (m_text.trimmed().isEmpty())
            failAt(QStringLiteral("파일이 비어 있습니다"), 1, 1);
        // Skips the prolog (declaration, comments, whitespace) up to the first element.
        while (!x.atEnd() && !x.isStartElement())
            x.readNext();
        checkXml();
        if (!x.isStartElement())
            failAt(QStringLiteral("파일에 양식이 없습니다"), int(x.lineNumber()), int(x.columnNumber()) + 1);
        markStart();
        if (x.name() != QLatin1String("report"))
            fail(QStringLiteral("최상위 요소가 <report>가 아니라 <%1>입니다").arg(x.name()));
        readReport(out);
        // Anything after the root must still be well-formed.
        while (!x.atEnd())
            x.readNext();
        checkXml();
        // Master links are checked only once every band is known, because a band may name a master
        // that comes later in the file.
        checkMasters(out);
        out.propagateUnit();
    }

private:
    // Empty for a Reader over someone else's stream; markStart() then falls back to the stream's
    // own position.
    QString m_text;
    std::optional<QXmlStreamReader> m_own;
    QXmlStreamReader &x;
    // Position of the current element's '<', used by fail() for every message about that element.
    int m_line = 0, m_col = 0;
    // Lower-cased, so duplicates are found whatever their case; object names must be unique across
    // the whole layout, not only within a band.
    QSet<QString> m_objectNames, m_bandNames, m_variableNames;
    // Where each band started, so checkMasters(), which runs after the stream has ended, can still
    // point at the band.
    QHash<QString, QPair<int, int>> m_bandPos;

    // Every fault throws, so parsing stops at the first one and a helper that returns has always
    // produced a valid value.
    [[noreturn]] void failAt(const QString &msg, int line, int col) { throw Fail{msg, line, col}; }
    [[noreturn]] void fail(const QString &msg) { failAt(msg, m_line, m_col); }

    // The reader stands just past the character that showed the fault: report that character.
    void checkXml()
    {
        // At least column 1, so an error found at a line's start still points at a character.
        if (x.hasError())
            failAt(ReportXml::xmlError(x), int(x.lineNumber()), qMax(1, int(x.columnNumber())));
    }

    // Line and column of the '<' that opened the current element.
    void markStart()
    {
        // Without the text, the stream's own position is used: the end of the start tag rather
        // than its '<'.
        if (m_text.isEmpty()) {
            m_line = int(x.lineNumber());
            m_col = int(x.columnNumber());
            return;
        }
        qsizetype end = qMin<qsizetype>(x.characterOffset(), m_text.size());
        qsizetype lt = m_text.lastIndexOf('<', end > 0 ? end - 1 : 0);
        if (lt < 0)
            lt = 0;
        int line = 1;
        qsizetype lineStart = 0;
        for (qsizetype i = 0; i < lt; ++i) {
            if (m_text.at(i) == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        m_line = line;
        m_col = int(lt - lineStart) + 1;
    }

    QString elem() const { return x.name().toString(); }

    // Any attribute not listed fails, so allow({}) demands an element with no attributes; names
    // compare case-sensitively, unlike enum words in choice().
    void allow(std::initializer_list<const char *> names)
    {
        for (const auto &a : x.attributes()) {
            bool ok = false;
            for (const char *n : names)
                if (a.name() == QLatin1String(n))
                    ok = true;
            if (!ok)
                fail(QStringLiteral("<%2>에 알 수 없는 속성 \"%1\"이(가) 있습니다").arg(a.name(), elem()));
        }
    }

    bool has(const char *n) const { return x.attributes().hasAttribute(QLatin1String(n)); }
    QString str(const char *n, const QString &def = {}) const
    {
        return has(n) ? x.attributes().value(QLatin1String(n)).toString() : def;
    }
    // Trimmed, so an attribute of only spaces counts as missing.
    QString required(const char *n)
    {
        QString v = str(n).trimmed();
        if (v.isEmpty())
            fail(QStringLiteral("<%1>에 속성 \"%2\"이(가) 있어야 합니다").arg(elem(), QLatin1String(n)));
        return v;
    }
    // Absent gives def; present but unparsable or not finite fails instead of falling back to def.
    double number(const char *n, double def)
    {
        if (!has(n))
            return def;
        bool ok = false;
        double v = str(n).trimmed().toDouble(&ok);
        if (!ok || !qIsFinite(v))
            fail(QStringLiteral("\"%1\"은(는) 숫자가 아닙니다 (<%3>의 속성 \"%2\")").arg(str(n), QLatin1String(n), elem()));
        return v;
    }
    int integer(const char *n, int def)
    {
        if (!has(n))
            return def;
        bool ok = false;
        int v = str(n).trimmed().toInt(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\"은(는) 정수가 아닙니다 (<%3>의 속성 \"%2\")").arg(str(n), QLatin1String(n), elem()));
        return v;
    }
    // Accepts true/false, 1/0 and yes/no in any case; anything else, including an empty value,
    // fails.
    bool flag(const char *n, bool def)
    {
        if (!has(n))
            return def;
        QString v = str(n).trimmed().toLower();
        if (v == "true" || v == "1" || v == "yes")
            return true;
        if (v == "false" || v == "0" || v == "no")
            return false;
        // fail() never returns, so no value follows it.
        fail(QStringLiteral("\"%1\"은(는) true나 false가 아닙니다 (<%3>의 속성 \"%2\")").arg(str(n), QLatin1String(n), elem()));
    }
    QColor color(const char *n, const QColor &def)
    {
        if (!has(n))
            return def;
        QColor c;
        if (!ReportXml::parseColor(str(n), c))
            fail(QStringLiteral("\"%1\"은(는) 색이 아닙니다 (<%3>의 속성 \"%2\")").arg(str(n), QLatin1String(n), elem()));
        return c;
    }
    // Matches case-insensitively, so "Landscape" reads as landscape; the message lists every
    // accepted word in table order.
    template<typename E, size_t N>
    E choice(const char *n, const EnumName<E> (&table)[N], E def)
    {
        if (!has(n))
            return def;
        QString v = str(n).trimmed();
        QStringList names;
        for (const auto &e : table) {
            if (v.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
                return e.value;
            names << QLatin1String(e.name);
        }
        fail(QStringLiteral("\"%1\"은(는) %2 중 하나가 아닙니다 (<%4>의 속성 \"%3\")")
                 .arg(v, names.join(", "), QLatin1String(n), elem()));
    }
    // A number or an ISO date/time (dates on a date axis).
    double coordinate(const char *n, double def)
    {
        if (!has(n))
            return def;
        QString v = str(n).trimmed();
        if (v.size() >= 10 && v.at(4) == '-') {
            QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
            if (!dt.isValid()) {
                QDate d = QDate::fromString(v, Qt::ISODate);
                if (d.isValid())
                    return ChartSeries::dateToX(d);
                fail(QStringLiteral("\"%1\"은(는) 날짜가 아닙니다 (<%3>의 속성 \"%2\")").arg(v, QLatin1String(n), elem()));
            }
            return ChartSeries::dateTimeToX(dt);
        }
        return number(n, def);
    }
    // Starts from def so absent attributes keep the default. The size may end in "px" (pixels set)
    // or "pt"; a bare number leaves pixels false. Example: "12px" gives size 12 with pixels true,
    // "10.5pt" gives 10.5 with pixels false. family and size name the attributes, so headerFont()
    // can reuse the size parsing.
    ReportFont font(const ReportFont &def, const char *family = "font", const char *size = "size")
    {
        ReportFont f = def;
        f.family = str(family, def.family);
        if (has(size)) {
            QString s = str(size).trimmed();
            bool px = s.endsWith("px", Qt::CaseInsensitive);
            if (px || s.endsWith("pt", Qt::CaseInsensitive))
                s.chop(2);
            bool ok = false;
            double v = s.toDouble(&ok);
            if (!ok || v <= 0)
                fail(QStringLiteral("\"%1\"은(는) 글자 크기가 아닙니다 (<%3>의 속성 \"%2\")").arg(str(size), QLatin1String(size), elem()));
            f.size = v;
            f.pixels = px;
        }
        f.bold = flag("bold", def.bold);
        f.italic = flag("italic", def.italic);
        f.underline = flag("underline", def.underline);
        f.strikeOut = flag("strikeout", def.strikeOut);
        return f;
    }
    // The header font of a cross-tab: headerFont, headerSize, headerBold, …
    ReportFont headerFont(const ReportFont &def)
    {
        // font() also reads the plain bold, italic, underline and strikeout attributes, but only
        // its size and pixels are kept; those styles come from the header* attributes below.
        ReportFont f = def;
        f.family = str("headerFont", def.family);
        if (has("headerSize")) {
            ReportFont sized = font(def, "headerFont", "headerSize");
            f.size = sized.size;
            f.pixels = sized.pixels;
        }
        f.bold = flag("headerBold", def.bold);
        f.italic = flag("headerItalic", def.italic);
        f.underline = flag("headerUnderline", def.underline);
        f.strikeOut = flag("headerStrikeout", def.strikeOut);
        return f;
    }
    // Whitespace is dropped first, so the 100-character lines writeBase64() produces read back;
    // any other stray character aborts the decode. Empty text decodes to empty data, which callers
    // take as no picture.
    QByteArray base64(const QString &text)
    {
        QByteArray raw = text.toLatin1();
        raw.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
        auto r = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            fail(QStringLiteral("<%1>의 그림 자료가 base64가 아닙니다").arg(elem()));
        return *r;
    }
    // A child element inside the text fails; afterwards the stream stands on the end element, as
    // the callers' loops expect.
    QString text()
    {
        QString t = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        checkXml();
        return t;
    }
    void unknownChild(const QString &parent)
    {
        // Taken again so the message points at the unexpected child rather than at its parent.
        markStart();
        fail(QStringLiteral("<%2> 안에 알 수 없는 요소 <%1>이(가) 있습니다").arg(elem(), parent));
    }

    void readReport(ReportLayout &l)
    {
        allow({"version", "name", "unit", "paper", "paperWidth", "paperHeight", "orientation",
               "marginLeft", "marginTop", "marginRight", "marginBottom"});
        // Only version "1" is read; a file without a version is accepted.
        if (has("version") && str("version").trimmed() != "1")
            fail(QStringLiteral("양식 버전 %1은(는) 읽을 수 없습니다").arg(str("version")));
        // Reset so everything the file leaves out takes the layout's defaults rather than what the
        // caller passed in.
        l = ReportLayout();
        l.name = str("name");
        l.unit = choice("unit", units, ReportUnit::Millimetre);
        l.paper = str("paper", "A4");
        // Normalised to "Custom" whatever its case, because write() compares that word
        // case-sensitively.
        if (l.paper.compare("Custom", Qt::CaseInsensitive) == 0) {
            l.paper = "Custom";
            // Missing sizes default to 0 and so fail the first check; present ones must also pass
            // the MaxPageMm limit on each side.
            l.customPaper = QSizeF(number("paperWidth", 0), number("paperHeight", 0));
            if (l.customPaper.width() <= 0 || l.customPaper.height() <= 0)
                fail(QStringLiteral("사용자 용지에는 paperWidth와 paperHeight(mm)가 있어야 합니다"));
            if (!ReportUnits::pageSizeAccepted(l.customPaper.width(), l.customPaper.height()))
                fail(ReportUnits::pageSizeRefused(l.customPaper));
        } else if (!ReportXml::pageSizeByName(l.paper).isValid()) {
            fail(QStringLiteral("알 수 없는 용지 \"%1\"").arg(l.paper));
        }
        l.orientation = choice("orientation", orientations, QPageLayout::Portrait);
        // Ten millimetres either way: in a pixel layout 10 / (25.4 / 96) ≈ 37.8 px.
        double defMargin = l.unit == ReportUnit::Millimetre ? 10 : 10 / ReportUnits::mmPerUnit(ReportUnit::Pixel);
        l.margins = QMarginsF(number("marginLeft", defMargin), number("marginTop", defMargin),
                              number("marginRight", defMargin), number("marginBottom", defMargin));
        // readNextStartElement() returns false at this element's end, so each child reader must
        // leave the stream on its own end element.
        while (x.readNextStartElement()) {
            markStart();
            if (x.name() == QLatin1String("variables"))
                readVariables(l);
            else if (x.name() == QLatin1String("links"))
                readLinks(l);
            else if (x.name() == QLatin1String("band"))
                readBand(l);
            else
                unknownChild("report");
        }
        checkXml();
    }

    void readVariables(ReportLayout &l)
    {
        allow({});
        while (x.readNextStartElement()) {
            markStart();
            if (x.name() != QLatin1String("category"))
                unknownChild("variables");
            allow({"name"});
            ReportVariableCategory c;
            c.name = required("name");
            // Category names are compared only with earlier categories, ignoring case; variable
            // names are unique across all categories of the file.
            for (const auto &other : l.categories)
                if (other.name.compare(c.name, Qt::CaseInsensitive) == 0)
                    fail(QStringLiteral("분류 \"%1\"이(가) 두 번 있습니다").arg(c.name));
            while (x.readNextStartElement()) {
                markStart();
                if (x.name() != QLatin1String("variable"))
                    unknownChild("category");
                allow({"name"});
                ReportVariable v;
                v.name = required("name");
                if (m_variableNames.contains(v.name.toLower()))
                    fail(QStringLiteral("변수 \"%1\"이(가) 두 번 있습니다").arg(v.name));
                m_variableNames.insert(v.name.toLower());
                // Read last, since text() moves the stream off the start element whose attributes
                // were read above.
                v.expression = text();
                c.variables << v;
            }
            checkXml();
            l.categories << c;
        }
        checkXml();
    }

    void readLinks(ReportLayout &l)
    {
        allow({});
        while (x.readNextStartElement()) {
            markStart();
            if (x.name() != QLatin1String("link"))
                unknownChild("links");
            allow({"master", "detail", "masterField", "detailField"});
            // A braced list is evaluated left to right, so the first missing attribute in the
            // order master, detail, masterField, detailField is the one reported.
            ReportLink k{required("master"), required("detail"), required("masterField"), required("detailField")};
            l.links << k;
            // Any content of a link is skipped unread.
            x.skipCurrentElement();
        }
        checkXml();
    }

    void readBand(ReportLayout &l)
    {
        allow({"type", "name", "height", "dataset", "master", "startNewPage", "visible"});
        ReportBand b;
        // Type is required even though choice() has a default for it.
        if (!has("type"))
            fail(QStringLiteral("<band>에 속성 \"type\"이(가) 있어야 합니다"));
        b.type = choice("type", bandTypes, ReportBand::Type::Detail);
        // Without a name a band gets its type's name followed by its 1-based position, e.g. the
        // third band gets typeName followed by 3.
        b.name = str("name", QStringLiteral("%1%2").arg(ReportBand::typeName(b.type)).arg(l.bands.size() + 1));
        if (m_bandNames.contains(b.name.toLower()))
            fail(QStringLiteral("밴드 이름 \"%1\"이(가) 두 번 쓰였습니다").arg(b.name));
        m_bandNames.insert(b.name.toLower());
        // Saved for checkMasters(), which reports master problems after the stream is done.
        m_bandPos.insert(b.name.toLower(), {m_line, m_col});
        if (!has("height"))
            fail(QStringLiteral("<band>에 속성 \"height\"이(가) 있어야 합니다"));
        // Height is required; zero is allowed, negatives fail below.
        b.height = number("height", 0);
        if (b.height < 0)
            fail(QStringLiteral("밴드의 높이가 음수입니다"));
        b.dataSet = str("dataset");
        b.master = str("master");
        b.startNewPage = flag("startNewPage", false);
        b.visible = flag("visible", true);
        while (x.readNextStartElement()) {
            markStart();
            ReportObject o;
            if (!kindOf(elem(), o.kind))
                unknownChild("band");
            readObject(o);
            b.objects << o;
        }
        checkXml();
        l.bands << b;
    }

    // Element names match case-sensitively, unlike the enum words read by choice().
    static bool kindOf(const QString &element, ReportObject::Kind &out)
    {
        for (const auto &e : objectKinds) {
            if (element == QLatin1String(e.name)) {
                out = e.value;
                return true;
            }
        }
        return false;
    }

    void objectCommon(ReportObject &o)
    {
        // Name is required and unique across the whole layout, ignoring case.
        o.name = required("name");
        if (m_objectNames.contains(o.name.toLower()))
            fail(QStringLiteral("개체 이름 \"%1\"이(가) 두 번 쓰였습니다").arg(o.name));
        m_objectNames.insert(o.name.toLower());
        // Missing geometry defaults to 0; negative left or top is accepted, negative width or
        // height fails.
        o.rect = QRectF(number("left", 0), number("top", 0), number("width", 0), number("height", 0));
        if (o.rect.width() < 0 || o.rect.height() < 0)
            fail(QStringLiteral("\"%1\"의 크기가 음수입니다").arg(o.name));
        o.visible = flag("visible", true);
    }

    // Comma-separated words in any case and order, OR-ed together; "none" adds nothing, so
    // "none,left" means left only. Example: "left, Top" gives LeftBorder | TopBorder. A present
    // but empty attribute gives no borders.
    int borders()
    {
        if (!has("borders"))
            return ReportObject::NoBorder;
        int b = 0;
        for (QString part : str("borders").split(',', Qt::SkipEmptyParts)) {
            part = part.trimmed().toLower();
            if (part == "all")
                b |= ReportObject::AllBorders;
            else if (part == "none")
                ;
            else if (part == "left")
                b |= ReportObject::LeftBorder;
            else if (part == "top")
                b |= ReportObject::TopBorder;
            else if (part == "right")
                b |= ReportObject::RightBorder;
            else if (part == "bottom")
                b |= ReportObject::BottomBorder;
            else
                fail(QStringLiteral("\"%1\"은(는) 테두리(left, top, right, bottom, all, none)가 아닙니다").arg(part));
        }
        return b;
    }

    void readObject(ReportObject &o)
    {
        // A default object supplies every default, so reader and writer compare against the same
        // values.
        const ReportObject def;
        switch (o.kind) {
        case ReportObject::Kind::Text:
        case ReportObject::Kind::Memo: {
            allow({"name", "left", "top", "width", "height", "visible", "font", "size", "bold", "italic",
                   "underline", "strikeout", "color", "background", "align", "valign", "wordWrap", "autoSize",
                   "clip", "expressions", "numberFormat", "dateFormat", "borders", "borderColor", "borderWidth"});
            objectCommon(o);
            bool memo = o.kind == ReportObject::Kind::Memo;
            o.font = font(def.font);
            o.color = color("color", def.color);
            o.background = color("background", def.background);
            // Unknown words fail instead of falling back; absent attributes mean left and top,
            // which the writer therefore never writes.
            Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
            QString a = str("align", "left").trimmed().toLower();
            if (a == "left") h = Qt::AlignLeft;
            else if (a == "center") h = Qt::AlignHCenter;
            else if (a == "right") h = Qt::AlignRight;
            else if (a == "justify") h = Qt::AlignJustify;
            else fail(QStringLiteral("\"%1\"은(는) left, center, right, justify 중 하나가 아닙니다 (<%2>의 속성 \"align\")").arg(a, elem()));
            QString va = str("valign", "top").trimmed().toLower();
            if (va == "top") v = Qt::AlignTop;
            else if (va == "center") v = Qt::AlignVCenter;
            else if (va == "bottom") v = Qt::AlignBottom;
            else fail(QStringLiteral("\"%1\"은(는) top, center, bottom 중 하나가 아닙니다 (<%2>의 속성 \"valign\")").arg(va, elem()));
            o.alignment = h | v;
            // A memo wraps and clips unless told otherwise, a text does neither; the writer uses
            // the same kind-dependent defaults, so the attributes round-trip.
            o.wordWrap = flag("wordWrap", memo);
            o.autoSize = flag("autoSize", false);
            o.clip = flag("clip", memo);
            o.expressions = flag("expressions", true);
            o.numberFormat = str("numberFormat");
            o.dateFormat = str("dateFormat");
            o.borders = borders();
            o.borderColor = color("borderColor", def.borderColor);
            o.borderWidth = number("borderWidth", def.borderWidth);
            // Last on purpose: text() moves the stream to the end element, after which the
            // attributes above can no longer be read.
            o.text = text();
            return;
        }
        case ReportObject::Kind::Line:
            allow({"name", "left", "top", "width", "height", "visible", "direction", "penColor", "penWidth", "penStyle"});
            objectCommon(o);
            o.direction = choice("direction", directions, def.direction);
            o.penColor = color("penColor", def.penColor);
            o.penWidth = number("penWidth", def.penWidth);
            o.penStyle = choice("penStyle", penStyles, def.penStyle);
            // Any content of a line element is skipped unread.
            x.skipCurrentElement();
            checkXml();
            return;
        case ReportObject::Kind::Shape:
            allow({"name", "left", "top", "width", "height", "visible", "shape", "penColor", "penWidth", "penStyle",
                   "fill", "radius"});
            objectCommon(o);
            o.shape = choice("shape", shapes, def.shape);
            o.penColor = color("penColor", def.penColor);
            o.penWidth = number("penWidth", def.penWidth);
            o.penStyle = choice("penStyle", penStyles, def.penStyle);
            o.fill = color("fill", def.fill);
            o.radius = number("radius", def.radius);
            x.skipCurrentElement();
            checkXml();
            return;
        case ReportObject::Kind::Picture: {
            allow({"name", "left", "top", "width", "height", "visible", "file", "mode", "center"});
            objectCommon(o);
            o.file = str("file");
            o.mode = choice("mode", pictureModes, def.mode);
            o.center = flag("center", def.center);
            // The picture arrives as the element's text; empty text leaves the default picture,
            // present data must be accepted by setData().
            QByteArray data = base64(text());
            if (!data.isEmpty() && !o.picture.setData(data))
                fail(QStringLiteral("\"%1\"의 그림 자료가 그림이 아닙니다").arg(o.name));
            return;
        }
        case ReportObject::Kind::Chart:
            readChart(o);
            return;
        case ReportObject::Kind::RichText: {
            allow({"name", "left", "top", "width", "height", "visible", "font", "size", "bold", "italic", "underline",
                   "strikeout", "color", "background", "valign", "clip", "expressions"});
            objectCommon(o);
            o.font = font(def.font);
            o.color = color("color", def.color);
            o.background = color("background", def.background);
            QString va = str("valign", "top").trimmed().toLower();
            Qt::Alignment v = Qt::AlignTop;
            if (va == "center") v = Qt::AlignVCenter;
            else if (va == "bottom") v = Qt::AlignBottom;
            else if (va != "top") fail(QStringLiteral("\"%1\"은(는) top, center, bottom 중 하나가 아닙니다 (<%2>의 속성 \"valign\")").arg(va, elem()));
            // Only vertical alignment is read; the horizontal part is always left.
            o.alignment = Qt::AlignLeft | v;
            // Rich text clips by default, unlike a text object.
            o.clip = flag("clip", true);
            o.expressions = flag("expressions", true);
            o.text = text();
            return;
        }
        case ReportObject::Kind::Gradient:
            allow({"name", "left", "top", "width", "height", "visible", "startColor", "endColor", "direction"});
            objectCommon(o);
            o.startColor = color("startColor", def.startColor);
            o.endColor = color("endColor", def.endColor);
            o.gradientDirection = choice("direction", gradientDirections, def.gradientDirection);
            x.skipCurrentElement();
            checkXml();
            return;
        case ReportObject::Kind::CrossTab:
            readCrossTab(o);
            return;
        }
    }

    void readCrossTab(ReportObject &o)
    {
        allow({"name", "left", "top", "width", "height", "visible", "dataset", "rowField", "columnField", "valueField",
               "aggregate", "rowTotals", "columnTotals", "cornerText", "totalText", "numberFormat", "font", "size",
               "bold", "italic", "underline", "strikeout", "color", "background", "headerFont", "headerSize",
               "headerBold", "headerItalic", "headerUnderline", "headerStrikeout", "headerBackground", "grid",
               "borderColor", "borderWidth"});
        objectCommon(o);
        const ReportObject def;
        ReportCrossTab &c = o.crossTab;
        c.dataSet = str("dataset").trimmed();
        c.rowField = str("rowField").trimmed();
        c.columnField = str("columnField").trimmed();
        c.valueField = str("valueField").trimmed();
        // Fields that are missing are not refused here, so a half set-up cross-tab still loads.
        c.aggregate = choice("aggregate", aggregates, def.crossTab.aggregate);
        // Fields still missing (a cross-tab half set up in the designer) are reported when printing.
        c.rowTotals = flag("rowTotals", def.crossTab.rowTotals);
        c.columnTotals = flag("columnTotals", def.crossTab.columnTotals);
        c.cornerText = str("cornerText");
        c.totalText = str("totalText", def.crossTab.totalText);
        c.numberFormat = str("numberFormat");
        o.font = font(def.font);
        o.color = color("color", def.color);
        o.background = color("background", def.background);
        c.headerFont = headerFont(def.crossTab.headerFont);
        c.headerBackground = color("headerBackground", def.crossTab.headerBackground);
        c.grid = flag("grid", def.crossTab.grid);
        o.borderColor = color("borderColor", def.borderColor);
        o.borderWidth = number("borderWidth", def.borderWidth);
        // Cells arrive as rows of cell texts; nothing here makes the rows the same length.
        while (x.readNextStartElement()) {
            markStart();
            if (x.name() != QLatin1String("row"))
                unknownChild("crosstab");
            allow({});
            QStringList line;
            while (x.readNextStartElement()) {
                markStart();
                if (x.name() != QLatin1String("cell"))
                    unknownChild("row");
                allow({});
                line << text();
            }
            checkXml();
            c.cells << line;
        }
        checkXml();
    }

    ChartAxis axis(const ChartAxis &def)
    {
        allow({"visible", "auto", "min", "max", "step", "grid", "font", "size", "bold", "italic", "underline",
               "strikeout", "color", "format", "multiLine"});
        ChartAxis a = def;
        a.visible = flag("visible", def.visible);
        a.min = coordinate("min", def.min);
        a.max = coordinate("max", def.max);
        // Automatic only when neither bound is given, so a file that states min or max gets a
        // fixed axis unless it also says auto="true". min and max go through coordinate(), so
        // either axis accepts dates.
        a.automatic = flag("auto", !(has("min") || has("max")));
        a.step = number("step", def.step);
        a.grid = flag("grid", def.grid);
        a.labelFont = font(def.labelFont);
        a.labelColor = color("color", def.labelColor);
        a.format = str("format");
        a.multiLine = flag("multiLine", def.multiLine);
        x.skipCurrentElement();
        checkXml();
        return a;
    }

    void readChart(ReportObject &o)
    {
        allow({"name", "left", "top", "width", "height", "visible", "kind", "xType", "title", "font", "size", "bold",
               "italic", "underline", "strikeout", "legend", "background", "plotBackground", "margin"});
        objectCommon(o);
        ChartSpec &c = o.chart;
        const ChartSpec def;
        c.kind = choice("kind", chartKinds, def.kind);
        // A bar chart defaults to a category x-axis; the writer always writes xType, so this
        // default only matters for hand-written files.
        c.xType = choice("xType", xTypes, c.kind == ChartSpec::Kind::Bar ? ChartSpec::XAxisType::Category : def.xType);
        c.title = str("title");
        c.titleFont = font(def.titleFont);
        c.legend = flag("legend", def.legend);
        c.background = color("background", def.background);
        c.plotBackground = color("plotBackground", def.plotBackground);
        c.margin = number("margin", def.margin);
        // Series names must be unique within this chart only, ignoring case.
        QSet<QString> seriesNames;
        while (x.readNextStartElement()) {
            markStart();
            if (x.name() == QLatin1String("xaxis")) {
                c.xAxis = axis(def.xAxis);
            } else if (x.name() == QLatin1String("yaxis")) {
                c.yAxis = axis(def.yAxis);
            } else if (x.name() == QLatin1String("category")) {
                allow({});
                c.categories << text();
            } else if (x.name() == QLatin1String("backgroundPicture")) {
                allow({});
                QByteArray data = base64(text());
                if (!data.isEmpty() && !c.backgroundPicture.setData(data))
                    fail(QStringLiteral("차트의 배경 그림 자료가 그림이 아닙니다"));
            } else if (x.name() == QLatin1String("series")) {
                allow({"name", "type", "title", "color", "width", "visible", "marks", "pointMarkers", "barWidth",
                       "explode", "explodePercent", "dataset", "x", "y", "label", "font", "size", "bold", "italic",
                       "underline", "strikeout"});
                const ChartSeries sdef;
                ChartSeries s;
                s.name = required("name");
                if (seriesNames.contains(s.name.toLower()))
                    fail(QStringLiteral("계열 이름 \"%1\"이(가) 두 번 쓰였습니다").arg(s.name));
                seriesNames.insert(s.name.toLower());
                // A series without a type takes the one matching the chart's kind, e.g. a pie
                // chart's series are pie series.
                ChartSeries::Type defType = c.kind == ChartSpec::Kind::Pie     ? ChartSeries::Type::Pie
                                            : c.kind == ChartSpec::Kind::Polar ? ChartSeries::Type::PolarBar
                                            : c.kind == ChartSpec::Kind::Bar   ? ChartSeries::Type::Bar
                                                                               : ChartSeries::Type::Line;
                s.type = choice("type", seriesTypes, defType);
                s.title = str("title");
                s.color = color("color", sdef.color);
                s.width = number("width", sdef.width);
                s.visible = flag("visible", true);
                s.marks = flag("marks", false);
                s.pointMarkers = flag("pointMarkers", false);
                s.barWidth = number("barWidth", sdef.barWidth);
                // "largest" in any case marks the largest slice; otherwise an integer slice index,
                // or -1 when the attribute is absent.
                QString ex = str("explode").trimmed();
                if (ex.compare("largest", Qt::CaseInsensitive) == 0)
                    s.explodeLargest = true;
                else
                    s.explode = integer("explode", -1);
                s.explodePercent = number("explodePercent", sdef.explodePercent);
                s.dataSet = str("dataset");
                s.xField = str("x");
                s.yField = str("y");
                s.labelField = str("label");
                s.markFont = font(sdef.markFont);
                while (x.readNextStartElement()) {
                    markStart();
                    if (x.name() != QLatin1String("point"))
                        unknownChild("series");
                    allow({"x", "y", "label", "color"});
                    ChartPoint p;
                    // A point without x takes its position in the series, so the third such point
                    // gets x = 2; y defaults to 0.
                    p.x = coordinate("x", s.points.size());
                    p.y = number("y", 0);
                    p.label = str("label");
                    p.color = color("color", QColor());
                    s.points << p;
                    x.skipCurrentElement();
                }
                checkXml();
                c.series << s;
            } else {
                unknownChild("chart");
            }
        }
        checkXml();
    }

    void checkMasters(const ReportLayout &l)
    {
        // A master must name another band of type detail, ignoring case; the master check comes
        // first, so a non-detail band naming a missing master reports the missing master.
        for (const auto &b : l.bands) {
            if (b.master.isEmpty())
                continue;
            auto pos = m_bandPos.value(b.name.toLower());
            bool found = false;
            for (const auto &m : l.bands)
                if (m.name.compare(b.master, Qt::CaseInsensitive) == 0 && m.type == ReportBand::Type::Detail
                    && &m != &b)
                    found = true;
            if (!found)
                failAt(QStringLiteral("밴드 \"%1\"이(가) 따르는 \"%2\"은(는) 다른 detail 밴드가 아닙니다").arg(b.name, b.master),
                       pos.first, pos.second);
            if (b.type != ReportBand::Type::Detail)
                failAt(QStringLiteral("detail 밴드만 마스터 밴드를 따를 수 있습니다 (\"%1\")").arg(b.name), pos.first,
                       pos.second);
        }
        // A chain of masters must end.
        for (const auto &b : l.bands) {
            // Follows master names for at most bands.size() steps; a longer chain must revisit a
            // band, so it is a cycle. Example with two bands, A following B and B following A:
            // starting from B the steps go B, A, B, reaching 3 > 2, and A is reported.
            QString cur = b.master;
            int steps = 0;
            while (!cur.isEmpty() && steps <= l.bands.size()) {
                const ReportBand *m = nullptr;
                for (const auto &c : l.bands)
                    if (c.name.compare(cur, Qt::CaseInsensitive) == 0)
                        m = &c;
                cur = m ? m->master : QString();
                ++steps;
            }
            if (steps > l.bands.size()) {
                auto pos = m_bandPos.value(b.name.toLower());
                failAt(QStringLiteral("밴드 \"%1\"이(가) 자기 자신을 마스터로 삼습니다").arg(b.name), pos.first, pos.second);
            }
        }
    }
};

// Writer ------------------------------------------------------------------------------------------

void writeFont(QXmlStreamWriter &w, const ReportFont &f, const ReportFont &def)
{
    // Writes only what differs from def, mirroring font(), which starts from def. The size keeps
    // its unit: 9 pixels writes size="9px", 9 points writes size="9".
    if (f.family != def.family)
        w.writeAttribute("font", f.family);
    if (f.size != def.size || f.pixels != def.pixels)
        w.writeAttribute("size", num(f.size) + (f.pixels ? "px" : ""));
    if (f.bold != def.bold)
        w.writeAttribute("bold", f.bold ? "true" : "false");
    if (f.italic != def.italic)
        w.writeAttribute("italic", f.italic ? "true" : "false");
    if (f.underline != def.underline)
        w.writeAttribute("underline", f.underline ? "true" : "false");
    if (f.strikeOut != def.strikeOut)
        w.writeAttribute("strikeout", f.strikeOut ? "true" : "false");
}

// The default passed must equal the reader's default for the same attribute, or a value equal to
// this default would read back as the reader's.
void writeBool(QXmlStreamWriter &w, const char *n, bool v, bool def)
{
    if (v != def)
        w.writeAttribute(n, v ? "true" : "false");
}
void writeNum(QXmlStreamWriter &w, const char *n, double v, double def)
{
    if (v != def)
        w.writeAttribute(n, num(v));
}
void writeColor(QXmlStreamWriter &w, const char *n, const QColor &v, const QColor &def)
{
    // An invalid colour is written as "none", which parseColor() reads back as invalid.
    if (v != def)
        w.writeAttribute(n, ReportXml::colorText(v));
}
void writeStr(QXmlStreamWriter &w, const char *n, const QString &v)
{
    // Empty strings are left out; the reader's str() also defaults to empty, so they read back the
    // same.
    if (!v.isEmpty())
        w.writeAttribute(n, v);
}

QString coordText(double x, bool date)
{
    // On a date axis, a value whose date-time has exactly x milliseconds is written as a date when
    // it falls on midnight, otherwise as a date-time when it has no milliseconds; any other value
    // is written as a number, which coordinate() also accepts.
    if (!date)
        return num(x);
    QDateTime dt = ChartSeries::xToDateTime(x);
    if (dt.time() == QTime(0, 0) && double(dt.toMSecsSinceEpoch()) == x)
        return dt.date().toString(Qt::ISODate);
    if (double(dt.toMSecsSinceEpoch()) == x && dt.time().msec() == 0)
        return dt.toString("yyyy-MM-ddTHH:mm:ss");
    return num(x);
}

void writeBase64(QXmlStreamWriter &w, const QByteArray &data)
{
    // Broken into lines of 100 characters, each after a newline, with a final newline: 250
    // characters of base64 give lines of 100, 100 and 50. base64() strips these breaks when
    // reading.
    QByteArray b = data.toBase64();
    QString out;
    for (qsizetype i = 0; i < b.size(); i += 100)
        out += '\n' + QString::fromLatin1(b.mid(i, 100));
    w.writeCharacters(out + '\n');
}

void writeAxis(QXmlStreamWriter &w, const char *name, const ChartAxis &a, bool date)
{
    const ChartAxis def;
    // A default axis writes nothing at all, so the reader keeps its own default axis.
    if (a == def)
        return;
    w.writeEmptyElement(name);
    writeBool(w, "visible", a.visible, true);
    // A fixed axis always writes auto="false" with both bounds. An automatic axis writes its
    // non-zero bounds together with auto="true", because a bound alone would make the reader fix
    // the axis.
    if (!a.automatic) {
        w.writeAttribute("auto", "false");
        w.writeAttribute("min", coordText(a.min, date));
        w.writeAttribute("max", coordText(a.max, date));
    } else {
        // Bounds kept for the designer, though unused while automatic.
        if (a.min != 0)
            w.writeAttribute("min", coordText(a.min, date));
        if (a.max != 0)
            w.writeAttribute("max", coordText(a.max, date));
        if (a.min != 0 || a.max != 0)
            w.writeAttribute("auto", "true");
    }
    writeNum(w, "step", a.step, 0);
    writeBool(w, "grid", a.grid, true);
    writeFont(w, a.labelFont, def.labelFont);
    writeColor(w, "color", a.labelColor, def.labelColor);
    writeStr(w, "format", a.format);
    writeBool(w, "multiLine", a.multiLine, false);
}

void writeObjectElement(QXmlStreamWriter &w, const ReportObject &o)
{
    const ReportObject def;
    // Geometry and name are always written; visible only when false.
    w.writeStartElement(ReportObject::kindName(o.kind));
    w.writeAttribute("name", o.name);
    w.writeAttribute("left", num(o.rect.left()));
    w.writeAttribute("top", num(o.rect.top()));
    w.writeAttribute("width", num(o.rect.width()));
    w.writeAttribute("height", num(o.rect.height()));
    writeBool(w, "visible", o.visible, true);
    switch (o.kind) {
    case ReportObject::Kind::Text:
    case ReportObject::Kind::Memo: {
        bool memo = o.kind == ReportObject::Kind::Memo;
        writeFont(w, o.font, def.font);
        writeColor(w, "color", o.color, def.color);
        writeColor(w, "background", o.background, def.background);
        Qt::Alignment h = o.alignment & Qt::AlignHorizontal_Mask;
        Qt::Alignment v = o.alignment & Qt::AlignVertical_Mask;
        if (h == Qt::AlignHCenter)
            w.writeAttribute("align", "center");
        else if (h == Qt::AlignRight)
            w.writeAttribute("align", "right");
        else if (h == Qt::AlignJustify)
            w.writeAttribute("align", "justify");
        if (v == Qt::AlignVCenter)
            w.writeAttribute("valign", "center");
        else if (v == Qt::AlignBottom)
            w.writeAttribute("valign", "bottom");
        writeBool(w, "wordWrap", o.wordWrap, memo);
        writeBool(w, "autoSize", o.autoSize, false);
        writeBool(w, "clip", o.clip, memo);
        writeBool(w, "expressions", o.expressions, true);
        writeStr(w, "numberFormat", o.numberFormat);
        writeStr(w, "dateFormat", o.dateFormat);
        // All four borders write "all"; otherwise the set ones in the order left, top, right,
        // bottom, e.g. LeftBorder | TopBorder gives "left,top".
        if (o.borders) {
            QStringList b;
            if (o.borders == ReportObject::AllBorders) {
                b << "all";
            } else {
                if (o.borders & ReportObject::LeftBorder) b << "left";
                if (o.borders & ReportObject::TopBorder) b << "top";
                if (o.borders & ReportObject::RightBorder) b << "right";
                if (o.borders & ReportObject::BottomBorder) b << "bottom";
            }
            w.writeAttribute("borders", b.join(','));
        }
        writeColor(w, "borderColor", o.borderColor, def.borderColor);
        writeNum(w, "borderWidth", o.borderWidth, def.borderWidth);
        // The text becomes the element's character data, which the reader's text() takes back.
        w.writeCharacters(o.text);
        break;
    }
    case ReportObject::Kind::Line:
        if (o.direction != def.direction)
            w.writeAttribute("direction", nameOf(directions, o.direction));
        writeColor(w, "penColor", o.penColor, def.penColor);
        writeNum(w, "penWidth", o.penWidth, def.penWidth);
        if (o.penStyle != def.penStyle)
            w.writeAttribute("penStyle", nameOf(penStyles, o.penStyle));
        break;
    case ReportObject::Kind::Shape:
        if (o.shape != def.shape)
            w.writeAttribute("shape", nameOf(shapes, o.shape));
        writeColor(w, "penColor", o.penColor, def.penColor);
        writeNum(w, "penWidth", o.penWidth, def.penWidth);
        if (o.penStyle != def.penStyle)
            w.writeAttribute("penStyle", nameOf(penStyles, o.penStyle));
        writeColor(w, "fill", o.fill, def.fill);
        writeNum(w, "radius", o.radius, def.radius);
        break;
    case ReportObject::Kind::Picture:
        writeStr(w, "file", o.file);
        if (o.mode != def.mode)
            w.writeAttribute("mode", nameOf(pictureModes, o.mode));
        writeBool(w, "center", o.center, true);
        // A null picture writes no data, which reads back as an empty element and no picture.
        if (!o.picture.isNull())
            writeBase64(w, o.picture.data());
        break;
    case ReportObject::Kind::RichText: {
        writeFont(w, o.font, def.font);
        writeColor(w, "color", o.color, def.color);
        writeColor(w, "background", o.background, def.background);
        Qt::Alignment v = o.alignment & Qt::AlignVertical_Mask;
        if (v == Qt::AlignVCenter)
            w.writeAttribute("valign", "center");
        else if (v == Qt::AlignBottom)
            w.writeAttribute("valign", "bottom");
        writeBool(w, "clip", o.clip, true);
        writeBool(w, "expressions", o.expressions, true);
        w.writeCharacters(o.text);
        break;
    }
    case ReportObject::Kind::Gradient:
        // Colours and direction are always written, whatever their values.
        w.writeAttribute("startColor", ReportXml::colorText(o.startColor));
        w.writeAttribute("endColor", ReportXml::colorText(o.endColor));
        w.writeAttribute("direction", nameOf(gradientDirections, o.gradientDirection));
        break;
    case ReportObject::Kind::CrossTab: {
        const ReportCrossTab &c = o.crossTab;
        const ReportCrossTab cd;
        writeStr(w, "dataset", c.dataSet);
        writeStr(w, "rowField", c.rowField);
        writeStr(w, "columnField", c.columnField);
        writeStr(w, "valueField", c.valueField);
        // The aggregate is always written, even when it equals the default.
        w.writeAttribute("aggregate", nameOf(aggregates, c.aggregate));
        writeBool(w, "rowTotals", c.rowTotals, cd.rowTotals);
        writeBool(w, "columnTotals", c.columnTotals, cd.columnTotals);
        writeStr(w, "cornerText", c.cornerText);
        // Compared with the default rather than tested for emptiness, so an emptied total text is
        // written and reads back empty instead of as the default.
        if (c.totalText != cd.totalText)
            w.writeAttribute("totalText", c.totalText);
        writeStr(w, "numberFormat", c.numberFormat);
        writeFont(w, o.font, def.font);
        writeColor(w, "color", o.color, def.color);
        writeColor(w, "background", o.background, def.background);
        // The header font goes under the header* attribute names that headerFont() reads.
        const ReportFont &h = c.headerFont, &hd = cd.headerFont;
        if (h.family != hd.family)
            w.writeAttribute("headerFont", h.family);
        if (h.size != hd.size || h.pixels != hd.pixels)
            w.writeAttribute("headerSize", num(h.size) + (h.pixels ? "px" : ""));
        writeBool(w, "headerBold", h.bold, hd.bold);
        writeBool(w, "headerItalic", h.italic, hd.italic);
        writeBool(w, "headerUnderline", h.underline, hd.underline);
        writeBool(w, "headerStrikeout", h.strikeOut, hd.strikeOut);
        writeColor(w, "headerBackground", c.headerBackground, cd.headerBackground);
        writeBool(w, "grid", c.grid, cd.grid);
        writeColor(w, "borderColor", o.borderColor, def.borderColor);
        writeNum(w, "borderWidth", o.borderWidth, def.borderWidth);
        for (const QStringList &line : c.cells) {
            w.writeStartElement("row");
            for (const QString &cell : line)
                w.writeTextElement("cell", cell);
            w.writeEndElement();
        }
        break;
    }
    case ReportObject::Kind::Chart: {
        const ChartSpec &c = o.chart;
        const ChartSpec cd;
        bool date = c.xType == ChartSpec::XAxisType::Date;
        // Kind and x-axis type are always written, so the reader's bar-chart default for xType
        // never applies to written files.
        w.writeAttribute("kind", nameOf(chartKinds, c.kind));
        w.writeAttribute("xType", nameOf(xTypes, c.xType));
        writeStr(w, "title", c.title);
        writeFont(w, c.titleFont, cd.titleFont);
        writeBool(w, "legend", c.legend, cd.legend);
        writeColor(w, "background", c.background, cd.background);
        writeColor(w, "plotBackground", c.plotBackground, cd.plotBackground);
        writeNum(w, "margin", c.margin, cd.margin);
        writeAxis(w, "xaxis", c.xAxis, date);
        // The y-axis is never written as dates.
        writeAxis(w, "yaxis", c.yAxis, false);
        for (const auto &cat : c.categories)
            w.writeTextElement("category", cat);
        if (!c.backgroundPicture.isNull()) {
            w.writeStartElement("backgroundPicture");
            writeBase64(w, c.backgroundPicture.data());
            w.writeEndElement();
        }
        for (const auto &s : c.series) {
            const ChartSeries sd;
            w.writeStartElement("series");
            w.writeAttribute("name", s.name);
            w.writeAttribute("type", nameOf(seriesTypes, s.type));
            writeStr(w, "title", s.title);
            writeColor(w, "color", s.color, sd.color);
            writeNum(w, "width", s.width, sd.width);
            writeBool(w, "visible", s.visible, true);
            writeBool(w, "marks", s.marks, false);
            writeBool(w, "pointMarkers", s.pointMarkers, false);
            writeNum(w, "barWidth", s.barWidth, sd.barWidth);
            // -1 writes no explode attribute, which the reader reads back as -1.
            if (s.explodeLargest)
                w.writeAttribute("explode", "largest");
            else if (s.explode >= 0)
                w.writeAttribute("explode", QString::number(s.explode));
            writeNum(w, "explodePercent", s.explodePercent, sd.explodePercent);
            writeStr(w, "dataset", s.dataSet);
            writeStr(w, "x", s.xField);
            writeStr(w, "y", s.yField);
            writeStr(w, "label", s.labelField);
            writeFont(w, s.markFont, sd.markFont);
            for (const auto &p : s.points) {
                w.writeEmptyElement("point");
                // x is always written, so the reader's position default is never relied on.
                w.writeAttribute("x", coordText(p.x, date));
                w.writeAttribute("y", num(p.y));
                writeStr(w, "label", p.label);
                // An invalid point colour is left out; the reader's default for it is an invalid
                // colour too.
                if (p.color.isValid())
                    w.writeAttribute("color", ReportXml::colorText(p.color));
            }
            w.writeEndElement();
        }
        break;
    }
    }
    w.writeEndElement();
}

} // namespace

ReportLoadResult ReportXml::read(const QByteArray &xml, ReportLayout &out)
{
    ReportLoadResult r;
    // Strict like the prepared-report reader: bytes that are no UTF-8 would print as "���".
    if (const qsizetype bad = invalidUtf8At(xml); bad >= 0) {
        const QByteArray before = xml.left(bad);
        const qsizetype lineStart = before.lastIndexOf('\n') + 1;
        r.status = ReportLoadResult::Invalid;
        r.message = QStringLiteral("UTF-8이 아닌 바이트가 있습니다");
        r.line = int(before.count('\n')) + 1;
        r.column = int(QString::fromUtf8(before.mid(lineStart)).size()) + 1;
        return r;
    }
    QString text = QString::fromUtf8(xml);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    ReportLayout l;
    try {
        Reader reader(text);
        reader.read(l);
    } catch (const Fail &f) {
        r.status = ReportLoadResult::Invalid;
        r.message = f.message;
        r.line = f.line;
        r.column = f.column;
        return r;
    }
    // Assigned only on success, so a failed read leaves the caller's layout as it was.
    out = l;
    return r;
}

QByteArray ReportXml::write(const ReportLayout &l, bool *ok)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement("report");
    w.writeAttribute("version", "1");
    writeStr(w, "name", l.name);
    w.writeAttribute("unit", nameOf(units, l.unit));
    w.writeAttribute("paper", l.paper);
    // Exact comparison; the reader normalises any case of "Custom" to this word.
    if (l.paper == "Custom") {
        w.writeAttribute("paperWidth", num(l.customPaper.width()));
        w.writeAttribute("paperHeight", num(l.customPaper.height()));
    }
    w.writeAttribute("orientation", nameOf(orientations, l.orientation));
    // Margins are always written, even when they equal the defaults.
    w.writeAttribute("marginLeft", num(l.margins.left()));
    w.writeAttribute("marginTop", num(l.margins.top()));
    w.writeAttribute("marginRight", num(l.margins.right()));
    w.writeAttribute("marginBottom", num(l.margins.bottom()));
    if (!l.categories.isEmpty()) {
        w.writeStartElement("variables");
        for (const auto &c : l.categories) {
            w.writeStartElement("category");
            w.writeAttribute("name", c.name);
            for (const auto &v : c.variables) {
                w.writeStartElement("variable");
                w.writeAttribute("name", v.name);
                w.writeCharacters(v.expression);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    if (!l.links.isEmpty()) {
        w.writeStartElement("links");
        for (const auto &k : l.links) {
            w.writeEmptyElement("link");
            w.writeAttribute("master", k.master);
            w.writeAttribute("detail", k.detail);
            w.writeAttribute("masterField", k.masterField);
            w.writeAttribute("detailField", k.detailField);
        }
        w.writeEndElement();
    }
    for (const auto &b : l.bands) {
        w.writeStartElement("band");
        w.writeAttribute("type", nameOf(bandTypes, b.type));
        w.writeAttribute("name", b.name);
        w.writeAttribute("height", num(b.height));
        writeStr(w, "dataset", b.dataSet);
        writeStr(w, "master", b.master);
        writeBool(w, "startNewPage", b.startNewPage, false);
        writeBool(w, "visible", b.visible, true);
        // Objects marked removed are not written.
        for (const auto &o : b.objects)
            if (!o.removed)
                writeObjectElement(w, o);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    // ok reports only the writer's own error state.
    if (ok)
        *ok = !w.hasError();
    return out;
}

void ReportXml::writeObject(QXmlStreamWriter &w, const ReportObject &o)
{
    writeObjectElement(w, o);
}

bool ReportXml::readObject(QXmlStreamReader &x, ReportObject &out, QString *error)
{
    ReportObject o;
    try {
        // A Reader of its own per call, so duplicate names are checked only within this one
        // object; on failure out is left untouched.
        Reader reader(x);
        reader.readOne(o);
    } catch (const Fail &f) {
        if (error)
            *error = ReportLoadResult::at(f.message, f.line, f.column);
        return false;
    }
    out = o;
    return true;
}

QString ReportXml::xmlError(const QXmlStreamReader &x)
{
    // The stream's own texts are English; the common ones get their Korean counterpart.
    static const QHash<QString, QString> known{
        {QStringLiteral("Opening and ending tag mismatch."), QStringLiteral("여는 태그와 닫는 태그가 맞지 않습니다")},
        {QStringLiteral("Premature end of document."), QStringLiteral("파일이 중간에 끝났습니다")},
        {QStringLiteral("Encountered incorrectly encoded content."), QStringLiteral("UTF-8이 아닌 바이트가 있습니다")},
        {QStringLiteral("Expected character data."), QStringLiteral("글자만 올 자리에 요소가 있습니다")},
        {QStringLiteral("Extra content at end of document."), QStringLiteral("문서가 끝난 뒤에 내용이 더 있습니다")},
        {QStringLiteral("Attribute redefined."), QStringLiteral("같은 속성이 두 번 있습니다")},
        {QStringLiteral("Unexpected end of document."), QStringLiteral("파일이 중간에 끝났습니다")},
    };
    // A premature end is recognised by its error code before the text lookup; texts not in the
    // table get a general message.
    if (x.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("파일이 중간에 끝났습니다");
    return known.value(x.errorString(), QStringLiteral("XML 형식이 잘못되었습니다"));
}

qsizetype ReportXml::invalidUtf8At(const QByteArray &bytes)
{
    // Returns the index of the lead byte of the first sequence that is not valid UTF-8, or -1.
    // Lone continuation bytes, C0, C1 and F5 to FF fail as leads; after E0 the second byte must be
    // at least A0 (no overlongs), after ED at most 9F (no surrogates), after F0 at least 90, after
    // F4 at most 8F. A sequence cut off by the end of the data is reported at its lead.
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = b[i];
        int len = 0;
        unsigned lo = 0x80, hi = 0xBF; // the second byte's range, tighter for overlongs and surrogates
        if (c < 0x80)
            len = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        } else
            return i;
        if (i + len > n)
            return i;
        for (int k = 1; k < len; ++k)
            if (b[i + k] < (k == 1 ? lo : 0x80) || b[i + k] > (k == 1 ? hi : 0xBF))
                return i;
        i += len;
    }
    return -1;
}

QPageSize ReportXml::pageSizeByName(const QString &name)
{
    // Names match case-insensitively; "Custom" is handled by the caller, and an unknown name gives
    // an invalid size, which readReport() refuses.
    static const QHash<QString, QPageSize::PageSizeId> ids{
        {"a3", QPageSize::A3}, {"a4", QPageSize::A4}, {"a5", QPageSize::A5}, {"b5", QPageSize::B5},
        {"b4", QPageSize::B4}, {"letter", QPageSize::Letter}, {"legal", QPageSize::Legal},
    };
    auto it = ids.find(name.toLower());
    return it == ids.end() ? QPageSize() : QPageSize(*it);
}

bool ReportXml::parseColor(const QString &text, QColor &out)
{
    QString t = text.trimmed();
    // "none" and "transparent" in any case give an invalid colour, which colorText() writes back
    // as "none"; anything else must be a colour QColor::fromString() accepts.
    if (t.compare("none", Qt::CaseInsensitive) == 0 || t.compare("transparent", Qt::CaseInsensitive) == 0) {
        out = QColor();
        return true;
    }
    QColor c = QColor::fromString(t);
    if (!c.isValid())
        return false;
    out = c;
    return true;
}

QString ReportXml::colorText(const QColor &c)
{
    if (!c.isValid())
        return QStringLiteral("none");
    // Opaque colours are written as #rrggbb, others as #aarrggbb, so half-transparent red gives
    // "#80ff0000" and its alpha reads back.
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}
