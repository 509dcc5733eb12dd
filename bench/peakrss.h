#pragma once
#include <QByteArray>
#include <QFile>
#include <QList>

// The process's peak resident memory in KiB (VmHWM), or -1 where /proc cannot tell.
inline long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
