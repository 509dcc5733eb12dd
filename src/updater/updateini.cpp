/*
 * Connects update.ini with the shared updater state. ReadUpdateIni loads the installed version,
 * addresses, switches and download limits. UpdatedIniText takes the file's current bytes and
 * returns new bytes that carry the offered version after an installation. ReadMakerSite returns
 * the homepage for the window's link.
 */
#include "updateini.h"
#include "global.h"
#include "inifile.h"
#include "valuetext.h"
#include <limits>

QString UpdateIniPath()
{
    return G().AppPath + QLatin1String(UpdNames::UpdateIni);
}

bool ReadUpdateIni()
{
    UpdaterState &s = G();
    const IniFile ini(UpdateIniPath());
    s.LocalVersion = ini.readFloat(QStringLiteral("CurrentVersion"), QStringLiteral("version"), 0);
    s.LocalBuild = ini.readInteger(QStringLiteral("CurrentVersion"), QStringLiteral("build"), 0);
    s.LocalSpecial = ini.readInteger(QStringLiteral("CurrentVersion"), QStringLiteral("Special"), 0);
    s.UpdateUrl = ini.readString(QStringLiteral("updater"), QStringLiteral("updateurl"));
    s.MainExe = ini.readString(QStringLiteral("main"), QStringLiteral("MainExe"));
    // updatecheck falls back to true and MainRun to false when the key is missing or unreadable.
    s.UpdateCheck = ValueText::toBool(ini.readString(QStringLiteral("main"), QStringLiteral("updatecheck")), true);
    s.MainRun = ValueText::toBool(ini.readString(QStringLiteral("main"), QStringLiteral("MainRun")), false);
    // Limits of the downloads; a missing, zero or negative value keeps the default.
    const QString u = QStringLiteral("updater");
    // The value is widened to 64 bits before it is multiplied, so a large count cannot overflow:
    // 100 becomes 104857600 bytes.
    if (const int mb = ini.readInteger(u, QStringLiteral("MaxDownloadMB"), 0); mb > 0)
        s.MaxDownloadBytes = qint64(mb) * 1024 * 1024;
    if (const int sec = ini.readInteger(u, QStringLiteral("DownloadTimeout"), 0); sec > 0)
        s.DownloadTimeoutMs = int(qMin<qint64>(qint64(sec) * 1000, std::numeric_limits<int>::max()));
    if (const int sec = ini.readInteger(u, QStringLiteral("StallTimeout"), 0); sec > 0)
        s.StallTimeoutMs = int(qMin<qint64>(qint64(sec) * 1000, std::numeric_limits<int>::max()));
    if (const int bytes = ini.readInteger(u, QStringLiteral("StallMinBytes"), 0); bytes > 0)
        s.StallMinBytes = bytes;
    return !s.UpdateUrl.isEmpty() && s.UpdateCheck;
}

QByteArray UpdatedIniText(const QByteArray &current)
{
    const UpdaterState &s = G();
    IniFile ini = IniFile::fromBytes(current);
    // The main program and the update address are written only when the list supplied them, so an
    // empty value keeps the old entry.
    if (!s.NewMainExe.isEmpty())
        ini.writeString(QStringLiteral("main"), QStringLiteral("MainExe"), s.NewMainExe);
    ini.writeString(QStringLiteral("main"), QStringLiteral("MainRun"), s.MainRun ? QStringLiteral("True") : QStringLiteral("False"));
    if (!s.UpdateUrl.isEmpty())
        ini.writeString(QStringLiteral("updater"), QStringLiteral("updateurl"), s.UpdateUrl);
    // The remote version, special and build become the installed values, so the next check
    // compares against what this update offered.
    ini.writeString(QStringLiteral("CurrentVersion"), QStringLiteral("version"), FloatText(s.RemoteVersion));
    ini.writeInteger(QStringLiteral("CurrentVersion"), QStringLiteral("special"), s.RemoteSpecial);
    ini.writeInteger(QStringLiteral("CurrentVersion"), QStringLiteral("build"), s.RemoteBuild);
    return ini.bytes();
}

QString ReadMakerSite()
{
    return IniFile(UpdateIniPath()).readString(QStringLiteral("updater"), QStringLiteral("homepage")).trimmed();
}
