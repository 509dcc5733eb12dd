#include "../promotion/modalwatch.h"
#include "messageservice.h"
#include "papsentrymodel.h"
#include "papsfixture.h"
#include "papsgridview.h"
#include "tfmmemberinfo.h"
#include "typedate.h"
#include "uitestmain.h"
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include "dateinput.h"
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

// The fitness screen's set-up: dates, the entry grid's rows and columns, the class range, the marks and
// their selection, the two layouts and the per-member view.
class TestPapsEntry : public QObject
{
    Q_OBJECT
    std::unique_ptr<PapsFixture> fx;
    std::unique_ptr<RecordingMessageService> messages;

    static QList<int> selectedRows(const TfmGrowthPAPS &s)
    {
        QList<int> rows;
        for (const QModelIndex &i : s.cxGrid1DBTableView1->selectionModel()->selectedRows())
            rows << i.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

private slots:
    void init()
    {
        fx = std::make_unique<PapsFixture>();
        messages = std::make_unique<RecordingMessageService>();
    }
    void cleanup()
    {
        messages.reset();
        fx.reset();
    }

    void textBetween_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("expected");
        QTest::newRow("class") << QStringLiteral("유치부(Class 0)") << QStringLiteral("Class 0");
        QTest::newRow("two digits") << QStringLiteral("명예3(Class 15)") << QStringLiteral("Class 15");
        QTest::newRow("all") << QStringLiteral("전체") << QString();
        QTest::newRow("no open") << QStringLiteral("Class 3)") << QStringLiteral("Class 3");
        QTest::newRow("close first") << QStringLiteral(")a(b") << QString();
        QTest::newRow("no close") << QStringLiteral("a(b") << QString();
        QTest::newRow("empty inside") << QStringLiteral("a()") << QString();
    }
    void textBetween()
    {
        QFETCH(QString, s);
        QFETCH(QString, expected);
        QCOMPARE(TfmGrowthPAPS::TextBetween(s, QStringLiteral("("), QStringLiteral(")")), expected);
    }

    // A stored date shows the items stored for it (one no longer in the item table first), every active
    // member once with the record's values, and today's guidance mark.
    void gridForStoredDate()
    {
        const QDate D(2026, 10, 1);
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 2"));
        fx->member("a03", QStringLiteral("박다인"), QStringLiteral("Class 1"), QStringLiteral("퇴관"));
        fx->member("a04", QStringLiteral("최라온"), QStringLiteral("Class 3"), QStringLiteral("복관"));
        fx->member("a05", QStringLiteral("문명예"), QStringLiteral("Class 9"), QStringLiteral("명예"));
        fx->member("a06", QStringLiteral("정휴관"), QStringLiteral("Class 9"), QStringLiteral("휴관"));
        const qint64 no = fx->record("a01", D, 141.5, 33.25);
        fx->value(no, QStringLiteral("악력"), 20);
        fx->value(no, QStringLiteral("왕복오래달리기"), 40);
        fx->value(no, QStringLiteral("옛종목"), 5);
        fx->mark("a02", QDate::currentDate(), QStringLiteral("개별"));

        TfmGrowthPAPS s;
        QAbstractItemModelTester tester(s.dsDateBodyList, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(s.MeasureDate(), D);
        QVERIFY(s.isGridOpen());
        QCOMPARE(s.ItemNames(), (QStringList{QStringLiteral("옛종목"), QStringLiteral("왕복오래달리기"), QStringLiteral("악력")}));
        QCOMPARE(s.qryDateBodyList.fieldNames().mid(0, 7),
                 (QStringList{"CLASS", QStringLiteral("성명"), "uid", "NO", QStringLiteral("진단결과"), QStringLiteral("키"),
                              QStringLiteral("몸무게")}));
        QCOMPARE(s.qryDateBodyList.fieldName(s.ChangeField()), QStringLiteral("수정구분"));
        QCOMPARE(s.qryDateBodyList.fieldCount(), 11);
        // Column headers: the check column, then the fields, the items by their names.
        auto *m = s.dsDateBodyList;
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("선택"));
        QCOMPARE(m->headerData(s.ItemField(2) + 1, Qt::Horizontal).toString(), QStringLiteral("악력"));
        QVERIFY(s.cxGrid1DBTableView1->isColumnHidden(3)); // uid
        QVERIFY(s.cxGrid1DBTableView1->isColumnHidden(4)); // NO
        QVERIFY(s.cxGrid1DBTableView1->isColumnHidden(s.ChangeField() + 1));

        QCOMPARE(gridUids(s), (QStringList{"a01", "a05", "a02", "a04"}));
        const int r1 = gridRow(s, "a01");
        QCOMPARE(s.qryDateBodyList.value(r1, "NO").toLongLong(), no);
        QCOMPARE(s.qryDateBodyList.value(r1, QStringLiteral("키")).toDouble(), 141.5);
        QCOMPARE(s.qryDateBodyList.value(r1, s.ItemField(2)).toDouble(), 20.0);
        QCOMPARE(s.qryDateBodyList.value(r1, s.ItemField(0)).toDouble(), 5.0);
        QCOMPARE(m->data(m->index(r1, 7)).toString(), QStringLiteral("33.25"));
        QCOMPARE(s.qryDateBodyList.value(r1, s.ChangeField()).toString(), QStringLiteral("    "));
        const int r2 = gridRow(s, "a02");
        QVERIFY(!s.qryDateBodyList.value(r2, "NO").isValid());
        QVERIFY(!s.qryDateBodyList.value(r2, QStringLiteral("키")).isValid());
        QVERIFY(!s.qryDateBodyList.value(r2, s.ItemField(1)).isValid());
        QCOMPARE(s.qryDateBodyList.value(r2, QStringLiteral("진단결과")).toString(), QStringLiteral("개별"));
        QCOMPARE(s.qryDateBodyList.value(r1, QStringLiteral("진단결과")).toString(), QString());
        // Dates list: the one date, shown selected.
        QCOMPARE(s.qrySetDate.rowCount(), 1);
        QCOMPARE(s.dsSetDate->data(s.dsSetDate->index(0, 0)).toString(), QStringLiteral("2026-10-01"));
    }

