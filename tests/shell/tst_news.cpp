#include "tfmnews.h"
#include "uitestmain.h"
#include <QDialog>
#include <QOpenGLContext>

// The notices page makes its browser only after it is first drawn, from the module beside the program.
class TestNews : public QObject
{
    Q_OBJECT

private slots:
    void browserComesWithTheFirstShow()
    {
        TfmNews news;
        news.NavigateTo(QStringLiteral("127.0.0.1:9/admin/guestnews.php"));
        QVERIFY(!news.WebBrowser);
        QCOMPARE(news.url(), QUrl(QStringLiteral("http://127.0.0.1:9/admin/guestnews.php")));
        news.show();
        // Shown, the form is drawn before the browser is made; its module loads aside meanwhile.
        QVERIFY(!news.WebBrowser);
        QVERIFY(QTest::qWaitForWindowExposed(&news));
        QTRY_VERIFY_WITH_TIMEOUT(news.WebBrowser, 120000);
        QVERIFY2(news.WebBrowser->inherits("QWebEngineView"), news.WebBrowser->metaObject()->className());
        QCOMPARE(news.WebBrowser->parentWidget(), &news);
        QCOMPARE(news.WebBrowser->property("url").toUrl(), news.url());
        // The engine's own pages (a site that cannot be reached) come in Korean.
        QVERIFY(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--lang=ko"));
        // The drawing context that the browser shares came with it, not with the application.
        QVERIFY(QOpenGLContext::globalShareContext());

        // A second page gets its browser from the module already loaded.
        TfmNews other;
        other.NavigateTo(QStringLiteral("127.0.0.1:9/admin/guesthpds.php"));
        other.show();
        QTRY_VERIFY_WITH_TIMEOUT(other.WebBrowser, 120000);
        QVERIFY(other.WebBrowser->inherits("QWebEngineView"));
        QCOMPARE(other.WebBrowser->property("url").toUrl(), other.url());
    }

    // A question standing in front of the window keeps it: the browser, which makes the window anew,
    // comes once the question is answered.
    void browserWaitsForAQuestion()
    {
        QDialog question;
        question.setModal(true);
        question.show();
        TfmNews news;
        news.NavigateTo(QStringLiteral("127.0.0.1:9/admin/guestnews.php"));
        news.show();
        QVERIFY(QTest::qWaitForWindowExposed(&news));
        QTest::qWait(300);
        QVERIFY(!news.WebBrowser);
        question.accept();
        QTRY_VERIFY_WITH_TIMEOUT(news.WebBrowser, 120000);
        QCOMPARE(news.WebBrowser->property("url").toUrl(), news.url());
    }

    // The application starts without the shared drawing context: the graphics stack is not loaded
    // before the login.
    void initTestCase()
    {
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        QVERIFY(!QOpenGLContext::globalShareContext());
    }
};

ZARQ2_UI_TEST_MAIN(TestNews)
#include "tst_news.moc"
