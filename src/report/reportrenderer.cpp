#include "reportrenderer.h"
#include "reportwork.h"
#include "chartbuilder.h"
#include "reportcrosstab.h"
#include "reportrichtext.h"
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMutex>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {

// Puts back the pen, brush and font an item changed. Unlike save() and restore(), which a PDF painter
// writes out at once, setting them only marks them for the next drawing, so a run of items that each
// set their own writes each state once.
class StateKeeper
{
public:
    explicit StateKeeper(QPainter &p)
        : m_p(p)
        , m_pen(p.pen())
        , m_brush(p.brush())
        , m_font(p.font())
    {
    }
    ~StateKeeper()
    {
        m_p.setPen(m_pen);
        m_p.setBrush(m_brush);
        m_p.setFont(m_font);
    }
    StateKeeper(const StateKeeper &) = delete;
    StateKeeper &operator=(const StateKeeper &) = delete;

private:
    QPainter &m_p;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
};

QPen pen(const QColor &c, double widthPx, Qt::PenStyle style)
{
    if (!c.isValid() || style == Qt::NoPen || widthPx <= 0)
        return Qt::NoPen;
    QPen p(c, ReportUnits::pxToDots(widthPx), style);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// A caption spaced out letter by letter ("측 정 일", "판  정"): every word one character.
bool letterSpaced(const QString &text)
{
    int words = 0;
    for (const QString &w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (w.size() != 1 || w.contains(QLatin1Char('\n')))
            return false;
        ++words;
    }
    return words > 1;
}

void paintText(QPainter &p, const ReportObject &o, const QRectF &r)
{
    if (o.background.isValid() && o.background.alpha() > 0)
        p.fillRect(r, o.background);
    if (!o.text.isEmpty()) {
        const StateKeeper keep(p);
        QFont font = o.font.pageFont();
        if (letterSpaced(o.text)) {
            // A PDF reader takes evenly spaced single letters for one letter-spaced word and drops
            // the blanks ("측정일"); a blank of about half the letter height it keeps.
            const double blank = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
            const double wanted = 0.45 * font.pixelSize();
            if (blank < wanted)
                font.setWordSpacing(wanted - blank);
        }
        p.setFont(font);
        p.setPen(o.color);
        int flags = int(o.alignment);
        if (o.wordWrap)
            flags |= Qt::TextWordWrap;
        if (!o.clip)
            flags |= Qt::TextDontClip;
        p.drawText(r, flags, o.text);
    }
    if (o.borders) {
        const StateKeeper keep(p);
        p.setPen(pen(o.borderColor, o.borderWidth, Qt::SolidLine));
        if (o.borders & ReportObject::LeftBorder)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (o.borders & ReportObject::TopBorder)
            p.drawLine(r.topLeft(), r.topRight());
        if (o.borders & ReportObject::RightBorder)
            p.drawLine(r.topRight(), r.bottomRight());
        if (o.borders & ReportObject::BottomBorder)
            p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

void paintGradient(QPainter &p, const ReportObject &o, const QRectF &r)
{
    if (r.isEmpty())
        return;
    QPointF end = o.gradientDirection == ReportObject::GradientDirection::Horizontal ? r.topRight()
                  : o.gradientDirection == ReportObject::GradientDirection::Vertical ? r.bottomLeft()
                                                                                     : r.bottomRight();
    QLinearGradient g(r.topLeft(), end);
    g.setColorAt(0, o.startColor.isValid() ? o.startColor : QColor(Qt::transparent));
    g.setColorAt(1, o.endColor.isValid() ? o.endColor : QColor(Qt::transparent));
    p.fillRect(r, g);
}

// Pictures scaled to the points they cover on a raster page. A report's pages mostly share one picture
// (a sheet's background), and scaling it afresh for every page cost more than drawing the rest of it.
// The last few are kept, for all threads, within a bounded memory.
class ScaledPictures
{
public:
    static constexpr qint64 MaxPoints = 12'000'000;
    static constexpr qint64 Budget = qint64(64) << 20;
    QImage get(const QImage &img, const QSize &size)
    {
        {
            QMutexLocker lock(&m_lock);
            for (qsizetype i = 0; i < m_kept.size(); ++i) {
                if (m_kept[i].key == img.cacheKey() && m_kept[i].scaled.size() == size) {
                    m_kept.move(i, 0);
                    return m_kept.first().scaled;
                }
            }
        }
        // Two threads may scale the same picture at once; both get the same result.
        const QImage scaled = img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QMutexLocker lock(&m_lock);
        m_kept.prepend({img.cacheKey(), scaled});
        qint64 bytes = 0;
        for (const Kept &k : std::as_const(m_kept))
            bytes += k.scaled.sizeInBytes();
        while (m_kept.size() > 1 && (m_kept.size() > 4 || bytes > Budget)) {
            bytes -= m_kept.last().scaled.sizeInBytes();
            m_kept.removeLast();
        }
        return scaled;
    }

private:
    struct Kept
    {
        qint64 key;
        QImage scaled;
    };
    QMutex m_lock;
    QList<Kept> m_kept;
};

ScaledPictures &scaledPictures()
{
    static ScaledPictures cache;
    return cache;
}

// Draws img into target: on a raster page that is only scaled and moved, as a picture already scaled to
// the whole points the target covers; elsewhere (PDF, printer, a turned page) as it is, scaled there.
void drawScaled(QPainter &p, const QRectF &target, const QImage &img)
{
    const QPaintEngine *engine = p.paintEngine();
    const QTransform &t = p.transform();
    if (engine && engine->type() == QPaintEngine::Raster && t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0) {
        const QRectF dev = t.mapRect(target);
        const QRect points(QPoint(qRound(dev.left()), qRound(dev.top())), QPoint(qRound(dev.right()) - 1, qRound(dev.bottom()) - 1));
        if (points.isEmpty())
            return;
        if (qint64(points.width()) * points.height() <= ScaledPictures::MaxPoints) {
            const QImage scaled = points.size() == img.size() ? img : scaledPictures().get(img, points.size());
            p.save();
            p.resetTransform();
            p.drawImage(points.topLeft(), scaled);
            p.restore();
            return;
        }
    }
    p.drawImage(target, img);
}

void paintPicture(QPainter &p, const ReportObject &o, const QRectF &r)
{
    const QImage img = o.picture.image();
    if (img.isNull() || r.isEmpty())
        return;
    QRectF target = r;
    if (o.mode == ReportObject::PictureMode::KeepAspect) {
        QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
        target = QRectF(o.center ? r.center() - QPointF(s.width() / 2, s.height() / 2) : r.topLeft(), s);
    } else if (o.mode == ReportObject::PictureMode::Normal) {
        // Natural size at 96 dpi, cut at the frame.
        QSizeF s(ReportUnits::pxToDots(img.width()), ReportUnits::pxToDots(img.height()));
        target = QRectF(o.center ? r.center() - QPointF(s.width() / 2, s.height() / 2) : r.topLeft(), s);
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        drawScaled(p, target, img);
        p.restore();
        return;
    }
    drawScaled(p, target, img);
}

} // namespace

void ReportRenderer::paintItem(QPainter &p, const ReportObject &o)
{
    if (!o.visible || o.removed)
        return;
    const double k = ReportUnits::dotsPerUnit(o.unit);
    const QRectF r(o.rect.left() * k, o.rect.top() * k, o.rect.width() * k, o.rect.height() * k);
    switch (o.kind) {
    case ReportObject::Kind::Text:
    case ReportObject::Kind::Memo:
        paintText(p, o, r);
        break;
    case ReportObject::Kind::Line: {
        const StateKeeper keep(p);
        p.setPen(pen(o.penColor, o.penWidth, o.penStyle));
        switch (o.direction) {
        case ReportObject::LineDirection::Horizontal:
            p.drawLine(r.topLeft(), r.topRight());
            break;
        case ReportObject::LineDirection::Vertical:
            p.drawLine(r.topLeft(), r.bottomLeft());
            break;
        case ReportObject::LineDirection::Diagonal:
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportObject::LineDirection::DiagonalUp:
            p.drawLine(r.bottomLeft(), r.topRight());
            break;
        }
        break;
    }
    case ReportObject::Kind::Shape: {
        const StateKeeper keep(p);
        p.setPen(pen(o.penColor, o.penWidth, o.penStyle));
        p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
        switch (o.shape) {
        case ReportObject::ShapeKind::Rectangle:
            p.drawRect(r);
            break;
        case ReportObject::ShapeKind::RoundRect:
            p.drawRoundedRect(r, o.radius * k, o.radius * k);
            break;
        case ReportObject::ShapeKind::Ellipse:
            p.drawEllipse(r);
            break;
        }
        break;
    }
    case ReportObject::Kind::Picture:
        paintPicture(p, o, r);
        break;
    case ReportObject::Kind::Chart: {
        // The chart is laid out at the object's size in screen pixels, then scaled onto the page.
        QSizeF px(r.width() * 96.0 / ReportUnits::DotsPerInch, r.height() * 96.0 / ReportUnits::DotsPerInch);
        // Qt Charts keeps objects of the application's thread: pages painted on other threads hand
        // their painter over for the chart, with the charts their run keeps.
        ChartRenderSession *charts = ChartRenderSession::current();
        ReportWork::onGuiThread([&] {
            const ChartRenderSession::Use use(charts);
            ChartBuilder::render(o.chart, &p, r, px);
        });
        break;
    }
    case ReportObject::Kind::CrossTab:
        ReportCrossTab::paint(p, o, r);
        break;
    case ReportObject::Kind::RichText:
        ReportRichText::paint(p, o, r);
        break;
    case ReportObject::Kind::Gradient:
        paintGradient(p, o, r);
        break;
    }
}

void ReportRenderer::paint(QPainter &p, const ReportPage &page, const QRectF &target)
{
    const double k = ReportUnits::dotsPerUnit(page.unit);
    const QSizeF dots(page.size.width() * k, page.size.height() * k);
    if (dots.isEmpty())
        return;
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // A page that fills the whole device needs no clip; a PDF painter writes an active clip out again
    // at every change of pen or brush.
    const QPaintDevice *device = p.device();
    const bool wholeDevice = device && p.transform().isIdentity() && !p.hasClipping()
                             && target == QRectF(0, 0, device->width(), device->height());
    if (!wholeDevice)
        p.setClipRect(target, Qt::IntersectClip);
    p.translate(target.topLeft());
    p.scale(target.width() / dots.width(), target.height() / dots.height());
    for (const auto &item : page.items)
        paintItem(p, item);
    p.restore();
}

double ReportRenderer::imageDpi(const ReportPage &page, double dpi)
{
    const QSizeF inches = page.sizeMm() / 25.4;
    const double pixels = inches.width() * dpi * inches.height() * dpi;
    if (!(pixels > MaxImagePixels))
        return dpi;
    // A little under the bound, so that rounding the sides up stays within it.
    return dpi * std::sqrt(double(MaxImagePixels) / pixels) * 0.999;
}

QImage ReportRenderer::image(const ReportPage &page, double dpi)
{
    QImage img;
    return imageInto(page, dpi, img) ? img : QImage();
}

bool ReportRenderer::imageInto(const ReportPage &page, double dpi, QImage &img)
{
    dpi = imageDpi(page, dpi);
    const QSizeF mm = page.sizeMm();
    // Pages are refused at load beyond two metres a side, so these stay far inside an int.
    if (!(mm.width() > 0 && mm.height() > 0) || !std::isfinite(dpi) || dpi <= 0) {
        img = QImage();
        return false;
    }
    const QSize px(qMax(1, qRound(mm.width() / 25.4 * dpi)), qMax(1, qRound(mm.height() / 25.4 * dpi)));
    if (img.size() != px || img.format() != QImage::Format_RGB32)
        img = QImage(px, QImage::Format_RGB32);
    if (img.isNull())
        return false;
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    paint(p, page, QRectF(QPointF(0, 0), QSizeF(px)));
    p.end();
    return true;
}

QImage ReportRenderer::tile(const ReportPage &page, const QSizeF &pageSizePx, const QRect &rect)
{
    if (rect.isEmpty() || qint64(rect.width()) * rect.height() > MaxImagePixels)
        return {};
    QImage img(rect.size(), QImage::Format_RGB32);
    if (img.isNull())
        return {};
    img.fill(Qt::white);
    QPainter p(&img);
    // The whole page placed so that the tile's corner falls on the picture's corner, and cut at it.
    p.setClipRect(QRect(QPoint(0, 0), rect.size()));
    paint(p, page, QRectF(-QPointF(rect.topLeft()), pageSizePx));
    p.end();
    return img;
}

QPageLayout ReportRenderer::pageLayout(const ReportPage &page)
{
    QSizeF mm = page.sizeMm();
    bool landscape = mm.width() > mm.height();
    QSizeF portrait = landscape ? mm.transposed() : mm;
    QPageSize ps(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(ps, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

bool ReportRenderer::print(const QList<ReportPage> &pages, QPagedPaintDevice *device, bool fitToDevice)
{
    if (!device)
        return false;
    auto *printer = dynamic_cast<QPrinter *>(device);
    if (!fitToDevice) {
        if (printer)
            printer->setFullPage(true);
        if (!pages.isEmpty())
            device->setPageLayout(pageLayout(pages.first()));
    }
    QPainter p;
    if (!p.begin(device))
        return false;
    ChartRenderSession charts;
    for (int i = 0; i < pages.size(); ++i) {
        const ReportPage &page = pages[i];
        if (i > 0) {
            if (!fitToDevice)
                device->setPageLayout(pageLayout(page));
            if (!device->newPage()) {
                p.end();
                return false;
            }
        }
        QRectF area(0, 0, device->width(), device->height());
        if (printer && fitToDevice && printer->fullPage()) {
            area = printer->pageLayout().paintRectPixels(printer->resolution());
        }
        QRectF target = area;
        if (fitToDevice) {
            QSizeF s = page.sizeMm().scaled(area.size(), Qt::KeepAspectRatio);
            target = QRectF(area.topLeft() + QPointF((area.width() - s.width()) / 2, 0), s);
        }
        paint(p, page, target);
        // A cancelled export or print stops here; the caller throws the unfinished document away.
        if (!ReportWork::step()) {
            p.end();
            return false;
        }
    }
    return p.end();
}
