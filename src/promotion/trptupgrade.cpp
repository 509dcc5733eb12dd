/*
 * Prints one evaluation sheet per ticked candidate from the rptUpgrade layout, and provides the
 * static grade, rating and calendar helpers that the score sheets also use. FNoList and FTestDate
 * must be set before Prepare or Preview. The before-print step lays out up to ten item columns,
 * fills the pie with the test's item averages and fetches the candidates into Query. The band step
 * then fills each candidate's ratings, bar chart, previous test, particulars and attendance.
 * Query1 is a scratch set that each step and AttendanceDays overwrite, so its rows last only until
 * the next query.
 */
#include "trptupgrade.h"
#include "reportprint.h"
#include "db/query.h"
#include "reportformat.h"
#include "tdm.h"
#include "tfmmain.h"
#include <QFontMetricsF>
#include <QRegularExpression>
#include <cmath>
#include <QTimeZone>
#include <QWidget>

// The layouts live in this static library; make sure their resources are linked in.
void initPromotionResources()
{
    // Called by both report constructors before they load their layouts.
    Q_INIT_RESOURCE(promotion);
}

namespace {
// Five bar and pie colours; ItemColor cycles through them.
const QColor ItemColors[5] = {QColor(0x94, 0xC1, 0x84), QColor(0x8F, 0x7B, 0xB0), QColor(0xE0, 0x6C, 0xA0),
                              QColor(0xEB, 0xBF, 0x6F), QColor(0x4B, 0xB4, 0xC0)};

// Writes the stored total through ReportFormat::floatToStr; null gives an empty text, and a value
// that is not a number passes through as text.
QString numberText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? ReportFormat::floatToStr(d) : v.toString();
}

// The numbers of a "1,2,3" list; anything else in it is left out, so the list never reaches the SQL.
QList<int> numbersOf(const QString &list)
{
    QList<int> out;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // Example: "3, x,7,,9" gives 3, 7 and 9; the empty part is skipped and "x" fails toInt.
        const int n = part.trimmed().toInt(&ok);
        if (ok)
            out << n;
    }
    return out;
}

// An item name wider than its column gets a smaller font (down to 6 points) rather than running over
// the dividers.
void fitText(ReportObject &o, double width)
{
    // The room is the column width less 2, converted to dots of the object's unit.
    const double room = (width - 2) * ReportUnits::dotsPerUnit(o.unit);
    while (o.font.points() > 6 && QFontMetricsF(o.font.pageFont()).horizontalAdvance(o.text) > room) {
        o.font.pixels = false;
        // Steps down by half a point: 9 becomes 8.5, then 8. The loop ends at 6 points or once the
        // text fits, and pixels is cleared so the size counts in points.
        o.font.size = std::floor(o.font.points() * 2 - 1) / 2;
    }
}

// Gives an object column k (from 1) of an item area that starts at x0 with columns w wide; its text
// is centred, so it stands in the middle of the column.
void centreInColumn(ReportObject &o, double x0, int k, int w)
{
    // Example: x0 100, k 3 and w 40 give a left edge of 180 and a width of 40.
    o.setLeft(x0 + (k - 1) * w);
    o.setWidth(w);
}
}

