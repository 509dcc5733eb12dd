/*
 * Shows members as check boxes painted on one canvas instead of as child widgets.
 * DietChecklistModel holds each row's uid, name and tick bit. DietChecklist paints the rows in the
 * groups given by setPlaces, handles mouse and keys, and turns model signals into repaints and
 * screen-reader events. TMCheckBox is a handle that reads and writes one row through the list's
 * model and box geometry. A reset clears the groups, so setPlaces must follow each reset before
 * boxes show or take clicks.
 */
#include "dietchecklist.h"
#include "dietchecklistaccessible.h"
#include "tmcheckbox.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {
const QString CheckName = QStringLiteral("Mcheck");
}

// ---------------------------------------------------------------- model

void DietChecklistModel::reset(QStringList uids, QStringList names, const QBitArray &ticks)
{
    beginResetModel();
    m_uids = std::move(uids);
    m_names = std::move(names);
    // Ticks are sized to the uid count. Surplus ticks are dropped and missing ones start unticked,
    // e.g. 5 uids with 3 ticks leaves rows 3 and 4 unticked.
    m_ticks = QBitArray(int(m_uids.size()));
    for (int i = 0; i < qMin(ticks.size(), m_ticks.size()); ++i)
        m_ticks.setBit(i, ticks.testBit(i));
    endResetModel();
}

int DietChecklistModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : count();
}

QVariant DietChecklistModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_names.at(index.row());
    case UidRole:
        return m_uids.at(index.row());
    case Qt::CheckStateRole:
        return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool DietChecklistModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the tick can be edited; names and uids change only through reset.
    if (role != Qt::CheckStateRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Any state other than Checked, PartiallyChecked included, unticks.
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags DietChecklistModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

void DietChecklistModel::setChecked(int row, bool on)
{
    // An unchanged bit emits nothing, so the canvas and screen readers hear only of real changes.
    // The row must lie within the model.
    if (m_ticks.testBit(row) == on)
        return;
    m_ticks.setBit(row, on);
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void DietChecklistModel::setAllChecked(bool on)
{
    // Every bit is set and one signal covers all rows, even where a bit already had that value.
    // The canvas turns it into a full repaint plus one state event per row.
    m_ticks.fill(on);
    if (count())
        emit dataChanged(index(0), index(count() - 1), {Qt::CheckStateRole});
}

QStringList DietChecklistModel::checkedUids() const
{
    QStringList out;
    // Uids come out in row order.
    for (int i = 0; i < count(); ++i)
        if (m_ticks.testBit(i))
            out << m_uids.at(i);
    return out;
}

// ---------------------------------------------------------------- box handle

TMCheckBox::TMCheckBox(DietChecklist *list, int index)
    : FUid(list->model()->uid(index))
    , m_list(list)
    , m_index(index)
{
}

QString TMCheckBox::text() const
{
    // The handle stores only its row, so each call reads the model as it is at that moment.
    return m_list->model()->name(m_index);
}

QString TMCheckBox::objectName() const
{
    // The object name is CheckName followed by the row, e.g. Mcheck3 for row 3.
    return CheckName + QString::number(m_index);
}

bool TMCheckBox::isChecked() const
{
    return m_list->model()->isChecked(m_index);
}

void TMCheckBox::setChecked(bool on)
{
    m_list->model()->setChecked(m_index, on);
}

QRect TMCheckBox::geometry() const
{
    return m_list->boxRect(m_index);
}

QFont TMCheckBox::font() const
{
    return m_list->font();
}

// ---------------------------------------------------------------- canvas

DietChecklist::DietChecklist(QWidget *parent)
    : QWidget(parent)
{
    DietChecklistAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    // A tick repaints its own box; a whole-list change repaints what lies in view.
    connect(&m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                if (from.row() == to.row())
                    update(boxRect(from.row()));
                else
                    update();
                // Every row of the changed range gets its own state event.
                tellTicks(from.row(), to.row());
            });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        // Focus row, pressed row, groups and cached accessible boxes are all indexed by row, so a
        // reset drops them all.
        m_current = m_pressed = -1;
        m_groups.clear();
        dropAccessibleBoxes();
        update();
        // Screen readers are told that the children were reordered.
        if (QAccessible::isActive()) {
            QAccessibleEvent changed(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&changed);
        }
    });
}

DietChecklist::~DietChecklist()
{
    dropAccessibleBoxes();
}

QAccessibleInterface *DietChecklist::accessibleBox(int row) const
{
    // Rows outside the model give null.
    if (row < 0 || row >= m_model.count())
        return nullptr;
    // One interface per row is made on first use and its registered id cached. An id whose
    // interface no longer exists gets a new interface.
    if (const auto id = m_accessibleBoxes.value(row))
        if (QAccessibleInterface *known = QAccessible::accessibleInterface(id))
            return known;
    auto *box = new DietChecklistBoxAccessible(const_cast<DietChecklist *>(this), row);
    m_accessibleBoxes.insert(row, QAccessible::registerAccessibleInterface(box));
    return box;
}

