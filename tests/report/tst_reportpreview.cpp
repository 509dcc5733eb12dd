#include "report.h"
#include "reportfonts.h"
#include "reportpageview.h"
#include "reportpreview.h"
#include "reporttestdata.h"
#include <QApplication>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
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
        m_report.setDataSet("members", &m_members);
        m_report.setDataSet("growth", &m_growth);
        m_report.prepare();
        QCOMPARE(m_report.pageCount(), 2);
    }

    void navigates()
    {
        ReportPreview p(m_report.pages(), nullptr);
        QCOMPARE(p.pageCount(), 2);
        QCOMPARE(p.currentPage(), 0);
        p.previousPage();
        QCOMPARE(p.currentPage(), 0);
        p.nextPage();
        QCOMPARE(p.currentPage(), 1);
        QCOMPARE(p.pageView()->page().number, 2);
        p.nextPage();
        QCOMPARE(p.currentPage(), 1);
        p.firstPage();
        QCOMPARE(p.pageView()->page().number, 1);
        p.lastPage();
        QCOMPARE(p.currentPage(), 1);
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
        const QSize room = scroll->viewport()->size();

        p.setZoomMode(ReportPreview::ZoomMode::FitPage);
        QSize s = p.pageView()->size();
        QVERIFY(s.width() <= room.width() && s.height() <= room.height());
        QVERIFY(s.height() > room.height() - 30);

        p.setZoomMode(ReportPreview::ZoomMode::FitWidth);
        s = p.pageView()->size();
        QVERIFY(s.width() <= room.width() && s.width() > room.width() - 60);

        p.setZoomPercent(50);
        QCOMPARE(p.zoom(), 0.5);
        QCOMPARE(p.pageView()->size(), QSize(398, 563)); // A4 at 48 dpi, plus the frame pixel
        p.setZoomPercent(200);
        QCOMPARE(p.zoom(), 2.0);
        // A fixed zoom stays when the window changes size.
        p.resize(700, 600);
        QCOMPARE(p.zoom(), 2.0);

        p.setZoomMode(ReportPreview::ZoomMode::FitWidth);
        qApp->processEvents();
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        p.resize(980, 900);
        qApp->processEvents();
        p.grab().save(QCoreApplication::applicationDirPath() + "/report-preview.png");
    }

    void findsTextAcrossPages()
    {
        ReportPreview p(m_report.pages(), nullptr);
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
        QVERIFY(p.find(QStringLiteral("쪽")));
        QVERIFY(p.currentPage() != pageOfFirst);
        QVERIFY(!p.find(QStringLiteral("없는 말")));
        QVERIFY(p.find(QStringLiteral("TAHOMA"))); // case ignored
    }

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
        QCOMPARE(found, written);
    }

    void refusesUnknownExport()
    {
        QTemporaryDir dir;
        ReportPreview p(m_report.pages(), nullptr);
        QString error;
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
        ReportPreview p(m_report.pages(), &printer);
        QCOMPARE(p.printer(), &printer);
        QVERIFY(p.printPages());
        QFile f(dir.filePath("out.pdf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page(?!s)")), 2);
    }

    // The preview shows the pages of this run only.
    void everyPreviewStartsClear()
    {
        QList<int> seen;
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
        QCOMPARE(seen, (QList<int>{2, 2}));
    }

private:
    Report m_report;
    DataSet m_members = members();
    DataSet m_growth = growth();
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
