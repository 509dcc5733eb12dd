/*
 * Qt Test suite for the main window's five editor menu commands and for how the item, code-table
 * and criteria editors look when filled with a realistic set of gym rows. Each test gets its own
 * database, message recorder and main window from init. cleanup clears the main window's editor
 * registrations before destroying it, so every test starts with none registered. The appearance
 * tests grab widgets into PNG files next to the test binary and check that titles and visible
 * column headers are at least as wide as their text. A second connection is used once, to cause an
 * edit conflict, and the recorded message is rebuilt as a real message box for its screenshot.
 */
#include "messageservice.h"
#include "papseditfixture.h"
#include "papseditmodule.h"
#include "reportfonts.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmmain.h"
#include "tfrmb_bodyitem_ability.h"
#include "tfrmb_bodyitem_field.h"
#include "tfrmb_bodyitem_skill.h"
#include "tfrmbodyitem.h"
#include "tfrmbodyitemaverage.h"
#include "uitestmain.h"
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace PapsEditFixture;

// The five menu items of the main window and how the editors look with real rows in them.
class TestEditors : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;
    std::unique_ptr<RecordingMessageService> messages;
    // Created last in init and destroyed first in cleanup, after TfmMain::ClearRegistrations.
    std::unique_ptr<TfmMain> main;

    TestDb::GymDatabase &gym() { return env->gym(); }

    // A gym's usual rows: the code tables, eight items and the criteria of two of them.
    void gymData()
    {
        // The six abilities get codes 1 to 6 in list order; fields below are numbered the same way
        // from 1 to 9.
        const QStringList abilities{"심폐지구력", "유연성", "근력·근지구력", "순발력", "민첩성", "비만"};
        for (int i = 0; i < abilities.size(); ++i)
            code(gym(), "b_bodyItem_ability", i + 1, abilities.at(i));
        code(gym(), "b_bodyItem_skill", 1, QStringLiteral("건강체력"));
        code(gym(), "b_bodyItem_skill", 2, QStringLiteral("운동기능체력"));
        const QStringList fields{"왕복오래달리기", "오래달리기-걷기", "앉아윗몸앞으로굽히기", "윗몸말아올리기",
                                 "악력", "50m 달리기", "제자리멀리뛰기", "헥사곤스텝", "BMI(신체질량지수)"};
        for (int i = 0; i < fields.size(); ++i)
            code(gym(), "b_bodyItem_field", i + 1, fields.at(i));
        item(gym(), 1, "왕복오래달리기", "심폐지구력", "건강체력", "회");
        item(gym(), 2, "앉아윗몸앞으로굽히기", "유연성", "건강체력", "cm");
        item(gym(), 3, "윗몸말아올리기", "근력·근지구력", "건강체력", "회");
        item(gym(), 4, "악력", "근력·근지구력", "건강체력", "kg");
        item(gym(), 5, "50m 달리기", "순발력", "운동기능체력", "초");
        item(gym(), 6, "제자리멀리뛰기", "순발력", "운동기능체력", "cm");
        item(gym(), 7, "헥사곤스텝", "민첩성", "운동기능체력", "초");
        item(gym(), 8, "BMI(신체질량지수)", "비만", "건강체력", "kg/㎡");
        // For ages 9 to 18 four rows are built from the age. For example, at age 12 the boys'
        // 왕복오래달리기 row gets 95, 70, 48, 31, 0. The girls' 4S uses integer division, so ages 9 and
        // 10 both get 22.
        for (int age = 9; age <= 18; ++age) {
            criteria(gym(), age, "남", "왕복오래달리기", 86 + 3 * (age - 9), 64 + 2 * (age - 9), 45 + age - 9,
                     28 + age - 9, 0, "이상");
            criteria(gym(), age, "여", "왕복오래달리기", 68 + 2 * (age - 9), 50 + age - 9, 35 + age - 9,
                     22 + (age - 9) / 2, 0, "이상");
            criteria(gym(), age, "남", "앉아윗몸앞으로굽히기", 8.0 + 0.7 * (age - 9), 4.2 + 0.7 * (age - 9),
                     0.4 + 0.7 * (age - 9), -3.5 + 0.7 * (age - 9), 0, "이상");
            criteria(gym(), age, "여", "앉아윗몸앞으로굽히기", 10.5 + 0.8 * (age - 9), 6.7 + 0.8 * (age - 9),
                     2.9 + 0.8 * (age - 9), -1.0 + 0.8 * (age - 9), 0, "이상");
        }
    }
    void save(QWidget &w, const QString &name)
    {
        // grab fails (returns a null pixmap) when the widget cannot be rendered, which the check
        // turns into a test failure before anything is saved.
        const QPixmap p = w.grab();
        QVERIFY(!p.isNull());
        // The file name comes from name alone, so each run overwrites the previous screenshot.
        p.save(QCoreApplication::applicationDirPath() + "/papsedit-" + name + ".png");
    }
    // The title and every visible column title fit where they stand.
    void checkFits(PapsTableEditor &e)
    {
        // The title label must be at least as wide as it asks to be, and the close button must end
        // inside the editor.
        QVERIFY2(e.lbTitle->width() >= e.lbTitle->sizeHint().width(), qPrintable(e.lbTitle->text()));
        QVERIFY(e.btnClose->geometry().right() <= e.width());
        QHeaderView *h = e.cxGrid1DBTableView1->horizontalHeader();
        // Starts at column 1, so column 0 is not checked. Every other visible header must fit its
        // text with 8 pixels to spare.
        for (int c = 1; c < e.Model->columnCount(); ++c)
            if (!h->isSectionHidden(c)) {
                const QString t = e.Model->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(h->sectionSize(c) >= h->fontMetrics().horizontalAdvance(t) + 8, qPrintable(t));
            }
    }

