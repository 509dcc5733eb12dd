/*
 * Turns Qt's fatal message about a missing display into a short note on stderr and an exit with
 * status 1. begin installs a handler that holds every non-fatal message. end restores the handler
 * that begin replaced and replays the held messages through it in order, so they are only delayed.
 * A fatal message in between prints the note, then what Qt reported, and the process stops there.
 */
#include "displayguard.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct Held {
    QtMsgType type;
    QString category;
    QString text;
};

const char *g_program = "";
QtMessageHandler g_previous = nullptr;
QList<Held> g_held;

// Non-fatal messages are only held. A fatal one never returns, because _Exit skips atexit handlers
// and Qt's own abort.
void guardHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        g_held.append({type, QString::fromLatin1(context.category ? context.category : ""), message});
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray shown = display.isEmpty() ? QByteArrayLiteral("DISPLAY가 비어 있음") : "DISPLAY=" + display;
    std::fprintf(stderr,
                 "%s: 창을 띄울 디스플레이를 찾지 못했습니다 (%s). 화면 없이 실행하려면 QT_QPA_PLATFORM=offscreen %s, "
                 "가상 화면에서 실행하려면 xvfb-run -a %s 처럼 실행하십시오.\n",
                 g_program, shown.constData(), g_program, g_program);
    // What Qt found, without its closing advice to reinstall the program.
    bool said = false;
    for (const Held &h : std::as_const(g_held))
        if (h.type != QtDebugMsg && !h.text.contains(QLatin1String("Reinstalling"))) {
            std::fprintf(stderr, "  (%s)\n", qPrintable(h.text));
            said = true;
        }
    // Used only when no held message was printed: the first line of the fatal text, cut before
    // Qt's advice.
    const QString first = message.section(QLatin1Char('\n'), 0, 0).section(QLatin1String(" Reinstalling"), 0, 0).trimmed();
    if (!said && !first.isEmpty())
        std::fprintf(stderr, "  (%s)\n", qPrintable(first));
    std::fflush(stderr);
    std::_Exit(1);
}

}

void DisplayGuard::begin(const char *program)
{
    g_program = program;
    g_held.clear();
    g_previous = qInstallMessageHandler(guardHandler);
}

void DisplayGuard::end()
{
    qInstallMessageHandler(g_previous);
    const QList<Held> held = std::exchange(g_held, {});
    for (const Held &h : held) {
        const QByteArray category = h.category.toLatin1();
        // A category that was null when held was stored as an empty string, so it is passed back
        // as null.
        QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? nullptr : category.constData());
        if (g_previous)
            g_previous(h.type, context, h.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(h.text));
    }
}
