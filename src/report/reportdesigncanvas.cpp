/*
 * Draws a layout's bands stacked from the top margin, with a gutter on the left for the band
 * names, and lets the mouse and keys edit the objects and band heights in place. The objects are
 * rendered once into m_cache through ReportRenderer, and on each paint the gutter, margin lines,
 * band edges, frames for empty pictures and the selection handles are drawn on top of it. A press
 * picks the drag mode: a resize handle of the selection, then a band's lower edge, then moving the
 * object under the mouse. Each move applies the snapped offset from the press to the saved start
 * rect or height, and the release emits changed only if the mouse really travelled. The selection
 * is held as a name and a band index and looked up again through selected(), so it survives the
 * layout being replaced; invalidate drops the cache and resizes the widget after every change.
 */
#include "reportdesigncanvas.h"
#include "report.h"
#include "reportpage.h"
#include "reportrenderer.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {
// In widget pixels, so a handle keeps its size at every zoom.
constexpr double handlePx = 7;    // size of a resize handle on the screen
// Divided by pxPerUnit where it is used, so the tolerance stays four screen pixels at any zoom.
constexpr double grabPx = 4;      // how near the mouse must come to a thin object or a band edge
// Every page x coordinate is shifted right by this in toWidget and back in toPage.
constexpr double gutterPx = 90;   // left of the page: the bands' names
}

ReportDesignCanvas::ReportDesignCanvas(ReportLayout *layout, QWidget *parent)
    : QWidget(parent)
    , m_layout(layout)
{
    // StrongFocus lets a click give the canvas focus, so arrow keys and Delete reach
    // keyPressEvent; mouse tracking sends moves without a button, which mouseMoveEvent uses to set
    // the cursor.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    resize(sizeHint());
}

double ReportDesignCanvas::pxPerUnit() const
{
    // 96 screen pixels per inch over 25.4 mm per inch gives pixels per millimetre, scaled by zoom
    // and by the millimetres in one layout unit; e.g. zoom 0.75 gives about 2.83 pixels per
    // millimetre.
    return m_zoom * 96.0 / 25.4 * ReportUnits::mmPerUnit(m_layout->unit);
}

double ReportDesignCanvas::bandTop(int band) const
{
    // Bands stack directly under the top margin. An index past the last band stops at the sum of
    // all heights, so bandTop(bands.size()) is the bottom of the last band.
    double y = m_layout->margins.top();
    for (int i = 0; i < band && i < m_layout->bands.size(); ++i)
        y += m_layout->bands[i].height;
    return y;
}

int ReportDesignCanvas::bandAt(double pageY) const
{
    // Half-open ranges: a point exactly on an edge belongs to the lower band, and a band of height
    // 0 never matches. The result is -1 in the top margin or below the last band.
    for (int i = 0; i < m_layout->bands.size(); ++i)
        if (pageY >= bandTop(i) && pageY < bandTop(i + 1))
            return i;
    return -1;
}

QSizeF ReportDesignCanvas::pageSize() const
{
    // The paper, or longer when the bands stand taller than one page.
    // Objects below their band's edge are printed there too, so they must be reachable.
    QSizeF s = m_layout->pageSize();
    // The bottom margin is added both after the last band and after each object's bottom, so an
    // object hanging below its band still leaves a margin under it.
    double bottom = bandTop(int(m_layout->bands.size())) + m_layout->margins.bottom();
    for (int b = 0; b < m_layout->bands.size(); ++b)
        for (const auto &o : m_layout->bands[b].objects)
            if (!o.removed)
                bottom = std::max(bottom, bandTop(b) + o.rect.bottom() + m_layout->margins.bottom());
    s.setHeight(std::max(s.height(), bottom));
    return s;
}

QSize ReportDesignCanvas::sizeHint() const
{
    const QSizeF s = pageSize() * pxPerUnit();
    // Rounded up plus one pixel, so the page border drawn at the right and bottom edge of pageRect
    // stays inside the widget.
    return QSize(qCeil(s.width() + gutterPx) + 1, qCeil(s.height()) + 1);
}

QPointF ReportDesignCanvas::toWidget(const QPointF &page) const
{
    // Scale first, then shift by the gutter; toPage undoes the same two steps in reverse order.
    return page * pxPerUnit() + QPointF(gutterPx, 0);
}

