/*
 * Renders each scene twice into a white 240 by 160 ARGB image and requires that no pixel differs:
 * once straight on a page painter, and once through a StateFilterDevice wrapped around an
 * identical page painter. Both paths use the same antialiasing hint and the same (7, 5) page
 * translation, so any difference can only come from the filter. The data rows cover save and
 * restore around pens, translated items, clipping switched off and on around text, rotated text
 * with opacity, and a dashed pen with a pattern brush on a curved path.
 */
#include "reportfonts.h"
#include "statefilterengine.h"
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>
#include <functional>

// Drawing through the state filter gives the same pixels as drawing on the painter itself: only the
// redundant state changes are dropped, never one that changes what is drawn.
using Scene = std::function<void(QPainter &)>;
// Registers the std::function scene type with the meta-type system, so a QTest data column can
// hold it and QFETCH can take it out again.
Q_DECLARE_METATYPE(Scene)

namespace {

// Builds the reference image: the scene draws on the page painter itself.
QImage direct(const Scene &scene)
{
    QImage img(240, 160, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(7, 5); // the page painter's own transform is the filter's base
    scene(p);
    return img;
}

QImage filtered(const Scene &scene)
{
    QImage img(240, 160, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter page(&img);
    page.setRenderHint(QPainter::Antialiasing);
    page.translate(7, 5);
    // The device sits on top of the page painter, which keeps its translation and hint, and the
    // inner painter p draws on the device instead of on the image.
    StateFilterDevice device(&page);
    QPainter p(&device);
    // A new painter starts with default hints, so the page's antialiasing is copied; without it
    // the two images would differ at every edge.
    p.setRenderHints(page.renderHints());
    scene(p);
    // Ends the inner painter while the device and the page painter still exist; those two are
    // destroyed afterwards, in reverse order of declaration, when the function returns.
    p.end();
    return img;
}

}

class TestReportStateFilter : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all rows, so the text in both renderings is drawn with the same installed
    // fonts.
    void initTestCase() { ReportFonts::install(); }

    void samePixels_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::newRow("save and restore around pens") << Scene([](QPainter &p) {
            for (int i = 0; i < 6; ++i) {
                p.save();
                p.setPen(QPen(i % 2 ? Qt::red : Qt::blue, 1 + i));
                p.drawLine(10, 10 + i * 20, 200, 20 + i * 20);
                p.restore();
                p.drawRect(QRectF(20 + i * 30, 100, 20, 20));
            }
        });
        QTest::newRow("moved items") << Scene([](QPainter &p) {
            for (int i = 0; i < 5; ++i) {
                p.save();
                p.translate(i * 40, i * 10);
                p.setBrush(QColor(40 * i, 100, 200));
                p.drawEllipse(QRectF(5, 5, 30, 20));
                p.restore();
            }
        });
        // The clip is switched off and then replaced by a new clip rectangle, so the filter must
        // pass on both changes. The fill starts at y 90 but the clip at 100, so only the clipped
        // part may appear.
        QTest::newRow("clip and clipped text") << Scene([](QPainter &p) {
            p.setClipRect(QRectF(20, 20, 120, 30));
            p.setFont(QFont(QStringLiteral("굴림"), 12));
            p.drawText(QPointF(10, 40), QStringLiteral("성장 그래프 (신장) 124.2"));
            p.setClipping(false);
            p.drawText(QPointF(10, 90), QStringLiteral("clip off"));
            p.setClipRect(QRectF(0, 100, 60, 40));
            p.fillRect(QRectF(0, 90, 200, 60), Qt::green);
        });
        QTest::newRow("rotated text and opacity") << Scene([](QPainter &p) {
            p.save();
            p.translate(120, 80);
            p.rotate(-90);
            p.drawText(QPointF(0, 0), QStringLiteral("신장 (cm)"));
            p.restore();
            p.setOpacity(0.5);
            p.fillRect(QRectF(30, 30, 80, 40), Qt::red);
        });
        QTest::newRow("pattern brush and path") << Scene([](QPainter &p) {
            QPainterPath path;
            path.moveTo(10, 150);
            path.cubicTo(60, 10, 140, 10, 230, 150);
            p.setBrush(QBrush(Qt::blue, Qt::DiagCrossPattern));
            p.setPen(QPen(Qt::darkRed, 2, Qt::DashLine));
            p.drawPath(path);
        });
    }
    // Counts the differing pixels instead of comparing the images whole, so a failure reports how
    // many pixels changed.
    void samePixels()
    {
        QFETCH(Scene, scene);
        const QImage a = direct(scene), b = filtered(scene);
        QCOMPARE(b.size(), a.size());
        int differ = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differ += a.pixel(x, y) != b.pixel(x, y);
        QCOMPARE(differ, 0);
    }
};

QTEST_MAIN(TestReportStateFilter)
#include "tst_reportstatefilter.moc"
