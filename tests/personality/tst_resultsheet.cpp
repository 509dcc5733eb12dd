/*
 * Checks the result sheet Trptmbti against one scratch central database that all tests share.
 * initTestCase loads it with the demo personality texts and rewrites the ISTP texts with CRLF line
 * breaks. fill wires the connection, gym, type code and four scores into a sheet; each test then
 * calls Prepare and inspects the first page: the chart's bars, the title and PDF metadata, the
 * type texts, member captions, and whether a database error reaches the caller.
 */
#include "centraldb.h"
#include "db/dberror.h"
#include "reportfonts.h"
#include "sheetdump.h"
#include "trptmbti.h"
#include "uitestmain.h"
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// One chart point: x is read as the angle and y as the radius. The defaulted == lets QCOMPARE
// compare whole lists.
struct Bar
{
    double angle;
    double radius;
    QColor color;
    bool operator==(const Bar &) const = default;
};
Q_DECLARE_METATYPE(QList<Bar>)

// Failure messages name the bars.
char *toString(const QList<Bar> &bars)
{
    QStringList s;
    for (const Bar &b : bars)
        s << QStringLiteral("(%1, %2, %3)").arg(b.angle).arg(b.radius).arg(b.color.name());
    return qstrdup(s.join(' ').toUtf8().constData());
}

namespace {
// One colour per axis, in axis order 1 to 4.
const QColor Orange(246, 136, 49), Green(160, 201, 97), Yellow(255, 217, 82), Blue(124, 157, 198);

QList<Bar> barsOf(const ReportPage &page)
{
    QList<Bar> bars;
    // A missing chart and a missing series both give an empty list, the same as a chart with no
    // bars.
    const ReportObject *chart = page.item("Chart1");
    if (!chart)
        return bars;
    const ChartSeries *series = chart->chart.findSeries("Series1");
    if (!series)
        return bars;
    for (const ChartPoint &p : series->points)
        bars << Bar{p.x, p.y, p.color};
    return bars;
}

QString textOf(const ReportPage &page, const QString &name)
{
    const ReportObject *o = page.item(name);
    return o ? o->text : QStringLiteral("<none>");
}
}

class TestResultSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<CentralDatabase> m_central;

    void fill(Trptmbti &sheet, const QString &type, QList<qint32> scores)
    {
        // The sheet keeps only a pointer, so the connection must outlive the sheet.
        sheet.FConnection = &m_central->connection();
        sheet.FGym.FGymName = QStringLiteral("자르밋 태권도");
        sheet.FGym.FWebAddress = QStringLiteral("zarmit.kr");
        sheet.FTypeCode = type;
        // value() gives 0 for a position the list does not have.
        sheet.FScore1 = scores.value(0);
        sheet.FScore2 = scores.value(1);
        sheet.FScore3 = scores.value(2);
        sheet.FScore4 = scores.value(3);
    }

