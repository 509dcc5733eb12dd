#include "growthsettings.h"
#include "inifile.h"
#include "programdir.h"

namespace GrowthSettings {

QString configFile()
{
    return ProgramDir::file(QStringLiteral("Config.ini"));
}

QString portText()
{
    return IniFile(configFile()).readString(QStringLiteral("Com"), QStringLiteral("cport"), QStringLiteral("1"));
}

int portNumber()
{
    return IniFile(configFile()).readInteger(QStringLiteral("Com"), QStringLiteral("cport"), 1);
}

double heightStep()
{
    return IniFile(configFile()).readFloat(QStringLiteral("Data"), QStringLiteral("HAVG"), 0.5);
}

double weightStep()
{
    return IniFile(configFile()).readFloat(QStringLiteral("Data"), QStringLiteral("WAVG"), 0.36);
}

bool setPortNumber(int n)
{
    return IniFile(configFile()).writeInteger(QStringLiteral("Com"), QStringLiteral("cport"), n);
}

bool setSteps(double havg, double wavg)
{
    IniFile ini(configFile());
    const bool a = ini.writeFloat(QStringLiteral("Data"), QStringLiteral("HAVG"), havg);
    const bool b = ini.writeFloat(QStringLiteral("Data"), QStringLiteral("WAVG"), wavg);
    return a && b;
}

}
