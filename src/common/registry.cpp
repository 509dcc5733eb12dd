/*
 * Keeps registry-style values: on Windows through QSettings on the native registry path, elsewhere
 * through IniFile on one hive file under root(), with the normalised key path as the section name.
 * openKey() must succeed before any value call does anything. Each value call opens the registry
 * or file anew, so nothing is cached between calls.
 */
#include "registry.h"
#include "inifile.h"
#include <QDir>
#include <QStandardPaths>
#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {
QString &rootOverride()
{
    static QString r;
    return r;
}
}

Registry::Registry(Hive hive)
    : m_hive(hive)
{
}

QString Registry::root()
{
    if (!rootOverride().isEmpty())
        return rootOverride();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("zarq2");
}

void Registry::setRoot(const QString &dir)
{
    rootOverride() = dir;
}

QString Registry::normalise(const QString &key)
{
    // Both kinds of slash count, and empty parts are dropped: "/qavr//morvelta\" becomes
    // "qavr\morvelta".
    QStringList parts = QString(key).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

QString Registry::hiveFile() const
{
    return QDir(root()).filePath(m_hive == CurrentUser ? "HKEY_CURRENT_USER.ini" : "HKEY_LOCAL_MACHINE.ini");
}

#ifdef Q_OS_WIN
static QString nativePath(Registry::Hive hive, const QString &key)
{
    return QString(hive == Registry::CurrentUser ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\") + key;
}
#endif

bool Registry::keyExists(const QString &key) const
{
    QString k = normalise(key);
#ifdef Q_OS_WIN
    QSettings s(nativePath(m_hive, k), QSettings::NativeFormat);
    return !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
#else
    return IniFile(hiveFile()).sectionExists(k.isEmpty() ? QStringLiteral("\\") : k);
#endif
}

bool Registry::openKey(const QString &key, bool canCreate)
{
    QString k = normalise(key);
    // A failed open leaves no key open, even one that was open before.
    m_open = false;
    if (!keyExists(k)) {
        if (!canCreate)
            return false;
#ifndef Q_OS_WIN
        // The hive folder is made first, since the INI write cannot create it.
        QDir().mkpath(root());
        // Writing and then deleting a placeholder value leaves just the section header; if either
        // step fails, the key is not opened.
        IniFile ini(hiveFile());
        // An empty section header stands for an empty key.
        if (!ini.writeString(k, QStringLiteral("@"), QString()) || !ini.deleteKey(k, QStringLiteral("@")))
            return false;
#endif
    }
    m_key = k;
    m_open = true;
    return true;
}

void Registry::closeKey()
{
    m_open = false;
    m_key.clear();
}

bool Registry::valueExists(const QString &name) const
{
    // With no key open, every value call gives false or empty text.
    if (!m_open)
        return false;
#ifdef Q_OS_WIN
    return QSettings(nativePath(m_hive, m_key), QSettings::NativeFormat).contains(name);
#else
    return IniFile(hiveFile()).valueExists(m_key, name);
#endif
}

QString Registry::readString(const QString &name) const
{
    if (!m_open)
        return {};
#ifdef Q_OS_WIN
    return QSettings(nativePath(m_hive, m_key), QSettings::NativeFormat).value(name).toString();
#else
    return IniFile(hiveFile()).readString(m_key, name);
#endif
}

bool Registry::writeString(const QString &name, const QString &value)
{
    if (!m_open)
        return false;
#ifdef Q_OS_WIN
    QSettings s(nativePath(m_hive, m_key), QSettings::NativeFormat);
    s.setValue(name, value);
    s.sync();
    // The sync makes a failure to store the value show in the status.
    return s.status() == QSettings::NoError;
#else
    // The hive folder may not exist yet when the key was opened without being created.
    QDir().mkpath(root());
    // Quoted, so that blanks at either end survive the INI reader's trimming.
    return IniFile(hiveFile()).writeString(m_key, name, QLatin1Char('"') + value + QLatin1Char('"'));
#endif
}

bool Registry::deleteValue(const QString &name)
{
    if (!m_open)
        return false;
#ifdef Q_OS_WIN
    QSettings(nativePath(m_hive, m_key), QSettings::NativeFormat).remove(name);
    // Removing a value reports success whether or not it was there.
    return true;
#else
    // A missing value or key counts as success, as IniFile::deleteKey() gives it.
    return IniFile(hiveFile()).deleteKey(m_key, name);
#endif
}
