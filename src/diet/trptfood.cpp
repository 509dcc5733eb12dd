/*
 * Fills and previews the diet sheet for a list of member identifiers. The constructor loads the
 * sheet layout from the resources and hooks two callbacks. Before printing, QuickRepBeforePrint
 * writes the gym's line and reads the chosen members, binding each identifier as its own
 * parameter. Before band QRBand1, QRBand1BeforePrint turns the current member's stored birth parts
 * into a moment and lets TSaju work out the pillars and constitution. It then fills the name,
 * dates, eight sign cells, the food texts looked up by constitution and the Foods column picked by
 * FDominant.
 */
#include "trptfood.h"
#include "reportprint.h"
#include "reportformat.h"
#include "db/query.h"
#include "dietresources.h"
#include "tdm.h"
#include "tfmmain.h"
#include "tsaju.h"
#include "uidlist.h"
#include <QWidget>
#include <memory>
#include <stdexcept>

namespace {

struct FoodColumn
{
    // Twenty-two texts per column, in the order cellLabel maps them to report objects.
    const char *cells[22]; // lblbtype, f1 .. f19, b11, b12
};

// The food table, one column per dominant element.
const FoodColumn Foods[5] = {
    {{"목(木)체질", "현미, 칡", "돈나물 당근, 케일", "토마토주스 솔잎", "우엉 당근", "다시마 호두, 연근 ",
      "더덕 도라지 당근", "호박, 양파", "알로에 양배추", "도라지 은행 호도", "흰콩 다시마 붉은팥",
      "토란 참깨 호두 잣", "쇠고기 시금치 인삼", "참깨, 감자", "토마토 생강", "구연산 꿀, 수박", "마늘 부추 생강",
      "수수 호두 쇠꼬리", "율무, 미역", "와송 로얄제리", "· 목체질(木體質) - 목양.목음",
      "· 간과 쓸개를  말하며    머리와 이마를 다스리고 혈을 지배 한다."}},
    {{"화(火)체질", "보리 구연산", "오미자 돌미나리", "케일, 영지", "비타민식품 검은깨", "검은콩 돼지고기 영지",
      "구기자 연근", "푸른상추 호박", "케일 미나리", "잣 돼지허파", "참외 녹두", "표고 우엉", "컴프리 돼지고기",
      "클로렐라 쑥", "무, 호박", "수박 로얄제리", "매실 완두콩", "연잎, 솔잎", "두부 샐러리", "신선초 운지버섯",
      "· 화체질(火體質) - 화양.화음", "· 심장과 소장을 말하며 뇌와   눈을 다스리고 상복부를 지배한다."}},
    {{"토(土)체질", "보리 구연산", "오미자 돌미나리", "메밀, 영지", "비타민음식 검은깨", "검은콩 돼지고기 영지",
      "연근 구기자", "푸른상추 호박", "케일 미나리", "잣 돼지허파", "참외 녹두", "표고 우엉", "컴프리 돼지고기",
      "클로렐라 쑥", "무 호박", "수박 로얄제리", "매실 완두콩", "연잎 솔잎", "두부 샐러리", "신선초 운지버섯",
      "· 토체질(土體質) - 토양. 토음", "· 위장과 비장을 말하며 장과 자궁을 다스리고 하복부를 지배한다."}},
    {{"금(金)체질", "보리 쥐눈이콩", "케일 컴프리", "메밀 검은깨", "오이, 포도", "미역 봉숭아씨", "구연산 로얄제리",
      "녹차, 표고", "쑥, 굴", "모과, 곶감", "머루 파래화분", "들기름 아욱씨", "전복, 홍합", "솔잎 감식초",
      "배 파인애플", "검은콩 호박", "감, 아욱", "오가피 가지 모가차", "검은팥 다시마", "와송 클로렐라",
      "· 금체질(金體質)- 금양. 금음", "· 대장과 폐를 말하며 호흡기를 다스리고 기침을 지배한다."}},
    {{"수(水)체질", "현미 우엉 인삼 생강", "포도당 냉이", "현미 찹쌀 흰콩 다시마", "참기름 야콘",
      "다시마 현미 찹쌀 흰콩", "개고기 로얄제리", "대추 쑥 녹차 표고", "부추 민들레 양배추", "호두 생강",
      "옥수수수염 은행", "꿀 닭고기 메조 인삼", "콩비지 구연산 솔잎", "마늘 미역 사과식초", "찹쌀 두부",
      "글로렐라 현미 흰콩", "구연산 사과 부추 생강", "흑염소 참깨 구연산 ", "표고 녹차 양배추", "홍삼, 와송",
      "· 수체질(水體質) - 수양.수음", "· 신장과 비뇨를 말하며   방광과 수족을 다스린다."}},
};

// Maps a cell index to its report object: 0 to lblbtype, 1 to 19 to f1 to f19, 20 to b11 and 21 to
// b12.
QString cellLabel(int i)
{
    if (i == 0)
        return QStringLiteral("lblbtype");
    if (i <= 19)
        return QStringLiteral("f%1").arg(i);
    return i == 20 ? QStringLiteral("b11") : QStringLiteral("b12");
}

// A stored birth part as a number; false for an empty or non-numeric text and for a null.
bool number(const QVariant &v, int &out)
{
    if (!v.isValid() || v.isNull())
        return false;
    bool ok = false;
    // Surrounding spaces are trimmed first, so " 7 " gives 7, while "7a" fails.
    out = v.toString().trimmed().toInt(&ok);
    return ok;
}

QString text(const DataSet &ds, const QString &field)
{
    // With no current row or no such field, the result is an empty text and the data set is not
    // read.
    if (ds.currentRow() < 0 || !ds.hasField(field))
        return QString();
    QVariant v = ds.fieldByName(field);
    return v.isValid() ? v.toString() : QString();
}

}

