/*
 * Checks the printed questionnaire TrptMQuestions against a gym database that is rebuilt for every
 * test from the demo personality data plus four members. Each test sets the member list and gym
 * details through prepare, which ends in Prepare, and then looks up report objects on the
 * generated pages by name. The tests cover which stored statement lands in which slot, member
 * captions and the name box, pictures read from the program folder's image/ directory, the paths
 * LogoFile accepts, and the cases where nothing is printed.
 */
#include "programdir.h"
#include "reportfonts.h"
#include "sheetdump.h"
#include "testdb.h"
#include "trptmquestions.h"
#include "uitestmain.h"
#include <QtTest>

namespace {
// A missing object gives an empty string, so an absent slot and a blank slot compare the same.
QString textOf(const ReportPage &page, const QString &name)
{
    const ReportObject *o = page.item(name);
    return o ? o->text : QString();
}

// The statement of an item as the demo data holds it, with the mark after it.
QString statement(TestDb::GymDatabase &gym, int group, int part, int no)
{
    // Reads the first cell of the result and appends the answer mark, because the sheet prints
    // each statement that way.
    return gym.connection()
               .select(QStringLiteral("select content from m_questions where groupNo=%1 and partno=%2 and no=%3")
                           .arg(group).arg(part).arg(no))
               .value(0, 0)
               .toString()
           + QStringLiteral("(   )");
}

QImage imageOf(const ReportPage &page, const QString &name)
{
    const ReportObject *o = page.item(name);
    return o ? o->picture.image() : QImage();
}

// The engine always hands out a page; without page rows it stays empty.
bool noQuestionPage(TrptMQuestions &sheet)
{
    // Passes when there are no page rows and at most one page, and that page, if any, holds no
    // items.
    const auto &pages = sheet.report().pages();
    return sheet.pages().rowCount() == 0 && pages.size() <= 1 && (pages.isEmpty() || pages[0].items.isEmpty());
}

QImage fileImage(const QString &path)
{
    // The file is loaded through ReportPicture, so the expected image is decoded the same way the
    // report decodes its own.
    ReportPicture p;
    p.load(path);
    return p.image();
}
}

class TestQuestionnaire : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb::Environment> m_env;

    void prepare(TrptMQuestions &sheet, const QString &uids)
    {
        // uids is SQL-style text of quoted identifiers separated by commas; an empty string asks
        // for the blank set. Every field must be set before Prepare reads them.
        sheet.FUidList = uids;
        sheet.FGym.FGymName = QStringLiteral("자르밋 태권도");
        sheet.FGym.FTel = QStringLiteral("02-123-4567");
        sheet.FGym.FWebAddress = QStringLiteral("zarmit.kr");
        sheet.FGym.FMartialArt = QStringLiteral("태권도");
        sheet.Prepare();
    }

    // Copies our pictures into image/ of the test's program folder; only the names given.
    void installPictures(const QStringList &names)
    {
        const QDir source(TestDb::sourceDir() + QStringLiteral("/resources/personality/image"));
        // The image folder may not exist yet in a fresh program folder, and QFile::copy does not
        // create directories.
        QDir(ProgramDir::path()).mkpath(QStringLiteral("image"));
        for (const QString &n : names)
            QVERIFY(QFile::copy(source.filePath(n), ProgramDir::file(QStringLiteral("image/") + n)));
    }

