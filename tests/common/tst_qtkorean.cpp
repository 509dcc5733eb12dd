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
        // Filled in by the program where the catalogue has nothing.
        QTest::newRow("file dialog folder") << "QAbstractFileIconProvider" << "Folder" << QStringLiteral("폴더");
        QTest::newRow("file dialog unknown") << "QAbstractFileIconProvider" << "Unknown" << QStringLiteral("알 수 없음");
        // and the catalogue's own text still wins where it has one.
        QTest::newRow("file dialog column") << "QFileSystemModel" << "Date Modified" << QStringLiteral("수정한 날짜");
    }
    void qtTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, korean);
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toLatin1().constData()), korean);
    }

    // Korean dates whatever the machine's locale (the tests run under C.UTF-8).
    void defaultLocaleIsKorean()
    {
        QCOMPARE(QLocale().language(), QLocale::Korean);
        QCOMPARE(QLocale().toString(QDate(2026, 12, 16), QStringLiteral("MMMM d일 dddd")), QStringLiteral("12월 16일 수요일"));
    }
};

QTEST_GUILESS_MAIN(TestQtKorean)
#include "tst_qtkorean.moc"
