/*
 * Drives the three body-item code-table editors (ability, field, skill) through mouse clicks, key
 * presses and direct handler calls, each against a gym database of its own. It then checks the
 * grid, the buttons, the footer, the recorded messages and the rows actually stored. init creates
 * a TestDb::Environment, connects its gym database and creates a RecordingMessageService. cleanup
 * drops both, so every test function and every data row starts from empty tables and an empty
 * message log. Most checks compare stored(), the table read back in code order, against the
 * expected rows. Some tests open a second connection to the same database to play another running
 * instance.
 */
#include "messageservice.h"
#include "papseditfixture.h"
#include "sortmarkprobe.h"
#include "tdm.h"
#include "testdb.h"
#include "tfrmb_bodyitem_ability.h"
#include "tfrmb_bodyitem_field.h"
#include "tfrmb_bodyitem_skill.h"
#include "uitestmain.h"
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <thread>

using namespace PapsEditFixture;

// The three code-table editors on a gym database of their own, worked through their widgets.
class TestCodeTables : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;
    // Log of the notices and questions the editors raise: tests read entries and last() for kind
    // and text, clear it between phases, and push onto answers to preset the reply to a delete
    // question; where nothing is queued, the tests expect the delete to go ahead.
    std::unique_ptr<RecordingMessageService> messages;

    // Valid only between init and cleanup, since env is replaced before each test and reset after
    // it.
    TestDb::GymDatabase &gym() { return env->gym(); }

    // Shared data function giving one row per table, for the slots whose only parameter is the
    // table name.
    static void tables()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("ability") << QStringLiteral("b_bodyItem_ability");
        QTest::newRow("field") << QStringLiteral("b_bodyItem_field");
        QTest::newRow("skill") << QStringLiteral("b_bodyItem_skill");
    }
    // Each row comes back as "code|name" in ascending code order, e.g. {"1|가", "2|나"}, so a list
    // compare checks both the codes the editor assigned and the names it wrote.
    QStringList stored(const QString &table)
    {
        return rows(gym(), QStringLiteral("select code, %1 from %2 order by code").arg(nameField(table), table));
    }
