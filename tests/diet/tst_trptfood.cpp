/*
 * Tests the food-constitution sheet built by TrptFood. Each test inserts member rows into a fresh
 * gym database and calls printed, which fixes the sheet's clock and lists the member uids before
 * Prepare lays out one page per member. The tests then read the laid-out text of named report
 * objects through drawn. The scratch calendar database is loaded once for the whole run, and init
 * points DM->conSaju at it for every test. Constitution texts are compared against the Tbodyfood
 * rows read by bodyfood.
 */
#include "db/query.h"
#include "messageservice.h"
#include "reportfonts.h"
#include "scratchcalendar.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmmain.h"
#include "trptfood.h"
#include "uitestmain.h"
#include <QFontMetricsF>
#include <memory>

namespace {

// A fixed "now" for the fallbacks: 2024-03-15 14:20 (the 未 hour).
const QDateTime Now(QDate(2024, 3, 15), QTime(14, 20, 41));

QString drawn(const ReportPage &page, const QString &name)
{
    // A missing object yields a sentinel rather than an empty string, so an absent label can never
    // pass a check that expects empty text.
    const ReportObject *o = page.item(name);
    return o ? o->text : QStringLiteral("<not drawn>");
}

}

// The private slots are the test cases QtTest runs; a name_data slot feeds rows to the slot of the
// same name without the suffix.
class TestTrptFood : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void birthMoment_data();
    void birthMoment();
    void wholeSheet();
    void earthYin();
    void membersInByteOrder();
    void constitutionWithoutTexts();
    void foodTable_data();
    void foodTable();
    void gymLine();
    void longNameStaysInItsBox();

private:
    // The defaults give a solar, non-leap, male member; only the rows that test those fields
    // override them.
    void addMember(const QString &uid, const QString &name, const QVariant &year, const QVariant &month,
                   const QVariant &day, const QVariant &hour, const QVariant &minute, const QString &calendar = "양",
                   const QString &leap = "0", const QString &sex = "남");
    std::unique_ptr<TrptFood> printed(const QString &uids);
    QString bodyfood(const QString &key, const QString &column);

    // Created once in initTestCase and shared by every test, so a test that edits its tables must
    // put them back.
    std::unique_ptr<ScratchCalendar> m_cal;
    // Rebuilt for each test in init and dropped in cleanup, so member rows never carry over
    // between tests.
    std::unique_ptr<TestDb::Environment> m_env;
};

void TestTrptFood::initTestCase()
{
    // Runs once before any sheet is laid out, because name widths and font sizes checked later
    // depend on the installed fonts.
    ReportFonts::install();
    m_cal = std::make_unique<ScratchCalendar>();
    m_cal->loadDemo();
}

void TestTrptFood::cleanupTestCase()
{
    m_cal.reset();
}

void TestTrptFood::init()
{
    m_env = std::make_unique<TestDb::Environment>();
    m_env->connectGym();
    // Set after the gym connection exists, and again for each test, so every sheet reads the same
    // shared calendar database.
    DM->conSaju.setDatabase(m_cal->name());
}

void TestTrptFood::cleanup()
{
    m_env.reset();
}

void TestTrptFood::addMember(const QString &uid, const QString &name, const QVariant &year, const QVariant &month,
                             const QVariant &day, const QVariant &hour, const QVariant &minute, const QString &calendar,
                             const QString &leap, const QString &sex)
{
    // hour goes into KFood, minute into DFood, calendar into ubirth and leap into DSubject. bigo
    // is always the same literal.
    db::Query q(m_env->gym().connection(),
                "insert into members (uid, uname, uyear, umonth, uday, KFood, DFood, ubirth, DSubject, sex, bigo) "
                "values (:uid, :uname, :uyear, :umonth, :uday, :KFood, :DFood, :ubirth, :DSubject, :sex, '입관')");
    q.bindValue("uid", uid).bindValue("uname", name).bindValue("uyear", year).bindValue("umonth", month);
    q.bindValue("uday", day).bindValue("KFood", hour).bindValue("DFood", minute).bindValue("ubirth", calendar);
    q.bindValue("DSubject", leap).bindValue("sex", sex);
    q.exec();
}

