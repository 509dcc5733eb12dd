/*
 * Drives the TfmLogin dialog through its real widgets, against accounts inserted into the smsdata
 * table of a central test database. initTestCase picks an identifier prefix from the process id
 * and removes any leftovers. init then builds a fresh gym database through TestDb::Environment, a
 * TfmMain, a gym information row and six accounts. The accounts cover a normal login, a gym
 * database without its information row, a leading blank, an empty password, a database that does
 * not exist and a hangul identifier. Each test reads the outcome from the messages recorded by
 * RecordingMessageService, the dialog's result, the state of DM->ZCon, the saved ID user setting
 * and the gym fields on fmMain.
 */
#include "boxmessageservice.h"
#include "db/query.h"
#include "messageservice.h"
#include "registry.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmlogin.h"
#include "tfmmain.h"
#include "uitestmain.h"
#include "usersettings.h"
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>

// The login through its real widgets, against accounts in the central database of the test server.
class TestLogin : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;
    // Lives for the whole run: a second gym database that has no b_tkdinfo row.
    std::unique_ptr<TestDb::GymDatabase> otherGym;
    std::unique_ptr<db::Connection> central;
    // Rebuilt by init. After a successful login, tests read the gym identity from fmMain.
    std::unique_ptr<TfmMain> main;
    QString prefix;

    // Every identifier carries the prefix, so the delete statements find exactly this run's rows.
    QString id(const QString &s) const { return prefix + s; }
    // Inserts one account. tel is "02-" plus the gym name and bigo is fixed;
    // successFillsGymIdentity expects these as FTel and FMartialArt. missingGymInfoRowStillLogsIn
    // expects the fixed sid value as the web address.
    void account(const QString &sid, const QString &pw, const QString &gname, const QString &dbname)
    {
        db::Query q(*central, "insert into smsdata (s_id, s_passwd, s_gname, sid, tel, dbname, bigo) "
                              "values (:id, :pw, :g, '127.0.0.1', :tel, :db, :bigo)");
        q.bindValue("id", sid).bindValue("pw", pw).bindValue("g", gname).bindValue("tel", "02-" + gname);
        q.bindValue("db", dbname).bindValue("bigo", QStringLiteral("합기도"));
        q.exec();
    }

