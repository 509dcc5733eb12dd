/*
 * Tests drive the member card (TfmMemberInfo) and the member list (TfmMemberList) through their
 * widgets, writing and reading the gym database with SQL to set up and check each case. init
 * builds a fresh test environment and a TfmMain before every test function, and cleanup undoes the
 * static screen registrations before tearing both down. A RecordingMessageService alive in a test
 * collects each message box the forms raise, so cases compare its kind, text and title instead of
 * clicking dialogs. The List helper pairs a list form with two QAbstractItemModelTester instances,
 * one on the grid's shown model and one on the Members source model, so model invariants are
 * checked throughout. Helpers pick combo items through the real drop-down, click grid cells and
 * header sections at their centres, and catch modal cards from inside their own event loop.
 */
#include "datasetmodel.h"
#include "sortmarkprobe.h"
#include "db/query.h"
#include "messageservice.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmmain.h"
#include "tfmmemberbase.h"
#include "tfmmemberinfo.h"
#include "tfmmemberlist.h"
#include "typedate.h"
#include "uitestmain.h"
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include "dateinput.h"
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QElapsedTimer>
#include <thread>

using Kind = MessageService::Kind;

// The member card and the member list through their widgets, offscreen, on the real server.
class TestMemberList : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;
    // Created in init once the environment is connected, and reset before env in cleanup, so
    // whatever the window holds goes while the test database environment still exists.
    std::unique_ptr<TfmMain> main;

    // Setup and trigger statements go to the gym database that init connected through the
    // environment.
    void exec(const QString &sql) { env->gym().exec(sql); }
    // Reads back what the forms wrote as a DataSet from the same gym connection.
    DataSet rows(const QString &sql) { return env->gym().connection().select(sql); }
    int count(const QString &where)
    {
        // The argument is a table with an optional condition: count("members where uid='c1'") runs
        // "select count(*) from members where uid='c1'" and returns the single cell as an int.
        return rows("select count(*) from " + where).value(0, 0).toInt();
    }
    // yyyy-MM-dd text of the current date, the form compared against the regdate column of
    // bodymsghis.
    static QString today() { return QDate::currentDate().toString(Qt::ISODate); }

    void member(const QString &uid, const QString &name, const QString &cls, const QString &state = "입관")
    {
        // Every member gets the same birth date and sex; the state goes into bigo and defaults to
        // "입관", a state the list tests expect to be listed.
        exec(QStringLiteral("insert into members (uid, uname, uyear, umonth, uday, sex, uclass, bigo) values "
                            "('%1', '%2', 2012, '05', '07', '남', '%3', '%4')")
                 .arg(uid, name, cls, state));
    }
    // Classes 1 to 5; names in byte order 가, 나, 다, ... so the grid order is plain.
    void members()
    {
        // Eight members, but the list tests expect six at most, so the two rows with the states
        // "휴관" and "퇴관" must never be listed.
        member("c1", "가영", "Class 1");
        member("c2a", "나영", "Class 2");
        member("c2b", "다영", "class 2"); // small letters on the card
        member("c3", "라영", "Class 3", "복관");
        member("c4", "마영", "Class 4", "명예");
        member("c5", "바영", "Class 5");
        // Both of these are in Class 3, yet the Class 3 to Class 3 search lists only c3, so their
        // states alone keep them out.
        member("c3off", "사영", "Class 3", "휴관");
        member("c3gone", "아영", "Class 3", "퇴관");
    }

    static QStringList uids(const TfmMemberList &l)
    {
        // Collects uidAt for each shown row in grid order, so a comparison checks the order as
        // well as the members.
        QStringList out;
        for (int r = 0; r < l.rowCount(); ++r)
            out << l.uidAt(r);
        return out;
    }

    // Chooses an item of a class box through its drop-down, as a user does.
    static void choose(QComboBox *box, const QString &item)
    {
        // The item is picked through the opened drop-down, so the box goes through the same
        // close-up path as a user's choice.
        box->showPopup();
        QAbstractItemView *view = box->view();
        QTRY_VERIFY(view->isVisible());
        // findText matches exactly and case-sensitively by default; an item not in the box gives
        // -1 and so an invalid current index.
        view->setCurrentIndex(box->model()->index(box->findText(item), 0));
        // Return accepts the current item of the popup, which sets the box and closes the view
        // that the next line waits for.
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
        QCoreApplication::processEvents(); // the close-up's search
    }

    static QPoint cellCentre(QTableView *v, int row, int column)
    {
        // The centre of the cell's rectangle in viewport coordinates, which is where the mouse
        // helpers click.
        return v->visualRect(v->model()->index(row, column)).center();
    }
    static void clickCell(QTableView *v, int row, int column)
    {
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cellCentre(v, row, column));
    }
    static void clickHeader(QTableView *v, int column)
    {
        QHeaderView *h = v->horizontalHeader();
        // Clicks the middle of the section in header viewport coordinates, half its width in from
        // its start and half the header's height down.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    }

    // Runs Action, which opens a modal card, and hands the card to Inspect before closing it.
    template <class A, class I>
    static void withModalCard(A action, I inspect)
    {
        bool seen = false;
        // A zero timer runs only once an event loop turns; the modal card's own loop is that loop,
        // so the lambda finds the card as the active modal widget while action is still blocked in
        // it.
        QTimer::singleShot(0, [&] {
            auto *card = qobject_cast<TfmMemberInfo *>(QApplication::activeModalWidget());
            if (card) {
                seen = true;
                inspect(card);
                // Rejecting ends the card's modal loop, so action can return; inspect must not
                // close the card itself unless it saves as cardChangesShowAtTheNextSearch does.
                card->reject();
            }
        });
        action();
        // Fails when the timer found no modal card, for instance when the action opened nothing.
        QVERIFY(seen);
    }

    struct List {
        // form must be declared first: members are built in declaration order, and both testers
        // read models from the form; they are also destroyed before it.
        std::unique_ptr<TfmMemberList> form = std::make_unique<TfmMemberList>();
        // Watches the model the grid shows, which may be a proxy over the source, and reports any
        // broken invariant as a QtTest failure.
        QAbstractItemModelTester shown{form->GridList->model(), QAbstractItemModelTester::FailureReportingMode::QtTest};
        QAbstractItemModelTester source{form->Members, QAbstractItemModelTester::FailureReportingMode::QtTest};
        // Lets tests write l->Combo1 and *l as if List were the form itself.
        TfmMemberList *operator->() { return form.get(); }
        TfmMemberList &operator*() { return *form; }
    };

private slots:
    void init()
    {
        // init runs before every test function and before every data row, so each case starts on a
        // fresh environment with its own gym database connection.
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        main = std::make_unique<TfmMain>();
        // Print handlers are static and outlive a test; both are emptied here so only a test that
        // installs one can print.
        TfmMemberList::SetPrintHandler(TfmMemberList::PrintGrowthSheet, nullptr);
        TfmMemberList::SetPrintHandler(TfmMemberList::PrintScoreBook, nullptr);
    }
    void cleanup()
    {
        // RegisterScreen is called on the class, so registrations persist; clearing them first
        // keeps one test's screens from reaching the next.
        TfmMain::ClearRegistrations();
        main.reset();
        env.reset();
    }

    // ------------------------------------------------------------------ card: identifier check

    void identifierCheck_data()
    {
        // Each row gives the typed identifier, the expected message kind, text and title, and the
        // objectName expected to hold focus after the check.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        // The length rule counts bytes: "가a" is one two-byte syllable and a letter, three bytes,
        // and is refused like "abc".
        QTest::newRow("three letters") << "abc" << int(Kind::Warning) << "아이디를 4자리 이상이어야 합니다."
                                       << "아이디 오류" << "edtuID";
        QTest::newRow("one syllable and a letter") << "가a" << int(Kind::Warning)
                                                   << "아이디를 4자리 이상이어야 합니다." << "아이디 오류" << "edtuID";
        QTest::newRow("taken") << "kim01" << int(Kind::Information)
                               << "동일한 아이디가 이미 존재 합니다.\n다른 아이디를 사용해주십시요." << "중복아이디"
                               << "edtuID";
        // The duplicate check ignores letter case: "KIM01" is taken because kim01 exists.
        QTest::newRow("taken, other case") << "KIM01" << int(Kind::Information)
                                           << "동일한 아이디가 이미 존재 합니다.\n다른 아이디를 사용해주십시요."
                                           << "중복아이디" << "edtuID";
        // "가나" passes the four-byte minimum as two two-byte syllables, and being free it moves the
        // focus on to the name.
        QTest::newRow("two syllables are four bytes") << "가나" << int(Kind::Information) << "사용이 가능한 아이디입니다."
                                                      << "아이디확인" << "edtName";
        QTest::newRow("free") << "park03" << int(Kind::Information) << "사용이 가능한 아이디입니다." << "아이디확인"
                              << "edtName";
    }
    void identifierCheck()
    {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        // The one existing member that the "taken" rows collide with.
        member("kim01", "김민준", "Class 1");
        RecordingMessageService rec;
        TfmMemberInfo card;
        card.show();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        card.edtuID->setText(typed);
        // The name box holds the focus before the click, so a refusal must pull the focus back to
        // the identifier box.
        card.edtName->setFocus();
        QTest::mouseClick(card.btnID, Qt::LeftButton);
        // Exactly one message per check, whether refused or accepted.
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(int(rec.last().kind), kind);
        QCOMPARE(rec.last().text, text);
        QCOMPARE(rec.last().title, title);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        if (focus == "edtuID")
            QCOMPARE(card.edtuID->selectedText(), typed);
        // The check only reads: kim01 is still the only row.
        QCOMPARE(count("members"), 1);
    }

    // ------------------------------------------------------------------ card: saving a new member

    void newSaveRules_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("pw1");
        QTest::addColumn<QString>("pw2");
        QTest::addColumn<int>("kind"); // -1: stored
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        // All password refusals share this title; the rows differ only in text and focus.
        const QString pwTitle = QStringLiteral("비밀번호 오류");
        // An empty identifier is refused first, whatever the passwords.
        QTest::newRow("no identifier") << "" << "1234" << "1234" << int(Kind::Warning) << "아이디를 입력하여 주십시요."
                                       << "아이디 오류" << "edtuID";
        QTest::newRow("taken") << "kim01" << "1234" << "1234" << int(Kind::Information)
                               << "동일한 아이디가 이미 존재 합니다.\n다른 아이디를 사용해주십시요." << "중복아이디"
                               << "edtuID";
        // A mismatch focuses and selects the first password box, while the length refusals below
        // leave the focus on the identifier box.
        QTest::newRow("passwords differ in one letter") << "park03" << "abcd" << "abce" << int(Kind::Information)
                                                        << "비밀번호가 일치하지 않습니다." << pwTitle << "edtPasswd";
        QTest::newRow("password of 3") << "park03" << "abc" << "abc" << int(Kind::Information)
                                       << "비밀번호는 네자이상입니다." << pwTitle << "edtuID";
        QTest::newRow("no password") << "park03" << "" << "" << int(Kind::Information) << "비밀번호는 네자이상입니다."
                                     << pwTitle << "edtuID";
        QTest::newRow("password of 11") << "park03" << "abcdefghijk" << "abcdefghijk" << int(Kind::Information)
                                        << "비밀번호는 열자이하입니다." << pwTitle << "edtuID";
        // Password length is counted in bytes too: six syllables are twelve bytes and exceed the
        // ten-byte maximum, while "가나" below is four and is stored.
        QTest::newRow("six syllables are 12 bytes") << "park03" << "가나다라마바" << "가나다라마바"
                                                    << int(Kind::Information) << "비밀번호는 열자이하입니다." << pwTitle
                                                    << "edtuID";
        // The limits are inclusive: four and ten letters are stored, three and eleven are refused.
        QTest::newRow("password of 4") << "park03" << "abcd" << "abcd" << -1 << "" << "" << "edtuID";
        QTest::newRow("password of 10") << "park03" << "abcdefghij" << "abcdefghij" << -1 << "" << "" << "edtuID";
        QTest::newRow("two syllables") << "park03" << "가나" << "가나" << -1 << "" << "" << "edtuID";
        // Saving asks only for an identifier; the four-letter rule belongs to the check.
        QTest::newRow("three-letter identifier") << "abc" << "1234" << "1234" << -1 << "" << "" << "edtuID";
    }
    void newSaveRules()
    {
        QFETCH(QString, uid);
        QFETCH(QString, pw1);
        QFETCH(QString, pw2);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        member("kim01", "김민준", "Class 1");
        RecordingMessageService rec;
        TfmMemberInfo card;
        // Mode 0 is a new card, the mode whose save keeps the card open and clears it.
        card.SetCardMode(0);
        card.show();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        card.edtuID->setText(uid);
        card.edtName->setText(QStringLiteral("박서준"));
        card.edtPasswd->setText(pw1);
        card.edtPasswd1->setText(pw2);
        // Starting from the name box lets the refusals be told apart by where they put the focus.
        card.edtName->setFocus();
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(card.isVisible()); // a new card stays open
        if (kind < 0) {
            // A stored member raises no message at all.
            QVERIFY(rec.entries.isEmpty());
            QCOMPARE(count("members where uid='" + uid + "'"), 1);
            QVERIFY(card.edtuID->text().isEmpty()); // cleared for the next member
            // The password is written as typed.
            QCOMPARE(rows("select ppasswd from members where uid='" + uid + "'").value(0, 0).toString(), pw1);
            return;
        }
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(int(rec.last().kind), kind);
        QCOMPARE(rec.last().text, text);
        QCOMPARE(rec.last().title, title);
        // Nothing was written: kim01 remains the only member.
        QCOMPARE(count("members"), 1);
        QCOMPARE(card.edtuID->text(), uid); // nothing is cleared
        // An empty identifier has nothing to select, so only a typed one is checked.
        if (focus == "edtPasswd")
            QCOMPARE(card.edtPasswd->selectedText(), pw1);
        else if (!uid.isEmpty())
            QCOMPARE(card.edtuID->selectedText(), uid);
    }

    // Two programs save a new member with the same identifier: both pass the check while the other's
    // insert is still open. The second is told in Korean that the identifier was just taken elsewhere,
    // and its card keeps everything typed.
    void newIdentifierTakenMeanwhile()
    {
        RecordingMessageService rec;
        TfmMemberInfo card;
        card.SetCardMode(0);
        card.show();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        card.edtuID->setText("race01");
        card.edtName->setText(QStringLiteral("박서준"));
        card.edtPasswd->setText("1234");
        card.edtPasswd1->setText("1234");
        card.edtName->setFocus();
        // A second connection of the same database that inserts race01 in an open transaction, so
        // the card's own check does not see it yet.
        auto other = TestDb::connect(env->gym().name());
        other->execute("start transaction");
        other->execute(QStringLiteral("insert into members (uid, uname, bigo) values ('race01', '김하늘', '입관')"));
        // The other program commits once this card's insert waits for its row.
        const quint64 session = DM->ZCon.threadId();
        // The card's save blocks the main thread, so the commit must come from another thread once
        // that insert is seen on the server.
        std::thread committer([&] {
            // The watcher uses a connection of its own, apart from the open transaction and the
            // blocked session.
            auto watch = TestDb::connect();
            QElapsedTimer waited;
            waited.start();
            // Polls every 10 ms; after 60 s it commits anyway, so the thread always ends and join
            // returns.
            while (waited.elapsed() < 60000
                   && watch->select(QStringLiteral("select count(*) from information_schema.processlist "
                                                   "where id = %1 and info like 'insert into members%'")
                                        .arg(session))
                              .value(0, 0)
                              .toInt()
                          == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            other->execute("commit");
        });
        // Returns only after the blocked insert has been answered, which happens once the other
        // transaction commits and the identifier is taken.
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        // By now the commit has run, so the thread is finished before its captured references go
        // out of scope.
        committer.join();
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, Kind::Information);
        QCOMPARE(rec.last().title, QStringLiteral("중복아이디"));
        // The message names the identifier that was taken meanwhile.
        QCOMPARE(rec.last().text, QStringLiteral("아이디 race01은(는) 방금 다른 곳에서 등록되었습니다.\n"
                                                 "다른 아이디를 사용해주십시요."));
        QVERIFY(card.isVisible());
        QCOMPARE(QApplication::focusWidget(), card.edtuID);
        QCOMPARE(card.edtuID->selectedText(), QStringLiteral("race01"));
        QCOMPARE(card.edtName->text(), QStringLiteral("박서준"));
        QCOMPARE(card.edtPasswd->text(), QStringLiteral("1234"));
        // Only the other program's row exists: the card's insert left nothing behind.
        QCOMPARE(rows("select group_concat(uname) from members").value(0, 0).toString(), QStringLiteral("김하늘"));
    }

    // Dates typed into the card's three date boxes are the dates written; a text that is no date is
    // refused and the card is not saved.
    void typedCardDates_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("column");
        // Integer seconds for regdate and ddate, the year for the birth date.
        QTest::addColumn<QVariant>("stored"); // invalid: refused, nothing saved
        // The same date can be typed with dots, as eight digits, or with dashes.
        QTest::newRow("birth date") << "deBirthDay" << "2003.04.09" << "uyear" << QVariant(2003);
        QTest::newRow("entry date") << "deRegdate" << "20260302" << "regdate"
                                    << QVariant(QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
        QTest::newRow("issue date") << "deDDate" << "1999-12-31" << "ddate"
                                    << QVariant(QDateTime(QDate(1999, 12, 31), QTime(0, 24, 28), Qt::UTC).toSecsSinceEpoch());
        // 30 February is no date, so the card refuses it with a warning and writes no row.
        QTest::newRow("no such birth date") << "deBirthDay" << "2003-02-30" << "uyear" << QVariant();
    }
    void typedCardDates()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        RecordingMessageService rec;
        TfmMemberInfo card;
        // The card is never shown here; the save is driven straight from a filled card.
        card.edtuID->setText("typed01");
        card.edtName->setText(QStringLiteral("한글날"));
        card.edtPasswd->setText("pass");
        card.edtPasswd1->setText("pass");
        auto *date = card.findChild<QDateEdit *>(box);
        QVERIFY(date);
        // typeDate from typedate.h enters the keys into the date box.
        typeDate(date, keys, false);
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        DataSet r = rows("select * from members where uid='typed01'");
        if (!stored.isValid()) {
            QCOMPARE(rec.entries.size(), 1);
            QCOMPARE(rec.last().kind, MessageService::Kind::Warning);
            QCOMPARE(r.rowCount(), 0);
            return;
        }
        QVERIFY2(rec.entries.isEmpty(), qPrintable(rec.last().text));
        QCOMPARE(r.rowCount(), 1);
        // Compared as long long so the year and the seconds columns use one comparison.
        QCOMPARE(r.value(0, column).toLongLong(), stored.toLongLong());
    }

    // The same on a shown card whose save button is clicked with the mouse, taking the focus from the date
    // box: a refused date saves nothing, new or edit, is told, and the card keeps what was typed; a date
    // is the date stored.
    void cardDatesByMouse_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored"); // invalid: refused, nothing written
        // Entry-date seconds of 2015-03-09 at 00:00 UTC, the value a typed entry date is stored
        // as.
        const QVariant noon2015 = QDateTime(QDate(2015, 3, 9), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        // Each row is made once for a new card and once for an edit, so the row names carry a
        // "new, " or "edit, " prefix.
        for (int mode : {0, 1}) {
            const QByteArray m = mode ? "edit, " : "new, ";
            QTest::newRow(m + "birth date, no such day") << mode << "deBirthDay" << "2015-02-30" << "uyear" << QVariant();
            QTest::newRow(m + "entry date, month 13") << mode << "deRegdate" << "2026-13-02" << "regdate" << QVariant();
            // A date cut off after the month is refused like an impossible one.
            QTest::newRow(m + "issue date, half typed") << mode << "deDDate" << "2026-03" << "ddate" << QVariant();
            QTest::newRow(m + "birth date") << mode << "deBirthDay" << "2015.03.09" << "uyear" << QVariant(2015);
            QTest::newRow(m + "entry date") << mode << "deRegdate" << "20150309" << "regdate" << noon2015;
        }
    }
    void cardDatesByMouse()
    {
        QFETCH(int, mode);
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        if (mode == 1)
            exec("insert into members (uid, uname, uyear, umonth, uday, regdate, ddate, ppasswd) "
                 "values ('typed01', '한글날', 2001, '01', '01', 0, 0, 'pass')");
        // The column's value before the save, so a refused edit can be shown to leave it
        // unchanged.
        const QVariant before = mode == 1 ? rows("select " + column + " from members").value(0, 0) : QVariant();
        RecordingMessageService rec;
        TfmMemberInfo card;
        card.SetCardMode(mode);
        if (mode == 1) {
            card.LoadMemberCard("typed01");
        } else {
            card.edtuID->setText("typed01");
            card.edtName->setText(QStringLiteral("한글날"));
            card.edtPasswd->setText("pass");
            card.edtPasswd1->setText("pass");
        }
        card.show();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        auto *date = card.findChild<DateInput *>(box);
        QVERIFY(date);
        // The date box holds focus, so the mouse click on save takes the focus away from it, the
        // path this test covers.
        date->setFocus();
        typeDate(date, keys, false);
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QTest::qWait(20); // a refusal waiting for the focus change has had its turn
        const DataSet r = rows("select " + column + " from members where uid='typed01'");
        if (!stored.isValid()) {
            QCOMPARE(rec.entries.size(), 1);
            QCOMPARE(rec.last().kind, MessageService::Kind::Warning);
            // The warning quotes the text the user typed.
            QVERIFY2(rec.last().text.contains(keys), qPrintable(rec.last().text));
            // rowCount equals the mode: a refused new card writes no row, and a refused edit keeps
            // the one existing row.
            QCOMPARE(r.rowCount(), mode);
            if (mode == 1)
                QCOMPARE(r.value(0, 0), before);
            QVERIFY(card.isVisible());
            QCOMPARE(card.edtName->text(), QStringLiteral("한글날")); // not cleared over the refusal
            // The focus returns to the refused date box.
            QCOMPARE(QApplication::focusWidget(), date);
            // Saves a picture of the refused card only when ZARQ2_GRAB_DIR is set, named by mode
            // and box.
            if (!qEnvironmentVariableIsEmpty("ZARQ2_GRAB_DIR"))
                card.grab().save(QDir(qEnvironmentVariable("ZARQ2_GRAB_DIR")).filePath(QStringLiteral("card-refused-%1-%2.png").arg(mode).arg(box)));
            return;
        }
        QVERIFY2(rec.entries.isEmpty(), qPrintable(rec.last().text));
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toLongLong(), stored.toLongLong());
    }

    // Tab into the birth date selects its year; a whole date typed over it with Enter is the date stored.
    void birthDateTypedOverTheYear()
    {
        RecordingMessageService rec;
        TfmMemberInfo card;
        // No name is typed, and the save below still goes through without a message.
        card.edtuID->setText("typed01");
        card.edtPasswd->setText("pass");
        card.edtPasswd1->setText("pass");
        card.show();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        card.edtName->setFocus();
        // Tab from the name lands on the birth date box, which the header comment says selects its
        // year.
        QTest::keyClick(card.edtName, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), card.deBirthDay);
        // Eight digits typed over the selected year become the whole date rather than a year.
        QTest::keyClicks(card.deBirthDay, "20150309");
        QTest::keyClick(card.deBirthDay, Qt::Key_Return);
        QCOMPARE(card.deBirthDay->date(), QDate(2015, 3, 9));
        // Enter accepts the date and moves on to the hour box, the same step enterMovesOn checks.
        QCOMPARE(QApplication::focusWidget(), card.cmbHour);
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QVERIFY2(rec.entries.isEmpty(), qPrintable(rec.last().text));
        const DataSet r = rows("select uyear, umonth, uday from members where uid='typed01'");
        // The year is stored as a number and month and day as two-digit text.
        QCOMPARE(r.row(0), QVector<QVariant>({2015, "03", "09"}));
    }

    void newCardWritesEveryColumn()
    {
        RecordingMessageService rec;
        TfmMemberInfo card;
        // A new card carries the same window title as an edit; only the save button's text tells
        // them apart.
        QCOMPARE(card.windowTitle(), QStringLiteral("원생정보수정"));
        QCOMPARE(card.btnSave->text(), QStringLiteral("저장"));
        // The identifier label is the edit-mode replacement for the identifier box, so a new card
        // hides it.
        QVERIFY(!card.lbluID->isVisibleTo(&card));
        QCOMPARE(card.edtPasswd->echoMode(), QLineEdit::Password);
        QCOMPARE(card.edtPasswd1->echoMode(), QLineEdit::Password);
        // Defaults of a new card.
        QCOMPARE(card.deBirthDay->date(), QDate::currentDate());
        QCOMPARE(card.deRegdate->date(), QDate::currentDate());
        QVERIFY(card.rbSolar->isChecked() && card.rbMale->isChecked());
        QCOMPARE(card.cmbState->currentText(), QStringLiteral("명예"));
        QCOMPARE(card.cmbGClass->currentText(), QStringLiteral("Class 0"));
        QCOMPARE(card.cmbMotive->currentText(), QStringLiteral("인성교육"));
        QCOMPARE(card.cmbDone->currentText() + card.cmbDTwo->currentText() + card.cmbDThree->currentText(),
                 QStringLiteral("선택급선택"));
        QCOMPARE(card.cmbCostDay->currentText(), QStringLiteral("선택"));
        QCOMPARE(card.edtPoint->value(), 1000);
        QCOMPARE(card.cmbHour->currentText(), QString("00"));
        // The default issue time of a new card; its time of day is the one kept whenever only the
        // issue date is changed.
        QCOMPARE(card.issueDateTime(), QDateTime(QDate(2007, 7, 31), QTime(0, 24, 28)));

        card.edtuID->setText("park03");
        card.edtName->setText(QStringLiteral("박서준"));
        card.deBirthDay->setDate(QDate(2003, 4, 9));
        // The hour and minute boxes are editable combos, so text is set directly rather than by
        // choosing an item.
        card.cmbHour->setEditText("07");
        card.cmbMin->setEditText("45");
        card.rbLunar->setChecked(true);
        card.chkMonth->setChecked(true);
        card.rbFemale->setChecked(true);
        card.edtSName->setText(QStringLiteral("역삼초등학교"));
        card.cmbSchool->setEditText(QStringLiteral("대안학교"));
        card.edtSYear->setValue(4);
        card.edtSClass->setValue(2);
        card.edtEmail->setText("p@example.com");
        card.edtHomepage->setText("http://p.example");
        card.edthobby->setText(QStringLiteral("독서"));
        card.edtTalent->setText(QStringLiteral("품새"));
        // The class is typed in small letters and is stored exactly as typed.
        card.cmbGClass->setEditText("class 3");
        card.deRegdate->setDate(QDate(2026, 3, 2));
        card.cmbMotive->setEditText(QStringLiteral("친구 소개"));
        card.cmbDone->setCurrentIndex(card.cmbDone->findText("2"));
        card.cmbDTwo->setCurrentIndex(card.cmbDTwo->findText(QStringLiteral("품")));
        card.cmbDThree->setCurrentIndex(card.cmbDThree->findText("36"));
        card.deDDate->setDate(QDate(2026, 11, 20));
        card.edtCost->setValue(150000);
        card.cmbCostDay->setCurrentIndex(card.cmbCostDay->findText("25"));
        // A quote and a backslash in the password come back unchanged from the database.
        card.edtPasswd->setText("pw'1\\");
        card.edtPasswd1->setText("pw'1\\");
        card.edtPoint->setValue(1200);
        card.cmbState->setCurrentIndex(card.cmbState->findText(QStringLiteral("입관")));
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QVERIFY(rec.entries.isEmpty());

        DataSet r = rows("select * from members where uid='park03'");
        QCOMPARE(r.rowCount(), 1);
        // Reads a column of the single row by name.
        auto col = [&](const char *c) { return r.value(0, QLatin1String(c)); };
        QCOMPARE(col("uname").toString(), QStringLiteral("박서준"));
        QCOMPARE(col("uyear").toInt(), 2003);
        QCOMPARE(col("umonth").toString(), QString("04"));
        QCOMPARE(col("uday").toString(), QString("09"));
        // The lunar radio button writes "음"; loadAndEdit shows the solar one writes "양".
        QCOMPARE(col("ubirth").toString(), QStringLiteral("음"));
        // Birth hour and minute go to KFood and DFood, and the leap-month tick writes "1" to
        // DSubject.
        QCOMPARE(col("KFood").toString(), QString("07"));
        QCOMPARE(col("DFood").toString(), QString("45"));
        QCOMPARE(col("DSubject").toString(), QString("1"));
        // School name and school type go to stu_s01 and stu_s02, year and class to stu_c and
        // stu_b.
        QCOMPARE(col("stu_s01").toString(), QStringLiteral("역삼초등학교"));
        QCOMPARE(col("stu_s02").toString(), QStringLiteral("대안학교"));
        QCOMPARE(col("stu_c").toInt(), 4);
        QCOMPARE(col("stu_b").toInt(), 2);
        QCOMPARE(col("uemail").toString(), QString("p@example.com"));
        QCOMPARE(col("uhomepage").toString(), QString("http://p.example"));
        // Hobby, talent, motive, state and points are written to hoby, talent, regdong, bigo and
        // mile.
        QCOMPARE(col("hoby").toString(), QStringLiteral("독서"));
        QCOMPARE(col("talent").toString(), QStringLiteral("품새"));
        QCOMPARE(col("uclass").toString(), QString("class 3"));
        QCOMPARE(col("done").toString(), QString("2"));
        QCOMPARE(col("dtwo").toString(), QStringLiteral("품"));
        QCOMPARE(col("dthree").toString(), QString("36"));
        // The issue date keeps the time of day it had.
        QCOMPARE(col("ddate").toLongLong(), QDateTime(QDate(2026, 11, 20), QTime(0, 24, 28), Qt::UTC).toSecsSinceEpoch());
        QCOMPARE(col("cost").toInt(), 150000);
        QCOMPARE(col("costday").toInt(), 25);
        QCOMPARE(col("regdate").toLongLong(), QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
        // No remainder in a day's seconds: the entry date carries no time of day.
        QCOMPARE(col("regdate").toLongLong() % 86400, 0);
        QCOMPARE(col("bigo").toString(), QStringLiteral("입관"));
        QCOMPARE(col("sex").toString(), QStringLiteral("여"));
        QCOMPARE(col("regdong").toString(), QStringLiteral("친구 소개"));
        QCOMPARE(col("ppasswd").toString(), QString("pw'1\\"));
        QCOMPARE(col("mile").toInt(), 1200);

        // Cleared again, except birth hour, minute, leap month and issue date.
        QVERIFY(card.edtuID->text().isEmpty() && card.edtName->text().isEmpty() && card.edtPasswd->text().isEmpty());
        QCOMPARE(card.deBirthDay->date(), QDate::currentDate());
        QVERIFY(card.rbSolar->isChecked() && card.rbMale->isChecked());
        QVERIFY(card.cmbSchool->currentText().isEmpty());
        QCOMPARE(card.cmbGClass->currentText(), QStringLiteral("Class 0"));
        // The payment-day box returns to its first item and points go back to 1000.
        QCOMPARE(card.cmbCostDay->currentIndex(), 0);
        QCOMPARE(card.edtCost->value(), 0);
        QCOMPARE(card.edtPoint->value(), 1000);
        QCOMPARE(card.cmbHour->currentText(), QString("07"));
        QCOMPARE(card.cmbMin->currentText(), QString("45"));
        QVERIFY(card.chkMonth->isChecked());
        // The issue date chosen for the last member carries over, with its time of day.
        QCOMPARE(card.issueDateTime(), QDateTime(QDate(2026, 11, 20), QTime(0, 24, 28)));

        // A default card stores payment day 0 and today's entry date at midnight.
        card.edtuID->setText("next04");
        card.edtPasswd->setText("1234");
        card.edtPasswd1->setText("1234");
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        // The second save reuses the cleared card, so its columns show the new-card defaults as
        // stored.
        DataSet d = rows("select costday, regdate, bigo, uclass, done, stu_s02, mile from members where uid='next04'");
        // The first payment-day item, "선택", is written as 0.
        QCOMPARE(d.value(0, 0).toInt(), 0);
        QCOMPARE(d.value(0, 1).toLongLong(),
                 QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC).toSecsSinceEpoch());
        QCOMPARE(d.value(0, 2).toString(), QStringLiteral("명예"));
        QCOMPARE(d.value(0, 3).toString(), QString("Class 0"));
        QCOMPARE(d.value(0, 4).toString(), QStringLiteral("선택"));
        // The cleared school type writes an empty string.
        QCOMPARE(d.value(0, 5).toString(), QString());
        QCOMPARE(d.value(0, 6).toInt(), 1000);
    }

    void failedInsertKeepsTheCard()
    {
        RecordingMessageService rec;
        TfmMemberInfo card;
        // Shown without waiting for activation; the saves below are driven by clicks on the button
        // only.
        card.show();
        // A name code page 949 cannot hold is refused before anything is written.
        card.edtuID->setText("emoji01");
        card.edtName->setText(QStringLiteral("웃음😀"));
        card.edtPasswd->setText("1234");
        card.edtPasswd1->setText("1234");
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        // One error message and no row, and both typed values stay in the boxes.
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, Kind::Error);
        QCOMPARE(count("members"), 0);
        QCOMPARE(card.edtuID->text(), QString("emoji01"));
        QCOMPARE(card.edtName->text(), QStringLiteral("웃음😀"));
        // The server refuses the row: its error, and the card keeps its content.
        exec("create trigger refuse_members before insert on members for each row "
             "signal sqlstate '45000' set message_text = 'no new members'");
        card.edtName->setText("ok");
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 2);
        QCOMPARE(rec.last().kind, Kind::Error);
        // The server's message text is shown as it came back.
        QCOMPARE(rec.last().text, QString("no new members"));
        QCOMPARE(card.edtuID->text(), QString("emoji01"));
        QCOMPARE(card.edtPasswd->text(), QString("1234"));
        QVERIFY(card.isVisible());
        // The save button still works after the error.
        exec("drop trigger refuse_members");
        // Same identifier and passwords, name now "ok": the save succeeds with no further message.
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 2);
        QCOMPARE(count("members where uid='emoji01'"), 1);
    }

    // ------------------------------------------------------------------ card: edit mode

    void loadAndEdit()
    {
        // Positional values follow the column order of the members table, so a change of that
        // order breaks this insert; ddate and regdate are seconds.
        exec("insert into members values ('kim01', '김민준', 2003, '04', '09', '음', '07', '20', '1', '역삼초', "
             "'초등학교', 4, 1, 'a@b.c', 'http://h', '축구', '앞차기', 'Class 6', '1', '품', '선택', 1766845800, "
             "150000, 5, 1614643200, '복관', '남', '호신', 'secret', 1500)");
        RecordingMessageService rec;
        TfmMemberInfo card;
        card.SetCardMode(1);
        card.LoadMemberCard("kim01");
        // Edit mode shows "수정" on the save button and shows the identifier as a label instead of
        // the box and its check button.
        QCOMPARE(card.btnSave->text(), QStringLiteral("수정"));
        QVERIFY(!card.edtuID->isVisibleTo(&card) && !card.btnID->isVisibleTo(&card));
        QVERIFY(card.lbluID->isVisibleTo(&card));
        QCOMPARE(card.lbluID->text(), QString("kim01"));
        // FUid holds the identifier of the loaded member, the row the later save updates.
        QCOMPARE(card.FUid, QString("kim01"));
        QCOMPARE(card.edtName->text(), QStringLiteral("김민준"));
        QCOMPARE(card.deBirthDay->date(), QDate(2003, 4, 9));
        QCOMPARE(card.cmbHour->currentText(), QString("07"));
        QCOMPARE(card.cmbMin->currentText(), QString("20"));
        QVERIFY(card.rbLunar->isChecked());
        QVERIFY(card.chkMonth->isChecked());
        QVERIFY(card.rbMale->isChecked());
        QCOMPARE(card.cmbState->currentText(), QStringLiteral("복관"));
        QCOMPARE(card.edtSName->text(), QStringLiteral("역삼초"));
        QCOMPARE(card.cmbSchool->currentText(), QStringLiteral("초등학교"));
        QCOMPARE(card.edtSYear->value(), 4);
        QCOMPARE(card.edtSClass->value(), 1);
        QCOMPARE(card.edtPoint->value(), 1500);
        QCOMPARE(card.edtEmail->text(), QString("a@b.c"));
        QCOMPARE(card.edtHomepage->text(), QString("http://h"));
        QCOMPARE(card.cmbDone->currentText(), QString("1"));
        QCOMPARE(card.cmbDTwo->currentText(), QStringLiteral("품"));
        QCOMPARE(card.cmbDThree->currentText(), QStringLiteral("선택"));
        // ddate 1766845800 from the insert is what the card shows as this issue date and time.
        QCOMPARE(card.issueDateTime(), QDateTime(QDate(2025, 12, 27), QTime(14, 30)));
        QCOMPARE(card.edthobby->text(), QStringLiteral("축구"));
        QCOMPARE(card.edtTalent->text(), QStringLiteral("앞차기"));
        QCOMPARE(card.cmbGClass->currentText(), QString("Class 6"));
        QCOMPARE(card.edtCost->value(), 150000);
        QCOMPARE(card.cmbCostDay->currentText(), QString("5"));
        QCOMPARE(card.cmbMotive->currentText(), QStringLiteral("호신"));
        // regdate 1614643200 from the insert shows as this entry date.
        QCOMPARE(card.deRegdate->date(), QDate(2021, 3, 2));
        // The stored password fills both password boxes, so an untouched edit passes the match
        // check.
        QCOMPARE(card.edtPasswd->text(), QString("secret"));
        QCOMPARE(card.edtPasswd1->text(), QString("secret"));

        // Both password boxes must agree in edit mode too.
        card.show();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        card.edtName->setText(QStringLiteral("김민준2"));
        // One letter in another case is a mismatch: the comparison is case-sensitive.
        card.edtPasswd1->setText("secreT");
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, Kind::Information);
        QCOMPARE(rec.last().text, QStringLiteral("비밀번호가 일치하지 않습니다."));
        QCOMPARE(rec.last().title, QStringLiteral("비밀번호 오류"));
        QCOMPARE(QApplication::focusWidget(), card.edtPasswd);
        QCOMPARE(card.edtPasswd->selectedText(), QString("secret"));
        // The refused edit left the stored name as it was.
        QCOMPARE(rows("select uname from members").value(0, 0).toString(), QStringLiteral("김민준"));
        QVERIFY(card.isVisible());

        // Saved: an update of the loaded member, then the card closes. No length rule in edit mode.
        card.edtPasswd->setText("ab");
        card.edtPasswd1->setText("ab");
        card.rbSolar->setChecked(true);
        // Payment day back to the first item, stored as 0 below.
        card.cmbCostDay->setCurrentIndex(0);
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        // Still the single earlier message: the update raised none.
        QCOMPARE(rec.entries.size(), 1);
        QVERIFY(!card.isVisible());
        QCOMPARE(card.result(), int(QDialog::Accepted));
        DataSet r = rows("select uid, uname, ubirth, costday, ppasswd, ddate, regdate, mile from members");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 1).toString(), QStringLiteral("김민준2"));
        // The solar radio button writes "양".
        QCOMPARE(r.value(0, 2).toString(), QStringLiteral("양"));
        QCOMPARE(r.value(0, 3).toInt(), 0);
        QCOMPARE(r.value(0, 4).toString(), QString("ab"));
        QCOMPARE(r.value(0, 5).toLongLong(), 1766845800); // issue date and time unchanged
        QCOMPARE(r.value(0, 6).toLongLong(), 1614643200);
        QCOMPARE(r.value(0, 7).toInt(), 1500);
    }

    void loadFallbacks_data()
    {
        // Each row sets up a member the card cannot read a birth date from; insert empty means no
        // row at all.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QDate>("birth");
        QTest::newRow("no row") << QString() << QDate(1990, 1, 1);
        QTest::newRow("only an identifier") << "insert into members (uid) values ('x1')" << QDate(1990, 1, 1);
        // A day that April does not have falls back like a missing date.
        QTest::newRow("31 April") << "insert into members (uid, uyear, umonth, uday) values ('x1', 2010, '04', '31')"
                                  << QDate(1990, 1, 1);
        QTest::newRow("letters for a month") << "insert into members (uid, uyear, umonth, uday) values "
                                                "('x1', 2010, 'ab', '01')"
                                             << QDate(1990, 1, 1);
    }
    void loadFallbacks()
    {
        QFETCH(QString, insert);
        QFETCH(QDate, birth);
        if (!insert.isEmpty())
            exec(insert);
        TfmMemberInfo card;
        card.SetCardMode(1);
        // Loading "x1" in edit mode whether or not the row exists.
        card.LoadMemberCard("x1");
        QCOMPARE(card.deBirthDay->date(), birth);
        QVERIFY(card.edtName->text().isEmpty() && card.edtPasswd->text().isEmpty());
        // On an empty load lunar and female are checked, unlike a new card's solar and male.
        QVERIFY(card.rbLunar->isChecked());
        QVERIFY(card.rbFemale->isChecked());
        QVERIFY(!card.chkMonth->isChecked());
        // Missing dates show as the start of the epoch, 1970-01-01 at 00:00.
        QCOMPARE(card.deRegdate->date(), QDate(1970, 1, 1));
        QCOMPARE(card.issueDateTime(), QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
        QCOMPARE(card.edtPoint->value(), 0);
        QCOMPARE(card.cmbCostDay->currentIndex(), 0);
        QVERIFY(card.cmbState->currentText().isEmpty());
        // The label still shows the requested identifier even when no row was found.
        QCOMPARE(card.lbluID->text(), QString("x1"));
    }

    void enterMovesOn_data()
    {
        // Each row names the widget holding focus and the one Enter must move the focus to.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // Enter on the identifier skips the check button.
        QTest::newRow("identifier") << "edtuID" << "edtName"; // past "중복확인"
        QTest::newRow("hour") << "cmbHour" << "cmbMin";
        QTest::newRow("minute") << "cmbMin" << "rbSolar";
        QTest::newRow("solar or lunar") << "rbSolar" << "chkMonth";
        QTest::newRow("sex") << "rbMale" << "edtSName";
        QTest::newRow("first wish") << "cmbDone" << "cmbDTwo";
        QTest::newRow("name") << "edtName" << "deBirthDay";
        QTest::newRow("birth date") << "deBirthDay" << "cmbHour";
        QTest::newRow("school type") << "cmbSchool" << "edtSYear";
        QTest::newRow("talent to class") << "edtTalent" << "cmbGClass";
        QTest::newRow("payment day") << "cmbCostDay" << "edtPasswd";
        QTest::newRow("password") << "edtPasswd" << "edtPasswd1";
        QTest::newRow("points") << "edtPoint" << "cmbState";
        QTest::newRow("state") << "cmbState" << "btnSave";
        // Enter on the save button moves on to BitBtn2 instead of pressing it.
        QTest::newRow("save button") << "btnSave" << "BitBtn2";
    }
    void enterMovesOn()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        RecordingMessageService rec;
        TfmMemberInfo card;
        card.show();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        auto *w = card.findChild<QWidget *>(from);
        QVERIFY(w);
        w->setFocus();
        // The key goes to whichever widget took the focus, as a user's key would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QVERIFY(rec.entries.isEmpty()); // Enter on the save button does not save
        // No row was written by any Enter.
        QCOMPARE(count("members"), 0);
        QVERIFY(card.isVisible());
    }

    // Enter from the identifier walks every field of the card in tab order, buttons aside, to "저장".
    void enterWalksEveryField()
    {
        RecordingMessageService rec;
        TfmMemberInfo card;
        card.show();
        QVERIFY(QTest::qWaitForWindowActive(&card));
        card.edtuID->setFocus();
        // A radio button stands for its group.
        auto field = [] {
            QWidget *w = QApplication::focusWidget();
            // Radio buttons are reported as their parent group, so rgDate and rgSex stand for both
            // of their buttons.
            return qobject_cast<QRadioButton *>(w) ? w->parentWidget()->objectName() : w->objectName();
        };
        QStringList walked{field()};
        // At most 60 steps, so a walk that never reaches btnSave still ends and fails the
        // comparison.
        for (int i = 0; i < 60 && walked.last() != QLatin1String("btnSave"); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            walked << field();
        }
        // The card's fields down the left column, then down the right one; a disabled one is passed by.
        const QStringList fields{"edtuID", "edtName", "deBirthDay", "cmbHour", "cmbMin", "rgDate",
                                 "chkMonth", "rgSex", "edtSName", "cmbSchool", "edtSYear", "edtSClass",
                                 "edtEmail", "edtHomepage", "edthobby", "edtTalent", "cmbGClass", "deRegdate",
                                 "cmbMotive", "cmbDone", "cmbDTwo", "cmbDThree", "deDDate", "edtCost", "cmbCostDay",
                                 "edtPasswd", "edtPasswd1", "edtPoint", "cmbState", "btnSave"};
        QStringList expected;
        // A field disabled at the time is dropped from the expected order, since Enter must pass
        // over it.
        for (const QString &f : fields)
            if (card.findChild<QWidget *>(f)->isEnabled())
                expected << f;
        QCOMPARE(walked, expected);
        // Whatever the enabled states, the walk must include the name and the state.
        QVERIFY(walked.contains("edtName") && walked.contains("cmbState"));
    }

    // ------------------------------------------------------------------ list

    void startsEmptyAndFiltersByClass()
    {
        members();
        List l;
        // Nothing is listed before a class is chosen, and the first box has no current item.
        QCOMPARE(l->rowCount(), 0);
        QCOMPARE(l->Combo1->currentIndex(), -1);
        // 17 items, the last being Class 15.
        QCOMPARE(l->Combo1->count(), 17);
        QCOMPARE(l->Combo1->itemText(16), QString("Class 15"));
        QVERIFY(!l->btnPrint->isVisibleTo(l.form.get()));
        QVERIFY(!l->edtName->isVisibleTo(l.form.get()));
        // Column 1 of the grid is hidden.
        QVERIFY(l->GridList->isColumnHidden(1));

        l->show();
        // Choosing in the first box sets the second to the same class and lists that one class;
        // c2b's "class 2" is matched although written in small letters.
        choose(l->Combo1, "Class 2");
        QCOMPARE(l->Combo2->currentText(), QString("Class 2"));
        QCOMPARE(uids(*l), QStringList({"c2a", "c2b"}));
        // Choosing in the second box keeps the first and lists the classes between them, both ends
        // included.
        choose(l->Combo2, "Class 4");
        QCOMPARE(l->Combo1->currentText(), QString("Class 2"));
        QCOMPARE(uids(*l), QStringList({"c2a", "c2b", "c3", "c4"}));
        // "전체" in the second box lists every class from the first box onward; all six listed
        // members remain.
        choose(l->Combo2, QStringLiteral("전체"));
        QCOMPARE(uids(*l), QStringList({"c1", "c2a", "c2b", "c3", "c4", "c5"}));
        choose(l->Combo1, "Class 5");
        // With the first class after the last one the range is empty.
        choose(l->Combo2, "Class 3");
        QCOMPARE(l->rowCount(), 0); // last class before the first
        choose(l->Combo1, QStringLiteral("전체"));
        QCOMPARE(l->rowCount(), 6);

        // A typed class, listed by Enter.
        l->Combo1->setEditText("Class 3");
        l->Combo2->setEditText("Class 3");
        // Return in the first box's line edit searches with the texts typed into both boxes.
        QTest::keyClick(l->Combo1->lineEdit(), Qt::Key_Return);
        QCOMPARE(uids(*l), QStringList({"c3"}));

        // The grid shows name, birth date, sex and today's mark.
        QCOMPARE(l->GridList->model()->index(0, 2).data().toString(), QStringLiteral("라영"));
        // The birth date is shown as yyyy-MM-dd from the stored year, month and day.
        QCOMPARE(l->GridList->model()->index(0, 3).data().toString(), QString("2012-05-07"));
        QCOMPARE(l->GridList->model()->index(0, 4).data().toString(), QStringLiteral("남"));
        QCOMPARE(l->GridList->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("선택"));
        QCOMPARE(l->GridList->columnWidth(0), 26); // the tick boxes' column
        // A picture of the list is saved only when ZARQ2_GRAB_DIR is set.
        if (const QString grab = qEnvironmentVariable("ZARQ2_GRAB_DIR"); !grab.isEmpty())
            l->grab().save(grab + QStringLiteral("/memberlist.png"));
        QCOMPARE(l->GridList->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("진단결과"));

        // SetClassFilterEnabled turns both class boxes off and on together.
        l->SetClassFilterEnabled(false);
        QVERIFY(!l->Combo1->isEnabled() && !l->Combo2->isEnabled());
        l->SetClassFilterEnabled(true);
        QVERIFY(l->Combo1->isEnabled() && l->Combo2->isEnabled());
    }

    // Beside the diet screen the class boxes are disabled at once; that is no close-up, so the list
    // stays empty until the user closes a drop-down.
    void disabledBoxesDoNotFill()
    {
        members();
        // Factories for the two screens that the main window's button shows side by side.
        TfmMain::RegisterScreen(TfmMain::Screen::MemberList, [] { return new TfmMemberList; });
        TfmMain::RegisterScreen(TfmMain::Screen::Food, [] { return new TfmMemberBase; });
        RecordingMessageService rec;
        rec.answers = {false}; // the schema check of the first show
        main->show();
        // btn4 shows the member list beside the diet screen, and there the class boxes come up
        // disabled.
        main->btn4->click();
        auto *l = qobject_cast<TfmMemberList *>(main->FLeftManager->Form());
        QVERIFY(l);
        QVERIFY(QTest::qWaitForWindowExposed(l));
        QVERIFY(!l->Combo1->isEnabled());
        // Lets any queued work run; the list still has no rows.
        QCoreApplication::processEvents();
        QCOMPARE(l->rowCount(), 0);
        l->SetClassFilterEnabled(true);
        // Enabling and disabling again is no close-up either, so nothing is searched.
        l->SetClassFilterEnabled(false);
        QCoreApplication::processEvents();
        QCOMPARE(l->rowCount(), 0);
        l->SetClassFilterEnabled(true);
        // Only a closed drop-down searches: "전체" in the first box lists all six.
        choose(l->Combo1, QStringLiteral("전체"));
        QCOMPARE(l->rowCount(), 6);
    }

    // Enter in a class box lists exactly the range that the boxes show afterwards.
    void enterListsWhatTheBoxesShow_data()
    {
        QTest::addColumn<QString>("chosen1"); // chosen from the drop-down first, or empty
        QTest::addColumn<QString>("box");     // the box typed into
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown1");
        QTest::addColumn<QString>("shown2");
        QTest::addColumn<QStringList>("listed");
        // Typing a class into the first box sets both boxes to it.
        QTest::newRow("typed into the first box") << "" << "Combo1" << "Class 5" << "Class 5" << "Class 5" << QStringList{"c5"};
        // Small letters typed over a chosen item end up spelled as the item in both boxes.
        QTest::newRow("small letters over the item") << "Class 5" << "Combo1" << "class 5" << "Class 5" << "Class 5"
                                                     << QStringList{"c5"};
        QTest::newRow("small letters, another class") << "Class 5" << "Combo1" << "class 2" << "Class 2" << "Class 2"
                                                      << QStringList{"c2a", "c2b"};
        // Typing into the second box keeps the first box's class and lists the range between them.
        QTest::newRow("typed into the second box") << "Class 2" << "Combo2" << "Class 4" << "Class 2" << "Class 4"
                                                   << QStringList{"c2a", "c2b", "c3", "c4"};
    }
    void enterListsWhatTheBoxesShow()
    {
        QFETCH(QString, chosen1);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        members();
        List l;
        l->show();
        QVERIFY(QTest::qWaitForWindowExposed(l.form.get()));
        if (!chosen1.isEmpty())
            choose(l->Combo1, chosen1);
        // Selects the box named by the row.
        QComboBox *b = box == "Combo1" ? l->Combo1 : l->Combo2;
        // Keys go where the focus is, as a user's do.
        l->activateWindow();
        b->setFocus();
        // Focus follows window activation asynchronously, so the comparison is retried until it
        // holds.
        QTRY_COMPARE(QApplication::focusWidget(), b);
        // Everything in the box is selected so the typed text replaces it.
        b->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // QTEST compares with the data column of the same name.
        QTEST(l->Combo1->currentText(), "shown1");
        QTEST(l->Combo2->currentText(), "shown2");
        QTEST(uids(*l), "listed");
    }

    void clicksAndTicksReachTheMainWindow()
    {
        members();
        List l;
        l->show();
        QVERIFY(QTest::qWaitForWindowExposed(l.form.get()));
        // SearchMembers fills the list with no class chosen, with all six members in uid order.
        l->SearchMembers();
        QCOMPARE(l->rowCount(), 6);

        // A click on the name cell makes that row's member current for the list and for the
        // TfmMain made in init, though the list is not hosted in it.
        clickCell(l->GridList, 1, 2);
        QCOMPARE(l->FUid, QString("c2a"));
        QCOMPARE(main->FUid, QString("c2a"));

        // Ticks: a click on the tick box turns it over and hands the list over, rows top down.
        clickCell(l->GridList, 3, 0);
        // FSelectedUids is the ticked identifiers quoted, joined by commas in row order, and empty
        // when nothing is ticked.
        QCOMPARE(main->FSelectedUids, QString("'c3'"));
        clickCell(l->GridList, 0, 0);
        QCOMPARE(main->FSelectedUids, QString("'c1','c3'"));
        QCOMPARE(l->FUid, QString("c2a")); // ticking does not change the current member
        clickCell(l->GridList, 3, 0);
        clickCell(l->GridList, 0, 0);
        // Unticking both leaves an empty selection.
        QCOMPARE(main->FSelectedUids, QString());

        // "선택": all, none, all; a partial selection becomes all.
        clickHeader(l->GridList, 0);
        // A header click on "선택" ticks all rows unless all are ticked, in which case it unticks
        // all.
        QCOMPARE(main->FSelectedUids, QString("'c1','c2a','c2b','c3','c4','c5'"));
        clickHeader(l->GridList, 0);
        QCOMPARE(main->FSelectedUids, QString());
        clickHeader(l->GridList, 0);
        QCOMPARE(l->CheckedUidList(), QString("'c1','c2a','c2b','c3','c4','c5'"));
        // Unticking c2b makes the selection partial, so the next header click ticks all again.
        clickCell(l->GridList, 2, 0);
        QCOMPARE(main->FSelectedUids, QString("'c1','c2a','c3','c4','c5'"));
        clickHeader(l->GridList, 0);
        QCOMPARE(main->FSelectedUids, QString("'c1','c2a','c2b','c3','c4','c5'"));

        // A refill clears the ticks and hands over the empty selection; "선택" then ticks again.
        l->SearchMembers();
        // After a refill nothing is ticked, and the main window receives the empty selection too.
        QCOMPARE(l->CheckedUidList(), QString());
        QCOMPARE(main->FSelectedUids, QString());
        clickHeader(l->GridList, 0);
        QCOMPARE(main->FSelectedUids, QString("'c1','c2a','c2b','c3','c4','c5'"));
        QCOMPARE(l->FUid, QString("c2a")); // a new search keeps the clicked member

        // The space bar ticks the current row too.
        l->GridList->setFocus();
        // Row 5 is c5, ticked by the header click; the space bar unticks it.
        l->GridList->setCurrentIndex(l->GridList->model()->index(5, 0));
        QTest::keyClick(l->GridList, Qt::Key_Space);
        QCOMPARE(main->FSelectedUids, QString("'c1','c2a','c2b','c3','c4'"));
    }

    void sortsByName()
    {
        // Names chosen so the order of code page 949 bytes differs from plain Unicode order.
        member("a1", "Zed", "Class 1");
        member("a2", "abe", "Class 1");
        member("a3", QStringLiteral("김철수"), "Class 1");
        member("a4", QStringLiteral("똠방"), "Class 1");
        List l;
        l->show();
        QVERIFY(QTest::qWaitForWindowExposed(l.form.get()));
        l->SearchMembers();
        // Byte order of code page 949: capitals, small letters, extended Hangul, then 김.
        const QStringList ascending{"a1", "a2", "a4", "a3"};
        QCOMPARE(uids(*l), ascending);
        // Row 3 in ascending order is a3, "김철수"; its tick must follow it through the sort.
        clickCell(l->GridList, 3, 0); // tick 김철수
        // The first click on the name title sorts ascending, which keeps the order the search
        // gave.
        clickHeader(l->GridList, 2);
        QHeaderView *h = l->GridList->horizontalHeader();
        QVERIFY(h->isSortIndicatorShown());
        QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
        // sortMarkPointsUp, from sortmarkprobe.h, checks the arrow drawn over the name title.
        QVERIFY(sortMarkPointsUp(h, 2)); // ▲ over 성명
        QCOMPARE(uids(*l), ascending);
        clickHeader(l->GridList, 2);
        QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(!sortMarkPointsUp(h, 2));
        // The second click reverses the rows.
        QCOMPARE(uids(*l), QStringList({"a3", "a4", "a2", "a1"}));
        QVERIFY(l->isTicked(0)); // the tick went with its row
        clickCell(l->GridList, 3, 0);
        // Row 3 is now a1; with a3 ticked at row 0 the list is handed over in the order shown.
        QCOMPARE(main->FSelectedUids, QString("'a3','a1'")); // in the order shown
        // A third click returns to ascending rather than to an unsorted list.
        clickHeader(l->GridList, 2);
        QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(uids(*l), ascending);
        // Other titles do not sort.
        clickHeader(l->GridList, 3);
        QCOMPARE(uids(*l), ascending);
        QCOMPARE(h->sortIndicatorSection(), 2);
    }

    // A refill of a sorted list sorts the new rows: added and renamed members take their places.
    void sortHoldsAcrossRefills()
    {
        member("a1", "Zed", "Class 1");
        member("a2", "abe", "Class 1");
        member("a3", QStringLiteral("김철수"), "Class 1");
        List l;
        l->show();
        QVERIFY(QTest::qWaitForWindowExposed(l.form.get()));
        l->SearchMembers();
        clickHeader(l->GridList, 2);
        // Two clicks leave the list sorted descending by name.
        clickHeader(l->GridList, 2);
        QCOMPARE(uids(*l), QStringList({"a3", "a2", "a1"}));
        member("a5", QStringLiteral("가방"), "Class 1");
        // Renaming a1 to "나비" moves it within the descending order.
        exec(QStringLiteral("update members set uname = '나비' where uid = 'a1'"));
        l->SearchMembers();
        // Descending by code page 949 bytes: "나비", "김철수", "가방", then "abe".
        QCOMPARE(uids(*l), QStringList({"a1", "a3", "a5", "a2"}));
        // One more click sorts the refilled rows ascending.
        clickHeader(l->GridList, 2);
        QCOMPARE(uids(*l), QStringList({"a2", "a5", "a3", "a1"}));
    }

    void guidanceModes()
    {
        members();
        // An older row for c3 that the mode 1 clearing must leave untouched.
        exec("insert into bodymsghis (uid, comment, chk, regdate, moddate) values "
             "('c3', 'old', '개별', '2020-01-01', '2020-01-01')");
        RecordingMessageService rec;
        List l;
        l->show();
        QVERIFY(QTest::qWaitForWindowExposed(l.form.get()));
        // The list covers Class 2 to Class 4: c2a, c2b, c3 and c4.
        choose(l->Combo1, "Class 2");
        choose(l->Combo2, "Class 4");
        // A newline and a single quote in the text, which must be stored as given.
        const QString text = QStringLiteral("키와 몸무게가 고르게 자라고 있습니다.\n잘했어요 '똠'");

        // Mode 0: every listed member of classes 2 to 4, marked "전체", and the refilled grid shows it.
        l->SetMessageText(text);
        // Mode 0 writes one row for today per listed member, with chk "전체" and moddate today.
        l->ApplyMessage(0);
        QCOMPARE(l->FMessageMode, 0);
        DataSet r = rows("select uid, comment, chk, moddate from bodymsghis where regdate='" + today() + "' order by uid");
        QCOMPARE(r.rowCount(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(r.value(i, 1).toString(), text);
            QCOMPARE(r.value(i, 2).toString(), QStringLiteral("전체"));
            QCOMPARE(r.value(i, 3).toDate(), QDate::currentDate());
        }
        // The list is refilled and every row shows the new mark.
        QCOMPARE(l->rowCount(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(l->markAt(i), QStringLiteral("전체"));

        // Mode 1 keeps the rows and empties mark and text.
        l->ApplyMessage(1);
        QCOMPARE(count("bodymsghis where regdate='" + today() + "'"), 4);
        QCOMPARE(count("bodymsghis where regdate='" + today() + "' and chk='' and comment=''"), 4);
        QCOMPARE(l->markAt(0), QString());
        // Rows of other days are untouched.
        QCOMPARE(count("bodymsghis where regdate='2020-01-01' and chk='개별'"), 1);

        // Modes 2 and 3 before any click: nothing stored, and the user is told.
        l->ApplyMessage(2);
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, Kind::Information);
        QCOMPARE(count("bodymsghis where chk='개별'"), 1);

        // Mode 2 twice on the clicked member: one row, updated the second time; the grid row shows it.
        clickCell(l->GridList, 2, 2);
        QCOMPARE(l->FUid, QString("c3"));
        l->SetMessageText("first");
        // Mode 2 writes only the clicked member's row; the second call updates it rather than
        // adding one.
        l->ApplyMessage(2);
        l->SetMessageText("second");
        l->ApplyMessage(2);
        r = rows("select comment, chk from bodymsghis where uid='c3' and regdate='" + today() + "'");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), QString("second"));
        QCOMPARE(r.value(0, 1).toString(), QStringLiteral("개별"));
        QCOMPARE(l->markAt(2), QStringLiteral("개별"));
        // Other rows keep the marks mode 1 cleared.
        QCOMPARE(l->markAt(1), QString());
        // Mode 3 empties the clicked member's row for today and its mark.
        l->ApplyMessage(3);
        r = rows("select comment, chk from bodymsghis where uid='c3' and regdate='" + today() + "'");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), QString());
        QCOMPARE(r.value(0, 1).toString(), QString());
        QCOMPARE(l->markAt(2), QString());

        // Another mode only records itself.
        const int before = count("bodymsghis");
        // An unknown mode stores its number in FMessageMode and writes nothing, with no message.
        l->ApplyMessage(7);
        QCOMPARE(l->FMessageMode, 7);
        QCOMPARE(count("bodymsghis"), before);
        QCOMPARE(rec.entries.size(), 1);
    }

    void markFollowsTheClickedMemberAfterARefill()
    {
        members();
        RecordingMessageService rec;
        List l;
        l->show();
        QVERIFY(QTest::qWaitForWindowExposed(l.form.get()));
        l->SearchMembers();
        // The name cell of row 4 makes c4 the clicked member.
        clickCell(l->GridList, 4, 2); // c4
        choose(l->Combo1, "Class 4");
        // The current row changes to c4's row, then the refill below moves the rows.
        l->GridList->setCurrentIndex(l->GridList->model()->index(0, 2));
        choose(l->Combo2, "Class 5"); // c4 and c5; the current row is gone with the refill
        // Mode 2 marks the clicked member found by identifier in the refilled list, not whatever
        // row is current.
        l->ApplyMessage(2);
        QCOMPARE(l->markAt(l->rowOfUid("c4")), QStringLiteral("개별"));
        QCOMPARE(l->markAt(l->rowOfUid("c5")), QString());
        QCOMPARE(count("bodymsghis where uid='c4' and chk='개별'"), 1);
    }

    void failingWriteStopsTheModes()
    {
        members();
        RecordingMessageService rec;
        List l;
        // Filled but never shown; the grid rows are in uid order.
        l->SearchMembers();
        const int shown = l->rowCount();
        // The third member of the list (c2b) cannot be written.
        exec("create trigger stop_c2b before insert on bodymsghis for each row "
             "if new.uid = 'c2b' then signal sqlstate '45000' set message_text = 'refused'; end if");
        l->SetMessageText("text");
        // Mode 0 writes in list order and stops at c2b.
        l->ApplyMessage(0);
        // The warning, then the error itself in the default error box.
        QCOMPARE(rec.entries.size(), 2);
        QCOMPARE(rec.entries[0].kind, Kind::Warning);
        QCOMPARE(rec.entries[0].text, QStringLiteral("안내문 설정에 실패하였습니다."));
        QCOMPARE(rec.entries[0].title, QStringLiteral("설정실패"));
        QCOMPARE(rec.entries[1].kind, Kind::Error);
        QVERIFY(rec.entries[1].text.contains("refused"));
        // The rows written before the failure stay: c1 and c2a.
        QCOMPARE(rows("select group_concat(uid order by uid) from bodymsghis").value(0, 0).toString(), QString("c1,c2a"));
        QCOMPARE(l->rowCount(), shown);
        // A failed mode leaves the list as it was, without refilling it or showing marks.
        QCOMPARE(l->markAt(0), QString()); // not refilled
        // The shared writer itself reports the failure to its caller.
        QVERIFY_THROWS_EXCEPTION(db::DbError, l->SaveMemberMessage("c2b", QStringLiteral("개별"), QDate::currentDate()));

        // Through the main window, in mode 2 on the clicked member.
        main->FLeftManager->ShowForm([] { return new TfmMemberList; }, main->pnlLeft, nullptr);
        auto *hosted = qobject_cast<TfmMemberList *>(main->FLeftManager->Form());
        QVERIFY(hosted);
        rec.answers = {false}; // the schema check of the first show
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        hosted->SearchMembers();
        // Row 2 of the hosted list is c2b, the member the trigger refuses.
        clickCell(hosted->GridList, 2, 2);
        QCOMPARE(hosted->FUid, QString("c2b"));
        // Drops earlier entries so only the main window's attempt is counted.
        rec.clear();
        main->SetMessageText("text");
        // The main window passes text and mode on to the hosted list, which fails the same way:
        // warning, then error.
        main->SetMessageMode(2);
        QCOMPARE(rec.entries.size(), 2);
        QCOMPARE(rec.entries[0].title, QStringLiteral("설정실패"));
        QCOMPARE(rec.entries[1].kind, Kind::Error);
        QCOMPARE(hosted->markAt(2), QString());
        QCOMPARE(count("bodymsghis where uid='c2b'"), 0);
    }

    void hostedInTheMainWindow()
    {
        members();
        // Factories for the two screens N20Click shows: the list on the left and the growth screen
        // in the main area.
        TfmMain::RegisterScreen(TfmMain::Screen::MemberList, [] { return new TfmMemberList; });
        TfmMain::RegisterScreen(TfmMain::Screen::Growth, [] { return new TfmMemberBase; });
        RecordingMessageService rec;
        rec.answers = {false}; // the schema check of the first show
        main->show();
        main->N20Click();
        auto *l = qobject_cast<TfmMemberList *>(main->FLeftManager->Form());
        auto *work = qobject_cast<TfmMemberBase *>(main->FMainManager->Form());
        QVERIFY(l && work);
        // Unlike beside the diet screen, the class boxes are enabled here.
        QVERIFY(l->Combo1->isEnabled());
        // Watches the hosted grid's model while the main window drives it.
        QAbstractItemModelTester tester(l->GridList->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(QTest::qWaitForWindowExposed(l));
        choose(l->Combo1, "Class 3");
        QCOMPARE(uids(*l), QStringList({"c3"}));
        clickCell(l->GridList, 0, 2);
        // The clicked member reaches the work form.
        QCOMPARE(work->FUid, QString("c3"));
        clickCell(l->GridList, 0, 0);
        QCOMPARE(work->FSelectedUids, QString("'c3'"));
        choose(l->Combo1, "Class 4"); // refill: the work form hears of the empty selection
        // A refill hands the empty selection to the work form as well.
        QCOMPARE(work->FSelectedUids, QString());

        main->SetMessageText(QStringLiteral("안내"));
        // Text set on the main window ends up in the hosted list.
        QCOMPARE(l->FMessageText, QStringLiteral("안내"));
        main->SetMessageMode(0);
        // Mode 0 through the main window writes and marks like ApplyMessage(0) on the list.
        QCOMPARE(l->markAt(0), QStringLiteral("전체"));
        QCOMPARE(rows("select comment from bodymsghis where uid='c4'").value(0, 0).toString(), QStringLiteral("안내"));
        // The hosted list can be reached through the IMemberList interface.
        QVERIFY(dynamic_cast<IMemberList *>(l));
    }

    void opensTheMemberCard()
    {
        members();
        List l;
        l->show();
        QVERIFY(QTest::qWaitForWindowExposed(l.form.get()));
        l->SearchMembers();
        QString label;
        int mode = -1;
        withModalCard([&] {
                          // A user's double click: press, release, then the second press as a double click.
                          const QPoint at = cellCentre(l->GridList, 3, 2);
                          QTest::mouseClick(l->GridList->viewport(), Qt::LeftButton, {}, at);
                          QTest::mouseDClick(l->GridList->viewport(), Qt::LeftButton, {}, at);
                      },
                      [&](TfmMemberInfo *card) {
                          mode = card->FMode;
                          label = card->lbluID->text();
                          QCOMPARE(card->edtName->text(), QStringLiteral("라영"));
                          // The card opens with the list as its parent.
                          QCOMPARE(card->parentWidget(), l.form.get());
                      });
        QCOMPARE(mode, 1);
        QCOMPARE(label, QString("c3"));
        // The card was freed once it closed.
        QVERIFY(l->findChildren<TfmMemberInfo *>().isEmpty()); // freed when it closed

        // dxButton3 opens a new card in mode 0, showing the identifier box and "저장".
        withModalCard([&] { QTest::mouseClick(l->dxButton3, Qt::LeftButton); },
                      [&](TfmMemberInfo *card) {
                          mode = card->FMode;
                          QVERIFY(card->edtuID->isVisible());
                          QCOMPARE(card->btnSave->text(), QStringLiteral("저장"));
                      });
        QCOMPARE(mode, 0);
        QVERIFY(l->findChildren<TfmMemberInfo *>().isEmpty());
        // Closing the new card does not refill the list.
        QCOMPARE(l->rowCount(), 6); // not refilled
    }

    void cardChangesShowAtTheNextSearch()
    {
        members();
        RecordingMessageService rec;
        List l;
        l->show();
        QVERIFY(QTest::qWaitForWindowExposed(l.form.get()));
        l->SearchMembers();
        withModalCard(
            [&] {
                // The name cell of row 0, c1.
                const QPoint at = cellCentre(l->GridList, 0, 2);
                QTest::mouseClick(l->GridList->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(l->GridList->viewport(), Qt::LeftButton, {}, at);
            },
            [&](TfmMemberInfo *card) {
                card->cmbState->setCurrentIndex(card->cmbState->findText(QStringLiteral("휴관")));
                card->cmbGClass->setEditText("class 3");
                // Saving an edit closes the card.
                QTest::mouseClick(card->btnSave, Qt::LeftButton);
                QVERIFY(!card->isVisible());
            });
        QVERIFY(rec.entries.isEmpty());
        QCOMPARE(l->uidAt(0), QString("c1")); // the list is not refilled by the card
        l->SearchMembers();
        // After a new search c1, now with state "휴관", is in no list.
        QVERIFY(l->rowOfUid("c1") < 0); // on a break: in no list
        // A class typed in small letters is found by the filter for that class.
        exec("update members set bigo='입관' where uid='c1'");
        l->Combo1->setEditText("Class 3");
        l->Combo2->setEditText("Class 3");
        // Return in the first box searches the range typed into both boxes.
        QTest::keyClick(l->Combo1->lineEdit(), Qt::Key_Return);
        QCOMPARE(uids(*l), QStringList({"c1", "c3"}));
    }

    void printCommand()
    {
        members();
        RecordingMessageService rec;
        List l;
        l->SearchMembers();
        QStringList calls;
        TfmMemberList::PrintHandler handler = [&](TfmMemberList &list, const QString &uids) {
            // Each call records the form's FPrintKind and the ticked identifiers it was given.
            calls << QString::number(list.FPrintKind) + ":" + uids;
        };
        // Nothing ticked: the warning, and no sheet.
        TfmMemberList::SetPrintHandler(TfmMemberList::PrintGrowthSheet, handler);
        // With nothing ticked the print command shows a warning and never calls the handler.
        l->btnPrintClick();
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, Kind::Warning);
        QCOMPARE(rec.last().text, QStringLiteral("인쇄할 내용이 없습니다."));
        QCOMPARE(rec.last().title, QStringLiteral("알림"));
        QVERIFY(calls.isEmpty());

        // GridListMarkerClick ticks rows by number: rows 1 and 4 are c2a and c4.
        l->GridListMarkerClick(1);
        l->GridListMarkerClick(4);
        l->btnPrintClick();
        // The growth sheet is kind 0 and receives the ticked list.
        QCOMPARE(calls, QStringList({"0:'c2a','c4'"}));

        // The score book prints through its own handler; without one nothing happens.
        l->FPrintKind = TfmMemberList::PrintScoreBook;
        // The score book handler was emptied in init, so this call neither prints nor warns.
        l->btnPrintClick();
        QCOMPARE(calls.size(), 1);
        TfmMemberList::SetPrintHandler(TfmMemberList::PrintScoreBook, handler);
        l->btnPrintClick();
        // Kind 1 goes through the handler installed for the score book.
        QCOMPARE(calls.last(), QString("1:'c2a','c4'"));
        // Only the first warning was ever shown.
        QCOMPARE(rec.entries.size(), 1);
    }

    // Pictures of the card, the list and the main window with the demo rows; kept in ZARQ2_SHOT_DIR
    // for a look by eye.
    void pictures()
    {
        QTemporaryDir scratch;
        // Without ZARQ2_SHOT_DIR the pictures go to a temporary directory removed at the end of
        // the test.
        const QString dir = qEnvironmentVariable("ZARQ2_SHOT_DIR", scratch.path());
        // Loads the demo rows, among them tkd03, which the edit card shows.
        env->gym().runFile("db/demo-gym.sql");
        TfmMemberInfo fresh;
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QVERIFY(fresh.grab().save(dir + "/card-new.png"));
        TfmMemberInfo edit;
        edit.SetCardMode(1);
        edit.LoadMemberCard("tkd03");
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QVERIFY(edit.grab().save(dir + "/card-edit.png"));
        TfmMemberList l;
        // The list is sized before it is shown, so the picture has the same size each run.
        l.resize(321, 560);
        l.show();
        QVERIFY(QTest::qWaitForWindowExposed(&l));
        l.SearchMembers();
        // Two ticked rows and a clicked, selected third row, so the picture shows ticks, the
        // current member and a selection.
        l.GridListMarkerClick(1);
        l.GridListMarkerClick(2);
        l.GridListClick(3);
        l.GridList->selectRow(3);
        QVERIFY(l.grab().save(dir + "/list.png"));

        TfmMain::RegisterScreen(TfmMain::Screen::MemberList, [] { return new TfmMemberList; });
        TfmMain::RegisterScreen(TfmMain::Screen::Growth, [] { return new TfmMemberBase; });
        RecordingMessageService rec;
        rec.answers = {false};
        // Leaves any maximised or full-screen state, so the resize below takes effect.
        main->setWindowState(Qt::WindowNoState);
        main->resize(1041, 777);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        main->N20Click();
        auto *hosted = qobject_cast<TfmMemberList *>(main->FLeftManager->Form());
        QVERIFY(hosted);
        hosted->SearchMembers();
        // Gives the hosted forms time to lay out and paint before the grab.
        QTest::qWait(200);
        QVERIFY(main->grab().save(dir + "/main.png"));
    }
};

ZARQ2_UI_TEST_MAIN(TestMemberList)
#include "tst_memberlist.moc"
