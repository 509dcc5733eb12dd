#include "db/dberror.h"
#include "messageservice.h"
#include "papseditfixture.h"
#include "tdm.h"
#include "testdb.h"
#include "tfrmbodyitem.h"
#include "uitestmain.h"
#include "zapplication.h"
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace PapsEditFixture;

// The item list and the three code tables while another program writes the same rows, with a value
// still in its cell when a button is clicked, and with a table another session has locked.
class TestOtherWriters : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;
    std::unique_ptr<RecordingMessageService> messages;

    TestDb::GymDatabase &gym() { return env->gym(); }

    static bool isItems(const QString &table) { return table == QLatin1String("bodyItem"); }
    static QString keyOf(const QString &table) { return isItems(table) ? QStringLiteral("NO") : QStringLiteral("code"); }
    // Three rows: codes 1 "가", 2 "나", 3 "다", or the items 종목1 to 종목3 (unit cm).
    void threeRows(const QString &table)
    {
        if (!isItems(table)) {
            threeCodes(gym(), table);
            return;
        }
        for (int i = 1; i <= 3; ++i)
            item(gym(), i, QStringLiteral("종목%1").arg(i));
    }
    QStringList stored(const QString &table)
    {
        if (isItems(table))
            return rows(gym(), "select NO, ExerciseAbility, Skill, MeasureItem, Strength, StrengthUnit from bodyItem "
                               "order by NO");
        return rows(gym(), QStringLiteral("select code, %1 from %2 order by code").arg(nameField(table), table));
    }
    // What this editor does to a row, as a user would: a code is renamed through 수정 and 저장 (mouse
    // clicks), an item gets another unit from its drop-down (written at once).
    void editHere(PapsTableEditor &e, const QString &table, int row, const QString &value)
    {
        if (isItems(table)) {
            pickInto(e.cxGrid1DBTableView1, row, e.columnOf("StrengthUnit"), value); // the cell may be put back
            return;
        }
        clickCell(e.cxGrid1DBTableView1, row, e.columnOf(nameField(table)));
        QTest::mouseClick(e.btnEdit, Qt::LeftButton);
        QVERIFY(typeInto(e.cxGrid1DBTableView1, row, e.columnOf(nameField(table)), value));
        QTest::mouseClick(e.btnSave, Qt::LeftButton);
    }
    static void tables()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("ability") << "b_bodyItem_ability";
        QTest::newRow("field") << "b_bodyItem_field";
        QTest::newRow("skill") << "b_bodyItem_skill";
        QTest::newRow("items") << "bodyItem";
    }