TrptFood::TrptFood(QObject *Owner)
    : QObject(Owner)
{
    initDietResources();
    const ReportLoadResult loaded = rptFood.load(QStringLiteral(":/diet/food.xml"));
    if (!loaded.ok())
        throw std::runtime_error(("diet sheet layout: " + loaded.text()).toStdString());
    // The name label's designed font is kept as the starting font that fitText is given for each
    // member.
    m_nameFont = rptFood.object(QStringLiteral("lblName")).font;
    rptFood.setDataSet(QStringLiteral("Query"), &Query);
    rptFood.setBeforePrint([this](Report &) { QuickRepBeforePrint(); });
    rptFood.setBandBeforePrint(QStringLiteral("QRBand1"), [this](Report &, ReportBand &) { QRBand1BeforePrint(); });
}

TrptFood::~TrptFood() = default;

QStringList TrptFood::UidsOf(const QString &UidList)
{
    return SplitUidList(UidList);
}

void TrptFood::QuickRepBeforePrint()
{
    if (fmMain)
        rptFood.object(QStringLiteral("lblGymName"))
            .setText(fmMain->FGymName + QStringLiteral("(T.") + fmMain->FTel + QStringLiteral(") http://www.")
                     + ReportFormat::bareWebAddress(fmMain->FWebAddress));

    // Each identifier goes in as a parameter of its own.
    const QStringList uids = UidsOf(FUidList);
    // The previous result is cleared first, so an empty list leaves the sheet with no rows.
    Query.clear();
    if (uids.isEmpty())
        return;
    QStringList params;
    // Example: three identifiers give "uid in (:uid0, :uid1, :uid2)", each bound below, so no
    // identifier text enters the SQL.
    for (int i = 0; i < uids.size(); ++i)
        params << QStringLiteral(":uid%1").arg(i);
    db::Query q(DM->ZCon, QStringLiteral("select uid, uname, uyear, umonth, uday, KFood, DFood, sex, ubirth, DSubject "
                                         "from members where uid in (%1) order by binary(uname)")
                              .arg(params.join(QStringLiteral(", "))));
    for (int i = 0; i < uids.size(); ++i)
        q.bindValue(QStringLiteral("uid%1").arg(i), uids.at(i));
    Query = q.open();
}

QDateTime TrptFood::BirthMoment(const QVariant &Year, const QVariant &Month, const QVariant &Day, const QVariant &Hour,
                                const QVariant &Minute, const QDateTime &Now)
{
    // Each missing or non-numeric part takes the matching part of Now; month 14 becomes 12, and
    // day 40 in a 30-day month becomes 30.
    int y, m, d, h, mi;
    if (!number(Year, y))
        y = Now.date().year();
    if (!number(Month, m))
        m = Now.date().month();
    if (m > 12)
        m = 12;
    // days is 0 when year and month make no valid date (month 0, for instance), and the day then
    // falls back to Now's day.
    const int days = QDate(y, m, 1).isValid() ? QDate(y, m, 1).daysInMonth() : 0;
    if (!number(Day, d) || days == 0)
        d = Now.date().day();
    else if (d > days)
        d = days;
    if (!number(Hour, h))
        h = Now.time().hour();
    if (!number(Minute, mi))
        mi = Now.time().minute();

    const QDate date(y, m, d);
    const QTime time(h, mi, 0);
    // A zero year, an impossible date or time (day 0, hour 25) or a date before the earliest
    // accepted one gives Now instead.
    if (y == 0 || !date.isValid() || !time.isValid() || date < QDate(1899, 12, 30))
        return Now;
    return QDateTime(date, time);
}