QPointF ReportDesignCanvas::toPage(const QPointF &widget) const
{
    return (widget - QPointF(gutterPx, 0)) / pxPerUnit();
}

double ReportDesignCanvas::keyStep() const
{
    // Half a millimetre in a millimetre layout; two units in any other unit.
    return m_layout->unit == ReportUnit::Millimetre ? 0.5 : 2;
}

double ReportDesignCanvas::snap(double v) const
{
    // Tenths of a millimetre, whole pixels: what a hand on a mouse means.
    const double q = m_layout->unit == ReportUnit::Millimetre ? 0.1 : 1;
    // E.g. 12.34 mm: 12.34 / 0.1 = 123.4, rounded to 123, times 0.1 gives 12.3.
    return std::round(v / q) * q;
}

QRectF ReportDesignCanvas::pageRectOf(int band, const ReportObject &o) const
{
    // An object's rect is stored relative to the left margin and to its band's top.
    return o.rect.translated(m_layout->margins.left(), bandTop(band));
}

QRectF ReportDesignCanvas::objectRect(const QString &name) const
{
    // The first object that is not removed and matches without regard to case, searched in band
    // order.
    for (int b = 0; b < m_layout->bands.size(); ++b)
        for (const auto &o : m_layout->bands[b].objects)
            if (!o.removed && o.name.compare(name, Qt::CaseInsensitive) == 0)
                return pageRectOf(b, o);
    return {};
}

ReportObject *ReportDesignCanvas::selected()
{
    // The band index is checked because it can be stale after an undo that removed bands.
    if (m_object.isEmpty() || m_band < 0 || m_band >= m_layout->bands.size())
        return nullptr;
    // Looked up by name every time, because pointers into the layout do not survive edits that
    // replace or reallocate it.
    ReportObject *o = m_layout->bands[m_band].findObject(m_object);
    return o && !o->removed ? o : nullptr;
}

void ReportDesignCanvas::refresh()
{
    // The selection may have gone with an undo.
    if (!m_object.isEmpty())
        selectObject(m_object);
    // An undo can leave fewer bands than the remembered index.
    if (m_band >= m_layout->bands.size())
        m_band = -1;
    invalidate();
}

void ReportDesignCanvas::invalidate()
{
    // A null cache makes the next paintEvent render the objects again; the resize follows a page
    // that grew or shrank with its bands and objects.
    m_cache = QImage();
    resize(sizeHint());
    updateGeometry();
    update();
}

void ReportDesignCanvas::setZoom(double zoom)
{
    // Zoom is kept between 10 % and 400 %.
    m_zoom = qBound(0.1, zoom, 4.0);
    invalidate();
}

void ReportDesignCanvas::selectObject(const QString &wanted)
{
    // Copied first, since the caller may pass m_object, which is cleared on the next line.
    const QString name = wanted; // may be m_object itself
    m_object.clear();
    // Stops at the first band holding the name. If no band holds it, m_object stays empty but
    // m_band keeps its old value.
    for (int b = 0; b < m_layout->bands.size() && m_object.isEmpty(); ++b) {
        const ReportObject *o = m_layout->bands[b].findObject(name);
        if (o && !o->removed) {
            m_object = o->name;
            m_band = b;
        }
    }
    update();
}

void ReportDesignCanvas::selectBand(int band)
{
    m_object.clear();
    // An index out of range selects no band.
    m_band = band >= 0 && band < m_layout->bands.size() ? band : -1;
    update();
}

QList<QRectF> ReportDesignCanvas::handles(const QRectF &r) const
{
    // The order of the points gives the handle numbers mouseMoveEvent relies on: 0 top left, then
    // clockwise to 7 on the left edge.
    const QPointF pts[8] = {r.topLeft(),     QPointF(r.center().x(), r.top()),    r.topRight(),
                            QPointF(r.right(), r.center().y()), r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                            r.bottomLeft(),  QPointF(r.left(), r.center().y())};
    QList<QRectF> out;
    for (const QPointF &p : pts)
        out << QRectF(p - QPointF(handlePx / 2, handlePx / 2), QSizeF(handlePx, handlePx));
    return out;
}

void ReportDesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double k = pxPerUnit();
    const QSizeF size = pageSize();
    const QRectF pageRect(gutterPx, 0, size.width() * k, size.height() * k);
    // The rendering is redone only after invalidate; everything painted after drawImage is drawn
    // again on every paint.
    if (m_cache.isNull()) {
        // Each band once, its objects as written; hidden objects too, so they can be found.
        ReportPage page;
        page.unit = m_layout->unit;
        page.size = size;
        for (int b = 0; b < m_layout->bands.size(); ++b) {
            for (const auto &o : m_layout->bands[b].objects) {
                if (o.removed)
                    continue;
                // A copy, so the unit, visibility and rect set for drawing never reach the layout.
                ReportObject item = o;
                item.unit = m_layout->unit;
                item.visible = true;
                // The renderer gets page coordinates, not band-relative ones.
                item.rect = pageRectOf(b, o);
                if (o.kind == ReportObject::Kind::Picture && !o.file.isEmpty()) {
                    // A picture file beside the program, as the print will show it.
                    auto it = m_files.find(o.file);
                    if (it == m_files.end()) {
                        ReportPicture pic;
                        pic.load(Report::resolvePath(o.file));
                        it = m_files.insert(o.file, pic);
                    }
                    if (!it->isNull())
                        item.picture = *it;
                }
                page.items << item;
            }
        }
        const qreal dpr = devicePixelRatioF();
        // Sized in device pixels so the page is sharp on high-density screens; at least 1×1,
        // because a null image would make every paint render again.
        m_cache = QImage(QSize(qMax(1, qCeil(pageRect.width() * dpr)), qMax(1, qCeil(pageRect.height() * dpr))),
                         QImage::Format_RGB32);
        m_cache.fill(Qt::white);
        QPainter ip(&m_cache);
        // The renderer is given the image's whole rect, so it scales the page to the image's
        // device pixels.
        ReportRenderer::paint(ip, page, QRectF(QPointF(0, 0), QSizeF(m_cache.size())));
        ip.end();
        // With the ratio set, drawImage places the image at its logical size in widget pixels.
        m_cache.setDevicePixelRatio(dpr);
    }
    p.fillRect(rect(), palette().dark());
    p.fillRect(QRectF(0, 0, gutterPx, pageRect.height()), QColor(236, 236, 242));
    p.drawImage(pageRect.topLeft(), m_cache);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(pageRect.adjusted(0, 0, -1, -1));

    // Margins and band edges, with the bands' names in the left margin.
    QFont small = font();
    small.setPixelSize(10);
    p.setFont(small);
    // The left and right margins in widget x, drawn as dotted lines over the whole page height.
    const double left = gutterPx + m_layout->margins.left() * k;
    const double right = gutterPx + (size.width() - m_layout->margins.right()) * k;
    p.setPen(QPen(QColor(170, 170, 200), 1, Qt::DotLine));
    p.drawLine(QPointF(left, 0), QPointF(left, pageRect.bottom()));
    p.drawLine(QPointF(right, 0), QPointF(right, pageRect.bottom()));
    for (int b = 0; b < m_layout->bands.size(); ++b) {
        const ReportBand &band = m_layout->bands[b];
        const double top = bandTop(b) * k, bottom = bandTop(b + 1) * k;
        // A band is tinted only when it is selected on its own, without an object.
        if (b == m_band && m_object.isEmpty())
            p.fillRect(QRectF(left, top, right - left, bottom - top), QColor(255, 200, 0, 40));
        p.setPen(QPen(QColor(120, 120, 170), 1, Qt::DashLine));
        // The band's lower edge runs through the gutter too, so the band names sit between their
        // own edges.
        p.drawLine(QPointF(0, bottom), QPointF(pageRect.right(), bottom));
        p.setPen(b == m_band ? QColor(200, 90, 0) : QColor(70, 70, 120));
        // The band name is cut with an ellipsis to fit the gutter.
        const QString label = p.fontMetrics().elidedText(band.name, Qt::ElideRight, int(gutterPx) - 6);
        p.drawText(QRectF(3, top + 2, gutterPx - 6, 14), Qt::AlignLeft | Qt::AlignTop, label);
        // The band type goes on a second line only when the band is at least 30 screen pixels
        // tall.
        if (bottom - top >= 30) {
            p.setPen(QColor(120, 120, 150));
            p.drawText(QRectF(3, top + 15, gutterPx - 6, 14), Qt::AlignLeft | Qt::AlignTop,
                       ReportBand::typeName(band.type));
        }
    }
    // A picture without one yet would be invisible: show its frame.
    p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    for (int b = 0; b < m_layout->bands.size(); ++b) {
        for (const auto &o : m_layout->bands[b].objects) {
            // Skipped when the object holds a picture of its own or its file was loaded into
            // m_files.
            if (o.removed || o.kind != ReportObject::Kind::Picture || !o.picture.isNull() || !m_files.value(o.file).isNull())
                continue;
            const QRectF pr = pageRectOf(b, o);
            const QRectF r(toWidget(pr.topLeft()), toWidget(pr.bottomRight()));
            p.drawRect(r);
            // Labelled with the file name, or with a default word when the picture has no file.
            p.drawText(r, Qt::AlignCenter, o.file.isEmpty() ? QStringLiteral("그림") : o.file);
        }
    }
    if (const ReportObject *o = selected()) {
        // The selection rect in widget coordinates; the handles are drawn around it.
        QRectF r(toWidget(pageRectOf(m_band, *o).topLeft()), toWidget(pageRectOf(m_band, *o).bottomRight()));
        p.setPen(QPen(QColor(255, 120, 0), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setPen(QPen(QColor(180, 80, 0), 1));
        p.setBrush(QColor(255, 160, 0));
        for (const QRectF &h : handles(r))
            p.drawRect(h);
    }
}

void ReportDesignCanvas::pick(const QPointF &pagePos)
{
    // The topmost object under the mouse: the last one drawn. Thin lines take a few pixels round them.
    const double slack = grabPx / pxPerUnit();
    // Searched backwards, the reverse of the paint order, so the object drawn on top wins.
    for (int b = int(m_layout->bands.size()) - 1; b >= 0; --b) {
        const auto &objs = m_layout->bands[b].objects;
        for (int i = int(objs.size()) - 1; i >= 0; --i) {
            if (objs[i].removed)
                continue;
            // The slack grows the rect on every side, so a line of height 0 can still be hit.
            if (pageRectOf(b, objs[i]).adjusted(-slack, -slack, slack, slack).contains(pagePos)) {
                m_object = objs[i].name;
                m_band = b;
                return;
            }
        }
    }
    m_object.clear();
    // A press on empty space selects the band under it, or nothing.
    m_band = bandAt(pagePos.y());
}

void ReportDesignCanvas::mousePressEvent(QMouseEvent *e)
{
    // Focus comes with any button, so keys work after a right click too.
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = toPage(e->position());
    m_pressPage = pos;
    m_dragged = false;
    m_drag = Drag::None;
    // In insert mode a press only asks for a new object: the position is made relative to the
    // band's top and the left margin, then snapped. A press outside every band does nothing, and
    // the selection does not change.
    if (m_insertKind >= 0) {
        const int band = bandAt(pos.y());
        if (band >= 0)
            emit insertRequested(band, QPointF(snap(pos.x() - m_layout->margins.left()), snap(pos.y() - bandTop(band))));
        return;
    }
    // A handle of the chosen object first, then its lower band edge, then whatever lies under the mouse.
    if (ReportObject *o = selected()) {
        const QRectF pr = pageRectOf(m_band, *o);
        const QList<QRectF> hs = handles(QRectF(toWidget(pr.topLeft()), toWidget(pr.bottomRight())));
        for (int i = 0; i < hs.size(); ++i) {
            // The hit area is one pixel wider than the drawn handle on each side.
            if (hs[i].adjusted(-1, -1, 1, 1).contains(e->position())) {
                m_drag = Drag::Resize;
                m_handle = i;
                // The start rect is kept so each move applies the whole offset since the press,
                // without adding up rounding.
                m_startRect = o->rect;
                return;
            }
        }
    }
    const double slack = grabPx / pxPerUnit();
    for (int b = 0; b < m_layout->bands.size(); ++b) {
        // Band edges are tested before objects, so a press on an edge resizes the band even when
        // an object lies there.
        if (qAbs(pos.y() - bandTop(b + 1)) <= slack) {
            m_drag = Drag::BandHeight;
            m_dragBand = b;
            m_startHeight = m_layout->bands[b].height;
            selectBand(b);
            emit selectionChanged();
            return;
        }
    }
    pick(pos);
    // A move is prepared even for a plain click; m_dragged later decides whether anything changed.
    if (ReportObject *o = selected()) {
        m_drag = Drag::Move;
        m_startRect = o->rect;
    }
    update();
    emit selectionChanged();
}

void ReportDesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pos = toPage(e->position());
    // Also taken when the button is no longer held, in case a release was missed.
    if (m_drag == Drag::None || !(e->buttons() & Qt::LeftButton)) {
        // Show what a press would do.
        const double slack = grabPx / pxPerUnit();
        bool edge = false;
        for (int b = 0; b < m_layout->bands.size(); ++b)
            edge |= qAbs(pos.y() - bandTop(b + 1)) <= slack;
        setCursor(m_insertKind >= 0 ? Qt::CrossCursor : edge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    // The offset from the press point in layout units, snapped to the grid.
    const QPointF d(snap(pos.x() - m_pressPage.x()), snap(pos.y() - m_pressPage.y()));
    // Nothing changes until the mouse has moved three widget pixels from the press; after that it
    // stays a drag even back near the start.
    if (!m_dragged && QLineF(toWidget(pos), toWidget(m_pressPage)).length() < 3)
        return; // a click, not a drag
    m_dragged = true;
    if (m_drag == Drag::BandHeight) {
        // A band height never goes below zero.
        m_layout->bands[m_dragBand].height = std::max(0.0, snap(m_startHeight + d.y()));
    } else if (ReportObject *o = selected()) {
        QRectF r = m_startRect;
        if (m_drag == Drag::Move) {
            r.translate(d);
        } else {
            // Handles: 0 top left, 1 top, 2 top right, 3 right, 4 bottom right, 5 bottom, 6 bottom left, 7 left.
            if (m_handle == 0 || m_handle == 6 || m_handle == 7)
                r.setLeft(std::min(r.right(), r.left() + d.x()));
            if (m_handle == 2 || m_handle == 3 || m_handle == 4)
                r.setRight(std::max(r.left(), r.right() + d.x()));
            if (m_handle == 0 || m_handle == 1 || m_handle == 2)
                r.setTop(std::min(r.bottom(), r.top() + d.y()));
            if (m_handle == 4 || m_handle == 5 || m_handle == 6)
                r.setBottom(std::max(r.top(), r.bottom() + d.y()));
        }
        // Written straight into the layout; the undo step is recorded only on release, through
        // changed.
        o->rect = r;
    }
    // Every move renders the page again.
    invalidate();
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const Drag drag = m_drag;
    m_drag = Drag::None;
    // A press with no drag emits nothing, so it adds no undo step.
    if (!m_dragged)
        return;
    m_dragged = false;
    // The label names the kind of drag; a band height drag falls to the last text.
    emit changed(drag == Drag::Move         ? QStringLiteral("이동")
                 : drag == Drag::Resize     ? QStringLiteral("크기 변경")
                                            : QStringLiteral("밴드 높이"));
}

void ReportDesignCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || m_insertKind >= 0)
        return;
    // The double click picks again, so the picture under the mouse is the one asked about.
    pick(toPage(e->position()));
    update();
    emit selectionChanged();
    if (const ReportObject *o = selected(); o && o->kind == ReportObject::Kind::Picture)
        emit pictureRequested(o->name);
}

