/*
 * Exercises the member object TMember, the template object TBodyMsg, SaveMemberMessage, the uid
 * list joiner and splitter, and the age and clock helpers against the gym database. Each test
 * starts from a new TestDb::Environment, and setup rows go in as SQL text through exec while
 * checks read them back through rows. The int results follow 1 for done, 0 for no match or refusal
 * and -1 for a failed query, and several methods fill FRows or the F fields. BirthDate,
 * SubjectExists, ListMessages and SaveMemberMessage throw db::DbError instead of returning a code.
 */
#include "ages.h"
#include "membermessage.h"
#include "messageservice.h"
#include "tbodymsg.h"
#include "tdm.h"
#include "testdb.h"
#include "tmember.h"
#include "uidlist.h"
#include <QtTest>

// The member and template record objects, the shared message writer and the ages, on the real server.
class TestMember : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;

    void exec(const QString &sql) { env->gym().exec(sql); }
    DataSet rows(const QString &sql) { return env->gym().connection().select(sql); }
    // ISO date of today on the test machine, for rows that must count as today's.
    static QString today() { return QDate::currentDate().toString(Qt::ISODate); }

    // Inserts a member row. The state lands in bigo, the year goes in unquoted and the other
    // values quoted, and the defaults give a boy born 2010-03-15 in state 입관.
    void member(const QString &uid, const QString &name, const QString &cls, const QString &state = "입관",
                const QString &sex = "남", const QString &y = "2010", const QString &m = "03", const QString &d = "15")
    {
        exec(QStringLiteral("insert into members (uid, uname, uyear, umonth, uday, sex, uclass, bigo) values "
                            "('%1', '%2', %3, '%4', '%5', '%6', '%7', '%8')")
                 .arg(uid, name, y, m, d, sex, cls, state));
    }

