#pragma once
#include "platform.h"
#include <QList>

// Linux: /proc for processes, QLockFile for the single instance, a shell script as self-delete helper.
class PosixPlatform : public Platform
{
public:
    QString tempDir() const override;
    bool startProgram(const QString &program, const QStringList &args) override;
    bool openFile(const QString &file, const QString &param) override;
    bool openUrl(const QUrl &url) override;
    bool acquireSingleInstance(const QString &name) override;
    bool killProcessByName(const QString &exeName) override;
    bool waitProcessesGone(const QString &exeName, int timeoutMs) override;
    bool writeSelfDeleteHelper(const QString &programFile) override;

    // Processes whose program file name equals exeName without regard to case (this one excluded).
    static QList<qint64> processesNamed(const QString &exeName);
    // How long the helper keeps trying before it gives up.
    static constexpr int SelfDeleteSeconds = 60;
};
