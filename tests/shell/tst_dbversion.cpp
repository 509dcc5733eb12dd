/*
 * Drives the ZARQ2 schema version check of a gym database on a real server, either through
 * TfmMain's first show with a RecordingMessageService that records each message and answers
 * questions from a list, or through DbVersion directly. A stored value that is missing, null,
 * empty or sorts before 201002220005 as text leads to the initialisation question. Answering no,
 * or yes with a script that runs through, stores 201002220005. Yes without a script, or with a
 * failing statement, leaves the new table's first value, so the question comes again. init gives
 * every test a fresh Environment; the older-database tests also cover merging duplicate rows under
 * new unique keys, including two logins at once.
 */
#include "apptitle.h"
#include "cp949.h"
#include "dayrowlock.h"
#include "dbversion.h"
#include "messageservice.h"
#include "programdir.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmmain.h"
#include "uitestmain.h"
#include <QDir>
#include <QFile>
#include <atomic>
#include <mutex>
#include <thread>

// The schema version of a gym database on the real server, through the main window's first show and
// through the version object itself.
namespace {
// The expected message texts, compared exactly with the recorded entries.
const QString Question = QStringLiteral("PAPS체력 측정 사용을 위한 기초 데이터를 초기화 하시겠습니까?");
const QString NoScript = QStringLiteral("초기화에 필요한 정보를 얻지 못하였습니다. 쿠델라에 문의 하시기 바랍니다.");
const QString Running = QStringLiteral("초기화를 수행합니다. 인터넷 속도에 따라 오래 걸릴수 있습니다.");
const QString Done = QStringLiteral("초기화를 정상적으로 수행하였습니다.");
}

