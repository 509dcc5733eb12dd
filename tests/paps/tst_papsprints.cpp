/*
 * Runs the fitness screen's prints (assessment, per-member card, per-item card and graph) and its
 * designer switch, and checks what the report engine drew. init installs a show hook on PapsPrints
 * that opens nothing: it records each report's template file name, designer flag, chosen variable
 * expressions, prepared pages and warnings into `shown`, and the tests inspect that list
 * afterwards. Each test builds its data with gym(), which copies the shipped templates beside the
 * program and seeds reference tables, members and measurements. It builds the screen with
 * screen(), which fixes the clock and measurement day and sets the gym identity the variables are
 * made from. cleanup clears the hook, so the captured `this` is not used after the test object's
 * state is reset.
 */
#include "messageservice.h"
#include "papsfixture.h"
#include "papsgrading.h"
#include "papsguidance.h"
#include "papsprints.h"
#include "programdir.h"
#include "report.h"
#include "reportdesigner.h"
#include "reportexport.h"
#include "uitestmain.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// What a print showed: which template, preview or designer, its variables and its drawn pages.
struct Shown {
    // Only the file name, not the path, so it compares directly with the PapsPrints template
    // constants wherever the program directory lies.
    QString file;
    // True when the hook was called to open the designer rather than the preview.
    bool designer = false;
    // Holds each name from VariableNames that the report defines, mapped to its expression text;
    // text values arrive quoted, as in "'…'", and month numbers arrive bare.
    QMap<QString, QString> variables;
    // The pages as drawn after prepare(), so the tests read final texts and not template
    // placeholders.
    QList<ReportPage> pages;
    // Warnings from preparing the report; most tests require none, which shows every field and
    // variable in the template was resolved.
    QStringList warnings;
};

// Variables the hook looks for. One that a report does not define is left out of `variables`, so a
// missing key means the print did not set it; cardVariables relies on this for "Brand".
const QStringList VariableNames{"MeasureDate", "GName", "Brand", "URL", "TEL", "Count", "CLASS", "Month1", "Month2",
                                "Skill", "MesureItem", "Unit"};


// True when the page's search for the text gives at least one match.
bool pageShows(const ReportPage &p, const QString &text)
{
    return !p.find(text).isEmpty();
}

}

// The assessment, the body-development cards, the graph print and the designer switch, checked on what
// the report engine drew.
class TestPapsPrints : public QObject
{
    Q_OBJECT
    std::unique_ptr<RecordingMessageService> messages;
    // Grows by one entry per hook call, in call order; init clears it, and itemCardByMonth clears
    // it between prints.
    QList<Shown> shown;
    // The measurement day of the main records and of every screen built by screen().
    const QDate day{2026, 12, 5};
    // Fixed clock handed to each screen, so date-dependent results do not follow the real date.
    const QDateTime now{QDate(2026, 12, 16), QTime(10, 0)};

    // Members of classes 1 to 3 (one not measured on the day, one not active), results of the day.
    std::unique_ptr<PapsFixture> gym()
    {
        // Each call gives a fresh fixture, so no test sees another's rows.
        auto fx = std::make_unique<PapsFixture>();
        // The prints load their templates from ProgramDir, so the shipped copies are placed there;
        // missingTemplate deletes one of them to reach the missing-file path.
        for (const QString &t : {PapsPrints::AssessmentTemplate, PapsPrints::MemberCardTemplate, PapsPrints::ItemCardTemplate})
            QFile::copy(QDir(TestDb::sourceDir()).filePath("resources/paps/" + t), ProgramDir::file(t));
        // Standard weights per height and sex; the 140 row gives a1's standard weight of 40.0 on
        // the assessment.
        fx->con().execute("insert into stdweight (height, male, female) values (140, 40, 38), (128, 27, 26.5)");
        // Average stature and weight by age, which the assessment uses for a1's expected height.
        fx->con().execute("insert into bodyAverage (age, m_stature, f_stature, m_weight, f_weight) values "
                          "(10, 138.8, 139.1, 35.5, 34.4), (8, 127.9, 126.7, 27.5, 26.6)");
        // Three active members in classes 1 to 3, which every full print expects in this order.
        fx->member("a1", QStringLiteral("가나다"), QStringLiteral("Class 1"));
        fx->member("b2", QStringLiteral("나다라"), QStringLiteral("Class 2"), QStringLiteral("복관"), QStringLiteral("여"));
        fx->member("c3", QStringLiteral("다라마"), QStringLiteral("Class 3"));
        // x9's status keeps it out of every print; no expected list contains it.
        fx->member("x9", QStringLiteral("퇴관생"), QStringLiteral("Class 1"), QStringLiteral("퇴관"));
        // A birth year for a1, which gives the age the grades and averages are looked up by.
        fx->con().execute("update members set uyear = 2016 where uid = 'a1'");
        // record returns the measurement's id, which value() needs to attach item results.
        const qint64 a = fx->record("a1", day, 140.6, 35.0);
        // An earlier measurement for a1: the second point of the growth chart and the September
        // value of the per-item card.
        fx->record("a1", QDate(2026, 9, 5), 138.0, 33.0);
        // b2 is measured on the day too, but c3 is not, so c3 shows as a member without a
        // measurement.
        const qint64 b = fx->record("b2", day, 128.0, 26.0);
        const QStringList items = baseItems();
        // Eight results matched by index to baseItems(); b2 gets half of each, so the two members'
        // pages differ.
        const double av[] = {90, 12, 40, 20, 8.9, 190, 11, 17.7};
        for (int i = 0; i < items.size(); ++i) {
            fx->value(a, items[i], av[i]);
            fx->value(b, items[i], av[i] / 2);
        }
        return fx;
    }

