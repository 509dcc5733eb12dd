#pragma once
#include <QString>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class QProgressDialog;
class QWidget;

// Long work of the report engine (export, print, opening a prepared report) runs on a thread of its
// own while the window shows a progress dialog with 취소 and goes on painting.
//
// The work counts its steps (pages) with step(); once the user has cancelled, step() answers false
// and the work stops at the next page and leaves nothing behind. Code that runs without run()
// around it (tests, benchmarks, the program's own prints) sees step() answer true always.
class ReportWork
{
public:
    struct State
    {
        std::atomic<int> done{0};
        std::atomic<bool> cancelled{false};
        int total = 0;
        bool step(int n = 1)
        {
            done.fetch_add(n, std::memory_order_relaxed);
            return !cancelled.load(std::memory_order_relaxed);
        }
        bool reach(int n)
        {
            done.store(n, std::memory_order_relaxed);
            return !cancelled.load(std::memory_order_relaxed);
        }
    };

    // Runs work on a thread of its own and waits for it, handling events meanwhile; the dialog
    // ("label" over a bar of total steps, 취소) shows once the work has taken a moment. False when
    // the user cancelled. Without a running application object the work simply runs here.
    static bool run(QWidget *parent, const QString &label, int total, const std::function<void()> &work);

    // The state of the work running on this thread (nullptr outside run()); work that spreads over
    // more threads hands it on to them.
    static State *current();
    // Counts n steps of the current work: false once it has been cancelled.
    static bool step(int n = 1);
    // Sets the steps done so far (work that measures itself, such as bytes read).
    static bool reach(int done);
    static bool cancelled();

    // Tests: called on the window's thread with the dialog each time the bar moves.
    using Observer = std::function<void(QProgressDialog *dialog, int done)>;
    static void setObserver(Observer observer);

    // Runs f on the application's thread, waiting for it: right here when called there, otherwise
    // through that thread's event loop (which run() and wait() keep going).
    static void onGuiThread(const std::function<void()> &f);
    // Joins threads the work started; on the application's thread meanwhile it answers their
    // onGuiThread() calls (and paints), so that they never wait for each other.
    static void wait(std::vector<std::thread> &threads, const std::atomic<int> &running);

    // Runs f with state as this thread's current work (for threads the work starts itself).
    static void within(State *state, const std::function<void()> &f);
};
