#include "growthsettings.h"
#include "inifile.h"
#include "programdir.h"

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

}
