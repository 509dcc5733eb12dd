/*
 * Runs long report work on a worker thread while the application thread keeps its event loop going
 * and a modal progress dialog follows a shared State. A thread-local pointer names the State of
 * the work on each thread, so the static step(), reach() and cancelled() find it without being
 * passed one. within() sets and restores that pointer, and run() and onGuiThread() use it to carry
 * a State across threads. The cancel button only sets the State's flag; the work notices it at its
 * next step() and returns on its own.
 */
#include "reportwork.h"
#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <exception>
#include <thread>

namespace {

// Null on any thread outside run() or within(), which makes step() and reach() answer true and
// cancelled() false.
thread_local ReportWork::State *currentState = nullptr;

// A function-local static, so the observer exists on first use whatever order static objects are
// built in.
ReportWork::Observer &observer()
{
    static ReportWork::Observer o;
    return o;
}

} // namespace

ReportWork::State *ReportWork::current()
{
    return currentState;
}

bool ReportWork::step(int n)
{
    return currentState ? currentState->step(n) : true;
}

bool ReportWork::reach(int done)
{
    return currentState ? currentState->reach(done) : true;
}

bool ReportWork::cancelled()
{
    return currentState && currentState->cancelled.load(std::memory_order_relaxed);
}

void ReportWork::setObserver(Observer o)
{
    observer() = std::move(o);
}

namespace {
bool onAppThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Without an application object every thread counts as the application's, so onGuiThread()
    // then calls f directly.
    return !app || QThread::currentThread() == app->thread();
}
} // namespace

void ReportWork::onGuiThread(const std::function<void()> &f)
{
    if (onAppThread()) {
        f();
        return;
    }
    // The calling thread's work state goes along, so that steps counted there still count.
    State *state = currentState;
    // Blocking: the caller waits until the lambda has run on the application thread, which keeps
    // the reference-captured f and state alive for it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { within(state, f); }, Qt::BlockingQueuedConnection);
}

void ReportWork::wait(std::vector<std::thread> &threads, const std::atomic<int> &running)
{
    // Only the application thread pumps events here, without user input, so workers blocked in
    // onGuiThread() get answered; any other thread goes straight to joining.
    if (onAppThread() && QCoreApplication::instance()) {
        QEventLoop loop;
        while (running.load() > 0)
            loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    for (auto &t : threads)
        t.join();
}

void ReportWork::within(State *state, const std::function<void()> &f)
{
    State *outer = currentState;
    currentState = state;
    try {
        f();
    } catch (...) {
        // Restored before rethrowing, so an exception leaves this thread's current work as it was
        // before the call.
        currentState = outer;
        throw;
    }
    currentState = outer;
}

bool ReportWork::run(QWidget *parent, const QString &label, int total, const std::function<void()> &work)
{
    State state;
    // At least one step, so the dialog's range is never empty.
    state.total = qMax(1, total);
    // Outside a widget application, or off its thread, no dialog can be shown, so the work runs
    // inline with the state still current.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        within(&state, work);
        return !state.cancelled;
    }

    QProgressDialog dialog(label, QStringLiteral("취소"), 0, state.total, parent);
    dialog.setWindowTitle(parent ? parent->window()->windowTitle() : QString());
    dialog.setWindowModality(Qt::WindowModal);
    // The dialog neither closes nor resets when the bar reaches its maximum; it is hidden only
    // after the worker has been joined.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(500);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&state] { state.cancelled = true; });

    std::atomic<bool> finished{false};
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            within(&state, work);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        // Queued to the loop's thread; the empty call only ends processEvents' wait so that the
        // finished flag is read again.
        QMetaObject::invokeMethod(&loop, [] {}, Qt::QueuedConnection); // wakes the loop below
    });

    auto show = [&] {
        if (dialog.wasCanceled())
            state.cancelled = true;
        // Clamped to total because the work may count more steps than it announced.
        const int done = qMin(state.done.load(), state.total);
        if (done != dialog.value())
            dialog.setValue(done);
        if (observer())
            observer()(&dialog, done);
    };
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, show);
    poll.start();
    show();
    // Input reaches the window only once the modal dialog stands over it: a click before that must
    // not start a second piece of work on the same pages.
    while (!finished)
        loop.processEvents(QEventLoop::WaitForMoreEvents
                           | (dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents));
    worker.join();
    poll.stop();
    dialog.hide();
    if (failure)
        std::rethrow_exception(failure);
    return !state.cancelled;
}
