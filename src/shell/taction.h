#pragma once
#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// A command object of a form. When a form is hosted, its actions join the host's action list so that
// their shortcuts work in the window that holds the host; the action that asked for a hosted form is
// disabled while that form is shown. Menu items and bar buttons are not such actions.
class TAction : public QAction
{
    Q_OBJECT
public:
    using QAction::QAction;
};

// The actions that a form host has taken over. The actions stay their forms' own: each leaves the list
// when its form is freed.
class TActionList : public QObject
{
    Q_OBJECT
public:
    explicit TActionList(QObject *owner);

    // Registers the action with the window that owns the list.
    void add(QAction *action);
    QList<QAction *> actions() const;

private:
    QList<QPointer<QAction>> m_actions;
};
