/*
 * Tests the item-list editor Tfrmbodyitem, each test against a gym database of its own. init
 * builds the database environment and a message recorder, and cleanup drops both before the next
 * test. The helpers seed the code tables and the items. stored() reads bodyItem back as one text
 * per row, with the fields joined by "|", so a test can compare exactly what the editor wrote. The
 * tests drive the editor through mouse clicks, direct slot calls and the fixture's pick helpers,
 * then check the query state, the buttons, the label texts and the recorded messages.
 */
#include "messageservice.h"
#include "papseditfixture.h"
#include "papseditpickdelegate.h"
#include "tdm.h"
#include "testdb.h"
#include "tfrmb_bodyitem_field.h"
#include "tfrmbodyitem.h"
#include "uitestmain.h"
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

using namespace PapsEditFixture;

// The item list editor on a gym database of its own: the ten-item limit, the pick lists, the unit list
// and the writes of every changed cell.
class TestItemList : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;
    // Holds every message the editor shows, so tests can count them and read their kind and text;
    // tests push replies onto its answers before a question is asked.
    std::unique_ptr<RecordingMessageService> messages;

    TestDb::GymDatabase &gym() { return env->gym(); }

    // Rows come ordered by NO, so last() is the row with the highest number.
    QStringList stored()
    {
        return rows(gym(),
                    "select NO, ExerciseAbility, Skill, MeasureItem, Strength, StrengthUnit from bodyItem order by NO");
    }
    // The field codes go in as 1, 3, 2, yet pickListsAndUnits expects the field list in code
    // order: 왕복오래달리기, 50m 달리기, 악력.
    void codes()
    {
        code(gym(), "b_bodyItem_ability", 1, QStringLiteral("심폐지구력"));
        code(gym(), "b_bodyItem_ability", 2, QStringLiteral("유연성"));
        code(gym(), "b_bodyItem_skill", 1, QStringLiteral("건강체력"));
        code(gym(), "b_bodyItem_skill", 2, QStringLiteral("운동기능체력"));
        code(gym(), "b_bodyItem_field", 1, QStringLiteral("왕복오래달리기"));
        code(gym(), "b_bodyItem_field", 3, QStringLiteral("악력"));
        code(gym(), "b_bodyItem_field", 2, QStringLiteral("50m 달리기"));
    }
    // Numbers run 1..n with names 종목1..종목n; the other columns take item()'s defaults, which read
    // back as "유연성|건강체력|종목i||cm".
    void items(int n)
    {
        for (int i = 1; i <= n; ++i)
            item(gym(), i, QStringLiteral("종목%1").arg(i));
    }

