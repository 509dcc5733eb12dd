#include "global.h"
#include "platform.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

UpdaterState &G()
{
    static UpdaterState s;
    return s;
}

void ResetUpdaterState()
{
    G() = UpdaterState();
}

static qint64 kiloBytes(qint64 bytes)
{
    // Rounded up; 0 (and a size that was not stated) still shows 1 KB.
    qint64 k = bytes > std::numeric_limits<qint64>::max() - 1023 ? bytes / 1024 + 1 : (bytes + 1023) / 1024;
    return k == 0 ? 1 : k;
}

static QString grouped(qint64 n)
{
    QString digits = QString::number(n < 0 ? -n : n);
    const QString sep = QLocale().groupSeparator();
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, sep);
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

QString FormatKBNumber(qint64 bytes)
{
    return grouped(kiloBytes(bytes));
}

QString FormatKB(qint64 bytes)
{
    return FormatKBNumber(bytes) + QStringLiteral(" KB");
}

bool KillProcessByName(const QString &exeName, const QString &insideFolder)
{
    return Platform::instance().killProcessByName(exeName, insideFolder);
}

QString FloatText(double v)
{
    return QString::number(v, 'g', 15);
}

// A path of the list relative to the installation folder: backslashes are separators, and a leading one
// still means the installation folder itself (the list's paths are appended to AppPath).
static QString relativePart(const QString &listText)
{
    QString r = QString(listText).replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    return r;
}

static QString underAppPath(const QString &listText)
{
    const QString rel = relativePart(listText);
    if (G().AppPath.isEmpty()) // no recorded folder: relative to the current folder
        return QDir::cleanPath(rel.isEmpty() ? QStringLiteral(".") : rel);
    return QDir::cleanPath(G().AppPath + QLatin1Char('/') + rel);
}

QString DownloadDir()
{
    return underAppPath(QLatin1String(UpdNames::DownloadFolder));
}

QString DownloadedFile(const TUpdateFile &f, int index)
{
    return underAppPath(QLatin1String(UpdNames::DownloadFolder) + QLatin1Char('/') + QString::number(index + 1)
                        + QLatin1Char('-') + f.Name);
}

QString DestinationDir(const TUpdateFile &f)
{
    return underAppPath(f.DestPath);
}

QString InstalledFile(const TUpdateFile &f)
{
    return underAppPath(relativePart(f.DestPath) + QLatin1Char('/') + f.Name);
}

static bool leavesFolder(const QString &listText)
{
    const QString rel = QDir::cleanPath(QStringLiteral("./") + relativePart(listText));
    return rel == QLatin1String("..") || rel.startsWith(QLatin1String("../"));
}

QString ProgramFile(const QString &rel)
{
    if (rel.isEmpty() || leavesFolder(rel))
        return {};
    return underAppPath(rel);
}

QString RefusalReason(const TUpdateFile &f)
{
    const QString name = f.Name;
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("Invalid File Name");
    if (leavesFolder(f.DestPath))
        return QStringLiteral("Invalid Destination");
    // The settings and the key that vouches for the files are never replaced through the list.
    const QString target = InstalledFile(f);
    for (const char *protectedName : {UpdNames::UpdateIni, UpdNames::PublisherKey})
        if (target.compare(underAppPath(QLatin1String(protectedName)), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Protected File");
    return {};
}

bool IsProgramImage(const QByteArray &head)
{
    return head.startsWith("MZ") || head.startsWith("\x7F" "ELF") || head.startsWith("#!");
}