TrptUpgrade::TrptUpgrade(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{
    initPromotionResources();
    const ReportLoadResult r = QuickRep.load(QStringLiteral(":/promotion/rptUpgrade.xml"));
    if (!r.ok())
        throw std::runtime_error(("evaluation sheet layout: " + r.text()).toStdString());
    // Kept so each print can reset the labels and the axis to the layout's fonts, since fitText
    // and the band step shrink them.
    FItemFont = QuickRep.object(QStringLiteral("item1")).font;
    FAxisFont = QuickRep.chart(QStringLiteral("chtScore")).xAxis.labelFont;
    QuickRep.setDataSet(QStringLiteral("Query"), &Query);
    QuickRep.setBeforePrint([this](Report &) { QuickRepBeforePrint(); });
    QuickRep.setBandBeforePrint(QStringLiteral("Band1"), [this](Report &, ReportBand &) { Band1BeforePrint(); });
}

TrptUpgrade::~TrptUpgrade() = default;

// Whole numbers with an optional sign are taken as they are, "A" to "E" map to 90 down to 50 in
// steps of 10, and anything else, lower-case letters included, gives 0. A whole number too big for
// int also gives 0.
int TrptUpgrade::GradeScore(const QString &value)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (whole.match(value).hasMatch()) {
        bool ok = false;
        const int n = value.toInt(&ok);
        return ok ? n : 0;
    }
    if (value == QLatin1String("A"))
        return 90;
    if (value == QLatin1String("B"))
        return 80;
    if (value == QLatin1String("C"))
        return 70;
    if (value == QLatin1String("D"))
        return 60;
    if (value == QLatin1String("E"))
        return 50;
    return 0;
}

// The bands are 50–69, 70–79, 80–89 and 90–100, so 85 gives "우수"; a score below 50 or above 100
// gives an empty string.
QString TrptUpgrade::RatingText(int score)
{
    if (score >= 50 && score <= 69)
        return QStringLiteral("미흡");
    if (score >= 70 && score <= 79)
        return QStringLiteral("보통");
    if (score >= 80 && score <= 89)
        return QStringLiteral("우수");
    if (score >= 90 && score <= 100)
        return QStringLiteral("탁월");
    return {};
}

// Counts the days of the date's month whose dayOfWeek equals weekday (Qt's 1 for Monday to 7 for
// Sunday); an invalid date gives 0.
int TrptUpgrade::WeekdayCount(int weekday, const QDate &date)
{
    if (!date.isValid())
        return 0;
    int n = 0;
    const QDate first(date.year(), date.month(), 1);
    for (int d = 0; d < date.daysInMonth(); ++d)
        if (first.addDays(d).dayOfWeek() == weekday)
            ++n;
    return n;
}

int TrptUpgrade::TrainingDays(const QDate &date)
{
    if (!date.isValid())
        return 0;
    // Days in the month less Saturdays (6) and Sundays (7): a 30-day month starting on a Monday
    // has 4 of each, giving 22.
    return date.daysInMonth() - WeekdayCount(6, date) - WeekdayCount(7, date);
}

QColor TrptUpgrade::ItemColor(int position)
{
    // Wraps the position into 0–9, negative positions too, then into the five colours: 7 and -3
    // both give colour 2, and 5 gives colour 0.
    return ItemColors[((position % 10) + 10) % 10 % 5];
}

QString TrptUpgrade::GradeText(const QString &done, const QString &dtwo, const QString &dthree)
{
    // "선택" is what the member card stores when nothing was chosen; it is no rank.
    auto chosen = [](const QString &s) { return !s.trimmed().isEmpty() && s != QStringLiteral("선택"); };
    // Nothing chosen in done gives an empty text.
    if (!chosen(done))
        return {};
    // Example: done "1" with dtwo "급" gives "1급" whatever dthree holds; when dtwo is not "급" and
    // dthree is chosen, all three are joined and "급" is appended.
    if (dtwo == QStringLiteral("급") || !chosen(dthree))
        return done + dtwo;
    return done + dtwo + dthree + QStringLiteral("급");
}

int TrptUpgrade::AttendanceDays(const QString &uid)
{
    // Reads the attendance row for the test's year and month; only the first row is counted.
    db::Query q(DM->ZCon, QStringLiteral("Select * from attendance where ydate=:year and mdate=:month and uid=:uid"));
    q.bindValue(QStringLiteral("year"), FTestDate.date().year());
    q.bindValue(QStringLiteral("month"), FTestDate.date().month());
    q.bindValue(QStringLiteral("uid"), uid);
    Query1 = q.open();
    if (Query1.isEmpty())
        return 0;
    int n = 0;
    // Fields dy1 to dy31 are checked only where they exist, so a table with fewer day fields still
    // works; each day whose value is "출석" counts once.
    for (int d = 1; d <= 31; ++d) {
        const QString field = QStringLiteral("dy%1").arg(d);
        if (Query1.hasField(field) && Query1.value(0, field).toString() == QStringLiteral("출석"))
            ++n;
    }
    return n;
}

