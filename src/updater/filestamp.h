#pragma once
#include <QtGlobal>

struct stat;

// What a file was at one moment: which file it was (device and inode), its size, its modification time
// and its change time. The change time is the system's own: no program can set it, and every write,
// truncation, new name or new mode moves it. Two stamps of one file are equal only while nothing of it
// changed in between.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1; // -1: no file was stamped
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // nanoseconds

    static FileStamp of(const struct stat &st);
    // The file open at fd; an invalid stamp when it cannot be asked.
    static FileStamp ofDescriptor(int fd);
    bool isValid() const { return size >= 0; }
    bool sameFile(const FileStamp &o) const { return device == o.device && inode == o.inode; }
    bool operator==(const FileStamp &) const = default;
};