    // Builds a shown screen at the fixed clock on the measurement day, with the gym identity whose
    // texts feed GName, URL, TEL and Brand.
    std::unique_ptr<TfmGrowthPAPS> screen()
    {
        auto s = std::make_unique<TfmGrowthPAPS>();
        s->setNow(now);
        s->FormShow();
        s->SetMeasureDate(day);
        s->Prints().setGym(QStringLiteral("자르밋 태권도"), QStringLiteral("http://www.jarmit.kr"), QStringLiteral("02-123-4567"),
                           QStringLiteral("JARMIT TKD"));
        return s;
    }

    // Gathers the text of every lblMember1 object across the pages in page order, telling which
    // members a print covered and in what order.
    QStringList namesOn(const Shown &s)
    {
        QStringList out;
        for (const ReportPage &p : s.pages)
            for (const ReportObject *o : p.itemsNamed(QStringLiteral("lblMember1")))
                out << o->text;
        return out;
    }

private slots:
    void init()
    {
        messages = std::make_unique<RecordingMessageService>();
        shown.clear();
        // Replaces showing the report: it records what would have been shown, so the tests run
        // without a window.
        PapsPrints::SetShowHook([this](Report &r, bool designer) {
            Shown s;
            s.file = QFileInfo(r.fileName()).fileName();
            s.designer = designer;
            for (const QString &n : VariableNames)
                if (r.hasVariable(n))
                    s.variables.insert(n, r.variableExpression(n));
            // prepare() runs before the pages are read, even for the designer, so designer calls
            // also yield drawn pages.
            r.prepare();
            s.pages = r.pages();
            s.warnings = r.warnings();
            shown << s;
        });
    }
    void cleanup()
    {
        // Clearing the hook keeps later prints from calling a lambda that captured this test's
        // state.
        PapsPrints::SetShowHook(nullptr);
        messages.reset();
    }

    // One page per active member, with the grades, the growth figures and the gym's identity.
    void assessmentFillsAPagePerMember()
    {
        auto fx = gym();
        auto s = screen();
        s->dxButton9Click();
        // A single print gives exactly one show, so nothing opens twice.
        QCOMPARE(shown.size(), 1);
        const Shown &p = shown[0];
        QCOMPARE(p.file, PapsPrints::AssessmentTemplate);
        QVERIFY(!p.designer);
        QVERIFY2(p.warnings.isEmpty(), qPrintable(p.warnings.join('\n')));
        QCOMPARE(namesOn(p), (QStringList{QStringLiteral("가나다"), QStringLiteral("나다라"), QStringLiteral("다라마")}));
        // The preview's outline has one entry per member, on the member's page.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(p.pages[i].outline.size(), 1);
            QCOMPARE(p.pages[i].outline[0].text, namesOn(p)[i]);
        }
        // Text variables arrive as quoted expressions; URL is wrapped in parentheses and TEL in a
        // bracketed label, which UrlText and TelText produce (see variableTexts).
        QCOMPARE(p.variables.value("MeasureDate"), QStringLiteral("'2026-12-05'"));
        QCOMPARE(p.variables.value("GName"), QStringLiteral("'자르밋 태권도'"));
        QCOMPARE(p.variables.value("Brand"), QStringLiteral("'JARMIT TKD'"));
        QCOMPARE(p.variables.value("URL"), QStringLiteral("'(http://www.jarmit.kr)'"));
        QCOMPARE(p.variables.value("TEL"), QStringLiteral("'[TEL:02-123-4567]'"));

