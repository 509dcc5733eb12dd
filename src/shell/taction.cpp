/*
 * Tracks the actions a form host has taken over and adds each one to the owning widget.
 */
#include "taction.h"
#include <QWidget>

TActionList::TActionList(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("ActionList"));
}

void TActionList::add(QAction *action)
{
    if (!action || m_actions.contains(action))
        return;
    m_actions.append(action);
    if (auto *w = qobject_cast<QWidget *>(parent()))
        w->addAction(action);
}

QList<QAction *> TActionList::actions() const
{
    QList<QAction *> out;
    // QPointer reads null once its action is freed, so dead entries are skipped here.
    for (const auto &a : m_actions)
        if (a)
            out.append(a.data());
    return out;
}
