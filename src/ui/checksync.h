#pragma once
#include <QAbstractItemView>
#include <QEvent>
#include <QPointer>

// Ticks and selection of the grids with a "선택" column: the ticks are the truth, the selection only
// shows them. Shared by the fitness-test screen and its editors.

// Posted by a form to itself when the focused row of its grid changes, so that the re-selection runs
// after the grid has finished its own focus handling.
constexpr int WM_CHECK_SYNC = 11024; // WM_USER + 10000

class CheckSyncEvent : public QEvent
{
public:
    explicit CheckSyncEvent(QAbstractItemView *view)
        : QEvent(QEvent::Type(WM_CHECK_SYNC))
        , View(view)
    {
    }
    QPointer<QAbstractItemView> View;
};

// Selects exactly the rows whose tick is set (the view's model is a DataSetModel with a check column);
// every other row is unselected. The current index stays where it is.
void SyncCheckSelection(QAbstractItemView *View);
