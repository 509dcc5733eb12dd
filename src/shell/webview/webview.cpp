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
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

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

    // Input is read on a thread of its own; the lines are handled on the window's.
    std::thread([&app, &view] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QByteArray text = QByteArray::fromStdString(line).trimmed();
            if (text.startsWith("url "))
                QMetaObject::invokeMethod(&app, [&view, to = QUrl::fromEncoded(text.mid(4))] { view.setUrl(to); },
                                          Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    }).detach();
    return app.exec();
}