void DietChecklist::dropAccessibleBoxes()
{
    // Registered interfaces are deleted so no row's interface outlives a reset or the widget.
    for (const QAccessible::Id id : std::as_const(m_accessibleBoxes))
        QAccessible::deleteAccessibleInterface(id);
    m_accessibleBoxes.clear();
}

// Screen readers hear of every tick, also of those set all at once.
void DietChecklist::tellTicks(int from, int to)
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    // The flag says which state changed, not its new value; readers query the row for that.
    changed.checked = true;
    for (int row = from; row <= to; ++row) {
        QAccessibleStateChangeEvent event(this, changed);
        // The event names the row as the child that changed.
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    }
}

void DietChecklist::setPlaces(QList<Group> groups, int columns)
{
    m_groups = std::move(groups);
    // At least one column, so the divisions and remainders on m_columns never divide by zero.
    m_columns = qMax(1, columns);
    update();
}

int DietChecklist::groupOf(int row) const
{
    // The last group whose first row is at or before row.
    auto it = std::upper_bound(m_groups.cbegin(), m_groups.cend(), row,
                               [](int r, const Group &g) { return r < g.first; });
    if (it == m_groups.cbegin())
        return -1;
    const int g = int(it - m_groups.cbegin()) - 1;
    return row < m_groups.at(g).first + m_groups.at(g).count ? g : -1;
}

QRect DietChecklist::boxRect(int row) const
{
    const int g = groupOf(row);
    if (g < 0)
        return {};
    const Group &group = m_groups.at(g);
    const int n = row - group.first;
    // With 3 columns, a group's fifth box (n = 4) sits in column 1 of the group's second row, one
    // RowHeight below group.top.
    return QRect((n % m_columns) * ColumnWidth + FirstLeft, (n / m_columns) * RowHeight + group.top, BoxWidth,
                 BoxHeight);
}

int DietChecklist::boxAt(const QPoint &pos) const
{
    const int x = pos.x() - FirstLeft;
    // Points left of the first column, in the gap between columns or past the last column hit
    // nothing.
    if (x < 0 || x % ColumnWidth >= BoxWidth || x / ColumnWidth >= m_columns)
        return -1;
    for (const Group &g : m_groups) {
        const int y = pos.y() - g.top;
        // Groups are taken as ordered downward: a point above this group is above every later one.
        if (y < 0)
            break;
        const int rows = (g.count + m_columns - 1) / m_columns;
        if (y >= rows * RowHeight)
            continue;
        // The gap between box rows hits nothing.
        if (y % RowHeight >= BoxHeight)
            return -1;
        const int n = (y / RowHeight) * m_columns + x / ColumnWidth;
        // Cells past the end of a short last row are empty.
        return n < g.count ? g.first + n : -1;
    }
    return -1;
}

void DietChecklist::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect dirty = event->rect();
    QStyleOptionButton opt;
    opt.initFrom(this);
    const QFontMetrics &fm = opt.fontMetrics;
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, this)
                          + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, this);
    // Focus and hover are stripped from the widget state so that only the current box can show
    // them.
    const QStyle::State base = opt.state & ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    for (const Group &g : std::as_const(m_groups)) {
        const int rows = (g.count + m_columns - 1) / m_columns;
        // Skips groups lying wholly above or below the dirty area.
        if (g.top > dirty.bottom() || g.top + rows * RowHeight < dirty.top())
            continue;
        // Only the rows of the group that cross the part to be drawn.
        const int firstRow = qMax(0, (dirty.top() - g.top) / RowHeight);
        // With a RowHeight of 20, a group top of 100 and a dirty area from 130 to 170, rows 1 to 3
        // of the group are drawn.
        const int lastRow = qMin(rows - 1, (dirty.bottom() - g.top) / RowHeight);
        for (int n = firstRow * m_columns; n < qMin(g.count, (lastRow + 1) * m_columns); ++n) {
            const int row = g.first + n;
            opt.rect = QRect((n % m_columns) * ColumnWidth + FirstLeft, (n / m_columns) * RowHeight + g.top,
                             BoxWidth, BoxHeight);
            if (!opt.rect.intersects(dirty))
                continue;
            opt.state = base | (m_model.isChecked(row) ? QStyle::State_On : QStyle::State_Off);
            // The box with the focus is drawn as a focused check box: the style marks its indicator
            // and draws its focus frame (PE_FrameFocusRect) once the keyboard has moved the focus
            // (see keyPressEvent).
            if (row == m_current && hasFocus())
                opt.state |= QStyle::State_HasFocus;
            if (row == m_pressed && m_pressInside)
                opt.state |= QStyle::State_Sunken;
            // Names too long for the space beside the indicator end in an ellipsis.
            opt.text = fm.elidedText(m_model.name(row), Qt::ElideRight, BoxWidth - indicator);
            style()->drawControl(QStyle::CE_CheckBox, &opt, &p, this);
        }
    }
}