private slots:
    void init()
    {
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
    }
    void cleanup() { env.reset(); }

    // ------------------------------------------------------------------ ages

    void ages_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<int>("years");
        QTest::addColumn<int>("months");
        QTest::newRow("two months past") << QDate(2000, 3, 15) << QDate(2010, 5, 20) << 10 << 2;
        QTest::newRow("on the birthday") << QDate(2000, 3, 15) << QDate(2010, 3, 15) << 10 << 0;
        QTest::newRow("day after") << QDate(2000, 3, 15) << QDate(2010, 3, 16) << 10 << 0;
        // A month counts only once its birth day is reached: 15 March 2000 to 14 March 2010 is 119
        // whole months, 9 years 11 months.
        QTest::newRow("day before") << QDate(2000, 3, 15) << QDate(2010, 3, 14) << 9 << 11;
        QTest::newRow("first of the month") << QDate(2003, 6, 1) << QDate(2010, 6, 1) << 7 << 0;
        QTest::newRow("born today") << QDate(2010, 1, 1) << QDate(2010, 1, 1) << 0 << 0;
        QTest::newRow("two days old") << QDate(2010, 1, 1) << QDate(2010, 1, 3) << 0 << 0;
        // A 29 February birthday is reached on 28 February in a common year, and the next row
        // shows a 31st reached on the last day of a shorter month.
        QTest::newRow("leap day, next year") << QDate(2000, 2, 29) << QDate(2001, 2, 28) << 1 << 0;
        QTest::newRow("leap day, day before") << QDate(2000, 2, 29) << QDate(2001, 2, 27) << 0 << 11;
        QTest::newRow("31st into a short month") << QDate(2010, 1, 31) << QDate(2010, 2, 28) << 0 << 1;
        // Before birth the total months go negative and the years round down: one day early is -1
        // month, or -12 + 11, and 2011-02-01 against 2010-01-01 is -13 months, or -24 + 11.
        QTest::newRow("born tomorrow") << QDate(2010, 1, 2) << QDate(2010, 1, 1) << -1 << 11;
        QTest::newRow("thirteen months early") << QDate(2011, 2, 1) << QDate(2010, 1, 1) << -2 << 11;
        // A null birth date yields 0 years and 0 months.
        QTest::newRow("no birth date") << QDate() << QDate(2010, 1, 1) << 0 << 0;
    }
    void ages()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, reference);
        QFETCH(int, years);
        QFETCH(int, months);
        QCOMPARE(AgeYears(reference, birth), years);
        QCOMPARE(AgeMonths(reference, birth), months);
    }

    void wallClockSeconds()
    {
        // Times are counted as if the local wall clock were UTC, so a date converts to a whole
        // multiple of 86400 whatever the machine's time zone.
        QCOMPARE(WallClockSeconds(QDate(1970, 1, 2)), 86400);
        QCOMPARE(WallClockSeconds(QDate::currentDate()) % 86400, 0);
        const QDateTime t(QDate(2007, 7, 31), QTime(0, 24, 28));
        QCOMPARE(WallClockSeconds(t), 1185841468);
        // FromWallClockSeconds is the inverse: the count comes back as the same local reading.
        QCOMPARE(FromWallClockSeconds(1185841468), t);
        QCOMPARE(FromWallClockSeconds(0), QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    }

    // ------------------------------------------------------------------ member

    void newObject()
    {
        TMember m;
        QVERIFY(m.FUid.isEmpty() && m.FUName.isEmpty() && m.FSex.isEmpty());
        QCOMPARE(m.FStature, 0.0);
        QCOMPARE(m.FWeight, 0.0);
        QCOMPARE(m.FAgeYears, 0);
        QVERIFY(m.FBirthDate.isNull());
        // A new object starts with empty text, zero sizes and a null birth date, and works on DM's
        // shared connection.
        QCOMPARE(m.FConnection, &DM->ZCon);
    }

    void loadMember()
    {
        member("kim01", "김민준", "Class 3", "입관", "여", "2010", "03", "15");
        TMember m;
        // LoadMember returns 1 and fills name, sex, birth date and the ages computed against
        // today.
        QCOMPARE(m.LoadMember("kim01"), 1);
        QCOMPARE(m.FUName, QStringLiteral("김민준"));
        QCOMPARE(m.FSex, QStringLiteral("여"));
        QCOMPARE(m.FBirthDate, QDate(2010, 3, 15));
        QCOMPARE(m.FAgeYears, AgeYears(QDate::currentDate(), QDate(2010, 3, 15)));
        QCOMPARE(m.FAgeMonths, AgeMonths(QDate::currentDate(), QDate(2010, 3, 15)));

        // Without a row only the identifier changes.
        QCOMPARE(m.LoadMember("nobody"), 0);
        QCOMPARE(m.FUid, QString("nobody"));
        QCOMPARE(m.FUName, QStringLiteral("김민준"));
        QCOMPARE(m.FBirthDate, QDate(2010, 3, 15));

        exec("drop table members");
        // A failed query gives -1, distinct from the 0 for a missing row.
        QCOMPARE(m.LoadMember("kim01"), -1);
    }

    void birthDate_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("valid") << "2003" << "04" << "09" << QDate(2003, 4, 9);
        // The date is built from three text columns. Single digits parse, while impossible dates
        // and non-numbers give a null date rather than an error.
        QTest::newRow("single digits") << "2003" << "4" << "9" << QDate(2003, 4, 9);
        QTest::newRow("month 13") << "2003" << "13" << "01" << QDate();
        QTest::newRow("31 April") << "2003" << "04" << "31" << QDate();
        QTest::newRow("29 February, no leap year") << "2003" << "02" << "29" << QDate();
        QTest::newRow("not a number") << "2003" << "ab" << "01" << QDate();
        // NULL reaches the insert unquoted, storing a null year.
        QTest::newRow("null year") << "NULL" << "04" << "09" << QDate();
    }
    void birthDate()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QDate, expected);
        exec(QStringLiteral("insert into members (uid, uyear, umonth, uday, bigo) values ('b1', %1, '%2', '%3', '입관')")
                 .arg(year, month, day));
        TMember m;
        QCOMPARE(m.LoadMember("b1"), 1);
        QCOMPARE(m.FBirthDate, expected);
        // BirthDate() yields the same date as the loaded field. The failure test below shows it
        // goes to the server again.
        QCOMPARE(m.BirthDate(), expected);
        // For a null date both ages come out as AgeYears of an invalid date, which is 0.
        QCOMPARE(m.CalcAgeYears(), AgeYears(QDate::currentDate(), expected));
        QCOMPARE(m.FAgeYears, AgeYears(QDate::currentDate(), expected));
    }

    void birthDateFailureReachesCaller()
    {
        TMember m;
        m.FUid = "x";
        exec("drop table members");
        // Unlike LoadMember, BirthDate lets the database error escape instead of returning a code.
        QVERIFY_THROWS_EXCEPTION(db::DbError, m.BirthDate());
    }

    void averages_data()
    {
        QTest::addColumn<int>("years");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("weight");
        // Each month past the age row adds step: a girl of 10 and 4 months at step 0.5 reads
        // f_stature 140 plus 4 × 0.5 = 142, and f_weight 35 + 2.
        QTest::newRow("girl of 10 and 4 months") << 10 << 4 << "여" << 0.5 << 140.0 + 2.0 << 35.0 + 2.0;
        QTest::newRow("boy of 10") << 10 << 0 << "남" << 0.5 << 141.0 << 36.0;
        // Any sex other than 남 uses the female columns.
        QTest::newRow("any other sex reads the girls") << 10 << 0 << "" << 0.0 << 140.0 << 35.0;
        // Ages above 18 read the age 18 row. An age with no row, such as 17 or -1, gives 0 without
        // the month term, whereas -1 and 11 months would otherwise add 5.5.
        QTest::newRow("25 reads 18") << 25 << 0 << "남" << 0.0 << 174.0 << 70.0;
        QTest::newRow("aged -1 finds no row") << -1 << 11 << "남" << 0.5 << 0.0 << 0.0;
        QTest::newRow("no row for 17") << 17 << 0 << "남" << 0.5 << 0.0 << 0.0;
    }
    void averages()
    {
        QFETCH(int, years);
        QFETCH(int, months);
        QFETCH(QString, sex);
        QFETCH(double, step);
        QFETCH(double, height);
        QFETCH(double, weight);
        exec("insert into bodyAverage (age, m_stature, f_stature, m_weight, f_weight) values "
             "(10, 141, 140, 36, 35), (18, 174, 161, 70, 56)");
        TMember m;
        QCOMPARE(m.AverageHeight(years, months, sex, step), height);
        QCOMPARE(m.AverageWeight(years, months, sex, step), weight);
    }

    void averagesFail()
    {
        exec("drop table bodyAverage");
        TMember m;
        // A failed query gives -1.0, kept apart from the 0.0 for a missing age row.
        QCOMPARE(m.AverageHeight(10, 0, "남", 0.5), -1.0);
        QCOMPARE(m.AverageWeight(10, 0, "남", 0.5), -1.0);
    }

    void latestBody()
    {
        TMember m;
        // With no rows LoadLatestBody returns 0 and still sets FUid. The sizes are zero only
        // because the object is new.
        QCOMPARE(m.LoadLatestBody("kim01"), 0);
        QCOMPARE(m.FStature, 0.0);
        QCOMPARE(m.FWeight, 0.0);
        QCOMPARE(m.FUid, QString("kim01"));
        m.FStature = 99;
        QCOMPARE(m.LoadLatestBody("kim01"), 0);
        // A second miss keeps the 99 set by hand, so nothing is cleared.
        QCOMPARE(m.GetStature(), 99.0);

        exec("insert into DatebodyList (uid, setdate, stature, weight, bust) values "
             "('kim01', '2026-01-05', 130.5, 30.1, 0), ('kim01', '2026-03-05', 132.5, 31.5, 0), "
             "('kim01', '2026-02-05', 131.5, 30.9, 0), ('lee02', '2026-04-05', 150, 50, 0)");
        // The latest setdate wins whatever the insert order, and lee02's later row is ignored:
        // 2026-03-05 gives 132.5 and 31.5.
        QCOMPARE(m.LoadLatestBody("kim01"), 1);
        QCOMPARE(m.GetStature(), 132.5);
        QCOMPARE(m.FWeight, 31.5);

        exec("drop table DatebodyList");
        QCOMPARE(m.LoadLatestBody("kim01"), -1);
        // A failed read returns -1 and keeps the last loaded values.
        QCOMPARE(m.GetStature(), 132.5);
    }

    void standardWeight_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("expected");
        // Height is cut to whole centimetres before the lookup: 173.9 finds the 173 row, male 65.
        QTest::newRow("173.9 reads 173") << "남" << 173.9 << 65.0;
        QTest::newRow("girl at 173") << "여" << 173.0 << 60.0;
        QTest::newRow("174.0 reads 174") << "남" << 174.0 << 66.0;
        QTest::newRow("no row") << "남" << 120.5 << 0.0;
        // A height with no row, or NaN, gives 0.
        QTest::newRow("not a number") << "남" << qQNaN() << 0.0;
    }
    void standardWeight()
    {
        QFETCH(QString, sex);
        QFETCH(double, height);
        QFETCH(double, expected);
        exec("insert into stdweight (height, male, female) values (173, 65, 60), (174, 66, 61)");
        TMember m;
        QCOMPARE(m.StandardWeight(sex, height), expected);
    }

    void standardWeightLeavesOpenRows()
    {
        exec("insert into stdweight (height, male, female) values (173, 65, 60)");
        exec("insert into DatebodyList (uid, setdate, stature, weight, bust) values "
             "('kim01', '2026-01-05', 173.4, 70, 0), ('kim01', '2026-02-05', 173.8, 71, 0)");
        TMember m;
        QCOMPARE(m.LoadRecentBodies("kim01"), 1);
        // FRows holds the newest row first, so row 0 is 173.8, which is cut to 173 for 65.
        QCOMPARE(m.StandardWeight("남", m.FRows.value(0, 1).toDouble()), 65.0);
        // StandardWeight runs without replacing FRows, so both body rows stay loaded.
        QCOMPARE(m.FRows.rowCount(), 2);
        QCOMPARE(m.FRows.value(1, 0).toDate(), QDate(2026, 1, 5));
        exec("drop table stdweight");
        // On a failed query StandardWeight gives 0.0, the same as no row, unlike the -1.0 of the
        // averages.
        QCOMPARE(m.StandardWeight("남", 173), 0.0);
    }

    void recentBodies()
    {
        TMember m;
        QCOMPARE(m.LoadRecentBodies("kim01"), 0);
        for (int month = 1; month <= 8; ++month)
            exec(QStringLiteral("insert into DatebodyList (uid, setdate, stature, weight, bust) values "
                                "('kim01', '2026-%1-01', %2, 30, 0)")
                     .arg(month, 2, 10, QLatin1Char('0'))
                     .arg(120 + month));
        QCOMPARE(m.LoadRecentBodies("kim01"), 1);
        // Of eight monthly rows only the six newest load, newest first: August with 128 down to
        // March.
        QCOMPARE(m.FRows.rowCount(), 6);
        QCOMPARE(m.FRows.fieldNames(), QStringList({"setdate", "stature", "weight"}));
        QCOMPARE(m.FRows.value(0, 0).toDate(), QDate(2026, 8, 1));
        QCOMPARE(m.FRows.value(5, 0).toDate(), QDate(2026, 3, 1));
        QCOMPARE(m.FRows.value(0, 1).toDouble(), 128.0);
        exec("drop table DatebodyList");
        QCOMPARE(m.LoadRecentBodies("kim01"), -1);
    }

    void bodiesForMonths_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // The window starts the same day the given number of months back, moved to the month's
        // last day when that day doesn't exist: 31 May less 3 months is 28 February, or 29
        // February in 2024. It ends on today, inclusive.
        QTest::newRow("31 May, 3 months") << QDate(2026, 5, 31) << 3 << QDate(2026, 2, 28) << QDate(2026, 5, 31);
        QTest::newRow("31 May 2024, leap year") << QDate(2024, 5, 31) << 3 << QDate(2024, 2, 29) << QDate(2024, 5, 31);
        QTest::newRow("15 May, 12 months") << QDate(2026, 5, 15) << 12 << QDate(2025, 5, 15) << QDate(2026, 5, 15);
    }
    void bodiesForMonths()
    {
        QFETCH(QDate, today);
        QFETCH(int, months);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        // One row a day from well before the range to after it.
        QStringList values;
        // Three extra days on each side must be left out.
        for (QDate d = first.addDays(-3); d <= last.addDays(3); d = d.addDays(1))
            values << QStringLiteral("('kim01', '%1', 120, 30, 0)").arg(d.toString(Qt::ISODate));
        exec("insert into DatebodyList (uid, setdate, stature, weight, bust) values " + values.join(','));
        // A row for another member on the first day must not be counted.
        exec("insert into DatebodyList (uid, setdate, stature, weight, bust) values ('lee02', '"
             + first.toString(Qt::ISODate) + "', 1, 1, 0)");
        TMember m;
        QCOMPARE(m.LoadBodiesForMonths("kim01", months, today), 1);
        QCOMPARE(m.FRows.value(0, 0).toDate(), first);
        QCOMPARE(m.FRows.value(m.FRows.rowCount() - 1, 0).toDate(), last);
        // Rows come oldest first, one a day: 28 February to 31 May 2026 is 92 days, so 93 rows.
        QCOMPARE(m.FRows.rowCount(), int(first.daysTo(last)) + 1);
        // A member with no rows gives 0.
        QCOMPARE(m.LoadBodiesForMonths("nobody", months, today), 0);
    }

    void dayMessage()
    {
        exec("insert into bodymsghis (uid, comment, chk, regdate, moddate) values "
             "('kim01', '잘 자라고 있습니다', '개별', '2026-12-05', '2026-12-05'), "
             "('kim01', '다른 날', '전체', '2026-12-06', '2026-12-06')");
        TMember m;
        // Looks up by member and day, and another day gives an empty text.
        QCOMPARE(m.GetDayMessage("kim01", QDate(2026, 12, 5)), QStringLiteral("잘 자라고 있습니다"));
        QCOMPARE(m.GetDayMessage("kim01", QDate(2026, 12, 7)), QString());
        // The lookup also sets FUid.
        QCOMPARE(m.FUid, QString("kim01"));
        exec("drop table bodymsghis");
        // A failed query also gives an empty text, not an exception.
        QCOMPARE(m.GetDayMessage("kim01", QDate(2026, 12, 5)), QString());
    }

    void saveBody()
    {
        TMember m;
        m.FUid = "kim01";
        m.FSetDate = QDate(2026, 12, 16);
        m.FStature = 130.2;
        m.FWeight = 28.4;
        QCOMPARE(m.SaveBody(), 1);
        m.FStature = 131.0;
        m.FWeight = 29.0;
        // A second save for the same member and day replaces stature and weight, while a new day
        // adds a row, so three saves leave two rows.
        QCOMPARE(m.SaveBody(), 1);
        m.FSetDate = QDate(2026, 12, 17);
        QCOMPARE(m.SaveBody(), 1);
        DataSet r = rows("select setdate, stature, weight, bust from DatebodyList where uid='kim01' order by setdate");
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.value(0, 0).toDate(), QDate(2026, 12, 16));
        QCOMPARE(r.value(0, 1).toDouble(), 131.0);
        QCOMPARE(r.value(0, 2).toDouble(), 29.0);
        // bust is stored as 0.
        QCOMPARE(r.value(0, 3).toDouble(), 0.0);
    }

    void saveBodyFails()
    {
        TMember m;
        m.FUid = "kim01";
        QCOMPARE(m.SaveBody(), -1); // no day given
        m.FSetDate = QDate(2026, 12, 16);
        exec("drop table DatebodyList");
        // A failed write also gives -1.
        QCOMPARE(m.SaveBody(), -1);
    }

    void listMembers_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("uids");
        const QStringList all{"m7", "m6", "m2", "m3b", "m3", "m4", "m5", "odd", "big"};
        const QStringList classed{"m7", "m6", "m2", "m3b", "m3", "m4", "m5", "big"};
        // Bounds are class numbers taken from text of the form Class N and compared as numbers,
        // both ends inclusive. A stored class in small letters still counts, as with m3b.
        QTest::newRow("3 to 5") << "Class 3" << "Class 5" << "" << 1 << QStringList{"m3b", "m3", "m4", "m5"};
        // A reversed range, a bound in small letters or a bound that is not a number is refused
        // with -1.
        QTest::newRow("5 to 3") << "Class 5" << "Class 3" << "" << -1 << QStringList{};
        // An empty bound drops the class filter altogether, so odd, whose class has no number,
        // appears only then.
        QTest::newRow("3 to empty") << "Class 3" << "" << "" << 1 << all;
        QTest::newRow("empty to 5") << "" << "Class 5" << "" << 1 << all;
        QTest::newRow("no bounds") << "" << "" << "" << 1 << all;
        QTest::newRow("small c") << "class 3" << "class 3" << "" << -1 << QStringList{};
        // Blanks around a bound are ignored, and a bare number works as a bound.
        QTest::newRow("blanks around") << "  Class 4 " << " Class 4" << "" << 1 << QStringList{"m4"};
        QTest::newRow("bare numbers") << "2" << "3" << "" << 1 << QStringList{"m2", "m3b", "m3"};
        // A valid range with no members gives 0.
        QTest::newRow("no member in range") << "Class 8" << "Class 9" << "" << 0 << QStringList{};
        QTest::newRow("not a class") << "Class x" << "Class 3" << "" << -1 << QStringList{};
        // A wide range is bound by its ends, not spelt out class by class.
        QTest::newRow("0 to 2000") << "Class 0" << "Class 2000" << "" << 1 << classed;
        QTest::newRow("0 to 99999999") << "Class 0" << "Class 99999999" << "" << 1 << classed;
        QTest::newRow("1000 to 2000") << "Class 1000" << "Class 2000" << "" << 1 << QStringList{"big"};
        QTest::newRow("negative to 2") << "Class -5" << "Class 2" << "" << 1 << QStringList{"m2"};
        // Name filters by prefix. 김퇴관, 김휴관 and 김신규 appear in no expected list, since members in
        // states 퇴관, 휴관 and 신규 are left out.
        QTest::newRow("name prefix") << "" << "" << "김" << 1 << QStringList{"m2", "m3b"};
        QTest::newRow("name prefix in range") << "Class 3" << "Class 3" << "김" << 1 << QStringList{"m3b"};
        // % matches only a literal %, not any text.
        QTest::newRow("wildcard is a letter") << "" << "" << "%" << 1 << QStringList{"m7"};
        // A quote in the name finds nothing and is no error.
        QTest::newRow("quote in a name") << "" << "" << "O'" << 0 << QStringList{};
    }
    void listMembers()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, name);
        QFETCH(int, result);
        QFETCH(QStringList, uids);
        // Byte order of the stored names: % (25), 똠 (8C63), 김 (B1E8), 이 (C0CC).
        member("m2", "김가", "Class 2");
        member("m3", "이나", "Class 3");
        member("m3b", "김다", "class 3"); // typed in small letters
        member("m4", "이라", "Class 4", "복관");
        member("m5", "이마", "Class 5", "명예");
        member("m6", "똠바", "Class 6");
        member("m7", "%사", "Class 7");
        member("odd", "이바", "Class 3x"); // not a class number: in no range
        member("big", "이하", "Class 1500");
        member("gone", "김퇴관", "Class 3", "퇴관");
        member("rest", "김휴관", "Class 3", "휴관");
        member("new", "김신규", "Class 3", "신규");
        // m3 has a mark dated today and m4 one from 2020, and only today's may show.
        exec("insert into bodymsghis (uid, comment, chk, regdate, moddate) values "
             "('m3', 'x', '개별', '" + today() + "', '" + today() + "'), "
             "('m4', 'y', '전체', '2020-01-01', '2020-01-01')");
        TMember m;
        // Rows come ordered by the stored name bytes, which fixes the order of every expected
        // list.
        QCOMPARE(m.ListMembers(from, to, name), result);
        QStringList got;
        for (int r = 0; r < m.FRows.rowCount(); ++r)
            got << m.FRows.value(r, 0).toString();
        QCOMPARE(got, uids);
        if (result == 1)
            QCOMPARE(m.FRows.fieldNames(), QStringList({"uid", "uname", "uyear", "umonth", "uday", "sex", "chk"}));
        // The checks run only when m3 is in this result.
        int m3 = m.FRows.locate("uid", "m3");
        if (m3 >= 0) {
            QCOMPARE(m.FRows.value(m3, 6).toString(), QStringLiteral("개별"));
            // umonth keeps its text form, leading zero included.
            QCOMPARE(m.FRows.value(m3, 3).toString(), QString("03"));
        }
        int m4 = m.FRows.locate("uid", "m4");
        if (m4 >= 0)
            QVERIFY(m.FRows.value(m4, 6).isNull()); // only today's mark shows
    }

    void listMembersFails()
    {
        member("m2", "김가", "Class 2");
        exec("drop table bodymsghis");
        TMember m;
        // The list reads bodymsghis too, so losing that table fails the whole query with -1 and
        // leaves FRows empty.
        QCOMPARE(m.ListMembers("", "", ""), -1);
        QCOMPARE(m.FRows.rowCount(), 0);
    }

    // ------------------------------------------------------------------ templates

    void addMessage()
    {
        // Collects the messages shown through the message service while it lives.
        RecordingMessageService rec;
        TBodyMsg msg;
        msg.FSubject = QStringLiteral("성장 양호");
        msg.FComment = QStringLiteral("잘 자라고 있습니다.");
        msg.FRegDate = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
        // A new subject is inserted with the given regdate and no moddate, and no message is
        // shown.
        QCOMPARE(msg.AddMessage(), 1);
        QVERIFY(rec.entries.isEmpty());
        DataSet r = rows("select subject, comment, regdate, moddate from bodymsg");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), QStringLiteral("성장 양호"));
        QCOMPARE(r.value(0, 1).toString(), QStringLiteral("잘 자라고 있습니다."));
        QCOMPARE(r.value(0, 2).toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
        QVERIFY(r.value(0, 3).isNull());

        TBodyMsg again;
        again.FSubject = QStringLiteral("성장 양호");
        again.FComment = QStringLiteral("다른 글");
        // A repeated subject returns 0, shows one warning and inserts nothing.
        QCOMPARE(again.AddMessage(), 0);
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, MessageService::Kind::Warning);
        QCOMPARE(rec.last().title, QStringLiteral("제목중복"));
        QCOMPARE(rec.last().text,
                 QStringLiteral("같은 제목의 안내문이 이미 있습니다.\r\n수정하시려면 수정버튼을 눌러주십시요."));
        QCOMPARE(rows("select count(*) from bodymsg").value(0, 0).toInt(), 1);

        exec("drop table bodymsg");
        TBodyMsg broken;
        broken.FSubject = "x";
        // AddMessage turns a failed query into -1 without a message, while SubjectExists and
        // ListMessages throw.
        QCOMPARE(broken.AddMessage(), -1);
        QCOMPARE(rec.entries.size(), 1);
        QVERIFY_THROWS_EXCEPTION(db::DbError, broken.SubjectExists());
        QVERIFY_THROWS_EXCEPTION(db::DbError, broken.ListMessages());
    }

    void changeDeleteAndRead()
    {
        exec("insert into bodymsg (num, subject, comment) values (1, 'A', 'a text'), (2, 'B', 'b text')");
        TBodyMsg msg;
        msg.FSubject = "A"; // the subject of template 1: accepted
        msg.FComment = QStringLiteral("새 글");
        msg.FModDate = QDateTime(QDate(2026, 12, 16), QTime(0, 0));
        // UpdateMessage checks for no subject clash, so template 2 takes A as well.
        QCOMPARE(msg.UpdateMessage(2), 1);
        // A number with no template still returns 1.
        QCOMPARE(msg.UpdateMessage(99), 1);
        DataSet r = rows("select num, subject, comment, moddate from bodymsg order by num");
        QCOMPARE(r.value(1, 1).toString(), QString("A"));
        QCOMPARE(r.value(1, 2).toString(), QStringLiteral("새 글"));
        QCOMPARE(r.value(1, 3).toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
        QCOMPARE(r.value(0, 2).toString(), QString("a text"));

        QCOMPARE(msg.GetComment(1), QString("a text"));
        // Deleting removes the template, and an unknown number also returns 1.
        QCOMPARE(msg.DeleteMessage(1), 1);
        QCOMPARE(msg.GetComment(1), QString());
        QCOMPARE(msg.DeleteMessage(77), 1);
        QCOMPARE(rows("select count(*) from bodymsg").value(0, 0).toInt(), 1);

        msg.ListMessages();
        // ListMessages loads only number and subject.
        QCOMPARE(msg.FRows.fieldNames(), QStringList({"num", "subject"}));
        QCOMPARE(msg.FRows.rowCount(), 1);
        QCOMPARE(msg.FRows.value(0, 0).toInt(), 2);

        exec("drop table bodymsg");
        QCOMPARE(msg.UpdateMessage(2), -1);
        QCOMPARE(msg.DeleteMessage(2), -1);
        // Once the table is gone, update and delete give -1 and GetComment an empty text.
        QCOMPARE(msg.GetComment(2), QString());
    }

    // ------------------------------------------------------------------ day's message writer

    void saveMemberMessage()
    {
        const QDate day(2026, 12, 16);
        SaveMemberMessage(DM->ZCon, "kim01", QStringLiteral("개별"), QStringLiteral("첫 글"), day);
        // There is one row per member and day: the second call replaces the text and mark, and
        // regdate and moddate both hold the day.
        SaveMemberMessage(DM->ZCon, "kim01", QStringLiteral("전체"), QStringLiteral("둘째 글"), day);
        SaveMemberMessage(DM->ZCon, "kim01", QStringLiteral("개별"), QStringLiteral("다른 날"), day.addDays(1));
        DataSet r = rows("select comment, chk, regdate, moddate from bodymsghis where uid='kim01' order by regdate");
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.value(0, 0).toString(), QStringLiteral("둘째 글"));
        QCOMPARE(r.value(0, 1).toString(), QStringLiteral("전체"));
        QCOMPARE(r.value(0, 2).toDate(), day);
        QCOMPARE(r.value(0, 3).toDate(), day);

        // Clearing keeps the row and empties mark and text.
        SaveMemberMessage(DM->ZCon, "kim01", QString(), QStringLiteral("무시되는 글"), day);
        r = rows("select comment, chk from bodymsghis where uid='kim01' and regdate='2026-12-16'");
        QCOMPARE(r.rowCount(), 1);
        // Cleared values are empty strings, not nulls, and the text passed in is ignored.
        QVERIFY(!r.value(0, 0).isNull() && !r.value(0, 1).isNull());
        QCOMPARE(r.value(0, 0).toString(), QString());
        QCOMPARE(r.value(0, 1).toString(), QString());

        // Cleared for a member without a row: a row with empty mark and text.
        SaveMemberMessage(DM->ZCon, "lee02", QString(), QStringLiteral("x"), day);
        QCOMPARE(rows("select count(*) from bodymsghis where uid='lee02' and chk='' and comment=''").value(0, 0).toInt(), 1);
    }

    void saveMemberMessageRefusesWhatItCannotStore()
    {
        const QDate day(2026, 12, 16);
        // A character outside code page 949 is refused before anything is written.
        QVERIFY_THROWS_EXCEPTION(db::DbError, SaveMemberMessage(DM->ZCon, "kim01", QStringLiteral("전체"),
                                                                QStringLiteral("웃음 😀"), day));
        // The refusal leaves the table empty.
        QCOMPARE(rows("select count(*) from bodymsghis").value(0, 0).toInt(), 0);
        // A text with quotes and a backslash is stored as it is.
        const QString tricky = QStringLiteral("it's \\ \"quoted\"; -- 똠");
        // Member ids with quotes pass through as well.
        SaveMemberMessage(DM->ZCon, "o'neil", QStringLiteral("개별"), tricky, day);
        DataSet r = rows("select uid, comment from bodymsghis");
        QCOMPARE(r.value(0, 0).toString(), QString("o'neil"));
        QCOMPARE(r.value(0, 1).toString(), tricky);
        exec("drop table bodymsghis");
        // A missing table throws as well.
        QVERIFY_THROWS_EXCEPTION(db::DbError, SaveMemberMessage(DM->ZCon, "kim01", QStringLiteral("전체"), "x", day));
    }

    // ------------------------------------------------------------------ selected-member lists

    void uidLists_data()
    {
        QTest::addColumn<QStringList>("uids");
        QTest::addColumn<QString>("text");
        QTest::newRow("two") << QStringList{"kim01", "lee02"} << "'kim01','lee02'";
        // An empty list joins to an empty text and splits back to no ids.
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("one") << QStringList{"kim01"} << "'kim01'";
        // Each id is wrapped in single quotes with its inner quotes doubled, and the ids are
        // joined by bare commas, so commas inside quotes don't split.
        QTest::newRow("quote and comma inside") << QStringList{"o'ne,il", "b"} << "'o''ne,il','b'";
        QTest::newRow("hangul") << QStringList{QStringLiteral("가나다라")} << QStringLiteral("'가나다라'");
        QTest::newRow("quote then a prefix of it") << QStringList{"q'1", "q"} << "'q''1','q'";
        // Quotes at the ends double too: two quotes become four, and the wrapping makes six.
        QTest::newRow("quotes at the ends") << QStringList{"'a", "b'", "''"} << "'''a','b''',''''''";
        QTest::newRow("blanks inside and around") << QStringList{" a b ", "c d"} << "' a b ','c d'";
        QTest::newRow("comma, quote, blank, hangul")
            << QStringList{QStringLiteral("홍 길',동"), QStringLiteral("똠,")} << QStringLiteral("'홍 길'',동','똠,'");
        // A null id joins as two quotes and splits back as an empty one.
        QTest::newRow("empty identifier") << QStringList{QString(), "x"} << "'','x'";
    }
    void uidLists()
    {
        QFETCH(QStringList, uids);
        QFETCH(QString, text);
        QCOMPARE(JoinUidList(uids), text);
        // Each case is checked both ways, so SplitUidList must invert JoinUidList exactly.
        QCOMPARE(SplitUidList(text), uids);
    }
};

QTEST_GUILESS_MAIN(TestMember)
#include "tst_member.moc"
