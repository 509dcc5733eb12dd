#include "startup.h"
#include "global.h"
#include "install.h"
#include "platform.h"
#include "registry.h"
#include "tdm.h"
#include "tfmain.h"
#include "updateini.h"
#include "updmessage.h"
#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString GetTempDir()
{
    return Platform::instance().tempDir();
}

bool WriteUpdaterPath()
{
    Registry reg(Registry::LocalMachine);
    return reg.openKey(QLatin1String(UpdNames::RegistryKey), true)
           && reg.writeString(QLatin1String(UpdNames::RegistryValue), G().AppPath);
}

QString ReadUpdaterPath()
{
    Registry reg(Registry::LocalMachine);
    if (!reg.openKey(QLatin1String(UpdNames::RegistryKey), false))
        return {};
    return reg.readString(QLatin1String(UpdNames::RegistryValue));
}

bool InitUpdater()
{
    UpdaterState &s = G();
    s.AppPath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    s.CmdParam = QCoreApplication::arguments().value(1).trimmed();
    if (s.CmdParam.isEmpty()) {
        StartTempCopy();
        return false;
    }
    s.FileList = std::make_unique<TUpdateFileList>();
    s.AppPath = ReadUpdaterPath();
    // Every path is AppPath + a name: a folder recorded without its separator still gets one.
    if (!s.AppPath.isEmpty() && !s.AppPath.endsWith(QLatin1Char('/')) && !s.AppPath.endsWith(QLatin1Char('\\')))
        s.AppPath += QLatin1Char('/');
    return true;
}

void StartTempCopy()
{
    if (!WriteUpdaterPath()) {
        // Without the recorded folder the copy would not find the installation: no working stage.
        const QString text = QStringLiteral("Failed to set data for '%1'").arg(QLatin1String(UpdNames::RegistryValue));
        qCritical("%s", qPrintable(text));
        UpdMessage::show(nullptr, text);
        return;
    }
    // The copy goes into a folder only this user can change, as a file this run has just written: a file
    // someone else put there is never started.
    const QString temp = GetTempDir();
    const QString copy = temp + QLatin1String(UpdNames::TempCopy);
    Platform &p = Platform::instance();
    if (!temp.isEmpty() && p.placeCopy(QCoreApplication::applicationFilePath(), copy)) {
        p.startProgram(copy, {QLatin1String(UpdNames::CopyRunParam)});
        return;
    }
    // No working stage this time; the main program still starts as update.ini says.
    qWarning("no private temporary copy could be made%s; no update check this time",
             temp.isEmpty() ? " (no private temporary folder)" : "");
    ReadUpdateIni();
    StartMainProgram();
}

void StartMainProgram()
{
    const UpdaterState &s = G();
    if (s.MainExe.isEmpty() || !s.MainRun)
        return;
    const QString path = ProgramFile(s.MainExe);
    if (!path.isEmpty())
        Platform::instance().openFile(path, s.AppPath);
}

bool RunsFromTempCopy()
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    const QFileInfo copy(GetTempDir() + QLatin1String(UpdNames::TempCopy));
    return copy.exists() && self.canonicalFilePath() == copy.canonicalFilePath();
}

void WriteSelfDeleteBatch()
{
    if (!Platform::instance().writeSelfDeleteHelper(QCoreApplication::applicationFilePath()))
        qWarning("the self-delete helper could not be written beside %s",
                 qPrintable(QCoreApplication::applicationFilePath()));
}

void CleanupUpdater()
{
    UpdaterState &s = G();
    s.FileList.reset();
    // Only the temporary copy deletes itself; an installed updater started with a parameter stays.
    if (!s.CmdParam.isEmpty() && RunsFromTempCopy())
        WriteSelfDeleteBatch();
    const QString downloads = DownloadDir();
    if (QFileInfo(downloads).isDir())
        QDir().rmdir(downloads); // only when empty
}

int RunUpdater()
{
    if (InitUpdater()) {
        // A second working stage ends here, before it fetches anything or starts anything.
        if (!Platform::instance().acquireSingleInstance(QLatin1String(UpdNames::SingleInstance)))
            return 0;
        // A run killed while it installed leaves the folder half done: it is settled before the update
        // check or the main program looks at it.
        if (!G().AppPath.isEmpty())
            StagedInstall::recover(G().AppPath);
        auto *DM = new TDM(qApp);
        Q_UNUSED(DM);
        if (G().UpdateNeeded) {
            QCoreApplication::setApplicationName(QStringLiteral("QAVR경영솔루션"));
            TfMain fMain;
            // The window's work (also an automatic start) runs inside this loop; whatever closes the
            // window ends it, so the clean-up below always follows.
            QEventLoop loop;
            QObject::connect(&fMain, &TfMain::closed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
            fMain.show();
            loop.exec();
        } else {
            StartMainProgram();
        }
    }
    CleanupUpdater();
    return 0;
}