private slots:
    void initTestCase()
    {
        ReportFonts::install();
        // Shared by every test, so only databaseErrorReachesCaller damages a database, and that
        // one is its own.
        m_central = std::make_unique<CentralDatabase>(QStringList{"db/demo-central-personality.sql"});
        // CRLF breaks let typeTexts check how each field turns line breaks into output.
        m_central->exec("update type_indicator set contents0 = 'first line\r\nsecond line\r\nthird', "
                        "contents1 = 'strong 1\r\nstrong 2', contents2 = 'habit 1\r\nhabit 2', "
                        "contents3 = 'grow 1\r\ngrow 2', contents4 = 'future' where typeCode = 'ISTP'");
    }
    void cleanupTestCase() { m_central.reset(); }

    void chartPoints_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<qint32>>("scores");
        QTest::addColumn<QList<Bar>>("bars");
        // Going by these rows, the nth letter adds a bar only if it is a pole letter of axis n.
        // Its radius is the score times 100, in the axis colour. E, S, T and J sit at 135, 165,
        // 195 and 225 degrees, and I, N, F and P at 45, 15, 345 and 315.
        QTest::newRow("INFP as reset") << "INFP" << QList<qint32>{19, 21, 21, 21}
                                       << QList<Bar>{{45, 1900, Orange}, {15, 2100, Green}, {345, 2100, Yellow}, {315, 2100, Blue}};
        QTest::newRow("tie on axis 1") << "ENFP" << QList<qint32>{1, 21, 21, 21}
                                       << QList<Bar>{{135, 100, Orange}, {15, 2100, Green}, {345, 2100, Yellow}, {315, 2100, Blue}};
        QTest::newRow("first poles") << "ESTJ" << QList<qint32>{21, 19, 3, 7}
                                     << QList<Bar>{{135, 2100, Orange}, {165, 1900, Green}, {195, 300, Yellow}, {225, 700, Blue}};
        QTest::newRow("letter of another axis adds nothing") << "NIFP" << QList<qint32>{5, 5, 5, 5}
                                                             << QList<Bar>{{345, 500, Yellow}, {315, 500, Blue}};
        QTest::newRow("lower case is no pole letter") << "infp" << QList<qint32>{5, 5, 5, 5} << QList<Bar>{};
        QTest::newRow("short code") << "IS" << QList<qint32>{3, 9, 5, 5} << QList<Bar>{{45, 300, Orange}, {165, 900, Green}};
    }
    void chartPoints()
    {
        QFETCH(QString, type);
        QFETCH(QList<qint32>, scores);
        QFETCH(QList<Bar>, bars);
        Trptmbti sheet;
        fill(sheet, type, scores);
        sheet.Prepare();
        QCOMPARE(sheet.report().pageCount(), 1);
        QCOMPARE(barsOf(sheet.report().pages().first()), bars);
    }

    // Printing from the preview prepares again: the bars must not double.
    void preparedTwice()
    {
        Trptmbti sheet;
        fill(sheet, "INFP", {19, 21, 21, 21});
        sheet.Prepare();
        sheet.Prepare();
        // Four letters must still give four points after the second Prepare.
        QCOMPARE(barsOf(sheet.report().pages().first()).size(), 4);
    }

    // Titled with its Korean name like every other print: the preview's title, the PDF's title.
    void koreanTitle()
    {
        Trptmbti sheet;
        fill(sheet, "INFP", {19, 21, 21, 21});
        sheet.Prepare();
        QCOMPARE(sheet.report().layout().name, QStringLiteral("성격유형검사 결과표"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath("mbti.pdf");
        QVERIFY(sheet.report().exportPdf(pdf));
        QProcess info;
        // pdfinfo must be on PATH; its output includes the document title from the PDF metadata.
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished(30000));
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("성격유형검사 결과표")),
                 "the PDF's title");
    }

    void typeTexts()
    {
        Trptmbti sheet;
        fill(sheet, "ISTP", {9, 1, 3, 1});
        sheet.Prepare();
        const ReportPage &page = sheet.report().pages().first();
        // The summary turns CRLF into spaces, while the other fields turn it into plain newlines.
        QCOMPARE(textOf(page, "m1"), QString("first line second line third"));
        QCOMPARE(textOf(page, "m2"), QString("strong 1\nstrong 2"));
        QCOMPARE(textOf(page, "m3"), QString("habit 1\nhabit 2"));
        QCOMPARE(textOf(page, "m4"), QString("grow 1\ngrow 2"));
        QCOMPARE(textOf(page, "m5"), QString("future"));
        // Points to develop stand above the habits of life and study, each under its heading.
        QVERIFY(page.item("m4")->top() < page.item("m3")->top());
        QVERIFY(page.find("개발해야 할점").first()->top() < page.item("m4")->top());
        QVERIFY(page.find("생활 및 학습습관").first()->top() < page.item("m3")->top());
        QCOMPARE(page.item("m4")->font.size, 16.0);
        QCOMPARE(page.item("m3")->font.size, 15.0);
    }

    void demoTextsOfEveryType()
    {
        // The demo data holds one row per type, 16 in all.
        const DataSet rows = m_central->connection().select("select typeCode from type_indicator");
        QCOMPARE(rows.rowCount(), 16);
        Trptmbti sheet;
        fill(sheet, "ENFP", {1, 21, 21, 21});
        sheet.Prepare();
        const ReportPage &page = sheet.report().pages().first();
        const QString summary = textOf(page, "m1");
        QVERIFY(summary.startsWith(QStringLiteral("생기 넘치고")));
        QVERIFY(!summary.contains('\n') && !summary.contains('\r'));
        // At least three newlines means at least four lines of strengths for ENFP.
        QVERIFY(textOf(page, "m2").count('\n') >= 3);
        dumpPages(sheet.report().pages(), "result-ENFP");
    }

    void noTextsForType()
    {
        Trptmbti sheet;
        // X is no pole letter and the type has no texts, so every text is empty and no bar is
        // drawn.
        fill(sheet, "XXXX", {1, 1, 1, 1});
        sheet.Prepare();
        const ReportPage &page = sheet.report().pages().first();
        for (const char *m : {"m1", "m2", "m3", "m4", "m5"})
            QCOMPARE(page.item(m) ? page.item(m)->text : QString(), QString());
        QVERIFY(barsOf(page).isEmpty());
    }

    void memberCaption()
    {
        Trptmbti sheet;
        fill(sheet, "INFP", {19, 21, 21, 21});
        sheet.FBirthDate = QDateTime(QDate(2015, 3, 7), QTime(0, 0));
        // SetMemberCaption changes the layout objects at once, before Prepare, so they can be read
        // from the layout.
        sheet.SetMemberCaption(QStringLiteral("홍길동"));
        QCOMPARE(sheet.FMemberName, QStringLiteral("홍길동"));
        const ReportObject &name = sheet.report().object("lblName");
        const ReportObject &date = sheet.report().object("lblDate");
        QCOMPARE(name.text, QStringLiteral("이름 : 홍길동"));
        // The birth date is printed as year.month.day with zero padding.
        QCOMPARE(date.text, QStringLiteral("(생년월일:2015.03.07)"));
        QVERIFY(name.width() > 40); // sized to its text
        // The date starts 3 units to the right of the name's right edge.
        QCOMPARE(date.left(), name.left() + name.width() + 3);

        sheet.Prepare();
        const ReportPage &page = sheet.report().pages().first();
        QCOMPARE(textOf(page, "lblName"), QStringLiteral("이름 : 홍길동"));
        QCOMPARE(textOf(page, "lblGymName"), QStringLiteral("자르밋 태권도 (www.zarmit.kr)"));
        dumpPages(sheet.report().pages(), "result-INFP");
    }

    void emptyMemberCaption()
    {
        Trptmbti sheet;
        fill(sheet, "INFP", {19, 21, 21, 21});
        sheet.FBirthDate = QDateTime(QDate(2015, 3, 7), QTime(0, 0));
        sheet.SetMemberCaption(QStringLiteral("홍길동"));
        // An empty name must clear both the name and the date.
        sheet.SetMemberCaption(QString());
        sheet.Prepare();
        const ReportPage &page = sheet.report().pages().first();
        QCOMPARE(page.item("lblName") ? page.item("lblName")->text : QString(), QString());
        QCOMPARE(page.item("lblDate") ? page.item("lblDate")->text : QString(), QString());
    }

    void brackets_are_printed_as_written()
    {
        Trptmbti sheet;
        fill(sheet, "INFP", {19, 21, 21, 21});
        // Text in brackets must come out literally rather than be replaced by page numbers or
        // dates.
        sheet.FGym.FGymName = QStringLiteral("[Page] 도장");
        sheet.SetMemberCaption(QStringLiteral("[Date]"));
        sheet.Prepare();
        const ReportPage &page = sheet.report().pages().first();
        QCOMPARE(textOf(page, "lblName"), QStringLiteral("이름 : [Date]"));
        QVERIFY(textOf(page, "lblGymName").startsWith(QStringLiteral("[Page] 도장")));
    }

    void databaseErrorReachesCaller()
    {
        CentralDatabase broken;
        // Without the table the sheet's query fails, and Prepare must let the db::DbError through.
        broken.exec("drop table type_indicator");
        Trptmbti sheet;
        fill(sheet, "INFP", {19, 21, 21, 21});
        sheet.FConnection = &broken.connection();
        QVERIFY_THROWS_EXCEPTION(db::DbError, sheet.Prepare());
    }
};

ZARQ2_UI_TEST_MAIN(TestResultSheet)
#include "tst_resultsheet.moc"
