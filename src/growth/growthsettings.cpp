/*
 * Reads and writes the monthly height and weight steps in the Data section of Config.ini in the
 * program's folder. Each call opens its own IniFile on that path.
 */
#include "growthsettings.h"
#include "inifile.h"
#include "messageservice.h"
#include "programdir.h"
#include <QDir>

namespace GrowthSettings {

QString configFile()
{
    return ProgramDir::file(QStringLiteral("Config.ini"));
}

double heightStep()
{
    return IniFile(configFile()).readFloat(QStringLiteral("Data"), QStringLiteral("HAVG"), 0.5);
}

double weightStep()
{
    return IniFile(configFile()).readFloat(QStringLiteral("Data"), QStringLiteral("WAVG"), 0.36);
}

// Stops at the first write that fails, so HAVG may be stored without WAVG; the error text comes
// from that IniFile.
bool setSteps(double havg, double wavg, QString *error)
{
    IniFile ini(configFile());
    if (ini.writeFloat(QStringLiteral("Data"), QStringLiteral("HAVG"), havg)
        && ini.writeFloat(QStringLiteral("Data"), QStringLiteral("WAVG"), wavg))
        return true;
    if (error)
        *error = ini.error();
    return false;
}

bool readableOrSay(const QString &title)
{
    if (IniFile(configFile()).readable())
        return true;
    MessageService::instance().error(
        QStringLiteral("설정 파일을 읽을 수 없어 설정을 바꿀 수 없습니다.\n%1").arg(QDir::toNativeSeparators(configFile())),
        title);
    return false;
}

}