private slots:
    void initTestCase()
    {
        // The prefix is "t" plus the process id modulo 100000, so pid 1234567 gives t34567. Runs
        // in other processes use different rows.
        prefix = QStringLiteral("t%1").arg(QCoreApplication::applicationPid() % 100000);
        central = TestDb::connect("morvelta");
        // Removes the leftovers of a run that stopped early, including the account stored with a
        // leading blank.
        central->execute(QStringLiteral("delete from smsdata where s_id like '%1%%' or s_id like ' %1%%'").arg(prefix));
        otherGym = std::make_unique<TestDb::GymDatabase>();
    }

    void init()
    {
        env = std::make_unique<TestDb::Environment>();
        main = std::make_unique<TfmMain>();
        // The third pattern catches the hangul account, whose prefix comes last.
        central->execute(QStringLiteral("delete from smsdata where s_id like '%1%%' or s_id like ' %1%%' or s_id like '%%%1'")
                             .arg(prefix));
        // Gives the environment's gym its information row; the gym of norow has none.
        env->gym().exec("insert into b_tkdinfo (uid, name, ename, tel, hp_address) values "
                        "('1', '정의 태권도', 'JUSTICE', '000', 'http://justice.example')");
        account(id("good"), "Secret1", QStringLiteral("계정도장"), env->gym().name());
        account(id("norow"), "pw", QStringLiteral("두번째"), otherGym->name());
        // The stored identifier keeps its leading blank.
        account(" " + id("sp"), "x", "blank", env->gym().name());
        // The stored password is empty.
        account(id("empty"), "", "emptypw", env->gym().name());
        // Points at a database that does not exist.
        account(id("gone"), "pw", "gone", "no_such_database_zz");
        account(QStringLiteral("가나") + prefix, "pw", QStringLiteral("한글"), env->gym().name());
    }
    void cleanup()
    {
        main.reset();
        env.reset();
    }
    void cleanupTestCase()
    {
        // Removes every row whose identifier contains the prefix anywhere.
        central->execute(QStringLiteral("delete from smsdata where s_id like '%%%1%%'").arg(prefix));
        otherGym.reset();
    }

    // The length rule trims blanks first and counts a hangul syllable as two. "abc" and "  abc \t"
    // give 3 and are refused, " abcd" gives 4, "가나" gives 4 and "가a" gives 3. The rows that pass
    // are then looked up and fail there, since no such account exists.
    void lengthRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("lookedUp"); // false: refused by the length test
        QTest::newRow("three letters") << "abc" << false;
        QTest::newRow("three letters in blanks") << "  abc \t" << false;
        QTest::newRow("four letters, leading blank") << " abcd" << true;
        QTest::newRow("two hangul syllables") << QStringLiteral("가나") << true;
        QTest::newRow("one syllable and a letter") << QStringLiteral("가a") << false;
    }
    void lengthRule()
    {
        QFETCH(QString, typed);
        QFETCH(bool, lookedUp);
        RecordingMessageService rec;
        TfmLogin login;
        login.edtUser->setText(typed);
        login.edtPword->setText("whatever");
        QTest::mouseClick(login.btnCheck, Qt::LeftButton);
        // Either way exactly one warning appears. Only its text and title tell the length refusal
        // apart from a failed lookup.
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, MessageService::Kind::Warning);
        if (lookedUp) {
            QCOMPARE(rec.last().text, QStringLiteral("아이디나 비밀번호가 잘못 되었습니다."));
            QCOMPARE(rec.last().title, QStringLiteral("로그인실패"));
        } else {
            QCOMPARE(rec.last().text, QStringLiteral("아이디는 4자 이상입니다."));
            QCOMPARE(rec.last().title, QStringLiteral("아이디오류"));
        }
        // A refused check leaves the dialog's result at Cancel.
        QCOMPARE(login.result(), int(TfmLogin::Cancel));
    }

    // Passwords are compared exactly. Case matters, a trailing blank is not trimmed, and an empty
    // password matches only an empty stored one.
    void passwords_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::newRow("right") << "good" << "Secret1" << true;
        QTest::newRow("case differs") << "good" << "secret1" << false;
        QTest::newRow("trailing blank") << "good" << "Secret1 " << false;
        QTest::newRow("empty for a password") << "good" << "" << false;
        QTest::newRow("empty for empty") << "empty" << "" << true;
        QTest::newRow("something for empty") << "empty" << "x" << false;
        QTest::newRow("no account") << "nobody" << "Secret1" << false;
    }
    void passwords()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, ok);
        RecordingMessageService rec;
        TfmLogin login;
        login.edtUser->setText(id(user));
        login.edtPword->setText(password);
        // Only on success is the gym connection open and the typed identifier saved. The "-"
        // default shows that nothing was written otherwise.
        QCOMPARE(login.CheckLogin(), ok);
        QCOMPARE(DM->ZCon.isConnected(), ok);
        QCOMPARE(ReadUserSetting("ZARQ2", "ID", "-"), ok ? id(user) : QString("-"));
        if (!ok)
            QVERIFY(fmMain->FGymName.isEmpty());
    }

    void leadingBlankIsLookedUpAsTyped()
    {
        // The length rule trims, but the lookup and the saved setting both use the identifier as
        // typed, leading blank included.
        TfmLogin login;
        login.edtUser->setText(" " + id("sp"));
        login.edtPword->setText("x");
        QVERIFY(login.CheckLogin());
        QCOMPARE(ReadUserSetting("ZARQ2", "ID", ""), " " + id("sp"));
    }

    void successFillsGymIdentity()
    {
        TfmLogin login;
        login.edtUser->setText(id("good"));
        login.edtPword->setText("Secret1");
        RecordingMessageService rec;
        // A successful click shows no message, ends with Yes and connects to the account's gym
        // database.
        QTest::mouseClick(login.btnCheck, Qt::LeftButton);
        QVERIFY(rec.entries.isEmpty());
        QCOMPARE(login.result(), int(TfmLogin::Yes));
        QCOMPARE(DM->ZCon.database(), env->gym().name());
        // Asks the server itself, so the open session is proved to be on the gym database, not
        // merely configured for it.
        QCOMPARE(DM->OpenQuery("select database()").value(0, 0).toString(), env->gym().name());
        QCOMPARE(fmMain->FGymName, QStringLiteral("정의 태권도"));
        QCOMPARE(fmMain->FWebAddress, QStringLiteral("http://justice.example"));
        QCOMPARE(fmMain->FBrandName, QStringLiteral("JUSTICE"));
        QCOMPARE(fmMain->FTel, QStringLiteral("02-계정도장"));
        QCOMPARE(fmMain->FMartialArt, QStringLiteral("합기도"));
    }

    // Without a b_tkdinfo row the login still succeeds. The gym name falls back to the account's
    // s_gname and the web address to its sid column, and the brand stays empty.
    void missingGymInfoRowStillLogsIn()
    {
        TfmLogin login;
        login.edtUser->setText(id("norow"));
        login.edtPword->setText("pw");
        QVERIFY(login.CheckLogin());
        QCOMPARE(fmMain->FGymName, QStringLiteral("두번째"));
        QCOMPARE(fmMain->FWebAddress, QStringLiteral("127.0.0.1"));
        QVERIFY(fmMain->FBrandName.isEmpty());
    }

    void refusedThenOtherAccount()
    {
        TfmLogin login;
        login.edtUser->setText(id("norow"));
        login.edtPword->setText("wrong");
        // A wrong password on the account whose gym has no information row.
        QVERIFY(!login.CheckLogin());
        // A refused password touches neither the gym connection nor the window.
        QVERIFY(!DM->ZCon.isConnected());
        QVERIFY(fmMain->FGymName.isEmpty());
        login.edtUser->setText(id("good"));
        login.edtPword->setText("Secret1");
        // A later correct login on another account succeeds normally.
        QVERIFY(login.CheckLogin());
        QCOMPARE(DM->ZCon.database(), env->gym().name());
        QCOMPARE(fmMain->FGymName, QStringLiteral("정의 태권도"));
    }

    // The stored database name does not exist. One error names it, the dialog stays open and no ID
    // is saved.
    void unreachableGymDatabaseShowsErrorAndStaysOpen()
    {
        RecordingMessageService rec;
        TfmLogin login;
        login.show();
        login.edtUser->setText(id("gone"));
        login.edtPword->setText("pw");
        QTest::mouseClick(login.btnCheck, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, MessageService::Kind::Error);
        QVERIFY(rec.last().text.contains("no_such_database_zz"));
        QVERIFY(login.isVisible());
        QCOMPARE(ReadUserSetting("ZARQ2", "ID", "-"), QString("-"));
    }

    void focusAndKeys()
    {
        {
            // Scoped so this first dialog is gone before the saved identifier is written.
            TfmLogin login;
            login.show();
            QVERIFY(QTest::qWaitForWindowActive(&login));
            QVERIFY(login.edtUser->text().isEmpty());
            // With no saved ID, the identifier is empty and has the focus.
            QCOMPARE(QApplication::focusWidget(), login.edtUser);
        }
        // Written before the dialog is built, so the dialog starts with this identifier.
        WriteUserSetting("ZARQ2", "ID", id("good"));
        RecordingMessageService rec;
        TfmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        QCOMPARE(login.edtUser->text(), id("good"));
        // With a saved identifier, the focus starts in the password.
        QCOMPARE(QApplication::focusWidget(), login.edtPword);
        // Enter in the identifier only moves on.
        login.edtUser->setFocus();
        login.edtPword->setText("wrong");
        QTest::keyClick(login.edtUser, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), login.edtPword);
        QVERIFY(rec.entries.isEmpty());
        // Enter in the password submits.
        QTest::keyClick(login.edtPword, Qt::Key_Return);
        // One warning for the wrong password, after which the identifier has the focus with its
        // text selected.
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(QApplication::focusWidget(), login.edtUser);
        QCOMPARE(login.edtUser->selectedText(), id("good"));
        login.edtPword->setText("Secret1");
        // The keypad Enter submits too, here with the right password.
        QTest::keyClick(login.edtPword, Qt::Key_Enter);
        QCOMPARE(login.result(), int(TfmLogin::Yes));
    }

    // After the real "로그인실패" box closes, the dialog is active again: the identifier keeps the focus
    // with its text selected, so typing replaces it and adds nothing to the password.
    void refusalWithARealBoxLeavesTheFocusInTheIdentifier()
    {
        WriteUserSetting("ZARQ2", "ID", id("good"));
        // Real message boxes instead of recorded ones. The instance must be reset before this
        // service object is destroyed.
        BoxMessageService boxes;
        MessageService::setInstance(&boxes);
        TfmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        QCOMPARE(QApplication::focusWidget(), login.edtPword);
        login.edtPword->setText("wrong");
        QString title;
        // keyClick below does not return until the modal box closes. This timer therefore runs
        // inside the box's event loop, records its title and clicks Ok.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        QTest::keyClick(login.edtPword, Qt::Key_Return);
        // Reset right after the key, before any check that could return early and leave the
        // instance pointing at boxes.
        MessageService::setInstance(nullptr);
        QCOMPARE(title, QStringLiteral("로그인실패"));
        // The window system hands the activation back to the dialog.
        login.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), login.edtUser);
        QCOMPARE(login.edtUser->selectedText(), id("good"));
        // Typing into the focus widget replaces the selected identifier.
        QTest::keyClicks(QApplication::focusWidget(), id("norow"));
        QCOMPARE(login.edtUser->text(), id("norow"));
        QCOMPARE(login.edtPword->text(), QString("wrong"));
    }

    // Only Enter is a key of the login: Escape neither closes it nor ends the program.
    void escapeDoesNothing()
    {
        TfmLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        // A result of 0 means neither Yes nor Cancel was set.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(login.isVisible());
        QCOMPARE(login.result(), 0);
    }

    // An identifier that code page 949 cannot write belongs to no account: an ordinary failed login.
    void unwritableIdentifierIsAFailedLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // An emoji in the identifier or in the password. "good" is mapped to the prefixed account
        // below.
        QTest::newRow("emoji in the identifier") << QStringLiteral("abcd😀") << "Secret1";
        QTest::newRow("emoji in the password") << QStringLiteral("good") << QStringLiteral("Secret1😀");
    }
    void unwritableIdentifierIsAFailedLogin()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        RecordingMessageService rec;
        TfmLogin login;
        login.edtUser->setText(user == "good" ? id("good") : user);
        login.edtPword->setText(password);
        // Called directly, as the button's click would.
        login.BtnCheckClick();
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, MessageService::Kind::Warning);
        QCOMPARE(rec.last().text, QStringLiteral("아이디나 비밀번호가 잘못 되었습니다."));
        QCOMPARE(rec.last().title, QStringLiteral("로그인실패"));
        // Both rows end as a plain login failure with no connection.
        QVERIFY(!DM->ZCon.isConnected());
    }

    void closeButtonCancels()
    {
        TfmLogin login;
        login.show();
        login.edtUser->setText(id("good"));
        login.edtPword->setText("Secret1");
        // Cancel closes the dialog without checking anything: nothing is saved and there is no
        // connection.
        QTest::mouseClick(login.btnCancel, Qt::LeftButton);
        QCOMPARE(login.result(), int(TfmLogin::Cancel));
        QVERIFY(!login.isVisible());
        QCOMPARE(ReadUserSetting("ZARQ2", "ID", "-"), QString("-"));
        QVERIFY(!DM->ZCon.isConnected());
    }

    void texts()
    {
        TfmLogin login;
        QCOMPARE(login.windowTitle(), QStringLiteral("로그인"));
        QCOMPARE(login.btnCheck->text(), QStringLiteral("로그인"));
        QCOMPARE(login.btnCancel->text(), QStringLiteral("닫  기"));
        // The dialog keeps its fixed design size.
        QCOMPARE(login.size(), QSize(408, 299));
        QCOMPARE(login.edtPword->echoMode(), QLineEdit::Password);
    }
};

ZARQ2_UI_TEST_MAIN(TestLogin)
#include "tst_login.moc"