// uids is passed as a quoted, comma-separated list such as "'m001','m003'", exactly as the tests
// write it.
std::unique_ptr<TrptFood> TestTrptFood::printed(const QString &uids)
{
    auto sheet = std::make_unique<TrptFood>();
    // The fixed clock makes every fallback to the current moment give 2024-03-15 14:20:41, so
    // expected dates do not depend on when the test runs.
    sheet->Clock = [] { return Now; };
    sheet->FUidList = uids;
    // Must come after Clock and FUidList are set, since Prepare builds all pages in one call.
    sheet->Prepare();
    return sheet;
}

QString TestTrptFood::bodyfood(const QString &key, const QString &column)
{
    // column is pasted into the SQL text and must be a real column name; only the key is bound.
    db::Query q(m_cal->connection(), "select " + column + " from Tbodyfood where keyval=:k");
    q.bindValue("k", key);
    DataSet ds = q.open();
    // With no matching row this gives a null string. That is what a sheet without texts shows, as
    // constitutionWithoutTexts relies on.
    return ds.isEmpty() ? QString() : ds.value(0, 0).toString();
}

void TestTrptFood::birthMoment_data()
{
    QTest::addColumn<QVariant>("year");
    QTest::addColumn<QVariant>("month");
    QTest::addColumn<QVariant>("day");
    QTest::addColumn<QVariant>("hour");
    QTest::addColumn<QVariant>("minute");
    QTest::addColumn<QString>("calendar");
    QTest::addColumn<QString>("leap");
    QTest::addColumn<QString>("solar"); // lblSDate
    QTest::addColumn<QString>("lunar"); // lblLDate
    QTest::addColumn<QString>("time");  // lblTime

    // A null QVariant stands for a NULL year column, which falls back differently from year 0.
    const QVariant null;
    QTest::newRow("plain solar date") << QVariant(2010) << QVariant("07") << QVariant("15") << QVariant("10")
                                      << QVariant("30") << "양" << "0" << "2010-07-15" << "2010-06-04" << "사시생(巳時生)";
    // Out-of-range parts are clamped: month 13 becomes 12 and day 31 in April becomes 30. February
    // takes 29 in 2012 and 28 in 2013.
    QTest::newRow("month 13 is December") << QVariant(2012) << QVariant("13") << QVariant("05") << QVariant("10")
                                          << QVariant("30") << "양" << "0" << "2012-12-05" << "2012-10-22"
                                          << "사시생(巳時生)";
    QTest::newRow("day 31 of a 30-day month") << QVariant(2015) << QVariant("04") << QVariant("31") << QVariant("10")
                                              << QVariant("30") << "양" << "0" << "2015-04-30" << "2015-03-12"
                                              << "사시생(巳時生)";
    QTest::newRow("day 31 of February, leap year") << QVariant(2012) << QVariant("02") << QVariant("31")
                                                   << QVariant("10") << QVariant("30") << "양" << "0" << "2012-02-29"
                                                   << "2012-02-08" << "사시생(巳時生)";
    QTest::newRow("day 30 of February, common year") << QVariant(2013) << QVariant("02") << QVariant("30")
                                                     << QVariant("10") << QVariant("30") << "양" << "0"
                                                     << "2013-02-28" << "2013-01-19" << "사시생(巳時生)";
    // An empty hour keeps the birth date but takes the hour from the clock. 14:20 gives the 未
    // hour.
    QTest::newRow("empty hour: the current hour") << QVariant(2010) << QVariant("07") << QVariant("15") << QVariant("")
                                                  << QVariant("30") << "양" << "0" << "2010-07-15" << "2010-06-04"
                                                  << "미시생(未時生)";
    // Hour 25, minute 60, month 0 and year 0 each throw away the whole birth moment. The sheet
    // then shows the clock's date, its lunar date and its hour.
    QTest::newRow("hour 25: now altogether") << QVariant(2010) << QVariant("07") << QVariant("15") << QVariant("25")
                                             << QVariant("30") << "양" << "0" << "2024-03-15" << "2024-02-06"
                                             << "미시생(未時生)";
    QTest::newRow("minute 60: now altogether") << QVariant(2010) << QVariant("07") << QVariant("15") << QVariant("03")
                                               << QVariant("60") << "양" << "0" << "2024-03-15" << "2024-02-06"
                                               << "미시생(未時生)";
    // A null year replaces only the year: 07-15 in 2024 gives a solar date of 2024-07-15.
    QTest::newRow("no year: the current year") << null << QVariant("07") << QVariant("15") << QVariant("10")
                                               << QVariant("30") << "양" << "0" << "2024-07-15" << "2024-06-10"
                                               << "사시생(巳時生)";
    // Unreadable day letters fall back to today's day. Because the clock's day is 15, the expected
    // date equals the stored 2010-07-15.
    QTest::newRow("letters for the day: today's day") << QVariant(2010) << QVariant("07") << QVariant("ab")
                                                      << QVariant("10") << QVariant("30") << "양" << "0"
                                                      << "2010-07-15" << "2010-06-04" << "사시생(巳時生)";
    QTest::newRow("month 0: now altogether") << QVariant(2010) << QVariant("00") << QVariant("15") << QVariant("10")
                                             << QVariant("30") << "양" << "0" << "2024-03-15" << "2024-02-06"
                                             << "미시생(未時生)";
    QTest::newRow("year 0: now altogether") << QVariant(0) << QVariant("07") << QVariant("15") << QVariant("10")
                                            << QVariant("30") << "양" << "0" << "2024-03-15" << "2024-02-06"
                                            << "미시생(未時生)";
    // The leap flag counts only for a lunar (음) date. The same lunar 2020-04-15 gives solar
    // 2020-06-06 when leap is 1 and 2020-05-07 when it is 0.
    QTest::newRow("lunar date in a leap month") << QVariant(2020) << QVariant("04") << QVariant("15") << QVariant("10")
                                                << QVariant("10") << "음" << "1" << "2020-06-06" << "2020-04-15"
                                                << "사시생(巳時生)";
    QTest::newRow("lunar date, ordinary month") << QVariant(2020) << QVariant("04") << QVariant("15") << QVariant("10")
                                                << QVariant("10") << "음" << "0" << "2020-05-07" << "2020-04-15"
                                                << "사시생(巳時生)";
    // An empty calendar is read as solar even though leap is 1, so the stored date is shown as the
    // solar date.
    QTest::newRow("any calendar but 음 is solar") << QVariant(2020) << QVariant("04") << QVariant("15") << QVariant("10")
                                                  << QVariant("10") << "" << "1" << "2020-04-15" << "2020-03-23"
                                                  << "사시생(巳時生)";
}

