/*
 * Prints the growth diagnosis sheet, one page per ticked member. The constructor loads the layout,
 * binds the dataset Query and hooks two callbacks. QuickRepBeforePrint runs first in each run: it
 * clears the per-run cache and counters, reads the increments, sets the gym line and opens Query.
 * Band1BeforePrint then runs once per row and fills the header, history, charts and diagnosis; a
 * member who cannot be loaded is skipped and listed in FUnreadable. Prepare runs the report, warns
 * about skipped members and tells Preview and ExportPdf whether anything is left to show.
 */
#include "trptreport.h"
#include "db/query.h"
#include "growthcalc.h"
#include "growthpictures.h"
#include "growthsettings.h"
#include "messageservice.h"
#include "reportformat.h"
#include "reportprint.h"
#include "tdm.h"
#include "tfmmain.h"
#include "tmember.h"
#include "uidlist.h"
#include <QWidget>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// Differences and rates come out of sums of decimals (an average plus months times an increment), so
// a value meant to be exactly 5 or 110 may lie a hair beside it; the borders are compared with this
// much room.
constexpr double kEps = 1e-9;

// Verdict colours: for height, short is red, tall green and normal blue; for weight, under is
// orange, over red and normal blue; for the fat rate, high is red, normal blue and low purple.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kOrange(255, 128, 0);
const QColor kPurple(128, 0, 128);

// Number with digit grouping and one decimal, for labels; fmtText has no grouping and is used
// inside sentences.
QString fmt(double v)
{
    return ReportFormat::formatFloat(QStringLiteral("#,##0.0"), v);
}

QString fmtText(double v)
{
    return ReportFormat::formatFloat(QStringLiteral("##0.0"), v);
}

bool isZero(double v)
{
    return std::fabs(v) < kEps;
}

// The nine chart series; the series lambda in Band1BeforePrint picks entry n-1 and the chart it
// belongs to.
const char *const kSeries[] = {"Series1", "Series2", "Series3", "Series4", "Series5",
                               "Series6", "Series7", "Series8", "Series9"};

// The sign of DH picks the wording for equal, taller or shorter; the sentence shows only the
// magnitude, so DH -3.2 reads as shorter by 3.2.
QString heightPiece(double DH)
{
    if (isZero(DH))
        return QStringLiteral("현재 신장이 같은 연령의 평균 신장과 같고 ");
    if (DH > 0)
        return QStringLiteral("현재 신장이 같은 연령의 평균 신장보다 ") + fmtText(std::fabs(DH)) + QStringLiteral("cm 크고 ");
    return QStringLiteral("현재 신장이 같은 연령의 평균 신장보다 ") + fmtText(std::fabs(DH)) + QStringLiteral("cm 작고 ");
}

// The weight sentence, then the fat-rate sentence, then one closing advice sentence. For the rate,
// above 110 is over, 90 up to 110 is normal and below 90 is under, each with kEps of room.
QString restPieces(int HeightState, int WeightState, double DW, double Rate)
{
    QString s;
    if (isZero(DW))
        s += QStringLiteral("체중은 표준체중과 같습니다. ");
    else if (DW > 0)
        s += QStringLiteral("체중은 표준체중에 비해 ") + fmtText(std::fabs(DW)) + QStringLiteral("kg 초과입니다. ");
    else
        s += QStringLiteral("체중은 표준체중에 비해 ") + fmtText(std::fabs(DW)) + QStringLiteral("kg 모자랍니다. ");

    if (Rate > 110 + kEps)
        s += QStringLiteral("비만도는 ") + fmtText(Rate) + QStringLiteral("%로 초과 상태입니다. ");
    else if (Rate >= 90 - kEps)
        s += QStringLiteral("비만도는 ") + fmtText(Rate) + QStringLiteral("%로 정상 상태입니다. ");
    else
        s += QStringLiteral("비만도는 ") + fmtText(Rate) + QStringLiteral("%로 미달 상태입니다.");

    // Weight state 3 takes precedence over height state 3, so only one advice sentence is ever
    // added.
    if (WeightState == 3)
        s += QStringLiteral("비만은 아이들의 성장을 저해하는 요소입니다. 운동량을 늘리고 식습관을 개선하면 더욱 많은 "
                            "성장을 기대할 수 있습니다.");
    else if (HeightState == 3)
        s += QStringLiteral("규칙적이고 균형 잡힌 식단으로 영양에 신경쓰고 꾸준한 운동을 병행하면 더욱 많은 성장과 균형 "
                            "잡힌 체형을 기대할 수 있습니다.");
    else
        s += QStringLiteral("규칙적이고 균형 잡힌 식단으로 영양에 신경쓰고 꾸준한 운동을 병행하면 더욱 많은 성장을 기대할 "
                            "수 있습니다.");
    return s;
}

} // namespace

