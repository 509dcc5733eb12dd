#include "tfmnews.h"
#include "uitestmain.h"

// The notices page makes its browser only when it is first shown, from the module beside the program.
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
        QVERIFY(news.WebBrowser);
        QVERIFY2(news.WebBrowser->inherits("QWebEngineView"), news.WebBrowser->metaObject()->className());
        QCOMPARE(news.WebBrowser->parentWidget(), &news);
        QCOMPARE(news.WebBrowser->property("url").toUrl(), news.url());
        // The engine's own pages (a site that cannot be reached) come in Korean.
        QVERIFY(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--lang=ko"));
    }
};

ZARQ2_UI_TEST_MAIN(TestNews)
#include "tst_news.moc"