void TestTrptFood::birthMoment()
{
    QFETCH(QVariant, year);
    QFETCH(QVariant, month);
    QFETCH(QVariant, day);
    QFETCH(QVariant, hour);
    QFETCH(QVariant, minute);
    QFETCH(QString, calendar);
    QFETCH(QString, leap);

    addMember("m001", "가온", year, month, day, hour, minute, calendar, leap);
    auto sheet = printed("'m001'");
    // One listed member must give exactly one page.
    QCOMPARE(sheet->rptFood.pageCount(), 1);
    const ReportPage &page = sheet->rptFood.pages().at(0);
    QTEST(drawn(page, "lblSDate"), "solar");
    QTEST(drawn(page, "lblLDate"), "lunar");
    QTEST(drawn(page, "lblTime"), "time");
}

// Every text of one member's page: checked against the calendar library for 2010-07-15 14:30
// (庚寅 癸未 丙寅 乙未, lunar 2010-06-04, a Thursday).
void TestTrptFood::wholeSheet()
{
    addMember("m001", "김하늘", 2010, "07", "15", "14", "30", "양", "0", "여");
    auto sheet = printed("'m001'");
    QCOMPARE(sheet->rptFood.pageCount(), 1);
    const ReportPage &page = sheet->rptFood.pages().at(0);
    QCOMPARE(drawn(page, "lblName"), QString("김하늘 (여)"));
    QCOMPARE(drawn(page, "lblSDate"), QString("2010-07-15"));
    QCOMPARE(drawn(page, "lblLDate"), QString("2010-06-04"));
    QCOMPARE(drawn(page, "lblDay"), QString("목(木)요일"));
    QCOMPARE(drawn(page, "lblTime"), QString("미시생(未時生)"));
    // Each label shows a sign and one of the five elements, where + marks yang and − marks yin.
    // Only the first character of each yang/yin pair differs from the next label's in element
    // order.
    const QStringList eight{"+ 金", "+ 木", "- 水", "- 土", "+ 火", "+ 木", "- 木", "- 土"};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(drawn(page, QString("lbloh%1").arg(i)), eight[i]);
    // 木 three times, two of them yang: 목양.
    QCOMPARE(drawn(page, "memogeneral"), bodyfood("목양", "general"));
    QCOMPARE(drawn(page, "memogfood"), bodyfood("목양", "goodfood"));
    QCOMPARE(drawn(page, "memobfood"), bodyfood("목양", "badfood"));
    // Guards the three comparisons above: without it, an absent Tbodyfood row would make both
    // sides empty and still pass.
    QVERIFY(!drawn(page, "memogeneral").isEmpty());
    QCOMPARE(drawn(page, "lblbtype"), QString("목(木)체질"));
    QCOMPARE(drawn(page, "f1"), QString("현미, 칡"));
    QCOMPARE(drawn(page, "b11"), QString("· 목체질(木體質) - 목양.목음"));
    QCOMPARE(drawn(page, "lblSource"), QString("※본 자료는 소르미아와 테뷔노의 자료를 기초로 하여 작성되었습니다."));
}

