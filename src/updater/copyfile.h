#pragma once
#include <QString>

class QObject;

// Copies Source to Dest in blocks of CopyBlockSize bytes, telling Wnd (WM_COPYSTART, WM_COPYPROGRESS
// after each block, WM_COPYEND) as it goes; Dest gets the source's modification time and permissions.
// False when nothing or not everything was copied.
bool CopyFileWithProgress(const QString &Source, const QString &Dest, QObject *Wnd);

inline constexpr int CopyBlockSize = 3073;
