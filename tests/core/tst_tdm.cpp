#include "inifile.h"
#include "programdir.h"
#include "registry.h"
#include "tdm.h"
#include "testdb.h"
#include "usersettings.h"
#include <QtTest>

class TestTDM : public QObject
{
    Q_OBJECT

private slots:
    void createdClosed()
    {
        TestDb::Environment env;
        QVERIFY(!env.dm().ZCon.isConnected());
        QCOMPARE(DM, &env.dm());
        QCOMPARE(env.dm().conmorvelta.database(), QString("morvelta"));
        QCOMPARE(env.dm().conSaju.database(), QString("mirabase"));
    }

    void loadGymSettings_data()
    {
        QTest::addColumn<QStringList>("registry"); // GymDomain, GymDB ("-" = absent)
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("database");
        QTest::newRow("registry") << QStringList{"reg.host", "regdb"} << "[host]\nhost=ini.host\nDBName=inidb\n"
                                  << "reg.host" << "regdb";
        QTest::newRow("registry without GymDB") << QStringList{"reg.host", "-"} << "[host]\nhost=ini.host\nDBName=inidb\n"
                                                << "ini.host" << "inidb";
        QTest::newRow("section in capitals") << QStringList{"-", "-"} << "[HOST]\nHOST=h2\ndbname=d2\n" << "h2" << "d2";
        QTest::newRow("nothing anywhere") << QStringList{"-", "-"} << QString() << "" << "";
        QTest::newRow("missing key") << QStringList{"-", "-"} << "[host]\nhost=only\n" << "only" << "";
    }
    void loadGymSettings()
    {
        QFETCH(QStringList, registry);
        QFETCH(QString, ini);
        QFETCH(QString, host);
        QFETCH(QString, database);
        TestDb::Environment env;
        env.connectGym();
        Registry reg;
        reg.openKey("\\qavr\\morvelta\\", true);
        if (registry[0] != "-")
            reg.writeString("GymDomain", registry[0]);
        if (registry[1] != "-")
            reg.writeString("GymDB", registry[1]);
        if (!ini.isNull()) {
            QFile f(ProgramDir::file("Config.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini.toLatin1());
        }
        env.dm().LoadGymSettings();
        QCOMPARE(env.dm().ZCon.hostName(), host);
        QCOMPARE(env.dm().ZCon.database(), database);
        // The open connection keeps working on the login's database.
        QVERIFY(env.dm().ZCon.isConnected());
        QCOMPARE(env.dm().OpenQuery("select database()").value(0, 0).toString(), env.gym().name());
    }

    void nextId()
    {
        TestDb::Environment env;
        env.connectGym();
        QCOMPARE(NextId("code", "b_bodyItem_ability"), 1);
        env.gym().exec("insert into b_bodyItem_ability (code, ability_name) values (7, 'x'), (3, 'y')");
        QCOMPARE(NextId("code", "b_bodyItem_ability"), 8);
        QVERIFY_THROWS_EXCEPTION(db::DbError, NextId("code", "no_such_table"));
    }

    void userSettings()
    {
        TestDb::Environment env;
        QCOMPARE(ReadUserSetting("ZARQ2", "ID", ""), QString());
        QCOMPARE(ReadUserSetting("ZARQ2", "ID", "dflt"), QString("dflt"));
        WriteUserSetting("ZARQ2", "ID", QStringLiteral("도장"));
        QCOMPARE(ReadUserSetting("zarq2", "id", ""), QStringLiteral("도장"));
    }

    void openQueryErrorsReachCaller()
    {
        TestDb::Environment env;
        QVERIFY_THROWS_EXCEPTION(db::DbError, env.dm().OpenQuery("select 1")); // closed until the login
        env.connectGym();
        QVERIFY_THROWS_EXCEPTION(db::DbError, env.dm().OpenQuery("select * from nope"));
    }
};

QTEST_GUILESS_MAIN(TestTDM)
#include "tst_tdm.moc"
