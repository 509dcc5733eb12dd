/*
 * Runs a database call on one long-lived helper thread while the GUI thread waits, so windows keep
 * repainting during a slow statement. Worker::run hands the call to the helper and optionally runs
 * a meanwhile function alongside it. The helper stores any exception and signals completion, and
 * run rethrows that exception on the calling thread.
 */
#include "blockingcall.h"
#include "dberror.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <mysql.h>

namespace db {

namespace {

// Set on the helper thread: a statement of a block that already runs there runs at once.
thread_local bool t_helper = false;

// One helper thread for the whole program: there is one statement in flight at a time.
class Worker
{
public:
    ~Worker()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void run(const std::function<void()> &call, const std::function<void()> &meanwhile)
    {
        std::unique_lock lock(m_mutex);
        // The helper thread is started on first use.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { loop(); });
        // m_call points at the caller's function, which stays alive because run does not return
        // before m_done is set.
        m_call = &call;
        m_done = false;
        m_error = nullptr;
        m_wake.notify_all();
        std::exception_ptr ownError;
        // meanwhile runs on this thread at the same time as the call; its exception is thrown only
        // if the call itself did not throw.
        if (meanwhile) {
            lock.unlock();
            try {
                meanwhile();
            } catch (...) {
                ownError = std::current_exception();
            }
            lock.lock();
        }
        // Short statements end here without touching the event loop.
        if (!m_finished.wait_for(lock, std::chrono::milliseconds(80), [this] { return m_done; })) {
            // m_events is set while the lock from the wait is still held, so the helper either has
            // already finished or will see the loop and post a quit to it.
            QEventLoop events;
            m_events = &events;
            lock.unlock();
            const auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers
                               | QEventLoop::X11ExcludeTimers;
            for (;;) {
                // Repeats until m_done is seen under the lock, since exec may return before the
                // call has ended.
                events.exec(flags);
                std::lock_guard check(m_mutex);
                if (m_done) {
                    m_events = nullptr;
                    break;
                }
            }
            lock.lock();
        }
        m_call = nullptr;
        if (m_error)
            std::rethrow_exception(std::exchange(m_error, nullptr));
        if (ownError)
            std::rethrow_exception(ownError);
    }

private:
    void loop()
    {
        // Each thread using the MySQL client library initialises it; t_helper makes nested
        // runBlocking calls from the call run inline.
        mysql_thread_init();
        t_helper = true;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || (m_call && !m_done); });
            if (m_stop)
                break;
            const std::function<void()> *call = m_call;
            lock.unlock();
            std::exception_ptr error;
            try {
                (*call)();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            m_error = error;
            m_done = true;
            m_finished.notify_all();
            if (m_events)
                QMetaObject::invokeMethod(m_events, "quit", Qt::QueuedConnection);
        }
        lock.unlock();
        mysql_thread_end();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::thread m_thread;
    const std::function<void()> *m_call = nullptr;
    bool m_done = true;
    bool m_stop = false;
    std::exception_ptr m_error;
    QEventLoop *m_events = nullptr;
};

bool s_inFlight = false;

}

void runBlocking(const std::function<void()> &call)
{
    runBlocking(call, nullptr);
}

void runBlocking(const std::function<void()> &call, const std::function<void()> &meanwhile)
{
    if (t_helper) {
        if (meanwhile)
            meanwhile();
        call();
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    // Only the GUI thread of a QGuiApplication goes through the helper; other threads and console
    // programs run the call directly.
    const bool windows = app && app->inherits("QGuiApplication") && QThread::currentThread() == app->thread();
    if (!windows) {
        if (meanwhile)
            meanwhile();
        call();
        return;
    }
    // A repaint handler must never reach the database while a statement is in flight.
    if (s_inFlight)
        throw DbError(QStringLiteral("다른 데이터베이스 작업이 끝나지 않았습니다. 잠시 후 다시 시도하십시오."));
    // Cleared on both normal and exceptional return, so a failed statement does not block later
    // ones.
    s_inFlight = true;
    static Worker worker;
    try {
        worker.run(call, meanwhile);
    } catch (...) {
        s_inFlight = false;
        throw;
    }
    s_inFlight = false;
}

}
