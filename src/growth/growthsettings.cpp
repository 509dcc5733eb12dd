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

bool setSteps(double havg, double wavg)
{
    IniFile ini(configFile());
    const bool a = ini.writeFloat(QStringLiteral("Data"), QStringLiteral("HAVG"), havg);
    const bool b = ini.writeFloat(QStringLiteral("Data"), QStringLiteral("WAVG"), wavg);
    return a && b;
}

}
