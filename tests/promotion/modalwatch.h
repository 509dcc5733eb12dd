#pragma once
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

// Acts on the next modal window that opens (a preview, a dialog) from inside its own event loop, then
// closes it, so a test can click through code that runs modal windows.
class ModalWatch : public QObject
{
public:
    explicit ModalWatch(std::function<void(QWidget *)> onOpen, QWidget *ignore = nullptr)
        : m_onOpen(std::move(onOpen))
        , m_ignore(ignore)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || w == m_ignore)
                return;
            m_timer.stop();
            m_seen = w;
            ++m_count;
            if (m_onOpen)
                m_onOpen(w);
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        });
        m_timer.start();
    }
    int count() const { return m_count; }

private:
    std::function<void(QWidget *)> m_onOpen;
    QPointer<QWidget> m_ignore;
    QPointer<QWidget> m_seen;
    QTimer m_timer;
    int m_count = 0;
};
