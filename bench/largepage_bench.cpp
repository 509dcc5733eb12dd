// A 4000 x 4000 mm page (built in memory: such a file is refused when read) shown in the preview at
// 300 % and exported to PNG (three times over, as a three-page export): the process's peak memory, goal < 600 MB. The preview draws only what
// shows; the picture is drawn at the resolution that fits. Also the time of each, median and range.
#include "goal.h"
#include "pairs.h"
#include "peakrss.h"
#include "preparedreport.h"
#include "reportexport.h"
#include "reportfonts.h"
#include "reportpageview.h"
#include "reportpreview.h"
#include "reportrenderer.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ReportFonts::install();

    ReportPage page;
    page.number = 1;
    page.unit = ReportUnit::Millimetre;
    page.size = QSizeF(4000, 4000);
    for (int i = 0; i < 8; ++i) {
        ReportObject t;
        t.name = QStringLiteral("t%1").arg(i);
        t.rect = QRectF(100 + i * 450, 100 + i * 450, 400, 60);
        t.text = QStringLiteral("아주 큰 쪽 %1").arg(i + 1);
        t.font.size = 72;
        t.borders = ReportObject::AllBorders;
        t.unit = page.unit;
        page.items << t;
    }
    ReportObject c;
    c.name = "chart";
    c.kind = ReportObject::Kind::Chart;
    c.rect = QRectF(500, 2000, 3000, 1500);
    c.chart.kind = ChartSpec::Kind::Line;
    auto &s = c.chart.addSeries("s", ChartSeries::Type::Line);
    for (int k = 0; k < 12; ++k)
        s.add(k, 100.0 + k * 1.5);
    c.unit = page.unit;
    page.items << c;

    // The same page in a file is refused.
    PreparedReport file;
    file.pages = {page};
    QString error;
    PreparedReport back;
    const bool refused = !back.fromXml(file.toXml(), &error);

    QTemporaryDir out;
    QList<double> shown, exported;
    QSize pngSize;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        {
            ReportPreview preview({page}, nullptr);
            preview.resize(1200, 900);
            preview.show();
            preview.setZoomPercent(300);
            QApplication::processEvents();
            // Scrolled to the middle and drawn there, as a user would look at it.
            auto *area = qobject_cast<QScrollArea *>(preview.pageView()->parentWidget()->parentWidget());
            if (area) {
                area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum() / 2);
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
            }
            preview.grab();
            shown << double(t.nsecsElapsed()) / 1e6;
            t.restart();
            // Three pages, as the preview exports them: pages are drawn side by side on as many
            // threads as memory allows.
            if (ReportExport::images({page, page, page}, out.filePath("big.png"), "PNG", 150, &error).isEmpty()) {
                std::fprintf(stderr, "largepage_bench: export failed: %s\n", qPrintable(error));
                return 1;
            }
            exported << double(t.nsecsElapsed()) / 1e6;
        }
        pngSize = QImageReader(out.filePath("big_2.png")).size();
    }
    const double rssMb = peakRssKb() / 1024.0;
    constexpr double goalRssMb = 600;
    const Spread a = spreadOf(shown), b = spreadOf(exported);
    Goals goals("largepage_bench");
    // Bounds a user would accept for a page this size: shown within a fifth of a second, three pages
    // exported within a few seconds; memory stays bounded.
    goals.line(QStringLiteral("4000 x 4000 mm page shown at 300 %: median %1 ms (range %2-%3)")
                   .arg(a.median, 0, 'f', 0).arg(a.low, 0, 'f', 0).arg(a.high, 0, 'f', 0),
               QStringLiteral("<= 200 ms"), a.median <= 200);
    goals.line(QStringLiteral("PNG export of three such pages, %1x%2 px each: median %3 ms (range %4-%5)")
                   .arg(pngSize.width()).arg(pngSize.height())
                   .arg(b.median, 0, 'f', 0).arg(b.low, 0, 'f', 0).arg(b.high, 0, 'f', 0),
               QStringLiteral("<= 5000 ms"), b.median <= 5000);
    goals.line(QStringLiteral("peak RSS %1 MB (ratio to goal %2)").arg(rssMb, 0, 'f', 1).arg(rssMb / goalRssMb, 0, 'f', 2),
               QStringLiteral("< %1 MB").arg(goalRssMb, 0, 'f', 0), rssMb < goalRssMb);
    goals.line(QStringLiteral("PNG export of the large page %1 px wide").arg(pngSize.width()), QStringLiteral("> 1000 px"),
               pngSize.width() > 1000);
    goals.line(QStringLiteral("the page in a prepared-report file: %1")
                   .arg(refused ? QStringLiteral("refused (%1)").arg(error) : QStringLiteral("accepted")),
               QStringLiteral("refused"), refused);
    return goals.exitCode();
}
