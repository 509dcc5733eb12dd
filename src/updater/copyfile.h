#pragma once
#include <QString>

class QFile;
class QObject;

// Copies Source to Dest in blocks of CopyBlockSize bytes, telling Wnd (WM_COPYSTART, WM_COPYPROGRESS
// after each block, WM_COPYEND) as it goes; Dest gets the source's modification time and permissions.
// False when nothing or not everything was copied.
bool CopyFileWithProgress(const QString &Source, const QString &Dest, QObject *Wnd);

// The same copy into a file the caller has opened for writing (it stays open and keeps its own mode);
// Dest gets the source's modification time.
bool CopyFileWithProgress(const QString &Source, QFile &Dest, QObject *Wnd);
// The same copy from a file the caller has opened for reading (it stays open). On failure errno tells
// why (0 when the source ended before its size).
bool CopyFileWithProgress(int Source, QFile &Dest, QObject *Wnd);

// The messages of a successful copy of size bytes, for a file that got its new name without being copied:
// the window shows the same steps either way.
void ReportCopyInPlace(qint64 size, QObject *Wnd);
inline constexpr int CopyBlockSize = 3073;
