/*
 * Tests the scorebook report TrptScorebook and its dialog TfmScorebook against a fresh gym
 * database per test, filled through PromotionFixture. The report tests call Prepare directly and
 * inspect page items by name. They cover the column width derived from the item count, up to two
 * member sheets per page, the fields each sheet prints and the outline from members to pages. The
 * dialog tests tick members in the hosted TfmMemberList, type dates and use ModalWatch to read and
 * close the preview the print button opens, with refusals checked through RecordingMessageService.
 */
#include "messageservice.h"
#include "modalwatch.h"
#include "promotionfixture.h"
#include "reportoutline.h"
#include "reportpage.h"
#include "reportpreview.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmmain.h"
#include "tfmmemberlist.h"
#include "tfmscorebook.h"
#include "tpanel.h"
#include "trptscorebook.h"
#include "uitestmain.h"
#include "dateinput.h"
#include "typedate.h"
#include <QPushButton>

using namespace PromotionFixture;

// The score sheets and the score book dialog on a gym database of their own.
class TestScorebook : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;
    std::unique_ptr<TfmMain> main;
    std::unique_ptr<RecordingMessageService> messages;

    TestDb::GymDatabase &gym() { return env->gym(); }

    // Builds the report for a quoted uid list and a test date at midnight, runs Prepare so the
    // pages exist, and hands ownership to the caller.
    std::unique_ptr<TrptScorebook> run(const QString &uids, const QDate &date)
    {
        auto r = std::make_unique<TrptScorebook>();
        r->FUidList = uids;
        r->FTestDate = QDateTime(date, QTime(0, 0));
        r->Prepare();
        return r;
    }
    // Texts of every object named name on the page in itemsNamed order, so the i-th entries of
    // different names can be paired into one sheet's line.
    static QStringList texts(const ReportPage &p, const QString &name)
    {
        QStringList out;
        for (const ReportObject *o : p.itemsNamed(name))
            out << o->text;
        return out;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        main = std::make_unique<TfmMain>();
        messages = std::make_unique<RecordingMessageService>();
    }
    void cleanup()
    {
        messages.reset();
        main.reset();
        env.reset();
    }

    void threeItemsGive191PixelColumns()
    {
        member(gym(), "kim", QStringLiteral("김민준"));
        items(gym(), {QStringLiteral("품새"), QStringLiteral("겨루기"), QStringLiteral("격파")},
              {QStringLiteral("품새"), QStringLiteral("겨루기"), QStringLiteral("격파")});
        auto r = run("'kim'", QDate(2026, 12, 12));
        // The item area is 574 pixels wide (Rec1's 685 less the 111 left column), and 574 / 3 =
        // 191.33 truncates to 191.
        QCOMPARE(r->FColumnWidth, 191);
        const ReportPage &p = r->QuickRep.pages().first();
        const double band = r->QuickRep.layout().margins.left();
        QCOMPARE(p.item("vLine0")->left() - band, 111.0);
        QCOMPARE(p.item("Rec1")->width(), 685.0);
        // Divider k sits at 111 + 191k from the band's left margin.
        QCOMPARE(p.item("vLine1")->left() - band, 111.0 + 191);
        QCOMPARE(p.item("vLine2")->left() - band, 111.0 + 382);
        QCOMPARE(p.item("vLine1")->top(), p.item("vLine0")->top());
        QCOMPARE(p.item("vLine1")->height(), p.item("vLine0")->height());
        // With three items only vLine0 to vLine2 exist.
        for (int k = 3; k <= 9; ++k)
            QVERIFY(!p.item(QStringLiteral("vLine%1").arg(k)));
        // Short names in name order, centred in their columns at the top of "심사항목".
        QStringList names;
        for (int k = 1; k <= 3; ++k) {
            const ReportObject *l = p.item(QStringLiteral("lblItem%1").arg(k));
            names << l->text;
            // Centre of column k is 111 + 191(k - 1) + 95.5, for example 397.5 for k = 2.
            QCOMPARE(l->rect.center().x() - band, 111 + (k - 1) * 191 + 191 / 2.0);
            QCOMPARE(l->top(), p.item("lblItem0")->top());
            QVERIFY(l->alignment & Qt::AlignHCenter);
        }
        // The order differs from the insertion order above.
        QCOMPARE(names, QStringList({QStringLiteral("겨루기"), QStringLiteral("격파"), QStringLiteral("품새")}));
        QVERIFY(!p.item("lblItem4"));
    }

    void itemCounts_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("width");
        // Width is 574 divided by the count and truncated: 574 for one and 57 for ten; twelve
        // items still show ten at 57, and none gives 0.
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("one") << 1 << 1 << 574;
        QTest::newRow("ten") << 10 << 10 << 57;
        QTest::newRow("twelve: the first ten") << 12 << 10 << 57;
    }
    void itemCounts()
    {
        QFETCH(int, items);
        QFETCH(int, shown);
        QFETCH(int, width);
        member(gym(), "kim", QStringLiteral("김민준"));
        QStringList names, nicks;
        // Rows go in reverse, so NO 1 holds the highest number; the nicks are zero-padded so n01
        // to n12 sort in number order.
        for (int i = items; i >= 1; --i) {
            names << QStringLiteral("항목%1").arg(i);
            nicks << QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'));
        }
        PromotionFixture::items(gym(), names, nicks);
        auto r = run("'kim'", QDate(2026, 12, 12));
        QCOMPARE(r->FItemCount, shown);
        QCOMPARE(r->FColumnWidth, width);
        const ReportPage &p = r->QuickRep.pages().first();
        // A sheet is laid out even when there are no items.
        QVERIFY(p.item("lblName"));
        for (int k = 1; k <= 10; ++k) {
            const ReportObject *l = p.item(QStringLiteral("lblItem%1").arg(k));
            // lblItem k exists only for k up to the shown count and carries nick nk.
            QCOMPARE(l != nullptr, k <= shown);
            if (l)
                QCOMPARE(l->text, QStringLiteral("n%1").arg(k, 2, 10, QLatin1Char('0')));
        }
        for (int k = 1; k <= 9; ++k)
            QCOMPARE(p.item(QStringLiteral("vLine%1").arg(k)) != nullptr, k < shown);
    }

    void twoSheetsPerPageWithTheMembersLines()
    {
        member(gym(), "kim", QStringLiteral("김민준"), "8", QStringLiteral("급"), "3", 1646611200, QStringLiteral("남"));
        member(gym(), "lee", QStringLiteral("이서연"), "1", QStringLiteral("단"), "8", 1648771200, QStringLiteral("여"));
        member(gym(), "o''neil", // the fixture writes SQL text: a doubled quote
               QStringLiteral("오닐"), "2", QStringLiteral("품"), QStringLiteral("선택"));
        member(gym(), "park", QStringLiteral("박지호"));
        items(gym(), {QStringLiteral("품새")});
        // park is left out of the uid list; the three others take two pages at two sheets per
        // page.
        auto r = run("'kim','lee','o''neil'", QDate(2026, 12, 12));
        QCOMPARE(r->QuickRep.pageCount(), 2);
        const ReportPage &p1 = r->QuickRep.pages().at(0);
        const ReportPage &p2 = r->QuickRep.pages().at(1);
        QCOMPARE(p1.itemsNamed("lblName").size(), 2);
        QCOMPARE(p2.itemsNamed("lblName").size(), 1);
        // The second sheet stands 560 pixels below the first, the first at the top edge of the paper.
        QCOMPARE(p1.itemsNamed("txtTitle").at(1)->top() - p1.itemsNamed("txtTitle").at(0)->top(), 560.0);
        // Top margin 0, and the left margin in 96-dpi pixels times 25.4 / 96 rounds to 10
        // millimetres.
        QCOMPARE(r->QuickRep.layout().margins.top(), 0.0);
        QCOMPARE(std::round(r->QuickRep.layout().margins.left() * 25.4 / 96), 10.0);

        // One line per sheet joined with '|', sorted because the order of sheets across pages is
        // not asserted.
        QStringList lines;
        for (const ReportPage *p : {&p1, &p2}) {
            const auto names = texts(*p, "lblName");
            for (int i = 0; i < names.size(); ++i)
                lines << QStringList({names[i], texts(*p, "lblGender")[i], texts(*p, "lblBirth")[i],
                                      texts(*p, "lblEnter")[i], texts(*p, "lblGrade")[i], texts(*p, "lblDate")[i]})
                             .join('|');
        }
        lines.sort();
        // Grade texts: 8 with 급 shows 8급 without the third field 3, 1 with 단 and 8 shows 1단8급, and
        // 2 with 품 and 선택 shows 2품.
        QCOMPARE(lines, QStringList({QStringLiteral("김민준|남|2015-02-14|2022-03-07|8급|2026-12-12"),
                                     QStringLiteral("오닐|남|2015-02-14|2022-03-07|2품|2026-12-12"),
                                     QStringLiteral("이서연|여|2015-02-14|2022-04-01|1단8급|2026-12-12")}));
        QVERIFY(!p1.find(QStringLiteral("위 심사결과를 체육관 홈페이지에 접속하셔서 입력하여 주시기 바랍니다.")).isEmpty());
        QVERIFY(!p1.find(QStringLiteral("학부모님 확인                     (인)")).isEmpty());
        QVERIFY(!p1.find(QStringLiteral("승급심사채점표")).isEmpty());
        QVERIFY(r->QuickRep.warnings().isEmpty());

        // The outline lists every member with the page of its sheet, the second on a page too.
        const QList<ReportOutlineNode> outline = ReportOutline::build(r->QuickRep.pages());
        QCOMPARE(outline.size(), 3);
        for (const ReportOutlineNode &n : outline) {
            // A member's page is the first when its name is among page one's lblName texts,
            // otherwise the second.
            const int page = texts(p1, "lblName").contains(n.text) ? 0 : 1;
            QVERIFY2(texts(r->QuickRep.pages().at(page), "lblName").contains(n.text), qPrintable(n.text));
            QCOMPARE(n.children.size(), 1);
            QVERIFY(n.children[0].isPage);
            QCOMPARE(n.children[0].page, page);
            // Page children hold the zero-based page index, while their text is built from the
            // one-based number.
            QCOMPARE(n.children[0].text, ReportOutline::pageText(page + 1));
        }
    }

    void dialogHostsTheListAndPrintsTheTickedMembers()
    {
        member(gym(), "kim", QStringLiteral("김민준"));
        member(gym(), "lee", QStringLiteral("이서연"));
        member(gym(), "park", QStringLiteral("박지호"));
        items(gym(), {QStringLiteral("품새"), QStringLiteral("겨루기")});
        TfmScorebook dlg;
        // The dialog opens at 370 by 640 with today's date, and its member list, hosted in Panel3,
        // is set to scorebook printing with that same date.
        QCOMPARE(dlg.size(), QSize(370, 640));
        QCOMPARE(dlg.deTestDate->date(), QDate::currentDate());
        TfmMemberList *list = dlg.MemberList();
        QVERIFY(list);
        QCOMPARE(list->parentWidget(), static_cast<QWidget *>(dlg.Panel3));
        QCOMPARE(list->FPrintKind, int(TfmMemberList::PrintScoreBook));
        QCOMPARE(list->FTestDate.date(), QDate::currentDate());

        dlg.deTestDate->setDate(QDate(2026, 12, 19));
        // Setting the date edit pushes the date, at midnight, into the list's FTestDate.
        QCOMPARE(list->FTestDate, QDateTime(QDate(2026, 12, 19), QTime(0, 0)));
        // Typed, the test date is the one typed, or a refused text leaves the list's date alone.
        typeDate(dlg.deTestDate, QStringLiteral("2026.12.26"));
        QCOMPARE(list->FTestDate, QDateTime(QDate(2026, 12, 26), QTime(0, 0)));
        // An invalid day is refused: both the edit and the list keep the previous date, and one
        // message is raised and cleared below.
        typeDate(dlg.deTestDate, QStringLiteral("2026-12-32"));
        QCOMPARE(dlg.deTestDate->date(), QDate(2026, 12, 26));
        QCOMPARE(list->FTestDate, QDateTime(QDate(2026, 12, 26), QTime(0, 0)));
        QCOMPARE(messages->entries.size(), 1);
        messages->clear();
        typeDate(dlg.deTestDate, QStringLiteral("20261219"));
        QCOMPARE(list->FTestDate, QDateTime(QDate(2026, 12, 19), QTime(0, 0)));

        // "설정" with nothing ticked: the list refuses.
        {
            // The watch lives only in this block, so its timer is gone before the real preview
            // below; a count of 0 shows no preview opened.
            ModalWatch none([](QWidget *) {});
            QTest::mouseClick(dlg.bStart, Qt::LeftButton);
            QCOMPARE(none.count(), 0);
        }
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().text, QStringLiteral("인쇄할 내용이 없습니다."));

        // SearchMembers fills the grid with all three members, then kim and park are ticked.
        list->SearchMembers();
        QCOMPARE(list->rowCount(), 3);
        list->GridListMarkerClick(list->rowOfUid("kim"));
        list->GridListMarkerClick(list->rowOfUid("park"));
        int pages = -1;
        // leeThere starts true, so the check below proves find returned false rather than never
        // ran.
        bool dated = false, parkThere = false, leeThere = true;
        ModalWatch preview([&](QWidget *w) {
            auto *p = qobject_cast<ReportPreview *>(w);
            QVERIFY(p);
            pages = p->pageCount();
            dated = p->find(QStringLiteral("2026-12-19"));
            parkThere = p->find(QStringLiteral("박지호"));
            leeThere = p->find(QStringLiteral("이서연"));
        });
        QTest::mouseClick(dlg.bStart, Qt::LeftButton);
        QCOMPARE(preview.count(), 1);
        // Two ticked members fit on one page at two sheets per page; lee was not ticked.
        QCOMPARE(pages, 1);
        QVERIFY(dated);
        QVERIFY(parkThere);
        QVERIFY(!leeThere);
        // Still only the message from the refused click: printing added none.
        QCOMPARE(messages->entries.size(), 1);

        // "닫기" closes the dialog.
        dlg.show();
        QTest::mouseClick(dlg.bCancel, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        // bCancel closes the dialog as rejected.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // A date typed and the print button clicked with the mouse: the sheets carry the date typed, or a
    // refused text prints nothing (not the old date either) and is told.
    void typedDateThenPrintByMouse_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("printed"); // empty: refused, nothing printed
        QTest::newRow("a date") << "2026.12.26" << "2026-12-26";
        QTest::newRow("no such day") << "2026-12-32" << "";
        QTest::newRow("half typed") << "2026-12" << "";
    }
    void typedDateThenPrintByMouse()
    {
        QFETCH(QString, keys);
        QFETCH(QString, printed);
        member(gym(), "kim", QStringLiteral("김민준"));
        items(gym(), {QStringLiteral("품새")});
        TfmScorebook dlg;
        dlg.show();
        // The window must be active so the typed keys and the mouse click go where a user's would.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // A known date is in place before typing, for the refused rows to fall back on.
        dlg.deTestDate->setDate(QDate(2026, 12, 19));
        TfmMemberList *list = dlg.MemberList();
        list->SearchMembers();
        list->GridListMarkerClick(list->rowOfUid("kim"));
        dlg.deTestDate->setFocus();
        // Typed with false as the last argument, then the mouse click on bStart must take the date
        // from the text as typed.
        typeDate(dlg.deTestDate, keys, false);
        QString found;
        ModalWatch preview([&](QWidget *w) {
            auto *p = qobject_cast<ReportPreview *>(w);
            QVERIFY(p);
            // Records which of the two dates the preview shows: the one set earlier or the one
            // typed.
            for (const char *d : {"2026-12-19", "2026-12-26"})
                if (p->find(QLatin1String(d)))
                    found = QLatin1String(d);
        });
        QTest::mouseClick(dlg.bStart, Qt::LeftButton);
        // A short wait lets events queued by the click run before the checks.
        QTest::qWait(20);
        // Refused rows: no preview, one warning quoting the typed text, and the list's date left
        // at the one set before typing.
        if (printed.isEmpty()) {
            QCOMPARE(preview.count(), 0);
            QCOMPARE(messages->entries.size(), 1);
            QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
            QVERIFY2(messages->last().text.contains(keys), qPrintable(messages->last().text));
            QCOMPARE(list->FTestDate.date(), QDate(2026, 12, 19));
            return;
        }
        QCOMPARE(preview.count(), 1);
        // Accepted row: the preview carries the typed date, not the one set earlier.
        QCOMPARE(found, printed);
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
    }
};

ZARQ2_UI_TEST_MAIN(TestScorebook)
#include "tst_scorebook.moc"
