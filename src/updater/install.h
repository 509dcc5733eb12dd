#pragma once
#include "filestamp.h"
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class QObject;

// Puts the files of a release in place as one piece: each file is written as a new file beside its
// destination, flushed to disk, given its mode and renamed over the destination; the files it replaces
// are kept until the release is committed and are put back by rollback() (also when the object goes
// without a commit), so the installation holds the old release or the new one, never a mix. Destinations
// are never reached through a symbolic link that leads out of the installation folder, and a destination
// that is a link itself is refused.
//
// Every step is first noted in a journal in the installation folder (`.install-journal-<pid>-<run>`,
// locked while its run lives), so that a run killed half way is settled by the next one: recover() puts
// the old release back, or, when the kill came after the commit had begun, finishes the new one, and
// removes the files the run had made aside.
class StagedInstall
{
public:
    // Why a step failed, as the user is told it (causeText()).
    enum class Cause { None, ReadOnly, NoSpace, Missing, Changed, NotAFile, Outside, Other };

    explicit StagedInstall(const QString &root);
    ~StagedInstall();
    StagedInstall(const StagedInstall &) = delete;
    StagedInstall &operator=(const StagedInstall &) = delete;

    // Creates dir (only its last level) when it does not exist; false when it cannot be or lies outside.
    bool makeDir(const QString &dir);
    // Puts the download source in place at dest, provided it is still the file `verified` describes (the
    // download as it was when its digest was taken) and nothing changed it since, up to the rename: a
    // download replaced or changed after its check is refused (Cause::Changed). The file is copied (with
    // the copy's progress messages to wnd) into a new file beside dest, or, when it is this user's and on
    // the same file system, that very file is given the new name instead (the messages are the same). The
    // new file takes the mode of the file it replaces; a new one 755 for a program, 644 otherwise, less the
    // umask; a program may also be run by whoever may read it. False when nothing changed at dest.
    bool place(const QString &source, const FileStamp &verified, const QString &dest, QObject *wnd);
    // The same for a file the updater rewrites itself (update.ini): its text now (read without following a
    // link; empty when there is none) goes through edit into the new file beside dest.
    bool rewrite(const QString &dest, const std::function<QByteArray(const QByteArray &current)> &edit);
    // Every file is in place: the replaced ones are dropped. False (and everything put back) when the
    // release could not be marked as complete on disk.
    bool commit();
    // Puts back every file replaced so far, newest first, and removes the new ones and new folders.
    void rollback();

    // Settles what killed runs left in the installation folder root: their journals and the files these
    // name, nothing else. The number of runs settled.
    static int recover(const QString &root);

    // The last failure: its cause, and the details for the log (the system's own words included).
    Cause cause() const { return m_cause; }
    QString error() const { return m_error; }
    // A cause in a few Korean words, for the window's log and message box.
    static QString causeText(Cause cause);
    // The cause of a failed system call, from its errno.
    static Cause causeOf(int err);

private:
    // One file being staged: its folder, its names and what it replaces.
    struct Target
    {
        QString dest;
        int dirFd = -1;
        QByteArray name, temp, backup;
        bool existed = false;
        unsigned oldMode = 0;
    };
    // Opens dest's folder, notes the step in the journal; false (nothing made) when it cannot be staged.
    bool begin(const QString &dest, Target *t);
    // The new file fd is made: gives it its mode, puts it on disk and renames it over the destination,
    // after `sound` has confirmed (with the new file's stamp once its mode is given) that it holds what was
    // checked; the stamp must not move before the rename either. Closes fd and, on failure, t.dirFd.
    bool finish(Target &t, int fd, bool program, const std::function<bool(const FileStamp &made)> &sound);
    // An open descriptor of dir when it is a folder inside the installation (rel: its path from the
    // installation folder as the system resolves it); -1 otherwise.
    int openDir(const QString &dir, QByteArray *rel);
    bool note(const QByteArray &record);
    void closeDirs();
    bool fail(Cause cause, const QString &why);
    // A failed system call on what: errno is read first, before anything else can change it.
    bool failSystem(const QString &what);

    QByteArray m_root; // canonical
    int m_rootFd = -1;
    int m_journal = -1;
    QByteArray m_journalName;
    std::vector<int> m_dirFds; // of the folders files were placed in
    QString m_error;
    Cause m_cause = Cause::None;
    unsigned m_umask = 022;
};