// Born a minute before 입춘 2000 (21:40): 己卯 丁丑 壬辰 辛亥, 土 three times, two of them yin.
void TestTrptFood::earthYin()
{
    // 21:39 is one minute before the boundary named above, so the year and month pillars still
    // belong to the previous solar year.
    addMember("m001", "나래", 2000, "02", "04", "21", "39");
    auto sheet = printed("'m001'");
    const ReportPage &page = sheet->rptFood.pages().at(0);
    QCOMPARE(drawn(page, "lbloh0"), QString("- 土"));
    QCOMPARE(drawn(page, "lbloh2"), QString("- 火"));
    QCOMPARE(drawn(page, "lblbtype"), QString("토(土)체질"));
    QCOMPARE(drawn(page, "f3"), QString("메밀, 영지"));
    QCOMPARE(drawn(page, "memogeneral"), bodyfood("토음", "general"));
    QCOMPARE(drawn(page, "memobfood"), bodyfood("토음", "badfood"));
}

// One page per listed member, by the bytes of the names: 똠 (an extended syllable) comes before 가.
void TestTrptFood::membersInByteOrder()
{
    addMember("m001", "다솜", 2011, "01", "01", "10", "10");
    addMember("m002", "가온", 2012, "02", "02", "10", "10");
    addMember("m003", "똠이", 2013, "03", "03", "10", "10");
    addMember("m004", "나래", 2014, "04", "04", "10", "10");
    addMember("m005", "Alex", 2015, "05", "05", "10", "10");
    // m004 is left out of the list, so only four pages are expected.
    auto sheet = printed("'m001','m002','m003','m005'");
    QStringList names;
    for (const ReportPage &page : sheet->rptFood.pages())
        names << drawn(page, "lblName");
    // Plain byte order puts ASCII before every Hangul syllable, so the Latin name comes first.
    QCOMPARE(names, QStringList({"Alex (남)", "똠이 (남)", "가온 (남)", "다솜 (남)"}));
    // The second page belongs to the 2013 member, so each page's date follows its own member and
    // not the list order.
    QCOMPARE(drawn(sheet->rptFood.pages().at(1), "lblSDate"), QString("2013-03-03"));
}

void TestTrptFood::constitutionWithoutTexts()
{
    // Removes the 목양 row from the shared calendar database. The member below maps to that key, so
    // its texts must come out empty.
    m_cal->exec("delete from Tbodyfood where keyval='목양'");
    addMember("m001", "김하늘", 2010, "07", "15", "14", "30");
    auto sheet = printed("'m001'");
    const ReportPage &page = sheet->rptFood.pages().at(0);
    QCOMPARE(drawn(page, "memogeneral"), QString());
    QCOMPARE(drawn(page, "memogfood"), QString());
    // The constitution label still comes from the element count, not from Tbodyfood.
    QCOMPARE(drawn(page, "lblbtype"), QString("목(木)체질"));
    // Reloads the demo data so later tests, such as wholeSheet's non-empty check, find the 목양
    // texts again.
    m_cal->runFile("db/demo-calendar.sql");
}