private slots:
    void init()
    {
        // A fresh environment per test means counts start from zero; deleteWithNoRowDoesNothing
        // relies on an empty bodyItem.
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        messages = std::make_unique<RecordingMessageService>();
    }
    void cleanup()
    {
        // The recorder goes first and the database last, the reverse of their creation in init.
        messages.reset();
        env.reset();
    }

    // Only five headers show; NO and Strength are hidden, but Strength still keeps its header
    // text.
    void layout()
    {
        items(2);
        Tfrmbodyitem e;
        // The tester fails the test on any breach of the model's consistency rules for as long as
        // e lives.
        QAbstractItemModelTester tester(e.Model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(e.windowTitle(), QStringLiteral("체력측정 항목작성"));
        QCOMPARE(e.lbTitle->text(), QStringLiteral("체력측정 항목작성"));
        QCOMPARE(e.pnlCount->height(), 24);
        QCOMPARE(e.Label1->text(), QStringLiteral("등록 가능 항목 : 10개중 2개 등록됨"));
        QCOMPARE(e.lbFooter->text(), QStringLiteral("등록건수 2"));
        QStringList shown;
        for (int c = 0; c < e.Model->columnCount(); ++c)
            if (!e.cxGrid1DBTableView1->isColumnHidden(c))
                shown << e.Model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shown, QStringList({"", "구분", "기능", "측정종목", "단위"}));
        QVERIFY(e.cxGrid1DBTableView1->isColumnHidden(e.columnOf("NO")));
        QVERIFY(e.cxGrid1DBTableView1->isColumnHidden(e.columnOf("Strength")));
        QCOMPARE(e.Model->headerData(e.columnOf("Strength"), Qt::Horizontal).toString(), QStringLiteral("강도"));
    }

    // The limit holds from ten rows on, also when more came from outside.
    void tenOrMoreItemsRefuseAnother_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("ten") << 10;
        QTest::newRow("eleven") << 11;
    }
    // Eleven rows, put in from outside, already pass the limit; "추가" must still be refused, with
    // exactly one plain message.
    void tenOrMoreItemsRefuseAnother()
    {
        QFETCH(int, rows);
        items(rows);
        const QStringList before = stored();
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        QCOMPARE(e.Label1->text(), QStringLiteral("등록 가능 항목 : 10개중 %1개 등록됨").arg(rows));
        QTest::mouseClick(e.btnInsert, Qt::LeftButton);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Plain);
        QCOMPARE(messages->last().text, QStringLiteral("10개 까지 등록이 가능합니다."));
        QCOMPARE(e.Model->rowCount(), rows);
        QCOMPARE(e.Query->state(), TableQuery::State::Browse);
        QVERIFY(e.btnInsert->isEnabled() && !e.btnSave->isEnabled());
        // Unchanged rows show that the refusal wrote nothing.
        QCOMPARE(stored(), before);
        QCOMPARE(e.Label1->text(), QStringLiteral("등록 가능 항목 : 10개중 %1개 등록됨").arg(rows));
    }

    // The numbers have a gap (1..8, then 12), so there are nine rows but the highest NO is 12.
    void ninthItemBecomesTenth()
    {
        codes();
        for (int no : {1, 2, 3, 4, 5, 6, 7, 8, 12})
            item(gym(), no, QStringLiteral("종목%1").arg(no));
        Tfrmbodyitem e;
        QAbstractItemModelTester tester(e.Model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(showActive(e));
        QTest::mouseClick(e.btnInsert, Qt::LeftButton);
        QCOMPARE(e.Query->state(), TableQuery::State::Insert);
        const int r = e.Query->currentRow();
        // The new row is appended after the nine read rows, at index 9.
        QCOMPARE(r, 9);
        // The key is the highest NO plus one (12 + 1 = 13), not the row count plus one (10).
        QCOMPARE(e.Query->key(r).toInt(), 13);
        for (const char *f : {"ExerciseAbility", "Skill", "MeasureItem", "Strength", "StrengthUnit"}) {
            const QVariant v = e.Query->data().value(r, QLatin1String(f));
            // Each field must be a valid, empty value rather than an invalid QVariant.
            QVERIFY2(v.isValid() && v.toString().isEmpty(), f);
        }
        // "삭제" stays on while editing in this editor.
        QVERIFY(e.btnDelete->isEnabled() && e.btnSave->isEnabled() && !e.btnInsert->isEnabled());
        // The first pick writes the row at once.
        QVERIFY(pickInto(e.cxGrid1DBTableView1, r, e.columnOf("MeasureItem"), QStringLiteral("악력")));
        // A single pick leaves Insert state and stores the row; the fields not yet picked are
        // stored empty, as "13|||악력||".
        QCOMPARE(e.Query->state(), TableQuery::State::Browse);
        QCOMPARE(stored().last(), QStringLiteral("13|||악력||"));
        QCOMPARE(e.Label1->text(), QStringLiteral("등록 가능 항목 : 10개중 10개 등록됨"));
        QVERIFY(pickInto(e.cxGrid1DBTableView1, r, e.columnOf("ExerciseAbility"), QStringLiteral("유연성")));
        QVERIFY(pickInto(e.cxGrid1DBTableView1, r, e.columnOf("StrengthUnit"), QStringLiteral("kg")));
        QCOMPARE(stored().last(), QStringLiteral("13|유연성||악력||kg"));
        // Now ten: the next one is refused.
        e.btnInsertClick();
        QCOMPARE(messages->last().text, QStringLiteral("10개 까지 등록이 가능합니다."));
    }

    // The lists are filled when the editor is built, before it is shown.
    void pickListsAndUnits()
    {
        codes();
        Tfrmbodyitem e;
        QCOMPARE(e.AbilityPicks()->items(), QStringList({"심폐지구력", "유연성"}));
        QCOMPARE(e.AbilityPicks()->listTitle(), QStringLiteral("운동능력"));
        QCOMPARE(e.SkillPicks()->items(), QStringList({"건강체력", "운동기능체력"}));
        QCOMPARE(e.SkillPicks()->listTitle(), QStringLiteral("기능"));
        QCOMPARE(e.FieldPicks()->items(), QStringList({"왕복오래달리기", "50m 달리기", "악력"}));
        QCOMPARE(e.FieldPicks()->listTitle(), QStringLiteral("측정종목"));
        QCOMPARE(e.UnitPicks()->items(), QStringList({"cm", "회", "초", "분", "kg", "m/sec", "점"}));
        // The drop-down shows its title as a column header.
        items(1);
        // A call on an already open editor reloads nothing, so the item added after construction
        // stays out of the model.
        e.FormCreate(); // open already: nothing changes
        QCOMPARE(e.Model->rowCount(), 0);
    }

    // Editing an ExerciseAbility cell puts a QComboBox into the cell; its list is a QTreeView with
    // a visible header that carries the list title.
    void dropDownShowsItsTitle()
    {
        codes();
        items(1);
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        const QModelIndex idx = e.Model->index(0, e.columnOf("ExerciseAbility"));
        e.cxGrid1DBTableView1->setCurrentIndex(idx);
        e.cxGrid1DBTableView1->edit(idx);
        auto *box = qobject_cast<QComboBox *>(e.cxGrid1DBTableView1->indexWidget(idx));
        QVERIFY(box);
        auto *tree = qobject_cast<QTreeView *>(box->view());
        QVERIFY(tree && !tree->isHeaderHidden());
        QCOMPARE(box->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("운동능력"));
        // The popup opens asynchronously, so the check polls until the tree is visible.
        QTRY_VERIFY(tree->isVisible()); // the list drops down at once
        QCOMPARE(box->count(), 2);
    }

    // A name the list no longer holds stays as it is until another is picked.
    void renamedCodeLeavesItemsAlone()
    {
        codes();
        // The arguments after the number are the measure item, the ability, the skill and the
        // unit, as the stored row shows; kg/㎡ is not in the unit list.
        item(gym(), 1, QStringLiteral("악력"), QStringLiteral("유연성"), QStringLiteral("건강체력"), QStringLiteral("kg/㎡"));
        {
            Tfrmb_bodyitem_field f;
            QVERIFY(showActive(f));
            const int r = f.Query->data().locate("field", QStringLiteral("악력"));
            f.focusRow(r);
            f.btnEditClick();
            QVERIFY(typeInto(f.cxGrid1DBTableView1, r, f.columnOf("field"), QStringLiteral("악력(kg)")));
            f.btnSaveClick();
        }
        // The rename touched only the code table; the item still holds the old name.
        QCOMPARE(stored(), QStringList({"1|유연성|건강체력|악력||kg/㎡"}));
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        QVERIFY(e.FieldPicks()->items().contains(QStringLiteral("악력(kg)")));
        QVERIFY(!e.FieldPicks()->items().contains(QStringLiteral("악력")));
        // Opening the drop-downs of the old name and of the odd unit and leaving them changes nothing.
        for (const char *f : {"MeasureItem", "StrengthUnit"}) {
            const QModelIndex idx = e.Model->index(0, e.columnOf(QLatin1String(f)));
            e.cxGrid1DBTableView1->setCurrentIndex(idx);
            e.cxGrid1DBTableView1->edit(idx);
            QCoreApplication::processEvents();
            auto *box = qobject_cast<QComboBox *>(e.cxGrid1DBTableView1->indexWidget(idx));
            QVERIFY(box);
            box->hidePopup();
            // The cell's value is not in the list, so the box selects nothing, and closing it must
            // not write an entry.
            QCOMPARE(box->currentIndex(), -1);
            // Clicking a button takes focus from the grid and closes the cell editor without a
            // pick.
            QTest::mouseClick(e.btnSave, Qt::LeftButton); // the grid loses the focus
            QCoreApplication::processEvents();
        }
        QCOMPARE(e.Query->state(), TableQuery::State::Browse);
        QCOMPARE(e.Model->index(0, e.columnOf("MeasureItem")).data().toString(), QStringLiteral("악력"));
        QCOMPARE(stored(), QStringList({"1|유연성|건강체력|악력||kg/㎡"}));
    }

    // With no row ticked, "삭제" removes the current row: index 2, that is NO 3.
    void deleteTickedOrCurrent()
    {
        items(4);
        Tfrmbodyitem e;
        QAbstractItemModelTester tester(e.Model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(showActive(e));
        clickCell(e.cxGrid1DBTableView1, 2, e.columnOf("MeasureItem"));
        e.btnDeleteClick();
        QCOMPARE(stored(), QStringList({"1|유연성|건강체력|종목1||cm", "2|유연성|건강체력|종목2||cm",
                                        "4|유연성|건강체력|종목4||cm"}));
        QCOMPARE(e.Label1->text(), QStringLiteral("등록 가능 항목 : 10개중 3개 등록됨"));
        // After that delete, indexes 0 and 2 hold NO 1 and NO 4; ticked rows win over the current
        // row at index 1, so only NO 2 is left.
        clickIndicator(e.cxGrid1DBTableView1, 0);
        clickIndicator(e.cxGrid1DBTableView1, 2);
        clickCell(e.cxGrid1DBTableView1, 1, e.columnOf("MeasureItem"));
        e.btnDeleteClick();
        QCOMPARE(stored(), QStringList({"2|유연성|건강체력|종목2||cm"}));
        QCOMPARE(e.Label1->text(), QStringLiteral("등록 가능 항목 : 10개중 1개 등록됨"));
        QCOMPARE(e.lbFooter->text(), QStringLiteral("등록건수 1"));
    }

    // "삭제" while a new row waits: it is written first, then No deletes nothing.
    void deleteWhileInsertingAnsweredNo()
    {
        items(1);
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        QTest::mouseClick(e.btnInsert, Qt::LeftButton);
        QCOMPARE(e.Query->state(), TableQuery::State::Insert);
        messages->answers << false;
        QTest::mouseClick(e.btnDelete, Qt::LeftButton);
        QCOMPARE(messages->last().text, QStringLiteral("삭제 하시겠습니까?"));
        QCOMPARE(stored(), QStringList({"1|유연성|건강체력|종목1||cm", "2|||||"}));
        QCOMPARE(e.Label1->text(), QStringLiteral("등록 가능 항목 : 10개중 2개 등록됨"));
    }

    // An empty table still gets the question: one Question entry, and no row is deleted.
    void deleteWithNoRowDoesNothing()
    {
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        e.btnDeleteClick();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Question);
        QCOMPARE(count(gym(), "bodyItem"), 0);
        QCOMPARE(e.Label1->text(), QStringLiteral("등록 가능 항목 : 10개중 0개 등록됨"));
    }

    // An untouched new row stays when the grid loses the focus.
    void untouchedNewRowStays()
    {
        items(1);
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        QTest::mouseClick(e.btnInsert, Qt::LeftButton);
        // The button is disabled while a row is being inserted, so this click must change nothing.
        QTest::mouseClick(e.btnEdit, Qt::LeftButton); // disabled: only takes nothing
        e.GridExit();
        QCOMPARE(e.Query->state(), TableQuery::State::Insert);
        QCOMPARE(e.Model->rowCount(), 2);
        QTest::mouseClick(e.btnSave, Qt::LeftButton);
        QCOMPARE(stored().size(), 2);
    }
};

ZARQ2_UI_TEST_MAIN(TestItemList)
#include "tst_itemlist.moc"
