#include "messageservice.h"
#include "papsfixture.h"
#include "papsgrading.h"
#include "uitestmain.h"

// Grades against the criteria, the body-mass bands, the expected height and the obesity rate of the
// fitness screen's print datasets.
class TestPapsGrading : public QObject
{
    Q_OBJECT
    std::unique_ptr<PapsFixture> fx;
    const QDateTime now{QDate(2026, 12, 16), QTime(10, 0)};

    void criteria(int age, const QString &sex, const QString &item, double s1, double s2, double s3, double s4,
                  const QVariant &upper)
    {
        db::Query q(fx->con(), "insert into bodyItemAverage (age, sex, MeasureItem, `1S`, `2S`, `3S`, `4S`, `5S`, UpperGB) "
                               "values (:age, :sex, :item, :s1, :s2, :s3, :s4, 99, :up)");
        q.bindValue("age", age).bindValue("sex", sex).bindValue("item", item).bindValue("s1", s1).bindValue("s2", s2);
        q.bindValue("s3", s3).bindValue("s4", s4).bindValue("up", upper);
        q.exec();
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<PapsFixture>(false);
        // Age 10, boys: lower is better for the sprint and the step, higher for the jump.
        criteria(10, QStringLiteral("남"), QStringLiteral("50m 달리기"), 10, 12, 14, 16, QStringLiteral("이하"));
        criteria(10, QStringLiteral("남"), QStringLiteral("제자리멀리뛰기"), 200, 180, 160, 140, QStringLiteral("이상"));
        criteria(10, QStringLiteral("남"), QStringLiteral("헥사곤스텝"), 10, 12, 14, 16, QStringLiteral("이하"));
        criteria(10, QStringLiteral("남"), QStringLiteral("윗몸말아올리기"), 10, 12, 14, 16, QVariant());
        criteria(10, QStringLiteral("남"), QStringLiteral("bmi"), 10, 12, 14, 16, QStringLiteral("이하"));
        // A second row of the same key: the first one found counts.
        criteria(10, QStringLiteral("남"), QStringLiteral("50m 달리기"), 1, 2, 3, 4, QStringLiteral("이하"));
        fx->con().execute("insert into bodyAverage (age, m_stature, f_stature, m_weight, f_weight) values "
                          "(10, 138.8, 139.1, 35.5, 34.4), (18, 173.6, 160.6, 66.7, 54.1)");
    }
    void cleanupTestCase() { fx.reset(); }