void TestTrptFood::foodTable_data()
{
    QTest::addColumn<int>("index");
    // Each row holds the 22 texts one constitution writes, in label order. Index 0 to 4 follows 木,
    // 火, 土, 金, 水.
    QTest::addColumn<QStringList>("cells"); // lblbtype, f1 .. f19, b11, b12

    QTest::newRow("木") << 0 << QStringList{
        "목(木)체질", "현미, 칡", "돈나물 당근, 케일", "토마토주스 솔잎", "우엉 당근", "다시마 호두, 연근 ",
        "더덕 도라지 당근", "호박, 양파", "알로에 양배추", "도라지 은행 호도", "흰콩 다시마 붉은팥",
        "토란 참깨 호두 잣", "쇠고기 시금치 인삼", "참깨, 감자", "토마토 생강", "구연산 꿀, 수박", "마늘 부추 생강",
        "수수 호두 쇠꼬리", "율무, 미역", "와송 로얄제리", "· 목체질(木體質) - 목양.목음",
        "· 간과 쓸개를  말하며    머리와 이마를 다스리고 혈을 지배 한다."};
    QTest::newRow("火") << 1 << QStringList{
        "화(火)체질", "보리 구연산", "오미자 돌미나리", "케일, 영지", "비타민식품 검은깨", "검은콩 돼지고기 영지",
        "구기자 연근", "푸른상추 호박", "케일 미나리", "잣 돼지허파", "참외 녹두", "표고 우엉", "컴프리 돼지고기",
        "클로렐라 쑥", "무, 호박", "수박 로얄제리", "매실 완두콩", "연잎, 솔잎", "두부 샐러리", "신선초 운지버섯",
        "· 화체질(火體質) - 화양.화음", "· 심장과 소장을 말하며 뇌와   눈을 다스리고 상복부를 지배한다."};
    QTest::newRow("土") << 2 << QStringList{
        "토(土)체질", "보리 구연산", "오미자 돌미나리", "메밀, 영지", "비타민음식 검은깨", "검은콩 돼지고기 영지",
        "연근 구기자", "푸른상추 호박", "케일 미나리", "잣 돼지허파", "참외 녹두", "표고 우엉", "컴프리 돼지고기",
        "클로렐라 쑥", "무 호박", "수박 로얄제리", "매실 완두콩", "연잎 솔잎", "두부 샐러리", "신선초 운지버섯",
        "· 토체질(土體質) - 토양. 토음", "· 위장과 비장을 말하며 장과 자궁을 다스리고 하복부를 지배한다."};
    QTest::newRow("金") << 3 << QStringList{
        "금(金)체질", "보리 쥐눈이콩", "케일 컴프리", "메밀 검은깨", "오이, 포도", "미역 봉숭아씨", "구연산 로얄제리",
        "녹차, 표고", "쑥, 굴", "모과, 곶감", "머루 파래화분", "들기름 아욱씨", "전복, 홍합", "솔잎 감식초",
        "배 파인애플", "검은콩 호박", "감, 아욱", "오가피 가지 모가차", "검은팥 다시마", "와송 클로렐라",
        "· 금체질(金體質)- 금양. 금음", "· 대장과 폐를 말하며 호흡기를 다스리고 기침을 지배한다."};
    QTest::newRow("水") << 4 << QStringList{
        "수(水)체질", "현미 우엉 인삼 생강", "포도당 냉이", "현미 찹쌀 흰콩 다시마", "참기름 야콘",
        "다시마 현미 찹쌀 흰콩", "개고기 로얄제리", "대추 쑥 녹차 표고", "부추 민들레 양배추", "호두 생강",
        "옥수수수염 은행", "꿀 닭고기 메조 인삼", "콩비지 구연산 솔잎", "마늘 미역 사과식초", "찹쌀 두부",
        "글로렐라 현미 흰콩", "구연산 사과 부추 생강", "흑염소 참깨 구연산 ", "표고 녹차 양배추", "홍삼, 와송",
        "· 수체질(水體質) - 수양.수음", "· 신장과 비뇨를 말하며   방광과 수족을 다스린다."};
}

