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
    // over dest. The new file takes the mode of the file it replaces; a new one 755 for a program, 644
    // otherwise, less the umask; a program may also be run by whoever may read it. False when nothing
    // changed at dest (see error()).
    bool place(const QString &source, const QString &dest, QObject *wnd);
    // Every file is in place: the replaced ones are dropped.
    void commit();
    // Puts back every file replaced so far, newest first, and removes the new ones and new folders.
    void rollback();

    QString error() const { return m_error; }

private:
    struct Placed
    {
        int dirFd = -1;
        QByteArray name;
        QByteArray backup; // empty: there was no file before
    };
    // An open descriptor of dir when it is a folder inside the installation; -1 otherwise.
    int openDir(const QString &dir);
    bool fail(const QString &why);

    QByteArray m_root; // canonical
    std::vector<Placed> m_placed;
    std::vector<QByteArray> m_madeDirs;
    QString m_error;
    int m_serial = 0;
    unsigned m_umask = 022;
};
