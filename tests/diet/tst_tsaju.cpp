/*
 * Checks TSaju::CalcPillars against a ScratchCalendar database. Each lookup row inserts the 22
 * stem and branch rows, a few calendar days and a few hour rows. It then fills a TSaju with the
 * connection, birth moment, calendar kind and leap flag, and compares the three pillars, the hour
 * branch, the eight sign-element positions, the constitution key, the dominant index and the solar
 * date. init and cleanup give every test a fresh m_cal, while realCalendar loads the whole demo
 * calendar once into m_full, which lives until cleanupTestCase. eight() renders what TSaju
 * computed and eightOf() renders what given pillar characters should give, so the two strings
 * compare directly.
 */
#include "db/dberror.h"
#include "scratchcalendar.h"
#include "testdb.h"
#include "tsaju.h"
#include <QtTest>
#include <memory>

namespace {

// Sign and element of the 22 stems and branches, as the calendar database holds them.
const char *const Ganji[22][3] = {
    {"甲", "+", "木"}, {"乙", "-", "木"}, {"丙", "+", "火"}, {"丁", "-", "火"}, {"戊", "+", "土"}, {"己", "-", "土"},
    {"庚", "+", "金"}, {"辛", "-", "金"}, {"壬", "+", "水"}, {"癸", "-", "水"}, {"子", "+", "水"}, {"丑", "-", "土"},
    {"寅", "+", "木"}, {"卯", "-", "木"}, {"辰", "+", "土"}, {"巳", "-", "火"}, {"午", "+", "火"}, {"未", "-", "土"},
    {"申", "+", "金"}, {"酉", "-", "金"}, {"戌", "+", "土"}, {"亥", "-", "水"}};

// Days of the calendar around 입춘 2000 (21:40), and a few others; real rows of the generated calendar.
const QString D19500101 = QStringLiteral("(1,'己丑','丙子','丙申',0,0,'','1950-01-01','1949-11-13','日',0)");
const QString D20000203 = QStringLiteral("(18296,'己卯','丁丑','辛卯',0,0,'','2000-02-03','1999-12-28','木',0)");
// The term row holds 21 and 40 in its si and bun columns, together with the pillars that hold from
// that minute. The rows below expect a birth earlier that day to take the year and month pillars
// of the row before, 己卯 丁丑, while the day pillar 壬辰 is this row's.
const QString D20000204 = QStringLiteral("(18297,'庚辰','戊寅','壬辰',21,40,'입춘','2000-02-04','1999-12-29','金',0)");
const QString D20000205 = QStringLiteral("(18298,'庚辰','戊寅','癸巳',0,0,'','2000-02-05','2000-01-01','土',0)");
const QString D20000206 = QStringLiteral("(18299,'庚辰','戊寅','甲午',0,0,'','2000-02-06','2000-01-02','日',0)");
const QString D20120101 = QStringLiteral("(22646,'辛卯','庚子','辛酉',0,0,'','2012-01-01','2011-12-08','日',0)");
const QString D20120108 = QStringLiteral("(22653,'辛卯','辛丑','戊辰',0,0,'','2012-01-08','2011-12-15','日',0)");
const QString D20120506 = QStringLiteral("(22772,'壬辰','乙巳','丁卯',0,0,'','2012-05-06','2012-03-16','日',1)");
const QString D20200507 = QStringLiteral("(25695,'庚子','辛巳','庚戌',0,0,'','2020-05-07','2020-04-15','木',0)");
// The two 2020 rows share the lunar date 2020-04-15 and differ only in the last column, which is 1
// on the row reached with FLeap set. The same lunar birth thus lands on 2020-05-07 or on
// 2020-06-06.
const QString D20200606 = QStringLiteral("(25725,'庚子','壬午','庚辰',0,0,'','2020-06-06','2020-04-15','土',1)");
const QString D20301230 = QStringLiteral("(29584,'庚戌','戊子','己亥',0,0,'','2030-12-30','2030-12-06','月',0)");
const QString D20301231 = QStringLiteral("(29585,'庚戌','戊子','庚子',0,0,'','2030-12-31','2030-12-07','火',0)");

// The eight positions as "sign element" pairs, "." for an empty one.
QString eight(const TSaju &s)
{
    // The positions come in the order year stem, year branch, month stem, month branch, day stem,
    // day branch, hour stem, hour branch, as eightOf of the four pillars shows. For example, 己卯 丁丑
    // 壬辰 with hour 辛亥 renders as "-土 -木 -火 -土 +水 +土 -金 -水".
    QStringList parts;
    for (int i = 0; i < 8; ++i) {
        // A position TSaju left empty has an empty sign and element, so the concatenation is empty
        // and shows as ".".
        QString p = s.FSigns[i] + s.FElements[i];
        parts << (p.isEmpty() ? QStringLiteral(".") : p);
    }
    return parts.join(QLatin1Char(' '));
}

// Gives the eight-position string that pillar characters should produce, skipping the spaces
// between pillars; "庚寅 癸未" gives "+金 +木 -水 -土". A character absent from Ganji adds nothing, so the
// string comes out shorter.
QString eightOf(const QString &chars)
{
    QStringList parts;
    for (QChar c : chars) {
        if (c.isSpace())
            continue;
        // Each character matches at most one Ganji row, since the first entries of the 22 rows are
        // all distinct.
        for (const auto &g : Ganji)
            if (QString::fromUtf8(g[0]) == c)
                parts << QString::fromUtf8(g[1]) + QString::fromUtf8(g[2]);
    }
    return parts.join(QLatin1Char(' '));
}

}

