/*
 * Checks the printed evaluation sheet in two ways. Table tests cover the rules TrptUpgrade
 * exposes: grade scores, rating bands, weekday counts, grade text and item colours. Whole report
 * runs on a fresh gym database are read back object by object by name. Each run sets the comma
 * list of candidate NO values and the test date, calls Prepare, and then inspects the texts,
 * positions and chart series recorded for each page. Pages are found by the name in their footer,
 * so the checks do not depend on page order.
 */
#include "promotionfixture.h"
#include "reportpage.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmmain.h"
#include "trptupgrade.h"
#include "uitestmain.h"

using namespace PromotionFixture;

// The evaluation sheet: its rules as tables, and whole runs on a gym database of their own, read back
// from the engine's record of what was drawn.
class TestUpgradeSheet : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;
    // init sets the gym name on it, and every sheet is expected to print that name in lblGymName.
    std::unique_ptr<TfmMain> main;
    double marginLeft = 0, marginTop = 0;

    TestDb::GymDatabase &gym() { return env->gym(); }

    // Prepare builds every page from FNoList and FTestDate, so both are set first, with the date
    // at midnight. The report is returned so that its pages stay alive while tests hold pointers
    // into them.
    std::unique_ptr<TrptUpgrade> run(const QString &noList, const QDate &date)
    {
        auto r = std::make_unique<TrptUpgrade>();
        r->FNoList = noList;
        r->FTestDate = QDateTime(date, QTime(0, 0));
        r->Prepare();
        marginLeft = r->QuickRep.layout().margins.left();
        marginTop = r->QuickRep.layout().margins.top();
        return r;
    }
    static QString text(const ReportPage &p, const QString &name)
    {
        const ReportObject *o = p.item(name);
        return o ? o->text : QStringLiteral("<none>");
    }
    // The page of a candidate, by the name in the footer.
    static const ReportPage *pageOf(const TrptUpgrade &r, const QString &name)
    {
        // The footer is the label prefix joined to the name with no space. The returned pointer
        // lives only as long as the report's pages.
        for (const auto &p : r.QuickRep.pages())
            if (text(p, "lblName") == QStringLiteral("이름:") + name)
                return &p;
        return nullptr;
    }
    // Numbering starts at 1 because index 0 of each row holds its heading or date, as cscore0
    // does.
    static QStringList row(const ReportPage &p, const QString &prefix, int n)
    {
        QStringList out;
        for (int k = 1; k <= n; ++k)
            out << text(p, prefix + QString::number(k));
        return out;
    }

    // A test on 2008-11-15 (sequence 7) with three items; kim sat two tests before it and one after.
    void standardData()
    {
        // Grade fields 8, 급, 3 print as 8급, because the third field counts only with 단; lee's 1,
        // 단, 8 print as 1단8급.
        member(gym(), "kim", QStringLiteral("김민준"), "8", QStringLiteral("급"), "3", 1646611200);
        member(gym(), "lee", QStringLiteral("이서연"), "1", QStringLiteral("단"), "8", 1648771200);
        member(gym(), "park", QStringLiteral("박지호"));
        items(gym(), {QStringLiteral("품새"), QStringLiteral("겨루기"), QStringLiteral("격파")});
        // NO values are not in date order, since NO 5 comes before NO 1 in time. The previous test
        // is therefore picked by date or sequence rather than by NO, which gives NO 1 and its
        // total of 165.
        candidate(gym(), 5, "kim", "2008-06-01", "250", QStringLiteral("합격"), "5");
        candidate(gym(), 1, "kim", "2008-09-20", "165", QStringLiteral("합격"), "6");
        candidate(gym(), 10, "kim", "2008-11-15", "91.5", QStringLiteral("합격"), "7");
        candidate(gym(), 11, "lee", "2008-11-15", "64", QStringLiteral("보류"), "7");
        candidate(gym(), 12, "park", "2008-11-15", "0", QStringLiteral("불합격"), "7");
        // ghost gets no page, yet its total of 70 counts it among the pie's candidates and its 품새
        // result of 100 enters the pie's sum.
        candidate(gym(), 13, "ghost", "2008-11-15", "70", QStringLiteral("합격"), "7");
        candidate(gym(), 20, "kim", "2009-02-14", "280", QStringLiteral("합격"), "8");
        result(gym(), 5, QStringLiteral("품새"), "E");
        result(gym(), 1, QStringLiteral("품새"), "A");
        result(gym(), 1, QStringLiteral("겨루기"), "75");
        // x is neither a capital letter A to E nor a whole number, so it scores 0 and leaves its
        // previous cell empty.
        result(gym(), 1, QStringLiteral("격파"), "x");
        result(gym(), 1, QStringLiteral("발차기"), "95"); // no label: not in the previous total
        result(gym(), 20, QStringLiteral("격파"), "99");
        result(gym(), 10, QStringLiteral("품새"), "B");
        result(gym(), 10, QStringLiteral("겨루기"), "92");
        result(gym(), 10, QStringLiteral("발차기"), "70"); // a chart point without a rating
        // 49 is below the lowest band, so lee's current cell for it is empty, while the value
        // still enters the pie.
        result(gym(), 11, QStringLiteral("품새"), "49");
        result(gym(), 11, QStringLiteral("겨루기"), "C");
        result(gym(), 13, QStringLiteral("품새"), "100");
        // For November 2008 kim has 출석 exactly in dy1, dy3 and dy30, giving 3 days. dy4 differs
        // and dy5 carries a trailing space, so neither counts. The October row and lee's December
        // row fall outside the test month.
        gym().exec(QStringLiteral("insert into attendance (uid, ydate, mdate, dy1, dy3, dy4, dy5, dy30) values "
                                  "('kim', 2008, 11, '출석', '출석', '결석', '출석 ', '출석'), "
                                  "('kim', 2008, 10, '출석', '출석', '출석', '출석', '출석'), "
                                  "('lee', 2008, 12, '출석', '출석', '출석', '출석', '출석')"));
    }