void DietChecklist::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press beside every box sets m_pressed to -1 and changes nothing else.
    m_pressed = boxAt(event->position().toPoint());
    m_pressInside = m_pressed >= 0;
    if (m_pressed >= 0) {
        setCurrent(m_pressed);
        update(boxRect(m_pressed));
    }
}

void DietChecklist::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed < 0)
        return;
    // Dragging off the pressed box draws it raised; dragging back draws it sunken again.
    const bool inside = boxRect(m_pressed).contains(event->position().toPoint());
    if (inside != m_pressInside) {
        m_pressInside = inside;
        update(boxRect(m_pressed));
    }
}

void DietChecklist::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressed < 0)
        return;
    const int row = m_pressed;
    // Ticks only when released over the box that was pressed, as a button does.
    m_pressed = -1;
    if (boxRect(row).contains(event->position().toPoint()))
        toggle(row);
    update(boxRect(row));
}

void DietChecklist::keyPressEvent(QKeyEvent *event)
{
    const int count = m_model.count();
    if (!count) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Without a current row, moves count from row 0.
    const int at = qMax(0, m_current);
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_End:
        // The focus moves by the keyboard: from now on the style shows where it is, as it does after
        // the Tab key.
        if (!window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            if (m_current >= 0)
                update(boxRect(m_current));
        }
        break;
    default:
        break;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        // Space with no current row ticks the first box.
        if (m_current < 0)
            setCurrent(0);
        toggle(m_current);
        return;
    case Qt::Key_Right:
        setCurrent(qMin(count - 1, at + 1));
        return;
    case Qt::Key_Left:
        setCurrent(qMax(0, at - 1));
        return;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        // The same column of the next row, across the gap into the next group as well.
        const int g = groupOf(at);
        if (g < 0)
            return;
        const int n = at - m_groups.at(g).first;
        const int col = n % m_columns;
        if (event->key() == Qt::Key_Down) {
            // Example with 3 columns and a group of 5. From n = 1, Down goes to n = 4. From n = 2
            // the cell below is empty, so it goes to the group's last box, n = 4. From n = 4 it
            // goes to the same column of the next group's first row, or to that group's last box
            // if the group is shorter.
            if (n + m_columns < m_groups.at(g).count)
                setCurrent(at + m_columns);
            else if ((n / m_columns + 1) * m_columns < m_groups.at(g).count)
                setCurrent(m_groups.at(g).first + m_groups.at(g).count - 1); // a shorter last row
            else if (g + 1 < m_groups.size())
                setCurrent(m_groups.at(g + 1).first + qMin(col, m_groups.at(g + 1).count - 1));
        } else {
            if (n >= m_columns)
                setCurrent(at - m_columns);
            else if (g > 0) {
                const Group &prev = m_groups.at(g - 1);
                // Start of the previous group's last row, e.g. 6 for 7 boxes in 3 columns; Up then
                // takes the same column there, or that group's last box.
                const int lastRowStart = ((prev.count - 1) / m_columns) * m_columns;
                setCurrent(prev.first + qMin(lastRowStart + col, prev.count - 1));
            }
        }
        return;
    }
    case Qt::Key_Home:
        setCurrent(0);
        return;
    case Qt::Key_End:
        setCurrent(count - 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DietChecklist::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Gaining focus with no current row makes the first box current.
    if (m_current < 0 && m_model.count())
        m_current = 0;
    if (m_current >= 0)
        update(boxRect(m_current));
}

void DietChecklist::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (m_current >= 0)
        update(boxRect(m_current));
}

void DietChecklist::setCurrent(int row)
{
    if (row == m_current)
        return;
    // Both the old and the new box are repainted so the focus mark moves.
    if (m_current >= 0)
        update(boxRect(m_current));
    m_current = row;
    const QRect r = boxRect(row);
    update(r);
    // Screen readers follow the current box only while the canvas has focus.
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(row);
        QAccessible::updateAccessibility(&focus);
    }
    // Keep it in view in the scroll box around the canvas.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            // Brings the box's centre into view with a vertical margin of one row height.
            area->ensureVisible(r.center().x(), r.center().y(), 0, RowHeight);
            break;
        }
}

void DietChecklist::toggle(int row)
{
    // Rows outside the model, such as -1, are ignored.
    if (row >= 0 && row < m_model.count())
        m_model.setChecked(row, !m_model.isChecked(row));
}
