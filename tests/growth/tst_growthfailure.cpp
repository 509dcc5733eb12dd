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

    int bodies()
    {
        auto c = std::make_unique<db::Connection>();
        c->setOptionFile(server->optionFile(), QStringLiteral("central"));
        c->setHostName(QStringLiteral("127.0.0.1"));
        c->setDatabase(QStringLiteral("gym_demo"));
        c->connect();
        return c->select(QStringLiteral("select count(*) from DatebodyList where uid = 'kim01'")).value(0, 0).toInt();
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

    // A save whose answer does not come in time may have been stored: the box says so, never "중단";
    // the server does finish it, and the same click again still leaves one record of the day.
    void saveOfUnknownOutcome()
    {
        DM->ZCon.execute(QStringLiteral("drop table if exists gate"));
        DM->ZCon.execute(QStringLiteral("drop trigger if exists slow"));
        DM->ZCon.execute(QStringLiteral("create table gate (id int primary key) engine=InnoDB"));
        DM->ZCon.execute(QStringLiteral("insert into gate values (1)"));
        DM->ZCon.execute(QStringLiteral("create trigger slow before insert on DatebodyList for each row "
                                        "set @g = (select id from gate where id = 1 for update)"));
        auto blocker = std::make_unique<db::Connection>();
        blocker->setOptionFile(server->optionFile(), QStringLiteral("central"));
        blocker->setHostName(QStringLiteral("127.0.0.1"));
        blocker->setDatabase(QStringLiteral("gym_demo"));
        blocker->connect();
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
        QTRY_COMPARE_WITH_TIMEOUT(bodies(), 1, 60000);

        messages->clear();
        s.edtAHeight->setValue(141);
        s.btnSave->click();
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QCOMPARE(bodies(), 1);
        QCOMPARE(DM->ZCon.select(QStringLiteral("select stature from DatebodyList where uid = 'kim01'")).value(0, 0).toDouble(),
                 141.0);
        DM->ZCon.execute(QStringLiteral("drop trigger slow"));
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