private slots:
    // QtTest runs this before every test function and every data row, so each one gets a fresh
    // database and a fresh message log.
    void init()
    {
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        messages = std::make_unique<RecordingMessageService>();
    }
    // Torn down in the reverse order of init: the message log first, then the environment and its
    // connection.
    void cleanup()
    {
        messages.reset();
        env.reset();
    }

    // Each editor has its own title label and its own header for the name column.
    void layout_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("nameTitle");
        QTest::newRow("ability") << "b_bodyItem_ability" << QStringLiteral("체력측정 운동능력코드") << QStringLiteral("기능명");
        QTest::newRow("field") << "b_bodyItem_field" << QStringLiteral("체력측정 항목코드") << QStringLiteral("항목명");
        QTest::newRow("skill") << "b_bodyItem_skill" << QStringLiteral("체력측정 기능코드") << QStringLiteral("기능명");
    }
    // Checks the static layout of each editor on an empty table, before anything is typed.
    void layout()
    {
        QFETCH(QString, table);
        QFETCH(QString, title);
        QFETCH(QString, nameTitle);
        auto e = editorFor(table);
        // Watches the model for consistency for the whole test and fails through QtTest on any
        // breach.
        QAbstractItemModelTester tester(e->Model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The same window title is expected for all three editors; only lbTitle differs per table.
        QCOMPARE(e->windowTitle(), QStringLiteral("체력측정 기능코드"));
        QCOMPARE(e->lbTitle->text(), title);
        QCOMPARE(e->pnlTitle->height(), 45);
        QStringList buttons;
        // Every toolbar button must be 40x36 and have autoDefault off, so a Return key in the
        // editor is not taken by a push button.
        for (QPushButton *b : {e->btnInsert, e->btnEdit, e->btnSave, e->btnDelete, e->btnClose}) {
            buttons << b->text();
            QCOMPARE(b->size(), QSize(40, 36));
            QVERIFY(!b->autoDefault());
        }
        QCOMPARE(buttons, QStringList({"추가", "수정", "저장", "삭제", "닫기"}));
        auto *v = e->cxGrid1DBTableView1;
        QCOMPARE(e->Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("선택"));
        QCOMPARE(e->Model->headerData(e->columnOf(nameField(table)), Qt::Horizontal).toString(), nameTitle);
        // The code column is hidden because codes are assigned by the editor on insert, not typed
        // by the user.
        QVERIFY(v->isColumnHidden(e->columnOf("code")));
        // An empty table: the footer counts none and the grid says so.
        QCOMPARE(e->lbFooter->text(), QStringLiteral("등록건수 0"));
        QCOMPARE(v->emptyText(), QStringLiteral("검색된 정보가 없습니다."));
        // In browse state, even with no rows, insert, edit and delete are enabled and save is not.
        QVERIFY(e->btnInsert->isEnabled() && e->btnEdit->isEnabled() && e->btnDelete->isEnabled());
        QVERIFY(!e->btnSave->isEnabled());
    }

    // The next code is the largest stored code plus one, not the first gap: with 1, 2 and 7
    // stored, the new row gets 8, not 3; on an empty table it gets 1.
    void nextCode_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("next");
        for (const char *t : {"b_bodyItem_ability", "b_bodyItem_field", "b_bodyItem_skill"}) {
            QTest::addRow("%s empty", t) << QString::fromLatin1(t) << QList<int>{} << 1;
            QTest::addRow("%s 1 2 7", t) << QString::fromLatin1(t) << QList<int>{1, 2, 7} << 8;
        }
    }
    void nextCode()
    {
        QFETCH(QString, table);
        QFETCH(QList<int>, codes);
        QFETCH(int, next);
        // Codes are seeded straight into the table before the editor opens, so the editor must
        // read them when it is shown.
        for (int c : codes)
            code(gym(), table, c, QStringLiteral("코드%1").arg(c));
        auto e = editorFor(table);
        QAbstractItemModelTester tester(e->Model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(showActive(*e));
        QCOMPARE(e->lbFooter->text(), QStringLiteral("등록건수 %1").arg(codes.size()));
        QTest::mouseClick(e->btnInsert, Qt::LeftButton);
        QCOMPARE(e->Query->state(), TableQuery::State::Insert);
        // The new row is appended after the loaded rows, so its row index equals the number of
        // seeded codes.
        QCOMPARE(e->Query->currentRow(), codes.size());
        // The key is chosen as soon as the row is appended, before anything is typed or saved.
        QCOMPARE(e->Query->key(e->Query->currentRow()).toInt(), next);
        // Editing: only "저장" is offered.
        QVERIFY(!e->btnInsert->isEnabled() && !e->btnEdit->isEnabled() && !e->btnDelete->isEnabled());
        QVERIFY(e->btnSave->isEnabled());
        QVERIFY(typeInto(e->cxGrid1DBTableView1, e->Query->currentRow(), e->columnOf(nameField(table)),
                         QStringLiteral("새 코드")));
        QTest::mouseClick(e->btnSave, Qt::LeftButton);
        QCOMPARE(e->Query->state(), TableQuery::State::Browse);
        // Because next is the largest code, the saved row is the last one in code order.
        QCOMPARE(stored(table).last(), QStringLiteral("%1|새 코드").arg(next));
        QCOMPARE(e->lbFooter->text(), QStringLiteral("등록건수 %1").arg(codes.size() + 1));
        QVERIFY(e->btnInsert->isEnabled() && e->btnEdit->isEnabled() && e->btnDelete->isEnabled());
        QVERIFY(!e->btnSave->isEnabled());
        // A plain insert and save raises no message of any kind.
        QVERIFY(messages->entries.isEmpty());
    }

    // Another instance stores a code after this one appended its row: the row takes the next free
    // code when it is written, and nothing is said.
    void codeTakenBeforeTheSave_data() { tables(); }
    // Runs for each table; the editor proposes 4, then a second connection stores 4 itself before
    // the save.
    void codeTakenBeforeTheSave()
    {
        QFETCH(QString, table);
        threeCodes(gym(), table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        QTest::mouseClick(e->btnInsert, Qt::LeftButton);
        // Three seeded codes give 4 as the proposed key.
        QCOMPARE(e->Query->key(e->Query->currentRow()).toInt(), 4);
        auto other = TestDb::connect(gym().name());
        // Written on a separate connection, so the editor's own state still believes 4 is free.
        other->execute(QStringLiteral("insert into %1 (code, %2) values (4, '다른')").arg(table, nameField(table)));
        QVERIFY(typeInto(e->cxGrid1DBTableView1, e->Query->currentRow(), e->columnOf(nameField(table)),
                         QStringLiteral("새 코드")));
        QTest::mouseClick(e->btnSave, Qt::LeftButton);
        // No message is expected; if one was recorded, its text is shown in the failure.
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QCOMPARE(e->Query->state(), TableQuery::State::Browse);
        // The editor's row ends up with 5, the next free code at write time, while the other
        // instance keeps 4.
        QCOMPARE(stored(table), QStringList({"1|가", "2|나", "3|다", "4|다른", "5|새 코드"}));
    }

    // Two instances writing the same code at the same moment: the second's insert waits for the
    // first's transaction and then finds the code taken. It says so in Korean, keeps the row to save,
    // and the next "저장" takes the next free code.
    void codeTakenInTheSameMoment()
    {
        // Only the field table is used, since the watcher below matches insert statements on that
        // table by name.
        const QString table = QStringLiteral("b_bodyItem_field");
        threeCodes(gym(), table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        QTest::mouseClick(e->btnInsert, Qt::LeftButton);
        QVERIFY(typeInto(e->cxGrid1DBTableView1, e->Query->currentRow(), e->columnOf("field"), QStringLiteral("새 코드")));

        // The other instance opens a transaction and inserts 4 without committing, so it holds
        // code 4 while this editor saves.
        auto other = TestDb::connect(gym().name());
        other->execute(QStringLiteral("start transaction"));
        other->execute(QStringLiteral("insert into b_bodyItem_field (code, field) values (4, '다른')"));
        // A third connection used only to poll the server's process list, so the polling does not
        // share a session with either writer.
        auto watcher = TestDb::connect();
        // Atomic because the release thread and the test thread both read and write these flags.
        std::atomic<bool> committed = false, saved = false;
        // Commits the other instance's insert once this one's insert has reached the server (where it waits
        // for the other's lock, or meets its committed row): either way the key is taken in that moment.
        std::thread release([&] {
            // Polls every 20 ms until this editor's insert appears in the process list; saved also
            // ends the loop, so the thread cannot spin forever if the save finishes without the
            // insert ever showing.
            while (!saved
                   && watcher->select(QStringLiteral("select count(*) from information_schema.processlist "
                                                     "where info like 'insert into `b_bodyItem_field`%'"))
                              .value(0, 0)
                              .toInt()
                          == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            other->execute(QStringLiteral("commit"));
            committed = true;
        });
        // The click blocks this thread until the save returns, which can only happen after the
        // release thread commits.
        QTest::mouseClick(e->btnSave, Qt::LeftButton);
        saved = true;
        release.join();
        // Confirms the other instance's row was really committed, so the clash was real and not a
        // timeout.
        QVERIFY(committed);
        // Exactly one Error message, worded in Korean for the user, with the server's raw
        // duplicate-key text kept out of it.
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY2(messages->last().text.contains(QStringLiteral("다른 곳에서 등록되었습니다")), qPrintable(messages->last().text));
        QVERIFY2(!messages->last().text.contains(QStringLiteral("Duplicate")), qPrintable(messages->last().text));
        // The editor stays in insert state, so the typed row is still pending and can be saved
        // again.
        QCOMPARE(e->Query->state(), TableQuery::State::Insert);

        // The second save raises no new message and the row takes code 5, leaving 4 to the other
        // instance.
        QTest::mouseClick(e->btnSave, Qt::LeftButton);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(e->Query->state(), TableQuery::State::Browse);
        QCOMPARE(stored(table), QStringList({"1|가", "2|나", "3|다", "4|다른", "5|새 코드"}));
    }

    void editChangesOnlyThatRow_data() { tables(); }
    // Row 1 is made current by clicking its name cell, then edited; rows 0 and 2 must come back
    // unchanged.
    void editChangesOnlyThatRow()
    {
        QFETCH(QString, table);
        threeCodes(gym(), table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        clickCell(e->cxGrid1DBTableView1, 1, e->columnOf(nameField(table)));
        QTest::mouseClick(e->btnEdit, Qt::LeftButton);
        QCOMPARE(e->Query->state(), TableQuery::State::Edit);
        QVERIFY(typeInto(e->cxGrid1DBTableView1, 1, e->columnOf(nameField(table)), QStringLiteral("나나")));
        QTest::mouseClick(e->btnSave, Qt::LeftButton);
        QCOMPARE(stored(table), QStringList({"1|가", "2|나나", "3|다"}));
    }

    // Names reach the server as parameters: quotes, backslashes and colons are stored as typed.
    void namesAreParameters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("quote") << QStringLiteral("윗몸' or '1'='1");
        QTest::newRow("backslash") << QStringLiteral("악력\\");
        QTest::newRow("colon") << QStringLiteral("50m :name 달리기");
        QTest::newRow("comment") << QStringLiteral("유연성 -- x");
    }
    void namesAreParameters()
    {
        QFETCH(QString, name);
        threeCodes(gym(), "b_bodyItem_field");
        // Built directly and driven through its handler methods instead of button clicks.
        Tfrmb_bodyitem_field e;
        QVERIFY(showActive(e));
        e.btnInsertClick();
        // Row 3 is the row appended after the three seeded ones.
        QVERIFY(typeInto(e.cxGrid1DBTableView1, 3, e.columnOf("field"), name));
        e.btnSaveClick();
        QCOMPARE(stored("b_bodyItem_field"), QStringList({"1|가", "2|나", "3|다", "4|" + name}));
        // Renaming through 수정 takes the same way.
        e.focusRow(0);
        e.btnEditClick();
        QVERIFY(typeInto(e.cxGrid1DBTableView1, 0, e.columnOf("field"), name + "2"));
        e.btnSaveClick();
        QCOMPARE(stored("b_bodyItem_field").first(), "1|" + name + "2");
    }

    // A name fills its varchar(50) column: 50 Hangul syllables in our euckr schema, where a syllable is one
    // character; typing past that is not taken and the notice says the column's limit.
    void nameFillsItsColumn()
    {
        // Starts on an empty table, so the new row is row 0 and its code is 1.
        Tfrmb_bodyitem_field e;
        QVERIFY(showActive(e));
        e.btnInsertClick();
        // Fifty copies of one Hangul syllable, exactly filling the varchar(50) column.
        const QString full(50, QChar(0xD0DC));
        // The fifty-first character is refused while typing; typeInto still reports success, and a
        // notice is recorded.
        QVERIFY(typeInto(e.cxGrid1DBTableView1, 0, e.columnOf("field"), full + QStringLiteral("탁")));
        QVERIFY(!messages->entries.isEmpty());
        QVERIFY2(messages->last().text.startsWith(QStringLiteral("항목명: 50자까지")), qPrintable(messages->last().text));
        // Cleared so the check after the save sees only messages raised by the save.
        messages->clear();
        e.btnSaveClick();
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        // The stored name is exactly the 50 characters that fit, without the refused one.
        QCOMPARE(stored("b_bodyItem_field"), QStringList({"1|" + full}));
    }

    // A name the code page cannot hold is refused before anything is written; the row stays appended.
    void unrepresentableNameIsRefused()
    {
        // Empty skill table; the typed name mixes Hangul with a character outside the schema's
        // code page.
        Tfrmb_bodyitem_skill e;
        QVERIFY(showActive(e));
        e.btnInsertClick();
        QVERIFY(typeInto(e.cxGrid1DBTableView1, 0, e.columnOf("skill_name"), QStringLiteral("기능ก")));
        e.btnSaveClick();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        // Still in insert state, nothing written, and btnSave enabled, so the user can correct the
        // name and save again.
        QCOMPARE(e.Query->state(), TableQuery::State::Insert);
        QCOMPARE(count(gym(), "b_bodyItem_skill"), 0);
        QVERIFY(e.btnSave->isEnabled());
    }

    void deleteCurrentWhenNothingTicked_data() { tables(); }
    // With no row ticked, delete removes the current row after asking.
    void deleteCurrentWhenNothingTicked()
    {
        QFETCH(QString, table);
        threeCodes(gym(), table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        // Clicking the name cell makes row 1 current without ticking it; column 0 is the tick
        // column.
        clickCell(e->cxGrid1DBTableView1, 1, e->columnOf(nameField(table)));
        QTest::mouseClick(e->btnDelete, Qt::LeftButton);
        // No answer is queued, and the test expects the delete to go ahead after the question.
        QCOMPARE(messages->last().kind, MessageService::Kind::Question);
        QCOMPARE(messages->last().text, QStringLiteral("삭제 하시겠습니까?"));
        // Code 2 is gone and codes 1 and 3 keep their numbers.
        QCOMPARE(stored(table), QStringList({"1|가", "3|다"}));
        // The grid shows the table anew.
        QCOMPARE(shownNames(*e, table), QStringList({"가", "다"}));
        QCOMPARE(e->lbFooter->text(), QStringLiteral("등록건수 2"));
    }

    void deleteTickedNotCurrent_data() { tables(); }
    // When some rows are ticked, delete removes the ticked rows and leaves the current row alone.
    void deleteTickedNotCurrent()
    {
        QFETCH(QString, table);
        threeCodes(gym(), table);
        code(gym(), table, 4, QStringLiteral("라"));
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        clickCell(e->cxGrid1DBTableView1, 0, 0); // ticks row 0
        clickCell(e->cxGrid1DBTableView1, 2, 0); // ticks row 2
        clickCell(e->cxGrid1DBTableView1, 3, e->columnOf(nameField(table))); // current: row 3
        // Rows 0 and 2 (codes 1 and 3) are ticked while row 3 (code 4) is current.
        QCOMPARE(tickedRows(e->cxGrid1DBTableView1), QList<int>({0, 2}));
        QCOMPARE(e->Query->currentRow(), 3);
        e->btnDeleteClick();
        // Codes 1 and 3 are deleted; code 4, the current row, stays.
        QCOMPARE(stored(table), QStringList({"2|나", "4|라"}));
        // Ticks do not survive the reload that follows the delete.
        QCOMPARE(tickedRows(e->cxGrid1DBTableView1), QList<int>());
    }

    void deleteAnsweredNo_data() { tables(); }
    void deleteAnsweredNo()
    {
        QFETCH(QString, table);
        threeCodes(gym(), table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        // Appends row 3 and types its name while the query is in insert state.
        e->btnInsertClick();
        QVERIFY(typeInto(e->cxGrid1DBTableView1, 3, e->columnOf(nameField(table)), QStringLiteral("라")));
        QCOMPARE(e->Query->state(), TableQuery::State::Insert);
        // Queues a "no" for the delete question.
        messages->answers << false;
        // The code tables offer "삭제" only while browsing; the handler still posts first.
        e->btnDeleteClick();
        QCOMPARE(messages->last().text, QStringLiteral("삭제 하시겠습니까?"));
        // The typed row is stored even though the delete was declined: the pending row is posted
        // before the question, and declining deletes nothing.
        QCOMPARE(stored(table), QStringList({"1|가", "2|나", "3|다", "4|라"}));
        // The editor is back in browse state after the declined delete.
        QCOMPARE(e->Query->state(), TableQuery::State::Browse);
    }

    void deleteWithNoRowDoesNothing_data() { tables(); }
    // On an empty table delete still asks its question, then deletes nothing and raises no further
    // message.
    void deleteWithNoRowDoesNothing()
    {
        QFETCH(QString, table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        QTest::mouseClick(e->btnDelete, Qt::LeftButton);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Question);
        QCOMPARE(count(gym(), table), 0);
        QCOMPARE(e->Model->rowCount(), 0);
    }

    // In the ability editor a click on the tick column's header clears all ticks when row 0 is
    // ticked and ticks every row otherwise: {0, 2} becomes {}, {1} becomes {0, 1, 2}, {} becomes
    // {0, 1, 2}.
    void abilityHeaderClick_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("first ticked") << QList<int>{0, 2} << QList<int>{};
        QTest::newRow("first unticked") << QList<int>{1} << QList<int>{0, 1, 2};
        QTest::newRow("none ticked") << QList<int>{} << QList<int>{0, 1, 2};
    }
    void abilityHeaderClick()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QList<int>, after);
        threeCodes(gym(), "b_bodyItem_ability");
        Tfrmb_bodyitem_ability e;
        QVERIFY(showActive(e));
        for (int r : ticked)
            clickIndicator(e.cxGrid1DBTableView1, r);
        QCOMPARE(tickedRows(e.cxGrid1DBTableView1), ticked);
        clickHeader(e.cxGrid1DBTableView1, 0);
        QCOMPARE(tickedRows(e.cxGrid1DBTableView1), after);
        // The grid selection mirrors the ticks after the header click.
        QCOMPARE(selectedRows(e.cxGrid1DBTableView1), after);
        // Ticks are the grid's only: the table is as it was.
        QCOMPARE(stored("b_bodyItem_ability"), QStringList({"1|가", "2|나", "3|다"}));
    }

    // With no rows, the header click changes nothing and raises no message.
    void abilityHeaderClickWithoutRows()
    {
        Tfrmb_bodyitem_ability e;
        QVERIFY(showActive(e));
        clickHeader(e.cxGrid1DBTableView1, 0);
        QCOMPARE(e.Model->rowCount(), 0);
        QVERIFY(messages->entries.isEmpty());
    }

    void otherHeadersTickNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("field") << QStringLiteral("b_bodyItem_field");
        QTest::newRow("skill") << QStringLiteral("b_bodyItem_skill");
    }
    // In the field and skill editors the tick column's header neither changes ticks nor reorders
    // rows.
    void otherHeadersTickNothing()
    {
        QFETCH(QString, table);
        threeCodes(gym(), table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        clickIndicator(e->cxGrid1DBTableView1, 1);
        clickHeader(e->cxGrid1DBTableView1, 0);
        QCOMPARE(tickedRows(e->cxGrid1DBTableView1), QList<int>({1}));
        QCOMPARE(shownNames(*e, table), QStringList({"가", "나", "다"}));
    }

    // A click on the name header sorts the field and skill editors but not the ability editor.
    void sortByColumnTitle_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("sorts");
        QTest::newRow("ability") << QStringLiteral("b_bodyItem_ability") << false;
        QTest::newRow("field") << QStringLiteral("b_bodyItem_field") << true;
        QTest::newRow("skill") << QStringLiteral("b_bodyItem_skill") << true;
    }
    void sortByColumnTitle()
    {
        QFETCH(QString, table);
        QFETCH(bool, sorts);
        // Seeded in an order that differs from name order, so a sort visibly moves rows.
        code(gym(), table, 1, QStringLiteral("유연성"));
        code(gym(), table, 2, QStringLiteral("근력"));
        code(gym(), table, 3, QStringLiteral("순발력"));
        auto e = editorFor(table);
        QAbstractItemModelTester tester(e->Model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(showActive(*e));
        // Row 0 ("유연성") is ticked before sorting, to follow the tick through the sort.
        clickIndicator(e->cxGrid1DBTableView1, 0); // "유연성" ticked
        const int name = e->columnOf(nameField(table));
        clickHeader(e->cxGrid1DBTableView1, name);
        if (!sorts) {
            QCOMPARE(shownNames(*e, table), QStringList({"유연성", "근력", "순발력"}));
            return;
        }
        // Ascending by name puts the ticked row last, at index 2.
        QCOMPARE(shownNames(*e, table), QStringList({"근력", "순발력", "유연성"}));
        // The tick stays with its row.
        QCOMPARE(tickedRows(e->cxGrid1DBTableView1), QList<int>({2}));
        QCOMPARE(selectedRows(e->cxGrid1DBTableView1), QList<int>({2}));
        // A second click on the same header reverses the order.
        clickHeader(e->cxGrid1DBTableView1, name);
        QCOMPARE(shownNames(*e, table), QStringList({"유연성", "순발력", "근력"}));
        // The sort outlives a reload (after a delete).
        clickCell(e->cxGrid1DBTableView1, 1, name);
        messages->answers << true;
        clickIndicator(e->cxGrid1DBTableView1, 0);
        // The ticked row is deleted after a queued "yes"; the reload keeps the descending order
        // for the two rows left.
        e->btnDeleteClick();
        QCOMPARE(shownNames(*e, table), QStringList({"순발력", "근력"}));
    }

    // A row written while the grid is sorted takes its place in the sort, and the mark over the sorted
    // column points the way the sort goes: up while ascending.
    void newRowTakesItsPlaceInTheSort_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("ascending") << 1 << QStringList({"근력", "민첩성", "순발력", "유연성"});
        QTest::newRow("descending") << 2 << QStringList({"유연성", "순발력", "민첩성", "근력"});
    }
    void newRowTakesItsPlaceInTheSort()
    {
        QFETCH(int, clicks);
        QFETCH(QStringList, names);
        const QString table = QStringLiteral("b_bodyItem_field");
        code(gym(), table, 1, QStringLiteral("유연성"));
        code(gym(), table, 2, QStringLiteral("근력"));
        code(gym(), table, 3, QStringLiteral("순발력"));
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        auto *v = e->cxGrid1DBTableView1;
        const int name = e->columnOf("field");
        for (int i = 0; i < clicks; ++i)
            clickHeader(v, name);
        // The sort mark points up only after one click, i.e. while ascending.
        QCOMPARE(sortMarkPointsUp(v->horizontalHeader(), name), clicks == 1);

        QTest::mouseClick(e->btnInsert, Qt::LeftButton);
        QVERIFY(typeInto(v, e->Query->currentRow(), name, QStringLiteral("민첩성")));
        QTest::mouseClick(e->btnSave, Qt::LeftButton);
        // QTRY_COMPARE keeps processing events, so a deferred re-sort after the save can finish.
        QTRY_COMPARE(shownNames(*e, table), names);
        // The new row stays the current one, wherever it went.
        QCOMPARE(e->Query->currentRow(), int(names.indexOf(QStringLiteral("민첩성"))));
        QCOMPARE(v->currentIndex().row(), e->Query->currentRow());
        QCOMPARE(sortMarkPointsUp(v->horizontalHeader(), name), clicks == 1);
    }

    // A new row that nobody typed into: the ability editor drops it when the grid loses the focus,
    // the other two keep it (and "저장" then stores it with an empty name).
    void untouchedNewRowOnFocusLoss_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("ability") << QStringLiteral("b_bodyItem_ability") << QStringList({"1|가", "2|나", "3|다"});
        QTest::newRow("field") << QStringLiteral("b_bodyItem_field") << QStringList({"1|가", "2|나", "3|다", "4|-"});
        QTest::newRow("skill") << QStringLiteral("b_bodyItem_skill") << QStringList({"1|가", "2|나", "3|다", "4|-"});
    }
    void untouchedNewRowOnFocusLoss()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, after);
        threeCodes(gym(), table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        QTest::mouseClick(e->btnInsert, Qt::LeftButton);
        // Insert appends a fourth row and puts the focus on the grid.
        QCOMPARE(e->Model->rowCount(), 4);
        QCOMPARE(QApplication::focusWidget(), e->cxGrid1DBTableView1);
        // Clicking btnSave takes the focus off the grid before the save runs.
        QTest::mouseClick(e->btnSave, Qt::LeftButton);
        QCOMPARE(stored(table), after);
        // The model ends with as many rows as the table, so no dropped or unsaved row lingers in
        // the grid.
        QCOMPARE(e->Model->rowCount(), after.size());
        QCOMPARE(e->Query->state(), TableQuery::State::Browse);
    }

    // A new row with a typed name survives the focus loss in every editor.
    void touchedNewRowStays()
    {
        // Ability editor on an empty table; typing a name keeps the new row through the save
        // click.
        Tfrmb_bodyitem_ability e;
        QVERIFY(showActive(e));
        QTest::mouseClick(e.btnInsert, Qt::LeftButton);
        QVERIFY(typeInto(e.cxGrid1DBTableView1, 0, e.columnOf("ability_name"), QStringLiteral("심폐지구력")));
        QTest::mouseClick(e.btnSave, Qt::LeftButton);
        QCOMPARE(stored("b_bodyItem_ability"), QStringList({"1|심폐지구력"}));
    }

    // Ticks come from the row indicator; selection is kept in step with the ticks.
    void indicatorTicksAndFocusReselects()
    {
        threeCodes(gym(), "b_bodyItem_skill");
        code(gym(), "b_bodyItem_skill", 4, QStringLiteral("라"));
        Tfrmb_bodyitem_skill e;
        QVERIFY(showActive(e));
        auto *v = e.cxGrid1DBTableView1;
        clickIndicator(v, 1);
        // A second press does not untick.
        clickIndicator(v, 1); // a second press leaves it ticked
        clickIndicator(v, 3);
        QCOMPARE(tickedRows(v), QList<int>({1, 3}));
        QCOMPARE(selectedRows(v), QList<int>({1, 3}));
        // Moving to an unticked row: the grid selects it, then the posted sync puts the ticks back.
        clickCell(v, 2, e.columnOf("skill_name"));
        QCOMPARE(e.Query->currentRow(), 2);
        // QTRY because the sync that restores the selection is posted, not run at once.
        QTRY_COMPARE(selectedRows(v), QList<int>({1, 3}));
        // Unticking by the box itself re-selects at once.
        clickCell(v, 3, 0);
        QCOMPARE(tickedRows(v), QList<int>({1}));
        QCOMPARE(selectedRows(v), QList<int>({1}));
    }

    // Clicking the tick box of the pending new row posts it, as code 4.
    void tickPostsPendingRow()
    {
        threeCodes(gym(), "b_bodyItem_field");
        Tfrmb_bodyitem_field e;
        QVERIFY(showActive(e));
        e.btnInsertClick();
        QVERIFY(typeInto(e.cxGrid1DBTableView1, 3, e.columnOf("field"), QStringLiteral("악력")));
        QCOMPARE(e.Query->state(), TableQuery::State::Insert);
        clickCell(e.cxGrid1DBTableView1, 3, 0);
        QCOMPARE(e.Query->state(), TableQuery::State::Browse);
        QCOMPARE(stored("b_bodyItem_field").last(), QStringLiteral("4|악력"));
    }

    // Leaving an edited row writes it, whether by a click on another row or by Enter.
    void leavingRowPostsIt()
    {
        threeCodes(gym(), "b_bodyItem_field");
        Tfrmb_bodyitem_field e;
        QVERIFY(showActive(e));
        clickCell(e.cxGrid1DBTableView1, 0, e.columnOf("field"));
        // Typed, and a click on another row while the cell editor is still open.
        QVERIFY(typeInto(e.cxGrid1DBTableView1, 0, e.columnOf("field"), QStringLiteral("가가"), false));
        // The click on row 2 commits the open editor and writes row 0 before moving.
        clickCell(e.cxGrid1DBTableView1, 2, e.columnOf("field"));
        QCOMPARE(e.Query->state(), TableQuery::State::Browse);
        QCOMPARE(stored("b_bodyItem_field"), QStringList({"1|가가", "2|나", "3|다"}));
        // Enter at the end of a row moves to the next one, which writes the row as well.
        QVERIFY(typeInto(e.cxGrid1DBTableView1, 1, e.columnOf("field"), QStringLiteral("나나")));
        // Enter on row 1 moved the current row to 2 and wrote row 1.
        QCOMPARE(e.Query->currentRow(), 2);
        QCOMPARE(e.Query->state(), TableQuery::State::Browse);
        QCOMPARE(stored("b_bodyItem_field"), QStringList({"1|가가", "2|나나", "3|다"}));
    }

    // Escape on a pending new row removes it from the grid and writes nothing.
    void escapeDropsTheNewRow()
    {
        threeCodes(gym(), "b_bodyItem_field");
        Tfrmb_bodyitem_field e;
        QVERIFY(showActive(e));
        e.btnInsertClick();
        QCOMPARE(e.Model->rowCount(), 4);
        QTest::keyClick(e.cxGrid1DBTableView1, Qt::Key_Escape);
        QCOMPARE(e.Model->rowCount(), 3);
        QCOMPARE(e.Query->state(), TableQuery::State::Browse);
        QVERIFY(e.isVisible()); // Escape ended the row, not the editor
        QCOMPARE(count(gym(), "b_bodyItem_field"), 3);
    }

    void closingWritesATypedRow_data() { tables(); }
    // Closing the editor with a typed pending row writes it before hiding; on an empty table it
    // gets code 1.
    void closingWritesATypedRow()
    {
        QFETCH(QString, table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        e->btnInsertClick();
        QVERIFY(typeInto(e->cxGrid1DBTableView1, 0, e->columnOf(nameField(table)), QStringLiteral("순발력")));
        QTest::mouseClick(e->btnClose, Qt::LeftButton);
        QVERIFY(!e->isVisible());
        QCOMPARE(stored(table), QStringList({"1|순발력"}));
    }

    // From the last row, Insert, Down and Ctrl+Delete in the grid neither append nor delete a row
    // and leave the query in browse state.
    void gridKeysAddAndDeleteNothing()
    {
        threeCodes(gym(), "b_bodyItem_skill");
        Tfrmb_bodyitem_skill e;
        QVERIFY(showActive(e));
        clickCell(e.cxGrid1DBTableView1, 2, e.columnOf("skill_name"));
        QTest::keyClick(e.cxGrid1DBTableView1, Qt::Key_Insert);
        QTest::keyClick(e.cxGrid1DBTableView1, Qt::Key_Down);
        QTest::keyClick(e.cxGrid1DBTableView1, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(e.Model->rowCount(), 3);
        QCOMPARE(count(gym(), "b_bodyItem_skill"), 3);
        QCOMPARE(e.Query->state(), TableQuery::State::Browse);
    }
};

ZARQ2_UI_TEST_MAIN(TestCodeTables)
#include "tst_codetables.moc"
