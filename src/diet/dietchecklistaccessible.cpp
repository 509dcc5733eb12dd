/*
 * Makes the diet checklist readable by screen readers. A factory, put in place by install(),
 * answers for each DietChecklist widget with a pane. The pane's children are the painted boxes: it
 * gets each box from the canvas through accessibleBox and maps points and focus to rows through
 * boxAt and currentBox. Each box reads its name, tick, place and state from the canvas by row, and
 * its actions call back into the canvas. A box holds its canvas by QPointer, so once the canvas is
 * gone the box reports itself invalid.
 */
#include "dietchecklistaccessible.h"
#include "dietchecklist.h"
#include <QKeySequence>
#include <QWidget>

namespace {
// Matches on the class name and on the object being a widget before the static cast; any other
// object gets null, leaving it to other factories or the default interfaces.
QAccessibleInterface *checklistFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("DietChecklist") && object && object->isWidgetType())
        return new DietChecklistAccessible(static_cast<DietChecklist *>(object));
    return nullptr;
}
}

// ---------------------------------------------------------------- the canvas

DietChecklistAccessible::DietChecklistAccessible(DietChecklist *list)
    : QAccessibleWidget(list, QAccessible::Pane)
{
}

void DietChecklistAccessible::install()
{
    // The comma expression runs installFactory inside the static's one-time initialisation, so
    // repeated calls never install the factory a second time.
    static const bool installed = (QAccessible::installFactory(checklistFactory), true);
    Q_UNUSED(installed);
}

DietChecklist *DietChecklistAccessible::list() const
{
    return static_cast<DietChecklist *>(widget());
}

int DietChecklistAccessible::childCount() const
{
    return list()->model()->count();
}

QAccessibleInterface *DietChecklistAccessible::child(int index) const
{
    return list()->accessibleBox(index);
}

int DietChecklistAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *box = dynamic_cast<const DietChecklistBoxAccessible *>(child);
    // Only box interfaces whose parent is this pane count, and a row at or past the current count
    // gives -1.
    if (!box || box->parent() != this)
        return -1;
    return box->row() < childCount() ? box->row() : -1;
}

QAccessibleInterface *DietChecklistAccessible::childAt(int x, int y) const
{
    // x and y are global; a point on no box makes boxAt return -1, for which accessibleBox gives
    // null.
    return list()->accessibleBox(list()->boxAt(list()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface *DietChecklistAccessible::focusChild() const
{
    // Without keyboard focus on the canvas no box is focused; with focus but no current box (-1)
    // the result is null too.
    return list()->hasFocus() ? list()->accessibleBox(list()->currentBox()) : nullptr;
}

// ---------------------------------------------------------------- one box

DietChecklistBoxAccessible::DietChecklistBoxAccessible(DietChecklist *list, int row)
    : m_list(list)
    , m_row(row)
{
}

bool DietChecklistBoxAccessible::isValid() const
{
    return m_list && m_row >= 0 && m_row < m_list->model()->count();
}

QWindow *DietChecklistBoxAccessible::window() const
{
    return m_list ? m_list->window()->windowHandle() : nullptr;
}

QAccessibleInterface *DietChecklistBoxAccessible::parent() const
{
    return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
}

QString DietChecklistBoxAccessible::text(QAccessible::Text t) const
{
    if (!isValid() || t != QAccessible::Name)
        return {};
    return m_list->model()->name(m_row);
}

QRect DietChecklistBoxAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect r = m_list->boxRect(m_row);
    return QRect(m_list->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State DietChecklistBoxAccessible::state() const
{
    QAccessible::State s;
    // A box whose canvas is gone or whose row is out of range reports only invalid.
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.checkable = true;
    s.checked = m_list->model()->isChecked(m_row);
    s.focusable = true;
    s.focused = m_list->hasFocus() && m_list->currentBox() == m_row;
    s.disabled = !m_list->isEnabled();
    s.invisible = !m_list->isVisible();
    // Only the boxes in the scroll box's view can be seen.
    s.offscreen = !m_list->visibleRegion().intersects(m_list->boxRect(m_row));
    return s;
}

void *DietChecklistBoxAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList DietChecklistBoxAccessible::actionNames() const
{
    if (!isValid() || !m_list->isEnabled())
        return {};
    return {toggleAction(), setFocusAction()};
}

void DietChecklistBoxAccessible::doAction(const QString &actionName)
{
    if (!isValid() || !m_list->isEnabled())
        return;
    if (actionName == toggleAction()) {
        m_list->toggle(m_row);
    } else if (actionName == setFocusAction()) {
        m_list->setFocus(Qt::OtherFocusReason);
        m_list->setCurrent(m_row);
    }
}

QStringList DietChecklistBoxAccessible::keyBindingsForAction(const QString &actionName) const
{
    // Space is the only binding, shown in the platform's native key text; the focus action has
    // none.
    if (actionName == toggleAction())
        return {QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText)};
    return {};
}