        const ReportPage &first = p.pages[0];
        // 140.6 cm / 35 kg, standard weight 40: 87.00 %; a boy of 10 years 9 months: 138.8 + 4.5 cm.
        QCOMPARE(first.item("lblBody1")->text, QStringLiteral("140.6"));
        QCOMPARE(first.item("lblBody3")->text, QStringLiteral("40.0"));
        QCOMPARE(first.item("lblBody4")->text, QStringLiteral("87.0"));
        QCOMPARE(first.item("lblBody5")->text, QStringLiteral("143.3"));
        QVERIFY(pageShows(first, QStringLiteral("자르밋 태권도 (http://www.jarmit.kr) [TEL:02-123-4567]")));
        // Eight item rows; 왕복오래달리기 90 at age 10 is grade 1, BMI 17.7 of the stored value plays no
        // part: 35 kg at 140.6 cm is 17.7, too light, grade 5.
        QCOMPARE(first.itemsNamed("lblItem3").size(), 8);
        // Pairs each item name (lblItem3) with the grade (lblItem6) at the same index on the page,
        // so a grade is checked against its own item's row.
        QStringList grades;
        for (int i = 0; i < 8; ++i)
            grades << first.itemsNamed("lblItem3")[i]->text + "=" + first.itemsNamed("lblItem6")[i]->text;
        QVERIFY2(grades.contains(QStringLiteral("왕복오래달리기=1등급")), qPrintable(grades.join(' ')));
        QVERIFY2(grades.contains(QStringLiteral("BMI(신체질량지수)=5등급")), qPrintable(grades.join(' ')));
        // The growth chart holds the member's own two measurements only.
        QCOMPARE(first.item("chtHeight")->chart.findSeries("serStature")->points.size(), 2);

