#pragma once
#include <QString>
#include <QStringList>

// Per-user and per-machine settings. On Windows the real registry; elsewhere one INI file per hive
// (HKEY_CURRENT_USER.ini, HKEY_LOCAL_MACHINE.ini) under the user's configuration folder, with one
// section per key path. Key paths are written as on Windows ("\qavr\morvelta\").
class Registry
{
public:
    enum Hive { CurrentUser, LocalMachine };

    explicit Registry(Hive hive = CurrentUser);

    // Opens a key; with canCreate a missing key is created. False when it cannot be opened.
    bool openKey(const QString &key, bool canCreate);
    void closeKey();
    bool keyExists(const QString &key) const;
    bool valueExists(const QString &name) const;
    QString readString(const QString &name) const;
    bool writeString(const QString &name, const QString &value);
    bool deleteValue(const QString &name);

    // Folder of the hive files off Windows; tests move it.
    static QString root();
    static void setRoot(const QString &dir);

private:
    QString hiveFile() const;
    static QString normalise(const QString &key);

    Hive m_hive;
    QString m_key; // normalised, empty when no key is open
    bool m_open = false;
};