void TestTrptFood::foodTable()
{
    QFETCH(int, index);
    QFETCH(QStringList, cells);
    // Guards against a short or long row, which would otherwise make the loops below index out of
    // range.
    QCOMPARE(cells.size(), 22);
    // A bare sheet with no members and no Prepare is enough: ShowConstitutionFoods fills the
    // static table labels directly.
    TrptFood sheet;
    QStringList labels{"lblbtype"};
    for (int i = 1; i <= 19; ++i)
        labels << QString("f%1").arg(i);
    labels << "b11" << "b12";

    sheet.ShowConstitutionFoods(index);
    for (int i = 0; i < 22; ++i)
        QCOMPARE(sheet.rptFood.object(labels[i]).text, cells[i]);
    // The table's food labels: 굴림 13 pixels, like the sheet's other texts.
    for (int i = 1; i <= 19; ++i) {
        const ReportFont &f = sheet.rptFood.object(labels[i]).font;
        QVERIFY2(f.pixels && f.size == 13 && f.family == QStringLiteral("굴림"), qPrintable(labels[i]));
    }
    // An index outside the table changes nothing.
    sheet.ShowConstitutionFoods(5);
    // Both out-of-range calls come after a valid one, so the loop below proves they left the
    // earlier texts untouched.
    sheet.ShowConstitutionFoods(-1);
    for (int i = 0; i < 22; ++i)
        QCOMPARE(sheet.rptFood.object(labels[i]).text, cells[i]);
}

void TestTrptFood::gymLine()
{
    // Kept alive for the whole test, because the gym line printed below is built from these three
    // fields.
    TfmMain main;
    main.FGymName = "한빛태권도";
    main.FTel = "02-123-4567";
    main.FWebAddress = "hanbit.example";
    addMember("m001", "가온", 2010, "07", "15", "14", "30");
    auto sheet = printed("'m001'");
    QCOMPARE(drawn(sheet->rptFood.pages().at(0), "lblGymName"),
             QString("한빛태권도(T.02-123-4567) http://www.hanbit.example"));
}

// The .moc include that follows supplies the meta-object code Q_OBJECT needs, since this class is
// declared in a .cpp file.
ZARQ2_UI_TEST_MAIN(TestTrptFood)
#include "tst_trptfood.moc"

// A thirty-character name does not run over "생년월일:"; the next member's short name is set as laid out.
void TestTrptFood::longNameStaysInItsBox()
{
    const QString longName = QStringLiteral("가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노");
    QCOMPARE(longName.size(), 30);
    addMember("m001", longName, 2011, "01", "01", "10", "10");
    addMember("m002", "한별", 2012, "02", "02", "10", "10");
    addMember("m003", "가람", 2013, "03", "03", "10", "10", "양", "0", "여");
    // A long name shrinks its font on its own page only. The short names on the other pages must
    // keep the laid-out size.
    auto sheet = printed("'m001','m002','m003'");
    const auto &pages = sheet->rptFood.pages();
    QCOMPARE(pages.size(), 3);
    for (const ReportPage &page : pages) {
        const ReportObject *name = page.item(QStringLiteral("lblName"));
        const ReportObject *birth = page.item(QStringLiteral("lblBirthCap"));
        QVERIFY(name && birth);
        // Holds for every page: the name box ends before the birth caption starts.
        QVERIFY(name->rect.right() <= birth->left());
        // Font metrics are in device dots, so dividing by the dots per unit of the object's unit
        // compares them with its width.
        const double k = ReportUnits::dotsPerUnit(name->unit);
        const double drawnWidth = QFontMetricsF(name->font.pageFont()).horizontalAdvance(name->text) / k;
        // Either it fits, or it is cut at its box.
        QVERIFY2(drawnWidth <= name->width() || name->clip, qPrintable(name->text));
    }
    // In byte order: the long name (가나…) first, then 가람, then 한별.
    const ReportObject *first = pages[0].item(QStringLiteral("lblName"));
    // Page 0 is the long name because 가 comes first in byte order; startsWith allows for the "
    // (sex)" suffix.
    QVERIFY(first->text.startsWith(longName));
    // The long name is drawn in a font below the laid-out 13, so more of it fits the box.
    QVERIFY(first->font.size < 13);
    const ReportObject *shortName = pages[1].item(QStringLiteral("lblName"));
    QCOMPARE(shortName->text, QStringLiteral("가람 (여)"));
    // Page 1 must not inherit the shrunken size or the clipping from page 0.
    QCOMPARE(shortName->font.size, 13.0);
    QVERIFY(!shortName->clip);
    // Page 2 holds 한별, last in byte order, and keeps the laid-out size as well.
    QCOMPARE(pages[2].item(QStringLiteral("lblName"))->font.size, 13.0);
}
