#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

class QObject;

// Puts the files of a release in place as one piece: each file is written as a new file beside its
// destination, flushed to disk, given its mode and renamed over the destination; the files it replaces
// are kept until the release is committed and are put back by rollback() (also when the object goes
// without a commit), so the installation holds the old release or the new one, never a mix. Destinations
// are never reached through a symbolic link that leads out of the installation folder, and a destination
// that is a link itself is refused.
//
// Every step is first noted in a journal in the installation folder (`.install-journal-<pid>`, locked
// while its run lives), so that a run killed half way is settled by the next one: recover() puts the old
// release back, or, when the kill came after the commit had begun, finishes the new one, and removes the
// files the run had made aside.
class StagedInstall
{
public:
    explicit StagedInstall(const QString &root);
    ~StagedInstall();
    StagedInstall(const StagedInstall &) = delete;
    StagedInstall &operator=(const StagedInstall &) = delete;

    // Creates dir (only its last level) when it does not exist; false when it cannot be or lies outside.
    bool makeDir(const QString &dir);
    // Copies source (with the copy's progress messages to wnd) into a new file beside dest and renames it
    // over dest; a source of this user on the same file system is given the new name instead of being
    // copied (the messages are the same). The new file takes the mode of the file it replaces; a new one 755 for a program, 644
    // otherwise, less the umask; a program may also be run by whoever may read it. False when nothing
    // changed at dest (see error()).
    bool place(const QString &source, const QString &dest, QObject *wnd);
    // Every file is in place: the replaced ones are dropped. False (and everything put back) when the
    // release could not be marked as complete on disk.
    bool commit();
    // Puts back every file replaced so far, newest first, and removes the new ones and new folders.
    void rollback();

    // Settles what killed runs left in the installation folder root: their journals and the files these
    // name, nothing else. The number of runs settled.
    static int recover(const QString &root);

    QString error() const { return m_error; }

private:
    // An open descriptor of dir when it is a folder inside the installation (rel: its path from the
    // installation folder as the system resolves it); -1 otherwise.
    int openDir(const QString &dir, QByteArray *rel);
    bool note(const QByteArray &record);
    void closeDirs();
    bool fail(const QString &why);

    QByteArray m_root; // canonical
    int m_rootFd = -1;
    int m_journal = -1;
    QByteArray m_journalName;
    std::vector<int> m_dirFds; // of the folders files were placed in
    QString m_error;
    int m_serial = 0;
    unsigned m_umask = 022;
};