void TrptFood::QRBand1BeforePrint()
{
    // The job name is built from the layout's name, the member count and the current member's
    // name.
    rptFood.setJobName(ReportPrint::jobName(rptFood.layout().name, Query.rowCount(),
                                            Query.fieldByName(QStringLiteral("uname")).toString()));
    const QDateTime birth = BirthMoment(Query.fieldByName(QStringLiteral("uyear")),
                                        Query.fieldByName(QStringLiteral("umonth")),
                                        Query.fieldByName(QStringLiteral("uday")),
                                        Query.fieldByName(QStringLiteral("KFood")),
                                        Query.fieldByName(QStringLiteral("DFood")), Clock());

    TSaju saju;
    saju.FConnection = &DM->conSaju;
    saju.FBirth = birth;
    // A ubirth of "음" selects calendar kind 0 and anything else 1; DSubject "1" sets the leap
    // flag.
    saju.FCalendarKind = text(Query, QStringLiteral("ubirth")) == QStringLiteral("음") ? 0 : 1;
    saju.FLeap = text(Query, QStringLiteral("DSubject")) == QStringLiteral("1");
    saju.CalcPillars();

    db::Query q1(DM->conSaju, QStringLiteral("select general, goodfood, badfood from Tbodyfood where keyval=:keyval"));
    q1.bindValue(QStringLiteral("keyval"), saju.FConstitution);
    Query1 = q1.open();
    Query1.first();
    rptFood.object(QStringLiteral("memogeneral")).setText(text(Query1, QStringLiteral("general")));
    rptFood.object(QStringLiteral("memogfood")).setText(text(Query1, QStringLiteral("goodfood")));
    rptFood.object(QStringLiteral("memobfood")).setText(text(Query1, QStringLiteral("badfood")));

    // Each of the eight cells shows a sign and an element from TSaju, joined by a space.
    for (int i = 0; i < 8; ++i)
        rptFood.object(QStringLiteral("lbloh%1").arg(i)).setText(saju.FSigns[i] + QLatin1Char(' ') + saju.FElements[i]);

    // One outline entry per member in the preview.
    rptFood.addOutlineEntry(text(Query, QStringLiteral("uname")));
    // A long name gets smaller before it would run into "생년월일:".
    rptFood.object(QStringLiteral("lblName"))
        .fitText(text(Query, QStringLiteral("uname")) + QStringLiteral(" (") + text(Query, QStringLiteral("sex"))
                     + QLatin1Char(')'),
                 m_nameFont, 7);
    rptFood.object(QStringLiteral("lblLDate")).setText(saju.FLunarDate);
    rptFood.object(QStringLiteral("lblSDate")).setText(saju.FSolarDate);
    rptFood.object(QStringLiteral("lblDay"))
        .setText(saju.FWeekday + QLatin1Char('(') + saju.FWeekdayHanja + QStringLiteral(")요일"));
    rptFood.object(QStringLiteral("lblTime"))
        .setText(saju.FHourBranch + QStringLiteral("시생(") + saju.FHourBranchHanja + QStringLiteral("時生)"));

    // A FDominant outside 0..4 leaves the food cells untouched.
    ShowConstitutionFoods(saju.FDominant);
}

void TrptFood::ShowConstitutionFoods(int Index)
{
    if (Index < 0 || Index > 4)
        return;
    for (int i = 0; i < 22; ++i)
        rptFood.object(cellLabel(i)).setText(QString::fromUtf8(Foods[Index].cells[i]));
}

void TrptFood::Prepare()
{
    rptFood.prepare();
}

QWidget *TrptFood::ownerWidget() const
{
    // The owner passed to the constructor, if it is a widget; otherwise null.
    return qobject_cast<QWidget *>(parent());
}

int TrptFood::Preview(QWidget *Parent)
{
    // Without a parent argument the preview opens over the owner widget; the main window's printer
    // is passed only when there is a main window.
    return rptFood.showPreview(Parent ? Parent : ownerWidget(), fmMain ? fmMain->printer() : nullptr);
}
