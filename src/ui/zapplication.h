#pragma once
#include <QApplication>
#include <exception>

// The application object. An exception that escapes an event handler is shown in the default error box
// (the exception's own message) and the program goes on, as users of the old program know it.
class ZApplication : public QApplication
{
    Q_OBJECT
public:
    ZApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // The text the default error box shows for an exception.
    static QString describe(std::exception_ptr e);
    static void showException(std::exception_ptr e);
};

// Runs a handler; its failure goes to the default error box here, before it can unwind through the
// widget that delivered the event. False when the handler threw.
template <class F>
bool guarded(F &&f)
{
    try {
        f();
        return true;
    } catch (...) {
        ZApplication::showException(std::current_exception());
        return false;
    }
}