        // The member without a measurement is listed with an empty NO and no values.
        const int row = s->Prints().qryPrint.locate("uid", "c3");
        QVERIFY(row >= 0);
        // NO comes from the measurement; with none on the day it is null or invalid, and c3's
        // page, the third, has no item rows.
        QVERIFY(s->Prints().qryPrint.value(row, "NO").isNull() || !s->Prints().qryPrint.value(row, "NO").isValid());
        QCOMPARE(p.pages[2].itemsNamed("lblItem3").size(), 0);
        // Nothing of the grading reaches the database.
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where Measure_value = 1"), 0);
    }

    // Ticked rows narrow the print to their members; otherwise the class range counts.
    void printRows_data()
    {
        QTest::addColumn<QStringList>("ticked");
        // Position 0 is the whole range; positions 2 and 3 are classes 1 and 2, as the row names
        // show.
        QTest::addColumn<int>("from"); // class box positions
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("uids");
        // Without ticks the class range decides, and x9 is left out either way; with ticks only
        // the ticked members print, whatever the range.
        QTest::newRow("no tick, 전체") << QStringList() << 0 << 0 << QStringList{"a1", "b2", "c3"};
        QTest::newRow("no tick, classes 1 to 2") << QStringList() << 2 << 3 << QStringList{"a1", "b2"};
        QTest::newRow("one tick") << QStringList{"b2"} << 0 << 0 << QStringList{"b2"};
        QTest::newRow("two ticks") << QStringList{"a1", "c3"} << 0 << 0 << QStringList{"a1", "c3"};
    }
    void printRows()
    {
        QFETCH(QStringList, ticked);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, uids);
        auto fx = gym();
        auto s = screen();
        s->cbClass->setCurrentIndex(from);
        s->cbClass1->setCurrentIndex(to);
        for (const QString &uid : ticked)
            s->dsDateBodyList->setChecked(gridRow(*s, uid), true);
        s->dxButton9Click();
        QCOMPARE(shown.size(), 1);
        QStringList got;
        for (int r = 0; r < s->Prints().qryPrint.rowCount(); ++r)
            got << s->Prints().qryPrint.value(r, "uid").toString();
        QCOMPARE(got, uids);
        // One page per printed member.
        QCOMPARE(shown[0].pages.size(), uids.size());
    }

    // From position 4 down to 2 the range is reversed: no print, no message, and the assessment
    // binds no rows.
    void classRangeOutOfOrderDoesNothing()
    {
        auto fx = gym();
        auto s = screen();
        s->cbClass->setCurrentIndex(4);
        s->cbClass1->setCurrentIndex(2);
        s->dxButton9Click();
        QVERIFY(shown.isEmpty());
        QVERIFY(messages->entries.isEmpty());
        QVERIFY(!s->Prints().printRowsBound());
    }

    // A date without stored values prints every item of the item list as columns.
    void itemColumnsOfADateWithoutValues()
    {
        auto fx = gym();
        // A later measurement for c3 with no item values, so the print has to take its item
        // columns from the item list itself.
        fx->record("c3", QDate(2026, 12, 12), 130.0, 30.0);
        auto s = screen();
        s->SetMeasureDate(QDate(2026, 12, 12));
        s->dxButton9Click();
        const DataSet &rows = s->Prints().qryPrint;
        QStringList columns;
        // The item columns run from FirstItemField up to, but not including, the last field, which
        // is the change column.
        for (int f = PapsStatements::FirstItemField; f < rows.fieldCount() - 1; ++f)
            columns << rows.fieldName(f);
        QCOMPARE(columns, baseItems());
        QCOMPARE(rows.fieldName(rows.fieldCount() - 1), QStringLiteral("수정구분"));
    }

    void missingTemplate_data()
    {
        // The print kind picks the button below; the graph shares the assessment's template, so
        // removing that file blocks it as well.
        QTest::addColumn<int>("print"); // 0 assessment, 1 card per member, 2 card per item, 3 graph
        QTest::addColumn<QString>("file");
        QTest::newRow("assessment") << 0 << PapsPrints::AssessmentTemplate;
        QTest::newRow("card per member") << 1 << PapsPrints::MemberCardTemplate;
        QTest::newRow("card per item") << 2 << PapsPrints::ItemCardTemplate;
        QTest::newRow("graph") << 3 << PapsPrints::AssessmentTemplate;
    }
    void missingTemplate()
    {
        QFETCH(int, print);
        QFETCH(QString, file);
        auto fx = gym();
        // The removal must succeed, which also shows gym() placed the template.
        QVERIFY(QFile::remove(ProgramDir::file(file)));
        auto s = screen();
        // cb2 selects the per-item card and cb1 the per-member card; for the assessment and the
        // graph the boxes play no part.
        s->cb2->setChecked(print == 2);
        s->cb1->setChecked(print != 2);
        if (print == 0)
            s->dxButton9Click();
        else if (print == 3)
            s->dxBarButton8Click();
        else
            s->dxButton5Click();
        QVERIFY(shown.isEmpty());
        // Exactly one plain message, and nothing is shown.
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, RecordingMessageService::Kind::Plain);
        QCOMPARE(messages->last().text, QStringLiteral("리포트 파일이 없습니다."));
        // The assessment has bound its own rows all the same.
        QCOMPARE(s->Prints().printRowsBound(), print == 0);
    }

    void monthRange_data()
    {
        QTest::addColumn<bool>("perItem");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("ok");
        // Each month case runs in both card modes; addRow builds the names from the mode text.
        for (bool perItem : {false, true}) {
            const char *mode = perItem ? "per item" : "per member (boxes hidden)";
            QTest::addRow("%s: 2 to 10", mode) << perItem << 2 << 10 << true;
            QTest::addRow("%s: 10 to 2", mode) << perItem << 10 << 2 << false;
            QTest::addRow("%s: 12 to 12", mode) << perItem << 12 << 12 << true;
        }
    }
    void monthRange()
    {
        QFETCH(bool, perItem);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, ok);
        auto fx = gym();
        auto s = screen();
        s->UseCardLayout();
        (perItem ? s->cb2 : s->cb1)->setChecked(true);
        // cb2Click applies the chosen mode, showing or hiding the month boxes before the months
        // are set.
        s->cb2Click();
        // The boxes are zero-based: month 2 is index 1 and month 10 is index 9.
        s->cbMonth1->setCurrentIndex(from - 1);
        s->cbMonth2->setCurrentIndex(to - 1);
        s->dxButton5Click();
        // A reversed range, such as 10 to 2, gives the month message and no print; an equal range,
        // such as 12 to 12, is accepted.
        if (!ok) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(messages->last().text, QStringLiteral("측정월 설정이 잘못 되었습니다."));
            return;
        }
        QVERIFY(messages->entries.isEmpty());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].file, perItem ? PapsPrints::ItemCardTemplate : PapsPrints::MemberCardTemplate);
        // Month variables hold bare numbers, not quoted texts.
        QCOMPARE(shown[0].variables.value("Month1"), QString::number(from));
        QCOMPARE(shown[0].variables.value("Month2"), QString::number(to));
    }

    // Both card modes set every variable; the hidden item box still gives the item's texts.
    void cardVariables()
    {
        auto fx = gym();
        auto s = screen();
        s->UseCardLayout();
        // Position 2 is class 1, which the CLASS variable shows with its range label.
        s->cbClass->setCurrentIndex(2);
        s->cbBodyItem->setCurrentIndex(s->cbBodyItem->findText(QStringLiteral("악력")));
        s->dxButton5Click();
        QCOMPARE(shown.size(), 1);
        const auto &v = shown[0].variables;
        // Count is expected as eight plus the number of base items.
        QCOMPARE(v.value("Count"), QString::number(8 + baseItems().size()));
        QCOMPARE(v.value("CLASS"), QStringLiteral("'초등1(Class 1)'"));
        QCOMPARE(v.value("MeasureDate"), QStringLiteral("'2026-12-05'"));
        QCOMPARE(v.value("Month1"), QStringLiteral("1"));
        QCOMPARE(v.value("Month2"), QStringLiteral("1"));
        QCOMPARE(v.value("MesureItem"), QStringLiteral("'악력'"));
        QCOMPARE(v.value("Skill"), QStringLiteral("'건강체력'"));
        QCOMPARE(v.value("Unit"), QStringLiteral("'kg'"));
        QCOMPARE(v.value("GName"), QStringLiteral("'자르밋 태권도'"));
        QCOMPARE(v.value("URL"), QStringLiteral("'(http://www.jarmit.kr)'"));
        // On the card TEL is the bare number, unlike the assessment's bracketed form, and the card
        // sets no Brand.
        QCOMPARE(v.value("TEL"), QStringLiteral("'02-123-4567'"));
        QVERIFY(!v.contains("Brand"));
        // The per-member card is filled from the entry grid's rows: class 1 only.
        QCOMPARE(namesOn(shown[0]), QStringList{QStringLiteral("가나다")});
        QVERIFY2(shown[0].warnings.isEmpty(), qPrintable(shown[0].warnings.join('\n')));
    }

    // The per-item card: one line per member with the item's value in each measured month of the range,
    // up to the card's reference date (the measurement date): nothing measured after it.
    void itemCardByMonth_data()
    {
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<QString>("december");
        QTest::addColumn<QString>("latest");
        // On the measurement day December holds the day's value; with the September date as
        // reference, nothing after it counts, so December is empty and the latest value is
        // September's 18.5.
        QTest::newRow("latest date") << day << "20" << "20";
        QTest::newRow("an earlier date") << QDate(2026, 9, 5) << "" << "18.5";
    }
    void itemCardByMonth()
    {
        QFETCH(QDate, reference);
        QFETCH(QString, december);
        QFETCH(QString, latest);
        auto fx = gym();
        // count() returns the single value of its query, here the NO of a1's September
        // measurement.
        const qint64 sep = fx->count("select NO from DatebodyList where uid = 'a1' and setdate = '2026-09-05'");
        fx->value(sep, QStringLiteral("악력"), 18.5);
        auto s = screen();
        s->SetMeasureDate(reference);
        // The new reference date must be the one the screen reports.
        QCOMPARE(s->MeasureDate(), reference);
        s->UseCardLayout();
        s->cb2->setChecked(true);
        s->cbBodyItem->setCurrentIndex(s->cbBodyItem->findText(QStringLiteral("악력")));
        s->cbMonth1->setCurrentIndex(8);  // 9
        s->cbMonth2->setCurrentIndex(11); // 12
        s->dxButton5Click();
        QCOMPARE(shown.size(), 1);
        const ReportPage &p = shown[0].pages[0];
        QVERIFY2(shown[0].warnings.isEmpty(), qPrintable(shown[0].warnings.join('\n')));
        // The month columns are named by month plus three: September (9) is lblCol12, December
        // (12) is lblCol15 and January lblCol4; lblCol16 holds the latest value.
        QCOMPARE(p.itemsNamed("lblCol3")[0]->text, QStringLiteral("가나다"));
        QCOMPARE(p.itemsNamed("lblCol12")[0]->text, QStringLiteral("18.5")); // September
        QCOMPARE(p.itemsNamed("lblCol15")[0]->text, december);
        QCOMPARE(p.itemsNamed("lblCol16")[0]->text, latest);
        // The reference date appears on the page in ISO form.
        QVERIFY(pageShows(p, reference.toString(Qt::ISODate)));
        QCOMPARE(p.itemsNamed("lblCol4")[0]->text, QString());               // January: outside the range
        QVERIFY(pageShows(p, QStringLiteral("9월 ~ 12월")));

        // Months 11 to 11 leave September out.
        shown.clear();
        // Index 10 is month 11 while the end stays 12, so September falls outside the range.
        s->cbMonth1->setCurrentIndex(10);
        s->dxButton5Click();
        QCOMPARE(shown[0].pages[0].itemsNamed("lblCol12")[0]->text, QString());
    }

    // A template without the category "VAR" receives none of the program's values.
    void templateWithoutVar()
    {
        auto fx = gym();
        QFile f(ProgramDir::file(PapsPrints::AssessmentTemplate));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A minimal template whose only category is "Other": a detail band bound to
        // dsDateBodyList, with one text naming variables and one naming a field.
        f.write("<report version=\"1\" name=\"t\"><variables><category name=\"Other\"/></variables>"
                "<band type=\"detail\" name=\"b\" height=\"10\" dataset=\"dsDateBodyList\">"
                "<text name=\"t1\" left=\"0\" top=\"0\" width=\"100\" height=\"5\">[GName]/[MeasureDate]</text>"
                "<text name=\"t2\" left=\"0\" top=\"5\" width=\"100\" height=\"5\">[dsDateBodyList.\"성명\"]</text>"
                "</band></report>");
        f.close();
        auto s = screen();
        s->dxButton9Click();
        QCOMPARE(shown.size(), 1);
        // None of VariableNames exists in this template, so nothing was captured.
        QVERIFY(shown[0].variables.isEmpty());
        const ReportPage &p = shown[0].pages[0];
        // The variable brackets stay literal text, while the field still resolves to the first
        // member's name.
        QCOMPARE(p.item("t1")->text, QStringLiteral("[GName]/[MeasureDate]"));
        QCOMPARE(p.item("t2")->text, QStringLiteral("가나다"));
    }

    // One double click on the page control: every later print of the screen opens the designer.
    void designerSwitchPersists()
    {
        auto fx = gym();
        auto s = screen();
        // The screen must be shown and exposed so that the double clicks reach real widgets.
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QVERIFY(!s->cbFormEdit->isChecked());
        s->dxButton9Click();
        QVERIFY(!shown.last().designer);

        // A double click that a widget inside the pages leaves unhandled is no switch.
        auto *label = s->pnlGuidance->findChild<QLabel *>();
        QVERIFY(label && label->isVisible());
        QTest::mouseDClick(label, Qt::LeftButton);
        QCOMPARE(shown.size(), 1);
        QVERIFY(!s->cbFormEdit->isChecked());

        QTabBar *tabs = s->pcGrowthPAPS->tabBar();
        // A double click on the first tab prints at once in the designer with the assessment
        // template and ticks cbFormEdit.
        QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.last().designer);
        QCOMPARE(shown.last().file, PapsPrints::AssessmentTemplate);
        QVERIFY(s->cbFormEdit->isChecked());

        // Later prints of the same screen keep to the designer, the per-member card included.
        s->dxButton5Click();
        QVERIFY(shown.last().designer);
        QCOMPARE(shown.last().file, PapsPrints::MemberCardTemplate);
        s->dxButton9Click();
        QVERIFY(shown.last().designer);
        // The graph print keeps to the preview.
        s->dxBarButton8Click();
        QVERIFY(!shown.last().designer);

        // A new screen starts with the preview again; a double click on the bar beside its tabs switches.
        auto other = screen();
        other->dxButton9Click();
        QVERIFY(!shown.last().designer);
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other.get()));
        QTabBar *bar = other->pcGrowthPAPS->tabBar();
        // A point near the bar's right end; tabAt gives -1 there, proving it lies beside the tabs
        // and not on one.
        const QPoint beside(bar->width() - 4, bar->height() / 2);
        QCOMPARE(bar->tabAt(beside), -1);
        QTest::mouseDClick(bar, Qt::LeftButton, {}, beside);
        QVERIFY(shown.last().designer);
        QCOMPARE(shown.last().file, PapsPrints::AssessmentTemplate);
    }

    // After an assessment, the cards read the assessment's rows: the bindings last for the screen.
    void assessmentRowsStayForTheCards()
    {
        auto fx = gym();
        auto s = screen();
        // The per-member card, before any assessment, reads the entry grid's rows, so the tick
        // does not narrow it and all three members print.
        s->dsDateBodyList->setChecked(gridRow(*s, "b2"), true);
        s->dxButton5Click();
        QCOMPARE(namesOn(shown.last()).size(), 3);
        // The assessment with b2 ticked binds b2's row only; after unticking, the card still reads
        // those bound rows and shows only b2.
        s->dxButton9Click();
        s->dsDateBodyList->setChecked(gridRow(*s, "b2"), false);
        s->dxButton5Click();
        QCOMPARE(namesOn(shown.last()), QStringList{QStringLiteral("나다라")});
    }

    // The graph print sets the measurement date only.
    void graphPrint()
    {
        auto fx = gym();
        auto s = screen();
        s->dxBarButton8Click();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].variables.value("MeasureDate"), QStringLiteral("'2026-12-05'"));
        // The graph sets no gym identity: GName is an empty quoted text, and there are three
        // pages.
        QCOMPARE(shown[0].variables.value("GName"), QStringLiteral("''"));
        QCOMPARE(shown[0].pages.size(), 3);
    }

    // The designer opens on the template and saves the layout back beside the program.
    void designerSavesTheTemplate()
    {
        auto fx = gym();
        auto s = screen();
        // This hook acts as the designer: it previews, renames the title object and saves back to
        // the template file; a failed QVERIFY here leaves the lambda and fails the test.
        PapsPrints::SetShowHook([](Report &r, bool designer) {
            QVERIFY(designer);
            ReportDesigner d(&r);
            d.refreshPreview();
            QVERIFY(d.previewPageCount() > 0);
            d.layout().findObject(QStringLiteral("lblTitle"))->text = QStringLiteral("체력 평가표");
            QString error;
            QVERIFY2(d.save(&error), qPrintable(error));
        });
        // Panel6DblClick opens the designer on the assessment template directly.
        s->Panel6DblClick();
        ReportLayout saved;
        QVERIFY(ReportLayout::load(ProgramDir::file(PapsPrints::AssessmentTemplate), saved).ok());
        QCOMPARE(saved.findObject(QStringLiteral("lblTitle"))->text, QStringLiteral("체력 평가표"));
        // The template stays the gym-free one the program ships: this print's values are not saved in it.
        ReportLayout shipped;
        QVERIFY(ReportLayout::load(QDir(TestDb::sourceDir()).filePath("resources/paps/" + PapsPrints::AssessmentTemplate), shipped).ok());
        // Categories equal the shipped ones, and the file's bytes contain none of this gym's
        // values, because those are given to the report at print time and not stored in the
        // layout.
        QCOMPARE(saved.categories, shipped.categories);
        QFile file(ProgramDir::file(PapsPrints::AssessmentTemplate));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const char *value : {"자르밋 태권도", "02-123-4567", "jarmit.kr"})
            QVERIFY2(!bytes.contains(value), value);
    }

    void variableTexts_data()
    {
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("url");
        QTest::newRow("bare") << "jarmit.kr" << "(http://www.jarmit.kr)";
        QTest::newRow("with www") << "www.jarmit.kr" << "(http://www.jarmit.kr)";
        QTest::newRow("with scheme") << "https://www.jarmit.kr/" << "(http://www.jarmit.kr)";
        QTest::newRow("none") << "" << "";
    }
    void variableTexts()
    {
        QFETCH(QString, web);
        QFETCH(QString, url);
        QCOMPARE(PapsPrints::UrlText(web), url);
        QCOMPARE(PapsPrints::TelText(QString()), QString());
        // TelText returns empty for an empty number; quote wraps the bracketed text in single
        // quotes.
        QCOMPARE(Report::quote(PapsPrints::TelText(QStringLiteral("02-1"))), QStringLiteral("'[TEL:02-1]'"));
    }

    // Renders the three templates with the demo gym's data to PNG files in $ZARQ2_PAPS_PNG, for looking
    // at them; without the variable it does nothing.
    void renderDemoPages()
    {
        const QString out = qEnvironmentVariable("ZARQ2_PAPS_PNG");
        // Without the variable the test is skipped, so ordinary runs write no files.
        if (out.isEmpty())
            QSKIP("set ZARQ2_PAPS_PNG to a folder to render the templates");
        // A fuller database built from three SQL scripts, in place of the small fixture the other
        // tests use.
        TestDb::Environment env({QStringLiteral("db/demo-gym.sql"), QStringLiteral("resources/paps/2010_PAPS.sql"),
                                 QStringLiteral("db/demo-gym-paps.sql")});
        env.connectGym();
        for (const QString &t : {PapsPrints::AssessmentTemplate, PapsPrints::MemberCardTemplate, PapsPrints::ItemCardTemplate})
            QFile::copy(QDir(TestDb::sourceDir()).filePath("resources/paps/" + t), ProgramDir::file(t));
        // Unlike screen(), this sets no fixed clock and no measurement day, so the screen works
        // with its own defaults.
        auto make = [](TfmGrowthPAPS &s) {
            s.FormShow();
            s.Prints().setGym(QStringLiteral("자르밋 태권도"), QStringLiteral("http://www.jarmit-tkd.kr"),
                              QStringLiteral("02-123-4567"), QStringLiteral("JARMIT TKD"));
        };
        TfmGrowthPAPS s;
        make(s);
        // The text is placed in the panel and then stored for member tkd01 with the "개별" mark
        // under today's date.
        s.pnlGuidance->FMessageText = QStringLiteral(
            "꾸준히 줄넘기를 해 온 덕분에 심폐지구력이 많이 좋아졌습니다. 유연성은 아직 또래보다 부족하니 잠들기 전 "
            "10분씩 스트레칭을 함께 해 주세요. 다음 측정에서는 앉아윗몸앞으로굽히기 2등급을 목표로 하겠습니다.");
        s.SaveMemberMessage(QStringLiteral("tkd01"), QStringLiteral("개별"), QDate::currentDate());
        s.cbClass->setCurrentIndex(7); // Class 6
        QDir().mkpath(out);
        // Fails unless a print was captured without warnings, then exports the last captured pages
        // as PNG images into the chosen folder.
        auto render = [&](const QString &name) {
            QVERIFY(!shown.isEmpty());
            QVERIFY2(shown.last().warnings.isEmpty(), qPrintable(shown.last().warnings.join('\n')));
            ReportExport::images(shown.last().pages, QDir(out).filePath(name + ".png"), "PNG", 110);
        };
        s.dxButton9Click();
        render("assessment");
        // The screen itself, with the guidance panel under the grid.
        s.resize(1004, 680);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        s.grab().save(QDir(out).filePath("screen.png"));
        s.hide();

        // A second screen in card layout: first the per-member card for class 6, then the per-item
        // card over all classes for months 9 to 12.
        TfmGrowthPAPS cards;
        make(cards);
        cards.UseCardLayout();
        cards.cbClass->setCurrentIndex(7);
        cards.dxButton5Click();
        render("card-member");
        cards.cbClass->setCurrentIndex(0);
        cards.cb2->setChecked(true);
        cards.cbBodyItem->setCurrentIndex(cards.cbBodyItem->findText(QStringLiteral("왕복오래달리기")));
        cards.cbMonth1->setCurrentIndex(8);
        cards.cbMonth2->setCurrentIndex(11);
        cards.dxButton5Click();
        render("card-item");
    }
};

// Runs the slots above as a UI test.
ZARQ2_UI_TEST_MAIN(TestPapsPrints)
#include "tst_papsprints.moc"