// The constructor throws std::runtime_error when the layout cannot be loaded. Query is bound by
// address, so openQuery can reassign it later and the report still sees the new rows.
TrptReport::TrptReport(QWidget *owner)
    : m_owner(owner)
{
    const ReportLoadResult loaded = m_report.load(QStringLiteral(":/growth/growthsheet.xml"));
    if (!loaded.ok())
        throw std::runtime_error(("성장발육진단표 양식을 읽을 수 없습니다: " + loaded.text()).toStdString());
    m_report.setDataSet(QStringLiteral("Query"), &Query);
    m_report.setBeforePrint([this](Report &r) { QuickRepBeforePrint(r); });
    m_report.setBandBeforePrint(QStringLiteral("Band1"), [this](Report &r, ReportBand &b) { Band1BeforePrint(r, b); });
    // Runs after the load because each picture is sized from the rect its object has in the
    // layout.
    placePictures();
}

// Once called, the gym name and web address given here replace the main form's values on every
// later run.
void TrptReport::setGym(const QString &name, const QString &webAddress)
{
    m_gymSet = true;
    m_gymName = name;
    m_webAddress = webAddress;
}

// Draws each fixed picture to the size of its layout object; the obesity band follows Chart3's
// y-axis minimum and maximum, so it lines up with the axis.
void TrptReport::placePictures()
{
    Report &r = m_report;
    ReportObject &frame = r.object(QStringLiteral("imgFrame"));
    frame.picture = ReportPicture(GrowthPictures::frame(frame.rect.size()));
    ReportObject &head = r.object(QStringLiteral("imgHistoryHead"));
    head.picture = ReportPicture(GrowthPictures::heading(QStringLiteral("성장측정결과"), head.rect.size()));
    ReportObject &diag = r.object(QStringLiteral("imgDiagnosis"));
    diag.picture = ReportPicture(GrowthPictures::diagnosisBox(diag.rect.size()));
    for (int i = 0; i < 3; ++i)
        r.object(QStringLiteral("imgFatRate%1").arg(i + 1)).picture = ReportPicture(GrowthPictures::face(i));
    ChartSpec &c3 = r.chart(QStringLiteral("Chart3"));
    c3.backgroundPicture = ReportPicture(GrowthPictures::obesityBand(c3.yAxis.min, c3.yAxis.max));

    // "내", the coloured word and the rest of the question stand side by side, centred in their heading.
    for (const QString &p : {QStringLiteral("H"), QStringLiteral("W"), QStringLiteral("F")}) {
        const ReportObject &box = r.object(p + QStringLiteral("Head"));
        ReportObject *w[3];
        // Example: words 5, 8 and 20 wide give a total of 34.2; in a box with left 10 and width 50
        // they start at 17.9, 24.1 and 32.1.
        const double gap = 1.2; // the blank after "내"
        double total = gap;
        for (int i = 0; i < 3; ++i) {
            w[i] = &r.object(p + QStringLiteral("Word%1").arg(i + 1));
            // Each word is sized to its own text first, so the total and the positions follow the
            // actual widths.
            w[i]->adjustSize();
            total += w[i]->width();
        }
        double x = box.left() + (box.width() - total) / 2;
        for (int i = 0; i < 3; ++i) {
            w[i]->setLeft(x);
            x += w[i]->width() + (i == 0 ? gap : 0);
        }
    }
}

