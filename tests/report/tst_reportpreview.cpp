/*
 * Qt Test suite for the ReportPreview dialog, run over the pages of one fixture report that
 * initTestCase loads and prepares once. Each test builds its own preview from m_report.pages() and
 * checks tool-bar layout, page navigation, zoom, search, export, printing, cancelling through
 * ReportWork's progress observer, and opening a saved prepared report. The observer is
 * process-wide, so each test that sets it clears it again afterwards. Calls that block in their
 * own event loop (menus, modal dialogs, progress dialogs) are driven by QTimer::singleShot
 * callbacks queued before the blocking call, which then fire inside that loop.
 */
#include "report.h"
#include "reportfonts.h"
#include "reportgif.h"
#include "reportpageview.h"
#include "preparedreport.h"
#include "reportpreview.h"
#include "reportrenderer.h"
#include "reportwork.h"
#include <QProgressDialog>
#include <QPushButton>
#include "reporttestdata.h"
#include <QApplication>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QWidgetAction>
#include <QtTest>

using namespace ReportTestData;

class TestReportPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ReportFonts::install();
        QVERIFY(m_report.load(fixture("sample-layout.xml")).ok());
        // The data sets are handed over by address, so they are fields of the test object and stay
        // alive as long as m_report does.
        m_report.setDataSet("members", &m_members);
        m_report.setDataSet("growth", &m_growth);
        m_report.prepare();
        // Later tests depend on exactly two pages: the navigation limits, the per-page file names
        // in exports_data and the counts in everyPreviewStartsClear.
        QCOMPARE(m_report.pageCount(), 2);
    }

    // At the size it opens, within a 1366 x 768 screen (the test's screen), every command of the tool
    // bar is in view and nothing hides behind the bar's "»" button.
    void opensWithEveryCommandInView()
    {
        ReportPreview p(m_report.pages(), nullptr);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        const QRect screen = p.screen()->availableGeometry();
        // Asserts the screen size so that a run on another screen fails here rather than judging
        // the tool bar against a different width.
        QCOMPARE(screen.size(), QSize(1366, 768));
        QVERIFY(screen.contains(p.frameGeometry()));
        auto *bar = p.findChild<QToolBar *>();
        QVERIFY(bar);
        QStringList shown;
        for (QAction *a : bar->actions()) {
            if (a->isSeparator())
                continue;
            QWidget *w = bar->widgetForAction(a);
            QVERIFY2(w && w->isVisible(), qPrintable(a->text()));
            // Maps each command's widget into dialog coordinates and requires its whole rectangle
            // inside the dialog, so a command clipped at the edge also fails.
            QVERIFY(p.rect().contains(QRect(w->mapTo(&p, QPoint(0, 0)), w->size())));
            // Widget actions without text must still be visible, but only named commands go into
            // the list checked below.
            if (!a->text().isEmpty())
                shown << a->text();
        }
        for (const QString &command : {QStringLiteral("인쇄"), QStringLiteral("찾기"), QStringLiteral("목차"), QStringLiteral("닫기")})
            QVERIFY2(shown.contains(command), qPrintable(command));
        // qt_toolbar_ext_button is the object name QToolBar gives its overflow button; when every
        // action fits, that button stays hidden.
        auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(more);
        QVERIFY(!more->isVisible());
        // Saves a screenshot only when the variable names a folder; it checks nothing.
        if (const QString grab = qEnvironmentVariable("ZARQ2_GRAB_DIR"); !grab.isEmpty())
            p.grab().save(grab + QStringLiteral("/preview-1366x768.png"));
    }

    // Made narrower than its tool bar, the commands that do not fit are in the menu of the "»" button,
    // and they work from there; the search asks for its text when its box is out of sight.
    void commandsBehindTheMoreButtonWork()
    {
        ReportPreview p(m_report.pages(), nullptr);
        p.show();
        // Leaves any maximized or full-screen state so that the 560 x 600 resize takes effect.
        p.setWindowState(Qt::WindowNoState);
        p.resize(560, 600);
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        // Lets pending layout events run so the tool bar has moved its overflowing actions before
        // they are read.
        QCoreApplication::processEvents();
        auto *bar = p.findChild<QToolBar *>();
        auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(more);
        QVERIFY(more->isVisible());
        QVERIFY(more->isEnabled());
        auto *search = p.findChild<QLineEdit *>();
        // The search box is among the overflowed items, which is why the search command later asks
        // for its text in an input dialog.
        QVERIFY(search && !search->isVisible());
        QStringList offered;
        auto clickInMenu = [&](const QString &command) {
            // Queued before the click on the "»" button, this fires inside the menu's own event
            // loop. It records every entry offered, then clicks the named command, or closes the
            // menu so the test cannot hang.
            QTimer::singleShot(0, &p, [&, command] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                offered.clear();
                for (QAction *a : menu->actions())
                    if (!a->isSeparator())
                        offered << a->text();
                for (QAction *a : menu->actions())
                    if (a->text() == command) {
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                        return;
                    }
                menu->close();
            });
            QTest::mouseClick(more, Qt::LeftButton);
        };
        // Every command that the bar hides, and only those, is in the menu.
        QStringList hidden;
        for (QAction *a : bar->actions())
            if (!a->isSeparator() && !qobject_cast<QWidgetAction *>(a) && !bar->widgetForAction(a)->isVisible())
                hidden << a->text();
        QVERIFY(hidden.contains(QStringLiteral("찾기")));
        QVERIFY(hidden.contains(QStringLiteral("목차")));
        QVERIFY(hidden.contains(QStringLiteral("닫기")));

        // Queued before the menu click, this fires once the search has opened its modal input
        // dialog; it types text that occurs on neither page and accepts it. If no modal dialog is
        // active by then, it does nothing and the comparisons below fail.
        QTimer::singleShot(50, &p, [] {
            if (auto *ask = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                ask->setTextValue(QStringLiteral("없는 말"));
                ask->accept();
            }
        });
        clickInMenu(QStringLiteral("찾기"));
        // Order matters too: the menu must list the hidden commands in tool-bar order.
        QCOMPARE(offered, hidden);
        QCOMPARE(search->text(), QStringLiteral("없는 말"));
        // The search box takes the entered text, and the status line reports that it was not
        // found.
        QCOMPARE(p.statusText(), QStringLiteral("\"없는 말\"을(를) 찾을 수 없습니다."));

        clickInMenu(QStringLiteral("닫기"));
        QVERIFY(!p.isVisible());
        // Closing through the menu ends the dialog as Accepted, not Rejected.
        QCOMPARE(p.result(), int(QDialog::Accepted));
    }

    void navigates()
    {
        ReportPreview p(m_report.pages(), nullptr);
        QCOMPARE(p.pageCount(), 2);
        QCOMPARE(p.currentPage(), 0);
        // Moving back from the first page is clamped at index 0, as moving forward from the last
        // page is clamped at 1.
        p.previousPage();
        QCOMPARE(p.currentPage(), 0);
        p.nextPage();
        QCOMPARE(p.currentPage(), 1);
        // currentPage is a zero-based index; ReportPage::number starts at 1.
        QCOMPARE(p.pageView()->page().number, 2);
        p.nextPage();
        QCOMPARE(p.currentPage(), 1);
        p.firstPage();
        QCOMPARE(p.pageView()->page().number, 1);
        p.lastPage();
        QCOMPARE(p.currentPage(), 1);
        // PageUp and PageDown on the dialog act like previousPage and nextPage.
        QTest::keyClick(&p, Qt::Key_PageUp);
        QCOMPARE(p.currentPage(), 0);
        QTest::keyClick(&p, Qt::Key_PageDown);
        QCOMPARE(p.currentPage(), 1);
    }

    void zooms()
    {
        ReportPreview p(m_report.pages(), nullptr);
        p.resize(900, 800);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        auto *scroll = p.findChild<QScrollArea *>();
        QVERIFY(scroll);
        // The viewport size is measured once at 900 x 800; both fit modes below are judged against
        // it.
        const QSize room = scroll->viewport()->size();

        p.setZoomMode(ReportPreview::ZoomMode::FitPage);
        QSize s = p.pageView()->size();
        QVERIFY(s.width() <= room.width() && s.height() <= room.height());
        // The page fits inside the viewport, and its height comes within 30 px of the viewport
        // height, so height is the limit here.
        QVERIFY(s.height() > room.height() - 30);

        p.setZoomMode(ReportPreview::ZoomMode::FitWidth);
        s = p.pageView()->size();
        // FitWidth leaves up to 60 px of margin and may overflow vertically.
        QVERIFY(s.width() <= room.width() && s.width() > room.width() - 60);

        p.setZoomPercent(50);
        QCOMPARE(p.zoom(), 0.5);
        // A zoom of 0.5 renders at 48 dpi, so zoom 1 corresponds to 96 dpi.
        QCOMPARE(p.pageView()->size(), QSize(398, 563)); // A4 at 48 dpi, plus the frame pixel
        p.setZoomPercent(200);
        QCOMPARE(p.zoom(), 2.0);
        // A fixed zoom stays when the window changes size.
        p.resize(700, 600);
        // Only the fit modes follow the window size; a percentage zoom is kept.
        QCOMPARE(p.zoom(), 2.0);

        p.setZoomMode(ReportPreview::ZoomMode::FitWidth);
        qApp->processEvents();
        // FitWidth, recomputed for the 700 x 600 window, must leave the page narrow enough that no
        // horizontal scroll bar appears.
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        p.resize(980, 900);
        qApp->processEvents();
        // The image saved next to the executable is for looking at; nothing compares it.
        p.grab().save(QCoreApplication::applicationDirPath() + "/report-preview.png");
    }

    void findsTextAcrossPages()
    {
        ReportPreview p(m_report.pages(), nullptr);
        // The search starts at the current page and wraps past the last page.
        p.lastPage();
        // From the current page on, round to the first page again.
        QVERIFY(p.find(QStringLiteral("박서연")));
        QCOMPARE(p.currentPage(), 0);
        QVERIFY(p.find(QStringLiteral("이도윤")));
        QCOMPARE(p.currentPage(), 1);
        // The next match of the same text: the memo of the same member, then round again.
        QVERIFY(p.find(QStringLiteral("이도윤")));
        QCOMPARE(p.currentPage(), 1);
        QVERIFY(p.find(QStringLiteral("쪽")));
        const int pageOfFirst = p.currentPage();
        // The text occurs on both pages, so a second search must land on the other page.
        QVERIFY(p.find(QStringLiteral("쪽")));
        QVERIFY(p.currentPage() != pageOfFirst);
        QVERIFY(!p.find(QStringLiteral("없는 말")));
        QVERIFY(p.find(QStringLiteral("TAHOMA"))); // case ignored
    }

    // Single-file formats keep the given name. Image formats write one file per page with _1, _2
    // before the extension, and html writes the page file plus PNG images.
    void exports_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("pdf") << "pdf" << "a.pdf" << QStringList{"a.pdf"};
        QTest::newRow("png") << "png" << "a.png" << QStringList{"a_1.png", "a_2.png"};
        QTest::newRow("jpeg") << "jpeg" << "a.jpg" << QStringList{"a_1.jpg", "a_2.jpg"};
        QTest::newRow("gif") << "gif" << "a.gif" << QStringList{"a_1.gif", "a_2.gif"};
        QTest::newRow("bmp") << "bmp" << "a.bmp" << QStringList{"a_1.bmp", "a_2.bmp"};
        QTest::newRow("html") << "html" << "a.html" << QStringList{"a.html", "a_1.png", "a_2.png"};
    }
    void exports()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QFETCH(QStringList, written);
        QTemporaryDir dir;
        ReportPreview p(m_report.pages(), nullptr);
        QString error;
        QVERIFY2(p.exportTo(dir.filePath(file), format, &error), qPrintable(error));
        QStringList found = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        // The exact sorted list is compared, so any extra or temporary file also fails the row.
        QCOMPARE(found, written);
    }

    void refusesUnknownExport()
    {
        QTemporaryDir dir;
        ReportPreview p(m_report.pages(), nullptr);
        QString error;
        // An unsupported format fails, its name appears in the error, and no file is created.
        QVERIFY(!p.exportTo(dir.filePath("a.tiff"), "tiff", &error));
        QVERIFY(error.contains("tiff"));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void printsToTheApplicationPrinter()
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("out.pdf"));
        // The preview prints through the printer it is given; with nullptr it has none.
        ReportPreview p(m_report.pages(), &printer);
        QCOMPARE(p.printer(), &printer);
        QVERIFY(p.printPages());
        QFile f(dir.filePath("out.pdf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Counts page objects in the PDF; the lookahead skips the /Pages tree node, so 2 means
        // both pages were printed.
        QCOMPARE(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page(?!s)")), 2);
    }

    // The preview shows the pages of this run only.
    void everyPreviewStartsClear()
    {
        QList<int> seen;
        // Fired from a zero timer inside showPreview's modal loop: records the page count of the
        // active preview, or -1 if none, and accepts it to return control.
        auto closeIt = [&seen] {
            auto *p = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
            seen << (p ? p->pageCount() : -1);
            if (p)
                p->accept();
        };
        QTimer::singleShot(0, closeIt);
        QCOMPARE(m_report.showPreview(nullptr, nullptr), int(QDialog::Accepted));
        QTimer::singleShot(0, closeIt);
        m_report.showPreview(nullptr, nullptr);
        // Both runs show 2 pages, so the second preview holds no pages left over from the first.
        QCOMPARE(seen, (QList<int>{2, 2}));
    }

    // Pages rendered on every core are the pages rendered one at a time, pixel for pixel (a GIF: the
    // page written alone as GIF). The threads share kept charts, pictures and GIF tables from page
    // to page.
    void exportedPagesEqualPagesRenderedOneByOne_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("png") << "png";
        QTest::newRow("bmp") << "bmp";
        QTest::newRow("gif") << "gif";
    }
    void exportedPagesEqualPagesRenderedOneByOne()
    {
        QFETCH(QString, format);
        // Two members with different histories and charts, taking turns.
        const QList<ReportPage> pages = m_report.pages() + m_report.pages() + m_report.pages();
        QTemporaryDir dir;
        ReportPreview p(pages, nullptr);
        QString error;
        QVERIFY2(p.exportTo(dir.filePath("a." + format), format, &error), qPrintable(error));
        for (int i = 0; i < pages.size(); ++i) {
            const QImage written(dir.filePath(QStringLiteral("a_%1.%2").arg(i + 1).arg(format)));
            QVERIFY(!written.isNull());
            // The reference is rendered at 150 dpi, the resolution these exports are expected to
            // use.
            QImage alone = ReportRenderer::image(pages[i], 150);
            if (format == "gif") {
                const QString file = dir.filePath(QStringLiteral("alone_%1.gif").arg(i + 1));
                // GIF quantizes colours, so the reference goes through the same GIF writer and is
                // read back before comparing.
                QVERIFY(ReportGif::save(alone, file));
                alone = QImage(file);
            }
            // Both sides become RGB32 so that only pixels are compared, not the pixel formats the
            // readers returned.
            QCOMPARE(written.convertToFormat(QImage::Format_RGB32), alone.convertToFormat(QImage::Format_RGB32));
        }
    }

    // Cancelled, the work stops and leaves the folder as it was: no part of a file, nothing
    // claimed as saved. The cancel reaches the work through the window's event loop, which goes
    // on running meanwhile.
    void cancelledWorkLeavesNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::newRow("pdf") << "pdf" << "a.pdf";
        QTest::newRow("png") << "png" << "a.png";
        QTest::newRow("gif") << "gif" << "a.gif";
        QTest::newRow("html") << "html" << "a.html";
        QTest::newRow("print to a file") << "print" << "a.pdf";
        QTest::newRow("save a prepared report") << "zpr" << "a.zpr";
    }
    void cancelledWorkLeavesNothing()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QList<ReportPage> pages;
        // Forty pages give the work enough steps that the cancel arrives before it ends.
        for (int i = 0; i < 20; ++i)
            pages += m_report.pages();
        QTemporaryDir dir;
        // A file of an earlier export under a name this one would write.
        const QString earlier = dir.filePath(format == "png" ? "a_1.png" : format == "html" ? "a_1.png" : file);
        {
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Only the "print" row uses the printer; it writes its PDF to the same target name.
        printer.setOutputFileName(dir.filePath(file));
        ReportPreview p(pages, &printer);
        int calls = 0, shownMaximum = 0;
        // The observer is called with the progress dialog and the count done. The first call
        // queues a cancel click parented to the dialog, so the timer dies with the dialog; each
        // call records the bar's current maximum.
        ReportWork::setObserver([&](QProgressDialog *d, int) {
            if (calls++ == 0)
                QTimer::singleShot(0, d, [d] { clickCancel(d); });
            shownMaximum = d->maximum();
        });
        QString error;
        bool ok = true;
        if (format == "print")
            ok = p.printPages();
        else if (format == "zpr")
            ok = p.savePrepared(dir.filePath(file), &error);
        else
            ok = p.exportTo(dir.filePath(file), format, &error);
        // Cleared before the checks so that a failing QVERIFY cannot leave the observer set for
        // later tests.
        ReportWork::setObserver({});
        QVERIFY(!ok);
        QVERIFY(calls >= 1);
        // The bar's maximum is the page count, 40 here.
        QCOMPARE(shownMaximum, int(pages.size()));
        if (format == "print")
            QCOMPARE(p.statusText(), QStringLiteral("인쇄를 취소했습니다."));
        else if (format == "zpr")
            QCOMPARE(error, QStringLiteral("저장을 취소했습니다."));
        else
            QCOMPARE(error, QStringLiteral("내보내기를 취소했습니다."));
        // Hidden entries are listed too, so a temporary or partial file left behind fails the
        // test.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(earlier).fileName()});
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The earlier file keeps its content, so it was neither overwritten nor truncated.
        QCOMPARE(f.readAll(), QByteArray("earlier"));
    }

    // A prepared report of 10,000 pages opens with a progress bar over the bytes read, and a
    // cancelled opening keeps the pages shown before.
    void opensALongPreparedReportWithProgress()
    {
        // One page is built, and each copy differs only in its number.
        ReportPage page;
        page.number = 1;
        page.size = QSizeF(210, 297);
        ReportObject text;
        text.name = "lbl";
        text.rect = QRectF(10, 10, 100, 8);
        text.text = QStringLiteral("한 쪽");
        page.items << text;
        PreparedReport long_;
        long_.title = QStringLiteral("긴 보고서");
        for (int i = 0; i < 10000; ++i) {
            page.number = i + 1;
            long_.pages << page;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("long.zpr");
        QVERIFY(long_.save(path));
        // The file size in whole KiB, floored by integer division, e.g. 2048 KiB for a file of 2
        // MiB.
        const int kib = int(QFileInfo(path).size() / 1024);

        ReportPreview p(m_report.pages(), nullptr);
        QList<int> seen;
        int maximum = 0;
        ReportWork::setObserver([&](QProgressDialog *d, int done) {
            if (seen.isEmpty())
                QTimer::singleShot(0, d, [d] { clickCancel(d); });
            seen << done;
            maximum = d->maximum();
        });
        QString error;
        // The first opening is cancelled on the first progress call.
        QVERIFY(!p.openPrepared(path, &error));
        QCOMPARE(error, QStringLiteral("열기를 취소했습니다."));
        // The failed opening leaves the two pages shown before.
        QCOMPARE(p.pageCount(), 2);
        // Progress runs over KiB read, with one step more than the floored size.
        QCOMPARE(maximum, kib + 1);

        seen.clear();
        bool grabbed = false;
        ReportWork::setObserver([&](QProgressDialog *d, int done) {
            seen << done;
            // Grabs the dialog once, on the first call where it is visible; whether it ever shows
            // is not checked.
            if (!grabbed && d->isVisible()) // to look at
                grabbed = d->grab().save(QCoreApplication::applicationDirPath() + "/report-progress.png");
        });
        // The second opening runs to the end, with no cancel queued.
        QVERIFY2(p.openPrepared(path, &error), qPrintable(error));
        ReportWork::setObserver({});
        QCOMPARE(p.pageCount(), 10000);
        QCOMPARE(p.windowTitle(), QStringLiteral("긴 보고서"));
        // Reported progress never goes backwards.
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    }

private:
    // As the user does: the dialog's 취소 button.
    static void clickCancel(QProgressDialog *d)
    {
        // Clicking the button itself takes the same path as a user's click instead of calling
        // cancel() directly.
        for (auto *b : d->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("취소"))
                b->click();
    }

    // Prepared once in initTestCase and shared by every test; tests read its pages and do not
    // change them.
    Report m_report;
    DataSet m_members = members();
    DataSet m_growth = growth();
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
