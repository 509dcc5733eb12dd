/*
 * Builds stamps from stat results, turning seconds and nanoseconds into one nanosecond count.
 */
#include "filestamp.h"
#include <sys/stat.h>

FileStamp FileStamp::of(const struct stat &st)
{
    FileStamp s;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

FileStamp FileStamp::ofDescriptor(int fd)
{
    struct stat st;
    // A negative descriptor or a failed fstat gives the default stamp, invalid through its size of
    // -1.
    return fd >= 0 && ::fstat(fd, &st) == 0 ? of(st) : FileStamp();
}