// Returns true when at least one sheet was printed or no member failed, which includes the case of
// no rows. Returns false, with the pages cleared, only when members failed and none printed. The
// warning lists the failures even when other sheets printed.
bool TrptReport::Prepare()
{
    m_report.prepare();
    if (!FUnreadable.isEmpty())
        MessageService::instance().warning(
            QStringLiteral("다음 회원의 정보를 읽을 수 없어 성장발육진단표를 인쇄하지 않았습니다.\n") + FUnreadable.join('\n'),
            QStringLiteral("성장발육진단표"));
    // No ticked member exists: the one empty page, as always. Every member unreadable: nothing to show.
    if (m_printed > 0 || FUnreadable.isEmpty())
        return true;
    m_report.clearPages();
    return false;
}

// Returns 0 without showing anything when Prepare finds nothing to show; otherwise it returns what
// showPrepared returns.
int TrptReport::Preview()
{
    if (!Prepare())
        return 0;
    // Printing goes to the application's printer, the one its printer set-up chose.
    return m_report.showPrepared(m_owner, fmMain ? fmMain->printer() : nullptr);
}

// The message is set only when the caller passed an error pointer.
bool TrptReport::ExportPdf(const QString &path, QString *error)
{
    if (!Prepare()) {
        if (error)
            *error = QStringLiteral("인쇄할 수 있는 회원이 없습니다.");
        return false;
    }
    return m_report.exportPdf(path, error);
}

double TrptReport::FatRate(double Weight, double StandardWeight)
{
    return GrowthCalc::FatRate(Weight, StandardWeight);
}

QString TrptReport::BuildDiagnosisText(int HeightState, int WeightState, double DH, double DW, double Rate)
{
    return heightPiece(DH) + restPieces(HeightState, WeightState, DW, Rate);
}

// Non-finite or huge heights skip the cache, since truncating them to qint64 would not give a
// usable key. Heights in the same whole centimetre share one entry: 132.2 and 132.7 both use key
// "s|<sex>|132".
double TrptReport::standardWeight(TMember &m, const QString &sex, double height)
{
    if (!std::isfinite(height) || std::fabs(height) > 1e9)
        return m.StandardWeight(sex, height);
    // The table is keyed by whole centimetres.
    const QString key = QStringLiteral("s|%1|%2").arg(sex).arg(qint64(std::trunc(height)));
    const auto it = m_baseData.constFind(key);
    if (it != m_baseData.constEnd())
        return *it;
    // The member's error is cleared first so that only this call's failure shows up. On success
    // the earlier error is put back; on failure the new error stays in FLastError and nothing is
    // cached.
    const QString before = std::exchange(m.FLastError, QString());
    const double v = m.StandardWeight(sex, height);
    if (!m.FLastError.isEmpty())
        return v; // a failed read is tried again on the next use
    m.FLastError = before;
    m_baseData.insert(key, v);
    return v;
}

double TrptReport::averageHeight(TMember &m, int years, int months, const QString &sex)
{
    return average(m, true, years, months, sex);
}

double TrptReport::averageWeight(TMember &m, int years, int months, const QString &sex)
{
    return average(m, false, years, months, sex);
}

// The key includes the increment, for example "h|<sex>|7|3|0.5". A result of -1 is a failed read:
// it is returned to the caller but not cached.
double TrptReport::average(TMember &m, bool height, int years, int months, const QString &sex)
{
    const double step = height ? m_havg : m_wavg;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(height ? 'h' : 'w').arg(sex).arg(years).arg(months).arg(step);
    const auto it = m_baseData.constFind(key);
    if (it != m_baseData.constEnd())
        return *it;
    const double v = height ? m.AverageHeight(years, months, sex, step) : m.AverageWeight(years, months, sex, step);
    if (v != -1) // a failed read is tried again on the next use
        m_baseData.insert(key, v);
    return v;
}

// Runs before any band, so each run rereads every average and standard weight, and the counters
// start from zero. The increments are read once here and hold for every page of the run.
void TrptReport::QuickRepBeforePrint(Report &r)
{
    m_baseData.clear();
    FUnreadable.clear();
    m_printed = 0;
    m_havg = GrowthSettings::heightStep();
    m_wavg = GrowthSettings::weightStep();

    QString gym = m_gymName, web = m_webAddress;
    // The main form's gym values apply only when setGym was never called.
    if (!m_gymSet && fmMain) {
        gym = fmMain->FGymName;
        web = fmMain->FWebAddress;
    }
    r.object(QStringLiteral("lblGymName")).setText(gym + ReportFormat::webAddressText(web));

    openQuery();
}

