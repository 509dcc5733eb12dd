#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A small file system of its own (tmpfs) for seeing what a writer does when the disk fills up.
// Mounting needs root (CI runs as root); elsewhere mounted() is false and skipReason() says why.
class FullDisk
{
public:
    explicit FullDisk(int kib = 512);
    ~FullDisk();

    bool mounted() const { return m_mounted; }
    // Why there is no file system: empty when mounted() or when the mount failed as root (a failure,
    // not a reason to skip).
    QString skipReason() const { return m_skip; }
    QString error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Fills the file system so that about room bytes stay free (whole pages: the file system counts
    // in 4 KiB).
    bool fill(qint64 room = 0);
    // Frees what fill() took.
    void release();
    // Every name in the folder, hidden ones too (for "nothing left behind").
    QStringList names(const QString &folder = {}) const;

    // The file's bytes (empty when it cannot be read).
    static QByteArray read(const QString &path);
    // Writes a file as a test fixture (no checks of its own).
    static void put(const QString &path, const QByteArray &bytes);

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_skip;
    QString m_error;
};

// In a test function: skips without root, fails when root could not mount.
#define REQUIRE_FULL_DISK(disk)                                                                                        \
    do {                                                                                                               \
        if (!(disk).mounted()) {                                                                                       \
            if (!(disk).skipReason().isEmpty())                                                                        \
                QSKIP(qPrintable((disk).skipReason()));                                                                \
            QFAIL(qPrintable((disk).error()));                                                                         \
        }                                                                                                              \
    } while (false)