class TestTSaju : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();
    void lookup_data();
    void lookup();
    void databaseErrorReachesCaller();
    void realCalendar_data();
    void realCalendar();

private:
    // Per-test calendar holding only the rows the current lookup row inserts.
    std::unique_ptr<ScratchCalendar> m_cal;
    std::unique_ptr<ScratchCalendar> m_full; // the whole generated calendar, loaded once
};

void TestTSaju::init()
{
    // A new ScratchCalendar per test keeps the rows inserted for one data row out of the next;
    // realCalendar gets one too but reads only m_full.
    m_cal = std::make_unique<ScratchCalendar>();
}

void TestTSaju::cleanup()
{
    m_cal.reset();
}

void TestTSaju::cleanupTestCase()
{
    // m_full is created by the first realCalendar row and reused by the rest, so it is released
    // only after all tests have run.
    m_full.reset();
}

void TestTSaju::lookup_data()
{
    QTest::addColumn<QStringList>("days");  // Tmanseryeok rows
    QTest::addColumn<QStringList>("hours"); // Tdiagramilsanggisi rows (gan, si, hval)
    // The rows use 1 for a solar birth date and 0 for a lunar one, which is matched against the
    // calendar's lunar column: kind 0 at 2020-04-15 gives a solar 2020-06-06.
    QTest::addColumn<int>("kind");
    // Set only in rows of kind 0, where it chooses the leap-month row among days sharing a lunar
    // date.
    QTest::addColumn<bool>("leap");
    QTest::addColumn<QDateTime>("birth");
    QTest::addColumn<QString>("pillars"); // year, month, day
    QTest::addColumn<QString>("branch");  // Hangul and Hanja
    QTest::addColumn<QString>("eight");
    QTest::addColumn<QString>("key");
    // The rows pair index 0 with 목 keys, 2 with 토, 3 with 금 and 4 with 수.
    QTest::addColumn<int>("dominant");
    // FSolarDate as yyyy-MM-dd, empty when the date is not in the calendar.
    QTest::addColumn<QString>("solar");

    auto at = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); };
    const QStringList termDays{D20000203, D20000204};
    // Hour rows are (day stem, branch number, hour pillar). The data numbers 子 as 1, 丑 as 2 and 亥
    // as 12, so ('壬',12,'辛亥') is the 亥 hour of a 壬 day.
    const QStringList termHours{"('壬',11,'庚戌')", "('壬',12,'辛亥')"};
    const QStringList hourDays{D20000204, D20000205, D20000206};
    // Both stems of each branch, so that the wrong day's stem shows.
    const QStringList hourHours{"('癸',1,'壬子')", "('甲',1,'甲子')", "('癸',2,'癸丑')",
                                "('甲',2,'乙丑')", "('癸',12,'癸亥')", "('甲',12,'乙亥')"};

    // At 21:39 the 21:40 term has not come, so year and month come from 2000-02-03, the day stays
    // 壬辰 and 亥 on a 壬 day gives 辛亥. 土 appears three times, two of them yin, hence 토음.
    QTest::newRow("term day, a minute before the term") << termDays << termHours << 1 << false << at(2000, 2, 4, 21, 39)
        << "己卯 丁丑 壬辰" << "해 亥" << "-土 -木 -火 -土 +水 +土 -金 -水" << "토음" << 2 << "2000-02-04";
    QTest::newRow("term day, at the term's minute") << termDays << termHours << 1 << false << at(2000, 2, 4, 21, 40)
        << "庚辰 戊寅 壬辰" << "해 亥" << "+金 +土 +土 +木 +水 +土 -金 -水" << "토양" << 2 << "2000-02-04";
    // 20:50 is before 21:40 although its minute is larger, so the term check must compare hour and
    // minute together; 20:50 falls in 戌 and takes 庚戌.
    QTest::newRow("term day, an hour before, later minute") << termDays << termHours << 1 << false << at(2000, 2, 4, 20, 50)
        << "己卯 丁丑 壬辰" << "술 戌" << "-土 -木 -火 -土 +水 +土 +金 +土" << "토양" << 2 << "2000-02-04";
    // Likewise, 22:10 is after the term despite its smaller minute.
    QTest::newRow("term day, an hour after, earlier minute") << termDays << termHours << 1 << false << at(2000, 2, 4, 22, 10)
        << "庚辰 戊寅 壬辰" << "해 亥" << "+金 +土 +土 +木 +水 +土 -金 -水" << "토양" << 2 << "2000-02-04";

    // 23:30 is 子 with the stem of the following row's day, 甲 of 2000-02-06, giving 甲子, while the
    // day pillar stays 癸巳 of the birth date.
    QTest::newRow("23:30 takes the next day's stem") << hourDays << hourHours << 1 << false << at(2000, 2, 5, 23, 30)
        << "庚辰 戊寅 癸巳" << "자 子" << "+金 +土 +土 +木 -水 -火 +木 +水" << "목양" << 0 << "2000-02-05";
    // 23:00 is still 亥 and takes the birth day's own stem: 癸亥.
    QTest::newRow("23:00 is still 亥") << hourDays << hourHours << 1 << false << at(2000, 2, 5, 23, 0)
        << "庚辰 戊寅 癸巳" << "해 亥" << "+金 +土 +土 +木 -水 -火 -水 -水" << "수음" << 4 << "2000-02-05";
    // 00:00 of the 5th is expected to give the same 甲子 as 23:30 of the 5th, with the stem of the
    // 6th's row.
    QTest::newRow("00:00 takes the next day's stem") << hourDays << hourHours << 1 << false << at(2000, 2, 5, 0, 0)
        << "庚辰 戊寅 癸巳" << "자 子" << "+金 +土 +土 +木 -水 -火 +木 +水" << "목양" << 0 << "2000-02-05";
    // From 00:01 the day's own stem 癸 applies and 子 gives 壬子 (+水 +水), so 水 outnumbers 木 and the
    // key turns to 수양.
    QTest::newRow("00:01 takes the birth day's stem") << hourDays << hourHours << 1 << false << at(2000, 2, 5, 0, 1)
        << "庚辰 戊寅 癸巳" << "자 子" << "+金 +土 +土 +木 -水 -火 +水 +水" << "수양" << 4 << "2000-02-05";
    QTest::newRow("01:00 is still 子") << hourDays << hourHours << 1 << false << at(2000, 2, 5, 1, 0)
        << "庚辰 戊寅 癸巳" << "자 子" << "+金 +土 +土 +木 -水 -火 +水 +水" << "수양" << 4 << "2000-02-05";
    // 01:01 is the first minute counted as 丑: 癸丑, shown as -水 -土.
    QTest::newRow("01:01 is 丑") << hourDays << hourHours << 1 << false << at(2000, 2, 5, 1, 1)
        << "庚辰 戊寅 癸巳" << "축 丑" << "+金 +土 +土 +木 -水 -火 -水 -土" << "토양" << 2 << "2000-02-05";

    // 2030-12-31 is the last row, so at 23:30 there is no following day and the hour takes the
    // day's own stem 庚, giving 丙子. The rows for 辛 and 己 catch any other stem.
    QTest::newRow("last calendar day at 23:30: own stem") << QStringList{D20301230, D20301231}
        << QStringList{"('庚',1,'丙子')", "('辛',1,'戊子')", "('己',1,'甲子')"} << 1 << false << at(2030, 12, 31, 23, 30)
        << "庚戌 戊子 庚子" << "자 子" << "+金 +土 +土 +水 +金 +水 +火 +水" << "수양" << 4 << "2030-12-31";

    // 木 3 and 火 3: the earlier element wins.
    QTest::newRow("tie of elements") << QStringList{D20120506} << QStringList{"('丁',6,'乙巳')"} << 1 << false
        << at(2012, 5, 6, 10, 0) << "壬辰 乙巳 丁卯" << "사 巳" << "+水 +土 -木 -火 -火 -木 -木 -火" << "목음" << 0
        << "2012-05-06";
    // 土 4, two of them yang and two yin: yang.
    QTest::newRow("tie of signs") << QStringList{D20120108} << QStringList{"('戊',2,'癸丑')"} << 1 << false
        << at(2012, 1, 8, 2, 0) << "辛卯 辛丑 戊辰" << "축 丑" << "-金 -木 -金 -土 +土 +土 -水 -土" << "토양" << 2
        << "2012-01-08";
    // Five of the eight positions are 金, four of them yin, so the key is 금음 and the index 3.
    QTest::newRow("mostly yin") << QStringList{D20120101} << QStringList{"('辛',4,'辛卯')"} << 1 << false
        << at(2012, 1, 1, 6, 0) << "辛卯 庚子 辛酉" << "묘 卯" << "-金 -木 +金 +水 -金 -金 -金 -木" << "금음" << 3
        << "2012-01-01";

    const QStringList leapDays{D20200507, D20200606};
    // With the leap flag, the lunar 2020-04-15 is the row whose last column is 1, solar
    // 2020-06-06, so the month and day pillars are 壬午 庚辰.
    QTest::newRow("lunar date in the leap month") << leapDays << QStringList{"('庚',6,'辛巳')"} << 0 << true
        << at(2020, 4, 15, 10, 10) << "庚子 壬午 庚辰" << "사 巳" << "+金 +水 +水 +火 +金 +土 -金 -火" << "금양" << 3
        << "2020-06-06";
    // Without the flag, the same lunar date is the ordinary row 2020-05-07 with 辛巳 庚戌; the year
    // and hour agree in both cases.
    QTest::newRow("same lunar date, ordinary month") << leapDays << QStringList{"('庚',6,'辛巳')"} << 0 << false
        << at(2020, 4, 15, 10, 10) << "庚子 辛巳 庚戌" << "사 巳" << "+金 +水 -金 -火 +金 +土 -金 -火" << "금양" << 3
        << "2020-05-07";

    const QString none = QStringLiteral(". . . . . . . .");
    // A date not in the calendar leaves the three pillars empty (joined as two spaces) and every
    // position empty. The hour branch still follows the clock, 10:00 as 사 巳, and with no elements
    // the key falls to 목양 with index 0.
    QTest::newRow("missing date") << QStringList{D20000204} << termHours << 1 << false << at(2013, 1, 1, 10, 0)
        << "  " << "사 巳" << none << "목양" << 0 << "";
    // A missing date far from the calendar: its first row is no next day and lends no stem.
    QTest::newRow("missing date at 23:30") << QStringList{D19500101, D20000204} << QStringList{"('丙',1,'戊子')"} << 1
        << false << at(2013, 1, 1, 23, 30) << "  " << "자 子" << none << "목양" << 0 << "";
    // The day before the calendar's first has day number 0 too, but its next day is row 1: the hour
    // pillar takes that day's stem (丙 of 1950-01-01).
    const QStringList firstDay{D19500101};
    const QStringList firstHours{"('丙',1,'戊子')"};
    // Only the hour positions are filled: 戊子 from the 丙 row, as +土 +水, which gives 토양 with index
    // 2.
    const QString hourOnly = QStringLiteral(". . . . . . +土 +水");
    QTest::newRow("day before the calendar at 23:30") << firstDay << firstHours << 1 << false << at(1949, 12, 31, 23, 30)
        << "  " << "자 子" << hourOnly << "토양" << 2 << "";
    // Midnight of the day before the first row behaves like 23:30 and also takes row 1's stem.
    QTest::newRow("day before the calendar at 00:00") << firstDay << firstHours << 1 << false << at(1949, 12, 31, 0, 0)
        << "  " << "자 子" << hourOnly << "토양" << 2 << "";
    // A lunar date one day before row 1's lunar 1949-11-13 reaches it the same way.
    QTest::newRow("lunar day before the calendar at 23:30") << firstDay << firstHours << 0 << false
        << at(1949, 11, 12, 23, 30) << "  " << "자 子" << hourOnly << "토양" << 2 << "";
    // The same lunar date with the leap flag matches no row, so even the hour positions stay
    // empty.
    QTest::newRow("lunar leap day before the calendar") << firstDay << firstHours << 0 << true << at(1949, 11, 12, 23, 30)
        << "  " << "자 子" << none << "목양" << 0 << "";
    // From 1949-12-30 the following day is not in the calendar, so no stem is found and every
    // position stays empty.
    QTest::newRow("two days before the calendar at 23:30") << firstDay << firstHours << 1 << false
        << at(1949, 12, 30, 23, 30) << "  " << "자 子" << none << "목양" << 0 << "";
}

