#include "db/query.h"
#include "messageservice.h"
#include "ownserver.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmgrowth.h"
#include "uitestmain.h"
#include "dateinput.h"
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

// The growth screen when its server goes away: what could not be stored or read is said, and what
// was typed stays to try again. The server is one of the test's own, so killing it harms no other test.
class TestGrowthFailure : public QObject
{
    Q_OBJECT
    std::unique_ptr<OwnServer> server;
    std::unique_ptr<TestDb::Environment> env;
    std::unique_ptr<RecordingMessageService> messages;

    // A second program's connection to the test's gym database.
    std::unique_ptr<db::Connection> gymConnection()
    {
        auto c = std::make_unique<db::Connection>();
        c->setOptionFile(server->optionFile(), QStringLiteral("central"));
        c->setHostName(QStringLiteral("127.0.0.1"));
        c->setDatabase(QStringLiteral("gym_demo"));
        c->connect();
        return c;
    }
    int bodies()
    {
        return gymConnection()->select(QStringLiteral("select count(*) from DatebodyList where uid = 'kim01'")).value(0, 0).toInt();
    }

private slots:
    void initTestCase() { server = std::make_unique<OwnServer>(); }
    void cleanupTestCase() { server.reset(); }
    void init()
    {
        server->start();
        env = std::make_unique<TestDb::Environment>();
        // The gym connection goes to the test's own server, as a login would set it.
        DM->ZCon.setOptionFile(server->optionFile(), QStringLiteral("gym"));
        DM->ZCon.setHostName(QStringLiteral("127.0.0.1"));
        DM->ZCon.setDatabase(QStringLiteral("gym_demo"));
        DM->ZCon.connect();
        DM->ZCon.execute(QStringLiteral("delete from members where uid = 'kim01'"));
        DM->ZCon.execute(QStringLiteral("delete from DatebodyList where uid = 'kim01'"));
        DM->ZCon.execute(QStringLiteral("insert into members (uid, uname, uyear, umonth, uday, sex, bigo) "
                                        "values ('kim01', '김민수', 2014, '03', '02', '남', '입관')"));
        messages = std::make_unique<RecordingMessageService>();
    }
    void cleanup()
    {
        messages.reset();
        env.reset();
    }

    // "임의입력" -> "저장" with the server down: a box with the reason, the panel stays open with the
    // typed values, nothing is stored; once the server is back the same click stores it.
    void manualEntryAgainstAStoppedServer()
    {
        TfmGrowth s;
        s.resize(1100, 760);
        s.show();
        // Activation reads the gym settings: it must be over before the server goes.
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.SetUid(QStringLiteral("kim01"));
        QCOMPARE(s.lbluName->text(), QStringLiteral("김민수"));
        s.btnInsert->click();
        s.edtAHeight->setValue(141.5);
        s.edtAWeight->setValue(35.2);
        server->kill();
        s.btnSave->click();
        QStringList shown;
        for (const auto &e : messages->entries)
            shown << e.text;
        QVERIFY2(messages->entries.size() == 1, qPrintable(shown.join(QStringLiteral("\n---\n"))));
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY(messages->last().text.startsWith(QStringLiteral("측정값을 저장하지 못했습니다.\n")));
        QVERIFY(messages->last().text.contains(QStringLiteral("\n데이터베이스 서버에 연결할 수 없습니다.\n")));
        QVERIFY(s.pnlAdd->isVisible());
        QCOMPARE(s.edtAHeight->value(), 141.5);
        QCOMPARE(s.edtAWeight->value(), 35.2);

        server->start();
        messages->clear();
        s.btnSave->click();
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QVERIFY(!s.pnlAdd->isVisible());
        QCOMPARE(bodies(), 1);
        QCOMPARE(s.GridHistory->item(1, 1)->text(), QStringLiteral("141.5"));
    }