    void grading_data()
    {
        // check: "grade" (CalcItemGrade of a boy born 2016-03-15, aged 10 on 2026-12-16 unless birth is
        // given) or "height" (AverageHeight for the years and months given in value and height).
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("weight");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<double>("expected");
        const QString bmi = QStringLiteral("BMI(신체질량지수)");
        const QString boy = QStringLiteral("남");
        const QDate ten(2016, 3, 15);
        auto grade = [&](const char *name, const QString &item, double value, double h, double w, double expected) {
            QTest::newRow(name) << "grade" << item << value << h << w << boy << ten << expected;
        };
        // The body-mass index of the record's height and weight, never the stored value.
        grade("BMI 18.6 gives 1", bmi, 0, 100, 18.6, 1);
        grade("BMI 23 gives 3", bmi, 0, 100, 23, 3);
        grade("BMI 23 from 110 cm and 27.83 kg gives 3", bmi, 0, 110, 27.83, 3);
        grade("BMI 25 gives 4", bmi, 0, 100, 25, 4);
        grade("BMI 30 gives 5 whatever is stored", bmi, 20, 100, 30, 5);
        grade("BMI 18.59 gives 5", bmi, 0, 100, 18.59, 5);
        grade("BMI without a height gives 5", bmi, 20, 0, 40, 5);
        grade("bmi in small letters uses the criteria", QStringLiteral("bmi"), 10, 0, 0, 1);
        // Lower is better (이하), 10 / 12 / 14 / 16; a boundary takes the better grade.
        const QString run = QStringLiteral("50m 달리기");
        grade("lower 10 gives 1", run, 10, 0, 0, 1);
        grade("lower 10.5 gives 2", run, 10.5, 0, 0, 2);
        grade("lower 12 gives 2", run, 12, 0, 0, 2);
        grade("lower 12.1 gives 3", run, 12.1, 0, 0, 3);
        grade("lower 16 gives 4", run, 16, 0, 0, 4);
        grade("lower 16.1 gives 5", run, 16.1, 0, 0, 5);
        // Higher is better (이상), 200 / 180 / 160 / 140.
        const QString jump = QStringLiteral("제자리멀리뛰기");
        grade("higher at 4S gives 4", jump, 140, 0, 0, 4);
        grade("higher below 4S gives 5", jump, 139.9, 0, 0, 5);
        grade("higher at 1S gives 1", jump, 200, 0, 0, 1);
        grade("higher between 2S and 1S gives 2", jump, 199, 0, 0, 2);
        // The hexagon step never falls below 3.
        grade("헥사곤스텝 worse than every threshold gives 3", QStringLiteral("헥사곤스텝"), 30, 0, 0, 3);
        grade("헥사곤스텝 between 3S and 4S gives 3", QStringLiteral("헥사곤스텝"), 15, 0, 0, 3);
        grade("헥사곤스텝 at 2S gives 2", QStringLiteral("헥사곤스텝"), 12, 0, 0, 2);
        // An empty direction is lower-is-better.
        grade("empty UpperGB, 10 gives 1", QStringLiteral("윗몸말아올리기"), 10, 0, 0, 1);
        grade("empty UpperGB, 17 gives 5", QStringLiteral("윗몸말아올리기"), 17, 0, 0, 5);
        // No criteria row: grade 5.
        grade("no row for the item", QStringLiteral("악력"), 100, 0, 0, 5);
        QTest::newRow("no row for the sex") << "grade" << run << 10.0 << 0.0 << 0.0 << QStringLiteral("여") << ten << 5.0;
        QTest::newRow("no row for the age") << "grade" << run << 10.0 << 0.0 << 0.0 << boy << QDate(2015, 3, 15) << 5.0;
        QTest::newRow("item matched without regard to case") << "grade" << QStringLiteral("50M 달리기") << 10.0 << 0.0
                                                           << 0.0 << boy << ten << 1.0;
        // Expected height: years above 18 read the average of 18, plus months * step.
        QTest::newRow("age 19 reads 18") << "height" << QString() << 19.0 << 3.0 << 0.0 << boy << QDate() << 173.6 + 1.5;
        QTest::newRow("age 25 reads 18") << "height" << QString() << 25.0 << 0.0 << 0.0 << QStringLiteral("여") << QDate()
                                          << 160.6;
        QTest::newRow("age 10 girl with 4 months") << "height" << QString() << 10.0 << 4.0 << 0.0 << QStringLiteral("여")
                                                   << QDate() << 139.1 + 2.0;
        QTest::newRow("no row for the age gives 0") << "height" << QString() << -1.0 << 0.0 << 0.0 << boy << QDate() << 0.0;
    }
    void grading()
    {
        QFETCH(QString, check);
        QFETCH(QString, item);
        QFETCH(double, value);
        QFETCH(double, height);
        QFETCH(double, weight);
        QFETCH(QString, sex);
        QFETCH(QDate, birth);
        QFETCH(double, expected);
        if (check == QLatin1String("height")) {
            QCOMPARE(PapsGrading::AverageHeight(fx->con(), int(value), int(height), sex, 0.5), expected);
            return;
        }
        PapsGrading g;
        g.setNow(now);
        g.OpenCriteria(fx->con());
        QCOMPARE(g.CalcItemGrade(birth.year(), birth.month(), birth.day(), sex, item, value, height, weight), int(expected));
    }