private slots:
    void init()
    {
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        messages = std::make_unique<RecordingMessageService>();
    }
    void cleanup()
    {
        messages.reset();
        env.reset();
    }

    // Another program changes row 2 while the editor shows it; the editor's own change of that row is
    // not written (the other one's stays, whichever column it was), the user is told what was not
    // saved, and the grid shows the table anew. Texts compare byte for byte: a change of letter case
    // or a trailing blank is a change.
    void rowChangedElsewhereIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("here");
        QTest::addColumn<QString>("row2");
        const QString renamed = QStringLiteral("나다");
        const QString typed = QStringLiteral("나나");
        QTest::newRow("ability renamed") << "b_bodyItem_ability" << "" << renamed << typed << "2|" + renamed;
        QTest::newRow("field renamed") << "b_bodyItem_field" << "" << renamed << typed << "2|" + renamed;
        QTest::newRow("skill renamed") << "b_bodyItem_skill" << "" << renamed << typed << "2|" + renamed;
        QTest::newRow("field letter case") << "b_bodyItem_field" << "kg" << "KG" << QStringLiteral("킬로그램") << "2|KG";
        QTest::newRow("skill trailing blank") << "b_bodyItem_skill" << "kg" << "kg " << QStringLiteral("킬로그램") << "2|kg ";
        // Here only the unit changes; the rename elsewhere is not reverted.
        QTest::newRow("item renamed, unit here") << "bodyItem" << "" << QStringLiteral("악력") << "kg"
                                                 << QStringLiteral("2|유연성|건강체력|악력||cm");
    }
    void rowChangedElsewhereIsNotOverwritten()
    {
        QFETCH(QString, table);
        QFETCH(QString, before);
        QFETCH(QString, elsewhere);
        QFETCH(QString, here);
        QFETCH(QString, row2);
        threeRows(table);
        const QString keyCol = keyOf(table);
        if (!before.isEmpty())
            gym().exec(QStringLiteral("update %1 set %2 = '%3' where %4 = 2").arg(table, nameField(table), before, keyCol));
        const QStringList rowsBefore = stored(table);
        auto e = editorFor(table);
        QAbstractItemModelTester tester(e->Model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(showActive(*e));

        auto other = TestDb::connect(gym().name());
        other->execute(QStringLiteral("update %1 set %2 = '%3' where %4 = 2").arg(table, nameField(table), elsewhere, keyCol));
        editHere(*e, table, 1, here);

        QStringList expected = rowsBefore;
        expected[1] = row2;
        QCOMPARE(stored(table), expected);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        const QString text = messages->last().text;
        QVERIFY2(text.contains(QStringLiteral("다른 곳에서")) && text.contains(QStringLiteral("바뀌었습니다"))
                     && text.contains(QStringLiteral("저장하지 않았습니다")) && text.contains(here),
                 qPrintable(text));
        // The table anew: the other program's value shows, and nothing waits to be written.
        QTRY_COMPARE(e->Model->index(1, e->columnOf(nameField(table))).data().toString(), elsewhere);
        QCOMPARE(e->Query->state(), TableQuery::State::Browse);
        QCOMPARE(e->Model->rowCount(), 3);
        // A second try on the fresh row is written.
        messages->clear();
        editHere(*e, table, 1, here);
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QVERIFY2(stored(table).at(1).contains(here), qPrintable(stored(table).at(1)));
    }

    // Another program deletes row 3; this editor's change of it stores nothing and says so.
    void rowDeletedElsewhereStoresNothing_data() { tables(); }
    void rowDeletedElsewhereStoresNothing()
    {
        QFETCH(QString, table);
        threeRows(table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        const QStringList before = stored(table);
        auto other = TestDb::connect(gym().name());
        other->execute(QStringLiteral("delete from %1 where %2 = 3")
                           .arg(table, keyOf(table)));
        editHere(*e, table, 2, isItems(table) ? QStringLiteral("kg") : QStringLiteral("다다"));
        QCOMPARE(stored(table), before.mid(0, 2));
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        QVERIFY2(messages->last().text.contains(QStringLiteral("삭제되었습니다")), qPrintable(messages->last().text));
        QTRY_COMPARE(e->Model->rowCount(), 2);
        QCOMPARE(e->Query->state(), TableQuery::State::Browse);
        QCOMPARE(e->lbFooter->text(), QStringLiteral("등록건수 2"));
    }

    // The refusal of a pick is said while the drop-down is still handing its value over, and a real
    // box runs an event loop of its own: the drop-down must outlive it (the grid is read anew only once
    // the cell editor has closed), and the pick ends without a fault.
    void refusedPickOutlivesItsBox()
    {
        threeRows("bodyItem");
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        auto other = TestDb::connect(gym().name());
        other->execute("delete from bodyItem where NO = 3");
        struct ModalBox : RecordingMessageService {
            std::function<void()> shown;
            void warning(const QString &text, const QString &title) override
            {
                RecordingMessageService::warning(text, title);
                if (shown)
                    shown();
            }
        } box;
        bool editorLived = false;
        box.shown = [&] {
            QPointer<QComboBox> editor = e.cxGrid1DBTableView1->findChild<QComboBox *>(QStringLiteral("pickEditor"));
            QVERIFY(editor);
            // What the box's own loop does while it waits for OK.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            editorLived = !editor.isNull();
        };
        pickInto(e.cxGrid1DBTableView1, 2, e.columnOf("StrengthUnit"), QStringLiteral("kg"));
        QCOMPARE(box.entries.size(), 1);
        QVERIFY2(box.last().text.contains(QStringLiteral("삭제되었습니다")), qPrintable(box.last().text));
        QVERIFY(editorLived);
        QTRY_COMPARE(e.Model->rowCount(), 2);
        QCOMPARE(e.Query->state(), TableQuery::State::Browse);
        QCOMPARE(count(gym(), "bodyItem"), 2);
    }

    // Only the edited column is written: a column null as read is no conflict, and other rows changed
    // elsewhere stay as they were changed.
    void onlyTheEditedColumnIsWritten()
    {
        code(gym(), "b_bodyItem_skill", 1, QStringLiteral("건강체력"));
        code(gym(), "b_bodyItem_skill", 2, QStringLiteral("운동기능체력"));
        item(gym(), 1, QStringLiteral("종목1"));
        gym().exec("insert into bodyItem (NO, MeasureItem) values (2, '종목2')");
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        auto other = TestDb::connect(gym().name());
        other->execute("update bodyItem set MeasureItem = '바뀐종목' where NO = 1");
        QVERIFY(pickInto(e.cxGrid1DBTableView1, 1, e.columnOf("Skill"), QStringLiteral("운동기능체력")));
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QCOMPARE(stored("bodyItem"), QStringList({"1|유연성|건강체력|바뀐종목||cm", "2|-|운동기능체력|종목2|-|-"}));
        QCOMPARE(e.Query->state(), TableQuery::State::Browse);
    }

    // A text whose bytes no code page 949 character makes (stored from outside) is compared as the bytes
    // it was read as: the row's other columns can be changed and the row deleted, and the bytes stay.
    void undecodableBytesStayAsStored()
    {
        threeRows("bodyItem");
        gym().exec("update bodyItem set Skill = X'C8ABA2E878' where NO = 2");
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        pickInto(e.cxGrid1DBTableView1, 1, e.columnOf("StrengthUnit"), QStringLiteral("kg"));
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QCOMPARE(rows(gym(), "select hex(Skill), StrengthUnit from bodyItem where NO = 2"), QStringList({"C8ABA2E878|kg"}));
        // Changed elsewhere byte for byte, it is a change.
        auto other = TestDb::connect(gym().name());
        other->execute("update bodyItem set Skill = X'C8ABA2E879' where NO = 2");
        pickInto(e.cxGrid1DBTableView1, 1, e.columnOf("StrengthUnit"), QStringLiteral("cm"));
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        QCOMPARE(rows(gym(), "select hex(Skill), StrengthUnit from bodyItem where NO = 2"), QStringList({"C8ABA2E879|kg"}));
        QTRY_COMPARE(e.Query->state(), TableQuery::State::Browse);
        QTRY_COMPARE(e.Model->index(1, e.columnOf("StrengthUnit")).data().toString(), QStringLiteral("kg"));
        messages->answers << true;
        e.focusRow(1);
        QTest::mouseClick(e.btnDelete, Qt::LeftButton);
        QCOMPARE(messages->entries.size(), 2);
        QCOMPARE(count(gym(), "bodyItem"), 2);
    }

    // "삭제" of ticked rows: a row another program changed since it was read stays (it may no longer be
    // the row meant) and the user is told; a row already gone is no fault.
    void deleteKeepsARowChangedElsewhere_data() { tables(); }
    void deleteKeepsARowChangedElsewhere()
    {
        QFETCH(QString, table);
        threeRows(table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        clickIndicator(e->cxGrid1DBTableView1, 0);
        clickIndicator(e->cxGrid1DBTableView1, 1);
        const QString keyCol = keyOf(table);
        auto other = TestDb::connect(gym().name());
        other->execute(QStringLiteral("update %1 set %2 = 'X' where %3 = 2").arg(table, nameField(table), keyCol));
        other->execute(QStringLiteral("delete from %1 where %2 = 1").arg(table, keyCol));
        messages->answers << true;
        QTest::mouseClick(e->btnDelete, Qt::LeftButton);
        const QStringList left = stored(table);
        QCOMPARE(left.size(), 2);
        QVERIFY(left.at(0).startsWith(QStringLiteral("2|")));
        QVERIFY(left.at(0).contains(QStringLiteral("|X")));
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        QVERIFY2(messages->last().text.contains(QStringLiteral("삭제하지 않았습니다"))
                     && messages->last().text.contains(isItems(table) ? QStringLiteral("종목2")
                                                                                     : QStringLiteral("나")),
                 qPrintable(messages->last().text));
        QCOMPARE(shownNames(*e, table).size(), 2);
        QCOMPARE(shownNames(*e, table).first(), QStringLiteral("X"));
    }

    // A name typed into a cell and not yet entered is taken by every button of the strip, clicked
    // with the mouse (and by a sort through the column title).
    void buttonsTakeTheTypedName_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        for (const char *k : {"ability", "field", "skill"}) {
            const QString table = QStringLiteral("b_bodyItem_") + QLatin1String(k);
            QTest::addRow("%s 수정, 저장", k) << table << "btnEdit" << "btnSave";
            QTest::addRow("%s typed, 저장", k) << table << "" << "btnSave";
            QTest::addRow("%s 추가, 저장", k) << table << "btnInsert" << "btnSave";
            QTest::addRow("%s 수정, 닫기", k) << table << "btnEdit" << "btnClose";
            QTest::addRow("%s typed, 닫기", k) << table << "" << "btnClose";
        }
        QTest::newRow("field sort") << "b_bodyItem_field" << "" << "header";
    }
    void buttonsTakeTheTypedName()
    {
        QFETCH(QString, table);
        QFETCH(QString, start);
        QFETCH(QString, button);
        threeRows(table);
        auto e = editorFor(table);
        QVERIFY(showActive(*e));
        auto *v = e->cxGrid1DBTableView1;
        const int name = e->columnOf(nameField(table));
        const bool appended = start == QLatin1String("btnInsert");
        const int row = appended ? 3 : 1;
        if (!appended)
            clickCell(v, row, name);
        if (!start.isEmpty())
            QTest::mouseClick(e->findChild<QPushButton *>(start), Qt::LeftButton);
        QVERIFY(typeInto(v, row, name, QStringLiteral("순발력"), false));
        QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        // Typing has put the row into editing: "저장" is there to take it.
        QVERIFY(e->btnSave->isEnabled());
        if (button == QLatin1String("header"))
            clickHeader(v, name);
        else
            QTest::mouseClick(e->findChild<QPushButton *>(button), Qt::LeftButton);
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QCOMPARE(e->Query->state(), TableQuery::State::Browse);
        QStringList expected{"1|가", "2|나", "3|다"};
        if (appended)
            expected << "4|순발력";
        else
            expected[1] = "2|순발력";
        QCOMPARE(stored(table), expected);
        QVERIFY(shownNames(*e, table).contains(QStringLiteral("순발력")));
        QCOMPARE(e->isVisible(), button != QLatin1String("btnClose"));
    }

    // A read that fails (another session holds the table locked longer than the program waits) says
    // so, and leaves nothing to edit that was not read.
    void failedReadOpensNothing_data() { tables(); }
    void failedReadOpensNothing()
    {
        QFETCH(QString, table);
        threeRows(table);
        auto locker = TestDb::connect(gym().name());
        locker->execute(QStringLiteral("lock tables %1 write").arg(table));
        bool opened = false;
        {
            ShortDbTimeout timeout;
            // As the main window opens an editor.
            guarded([&] {
                auto e = editorFor(table);
                opened = true;
            });
        }
        locker->execute("unlock tables");
        QVERIFY(!opened);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY2(messages->last().text.contains(QStringLiteral("중단")), qPrintable(messages->last().text));
    }

    // "추가" while the table is locked: the new row's number cannot be read, so no row is added.
    void failedKeyReadAddsNoRow()
    {
        threeRows("bodyItem");
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        auto locker = TestDb::connect(gym().name());
        locker->execute("lock tables bodyItem write");
        {
            ShortDbTimeout timeout;
            QTest::mouseClick(e.btnInsert, Qt::LeftButton);
        }
        locker->execute("unlock tables");
        QCOMPARE(messages->entries.size(), 1);
        QVERIFY2(messages->last().text.contains(QStringLiteral("중단")), qPrintable(messages->last().text));
        QCOMPARE(e.Model->rowCount(), 3);
        QCOMPARE(e.Query->state(), TableQuery::State::Browse);
        QTest::mouseClick(e.btnSave, Qt::LeftButton);
        QCOMPARE(count(gym(), "bodyItem"), 3);
    }
};

ZARQ2_UI_TEST_MAIN(TestOtherWriters)
#include "tst_otherwriters.moc"