// With no uids, Query gets only a uid field and no rows. The ids are bound as :u0, :u1 and so on,
// one per uid, and pages follow the member names in order.
void TrptReport::openQuery()
{
    Query = DataSet();
    const QStringList uids = SplitUidList(FMemberUids);
    if (uids.isEmpty()) {
        Query.addField(QStringLiteral("uid"));
        return;
    }
    QStringList params;
    for (int i = 0; i < uids.size(); ++i)
        params << QStringLiteral(":u%1").arg(i);
    db::Query q(DM->ZCon, QStringLiteral("select uid from members where uid in (%1) order by uname").arg(params.join(',')));
    for (int i = 0; i < uids.size(); ++i)
        q.bindValue(QStringLiteral("u%1").arg(i), uids[i]);
    Query = q.open();
}

// The states and differences are reset for every row first, so neither a skipped member nor a
// missing measurement carries over the previous member's values.
void TrptReport::Band1BeforePrint(Report &r, ReportBand &)
{
    auto set = [&r](const QString &name, const QString &text) { r.object(name).setText(text); };
    FUid = Query.fieldByName(QStringLiteral("uid")).toString();
    FHeightState = 2;
    FWeightState = 2;
    FDH = FDW = FRate = 0;

    TMember m;
    const int loaded = m.LoadMember(FUid);
    // LoadMember returning 0 means the member was not found; any other value other than 1 lists
    // the member with the load error.
    if (loaded != 1) {
        // A sheet of a member who cannot be read would show a blank name and a made-up age.
        FUnreadable << (loaded == 0 ? QStringLiteral("%1 (회원 정보가 없습니다)").arg(FUid)
                                    : QStringLiteral("%1 (%2)").arg(FUid, m.FLastError));
        r.skipBand();
        return;
    }
    // Counts the sheets actually filled; Prepare uses the count to tell "nothing printed" apart
    // from "nothing to print".
    ++m_printed;
    const QString sex = m.FSex;
    set(QStringLiteral("lblName"), m.FUName);
    r.setJobName(ReportPrint::jobName(r.layout().name, Query.rowCount(), m.FUName));
    // The preview's outline lists the members, one page each.
    r.addOutlineEntry(m.FUName);
    set(QStringLiteral("lblAge"), QStringLiteral("%1년 %2개월").arg(m.FAgeYears).arg(m.FAgeMonths));
    set(QStringLiteral("lblGender"), sex);

    // A failed read of an average (-1) prints no average and gives no curve or height verdict.
    const double avgHeight = averageHeight(m, m.FAgeYears, m.FAgeMonths, sex);
    const bool heightKnown = avgHeight != -1;
    set(QStringLiteral("lblAvgHeight"), heightKnown ? fmt(avgHeight) : QString());
    const double avgWeight = averageWeight(m, m.FAgeYears, m.FAgeMonths, sex);
    // Filled in before the latest measurement is read, and later extended with "/" and the
    // standard weight when that measurement is known.
    QString avgWeightText = avgWeight != -1 ? fmt(avgWeight) : QString();

    // Any result of zero or more counts as a readable latest measurement.
    const bool latest = m.LoadLatestBody(FUid) >= 0;
    ReportObject &hCompare = r.object(QStringLiteral("lblHCompare"));
    ReportObject &wCompare = r.object(QStringLiteral("lblWCompare"));
    ReportObject &fCompare = r.object(QStringLiteral("lblFCompare"));
    ReportObject *faces[3];
    for (int i = 0; i < 3; ++i)
        faces[i] = &r.object(QStringLiteral("imgFatRate%1").arg(i + 1));
    // A shown index of -1 hides all three faces.
    auto showFace = [&](int shown) {
        for (int i = 0; i < 3; ++i) {
            faces[i]->visible = i == shown;
            // The visible face is 32 × 25.4 / 96, about 8.47, wide.
            faces[i]->setWidth(i == shown ? 32 * 25.4 / 96 : 0); // a hidden face takes no room
        }
    };

    if (latest) {
        const double H = m.FStature, W = m.FWeight;
        const double S = standardWeight(m, sex, H);
        avgWeightText += QStringLiteral("/") + fmt(S);
        set(QStringLiteral("lblHeight"), fmt(H));

        if (heightKnown) {
            // Example: H 125.0 against an average of 130.2 gives FDH -5.2, which is below -5, so
            // state 1 in red. An FDH of exactly -5 stays at state 2, while exactly +5 already
            // gives state 3.
            FDH = H - avgHeight;
            if (isZero(FDH))
                hCompare.setText(QStringLiteral("표준키 입니다."));
            else if (FDH > 0)
                hCompare.setText(fmt(FDH) + QStringLiteral("cm 큽니다."));
            else
                hCompare.setText(fmt(std::fabs(FDH)) + QStringLiteral("cm 작습니다."));
            FHeightState = FDH < -5 - kEps ? 1 : FDH >= 5 - kEps ? 3 : 2;
            hCompare.color = FHeightState == 1 ? kRed : FHeightState == 3 ? kGreen : kBlue;
        } else {
            hCompare.setText(QString());
        }

        set(QStringLiteral("lblWeight"), fmt(W));
        FDW = W - S;
        if (isZero(FDW))
            wCompare.setText(QStringLiteral("표준체중 입니다."));
        else if (FDW > 0)
            wCompare.setText(fmt(FDW) + QStringLiteral("kg 초과"));
        else
            wCompare.setText(fmt(std::fabs(FDW)) + QStringLiteral("kg 미달"));
        // Example: with S 25, W below 22.5 is state 1 and W above 27.5 is state 3; both borders
        // themselves count as state 2.
        FWeightState = W < 0.9 * S - kEps ? 1 : W > 1.1 * S + kEps ? 3 : 2;
        wCompare.color = FWeightState == 1 ? kOrange : FWeightState == 3 ? kRed : kBlue;

        FRate = FatRate(W, S);
        set(QStringLiteral("lblFatRate"), ReportFormat::formatFloat(QStringLiteral("비만도:#,##0.0%"), FRate));
        fCompare.setText(ReportFormat::formatFloat(QStringLiteral("#,##0.0%"), FRate));
        // Face 2 is for a rate of 110 or more, face 1 for 90 up to 110 and face 0 for below 90.
        if (FRate >= 110 - kEps) {
            fCompare.color = kRed;
            showFace(2);
        } else if (FRate >= 90 - kEps) {
            fCompare.color = kBlue;
            showFace(1);
        } else {
            fCompare.color = kPurple;
            showFace(0);
        }
    } else {
        // The latest measurement could not be read: nothing of the previous page may stand here.
        for (const char *name : {"lblHeight", "lblWeight", "lblFatRate"})
            set(QLatin1String(name), QString());
        for (ReportObject *o : {&hCompare, &wCompare, &fCompare})
            o->setText(QString());
        showFace(-1);
    }
    set(QStringLiteral("lblAvgWeight"), avgWeightText);

    // History: up to six, the oldest in column 1.
    for (int c = 1; c <= 6; ++c)
        for (const char *base : {"lblDate", "lblHeight", "lblWeight", "lblFatRate"})
            set(QLatin1String(base) + QString::number(c), QString());
    // The columns are cleared above, so a member with fewer than six measurements leaves no older
    // values in the columns that stay empty.
    if (m.LoadRecentBodies(FUid) == 1) {
        const DataSet rows = m.FRows;
        const int n = qMin(rows.rowCount(), 6);
        for (int k = 1; k <= n; ++k) {
            // Row 0 goes into column n. Example: with four rows, rows 0 to 3 fill columns 4, 3, 2
            // and 1.
            const QString c = QString::number(n - k + 1);
            const QDate d = rows.value(k - 1, 0).toDate();
            const double h = rows.value(k - 1, 1).toDouble();
            const double w = rows.value(k - 1, 2).toDouble();
            set(QStringLiteral("lblDate") + c, ReportFormat::formatDate(QStringLiteral("yy-MM-DD"), d));
            set(QStringLiteral("lblHeight") + c, fmt(h));
            set(QStringLiteral("lblWeight") + c, fmt(w));
            set(QStringLiteral("lblFatRate") + c, fmt(FatRate(w, standardWeight(m, sex, h))));
        }
    }

    // Charts.
    ChartSpec &hChart = r.chart(QStringLiteral("HChart"));
    ChartSpec &wChart = r.chart(QStringLiteral("Chart2"));
    ChartSpec &fChart = r.chart(QStringLiteral("Chart3"));
    // Series 1, 2, 5 and 6 belong to the height chart, series 9 to Chart3, and series 3, 4, 7 and
    // 8 to Chart2.
    auto series = [&](int n) -> ChartSeries & {
        ChartSpec &c = n <= 2 || n == 5 || n == 6 ? hChart : n == 9 ? fChart : wChart;
        return c.seriesNamed(QLatin1String(kSeries[n - 1]));
    };
    // Every series is emptied for each member, so no points from the previous page remain.
    for (int n = 1; n <= 9; ++n)
        series(n).clear();

    // The age for the curve comes from CalcAgeYears and CalcAgeMonths, not from the FAgeYears and
    // FAgeMonths used in the header.
    const int years = m.CalcAgeYears();
    const int months = m.CalcAgeMonths();
    const double A = averageHeight(m, years, months, sex);
    const bool curve = A != -1;
    const QDateTime at = now();
    // The curve runs back from today's average by one increment per whole month. Example: A of
    // 130, increment 0.5 and a date four whole months back give 128.
    auto C = [&](const QDate &d) { return A - GrowthCalc::WholeMonthsBefore(d, at) * m_havg; };

    if (m.LoadBodiesForMonths(FUid, FMonths, at.date()) == 1) {
        const DataSet rows = m.FRows;
        {
            // A lead point 30 days before the first row repeats that row's values, so every line
            // starts before the first measurement.
            const QDate d0 = rows.value(0, 0).toDate();
            const double h0 = rows.value(0, 1).toDouble();
            const double w0 = rows.value(0, 2).toDouble();
            const double s0 = standardWeight(m, sex, h0);
            const QDate lead = d0.addDays(-30);
            series(1).addDate(lead, h0);
            if (curve)
                series(2).addDate(lead, C(d0));
            series(3).addDate(lead, w0);
            series(4).addDate(lead, s0);
            series(9).addDate(lead, FatRate(w0, s0));
        }
        // These are running extremes over the rows so far, and they include the curve and the
        // standard weight. Series 5 to 8 plot max + 2 and min - 2 at each date: heights 120 then
        // 122 give series 5 the points 122 and 124.
        double maxH = 0, minH = 1000, maxW = 0, minW = 1000;
        for (int i = 0; i < rows.rowCount(); ++i) {
            const QDate d = rows.value(i, 0).toDate();
            const double h = rows.value(i, 1).toDouble();
            const double w = rows.value(i, 2).toDouble();
            series(1).addDate(d, h);
            if (h > maxH)
                maxH = h;
            if (h < minH)
                minH = h;
            if (curve) {
                const double c = C(d);
                series(2).addDate(d, c);
                if (maxH < c)
                    maxH = c;
                if (minH > c)
                    minH = c;
            }
            series(5).addDate(d, maxH + 2);
            series(6).addDate(d, minH - 2);

            const double s = standardWeight(m, sex, h);
            series(3).addDate(d, w);
            series(4).addDate(d, s);
            if (w > maxW)
                maxW = w;
            if (maxW < s)
                maxW = s;
            series(7).addDate(d, maxW + 2);
            if (w < minW)
                minW = w;
            if (minW > s)
                minW = s;
            series(8).addDate(d, minW - 2);

            // Inside the fixed axis from 80 to 153.
            const double rate = FatRate(w, s);
            // A rate of 80 or less is drawn at 81 and one of 150 or more at 151, so every point
            // stays on the chart.
            series(9).addDate(d, rate <= 80 ? 81 : rate >= 150 ? 151 : rate);
        }
    }

    // Diagnosis: the day's message, else the generated text.
    const QString message = m.GetDayMessage(FUid, at.date());
    QString diagnosis = message;
    if (diagnosis.isEmpty()) {
        if (!latest)
            diagnosis = QStringLiteral("최근 측정 결과를 읽을 수 없어 진단할 수 없습니다.");
        else if (!heightKnown)
            diagnosis = restPieces(FHeightState, FWeightState, FDW, FRate);
        else
            diagnosis = BuildDiagnosisText(FHeightState, FWeightState, FDH, FDW, FRate);
    }
    set(QStringLiteral("QrmMsg"), diagnosis);
}
