/*
 * Tests Registry with its storage moved to a fresh folder under a temporary root before each test,
 * so no key carries over from one test to the next. It checks that missing keys stay unopened and
 * that created keys start empty. It also checks that values are kept apart by key and by hive, and
 * that key names match without case.
 */
#include "registry.h"
#include <QTemporaryDir>
#include <QtTest>

class TestRegistry : public QObject
{
    Q_OBJECT
    QTemporaryDir root;

private slots:
    // init runs before every test; r1, r2, … give each test its own root.
    void init() { Registry::setRoot(root.path() + QStringLiteral("/r%1").arg(++n)); }
    // Clears the test root once all tests have run.
    void cleanupTestCase() { Registry::setRoot(QString()); }

    void missingKeyIsNotOpened()
    {
        Registry reg;
        // Opening with false does not create the key; an unopened Registry finds no value and
        // reads an empty string.
        QVERIFY(!reg.keyExists("\\qavr\\morvelta\\"));
        QVERIFY(!reg.openKey("\\qavr\\morvelta\\", false));
        QVERIFY(!reg.valueExists("GymDB"));
        QCOMPARE(reg.readString("GymDB"), QString());
    }

    void createdKeyExistsEmpty()
    {
        Registry reg;
        QVERIFY(reg.openKey("\\qavr\\morvelta\\", true));
        // Backslashes at the start and end do not matter: the key opened as "\qavr\morvelta\" is
        // found as "qavr\morvelta".
        QVERIFY(reg.keyExists("qavr\\morvelta"));
        QVERIFY(!reg.valueExists("GymDB"));
    }

    void valuesPerKeyAndHive()
    {
        Registry cu(Registry::CurrentUser);
        QVERIFY(cu.openKey("\\ZARQ2", true));
        QVERIFY(cu.writeString("ID", QStringLiteral("도장1")));
    // Blanks and quotes inside a value must come back unchanged.
    QVERIFY(cu.writeString("blanks", QStringLiteral(" a \"b\" ")));
        Registry lm(Registry::LocalMachine);
        QVERIFY(lm.openKey("\\SOFTWARE\\KWQ\\quellrift", true));
        QVERIFY(lm.writeString("updaterpath", "/opt/z"));

        Registry again(Registry::CurrentUser);
        QVERIFY(again.openKey("\\zarq2\\", false)); // key names without regard to case
        QCOMPARE(again.readString("id"), QStringLiteral("도장1"));
        QCOMPARE(again.readString("blanks"), QStringLiteral(" a \"b\" "));
        // A value of another hive is not seen from CurrentUser, even after opening a key of the
        // same hive.
        QVERIFY(!again.valueExists("updaterpath"));
        Registry lm2(Registry::LocalMachine);
        QVERIFY(lm2.openKey("SOFTWARE\\KWQ\\quellrift\\", false));
        QCOMPARE(lm2.readString("updaterpath"), QString("/opt/z"));
        // The LocalMachine key does not exist under CurrentUser.
        QVERIFY(!Registry(Registry::CurrentUser).keyExists("SOFTWARE\\KWQ\\quellrift"));
    }

private:
    int n = 0;
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