    // The criteria are a copy read once: later changes count from the next reading.
    void criteriaAreACopy()
    {
        PapsGrading g;
        g.setNow(now);
        g.OpenCriteria(fx->con());
        fx->con().execute("update bodyItemAverage set UpperGB = '이상' where MeasureItem = '악력'");
        criteria(10, QStringLiteral("남"), QStringLiteral("악력"), 30, 25, 20, 15, QStringLiteral("이상"));
        QCOMPARE(g.CalcItemGrade(2016, 3, 15, QStringLiteral("남"), QStringLiteral("악력"), 31, 0, 0), 5);
        g.OpenCriteria(fx->con());
        QCOMPARE(g.CalcItemGrade(2016, 3, 15, QStringLiteral("남"), QStringLiteral("악력"), 31, 0, 0), 1);
        fx->con().execute("delete from bodyItemAverage where MeasureItem = '악력'");
    }

    // A database error gives -1, after which the expected heights come out from a base of -1.
    void averageHeightFailure()
    {
        PapsFixture other(false);
        other.con().execute("drop table bodyAverage");
        QCOMPARE(PapsGrading::AverageHeight(other.con(), 10, 0, QStringLiteral("남"), 0.5), -1.0);
    }

    // Obesity rate: the weight over the standard weight cut to 2 decimals, times 100, cut to 2 decimals;
    // the standard weight of the height cut to whole centimetres and of the member's sex.
    void obesityRate_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<double>("stature");
        QTest::addColumn<double>("weight");
        QTest::addColumn<QVariant>("rate");
        QTest::addColumn<QVariant>("standard");
        QTest::newRow("quotient cut before the percentage") << "남" << 140.9 << 31.99 << QVariant(79.0) << QVariant(40.0);
        QTest::newRow("no binary rounding: 22.8 / 40 is 57") << "남" << 140.0 << 22.8 << QVariant(57.0) << QVariant(40.0);
        QTest::newRow("girls read the female column") << "여" << 140.2 << 38.0 << QVariant(100.0) << QVariant(38.0);
        QTest::newRow("above the standard") << "남" << 140.5 << 49.99 << QVariant(124.0) << QVariant(40.0);
        QTest::newRow("no stdweight row: both empty") << "남" << 139.9 << 30.0 << QVariant() << QVariant();
        QTest::newRow("standard weight 0: rate 0") << "남" << 141.0 << 30.0 << QVariant(0.0) << QVariant(0.0);
    }
    void obesityRate()
    {
        QFETCH(QString, sex);
        QFETCH(double, stature);
        QFETCH(double, weight);
        QFETCH(QVariant, rate);
        QFETCH(QVariant, standard);
        PapsFixture f(false);
        f.con().execute("insert into stdweight (height, male, female) values (140, 40, 38), (141, 0, 0)");
        f.member("m1", QStringLiteral("하나"), QStringLiteral("Class 1"), QStringLiteral("입관"), sex);
        f.record("m1", QDate(2026, 12, 5), stature, weight);
        const DataSet g = PapsGrading::OpenGrowth(f.con(), {"m1"});
        QCOMPARE(g.rowCount(), 1);
        const QVariant gotRate = g.value(0, QStringLiteral("BMI"));
        const QVariant gotStd = g.value(0, QStringLiteral("stdweight"));
        QCOMPARE(gotRate.isNull() || !gotRate.isValid(), !rate.isValid());
        QCOMPARE(gotStd.isNull() || !gotStd.isValid(), !standard.isValid());
        if (rate.isValid()) {
            QCOMPARE(gotRate.toDouble(), rate.toDouble());
            QCOMPARE(gotStd.toDouble(), standard.toDouble());
        }
        // The date row carries the same figures.
        const DataSet b = PapsGrading::OpenBMI(f.con(), {"m1"}, QDate(2026, 12, 5));
        QCOMPARE(b.rowCount(), 1);
        QCOMPARE(b.value(0, QStringLiteral("BMI")), g.value(0, QStringLiteral("BMI")));
        QVERIFY(!b.hasField(QStringLiteral("comment")));
    }

    // Expected heights of the screen: the average of today's age (0.5 cm a month) less 0.5 cm for every
    // whole month since each measurement; the date row of the measurement date too; grades land in Level
    // of the item rows, and nothing of it reaches the database.
    void screenComputesGradesAndHeights()
    {
        PapsFixture f(false);
        f.con().execute("insert into bodyAverage (age, m_stature, f_stature, m_weight, f_weight) values "
                        "(18, 173.6, 160.6, 66.7, 54.1), (10, 138.8, 139.1, 35.5, 34.4)");
        f.con().execute("insert into bodyItemAverage (age, sex, MeasureItem, `1S`, `2S`, `3S`, `4S`, UpperGB) "
                        "values (10, '남', '50m 달리기', 10, 12, 14, 16, '이하')");
        // Born 2007-10-01: 19 years and 2 months on 2026-12-16.
        f.con().execute("insert into members (uid, uname, uyear, umonth, uday, sex, bigo, uclass) values "
                        "('old', '어른', 2007, '10', '01', '남', '입관', 'Class 9'), "
                        "('kid', '아이', 2016, '03', '15', '남', '입관', 'Class 3')");
        const qint64 recent = f.record("old", QDate(2026, 12, 16), 175.0, 70.0);
        f.record("old", QDate(2026, 9, 16), 174.0, 69.0);
        const qint64 kid = f.record("kid", QDate(2026, 12, 16), 140.0, 35.0);
        f.value(kid, QStringLiteral("50m 달리기"), 11);
        f.value(kid, QStringLiteral("BMI(신체질량지수)"), 17.86);
        f.value(recent, QStringLiteral("50m 달리기"), 9);

        TfmGrowthPAPS screen;
        screen.setNow(now);
        screen.FormShow();
        screen.SetMeasureDate(QDate(2026, 12, 16));
        screen.qryGrowth = PapsGrading::OpenGrowth(f.con(), {"old", "kid"});
        screen.qryGrowthAfterOpen();
        auto heightOf = [](const DataSet &ds, const QString &uid, const QDate &d) {
            for (int r = 0; r < ds.rowCount(); ++r)
                if (ds.value(r, QStringLiteral("uid")).toString() == uid && ds.value(r, QStringLiteral("setdate")).toDate() == d)
                    return ds.value(r, QStringLiteral("stdheight")).toDouble();
            return -999.0;
        };
        QCOMPARE(heightOf(screen.qryGrowth, "old", QDate(2026, 12, 16)), 173.6 + 2 * 0.5);
        // 91 days and 10 hours: 3 whole months.
        QCOMPARE(heightOf(screen.qryGrowth, "old", QDate(2026, 9, 16)), 173.6 + 1.0 - 1.5);
        QCOMPARE(heightOf(screen.qryBMI, "old", QDate(2026, 12, 16)), 174.6);
        QCOMPARE(heightOf(screen.qryBMI, "kid", QDate(2026, 12, 16)), 138.8 + 9 * 0.5);
        QCOMPARE(screen.qryBMI.rowCount(), 2);

        screen.qryBodyInfoAll = PapsGrading::OpenBodyInfo(f.con(), {kid, recent});
        screen.qryBodyInfoAfterOpen();
        QMap<QString, int> levels;
        for (int r = 0; r < screen.qryBodyInfoAll.rowCount(); ++r)
            levels.insert(screen.qryBodyInfoAll.value(r, QStringLiteral("bodyList_NO")).toString() + ":"
                              + screen.qryBodyInfoAll.value(r, QStringLiteral("MeasureItem")).toString(),
                          screen.qryBodyInfoAll.value(r, QStringLiteral("Level")).toInt());
        QCOMPARE(levels.value(QString::number(kid) + ":50m 달리기"), 2);
        QCOMPARE(levels.value(QString::number(kid) + QStringLiteral(":BMI(신체질량지수)")), 5); // 17.86: too light
        QCOMPARE(levels.value(QString::number(recent) + ":50m 달리기"), 5); // aged 19: no criteria
        QCOMPARE(f.count("select count(*) from bodyItemInfo where Measure_value in (1, 2, 3, 4, 5)"), 0);
    }
};

ZARQ2_UI_TEST_MAIN(TestPapsGrading)
#include "tst_papsgrading.moc"
