#include "qtkorean.h"
#include <QtTest>

// Qt's Korean catalogues, as both programs load them at start-up.
class TestQtKorean : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QtKorean::install() >= 1, "qt6-translations-l10n is not installed (scripts/deps)"); }

    void qtTexts_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("korean");
        QTest::newRow("yes") << "QPlatformTheme" << "&Yes" << QStringLiteral("예(&Y)");
        QTest::newRow("no") << "QPlatformTheme" << "&No" << QStringLiteral("아니요(&N)");
        QTest::newRow("ok") << "QPlatformTheme" << "OK" << QStringLiteral("확인");
        QTest::newRow("print dialog") << "QPrintDialog" << "OK" << QStringLiteral("확인");
    }
    void qtTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, korean);
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toLatin1().constData()), korean);
    }
};

QTEST_GUILESS_MAIN(TestQtKorean)
#include "tst_qtkorean.moc"