private slots:
    // Fonts are installed once for the whole run, before any editor is built.
    void initTestCase() { ReportFonts::install(); }
    void init()
    {
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        messages = std::make_unique<RecordingMessageService>();
        main = std::make_unique<TfmMain>();
    }
    void cleanup()
    {
        TfmMain::ClearRegistrations();
        main.reset();
        messages.reset();
        env.reset();
    }

    void menuOpensEachEditor_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        // Each row names the QAction by object name, the dialog's expected object name, and its
        // caption; the three code-table editors share one caption.
        QTest::newRow("criteria") << "dxBarButton4" << "frmBodyitemAverage" << QStringLiteral("종목별 평가기준");
        QTest::newRow("items") << "N27" << "frmbodyitem" << QStringLiteral("체력측정 항목작성");
        QTest::newRow("fields") << "N29" << "frmb_bodyitem_field" << QStringLiteral("체력측정 기능코드");
        QTest::newRow("skills") << "N30" << "frmb_bodyitem_skill" << QStringLiteral("체력측정 기능코드");
        QTest::newRow("abilities") << "N31" << "frmb_bodyitem_ability" << QStringLiteral("체력측정 기능코드");
    }
    void menuOpensEachEditor()
    {
        QFETCH(QString, command);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        gymData();
        QAction *action = main->findChild<QAction *>(command);
        QVERIFY(action);
        // The command stays disabled until RegisterPapsEditors runs, which is why cleanup clears
        // registrations between tests.
        QVERIFY(!action->isEnabled());
        RegisterPapsEditors();
        QVERIFY(action->isEnabled());
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QString seen, title;
        QWidget *owner = nullptr;
        bool modal = false;
        // The zero-delay timer fires inside the modal loop that the triggered action starts. It
        // records the active dialog and rejects it so that trigger returns. If no modal dialog is
        // active, seen stays empty and the comparisons fail.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = d->objectName();
            title = d->windowTitle();
            owner = d->parentWidget();
            modal = d->isModal();
            d->reject();
        });
        messages->clear(); // what the main window asked when it was shown
        action->trigger();
        QCOMPARE(seen, form);
        QCOMPARE(title, caption);
        // The editor must be modal and parented to the main window.
        QCOMPARE(owner, main.get());
        QVERIFY(modal);
        QVERIFY(messages->entries.isEmpty());
    }

    void codeTablesLook_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("ability") << "b_bodyItem_ability";
        QTest::newRow("field") << "b_bodyItem_field";
        QTest::newRow("skill") << "b_bodyItem_skill";
    }
    void codeTablesLook()
    {
        QFETCH(QString, table);
        gymData();
        std::unique_ptr<PapsTableEditor> e;
        // One editor class per code table, chosen from the data row's table name.
        if (table == "b_bodyItem_ability")
            e = std::make_unique<Tfrmb_bodyitem_ability>();
        else if (table == "b_bodyItem_field")
            e = std::make_unique<Tfrmb_bodyitem_field>();
        else
            e = std::make_unique<Tfrmb_bodyitem_skill>();
        QVERIFY(showActive(*e));
        // Ticks two row indicators and sets a current cell, so the screenshot shows both states.
        clickIndicator(e->cxGrid1DBTableView1, 1);
        clickIndicator(e->cxGrid1DBTableView1, 3);
        clickCell(e->cxGrid1DBTableView1, 2, 2);
        // The short waits let the grids repaint before geometry is checked or the widget is
        // grabbed.
        QTest::qWait(20);
        checkFits(*e);
        save(*e, table);
        // An empty table says so.
        gym().exec(QStringLiteral("delete from %1").arg(table));
        e->FormCreate();
        // Pre-answers the deletion confirmation with yes, so btnDeleteClick goes ahead without a
        // dialog.
        messages->answers << true;
        clickIndicator(e->cxGrid1DBTableView1, 0);
        e->btnDeleteClick(); // ticked row goes, the grid is read anew
        // Deletes whatever rows the grid still shows, one at a time through focusRow and
        // btnDeleteClick, so the last screenshot has no rows.
        while (e->Model->rowCount()) {
            e->focusRow(0);
            e->btnDeleteClick();
        }
        save(*e, table + "-empty");
    }

    void itemListLooks()
    {
        gymData();
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        // One ticked indicator and a current MeasureItem cell in the screenshot of the item list.
        clickIndicator(e.cxGrid1DBTableView1, 0);
        clickCell(e.cxGrid1DBTableView1, 3, e.columnOf("MeasureItem"));
        QTest::qWait(20);
        checkFits(e);
        QVERIFY(e.Label1->isVisible());
        save(e, "bodyitem");
        // The drop-down of a name cell, open.
        const QModelIndex idx = e.Model->index(4, e.columnOf("ExerciseAbility"));
        e.cxGrid1DBTableView1->setCurrentIndex(idx);
        e.cxGrid1DBTableView1->edit(idx);
        QTest::qWait(50);
        save(e, "bodyitem-editing");
    }

    // A unit set here on an item another program renamed meanwhile: the grid shows the table anew and
    // the box says what was not saved.
    void conflictLooks()
    {
        gymData();
        Tfrmbodyitem e;
        QVERIFY(showActive(e));
        auto other = TestDb::connect(gym().name());
        // Item 2 is renamed from another session after the editor has loaded it, so the unit
        // picked next conflicts.
        other->execute(QStringLiteral("update bodyItem set MeasureItem = '앉아윗몸앞으로굽히기(교사용)' where NO = 2"));
        pickInto(e.cxGrid1DBTableView1, 1, e.columnOf("StrengthUnit"), QStringLiteral("kg"));
        // QTRY because the grid is reloaded from the table, not at once. Afterwards row 1 shows
        // the new name and still its old unit cm, so the picked kg was not saved.
        QTRY_COMPARE(e.Model->index(1, e.columnOf("MeasureItem")).data().toString(),
                     QStringLiteral("앉아윗몸앞으로굽히기(교사용)"));
        QCOMPARE(e.Model->index(1, e.columnOf("StrengthUnit")).data().toString(), QStringLiteral("cm"));
        QTest::qWait(20);
        save(e, "bodyitem-conflict");
        QCOMPARE(messages->entries.size(), 1);
        // The recorder shows no dialog, so a QMessageBox is built from the recorded title and text
        // only in order to screenshot it.
        QMessageBox box(QMessageBox::Warning, messages->last().title, messages->last().text, QMessageBox::Ok, &e);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        save(box, "bodyitem-conflict-message");
    }

    void criteriaLooks()
    {
        gymData();
        TfrmBodyitemAverage f;
        QVERIFY(showActive(f));
        clickCell(f.Grid, 1, f.ItemModel->columnOfField("MeasureItem"));
        clickCell(f.cxGrid1, 2, f.columnOf("1S"));
        QTest::qWait(20);
        QHeaderView *h = f.cxGrid1->horizontalHeader();
        // Unlike checkFits, this loop starts at column 0, so every visible criteria header must
        // fit its text with 8 pixels to spare.
        for (int c = 0; c < f.AverageModel->columnCount(); ++c)
            if (!h->isSectionHidden(c)) {
                const QString t = f.AverageModel->headerData(c, Qt::Horizontal).toString();
                QVERIFY2(h->sectionSize(c) >= h->fontMetrics().horizontalAdvance(t) + 8, qPrintable(t));
            }
        save(f, "criteria");
        // A second screenshot after choosing the item in row 6 of the item list.
        clickCell(f.Grid, 6, f.ItemModel->columnOfField("MeasureItem"));
        save(f, "criteria-empty-item");
    }
};

// The .moc include after this line is needed because TestEditors is a Q_OBJECT class declared in
// this .cpp file.
ZARQ2_UI_TEST_MAIN(TestEditors)
#include "tst_editors.moc"
