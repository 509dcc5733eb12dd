// The notices page's browser: a program of its own that the notices form starts and whose window the form
// takes into itself. The browser engine starts and draws in this process, so the program's window never
// waits for it, and the program's window stays an ordinary one.
//
// Arguments: the page's address (encoded) and "--lang=<code>" for the engine's own pages.
// It talks in lines. Out: "window <id>" once its window is ready to be taken in, "url <address>" when the
// page's address changes, "loaded 1" or "loaded 0" when a page has finished loading, "keys 1" or
// "keys 0" when its window takes or loses the keyboard. In: "url <address>"
// goes to another page. It ends when its input closes, which is also what happens when the program ends.
#include <QApplication>
#include <QMouseEvent>
#include <QUrl>
#include <QWebEngineView>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace {

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A click into the page gives it the keyboard: the window belongs to another program's window, so no
// window manager hands it the focus.
class ClickFocus : public QObject
{
public:
    using QObject::QObject;
    QWidget *view = nullptr;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && view->windowHandle() && !view->isActiveWindow())
            view->windowHandle()->requestActivate();
        return false;
    }
};

// Reads the lines of the standard input on a thread of its own until the input closes or stop() is
// called; stop() wakes a read that waits and joins the thread.
class InputLines
{
public:
    using Line = std::function<void(const QByteArray &)>;
    InputLines(Line line, std::function<void()> ended)
    {
#ifdef Q_OS_UNIX
        // Not handed on to the engine's helper processes.
        if (::pipe(m_wake) != 0)
            m_wake[0] = m_wake[1] = -1;
        for (int fd : m_wake)
            if (fd >= 0)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
#endif
        m_thread = std::thread([this, line = std::move(line), ended = std::move(ended)] {
            QByteArray pending;
            char buffer[4096];
            qint64 n;
            while ((n = readSome(buffer, sizeof buffer)) > 0) {
                pending.append(buffer, n);
                qsizetype end;
                while ((end = pending.indexOf('\n')) >= 0) {
                    line(pending.left(end).trimmed());
                    pending.remove(0, end + 1);
                }
            }
            if (m_stopping)
                return;
            if (!pending.trimmed().isEmpty())
                line(pending.trimmed()); // the last line, without its line end
            ended();
        });
    }
    ~InputLines() { stop(); }

    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_stopping = true;
#ifdef Q_OS_UNIX
        if (m_wake[1] >= 0) {
            const char c = 0;
            [[maybe_unused]] const auto written = ::write(m_wake[1], &c, 1);
        }
#else
        // A read that has not started yet when the cancel comes is cancelled at the next try.
        while (!m_ended) {
            if (HANDLE reader = m_reader.load())
                ::CancelSynchronousIo(reader);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
#endif
        m_thread.join();
#ifdef Q_OS_UNIX
        for (int fd : m_wake)
            if (fd >= 0)
                ::close(fd);
#else
        if (HANDLE reader = m_reader.load())
            ::CloseHandle(reader);
#endif
    }

private:
    // Up to size bytes of the input; 0 at its end, on an error and once stop() has been called.
    qint64 readSome(char *data, size_t size)
    {
#ifdef Q_OS_UNIX
        for (;;) {
            if (m_stopping)
                return 0;
            pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (::poll(fds, m_wake[0] >= 0 ? 2 : 1, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return 0;
            }
            if (m_stopping || (fds[1].revents & POLLIN))
                return 0;
            const ssize_t n = ::read(STDIN_FILENO, data, size);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return n > 0 ? qint64(n) : 0;
        }
#else
        if (!m_reader.load()) {
            HANDLE self = nullptr;
            ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &self, 0, FALSE,
                              DUPLICATE_SAME_ACCESS);
            m_reader = self;
        }
        DWORD got = 0;
        const bool ok = !m_stopping
            && ::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), data, DWORD(size), &got, nullptr);
        if (!ok || got == 0) {
            m_ended = true;
            return 0;
        }
        return qint64(got);
#endif
    }

    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
#ifdef Q_OS_UNIX
    int m_wake[2] = {-1, -1};
#else
    std::atomic<HANDLE> m_reader{nullptr};
    std::atomic<bool> m_ended{false};
#endif
};

}

int main(int argc, char **argv)
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QUrl url;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--lang=")) {
            if (!flags.contains("--lang="))
                flags += ' ' + arg;
        } else if (!arg.startsWith('-')) {
            url = QUrl::fromEncoded(arg);
        }
    }
    // The engine reads its flags when it starts.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    QWebEngineView view;
    // Drawn out of sight, outside the window manager's reach, until the program takes the window in.
    view.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    view.setGeometry(-30000, -30000, 467, 387);
    QObject::connect(&view, &QWebEngineView::urlChanged, [](const QUrl &to) { say("url " + to.toEncoded()); });
    QObject::connect(&view, &QWebEngineView::loadFinished, [](bool ok) { say(ok ? "loaded 1" : "loaded 0"); });
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [](QWindow *window) { say(window ? "keys 1" : "keys 0"); });
    ClickFocus focus;
    focus.view = &view;
    app.installEventFilter(&focus);
    if (!url.isEmpty())
        view.setUrl(url);
    view.show();
    say("window " + QByteArray::number(quint64(view.winId())));

    // Input is read on a thread of its own; the lines are handled on the window's. The thread is ended
    // and joined before the window and the application go, however the event loop ends.
    InputLines input([&app, &view](const QByteArray &text) {
        if (text.startsWith("url "))
            QMetaObject::invokeMethod(&app, [&view, to = QUrl::fromEncoded(text.mid(4))] { view.setUrl(to); },
                                      Qt::QueuedConnection);
    }, [&app] { QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection); });
    const int code = app.exec();
    input.stop();
    return code;
}