void TestTSaju::lookup()
{
    QFETCH(QStringList, days);
    QFETCH(QStringList, hours);
    QFETCH(int, kind);
    QFETCH(bool, leap);
    QFETCH(QDateTime, birth);

    // The stem and branch table with sign and element, from which the eight positions are read.
    for (const auto &g : Ganji)
        m_cal->exec(QStringLiteral("insert into TBdiagramganji (ganji, pm, gjval) values ('%1','%2','%3')")
                        .arg(QString::fromUtf8(g[0]), QString::fromUtf8(g[1]), QString::fromUtf8(g[2])));
    // Whole row tuples joined by commas make one multi-row insert; the tuples must follow the
    // column order listed here.
    m_cal->exec("insert into Tmanseryeok (num, yr, mn, dy, si, bun, jg, solar, lunar, wk, yun) values " + days.join(','));
    m_cal->exec("insert into Tdiagramilsanggisi (gan, si, hval) values " + hours.join(','));

    // All inputs are fields set before CalcPillars. FConnection points to m_cal's connection,
    // which outlives saju.
    TSaju saju;
    saju.FConnection = &m_cal->connection();
    saju.FBirth = birth;
    saju.FCalendarKind = kind;
    saju.FLeap = leap;
    saju.CalcPillars();

    // Missing pillars are empty strings, so this gives "  " for a date outside the calendar.
    QTEST(saju.FYearPillar + ' ' + saju.FMonthPillar + ' ' + saju.FDayPillar, "pillars");
    QTEST(saju.FHourBranch + ' ' + saju.FHourBranchHanja, "branch");
    QTEST(eight(saju), "eight");
    QTEST(saju.FConstitution, "key");
    QTEST(saju.FDominant, "dominant");
    QTEST(saju.FSolarDate, "solar");
}