class TestDbVersion : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;

    // One start of the program: the main window's first show on the logged-in gym database.
    QList<RecordingMessageService::Entry> start(QList<bool> answers = {})
    {
        // rec lives for the whole show, so it holds every message of this one start, and answers
        // supplies the replies to the questions asked.
        RecordingMessageService rec;
        rec.answers = answers;
        TfmMain main;
        main.FormShow();
        return rec.entries;
    }
    QStringList texts(const QList<RecordingMessageService::Entry> &entries)
    {
        QStringList out;
        for (const auto &e : entries)
            out << e.text;
        return out;
    }
    // Reads through DM, the same connection the window uses, rather than through env->gym().
    DataSet versionRows() { return DM->OpenQuery("select ZARQ2 from DB_VERSION"); }
    bool hasTable(const QString &name)
    {
        return !DM->OpenQuery(QStringLiteral("show tables like '%1'").arg(name)).isEmpty();
    }
    void writeScript(const QByteArray &text)
    {
        // The script is looked up by this file name in the environment's program directory.
        QFile f(QDir(env->programDir()).filePath("2010_PAPS.sql"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // The database as an older installation left it: no unique keys on the two tables, rows stored twice
    // (one message holding bytes that code page 949 cannot decode, valid for the server), no DB_VERSION.
    void makeOlderDatabase()
    {
        TestDb::GymDatabase &g = env->gym();
        // Drops DB_VERSION and the _merged tables and empties the three data tables, so each call
        // starts from the same state.
        g.exec("drop table if exists DB_VERSION, DatebodyList_merged, bodyItemInfo_merged, bodymsghis_merged");
        for (const char *table : {"DatebodyList", "bodymsghis", "bodyItemInfo"})
            g.exec(QStringLiteral("delete from %1").arg(table));
        for (const QString &key : {QStringLiteral("DatebodyList_uid_setdate"), QStringLiteral("bodymsghis_uid_regdate")}) {
            // The table name is the part before the first underscore, for example
            // "DatebodyList_uid_setdate" gives "DatebodyList".
            const QString table = key.section('_', 0, 0);
            // Drops the key only if it exists, so the repeated rounds of twoLoginsAtOnce can
            // remove keys that an earlier merge added.
            if (!g.connection().select(QStringLiteral("show index from %1 where Key_name = '%2'").arg(table, key)).isEmpty())
                g.exec(QStringLiteral("alter table %1 drop index %2").arg(table, key));
        }
        // Rows 1 and 2 share uid and date, and so do rows 3 and 4; after the merge verifyMerged
        // expects only 2 and 4 to remain.
        g.exec("insert into DatebodyList (NO, uid, setdate, stature, weight) values "
               "(1, 'kid', '2026-12-11', 130, 30), (2, 'kid', '2026-12-11', 131, 0), (3, 'kim', '2026-12-11', 120, 25), "
               "(4, 'kim', '2026-12-11', 121, 26)");
        // The kept row 2 has grip strength 0 while row 1 has 25; verifyMerged expects 25 on row 2
        // afterwards.
        g.exec("insert into bodyItemInfo (bodyList_NO, MeasureItem, Measure_value) values (1, '악력', 25), (2, '악력', 0)");
        g.exec("insert into bodymsghis (uid, comment, chk, regdate, moddate) values "
               "('kid', '첫째', '개별', '2026-12-11', '2026-12-11'), "
               "('kid', unhex('C8ABA2E878'), '개별', '2026-12-11', '2026-12-12')");
    }
    void verifyMerged()
    {
        db::Connection &c = env->gym().connection();
        QVERIFY(DayRowLock::hasUniqueKey(c, "DatebodyList", {"uid", "setdate"}));
        QVERIFY(DayRowLock::hasUniqueKey(c, "bodymsghis", {"uid", "regdate"}));
        // group_concat turns the remaining row numbers into one string, "2,4" when each pair kept
        // its higher NO.
        QCOMPARE(c.select("select group_concat(NO order by NO) from DatebodyList").value(0, 0).toString(), QString("2,4"));
        QCOMPARE(c.select("select Measure_value from bodyItemInfo where bodyList_NO = 2").value(0, 0).toDouble(), 25.0);
        // Only one message may remain, and its bytes must be exactly those stored, compared
        // through hex so no decoding is involved.
        QCOMPARE(c.select("select group_concat(hex(comment)) from bodymsghis").value(0, 0).toString(), QString("C8ABA2E878"));
        const DataSet version = c.select("select ZARQ2 from DB_VERSION");
        // Every row, however many there are, must hold the recorded version.
        QVERIFY(version.rowCount() >= 1);
        for (int r = 0; r < version.rowCount(); ++r)
            QCOMPARE(version.value(r, 0).toString(), QString("201002220005"));
    }

private slots:
    void init()
    {
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        // The title of the question must equal this app title.
        AppTitle::set(QStringLiteral("자르밋PAPS(쿠델라) TEL. 1577-0949"));
    }
    void cleanup() { env.reset(); }

    void aDatabaseWithoutTheTableIsAskedOnce()
    {
        QVERIFY(!hasTable("DB_VERSION"));
        const auto first = start({false});
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].kind, MessageService::Kind::Question);
        QCOMPARE(first[0].text, Question);
        QCOMPARE(first[0].title, AppTitle::get());
        const DataSet rows = versionRows();
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, 0).toString(), QString("201002220005"));
        // The second start finds the stored version and asks nothing.
        QVERIFY(start().isEmpty());
    }

    void theNewTableStartsWithTheFirstVersion()
    {
        DbVersion v(DM->ZCon);
        // Reading from a database without the table creates it with one nullable varchar(13)
        // column and a single row holding "00000000.0000".
        QCOMPARE(v.ReadDBVersion("ZARQ2"), QString("00000000.0000"));
        QCOMPARE(versionRows().rowCount(), 1);
        QCOMPARE(versionRows().value(0, 0).toString(), QString("00000000.0000"));
        const DataSet cols = DM->OpenQuery("show columns from DB_VERSION");
        QCOMPARE(cols.rowCount(), 1);
        QCOMPARE(cols.value(0, "Type").toString(), QString("varchar(13)"));
        QCOMPARE(cols.value(0, "Null").toString(), QString("YES"));
    }

    void anEmptyTableGetsItsFirstRowAndTheQuestion()
    {
        // The table exists but has no rows; the check adds the first row and then asks.
        env->gym().exec("create table DB_VERSION (ZARQ2 varchar(13) null)");
        const auto entries = start({false});
        QCOMPARE(texts(entries), QStringList({Question}));
        QCOMPARE(versionRows().rowCount(), 1);
        QCOMPARE(versionRows().value(0, 0).toString(), QString("201002220005"));
    }

    void storedVersions_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("asked");
        QTest::newRow("the program's own") << QVariant("201002220005") << false;
        QTest::newRow("a later date") << QVariant("201103010001") << false;
        // The comparison is on text: "3" and the longer "2010022200051" sort after 201002220005,
        // so neither is asked about.
        QTest::newRow("sorts after as text") << QVariant("3") << false;
        QTest::newRow("longer with the same start") << QVariant("2010022200051") << false;
        QTest::newRow("one before") << QVariant("201002220004") << true;
        QTest::newRow("a new row") << QVariant("00000000.0000") << true;
        QTest::newRow("null") << QVariant() << true;
        QTest::newRow("empty") << QVariant("") << true;
    }
    void storedVersions()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, asked);
        env->gym().exec("create table DB_VERSION (ZARQ2 varchar(13) null)");
        // A null stored value is inserted as SQL null, not as text.
        env->gym().exec(stored.isValid() ? QStringLiteral("insert into DB_VERSION values ('%1')").arg(stored.toString())
                                         : QStringLiteral("insert into DB_VERSION values (null)"));
        const auto entries = start({false});
        QCOMPARE(texts(entries), asked ? QStringList({Question}) : QStringList());
        QCOMPARE(versionRows().rowCount(), 1);
        // Without the question the stored value stays; for the null row, toString of the invalid
        // QVariant and the read-back value are both empty.
        QCOMPARE(versionRows().value(0, 0).toString(), asked ? QString("201002220005") : stored.toString());
    }

    void yesWithoutTheScriptAsksAgainNextTime()
    {
        const auto first = start({true});
        QCOMPARE(texts(first), QStringList({Question, NoScript}));
        QCOMPARE(first[1].kind, MessageService::Kind::Plain);
        // Yes without the script leaves the first-row value, so the next start asks again, and
        // answering no then records the version.
        QCOMPARE(versionRows().value(0, 0).toString(), QString("00000000.0000"));
        QCOMPARE(texts(start({false})), QStringList({Question}));
        QCOMPARE(versionRows().value(0, 0).toString(), QString("201002220005"));
    }

    // The script is read in the system's code page (949); a UTF-8 file (with or without its byte-order
    // mark) still runs.
    void yesRunsTheScriptAndRecordsTheVersion_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("code page 949") << "949";
        QTest::newRow("utf-8") << "utf8";
        QTest::newRow("utf-8 with bom") << "bom";
    }
    void yesRunsTheScriptAndRecordsTheVersion()
    {
        QFETCH(QString, encoding);
        // The semicolon and the colon inside quoted strings must not split statements, and the
        // euckr table must store the Korean text intact.
        const QString script = QStringLiteral("-- 기초 데이터\n"
                                              "create table paps_probe (id int, txt varchar(20)) default charset=euckr;\n"
                                              "insert into paps_probe values (1, '똠방각하; 체력');\n"
                                              "insert into paps_probe values (2, 'a:b');\n");
        if (encoding == "949")
            writeScript(Cp949::encode(script));
        else
            writeScript((encoding == "bom" ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + script.toUtf8());
        const auto entries = start({true});
        QCOMPARE(texts(entries), QStringList({Question, Running, Done}));
        QCOMPARE(entries[1].kind, MessageService::Kind::Plain);
        QCOMPARE(entries[2].kind, MessageService::Kind::Plain);
        const DataSet rows = DM->OpenQuery("select id, txt from paps_probe order by id");
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.value(0, 1).toString(), QStringLiteral("똠방각하; 체력"));
        QCOMPARE(rows.value(1, 1).toString(), QStringLiteral("a:b"));
        QCOMPARE(versionRows().value(0, 0).toString(), QString("201002220005"));
        QVERIFY(start().isEmpty());
    }

    void aFailingStatementStopsTheScriptAndTellsWhere()
    {
        writeScript("create table paps_probe (id int);\n"
                    "insert into paps_probe values (1);\n"
                    "\n"
                    "insert into no_such_table\n"
                    "  values (2);\n"
                    "insert into paps_probe values (3);\n");
        const auto entries = start({true});
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[1].text, Running);
        QCOMPARE(entries[2].kind, MessageService::Kind::Error);
        QVERIFY2(entries[2].text.contains(QStringLiteral("2010_PAPS.sql 4번째 줄에서 시작하는 3번째 문장")),
                 qPrintable(entries[2].text));
        QVERIFY2(entries[2].text.contains("no_such_table"), qPrintable(entries[2].text));
        // The statements before it stay, the ones after it never ran, no version is recorded.
        const DataSet rows = DM->OpenQuery("select id from paps_probe");
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(rows.value(0, 0).toInt(), 1);
        QCOMPARE(versionRows().value(0, 0).toString(), QString("00000000.0000"));
    }

    void aTableWithoutTheColumnStopsTheCheck()
    {
        // DB_VERSION exists but without a ZARQ2 column: even with yes as the answer, only one
        // error is shown and no question.
        env->gym().exec("create table DB_VERSION (OTHERPROG varchar(13) null)");
        env->gym().exec("insert into DB_VERSION values ('201002220005')");
        const auto entries = start({true});
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].kind, MessageService::Kind::Error);
        QVERIFY(entries[0].text.contains("ZARQ2"));
    }

    void onlyTheProgramsOwnNameIsChecked()
    {
        RecordingMessageService rec;
        DbVersion v(DM->ZCon);
        int asked = 0;
        // Confirm replaces the question, so the count shows how often the check asked.
        v.Confirm = [&](const QString &) { ++asked; return false; };
        // Names are matched exactly: "zarq2" triggers nothing and the table is not even created,
        // and ZARQ2 named twice still asks only once.
        v.CheckDBVersions({"OTHER", "zarq2"});
        QCOMPARE(asked, 0);
        QVERIFY(!hasTable("DB_VERSION"));
        v.CheckDBVersions({"OTHER", "ZARQ2", "ZARQ2"});
        QCOMPARE(asked, 1);
    }

    void theVersionIsWrittenIntoEveryRow()
    {
        env->gym().exec("create table DB_VERSION (ZARQ2 varchar(13) null)");
        // ReadDBVersion returns the first row, "1"; WriteDBVersion must change both rows, which
        // the check on the second row shows.
        env->gym().exec("insert into DB_VERSION values ('1'), ('2')");
        DbVersion v(DM->ZCon);
        QCOMPARE(v.ReadDBVersion("ZARQ2"), QString("1"));
        v.WriteDBVersion("ZARQ2", "201002220005");
        const DataSet rows = versionRows();
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.value(1, 0).toString(), QString("201002220005"));
    }

    void withoutAConnectionTheWindowWorksOn()
    {
        // Without a connection, the first show reports one error and returns normally.
        DM->ZCon.disconnect();
        const auto entries = start();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].kind, MessageService::Kind::Error);
    }

    // Rows stored twice, one holding bytes the program cannot decode: the merge copies them as stored,
    // and the login goes on to the version check.
    void anOlderDatabaseWithUndecodableBytes()
    {
        makeOlderDatabase();
        const auto entries = start({false});
        QCOMPARE(texts(entries), QStringList({Question}));
        verifyMerged();
        QVERIFY(start().isEmpty());
    }

    // Two programs logging in on such a database at the same moment: both finish every check without an
    // error (a key or table the other one added meanwhile is no failure), and the rows are merged once.
    void twoLoginsAtOnce()
    {
        // Six rounds raise the chance that the two checks really overlap on the server.
        for (int round = 0; round < 6; ++round) {
            makeOlderDatabase();
            std::atomic<int> ready{0};
            QStringList errors;
            std::mutex errorsMutex;
            // Each thread opens its own connection with read-committed isolation to the same
            // database; the ready counter holds both until each has connected, so CheckDBVersions
            // starts at nearly the same moment.
            auto login = [&] {
                try {
                    db::Connection c;
                    c.setOptionFile(TestDb::optionFile(), QStringLiteral("central"));
                    c.setHostName(QStringLiteral("127.0.0.1"));
                    c.setDatabase(env->gym().name());
                    c.setReadCommitted(true);
                    c.connect();
                    DbVersion v(c);
                    v.Confirm = [](const QString &) { return false; };
                    ++ready;
                    while (ready.load() < 2)
                        std::this_thread::yield();
                    v.CheckDBVersions({QStringLiteral("ZARQ2")});
                } catch (const std::exception &e) {
                    // Both threads may fail, so appending to the shared list is guarded by the
                    // mutex.
                    std::lock_guard lock(errorsMutex);
                    errors << QString::fromUtf8(e.what());
                }
            };
            std::thread a(login), b(login);
            a.join();
            b.join();
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
            verifyMerged();
        }
    }

    void theFirstShowRunsTheCheck()
    {
        RecordingMessageService rec;
        rec.answers = {false};
        TfmMain main;
        // show() instead of a direct FormShow call: QTRY_COMPARE runs the event loop until the
        // check started by the first show has asked its question.
        main.show();
        QTRY_COMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.entries[0].text, Question);
        QCOMPARE(versionRows().value(0, 0).toString(), QString("201002220005"));
    }
};

ZARQ2_UI_TEST_MAIN(TestDbVersion)
#include "tst_dbversion.moc"
