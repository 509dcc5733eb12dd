#pragma once
#include "platform.h"
#include <QList>

// Linux: /proc for processes, QLockFile for the single instance, a shell script as self-delete helper,
// a private folder under $XDG_RUNTIME_DIR or the temporary folder for the temporary copy.
class PosixPlatform : public Platform
{
public:
    QString tempDir() const override;
    bool placeCopy(const QString &source, const QString &dest) override;
    bool startProgram(const QString &program, const QStringList &args) override;
    bool openFile(const QString &file, const QString &param) override;
    bool openUrl(const QUrl &url) override;
    bool acquireSingleInstance(const QString &name) override;
    bool killProcessByName(const QString &exeName, const QString &insideFolder = {}) override;
    bool waitProcessesGone(const QString &exeName, int timeoutMs, const QString &insideFolder = {}) override;
    bool writeSelfDeleteHelper(const QString &programFile) override;

    // Processes whose program file name equals exeName without regard to case (this one excluded); with
    // insideFolder, only those whose program file lies inside it.
    static QList<qint64> processesNamed(const QString &exeName, const QString &insideFolder = {});
    // A real folder (no symbolic link) owned by this user that no one else may enter or change.
    static bool isPrivateDir(const QString &path);
    // The stable private folder's name below base ($XDG_RUNTIME_DIR: without the user id).
    static QString stableDirName(bool runtimeDir);
    // How long the helper keeps trying before it gives up.
    static constexpr int SelfDeleteSeconds = 60;
};