    // The entry grid's sizes: "선택" 40, "CLASS" and "성명" 80, "진단결과" 40, height, weight and every item
    // 60; rows 36 pixels high with silver separators 2 pixels wide.
    void gridSizes()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        showScreen(s);
        PapsGridView *v = s.cxGrid1DBTableView1;
        QCOMPARE(v->columnWidth(0), 40);
        QCOMPARE(v->columnWidth(1), 80);
        QCOMPARE(v->columnWidth(2), 80);
        QCOMPARE(v->columnWidth(5), 40); // 진단결과
        for (int f = 5; f < s.qryDateBodyList.fieldCount() - 1; ++f)
            QCOMPARE(v->columnWidth(f + 1), 60);
        QCOMPARE(v->rowHeight(0), 36);
        QCOMPARE(v->rowSeparatorWidth(), 2);
        const QString grab = qEnvironmentVariable("ZARQ2_GRAB_DIR");
        if (!grab.isEmpty())
            s.grab().save(grab + QStringLiteral("/paps-grid.png"));
        // Both pixel lines at the bottom of the first row are silver, in a cell that draws nothing there.
        const QImage img = v->viewport()->grab().toImage();
        const int x = v->columnViewportPosition(7) + 30;
        const int bottom = v->rowViewportPosition(0) + v->rowHeight(0);
        QCOMPARE(img.pixelColor(x, bottom - 1).rgb(), QColor(Qt::lightGray).rgb());
        QCOMPARE(img.pixelColor(x, bottom - 2).rgb(), QColor(Qt::lightGray).rgb());
        QVERIFY(img.pixelColor(x, bottom - 4).rgb() != QColor(Qt::lightGray).rgb());
    }

    // A new date shows the current item list in item order, and no member has a record.
    void gridForNewDate()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        const qint64 no = fx->record("a01", QDate(2026, 10, 1));
        fx->value(no, QStringLiteral("악력"), 20);
        TfmGrowthPAPS s;
        s.SetMeasureDate(QDate(2026, 12, 1));
        QCOMPARE(s.ItemNames(), baseItems());
        QCOMPARE(s.qryDateBodyList.fieldCount(), 8 + 8);
        QCOMPARE(s.qryDateBodyList.rowCount(), 1);
        QVERIFY(!s.qryDateBodyList.value(0, "NO").isValid());
        // Clicking the stored date in the list goes back to it.
        s.cxGridDBTableView1CellClick(0);
        QCOMPARE(s.MeasureDate(), QDate(2026, 10, 1));
        QCOMPARE(s.ItemNames(), QStringList{QStringLiteral("악력")});
    }

    // A date typed into 평가일자 is the date the grid is built for and a typed height is stored under; a
    // text that is no date leaves the shown date and its grid alone.
    void typedMeasureDate_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected"); // invalid: refused
        QTest::newRow("dashes") << "2025-03-15" << QDate(2025, 3, 15);
        QTest::newRow("long ago") << "1949-12-31" << QDate(1949, 12, 31);
        QTest::newRow("digits") << "20250315" << QDate(2025, 3, 15);
        QTest::newRow("no such month") << "2025-13-15" << QDate();
    }
    void typedMeasureDate()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        const qint64 no = fx->record("a01", QDate(2026, 12, 5));
        fx->value(no, QStringLiteral("악력"), 20);
        TfmGrowthPAPS s;
        showScreen(s);
        QCOMPARE(s.MeasureDate(), QDate(2026, 12, 5));
        s.edtMeasureDate->setFocus();
        typeDate(s.edtMeasureDate, keys);
        if (!expected.isValid()) {
            QCOMPARE(messages->entries.size(), 1);
            QCOMPARE(s.MeasureDate(), QDate(2026, 12, 5));
            QCOMPARE(s.ItemNames(), QStringList{QStringLiteral("악력")});
            return;
        }
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QCOMPARE(s.MeasureDate(), expected);
        QCOMPARE(s.ItemNames(), baseItems()); // a date without records: the current item list
        QVERIFY(!s.qryDateBodyList.value(0, "NO").isValid());
        enter(s, 0, 5, 150.0);
        s.PostEntryRow();
        QCOMPARE(fx->count(QStringLiteral("select count(*) from DatebodyList where uid = 'a01' and setdate = '%1' "
                                          "and stature = 150").arg(expected.toString(Qt::ISODate))),
                 1);
    }

    // The same with the mouse on "일괄저장", which takes the focus from the date box: a refused date
    // stores nothing (not under the date shown either) and is told; a date builds the grid that is stored.
    void typedMeasureDateThenSaveByMouse_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected"); // invalid: refused
        QTest::newRow("a date") << "2025.03.15" << QDate(2025, 3, 15);
        QTest::newRow("no such day") << "2025-02-31" << QDate();
        QTest::newRow("half typed") << "2025-02" << QDate();
    }
    void typedMeasureDateThenSaveByMouse()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        fx->record("a01", QDate(2026, 12, 5));
        TfmGrowthPAPS s;
        showScreen(s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QCOMPARE(s.MeasureDate(), QDate(2026, 12, 5));
        s.edtMeasureDate->setFocus();
        typeDate(s.edtMeasureDate, keys, false);
        QTest::mouseClick(s.dxButton5, Qt::LeftButton);
        QTest::qWait(20);
        if (!expected.isValid()) {
            QCOMPARE(messages->entries.size(), 1);
            QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
            QVERIFY2(messages->last().text.contains(keys), qPrintable(messages->last().text));
            QCOMPARE(s.MeasureDate(), QDate(2026, 12, 5));
            QCOMPARE(fx->count("select count(*) from DatebodyList"), 1);
            QCOMPARE(QApplication::focusWidget(), s.edtMeasureDate);
            return;
        }
        QCOMPARE(fx->count(QStringLiteral("select count(*) from DatebodyList where setdate = '%1'")
                               .arg(expected.toString(Qt::ISODate))),
                 2);
        QCOMPARE(fx->count("select count(*) from DatebodyList"), 3);
    }

    // No measurement at all: today's date, and the grid is built for it.
    void emptyDatesListShowsToday()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        QCOMPARE(s.qrySetDate.rowCount(), 0);
        QCOMPARE(s.MeasureDate(), QDate::currentDate());
        QVERIFY(s.isGridOpen());
        QCOMPARE(gridUids(s), QStringList{"a01"});
        QCOMPARE(s.ItemNames(), baseItems());
    }

    // No item at all: the grid still works, with the fixed columns only.
    void noItems()
    {
        fx->con().execute("delete from bodyItem");
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        QVERIFY(s.isGridOpen());
        QCOMPARE(s.ItemNames(), QStringList());
        QCOMPARE(s.qryDateBodyList.fieldCount(), 8);
    }

    void classRange_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("expected"); // empty: unchanged
        QTest::newRow("all") << 0 << 0 << QStringList{"c1", "c2", "c3", "c4", "c5"};
        QTest::newRow("first all, last a class") << 0 << 4 << QStringList{"c1", "c2", "c3", "c4", "c5"};
        QTest::newRow("classes 1 to 3") << 2 << 4 << QStringList{"c1", "c2", "c5", "c3"};
        QTest::newRow("classes 1 to 10, by class text") << 2 << 11 << QStringList{"c1", "c4", "c2", "c5", "c3"};
        QTest::newRow("first after last") << 4 << 2 << QStringList();
        QTest::newRow("last all") << 4 << 0 << QStringList();
    }
    void classRange()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, expected);
        fx->member("c1", QStringLiteral("가람"), QStringLiteral("Class 1"));
        fx->member("c2", QStringLiteral("나래"), QStringLiteral("class 2")); // typed in small letters
        fx->member("c3", QStringLiteral("다솜"), QStringLiteral("Class 3"));
        fx->member("c4", QStringLiteral("라온"), QStringLiteral("Class 10"));
        fx->member("c5", QStringLiteral("마루"), QStringLiteral("Class 2"));
        fx->member("c6", QStringLiteral("바다"), QStringLiteral("Class 1"), QStringLiteral("퇴관"));
        TfmGrowthPAPS s;
        QAbstractItemModelTester tester(s.dsDateBodyList, QAbstractItemModelTester::FailureReportingMode::QtTest);
        s.cbClass->setCurrentIndex(first);
        // A new first class lists exactly that class.
        QCOMPARE(s.cbClass1->currentIndex(), first);
        if (first == 4)
            QCOMPARE(gridUids(s), QStringList{"c3"});
        const QStringList before = gridUids(s);
        s.cbClass1->setCurrentIndex(last);
        QCOMPARE(gridUids(s), expected.isEmpty() ? before : expected);
        QCOMPARE(s.TextBetween(s.cbClass->currentText(), "(", ")"), first ? QStringLiteral("Class %1").arg(first - 1) : QString());
    }

    // Header, indicator and check-box marks, and the selection that always returns to the marked rows.
    // Older data holding a member's record of the date and message of the day twice (a database from
    // before the unique keys): the grid lists the member once, with the latest record and a mark.
    void memberListedOnceOverOldDuplicates()
    {
        db::Connection &c = fx->con();
        c.execute("alter table DatebodyList drop index DatebodyList_uid_setdate, add index DatebodyList_uid_setdate (uid, setdate)");
        c.execute("alter table bodymsghis drop index bodymsghis_uid_regdate, add index bodymsghis_uid_regdate (uid, regdate)");
        fx->member("m1", QStringLiteral("강서아"), QStringLiteral("Class 1"));
        fx->member("m2", QStringLiteral("권은우"), QStringLiteral("Class 1"));
        const QDate D(2026, 12, 11);
        fx->record("m1", D, 130.0);
        const qint64 later = fx->record("m1", D, 131.0);
        fx->record("m2", D, 140.0);
        fx->mark("m1", QDate::currentDate(), QStringLiteral("개별"));
        fx->mark("m1", QDate::currentDate(), QStringLiteral("개별"));
        TfmGrowthPAPS s;
        showScreen(s);
        QCOMPARE(s.MeasureDate(), D);
        QCOMPARE(s.qryDateBodyList.rowCount(), 2);
        QCOMPARE(s.qryDateBodyList.value(0, "uid").toString(), QStringLiteral("m1"));
        QCOMPARE(s.qryDateBodyList.value(0, "NO").toLongLong(), later);
        QCOMPARE(s.qryDateBodyList.value(1, "uid").toString(), QStringLiteral("m2"));
    }

    void marksAndSelection()
    {
        for (int i = 1; i <= 4; ++i)
            fx->member(QStringLiteral("m%1").arg(i), QStringLiteral("회원%1").arg(i), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        showScreen(s);
        QAbstractItemModelTester tester(s.dsDateBodyList, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto *m = s.dsDateBodyList;
        QCOMPARE(m->rowCount(), 4);

        s.CheckHeaderClick();
        QCOMPARE(m->checkedCount(), 4);
        QCOMPARE(selectedRows(s), (QList<int>{0, 1, 2, 3}));
        s.CheckHeaderClick();
        QCOMPARE(m->checkedCount(), 0);
        QCOMPARE(selectedRows(s), QList<int>());

        // The header click with the first row unmarked marks all, through the real header.
        auto *hh = s.cxGrid1DBTableView1->horizontalHeader();
        QTest::mouseClick(hh->viewport(), Qt::LeftButton, {}, QPoint(hh->sectionViewportPosition(0) + 5, hh->height() / 2));
        QCOMPARE(m->checkedCount(), 4);
        s.CheckHeaderClick();

        // A row indicator marks its row; a second click leaves it marked.
        auto *vh = s.cxGrid1DBTableView1->verticalHeader();
        const QPoint row1(vh->width() / 2, vh->sectionViewportPosition(1) + 5);
        QTest::mouseClick(vh->viewport(), Qt::LeftButton, {}, row1);
        QTest::mouseClick(vh->viewport(), Qt::LeftButton, {}, row1);
        QCOMPARE(m->checkedRows(), QVector<int>{1});
        QCoreApplication::processEvents();
        QCOMPARE(selectedRows(s), QList<int>{1});

        // A click on the check box of row 2.
        auto *v = s.cxGrid1DBTableView1;
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->index(2, 0)).center());
        QVERIFY(m->isChecked(2));
        QCoreApplication::processEvents();
        QCOMPARE(selectedRows(s), (QList<int>{1, 2}));

        // Moving the focus to an unmarked row: the grid selects it, then the posted WM_CHECK_SYNC puts the
        // selection back on the marked rows.
        v->setCurrentIndex(m->index(3, 6));
        QCOMPARE(selectedRows(s), QList<int>{3});
        QCoreApplication::sendPostedEvents(&s, TfmGrowthPAPS::WM_CHECK_SYNC);
        QCOMPARE(selectedRows(s), (QList<int>{1, 2}));

        // A rebuild starts every row unmarked.
        s.btnSearchClick();
        QCOMPARE(m->checkedCount(), 0);
    }

    // Item names are column labels and join parameters: quotes, backticks, colons and comment marks pass.
    void awkwardItemNames()
    {
        const QString quote = QStringLiteral("Ben's `bar`");
        const QString colon = QStringLiteral("a:b -- c");
        fx->con().execute("delete from bodyItem");
        db::Query q(fx->con(), "insert into bodyItem (NO, ExerciseAbility, Skill, MeasureItem, Strength, StrengthUnit) "
                               "values (1, 'x', 'y', :a, '', 'cm'), (2, 'x', 'y', :b, '', 'cm')");
        q.bindValue("a", quote).bindValue("b", colon);
        q.exec();
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        showScreen(s);
        QCOMPARE(s.ItemNames(), (QStringList{quote, colon}));
        QCOMPARE(s.dsDateBodyList->headerData(s.ItemField(0) + 1, Qt::Horizontal).toString(), quote);
        enter(s, 0, s.ItemField(0), 7.5);
        enter(s, 0, s.ItemField(1), 8.5);
        focusRow(s, 1);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where MeasureItem = :m and Measure_value = 7.5", {{"m", quote}}), 1);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where MeasureItem = :m and Measure_value = 8.5", {{"m", colon}}), 1);
        // Built again for the stored date, the values come back through the joins.
        s.SetMeasureDate(QDate(2001, 1, 1));
        s.SetMeasureDate(QDate::currentDate());
        QCOMPARE(s.ItemNames(), (QStringList{quote, colon}));
        QCOMPARE(s.qryDateBodyList.value(gridRow(s, "a01"), s.ItemField(0)).toDouble(), 7.5);
        QCOMPARE(s.qryDateBodyList.value(gridRow(s, "a01"), s.ItemField(1)).toDouble(), 8.5);
    }

    void entryLayout()
    {
        TfmGrowthPAPS s;
        s.UseEntryLayout();
        showScreen(s);
        QVERIFY(!s.pnl2->isVisible());
        QVERIFY(!s.cbBodyItem->isVisible());
        QVERIFY(s.pnl1->isVisible());
        QVERIFY(s.cbGaro->isVisible());
        QVERIFY(!s.cbGaro->isChecked());
        QVERIFY(s.btnStart->isVisible() && s.btnStop->isVisible());
        QVERIFY(s.btnStart->isEnabled());
        QVERIFY(!s.btnStop->isEnabled());
        QCOMPARE(s.btnStart->toolTip(), QStringLiteral("측정시작"));
        QCOMPARE(s.btnStop->toolTip(), QStringLiteral("측정종료"));
        QCOMPARE(s.dxButton5->text(), QStringLiteral("일괄저장"));
        QCOMPARE(s.dxButton6->text(), QStringLiteral("일괄삭제"));
        QVERIFY(!s.dxButton10->isEnabled());
        QVERIFY(s.pcGrowthPAPS->isTabVisible(1));
        QCOMPARE(s.pcGrowthPAPS->tabText(0), QStringLiteral("측정일자별"));
        QCOMPARE(s.pcGrowthPAPS->currentIndex(), 0);
        QCOMPARE(s.windowTitle(), QStringLiteral("건강·운동기능체력 측정( PAPS)"));
        QCOMPARE(s.cbClass->count(), 17);
        QCOMPARE(s.cbClass->itemText(16), QStringLiteral("명예3(Class 15)"));
        QCOMPARE(s.cbClass->currentText(), QStringLiteral("전체"));
        QCOMPARE(s.cbClass1->currentText(), QStringLiteral("전체"));
    }

    // The card layout: nothing can be typed or ticked, yet the header and the indicators still mark.
    void cardLayout()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        s.UseCardLayout();
        showScreen(s);
        QVERIFY(!s.cbGaro->isVisible());
        QVERIFY(!s.pnl1->isVisible());
        QVERIFY(!s.dxButton5->isVisible() && !s.dxButton6->isVisible() && !s.btnStart->isVisible());
        QVERIFY(s.pnl2->isVisible());
        QVERIFY(s.cb1->isChecked());
        QVERIFY(!s.pl1->isVisible());
        QVERIFY(!s.pcGrowthPAPS->isTabVisible(1));
        QCOMPARE(s.cbMonth1->currentText(), QStringLiteral("1"));
        QCOMPARE(s.cbMonth2->currentText(), QStringLiteral("1"));
        QCOMPARE(s.cbMonth1->count(), 12);
        QCOMPARE(s.cbBodyItem->currentText(), QStringLiteral("왕복오래달리기"));
        s.cb2->click();
        QVERIFY(s.pl1->isVisible());
        QVERIFY(s.cbBodyItem->isVisible());
        s.cb1->click();
        QVERIFY(!s.pl1->isVisible());
        s.cbMonth1->setCurrentIndex(4);
        QCOMPARE(s.cbMonth2->currentIndex(), 4);

        auto *m = s.dsDateBodyList;
        QVERIFY(!(m->flags(m->index(0, 6)) & Qt::ItemIsEditable));
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsUserCheckable));
        auto *v = s.cxGrid1DBTableView1;
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(m->index(0, 0)).center());
        QCOMPARE(m->checkedCount(), 0);
        s.CheckHeaderClick();
        QCOMPARE(m->checkedCount(), 2);
        s.CheckHeaderClick();
        s.GridMouseDown(1);
        QCOMPARE(m->checkedRows(), QVector<int>{1});
        // Rebuilt for another date, the grid stays read-only.
        s.SetMeasureDate(QDate(2020, 1, 1));
        QVERIFY(!(m->flags(m->index(0, 6)) & Qt::ItemIsEditable));
    }

    // The per-member tab: the active members, their records newest first with the record's values, each
    // change written as it is made, the class filter, and the delete of one record.
    void perMemberView()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 2"));
        fx->member("a03", QStringLiteral("박다인"), QStringLiteral("Class 1"), QStringLiteral("퇴관"));
        const qint64 older = fx->record("a01", QDate(2026, 9, 1), 139.0, 33.0);
        fx->value(older, QStringLiteral("악력"), 15);
        const qint64 newer = fx->record("a01", QDate(2026, 10, 1), 140.0, 34.0);
        fx->value(newer, QStringLiteral("왕복오래달리기"), 40);
        fx->value(newer, QStringLiteral("악력"), 18);
        TfmGrowthPAPS s;
        showScreen(s);
        QAbstractItemModelTester t1(s.dsMembers, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(s.dsOnceSetDate, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t3(s.dsOnceBodyItemInfo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        s.pcGrowthPAPS->setCurrentIndex(1);
        QVERIFY(!s.isGridOpen());
        QCOMPARE(s.qryDateBodyList.rowCount(), 0);
        QCOMPARE(s.qryMembers.rowCount(), 2);
        QCOMPARE(s.qryMembers.value(0, "uid").toString(), QStringLiteral("a01"));
        QCOMPARE(s.dsMembers->headerData(0, Qt::Horizontal).toString(), QStringLiteral("이름"));
        QCOMPARE(s.dsMembers->headerData(1, Qt::Horizontal).toString(), QStringLiteral("ID"));
        QCOMPARE(s.cbClass2->count(), 11);
        QCOMPARE(s.cbClass2->itemText(10), QStringLiteral("Class 9"));
        QCOMPARE(s.qryOnceSetDate.rowCount(), 2);
        QCOMPARE(s.qryOnceSetDate.value(0, "NO").toLongLong(), newer);
        QCOMPARE(s.dsOnceSetDate->headerData(2, Qt::Horizontal).toString(), QStringLiteral("측정일자"));
        QCOMPARE(s.qryOnceBodyItemInfo.rowCount(), 2);
        QCOMPARE(s.dsOnceBodyItemInfo->headerData(6, Qt::Horizontal).toString(), QStringLiteral("입력"));

        // Changes are written as soon as they are made.
        auto *dm = s.dsOnceSetDate;
        QVERIFY(dm->setData(dm->index(0, 3), 141.25, Qt::EditRole));
        QVERIFY(dm->setData(dm->index(0, 5), QStringLiteral("줄넘기 연습 필요"), Qt::EditRole));
        QCOMPARE(fx->rows("select stature, note from DatebodyList where NO = :no", {{"no", newer}}).value(0, 0).toDouble(), 141.25);
        QCOMPARE(fx->rows("select note from DatebodyList where NO = :no", {{"no", newer}}).value(0, 0).toString(),
                 QStringLiteral("줄넘기 연습 필요"));
        auto *im = s.dsOnceBodyItemInfo;
        const int grip = s.qryOnceBodyItemInfo.locate("MeasureItem", QStringLiteral("악력"));
        QVERIFY(im->setData(im->index(grip, 6), 22.5, Qt::EditRole));
        QCOMPARE(fx->rows("select Measure_value from bodyItemInfo where bodyList_NO = :no and MeasureItem = :m",
                          {{"no", newer}, {"m", QStringLiteral("악력")}})
                     .value(0, 0)
                     .toDouble(),
                 22.5);
        QCOMPARE(fx->rows("select Measure_value from bodyItemInfo where bodyList_NO = :no", {{"no", older}}).value(0, 0).toDouble(), 15.0);
        // An emptied value is written as 0.
        QVERIFY(im->setData(im->index(grip, 6), QVariant(), Qt::EditRole));
        QCOMPARE(fx->rows("select Measure_value from bodyItemInfo where bodyList_NO = :no and MeasureItem = :m",
                          {{"no", newer}, {"m", QStringLiteral("악력")}})
                     .value(0, 0)
                     .toDouble(),
                 0.0);

        // The older record's values follow the date row.
        s.cxGridDBTableView4->setCurrentIndex(dm->index(1, 2));
        QCOMPARE(s.qryOnceBodyItemInfo.rowCount(), 1);

        // "삭제합니다." removes the selected record with its values, and only that.
        s.dxButton7Click();
        QCOMPARE(fx->count("select count(*) from DatebodyList where NO = :no", {{"no", older}}), 0);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where bodyList_NO = :no", {{"no", older}}), 0);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where bodyList_NO = :no", {{"no", newer}}), 2);
        QCOMPARE(s.qryOnceSetDate.rowCount(), 1);

        // Class filter; a member without records: the delete does nothing.
        s.cbClass2->setCurrentIndex(3); // Class 2
        QCOMPARE(s.qryMembers.rowCount(), 1);
        QCOMPARE(s.qryMembers.value(0, "uid").toString(), QStringLiteral("a02"));
        QCOMPARE(s.qryOnceSetDate.rowCount(), 0);
        s.dxButton7Click();
        QCOMPARE(fx->count("select count(*) from DatebodyList"), 1);

        // Back on the dates tab the per-member lists close and the grid is built for the latest date.
        s.pcGrowthPAPS->setCurrentIndex(0);
        QCOMPARE(s.qryMembers.rowCount(), 0);
        QVERIFY(s.isGridOpen());
        QCOMPARE(s.MeasureDate(), QDate(2026, 10, 1));
    }

    // In the per-member view a height, a remark or an item value changed here is not written over a
    // record changed or deleted elsewhere since the view read it: it says so with what was typed and
    // reads the view again; typed again, it is written.
    void perMemberViewLeavesChangesMadeElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("value"); // the item value is typed here, else the height
        QTest::addColumn<QString>("told");
        QTest::newRow("weight changed, height typed") << "update DatebodyList set weight = 36 where NO = %1" << false
                                                      << QStringLiteral("김가온(a01) 2026-10-01: 키 141");
        QTest::newRow("record deleted, height typed") << "delete from DatebodyList where NO = %1" << false
                                                      << QStringLiteral("김가온(a01) 2026-10-01: 키 141");
        QTest::newRow("grip changed, grip typed")
            << "update bodyItemInfo set Measure_value = 30 where bodyList_NO = %1 and MeasureItem = '악력'" << true
            << QStringLiteral("김가온(a01) 2026-10-01: 악력 22.5");
    }
    void perMemberViewLeavesChangesMadeElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(bool, value);
        QFETCH(QString, told);
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        const qint64 older = fx->record("a01", QDate(2026, 9, 1), 139.0, 33.0);
        const qint64 no = fx->record("a01", QDate(2026, 10, 1), 140.0, 34.0);
        fx->value(no, QStringLiteral("악력"), 18);
        TfmGrowthPAPS s;
        showScreen(s);
        s.pcGrowthPAPS->setCurrentIndex(1);
        QCOMPARE(s.qryOnceSetDate.value(0, "NO").toLongLong(), no);
        fx->con().execute(elsewhere.arg(no));
        auto *dm = s.dsOnceSetDate;
        auto *im = s.dsOnceBodyItemInfo;
        auto typeHere = [&](double v) {
            if (value)
                QVERIFY(im->setData(im->index(s.qryOnceBodyItemInfo.locate("MeasureItem", QStringLiteral("악력")), 6), v, Qt::EditRole));
            else
                QVERIFY(dm->setData(dm->index(0, 3), v, Qt::EditRole));
        };
        typeHere(value ? 22.5 : 141.0);
        QTRY_COMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        QVERIFY2(messages->last().text.contains(told), qPrintable(messages->last().text));
        const DataSet rec = fx->rows("select stature, weight from DatebodyList where NO = :no", {{"no", no}});
        if (elsewhere.startsWith(QLatin1String("delete"))) {
            QCOMPARE(rec.rowCount(), 0);
            QCOMPARE(s.qryOnceSetDate.rowCount(), 1);
            QCOMPARE(s.qryOnceSetDate.value(0, "NO").toLongLong(), older);
            return;
        }
        QCOMPARE(rec.value(0, 0).toDouble(), 140.0);
        QCOMPARE(rec.value(0, 1).toDouble(), value ? 34.0 : 36.0);
        const auto grip = [&] {
            return fx->rows("select Measure_value from bodyItemInfo where bodyList_NO = :no", {{"no", no}}).value(0, 0).toDouble();
        };
        QCOMPARE(grip(), value ? 30.0 : 18.0);
        // Read again: the view shows what is stored, and a value typed over it is written.
        if (value)
            QCOMPARE(s.qryOnceBodyItemInfo.value(0, "Measure_value").toDouble(), 30.0);
        else
            QCOMPARE(s.qryOnceSetDate.value(0, "weight").toDouble(), 36.0);
        messages->clear();
        typeHere(value ? 23.5 : 142.0);
        QCoreApplication::processEvents();
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        if (value) {
            QCOMPARE(grip(), 23.5);
        } else {
            const DataSet now = fx->rows("select stature, weight from DatebodyList where NO = :no", {{"no", no}});
            QCOMPARE(now.value(0, 0).toDouble(), 142.0);
            QCOMPARE(now.value(0, 1).toDouble(), 36.0);
        }
    }

    void memberCardFromTheMemberList()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        showScreen(s);
        s.pcGrowthPAPS->setCurrentIndex(1);
        QString shown;
        int mode = -1;
        ModalWatch watch([&](QWidget *w) {
            if (auto *card = qobject_cast<TfmMemberInfo *>(w)) {
                shown = card->lbluID->text();
                mode = card->FMode;
            }
        });
        s.cxGridDBTableView3DblClick();
        QCOMPARE(watch.count(), 1);
        QCOMPARE(shown, QStringLiteral("a01"));
        QCOMPARE(mode, 1);
    }
};

ZARQ2_UI_TEST_MAIN(TestPapsEntry)
#include "tst_papsentry.moc"
