#pragma once
#include "filestamp.h"
#include <QByteArray>
#include <QString>

// One file of the update list.
struct TUpdateFile
{
    QString Name;     // file name only; also the download's and the installed file's name
    QString URL;
    QString DestPath; // folder relative to the installation folder
    bool Terminate = false;

    // Detached signature fetched from URL + ".sig"; empty when none came.
    QByteArray Signature;
    // SHA-256 of the downloaded bytes, taken while they arrived.
    QByteArray Digest;
    // The download file as it was when Digest was taken; only that file, unchanged, is installed.
    FileStamp Download;
};
