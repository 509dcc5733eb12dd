#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

// What the updater needs from the operating system, behind one small interface so that the rest of
// the updater stays portable and tests can watch what would be started.
class Platform
{
public:
    virtual ~Platform();

    // The platform in use (the native one unless a test installed another).
    static Platform &instance();
    static void setInstance(Platform *p); // nullptr: back to the native one

    // A temporary folder private to this user (only the user can enter it), with its trailing separator;
    // the temporary copy, the single-instance lock and the self-delete helper live there. Empty when no
    // such folder can be had.
    virtual QString tempDir() const = 0;
    // Writes a fresh copy of source at dest (replacing what is there) and checks that the file now at dest
    // is the one just written; false otherwise. Only such a copy is ever started.
    virtual bool placeCopy(const QString &source, const QString &dest) = 0;
    // Starts a program without waiting; false when it could not be started.
    virtual bool startProgram(const QString &program, const QStringList &args) = 0;
    // "Opens" a file the way the desktop does: a program is started with param as its only argument.
    virtual bool openFile(const QString &file, const QString &param) = 0;
    virtual bool openUrl(const QUrl &url) = 0;
    // Takes the named machine-wide lock and keeps it until the process ends; false when another
    // process holds it.
    virtual bool acquireSingleInstance(const QString &name) = 0;
    // Ends every process whose program file name equals exeName without regard to case (with
    // insideFolder: only those whose program file lies inside it); true when the last matching one was
    // ended. Returns without waiting.
    virtual bool killProcessByName(const QString &exeName, const QString &insideFolder = {}) = 0;
    // Waits until no such process runs any more; false at the time limit.
    virtual bool waitProcessesGone(const QString &exeName, int timeoutMs, const QString &insideFolder = {}) = 0;
    // Leaves a helper beside programFile that deletes it once this process has ended, then itself.
    virtual bool writeSelfDeleteHelper(const QString &programFile) = 0;
};