void TestTSaju::databaseErrorReachesCaller()
{
    // Without Tmanseryeok the lookup query fails, and that failure must reach the caller as a
    // thrown db::DbError.
    m_cal->exec(QStringLiteral("drop table Tmanseryeok"));
    TSaju saju;
    saju.FConnection = &m_cal->connection();
    saju.FBirth = QDateTime(QDate(2010, 7, 15), QTime(14, 30));
    saju.FCalendarKind = 1;
    QVERIFY_THROWS_EXCEPTION(db::DbError, saju.CalcPillars());
}

// Birth moments checked against the calendar library the data was generated from (its four pillars,
// with the hour stem of 23:xx taken from the next day) and its lunar conversion.
void TestTSaju::realCalendar_data()
{
    QTest::addColumn<QDateTime>("birth");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("leap");
    // All four pillars with the hour last; only the first three are compared as text.
    QTest::addColumn<QString>("pillars"); // year month day hour
    QTest::addColumn<QString>("solar");
    QTest::addColumn<QString>("lunar");
    // The weekday in Hangul followed by its Hanja.
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<QString>("key");

    auto at = [](int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)); };
    QTest::newRow("solar 2010-07-15 14:30") << at(2010, 7, 15, 14, 30) << 1 << false << "庚寅 癸未 丙寅 乙未"
                                            << "2010-07-15" << "2010-06-04" << "목木" << "목양";
    QTest::newRow("lunar 2008-03-05 08:20") << at(2008, 3, 5, 8, 20) << 0 << false << "戊子 丙辰 庚辰 庚辰"
                                            << "2008-04-10" << "2008-03-05" << "목木" << "토양";
    QTest::newRow("solar 2024-02-04 17:26, before 입춘") << at(2024, 2, 4, 17, 26) << 1 << false << "癸卯 乙丑 戊戌 辛酉"
                                                        << "2024-02-04" << "2023-12-25" << "일日" << "토양";
    QTest::newRow("solar 2024-02-04 17:27, 입춘") << at(2024, 2, 4, 17, 27) << 1 << false << "甲辰 丙寅 戊戌 辛酉"
                                                 << "2024-02-04" << "2023-12-25" << "일日" << "토양";
    QTest::newRow("solar 2016-11-20 23:30") << at(2016, 11, 20, 23, 30) << 1 << false << "丙申 己亥 丙午 庚子"
                                            << "2016-11-20" << "2016-10-21" << "일日" << "화양";
    QTest::newRow("lunar leap 2020-04-15 10:10") << at(2020, 4, 15, 10, 10) << 0 << true << "庚子 壬午 庚辰 辛巳"
                                                 << "2020-06-06" << "2020-04-15" << "토土" << "금양";
    QTest::newRow("lunar 2020-04-15 10:10") << at(2020, 4, 15, 10, 10) << 0 << false << "庚子 辛巳 庚戌 辛巳"
                                            << "2020-05-07" << "2020-04-15" << "목木" << "금양";
    QTest::newRow("lunar leap 2023-02-10 06:45") << at(2023, 2, 10, 6, 45) << 0 << true << "癸卯 乙卯 戊子 乙卯"
                                                 << "2023-03-31" << "2023-02-10" << "금金" << "목음";
}