    // A save whose answer does not come in time may have been stored: the box says so, never "중단".
    // The statement is ended on the server before the screen reads again, so the lock let go afterwards
    // applies nothing behind the screen's back; the same click again stores the one record of the day.
    void saveOfUnknownOutcome()
    {
        DM->ZCon.execute(QStringLiteral("drop table if exists gate"));
        DM->ZCon.execute(QStringLiteral("drop trigger if exists slow"));
        DM->ZCon.execute(QStringLiteral("create table gate (id int primary key) engine=InnoDB"));
        DM->ZCon.execute(QStringLiteral("insert into gate values (1)"));
        DM->ZCon.execute(QStringLiteral("create trigger slow before insert on DatebodyList for each row "
                                        "set @g = (select id from gate where id = 1 for update)"));
        auto blocker = gymConnection();
        blocker->execute(QStringLiteral("start transaction"));
        blocker->select(QStringLiteral("select id from gate where id = 1 for update"));

        TfmGrowth s;
        s.resize(1100, 760);
        s.show();
        // Shown and activated before the user clicks.
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QTest::qWait(50);
        s.SetUid(QStringLiteral("kim01"));
        s.btnInsert->click();
        s.edtAHeight->setValue(140);
        s.edtAWeight->setValue(35);
        DM->ZCon.setReadWriteTimeout(1);
        s.btnSave->click();
        DM->ZCon.setReadWriteTimeout(db::Connection::DefaultReadWriteTimeout);
        blocker->execute(QStringLiteral("commit"));
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY2(messages->last().text.contains(QStringLiteral("저장되었는지 확인하지 못했습니다.")), qPrintable(messages->last().text));
        QVERIFY(!messages->last().text.contains(QStringLiteral("중단")));
        QCOMPARE(bodies(), 0);

        messages->clear();
        s.edtAHeight->setValue(141);
        s.btnSave->click();
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QCOMPARE(bodies(), 1);
        QCOMPARE(DM->ZCon.select(QStringLiteral("select stature from DatebodyList where uid = 'kim01'")).value(0, 0).toDouble(),
                 141.0);
        DM->ZCon.execute(QStringLiteral("drop trigger slow"));
    }

    // A template's "수 정" while another session holds the template's row: the box says the outcome is
    // unknown, the statement is gone from the server before the list is read again, and the lock let go
    // afterwards leaves the stored text as it was.
    void templateChangeUnderARowLock()
    {
        DM->ZCon.execute(QStringLiteral("delete from bodymsg"));
        DM->ZCon.execute(QStringLiteral("insert into bodymsg (num, subject, comment) values (1, '칭찬', '잘했어요')"));
        auto blocker = gymConnection();
        blocker->execute(QStringLiteral("start transaction"));
        blocker->select(QStringLiteral("select num from bodymsg where num = 1 for update"));

        // A short limit, in effect from the next connect (before the screen moves the settings).
        DM->ZCon.setReadWriteTimeout(1);
        DM->ZCon.connect();
        TfmGrowth s;
        s.resize(1100, 760);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        s.GridMsg->setCurrentCell(0, 1);
        s.GridMsgClick();
        QCOMPARE(s.Memo->toPlainText(), QStringLiteral("잘했어요"));
        s.Memo->setPlainText(QStringLiteral("더 잘했어요"));
        const quint64 session = DM->ZCon.threadId();
        s.BitBtn2->click();
        DM->ZCon.setReadWriteTimeout(db::Connection::DefaultReadWriteTimeout);
        QCOMPARE(messages->entries.size(), 1);
        QVERIFY2(messages->last().text.startsWith(QStringLiteral("저장되었는지 확인하지 못했습니다.")),
                 qPrintable(messages->last().text));
        auto look = gymConnection();
        QCOMPARE(look->select(QStringLiteral("select count(*) from information_schema.processlist where id = %1").arg(session))
                     .value(0, 0)
                     .toInt(),
                 0);
        blocker->execute(QStringLiteral("commit"));
        QCOMPARE(look->select(QStringLiteral("select comment from bodymsg where num = 1")).value(0, 0).toString(),
                 QStringLiteral("잘했어요"));
    }

    // A member that cannot be read shows an error, not an empty card aged "0년 0개월".
    void memberThatCannotBeRead()
    {
        TfmGrowth s;
        server->kill();
        s.SetUid(QStringLiteral("kim01"));
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY(messages->last().text.startsWith(QStringLiteral("회원 정보를 읽지 못했습니다.")));
        QVERIFY(s.lblage->text().isEmpty());
        QVERIFY(!s.lblage->text().contains(QStringLiteral("0년")));
        QVERIFY(s.lbluName->text().isEmpty());
    }
};

ZARQ2_UI_TEST_MAIN(TestGrowthFailure)
#include "tst_growthfailure.moc"