void ReportDesignCanvas::keyPressEvent(QKeyEvent *e)
{
    // Escape leaves insert mode, and the band -1 tells the designer's onInsert to uncheck the
    // palette.
    if (e->key() == Qt::Key_Escape && m_insertKind >= 0) {
        m_insertKind = -1;
        emit insertRequested(-1, {}); // tells the palette to let go
        return;
    }
    if (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) {
        // Deleting is left to the designer, which records the step.
        if (selected())
            emit deleteRequested();
        return;
    }
    ReportObject *o = selected();
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default:
        // Any key other than an arrow goes to the base class.
        QWidget::keyPressEvent(e);
        return;
    }
    if (!o)
        return;
    const double step = keyStep();
    // With Shift the top left stays fixed and width or height changes by one step, never below
    // zero; Up and Left make the object smaller.
    if (e->modifiers() & Qt::ShiftModifier) {
        o->rect.setWidth(std::max(0.0, o->rect.width() + dx * step));
        o->rect.setHeight(std::max(0.0, o->rect.height() + dy * step));
        invalidate();
        emit changed(QStringLiteral("크기 변경"));
    } else {
        // Key steps are not snapped; e.g. in a millimetre layout each press moves 0.5 mm.
        o->rect.translate(dx * step, dy * step);
        invalidate();
        emit changed(QStringLiteral("이동"));
    }
}