private slots:
    void initTestCase() { ReportFonts::install(); }
    void init()
    {
        // The environment is built anew for each test function, so a test that deletes statements
        // leaves the next one untouched.
        m_env = std::make_unique<TestDb::Environment>(QStringList{"db/demo-gym-personality.sql"});
        m_env->connectGym();
        // 'o''k' is an escaped quote, so the stored uid is o'k; identifiersAreData relies on it.
        m_env->gym().exec("insert into members (uid, uname, sex) values ('m1', '나리', '여'), ('m2', '가람', '남'), "
                          "('m3', '다온', '남'), ('o''k', '라온', '여')");
    }
    void cleanup() { m_env.reset(); }

    void blankSet_data()
    {
        QTest::addColumn<QString>("uids");
        QTest::newRow("empty") << QString();
        // This row expects the same blank two-page set as the empty list.
        QTest::newRow("one short identifier") << "'a'";
    }
    void blankSet()
    {
        QFETCH(QString, uids);
        TrptMQuestions sheet;
        prepare(sheet, uids);
        const auto &pages = sheet.report().pages();
        // Two pages hold the 80 statements, 40 slots each.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(sheet.report().layout().name, QStringLiteral("성격유형검사 질문지")); // the preview's and PDF's title
        auto &gym = m_env->gym();
        for (const ReportPage &page : pages) {
            QCOMPARE(textOf(page, "lblName"), QString());
            // No name box on the paper.
            const ReportObject *box = page.item("SRect");
            // The box either does not exist or has been moved past the page's right edge.
            QVERIFY(!box || box->left() >= page.size.width());
        }
        // Slots Q10 to Q19 take group 1 part 1, Q20 to Q29 group 1 part 2, Q30 to Q39 group 2 part
        // 1, and Q40 to Q49 group 2 part 2; page 2 repeats this for groups 3 and 4.
        QCOMPARE(textOf(pages[0], "Q10"), statement(gym, 1, 1, 1));
        QCOMPARE(textOf(pages[0], "Q19"), statement(gym, 1, 1, 10));
        QCOMPARE(textOf(pages[0], "Q20"), statement(gym, 1, 2, 1));
        QCOMPARE(textOf(pages[0], "Q30"), statement(gym, 2, 1, 1));
        QCOMPARE(textOf(pages[0], "Q49"), statement(gym, 2, 2, 10));
        QCOMPARE(textOf(pages[1], "Q10"), statement(gym, 3, 1, 1));
        QCOMPARE(textOf(pages[1], "Q29"), statement(gym, 3, 2, 10));
        QCOMPARE(textOf(pages[1], "Q49"), statement(gym, 4, 2, 10));
        // First pole on the left, second on the right, on the same line.
        QCOMPARE(pages[0].item("Q10")->top(), pages[0].item("Q20")->top());
        QVERIFY(pages[0].item("Q10")->left() < pages[0].item("Q20")->left());
        QCOMPARE(textOf(pages[0], "lblGymName"), QStringLiteral("자르밋 태권도 T.02-123-4567"));
        QCOMPARE(textOf(pages[0], "lblDomain"), QStringLiteral("http://www.zarmit.kr"));
        QVERIFY(!pages[0].find(QStringLiteral("운동만 시키는 스포츠가 아니라 행동철학입니다.")).isEmpty());
    }

    void twoMembersInNameOrder()
    {
        TrptMQuestions sheet;
        prepare(sheet, "'m1','m2'");
        const auto &pages = sheet.report().pages();
        // Each member gets both pages. The pages follow member names (가람 before 나리), not the order
        // of the list, which names m1 first.
        QCOMPARE(pages.size(), 4);
        const QStringList names{textOf(pages[0], "lblName"), textOf(pages[1], "lblName"), textOf(pages[2], "lblName"),
                                textOf(pages[3], "lblName")};
        QCOMPARE(names, (QStringList{"이름 : 가람(남)", "이름 : 가람(남)", "이름 : 나리(여)", "이름 : 나리(여)"}));
        auto &gym = m_env->gym();
        QCOMPARE(textOf(pages[0], "Q10"), statement(gym, 1, 1, 1));
        QCOMPARE(textOf(pages[1], "Q10"), statement(gym, 3, 1, 1));
        QCOMPARE(textOf(pages[2], "Q10"), statement(gym, 1, 1, 1));
        QCOMPARE(textOf(pages[3], "Q49"), statement(gym, 4, 2, 10));
        for (const ReportPage &page : pages) {
            const ReportObject *box = page.item("SRect");
            QVERIFY(box);
            QVERIFY(box->right() < page.size.width());
            // The caption's top-left corner must fall inside the box.
            QVERIFY(box->rect.contains(page.item("lblName")->rect.topLeft()));
        }
        dumpPages(pages, "questionnaire-members");
    }

    // Identifiers travel as parameters: a quote in one is data, not SQL.
    void identifiersAreData()
    {
        TrptMQuestions sheet;
        // The text tries to close the list and add an always-true condition. Only o'k and m3
        // match, and 다온 comes before 라온 by name.
        prepare(sheet, "'o''k','m3') or ('1'='1'");
        const auto &pages = sheet.report().pages();
        // Only the two named members; the rest of the text matches nobody.
        QCOMPARE(pages.size(), 4);
        QCOMPARE(textOf(pages[0], "lblName"), QStringLiteral("이름 : 다온(남)"));
        QCOMPARE(textOf(pages[2], "lblName"), QStringLiteral("이름 : 라온(여)"));
    }

    void unknownMembersPrintNothing()
    {
        TrptMQuestions sheet;
        prepare(sheet, "'nobody','ghost'");
        // Unlike the single short identifier in blankSet, these two unknown identifiers must give
        // no question page.
        QVERIFY(noQuestionPage(sheet));
    }

    void pictures()
    {
        // Pictures 1 to 4 go to the two pages, and 태권도.jpg is the logo chosen by the martial art
        // set in prepare.
        installPictures({"1.jpg", "2.jpg", "3.jpg", "4.jpg", "태권도.jpg"});
        TrptMQuestions sheet;
        prepare(sheet, QString());
        const auto &pages = sheet.report().pages();
        QCOMPARE(pages.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Page i uses files 2i+1 and 2i+2: page 0 gets 1.jpg and 2.jpg, and page 1 gets 3.jpg
            // and 4.jpg.
            QCOMPARE(imageOf(pages[i], "Img1"), fileImage(ProgramDir::file(QStringLiteral("image/%1.jpg").arg(2 * i + 1))));
            QCOMPARE(imageOf(pages[i], "Img2"), fileImage(ProgramDir::file(QStringLiteral("image/%1.jpg").arg(2 * i + 2))));
            QCOMPARE(imageOf(pages[i], "ImgLogo"), fileImage(ProgramDir::file(QStringLiteral("image/태권도.jpg"))));
        }
        dumpPages(pages, "questionnaire-blank");
    }

    // Without a file the layout's own (empty) picture stays: page 2 must not show page 1's pictures.
    void missingPictures()
    {
        // Only page 1's pictures and no logo are installed.
        installPictures({"1.jpg", "2.jpg"});
        TrptMQuestions sheet;
        prepare(sheet, QString());
        const auto &pages = sheet.report().pages();
        QCOMPARE(pages.size(), 2);
        QVERIFY(!imageOf(pages[0], "Img1").isNull());
        QVERIFY(imageOf(pages[1], "Img1").isNull());
        QVERIFY(imageOf(pages[1], "Img2").isNull());
        // The martial art in prepare names 태권도.jpg, which was not copied here.
        QVERIFY(imageOf(pages[0], "ImgLogo").isNull());
    }

    void logoFile_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("file");
        // An accepted name becomes "image/<art>.jpg", blank included. An empty name, a parent
        // reference, either slash, an absolute path or a drive prefix gives an empty result.
        QTest::newRow("plain") << "태권도" << "image/태권도.jpg";
        QTest::newRow("with a blank") << "태권 도" << "image/태권 도.jpg";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("up a folder") << "../logo" << "";
        QTest::newRow("dots alone") << ".." << "";
        QTest::newRow("slash") << "sub/logo" << "";
        QTest::newRow("backslash") << "sub\\logo" << "";
        QTest::newRow("absolute") << "/etc/logo" << "";
        QTest::newRow("drive") << "C:logo" << "";
    }
    void logoFile()
    {
        QFETCH(QString, art);
        QFETCH(QString, file);
        QCOMPARE(TrptMQuestions::LogoFile(art), file);
    }

    // A martial art that points out of image/ loads nothing, even when that file exists.
    void logoStaysInImageFolder()
    {
        installPictures({"태권도.jpg"});
        // The file is copied to the program folder root, so "../outside" resolved from image/
        // would find a real file.
        QVERIFY(QFile::copy(ProgramDir::file("image/태권도.jpg"), ProgramDir::file("outside.jpg")));
        TrptMQuestions sheet;
        // Prepare is called directly, without prepare(), so only the martial art is set.
        sheet.FGym.FMartialArt = QStringLiteral("../outside");
        sheet.Prepare();
        QVERIFY(imageOf(sheet.report().pages().first(), "ImgLogo").isNull());
    }

    void fewerThan40Statements()
    {
        // Page 1 loses its last five statements, page 2 the five of the same places.
        m_env->gym().exec("delete from m_questions where groupNo in (2, 4) and partno = 2 and no > 5");
        TrptMQuestions sheet;
        prepare(sheet, QString());
        const auto &pages = sheet.report().pages();
        QCOMPARE(pages.size(), 2);
        QCOMPARE(sheet.report().layout().name, QStringLiteral("성격유형검사 질문지")); // the preview's and PDF's title
        auto &gym = m_env->gym();
        // Q44 is group 2 part 2 item 5, the last item kept on page 1.
        QCOMPARE(textOf(pages[0], "Q44"), statement(gym, 2, 2, 5));
        QCOMPARE(textOf(pages[1], "Q44"), statement(gym, 4, 2, 5));
        for (int q = 45; q <= 49; ++q) {
            QCOMPARE(textOf(pages[0], QStringLiteral("Q%1").arg(q)), QString());
            QCOMPARE(textOf(pages[1], QStringLiteral("Q%1").arg(q)), QString());
        }
    }

    void noStatementsNoPages()
    {
        // With no statements at all, even the blank set prints nothing.
        m_env->gym().exec("delete from m_questions");
        TrptMQuestions sheet;
        prepare(sheet, QString());
        QVERIFY(noQuestionPage(sheet));
    }
};

ZARQ2_UI_TEST_MAIN(TestQuestionnaire)
#include "tst_questionnaire.moc"
