// A prepared report of 100 pages like the growth sheet (a full-page background picture, small
// pictures, sixty texts, three date charts of nine series) saved to a file and opened again, as the
// preview's 저장 and 열기 do: milliseconds for both against the goal of one second.
#include "dataset.h"
#include "preparedreport.h"
#include "report.h"
#include "reportfonts.h"
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QImage framePicture()
{
    QImage img(1122, 1635, QImage::Format_ARGB32_Premultiplied); // 190 x 276.8 mm at 150 dpi
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 140, 0), 14));
    p.drawRoundedRect(img.rect().adjusted(10, 10, -10, -10), 30, 30);
    return img;
}

QImage face(const QColor &c)
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.drawEllipse(1, 1, 30, 30);
    return img;
}

ReportLayout layout()
{
    ReportLayout l;
    l.name = QStringLiteral("성장발육진단표");
    ReportBand band;
    band.name = "Band1";
    band.height = 276.8;
    band.dataSet = "Query";
    ReportObject frame;
    frame.name = "imgFrame";
    frame.kind = ReportObject::Kind::Picture;
    frame.rect = QRectF(0, 0, 190, 276.8);
    frame.picture = ReportPicture(framePicture());
    band.objects << frame;
    const QColor faces[] = {QColor(255, 128, 0), Qt::blue, Qt::red};
    for (int i = 0; i < 3; ++i) {
        ReportObject f;
        f.name = QStringLiteral("imgFatRate%1").arg(i + 1);
        f.kind = ReportObject::Kind::Picture;
        f.rect = QRectF(140 + i * 12, 200, 8.5, 8.5);
        f.picture = ReportPicture(face(faces[i]));
        band.objects << f;
    }
    for (int i = 0; i < 60; ++i) {
        ReportObject t;
        t.name = QStringLiteral("lbl%1").arg(i);
        t.rect = QRectF(4.5 + (i % 6) * 30, 20 + (i / 6) * 5, 29, 4.5);
        t.alignment = Qt::AlignCenter;
        t.borders = i % 2 ? ReportObject::AllBorders : ReportObject::NoBorder;
        t.text = i == 0 ? QStringLiteral("[Query.\"uname\"]") : QStringLiteral("%1: [Query.\"height\"]").arg(i);
        t.numberFormat = "#,##0.0";
        band.objects << t;
    }
    for (int c = 0; c < 3; ++c) {
        ReportObject ch;
        ch.name = QStringLiteral("Chart%1").arg(c + 1);
        ch.kind = ReportObject::Kind::Chart;
        ch.rect = QRectF(17.2, 74.1 + c * 50, 116.4, 45);
        ch.chart.xType = ChartSpec::XAxisType::Date;
        ch.chart.xAxis.format = "yy-MM";
        for (int s = 0; s < 3; ++s)
            ch.chart.addSeries(QStringLiteral("Series%1").arg(c * 3 + s + 1), ChartSeries::Type::Line);
        band.objects << ch;
    }
    l.bands << band;
    return l;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ReportFonts::install();
    constexpr int pages = 100;
    constexpr int runs = 3;
    constexpr double goalMs = 1000;

    DataSet members;
    members.addField("uname");
    members.addField("height", QMetaType::Double);
    for (int i = 0; i < pages; ++i)
        members.appendRow({QStringLiteral("회원%1").arg(i, 3, 10, QLatin1Char('0')), 120.0 + i % 30});
    Report report(layout());
    report.setDataSet("Query", &members);
    const QDate today = QDate::currentDate();
    report.setBandBeforePrint("Band1", [&](Report &r, ReportBand &) {
        r.addOutlineEntry(members.fieldByName("uname").toString());
        const double h = members.fieldByName("height").toDouble();
        for (int c = 0; c < 3; ++c)
            for (int s = 0; s < 3; ++s) {
                ChartSeries &series = r.chart(QStringLiteral("Chart%1").arg(c + 1)).seriesNamed(QStringLiteral("Series%1").arg(c * 3 + s + 1));
                series.clear();
                for (int m = 12; m >= 0; --m)
                    series.addDate(today.addMonths(-m), h - m * 0.4 + s);
            }
    });
    report.prepare();
    if (report.pageCount() != pages) {
        std::fprintf(stderr, "prepared_bench: %d pages instead of %d\n", report.pageCount(), pages);
        return 1;
    }

    QTemporaryDir dir;
    const QString file = dir.filePath("bench.zpr");
    double best = 1e300, bestSave = 0, bestOpen = 0;
    for (int run = 0; run < runs; ++run) {
        PreparedReport out;
        out.title = report.layout().name;
        out.pages = report.pages();
        QElapsedTimer t;
        t.start();
        QString error;
        if (!out.save(file, &error)) {
            std::fprintf(stderr, "prepared_bench: save failed: %s\n", qPrintable(error));
            return 1;
        }
        const double saved = double(t.nsecsElapsed()) / 1e6;
        PreparedReport in;
        if (!in.load(file, &error) || in.pages.size() != pages) {
            std::fprintf(stderr, "prepared_bench: open failed: %s\n", qPrintable(error));
            return 1;
        }
        const double total = double(t.nsecsElapsed()) / 1e6;
        if (total < best) {
            best = total;
            bestSave = saved;
            bestOpen = total - saved;
        }
    }
    std::printf("prepared_bench: %d-page prepared report saved and reopened in %.0f ms (save %.0f, open %.0f; file %lld KB; "
                "best of %d; goal < %.0f ms, ratio %.2f)\n",
                pages, best, bestSave, bestOpen, QFileInfo(file).size() / 1024, runs, goalMs, best / goalMs);
    return 0;
}