private slots:
    // The gym name is set before any run, because every sheet is expected to show it.
    void init()
    {
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        main = std::make_unique<TfmMain>();
        main->FGymName = QStringLiteral("정의 태권도");
    }
    void cleanup()
    {
        main.reset();
        env.reset();
    }

    // Only the single capitals A to E score, as 90 down to 50. Other text scores 0 unless it is a
    // whole number that fits an int, which keeps its value, negatives included.
    void gradeScore_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("rating");
        QTest::newRow("A") << "A" << 90 << QStringLiteral("탁월");
        QTest::newRow("B") << "B" << 80 << QStringLiteral("우수");
        QTest::newRow("C") << "C" << 70 << QStringLiteral("보통");
        QTest::newRow("D") << "D" << 60 << QStringLiteral("미흡");
        QTest::newRow("E") << "E" << 50 << QStringLiteral("미흡");
        QTest::newRow("lower-case letter") << "a" << 0 << "";
        QTest::newRow("another letter") << "F" << 0 << "";
        QTest::newRow("two letters") << "AB" << 0 << "";
        QTest::newRow("decimals") << "85.5" << 0 << "";
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("whole number") << "85" << 85 << QStringLiteral("우수");
        QTest::newRow("hundred") << "100" << 100 << QStringLiteral("탁월");
        QTest::newRow("negative") << "-5" << -5 << "";
        QTest::newRow("too big for a number") << "99999999999" << 0 << "";
    }
    void gradeScore()
    {
        QFETCH(QString, value);
        QFETCH(int, score);
        QFETCH(QString, rating);
        QCOMPARE(TrptUpgrade::GradeScore(value), score);
        QCOMPARE(TrptUpgrade::RatingText(TrptUpgrade::GradeScore(value)), rating);
    }

    // Bands are closed at both ends: 50–69, 70–79, 80–89 and 90–100. Anything outside them,
    // including 0 and 101, rates nothing.
    void ratingBands_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("rating");
        QTest::newRow("49") << 49 << "";
        QTest::newRow("50") << 50 << QStringLiteral("미흡");
        QTest::newRow("69") << 69 << QStringLiteral("미흡");
        QTest::newRow("70") << 70 << QStringLiteral("보통");
        QTest::newRow("79") << 79 << QStringLiteral("보통");
        QTest::newRow("80") << 80 << QStringLiteral("우수");
        QTest::newRow("89") << 89 << QStringLiteral("우수");
        QTest::newRow("90") << 90 << QStringLiteral("탁월");
        QTest::newRow("100") << 100 << QStringLiteral("탁월");
        QTest::newRow("101") << 101 << "";
        QTest::newRow("0") << 0 << "";
        QTest::newRow("-70") << -70 << "";
    }
    void ratingBands()
    {
        QFETCH(int, score);
        QFETCH(QString, rating);
        QCOMPARE(TrptUpgrade::RatingText(score), rating);
    }

    // Day numbers follow QDate::dayOfWeek, 6 Saturday and 7 Sunday, and the counts cover the whole
    // month of the date, whatever its day. November 2008 has 30 days starting Saturday: 5
    // Saturdays, 5 Sundays and 20 weekdays.
    void trainingDays_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("saturdays");
        QTest::addColumn<int>("sundays");
        QTest::addColumn<int>("training");
        // November 2008 starts on a Saturday, February 2009 on a Sunday: the first day counts.
        QTest::newRow("2008-11") << QDate(2008, 11, 15) << 5 << 5 << 20;
        // February 2009 has 28 days, so four of each weekday make 20. Leap February 2024 starts on
        // Thursday, so Thursday gets a fifth day, giving 21.
        QTest::newRow("2009-02") << QDate(2009, 2, 28) << 4 << 4 << 20;
        QTest::newRow("leap February 2024") << QDate(2024, 2, 1) << 4 << 4 << 21;
        // December 2026 starts on Tuesday, so Tuesday to Thursday occur five times: 5+5+5+4+4 =
        // 23. August 2026 starts on Saturday, so Monday gets the fifth weekday, giving 21.
        QTest::newRow("2026-12") << QDate(2026, 12, 12) << 4 << 4 << 23;
        QTest::newRow("2026-08, five weekends") << QDate(2026, 8, 31) << 5 << 5 << 21;
    }
    void trainingDays()
    {
        QFETCH(QDate, date);
        QFETCH(int, saturdays);
        QFETCH(int, sundays);
        QFETCH(int, training);
        QCOMPARE(TrptUpgrade::WeekdayCount(6, date), saturdays);
        QCOMPARE(TrptUpgrade::WeekdayCount(7, date), sundays);
        QCOMPARE(TrptUpgrade::TrainingDays(date), training);
        int weekdays = 0;
        for (int d = 1; d <= 5; ++d)
            weekdays += TrptUpgrade::WeekdayCount(d, date);
        // Training days equal the count of Mondays to Fridays, so weekends never count.
        QCOMPARE(weekdays, training);
    }

    // With 급 only the first number shows, and 단 adds the third as a 급 count. With 품 an empty or 선택
    // third field is dropped, and 선택 as the first field yields nothing.
    void gradeText_data()
    {
        QTest::addColumn<QString>("done");
        QTest::addColumn<QString>("dtwo");
        QTest::addColumn<QString>("dthree");
        QTest::addColumn<QString>("text");
        QTest::newRow("grade: second number not used") << "8" << QStringLiteral("급") << "3" << QStringLiteral("8급");
        QTest::newRow("dan with grade") << "1" << QStringLiteral("단") << "8" << QStringLiteral("1단8급");
        QTest::newRow("poom, nothing chosen") << "1" << QStringLiteral("품") << QStringLiteral("선택") << QStringLiteral("1품");
        QTest::newRow("poom, empty") << "2" << QStringLiteral("품") << "" << QStringLiteral("2품");
        QTest::newRow("no grade chosen") << QStringLiteral("선택") << QStringLiteral("급") << QStringLiteral("선택") << "";
    }
    void gradeText()
    {
        QFETCH(QString, done);
        QFETCH(QString, dtwo);
        QFETCH(QString, dthree);
        QFETCH(QString, text);
        QCOMPARE(TrptUpgrade::GradeText(done, dtwo, dthree), text);
    }

    // Colours cycle every five positions; 25 positions check five full rounds.
    void colourTableByPosition()
    {
        const QList<QColor> five{QColor(0x94C184), QColor(0x8F7BB0), QColor(0xE06CA0), QColor(0xEBBF6F), QColor(0x4BB4C0)};
        for (int k = 0; k < 25; ++k)
            QCOMPARE(TrptUpgrade::ItemColor(k), five.at(k % 5));
    }

    // The NO order in the list does not matter here, since pages are found by name. Four NO values
    // give 3 pages because 13 has no member row, and the work-day text carries TrainingDays for
    // November 2008, which is 20.
    void pageOfEachTickedCandidate()
    {
        standardData();
        auto r = run("12,10,11,13", QDate(2008, 11, 15));
        // ghost has no member row and gets no page.
        QCOMPARE(r->QuickRep.pageCount(), 3);
        const ReportPage *kim = pageOf(*r, QStringLiteral("김민준"));
        const ReportPage *lee = pageOf(*r, QStringLiteral("이서연"));
        QVERIFY(kim && lee && pageOf(*r, QStringLiteral("박지호")));

        QCOMPARE(text(*kim, "lblGymName"), QStringLiteral("정의 태권도"));
        QCOMPARE(text(*kim, "lblDate"), QStringLiteral("작성일: 2008-11-15"));
        QCOMPARE(text(*kim, "lblWorkDays"), QStringLiteral("11월 수련일수: 20일"));
        QCOMPARE(text(*kim, "cscore0"), QStringLiteral("2008-11-15(7)"));
        QCOMPARE(row(*kim, "item", 3), QStringList({QStringLiteral("겨루기"), QStringLiteral("격파"), QStringLiteral("품새")}));
        // Ratings under their own items; 격파 has no result.
        QCOMPARE(row(*kim, "cscore", 3), QStringList({QStringLiteral("탁월"), "", QStringLiteral("우수")}));
        QCOMPARE(text(*kim, "ctotal"), QStringLiteral("91.5"));
        QCOMPARE(text(*kim, "cdecision"), QStringLiteral("합격"));
        // The latest test before this one (not the earlier, not the later one); 발차기 has no label.
        QCOMPARE(row(*kim, "pscore", 3), QStringList({QStringLiteral("보통"), "", QStringLiteral("탁월")}));
        QCOMPARE(text(*kim, "ptotal"), QStringLiteral("165"));
        QCOMPARE(text(*kim, "lblEDate"), QStringLiteral("입관일:2022.03.07"));
        QCOMPARE(text(*kim, "lblGrade"), QStringLiteral("현급:8급"));
        // 3 days, from the November attendance row built in standardData.
        QCOMPARE(text(*kim, "lblADay"), QStringLiteral("3일"));

        // A first test: empty previous row, previous total 0; no attendance row for the month: 0 days.
        QCOMPARE(row(*lee, "pscore", 3), QStringList({"", "", ""}));
        // Without a previous test the total reads 0, not empty.
        QCOMPARE(text(*lee, "ptotal"), QStringLiteral("0"));
        QCOMPARE(row(*lee, "cscore", 3), QStringList({QStringLiteral("보통"), "", ""}));
        QCOMPARE(text(*lee, "lblGrade"), QStringLiteral("현급:1단8급"));
        QCOMPARE(text(*lee, "lblADay"), QStringLiteral("0일"));

        // The fixed texts of the sheet.
        QVERIFY(!kim->find(QStringLiteral("* 기준점수 : 탁월 90점 이상, 우수 80점 이상, 보통 70점 이상, 미흡 50점이상")).isEmpty());
        QVERIFY(!kim->find(QStringLiteral("저희 도장에서 실시하는 수련내역은 학문적인 지식을 기초로 하여 가장 효율적인 결과를\n"
                                          "얻을 수 있도록 노력하고 있으나 약간의 오차가 생길 수 도 있습니다. \n"))
                     .isEmpty());
        QCOMPARE(text(*kim, "txtDot"), QStringLiteral("·"));
        // The background picture lies behind everything and is there.
        QCOMPARE(kim->items.first().name, QStringLiteral("imgBackground"));
        QVERIFY(!kim->items.first().picture.isNull());
        QVERIFY(r->QuickRep.warnings().isEmpty());
    }

    // The bar chart has a fixed axis from 50 to 100 in steps of 10. The line series has a point
    // for each bar, its second at 70.
    void chartOfTheItemScores()
    {
        standardData();
        auto r = run("10,11", QDate(2008, 11, 15));
        const ReportPage *kim = pageOf(*r, QStringLiteral("김민준"));
        QVERIFY(kim);
        const ChartSpec &c = kim->item("chtScore")->chart;
        QCOMPARE(c.yAxis.automatic, false);
        QCOMPARE(c.yAxis.min, 50.0);
        QCOMPARE(c.yAxis.max, 100.0);
        QCOMPARE(c.yAxis.step, 10.0);
        QCOMPARE(c.legend, false);
        const ChartSeries *bars = c.findSeries("Series1");
        const ChartSeries *line = c.findSeries("Series2");
        QVERIFY(bars && line);
        QCOMPARE(bars->barWidth, 0.3);
        QCOMPARE(line->color, QColor(Qt::blue));
        QCOMPARE(line->width, 3.0);
        // Every result in item order, 발차기 included; bar colours by position.
        QStringList labels;
        QList<double> values;
        for (const auto &p : bars->points) {
            labels << p.label;
            values << p.y;
        }
        // Bars follow result names, not the item table: 겨루기 92, 발차기 70, and 품새 B scored as 80.
        QCOMPARE(labels, QStringList({QStringLiteral("겨루기"), QStringLiteral("발차기"), QStringLiteral("품새")}));
        QCOMPARE(values, QList<double>({92, 70, 80}));
        for (int j = 0; j < bars->points.size(); ++j)
            QCOMPARE(bars->points[j].color, TrptUpgrade::ItemColor(j));
        QCOMPARE(line->points.size(), 3);
        QCOMPARE(line->points[1].y, 70.0);
        // The next page starts its chart afresh.
        const ReportPage *lee = pageOf(*r, QStringLiteral("이서연"));
        // Candidate 11 has two results, 49 and C scored as 70, so its page holds two bars rather
        // than five after candidate 10's three.
        QCOMPARE(lee->item("chtScore")->chart.findSeries("Series1")->points.size(), 2);
    }

    // The pie averages each result name over the date's candidates whose total is above 0, in
    // whole numbers. Letter grades are left out of the sums, but the divisor stays 3.
    void pieOfTheAverages()
    {
        standardData();
        auto r = run("10", QDate(2008, 11, 15));
        const ChartSpec &pie = r->QuickRep.pages().first().item("chtPie")->chart;
        const ChartSeries *s = pie.findSeries("Series1");
        QVERIFY(s->marks);
        QVERIFY(s->explodeLargest);
        // Three candidates of the date have a total above 0 (park's is 0). Letters drop out of the sums.
        QStringList slices;
        for (const auto &p : s->points)
            slices << p.label + "=" + QString::number(p.y);
        // 겨루기: 92 / 3 = 30; 발차기: 70 / 3 = 23; 품새: (49 + 100) / 3 = 49.
        QCOMPARE(slices, QStringList({QStringLiteral("겨루기 30점=30"), QStringLiteral("발차기 23점=23"),
                                      QStringLiteral("품새 49점=49")}));
        for (int k = 0; k < s->points.size(); ++k)
            QCOMPARE(s->points[k].color, TrptUpgrade::ItemColor(k));
    }

    // No candidate on this date has a total above 0, so the divisor is 1 and the slice is 77 + 8 =
    // 85. A zero or negative total only drops a candidate from the count, not its results from the
    // sum.
    void pieDividesByOneWithoutTotals()
    {
        member(gym(), "kim", QStringLiteral("김민준"));
        member(gym(), "lee", QStringLiteral("이서연"));
        items(gym(), {QStringLiteral("품새")});
        candidate(gym(), 1, "kim", "2009-02-14", "0", QStringLiteral("보류"));
        candidate(gym(), 2, "lee", "2009-02-14", "-3", QStringLiteral("보류"));
        result(gym(), 1, QStringLiteral("품새"), "77");
        result(gym(), 2, QStringLiteral("품새"), "8");
        auto r = run("1,2", QDate(2009, 2, 14));
        QCOMPARE(r->QuickRep.pageCount(), 2);
        const ChartSeries *s = r->QuickRep.pages().first().item("chtPie")->chart.findSeries("Series1");
        QCOMPARE(s->points.size(), 1);
        QCOMPARE(s->points.first().y, 85.0);
        QCOMPARE(s->points.first().label, QStringLiteral("품새 85점"));
        QCOMPARE(text(r->QuickRep.pages().first(), "lblWorkDays"), QStringLiteral("2월 수련일수: 20일"));
    }

    // Column width is 440 divided by the number of shown items, in whole numbers: 3 give 146 and
    // 10 give 44. Beyond ten only the first ten show, and none gives width 0.
    void itemColumns_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("width");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("one") << 1 << 1 << 440;
        QTest::newRow("three") << 3 << 3 << 146;
        QTest::newRow("ten") << 10 << 10 << 44;
        QTest::newRow("twelve: the first ten") << 12 << 10 << 44;
    }
    void itemColumns()
    {
        QFETCH(int, items);
        QFETCH(int, shown);
        QFETCH(int, width);
        member(gym(), "kim", QStringLiteral("김민준"));
        QStringList names;
        for (int i = items; i >= 1; --i) // NO order is the reverse of the name order
            names << QStringLiteral("항목%1").arg(i, 2, 10, QLatin1Char('0'));
        PromotionFixture::items(gym(), names);
        candidate(gym(), 1, "kim", "2026-12-12", "100", QStringLiteral("합격"));
        for (int i = 1; i <= items; ++i)
            result(gym(), 1, QStringLiteral("항목%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(49 + i * 4));
        auto r = run("1", QDate(2026, 12, 12));
        QCOMPARE(r->FItemCount, shown);
        QCOMPARE(r->FColumnWidth, width);
        QCOMPARE(r->QuickRep.pageCount(), 1);
        const ReportPage &p = r->QuickRep.pages().first();
        const double x0 = p.item("vLine0")->left();
        // The frame from vLine0 to vLine10 is always 440 wide, whatever number of items shows.
        QCOMPARE(p.item("vLine10")->left() - x0, 440.0);
        for (int k = 1; k <= 10; ++k) {
            const ReportObject *label = p.item(QStringLiteral("item%1").arg(k));
            const ReportObject *current = p.item(QStringLiteral("cscore%1").arg(k));
            QCOMPARE(label != nullptr, k <= shown);
            QCOMPARE(current != nullptr, k <= shown);
            if (k > shown)
                continue;
            QCOMPARE(label->text, QStringLiteral("항목%1").arg(k, 2, 10, QLatin1Char('0')));
            // Centred in column k, at the top of the item row.
            QCOMPARE(label->rect.center().x(), x0 + (k - 1) * width + width / 2.0);
            QCOMPARE(current->rect.center().x(), label->rect.center().x());
            QVERIFY(label->alignment & Qt::AlignHCenter);
            QCOMPARE(label->top(), p.item("item0")->top());
            QCOMPARE(current->top(), p.item("cscore0")->top());
            QCOMPARE(current->text, TrptUpgrade::RatingText(49 + k * 4));
        }
        // Separators sit only between shown columns. With three items, vLine1 and vLine2 stand at
        // x0 + 146 and x0 + 292.
        for (int k = 1; k <= 9; ++k) {
            const ReportObject *v = p.item(QStringLiteral("vLine%1").arg(k));
            QCOMPARE(v != nullptr, k < shown);
            if (v) {
                QCOMPARE(v->left(), x0 + k * width);
                QCOMPARE(v->top(), p.item("vLine0")->top());
                QCOMPARE(v->height(), p.item("vLine0")->height());
            }
        }
        // Every result is a bar, shown or not; the colours repeat after ten.
        const ChartSeries *bars = p.item("chtScore")->chart.findSeries("Series1");
        QCOMPARE(bars->points.size(), items);
        if (items > 10)
            QCOMPARE(bars->points[10].color, bars->points[0].color);
        const ChartSeries *pie = p.item("chtPie")->chart.findSeries("Series1");
        QCOMPARE(pie->points.size(), items);
        // Position 11 takes position 1's colour, because colours go by position in the list of
        // results.
        if (items > 10)
            QCOMPARE(pie->points[11].color, TrptUpgrade::ItemColor(1));
    }

    // An empty list prepares no query, and no page carries a candidate name.
    void nothingTickedGivesNoCandidatePage()
    {
        standardData();
        auto r = run("", QDate(2008, 11, 15));
        QVERIFY(r->Query.isEmpty());
        for (const auto &p : r->QuickRep.pages())
            QVERIFY(!p.item("lblName"));
        // Words in the list never reach the statement.
        auto w = run("10,x'); drop table members; --,11", QDate(2008, 11, 15));
        // Only 10 and 11 give pages; the middle entry is dropped.
        QCOMPARE(w->QuickRep.pageCount(), 2);
    }

    // A second Prepare on the same report gives the first page the same texts as the first run.
    void rerunKeepsTheSameSheet()
    {
        standardData();
        auto r = run("10", QDate(2008, 11, 15));
        const QStringList first = r->QuickRep.pages().first().texts();
        r->Prepare();
        QCOMPARE(r->QuickRep.pages().first().texts(), first);
    }
};

ZARQ2_UI_TEST_MAIN(TestUpgradeSheet)
#include "tst_upgradesheet.moc"