void TrptUpgrade::QuickRepBeforePrint()
{
    Report &r = QuickRep;
    const QDate day = FTestDate.date();
    // The gym name comes from the main window, and is empty when there is none.
    r.object(QStringLiteral("lblGymName")).setText(fmMain ? fmMain->FGymName : QString());
    r.object(QStringLiteral("lblDate")).setText(QStringLiteral("작성일: ") + day.toString(QStringLiteral("yyyy-MM-dd")));
    r.object(QStringLiteral("lblWorkDays"))
        .setText(QStringLiteral("%1월 수련일수: %2일").arg(day.month()).arg(TrainingDays(day)));

    // Item table: the columns share the area between vLine0 and vLine10; at most ten fit.
    Query1 = db::Query(DM->ZCon, QStringLiteral("select RepItem from promotionItem order by RepItem")).open();
    // More than ten items are cut to ten; with none, the width is 0 and every item label is
    // hidden.
    FItemCount = qMin(Query1.rowCount(), int(MaxItems));
    const ReportObject &v0 = r.object(QStringLiteral("vLine0"));
    const double x0 = v0.left();
    const double area = r.object(QStringLiteral("vLine10")).left() - x0;
    // Example: vLine0 at 20 and vLine10 at 220 with 8 items give int(200 / 8) = 25, so vLine1 to
    // vLine7 stand at 45 to 195 and vLine8 and vLine9 are hidden.
    FColumnWidth = FItemCount > 0 ? int(area / FItemCount) : 0;
    for (int k = 1; k <= 9; ++k) {
        ReportObject &v = r.object(QStringLiteral("vLine%1").arg(k));
        v.visible = k < FItemCount;
        if (v.visible)
            v.setGeometry(x0 + k * FColumnWidth, v0.top(), v0.width(), v0.height());
    }
    const double itemTop = r.object(QStringLiteral("item0")).top();
    const double currentTop = r.object(QStringLiteral("cscore0")).top();
    const double previousTop = r.object(QStringLiteral("pScore0")).top();
    for (int k = 1; k <= MaxItems; ++k) {
        ReportObject &label = r.object(QStringLiteral("item%1").arg(k));
        ReportObject &current = r.object(QStringLiteral("cscore%1").arg(k));
        ReportObject &previous = r.object(QStringLiteral("pscore%1").arg(k));
        const bool shown = k <= FItemCount;
        label.visible = current.visible = previous.visible = shown;
        if (!shown)
            continue;
        // The font is reset before fitText, so a label shrunk on an earlier print starts again
        // from the layout's size.
        label.font = FItemFont;
        label.setText(Query1.value(k - 1, 0).toString());
        label.setTop(itemTop);
        current.setTop(currentTop);
        previous.setTop(previousTop);
        centreInColumn(label, x0, k, FColumnWidth);
        centreInColumn(current, x0, k, FColumnWidth);
        centreInColumn(previous, x0, k, FColumnWidth);
        fitText(label, FColumnWidth);
    }

    // Pie: the average of every item over the candidates of the test that have a total.
    {
        db::Query q(DM->ZCon,
                    QStringLiteral("select count(*) from promotionList where setdate=:Date and promotion_point>0 "));
        q.bindValue(QStringLiteral("Date"), day);
        Query1 = q.open();
    }
    // At least 1, so a test with no candidate who has a total divides by 1 rather than 0.
    const int s = qMax(1, Query1.isEmpty() ? 0 : Query1.value(0, 0).toInt());
    {
        db::Query q(DM->ZCon, QStringLiteral("select RepItem, sum(RepItem_value) from promotionItemInfo "
                                             "where RepItem_value>0 and proList_NO in "
                                             "(select no from promotionList where setdate=:Date) "
                                             "group by RepItem order by RepItem"));
        q.bindValue(QStringLiteral("Date"), day);
        Query1 = q.open();
    }
    ChartSeries &pie = r.chart(QStringLiteral("chtPie")).seriesNamed(QStringLiteral("Series1"));
    pie.clear();
    for (int k = 0; k < Query1.rowCount(); ++k) {
        // Each slice is the item's sum over the test divided by that count, truncated: a sum of
        // 255 with 3 candidates gives 85.
        const int a = int(Query1.value(k, 1).toDouble() / s);
        pie.addCategory(Query1.value(k, 0).toString() + QLatin1Char(' ') + ReportFormat::formatFloat(QStringLiteral("##0"), a)
                            + QStringLiteral("점"),
                        a, ItemColor(k));
    }

    // The candidates; the page order is the database's.
    const QList<int> nos = numbersOf(FNoList);
    // Only numbers reach the query, each through its own :n placeholder; an empty list leaves
    // Query without rows.
    if (nos.isEmpty()) {
        Query.clearRows();
    } else {
        QStringList marks;
        for (int i = 0; i < nos.size(); ++i)
            marks << QStringLiteral(":n%1").arg(i);
        db::Query q(DM->ZCon, QStringLiteral("select No, a.uid, uname, promotion_point, decision, regdate, done, dtwo, "
                                             "dthree, hoi from promotionList a join members b where a.uid=b.uid and "
                                             "setdate=:Date and No in (%1)")
                                  .arg(marks.join(QLatin1Char(','))));
        q.bindValue(QStringLiteral("Date"), day);
        for (int i = 0; i < nos.size(); ++i)
            q.bindValue(QStringLiteral("n%1").arg(i), nos.at(i));
        Query = q.open();
    }
    // The current-score header shows the test date and the hoi of the first candidate row, with
    // empty brackets when there is no candidate.
    r.object(QStringLiteral("cscore0"))
        .setText(day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('(')
                 + (Query.isEmpty() ? QString() : Query.value(0, QStringLiteral("hoi")).toString()) + QLatin1Char(')'));
}

