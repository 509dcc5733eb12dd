#pragma once
#include "tupdatefilelist.h"
#include <QString>
#include <memory>

// Names the updater shares with the installation and the operating system.
namespace UpdNames {
inline constexpr char RegistryKey[] = "\\SOFTWARE\\KWQ\\quellrift";
inline constexpr char RegistryValue[] = "updaterpath";
inline constexpr char TempCopy[] = "quellrift_.exe";
inline constexpr char CopyRunParam[] = "/copyrun";
inline constexpr char SingleInstance[] = "muteAutoQuellrift";
inline constexpr char UpdateIni[] = "update.ini";
inline constexpr char DownloadFolder[] = "update";
// The publisher's Ed25519 public key(s), PEM, beside update.ini. No list entry may replace it.
inline constexpr char PublisherKey[] = "publisher.pem";
inline constexpr char UserAgent[] = "Mozilla/4.0 (compatible; ICS)";
inline constexpr char Accept[] = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
}

// The updater's process-wide values; everything zero, empty or false at the start.
struct UpdaterState
{
    QString AppPath; // installation folder with its trailing separator
    QString CmdParam;
    std::unique_ptr<TUpdateFileList> FileList;

    double LocalVersion = 0;
    int LocalBuild = 0;
    int LocalSpecial = 0;
    QString UpdateUrl;
    QString MainExe;
    bool UpdateCheck = false;
    bool MainRun = false;

    double RemoteVersion = 0;
    int RemoteBuild = 0;
    int RemoteSpecial = 0;
    bool BuildEnabled = false;
    bool SpecialEnabled = false;
    QString Description;
    QString NewMainExe;
    QString AppName;
    QString AfterRun;
    bool AutoStart = false;
    bool AfterClose = false;

    bool UpdateNeeded = false;
    int FileCount = 0;
    int CurIndex = 0;
    qint64 FileSize = 0;
    qint64 Received = 0;

    // Limits of the transfers (milliseconds, bytes). update.ini may set those of the downloads
    // ([updater] MaxDownloadMB, DownloadTimeout, StallTimeout, StallMinBytes); tests shorten them.
    int ListTimeoutMs = 30000;
    qint64 ListMaxBytes = 1024 * 1024;
    qint64 MaxDownloadBytes = qint64(512) * 1024 * 1024;
    int DownloadTimeoutMs = 10 * 60 * 1000;
    // A download fails when fewer than StallMinBytes arrive in any StallTimeoutMs: a stall or a trickle.
    int StallTimeoutMs = 30000;
    qint64 StallMinBytes = 32 * 1024;
    int KillWaitMs = 5000;
};

UpdaterState &G();
// Back to the start values (tests run many updates in one process).
void ResetUpdaterState();

// Size texts of the progress label: whole kilobytes rounded up, at least 1, digits grouped.
QString FormatKB(qint64 bytes);
QString FormatKBNumber(qint64 bytes);

// Ends every running process whose program file name equals exeName without regard to case; with
// insideFolder, only those whose program file lies inside that folder.
bool KillProcessByName(const QString &exeName, const QString &insideFolder = {});

// "1.5", "2": up to 15 significant digits, no trailing zeros, '.' as the decimal point.
QString FloatText(double v);

// Paths below AppPath. Backslashes of the list count as folder separators.
QString DownloadDir();
// The download of the list's entry at index: named by its place in the list as well, so two entries of one
// name (in two folders) never share a file.
QString DownloadedFile(const TUpdateFile &f, int index);
QString DestinationDir(const TUpdateFile &f);
QString InstalledFile(const TUpdateFile &f);

// A program named in update.ini or the list, below AppPath; empty when the name leads out of the folder.
QString ProgramFile(const QString &rel);

// Why an entry may not be downloaded or installed; empty when it may.
QString RefusalReason(const TUpdateFile &f);

// Windows images (MZ), ELF images and scripts with "#!" are program files: they run. head: the file's first
// bytes (four are enough).
bool IsProgramImage(const QByteArray &head);
