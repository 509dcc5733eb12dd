#pragma once
#include <QEvent>

// The updater window's private messages, with their numbers kept as event types.
enum UpdaterMessage : int {
    WM_DOCHEADER = 12048,
    WM_DOCDATA = 12049,
    WM_DOCEND = 12050,
    WM_NEXTFILE = 12051,
    WM_SHOWUPDATER = 13048,
    WM_CLOSEUPDATER = 13049,
    WM_COPYSTART = 14048,
    WM_COPYPROGRESS = 14049,
    WM_COPYEND = 14050,
    WM_UPDATEDONE = 15050,
};

class UpdaterEvent : public QEvent
{
public:
    explicit UpdaterEvent(UpdaterMessage msg, qint64 wParam = 0, qint64 lParam = 0)
        : QEvent(QEvent::Type(int(msg)))
        , WParam(wParam)
        , LParam(lParam)
    {
    }
    qint64 WParam;
    qint64 LParam;
};
