/*
 * Drives the personality screen TfmcMbti directly: its option grid, layout and member lookup, and
 * what its two buttons hand to the result sheet and the questionnaire sheet. Each test starts from
 * a fresh gym database holding two members and a central database with weights. It also installs
 * preview hooks that record each sheet in place of showing it. The hooks write into m_seen,
 * m_questionsUids and m_questionsSheets, which init zeroes, so a test reads only its own clicks.
 * Cleanup removes the hooks before the databases go, and two tests clear the hooks to run the real
 * modal previews, closing them from timers.
 */
#include "centraldb.h"
#include "messageservice.h"
#include "reportfonts.h"
#include "sheetdump.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmcmbti.h"
#include "trptmbti.h"
#include "trptmquestions.h"
#include "uitestmain.h"
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// Option letters in axis order, two per axis: index 2a is the first pole of axis a and 2a+1 the
// second, so axis 0 is E/I and axis 3 is J/P.
const char *const Letters = "EISNTFJP";

// Returns 1 for any argument; init passes it to CentralDatabase::insertWeights as the function for
// the weights.
int one(int)
{
    return 1;
}

// The letters of the checked options, axis by axis, item by item.
QString checkedLetters(const TfmcMbti &form)
{
    QString s;
    // Walks 4 axes by 10 items by 2 poles, 80 options in all; with one choice per item, a form
    // where every item is answered gives 40 letters.
    for (int a = 0; a < 4; ++a)
        for (int n = 1; n <= 10; ++n)
            for (int p = 0; p < 2; ++p)
                if (form.Option(QLatin1Char(Letters[2 * a + p]), n)->isChecked())
                    s += QLatin1Char(Letters[2 * a + p]);
    return s;
}

QString label(const TfmcMbti &form, const char *name)
{
    auto *l = form.findChild<QLabel *>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}

// What "결과보기" handed to the sheet.
struct Seen
{
    // Count of result sheets the hook saw; stays 0 when Button2 ends in an error.
    int sheets = 0;
    // Type code and the name and date label texts of the last sheet seen; name and date are empty
    // when no member was set.
    QString type, name, date;
    // The sheet's FScore1 to FScore4, in axis order.
    QList<qint32> scores;
};
}

class TestScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb::Environment> m_env;
    std::unique_ptr<CentralDatabase> m_central;
    std::unique_ptr<RecordingMessageService> m_messages;
    // Filled by the result hook installed in init and zeroed there, since this test object
    // outlives each test.
    Seen m_seen;
    QString m_questionsUids;
    int m_questionsSheets = 0;

