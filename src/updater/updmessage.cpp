#include "updmessage.h"
#include <QCoreApplication>
#include <QMessageBox>

namespace UpdMessage {

static Recorder &recorder()
{
    static Recorder r;
    return r;
}

void show(QWidget *parent, const QString &text)
{
    if (recorder()) {
        recorder()(text);
        return;
    }
    // Unattended runs (scripts, the tests of the real program) have nobody to click the box away.
    if (qEnvironmentVariableIntValue("ZARQ2_UPDATER_UNATTENDED") != 0) {
        qWarning("%s", qPrintable(text));
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void setRecorder(Recorder r)
{
    recorder() = std::move(r);
}

}