void TestTSaju::realCalendar()
{
    QFETCH(QDateTime, birth);
    QFETCH(int, kind);
    QFETCH(bool, leap);
    QFETCH(QString, pillars);

    // The full calendar is loaded on the first data row only and reused by the rows after it.
    if (!m_full) {
        m_full = std::make_unique<ScratchCalendar>();
        m_full->loadDemo();
    }
    TSaju saju;
    saju.FConnection = &m_full->connection();
    saju.FBirth = birth;
    saju.FCalendarKind = kind;
    saju.FLeap = leap;
    saju.CalcPillars();

    // left(8) keeps the first three pillars, three times two characters plus two spaces; the hour
    // pillar is checked through the positions below.
    QCOMPARE(saju.FYearPillar + ' ' + saju.FMonthPillar + ' ' + saju.FDayPillar, pillars.left(8));
    // eightOf turns the expected four pillars into positions, so the hour stem is checked here,
    // including the next-day stem of 23:xx. For example, "丙申 己亥 丙午 庚子" ends in +金 +水.
    QCOMPARE(eight(saju), eightOf(pillars));
    QTEST(saju.FSolarDate, "solar");
    QTEST(saju.FLunarDate, "lunar");
    QTEST(saju.FWeekday + saju.FWeekdayHanja, "weekday");
    QTEST(saju.FConstitution, "key");
}

QTEST_GUILESS_MAIN(TestTSaju)
#include "tst_tsaju.moc"