private slots:
    // Runs once before all tests, so the report fonts are in place for every sheet built.
    void initTestCase() { ReportFonts::install(); }
    void init()
    {
        m_messages = std::make_unique<RecordingMessageService>();
        m_env = std::make_unique<TestDb::Environment>();
        m_env->connectGym();
        // kim01 has a valid birth date; lee02 carries month '13', which setUidUnknownOrUndated
        // relies on for a member without a date.
        m_env->gym().exec("insert into members (uid, uname, sex, uyear, umonth, uday) values "
                          "('kim01', '김하늘', '여', 2016, '05', '03'), ('lee02', '이바다', '남', 2015, '13', '01')");
        m_central = std::make_unique<CentralDatabase>();
        // Fills the central weights that Button2 reads; the scores asserted below come from these.
        m_central->insertWeights(80, one);
        // Points the conmorvelta connection at this test's central database, so the form reads the
        // weights just inserted.
        m_env->dm().conmorvelta.setDatabase(m_central->name());
        m_seen = Seen();
        m_questionsUids.clear();
        m_questionsSheets = 0;
        // The hooks are static on TfmcMbti and capture this; they receive each sheet in place of
        // the preview, so no modal window opens and the test reads what the screen put on the
        // sheet.
        TfmcMbti::SetPreviewHooks(
            [this](Trptmbti &sheet) {
                ++m_seen.sheets;
                m_seen.type = sheet.FTypeCode;
                m_seen.scores = {sheet.FScore1, sheet.FScore2, sheet.FScore3, sheet.FScore4};
                m_seen.name = sheet.report().object("lblName").text;
                m_seen.date = sheet.report().object("lblDate").text;
            },
            [this](TrptMQuestions &sheet) {
                ++m_questionsSheets;
                m_questionsUids = sheet.FUidList;
            });
    }
    void cleanup()
    {
        // Hooks are cleared first because they capture this and write into members that outlive
        // the databases reset next.
        TfmcMbti::SetPreviewHooks({}, {});
        m_env.reset();
        m_central.reset();
        m_messages.reset();
    }

    void startsOnSecondPoles()
    {
        TfmcMbti form;
        QCOMPARE(form.objectName(), QString("fmcMbti"));
        QCOMPARE(form.windowTitle(), QStringLiteral("우리아이 성격심리"));
        // 40 letters in checkedLetters order: before any member is set, all ten items of every
        // axis sit on the second pole.
        QCOMPARE(checkedLetters(form), QString(10, 'I') + QString(10, 'N') + QString(10, 'F') + QString(10, 'P'));
        QCOMPARE(form.Button1->text(), QStringLiteral("설문지인쇄"));
        QCOMPARE(form.Button2->text(), QStringLiteral("결과보기"));
    }

    void optionsByLetterAndItem()
    {
        TfmcMbti form;
        // Letters match without regard to case, while object names use the lower-case letter
        // followed by the item number.
        QCOMPARE(form.Option('E', 3), form.Option('e', 3));
        QCOMPARE(form.Option('p', 10)->objectName(), QString("p10"));
        QCOMPARE(form.Option('n', 1)->text(), QStringLiteral("직관"));
        // An unknown letter or an item past 10 gives null in place of an option.
        QVERIFY(!form.Option('X', 1));
        QVERIFY(!form.Option('E', 11));
        // One choice per item: picking one side drops the other.
        form.Option('T', 4)->click();
        QVERIFY(form.Option('T', 4)->isChecked());
        QVERIFY(!form.Option('F', 4)->isChecked());
        // Clicking one item leaves every other item as it was.
        QVERIFY(!form.Option('T', 5)->isChecked());
    }

    // Cells of four columns, item n at y = 60 + 34 (n - 1) of the body under the 45-pixel header.
    void layout()
    {
        TfmcMbti form;
        const int columns[4] = {29, 181, 333, 485};
        for (int a = 0; a < 4; ++a)
            for (int n : {1, 10}) {
                QWidget *cell = form.Option(QLatin1Char(Letters[2 * a]), n)->parentWidget();
                // Column x steps by 152 while cells are 154 wide; item 10 sits at y = 60 + 34 * 9
                // = 366 in the body, and 34-pixel rows with 35-pixel cells overlap by one pixel.
                QCOMPARE(cell->geometry(), QRect(columns[a], 60 + 34 * (n - 1), 154, 35));
                // Mapped into the form, the header adds 45: item 10 lands at y = 411.
                QCOMPARE(cell->mapTo(&form, QPoint(0, 0)).y(), 45 + 60 + 34 * (n - 1));
                // First pole left, second right.
                QVERIFY(form.Option(QLatin1Char(Letters[2 * a]), n)->x() < form.Option(QLatin1Char(Letters[2 * a + 1]), n)->x());
            }
        // Both buttons share y = 423, one at the left edge of the first column, one further right.
        QCOMPARE(form.Button1->geometry(), QRect(29, 423, 110, 34));
        QCOMPARE(form.Button2->geometry(), QRect(528, 423, 110, 34));
        QCOMPARE(form.lblUName->x(), 249);
    }

    void setUidShowsMemberAndResets()
    {
        TfmcMbti form;
        form.Option('E', 1)->click();
        form.Option('S', 7)->click();
        // SetUid loads the member and resets every answer, so the E1 and S7 clicked above fall
        // back to I1 and N7.
        form.SetUid("kim01");
        QCOMPARE(form.lblUName->text(), QStringLiteral("성명:김하늘 성별:여 생년월일:2016.05.03"));
        QCOMPARE(form.FMemberName, QStringLiteral("김하늘"));
        QCOMPARE(form.FBirthDate.date(), QDate(2016, 5, 3));
        QVERIFY(form.Option('I', 1)->isChecked());
        QVERIFY(form.Option('N', 7)->isChecked());
        // The screen works on the identifier alone; the base field keeps what it had.
        QCOMPARE(form.FUid, QString());
        form.Option('E', 2)->click();
        form.Option('T', 5)->click();
        // Clicked after SetUid, so the dumped screen shows first and second poles side by side.
        dumpWidget(form, "screen");
    }

    void setUidUnknownOrUndated()
    {
        TfmcMbti form;
        form.SetUid("nobody");
        // An unknown uid leaves each prefix in the label with nothing after it.
        QCOMPARE(form.lblUName->text(), QStringLiteral("성명: 성별: 생년월일:"));
        form.SetUid("lee02"); // month 13 makes no date
        QCOMPARE(form.lblUName->text(), QStringLiteral("성명:이바다 성별:남 생년월일:"));
        // The month 13 row yields no valid date, yet name and sex still show.
        QVERIFY(!form.FBirthDate.isValid());
    }

    void resultAsReset()
    {
        TfmcMbti form;
        form.SetUid("kim01");
        // kim01 was just set, so every answer is on the second pole and the type comes out INFP.
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QCOMPARE(m_seen.sheets, 1);
        QCOMPARE(m_seen.type, QString("INFP"));
        // Scores for the all-second-pole answers: 19 on the first axis and 21 on the other three.
        QCOMPARE(m_seen.scores, (QList<qint32>{19, 21, 21, 21}));
        QCOMPARE(m_seen.name, QStringLiteral("이름 : 김하늘"));
        QCOMPARE(m_seen.date, QStringLiteral("(생년월일:2016.05.03)"));
        // Hidden labels: sums r1..r8 (first pole, second pole per axis), scores, letters.
        const QStringList sums{label(form, "r1"), label(form, "r2"), label(form, "r7"), label(form, "r8")};
        QCOMPARE(sums, (QStringList{"0", "10", "0", "10"}));
        QCOMPARE(label(form, "w1"), QString("19"));
        QCOMPARE(label(form, "w4"), QString("21"));
        const QStringList letters{label(form, "l1"), label(form, "L2"), label(form, "L3"), label(form, "L4")};
        QCOMPARE(letters, (QStringList{"I", "N", "F", "P"}));
        // The result labels stay on the form but hidden.
        for (const char *n : {"r1", "w1", "l1", "L4"})
            QVERIFY(form.findChild<QLabel *>(n)->isHidden());
        // Again without changes: the same.
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        // A second click makes a second sheet with identical values, so nothing accumulates across
        // clicks and no message is raised.
        QCOMPARE(m_seen.sheets, 2);
        QCOMPARE(m_seen.type, QString("INFP"));
        QCOMPARE(m_seen.scores, (QList<qint32>{19, 21, 21, 21}));
        QVERIFY(m_messages->entries.isEmpty());
    }

    void tieOnAxisOne()
    {
        TfmcMbti form;
        // Five E clicks leave items 6 to 10 on I: a 5 to 5 tie on axis one.
        for (int n = 1; n <= 5; ++n)
            form.Option('e', n)->click();
        // One T click leaves axis three at T 1 against F 9.
        form.Option('T', 2)->click();
        form.Button2Click();
        // The 5 to 5 tie goes to the first pole, giving E with score 1; T 1 against F 9 gives F
        // with 17, and the untouched axes stay at 21.
        QCOMPARE(m_seen.type, QString("ENFP"));
        QCOMPARE(m_seen.scores, (QList<qint32>{1, 21, 17, 21}));
        QCOMPARE(label(form, "l1"), QString("E"));
        QCOMPARE(label(form, "r1"), QString("5"));
        QCOMPARE(label(form, "r2"), QString("5"));
        QCOMPARE(label(form, "r5"), QString("1"));
        QCOMPARE(label(form, "r6"), QString("9"));
    }

    void resultBeforeAnyMember()
    {
        TfmcMbti form;
        // No SetUid before the click: the sheet is still made, with empty name and date labels
        // rather than prefixed ones.
        form.Button2Click();
        QCOMPARE(m_seen.sheets, 1);
        QCOMPARE(m_seen.name, QString());
        QCOMPARE(m_seen.date, QString());
    }

    void weightsErrorShowsBoxAndNoSheet()
    {
        // Dropping the central m_questions table makes Button2's weight read fail.
        m_central->exec("drop table m_questions");
        TfmcMbti form;
        form.show();
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        // Error path: one error box naming the table, and no sheet reaches the hook.
        QCOMPARE(m_seen.sheets, 0);
        QCOMPARE(m_messages->entries.size(), 1);
        QCOMPARE(m_messages->last().kind, MessageService::Kind::Error);
        QVERIFY(m_messages->last().text.contains("m_questions"));
    }

    void questionnaireGetsSelection()
    {
        TfmcMbti form;
        // Before SetSelectedUids the questionnaire gets an empty uid list.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(m_questionsSheets, 1);
        QCOMPARE(m_questionsUids, QString());
        form.SetSelectedUids("'kim01','lee02'");
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QCOMPARE(m_questionsSheets, 2);
        // The selection string is handed on exactly as given, quotes included.
        QCOMPARE(m_questionsUids, QString("'kim01','lee02'"));
    }

    // Without a hook both buttons open the engine's modal preview, owned by the screen.
    void previewsOpenAndClose()
    {
        // With both hooks cleared the buttons open real modal previews, which block until closed.
        TfmcMbti::SetPreviewHooks({}, {});
        TfmcMbti form;
        form.show();
        QStringList seen;
        // Each click blocks in the preview's own event loop, so the closing timer must be armed
        // before the click; it fires from inside that loop and closes whatever modal window is
        // active.
        auto closeSoon = [&seen] {
            QTimer::singleShot(50, [&seen] {
                if (QWidget *w = QApplication::activeModalWidget()) {
                    seen << w->windowTitle();
                    w->close();
                }
            });
        };
        closeSoon();
        form.Button2Click();
        closeSoon();
        form.Button1Click();
        // Two titles mean both previews opened and each was closed by its own timer.
        QCOMPARE(seen.size(), 2);
        QVERIFY(m_messages->entries.isEmpty());
    }

    void questionnaireErrorShowsBoxAndNoPreview()
    {
        TfmcMbti::SetPreviewHooks({}, {});
        // This time m_questions is dropped from the gym database, which Button1's questionnaire
        // reads.
        m_env->gym().exec("drop table m_questions");
        TfmcMbti form;
        form.show();
        bool opened = false;
        // Armed before the click: had a preview opened, the timer would close it and set opened.
        QTimer::singleShot(200, [&opened] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        // The failing questionnaire raises one error box and never opens its preview.
        QVERIFY(!opened);
        QCOMPARE(m_messages->entries.size(), 1);
        QCOMPARE(m_messages->last().kind, MessageService::Kind::Error);
    }

    void thresholdPicture_data()
    {
        // The rows pin the cut at 128: green or blue at 128 gives red, both at 129 gives white
        // even with no red at all, and zero alpha counts as white whatever the colour.
        QTest::addColumn<QColor>("in");
        QTest::addColumn<QColor>("out");
        QTest::newRow("light grey") << QColor(200, 200, 200) << QColor(Qt::white);
        QTest::newRow("dark red part ignored") << QColor(0, 129, 129) << QColor(Qt::white);
        QTest::newRow("green at the edge") << QColor(255, 128, 255) << QColor(255, 0, 0);
        QTest::newRow("blue at the edge") << QColor(255, 255, 128) << QColor(255, 0, 0);
        QTest::newRow("black") << QColor(Qt::black) << QColor(255, 0, 0);
        QTest::newRow("transparent counts as white") << QColor(0, 0, 0, 0) << QColor(Qt::white);
    }
    void thresholdPicture()
    {
        QFETCH(QColor, in);
        QFETCH(QColor, out);
        // A uniform 3x2 picture, so any pixel shows the result; the last one, (2,1), is checked.
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(in);
        const QImage result = TfmcMbti::ThresholdPicture(picture);
        QCOMPARE(result.size(), picture.size());
        // The result is 24 bits deep, with no alpha channel.
        QCOMPARE(result.depth(), 24);
        QCOMPARE(result.pixelColor(2, 1), out);
    }

    void button3TurnsFirstIconTwoColoured()
    {
        TfmcMbti form;
        const QImage before = form.Image1->pixmap().toImage();
        // Button3 exists only as an action in the form's context menu.
        QCOMPARE(form.contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(form.actions().contains(form.actButton3));
        form.actButton3->trigger();
        const QImage after = form.Image1->pixmap().toImage();
        QCOMPARE(after.size(), before.size());
        int red = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const QColor c = after.pixelColor(x, y);
                // After thresholding, each pixel must be pure white or pure red.
                QVERIFY(c == QColor(Qt::white) || c == QColor(255, 0, 0));
                red += c == QColor(255, 0, 0);
            }
        // At least one red pixel shows the icon was not simply blanked.
        QVERIFY(red > 0);
    }
};

ZARQ2_UI_TEST_MAIN(TestScreen)
#include "tst_screen.moc"