void TrptUpgrade::Band1BeforePrint()
{
    Report &r = QuickRep;
    // The score cells keep the previous candidate's text, so they are cleared before this
    // candidate is filled.
    for (int k = 1; k <= MaxItems; ++k) {
        r.object(QStringLiteral("cscore%1").arg(k)).setText({});
        r.object(QStringLiteral("pscore%1").arg(k)).setText({});
    }
    ChartSpec &chart = r.chart(QStringLiteral("chtScore"));
    ChartSeries &bars = chart.seriesNamed(QStringLiteral("Series1"));
    ChartSeries &line = chart.seriesNamed(QStringLiteral("Series2"));
    bars.clear();
    line.clear();

    // The item label of a result, among the labels shown; exact match.
    auto labelOf = [&](const QString &item) {
        // Gives 0 when the item has no shown label, either because it is not among the first
        // FItemCount names or because it is spelled differently; such a result goes only into the
        // charts.
        for (int k = 1; k <= FItemCount; ++k)
            if (r.object(QStringLiteral("item%1").arg(k)).text == item)
                return k;
        return 0;
    };

    const int no = Query.fieldByName(QStringLiteral("No")).toInt();
    const QString uid = Query.fieldByName(QStringLiteral("uid")).toString();
    {
        db::Query q(DM->ZCon, QStringLiteral("Select RepItem, RepItem_Value from promotionItemInfo where proList_NO=:No "
                                             " Order by RepItem "));
        q.bindValue(QStringLiteral("No"), no);
        Query1 = q.open();
    }
    // Many bars leave little room under each; a smaller axis font keeps the names readable.
    chart.xAxis.labelFont = FAxisFont;
    // The font is reset from the kept one on each band, so the shrink never compounds: an axis
    // font of 12 becomes 10 only when more than eight results are shown.
    if (Query1.rowCount() > 8)
        chart.xAxis.labelFont.size = FAxisFont.size * 10 / 12;
    for (int j = 0; j < Query1.rowCount(); ++j) {
        const QString item = Query1.value(j, 0).toString();
        const int score = GradeScore(Query1.value(j, 1).toString());
        line.addCategory(item, score);
        // The bars and the line carry the same score, and the bar colour follows the result's
        // position.
        bars.addCategory(item, score, ItemColor(j));
        if (const int k = labelOf(item))
            r.object(QStringLiteral("cscore%1").arg(k)).setText(RatingText(score));
    }
    // The total is the stored promotion_point, not a sum of the ratings above.
    r.object(QStringLiteral("ctotal")).setText(numberText(Query.fieldByName(QStringLiteral("promotion_point"))));
    r.object(QStringLiteral("cdecision")).setText(Query.fieldByName(QStringLiteral("decision")).toString());

    {
        // The previous test is the candidate's latest promotionList entry dated before this test.
        db::Query q(DM->ZCon, QStringLiteral("Select RepItem, RepItem_Value from promotionItemInfo where proList_NO="
                                             "(select no from promotionList where setdate<:Date and uid=:uid "
                                             "order by setdate desc limit 1) Order by RepItem"));
        q.bindValue(QStringLiteral("Date"), FTestDate.date());
        q.bindValue(QStringLiteral("uid"), uid);
        Query1 = q.open();
    }
    int previousTotal = 0;
    for (int j = 0; j < Query1.rowCount(); ++j) {
        const int k = labelOf(Query1.value(j, 0).toString());
        if (!k)
            continue;
        const int score = GradeScore(Query1.value(j, 1).toString());
        r.object(QStringLiteral("pscore%1").arg(k)).setText(RatingText(score));
        // Only items with a shown label add to the previous total; without an earlier test, the
        // total prints as 0.
        previousTotal += score;
    }
    r.object(QStringLiteral("ptotal")).setText(QString::number(previousTotal));

    r.object(QStringLiteral("lblName")).setText(QStringLiteral("이름:") + Query.fieldByName(QStringLiteral("uname")).toString());
    r.setJobName(ReportPrint::jobName(r.layout().name, Query.rowCount(), Query.fieldByName(QStringLiteral("uname")).toString()));
    r.addOutlineEntry(Query.fieldByName(QStringLiteral("uname")).toString());
    const QVariant regdate = Query.fieldByName(QStringLiteral("regdate"));
    // regdate is seconds since the epoch, read as UTC; null leaves the entry date blank.
    const QString entry = regdate.isNull() || !regdate.isValid()
                              ? QString()
                              : QDateTime::fromSecsSinceEpoch(regdate.toLongLong(), QTimeZone::utc())
                                    .date()
                                    .toString(QStringLiteral("yyyy.MM.dd"));
    r.object(QStringLiteral("lblEDate")).setText(QStringLiteral("입관일:") + entry);
    r.object(QStringLiteral("lblGrade"))
        .setText(QStringLiteral("현급:") + GradeText(Query.fieldByName(QStringLiteral("done")).toString(),
                                                     Query.fieldByName(QStringLiteral("dtwo")).toString(),
                                                     Query.fieldByName(QStringLiteral("dthree")).toString()));
    // AttendanceDays overwrites Query1, which this band does not read again.
    r.object(QStringLiteral("lblADay")).setText(QStringLiteral("%1일").arg(AttendanceDays(uid)));
}

void TrptUpgrade::Prepare()
{
    QuickRep.prepare();
}

int TrptUpgrade::Preview()
{
    // Prints through the main window's printer when a main window exists.
    return QuickRep.showPreview(m_owner, fmMain ? fmMain->printer() : nullptr);
}
