#include "dateinput.h"
#include "messageservice.h"
#include "boxmessageservice.h"
#include <QMessageBox>
#include <QTimer>
#include "typedate.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The date box takes exactly the date typed, or refuses the text and keeps its date.
class TestDateInput : public QObject
{
    Q_OBJECT

private slots:
    void typed_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("maximum");
        QTest::addColumn<QDate>("expected"); // invalid: refused, the box keeps 2026-12-05
        const QDate open = DateInput::latest();
        QTest::newRow("dashes") << "2025-03-15" << open << QDate(2025, 3, 15);
        QTest::newRow("points") << "2025.03.15" << open << QDate(2025, 3, 15);
        QTest::newRow("written form") << "2025. 3. 15." << open << QDate(2025, 3, 15);
        QTest::newRow("slashes") << "2025/3/5" << open << QDate(2025, 3, 5);
        QTest::newRow("digits only") << "20250315" << open << QDate(2025, 3, 15);
        QTest::newRow("long ago") << "1949-12-31" << open << QDate(1949, 12, 31);
        QTest::newRow("years ahead") << "2031-01-01" << open << QDate(2031, 1, 1);
        QTest::newRow("no such day") << "2026-02-30" << open << QDate();
        QTest::newRow("month 13") << "20261305" << open << QDate();
        QTest::newRow("half typed") << "2026-03" << open << QDate();
        QTest::newRow("emptied") << "\b" << open << QDate();
        QTest::newRow("mixed separators") << "2026-03.05" << open << QDate();
        QTest::newRow("before the database's dates") << "0999-12-31" << open << QDate();
        QTest::newRow("after the box's last date") << "2031-01-01" << QDate(2030, 12, 31) << QDate();
    }
    void typed()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, maximum);
        QFETCH(QDate, expected);
        RecordingMessageService messages;
        DateInput box;
        box.setMaximumDate(maximum);
        box.setDate(QDate(2026, 12, 5));
        QSignalSpy changed(&box, &QDateEdit::dateChanged);

        typeDate(&box, keys);

        const QDate shown = expected.isValid() ? expected : QDate(2026, 12, 5);
        QCOMPARE(box.date(), shown);
        QCOMPARE(box.text(), DateInput::format(shown));
        QCOMPARE(changed.size(), expected.isValid() ? 1 : 0);
        if (expected.isValid()) {
            QVERIFY(messages.entries.isEmpty());
        } else {
            QCOMPARE(messages.entries.size(), 1);
            QCOMPARE(messages.last().kind, MessageService::Kind::Warning);
            QCOMPARE(box.lastRefusal(), messages.last().text);
        }
    }

    // Letters never reach the box; the date stays and nothing is refused.
    void lettersAreNotTaken()
    {
        RecordingMessageService messages;
        DateInput box;
        box.setDate(QDate(2026, 12, 5));
        typeDate(&box, QStringLiteral("abc"));
        QCOMPARE(box.date(), QDate(2026, 12, 5));
        QVERIFY(messages.entries.isEmpty());
    }

    // One part of the shown date typed over: the month of 2026-12-05.
    void partOfTheDate_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("month") << 5 << 2 << "03" << QDate(2026, 3, 5);
        QTest::newRow("day, one digit") << 8 << 2 << "9" << QDate(2026, 12, 9);
        QTest::newRow("year") << 0 << 4 << "1949" << QDate(1949, 12, 5);
    }
    void partOfTheDate()
    {
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        RecordingMessageService messages;
        DateInput box;
        box.setDate(QDate(2026, 12, 5));
        QTest::keyClick(&box, Qt::Key_Home);
        for (int i = 0; i < from; ++i)
            QTest::keyClick(&box, Qt::Key_Right);
        for (int i = 0; i < length; ++i)
            QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClicks(&box, keys);
        QCOMPARE(box.date(), QDate(2026, 12, 5)); // nothing is taken while typing
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.date(), expected);
        QVERIFY(messages.entries.isEmpty());
    }

    // Up and Down step the part under the cursor, after taking what was typed.
    void arrows_data()
    {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("key");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("day up") << 9 << int(Qt::Key_Up) << QDate(2026, 12, 6);
        QTest::newRow("month down") << 6 << int(Qt::Key_Down) << QDate(2026, 11, 5);
        QTest::newRow("year down") << 2 << int(Qt::Key_Down) << QDate(2025, 12, 5);
    }
    void arrows()
    {
        QFETCH(int, cursor);
        QFETCH(int, key);
        QFETCH(QDate, expected);
        DateInput box;
        box.setDate(QDate(2026, 12, 5));
        QTest::keyClick(&box, Qt::Key_Home);
        for (int i = 0; i < cursor; ++i)
            QTest::keyClick(&box, Qt::Key_Right);
        QTest::keyClick(&box, Qt::Key(key));
        QCOMPARE(box.date(), expected);
    }

    // Leaving the box takes the typed date; a refused one is told once the focus has moved on. Tab over a
    // refused text stays in the box, to have it typed again.
    void leavingTheBox_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<QDate>("expected"); // invalid: refused
        QTest::newRow("Tab, a date") << "2025.03.15" << true << QDate(2025, 3, 15);
        QTest::newRow("Tab, no date") << "2025-3" << true << QDate();
        QTest::newRow("focus elsewhere, a date") << "20240229" << false << QDate(2024, 2, 29);
        QTest::newRow("focus elsewhere, no date") << "2026-13-01" << false << QDate();
    }
    void leavingTheBox()
    {
        QFETCH(QString, keys);
        QFETCH(bool, byTab);
        QFETCH(QDate, expected);
        RecordingMessageService messages;
        QWidget window;
        auto *box = new DateInput(&window);
        auto *next = new QLineEdit(&window);
        next->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setDate(QDate(2026, 12, 5));
        box->setFocus();
        typeDate(box, keys, false);
        if (byTab)
            QTest::keyClick(box, Qt::Key_Tab);
        else
            next->setFocus();

        const QDate shown = expected.isValid() ? expected : QDate(2026, 12, 5);
        QCOMPARE(box->date(), shown);
        QCOMPARE(box->text(), DateInput::format(shown));
        QTRY_COMPARE(messages.entries.size(), expected.isValid() ? 0 : 1);
        QCOMPARE(box->hasFocus(), byTab && !expected.isValid());
    }

    // A save button clicked with the mouse takes the focus from the box before its handler asks the box:
    // a refused text is refused there (told once), never handed over as the old date; a date is taken.
    void clickOnASaveButton_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("saved"); // invalid: refused, nothing saved
        QTest::newRow("no such day") << "2025-02-31" << QDate();
        QTest::newRow("half typed") << "2025-3" << QDate();
        QTest::newRow("a date") << "2025.03.15" << QDate(2025, 3, 15);
        QTest::newRow("digits") << "20240229" << QDate(2024, 2, 29);
    }
    void clickOnASaveButton()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, saved);
        RecordingMessageService messages;
        QWidget window;
        auto *box = new DateInput(&window);
        auto *save = new QPushButton(QStringLiteral("저장"), &window);
        save->move(0, 40);
        QList<QDate> stored;
        connect(save, &QPushButton::clicked, &window, [&] {
            if (box->commit())
                stored << box->date();
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setDate(QDate(2026, 12, 5));
        box->setFocus();
        typeDate(box, keys, false);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), save);
        if (saved.isValid()) {
            QCOMPARE(stored, QList<QDate>{saved});
            QVERIFY(messages.entries.isEmpty());
            return;
        }
        QVERIFY(stored.isEmpty());
        QCOMPARE(messages.entries.size(), 1);
        QCOMPARE(messages.last().kind, MessageService::Kind::Warning);
        QVERIFY2(messages.last().text.contains(keys), qPrintable(messages.last().text));
        QCOMPARE(box->date(), QDate(2026, 12, 5));
        // Told once: the refusal waiting for the focus change is the one the save told.
        QTest::qWait(20);
        QCOMPARE(messages.entries.size(), 1);
        // Once told, the box stands for its date again.
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(stored, QList<QDate>{QDate(2026, 12, 5)});
    }

    // A slow click: the refusal's box comes up while the button is still held down. The button loses the
    // press, and nothing is saved under the old date when the button is let go.
    void slowClickOnASaveButton()
    {
        BoxMessageService boxes;
        MessageService::setInstance(&boxes);
        QWidget window;
        auto *box = new DateInput(&window);
        auto *save = new QPushButton(QStringLiteral("저장"), &window);
        save->move(0, 40);
        QList<QDate> stored;
        connect(save, &QPushButton::clicked, &window, [&] {
            if (box->commit())
                stored << box->date();
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setDate(QDate(2026, 12, 5));
        box->setFocus();
        typeDate(box, QStringLiteral("2025-02-31"), false);
        QStringList shown;
        QTimer reader; // reads the box the user sees and closes it
        connect(&reader, &QTimer::timeout, [&] {
            if (auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown << b->text();
                b->close();
            }
        });
        reader.start(10);
        QTest::mousePress(save, Qt::LeftButton);
        QTRY_COMPARE(shown.size(), 1);
        QTest::mouseRelease(save, Qt::LeftButton);
        MessageService::setInstance(nullptr);
        QVERIFY2(shown.first().contains(QStringLiteral("2025-02-31")), qPrintable(shown.first()));
        QVERIFY(stored.isEmpty());
        QCOMPARE(box->date(), QDate(2026, 12, 5));
    }

    // Tab into the box selects its year; what is typed over it is the date taken, or it is refused.
    void typedOverTheSelectedYear_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("expected"); // invalid: refused
        QTest::newRow("a whole date") << "20150309" << QDate(2015, 3, 9);
        QTest::newRow("a whole date with dashes") << "2015-03-09" << QDate(2015, 3, 9);
        QTest::newRow("the year") << "2015" << QDate(2015, 12, 5);
        QTest::newRow("a whole date, no such day") << "20150231" << QDate();
    }
    void typedOverTheSelectedYear()
    {
        QFETCH(QString, keys);
        QFETCH(QDate, expected);
        RecordingMessageService messages;
        QWidget window;
        auto *before = new QLineEdit(&window);
        auto *box = new DateInput(&window);
        box->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setDate(QDate(2026, 12, 5));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->findChild<QLineEdit *>()->selectedText(), QStringLiteral("2026"));
        QTest::keyClicks(box, keys);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->date(), expected.isValid() ? expected : QDate(2026, 12, 5));
        QCOMPARE(messages.entries.size(), expected.isValid() ? 0 : 1);
    }
};

QTEST_MAIN(TestDateInput)
#include "tst_dateinput.moc"
