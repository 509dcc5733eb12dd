/*
 * Creates the data module, registers it as the global DM and sets up its three connections:
 * database names, auto-connect, read-committed, a read/write timeout from Config.ini and one
 * section each of a shared option file. LoadGymSettings points the gym connection at the
 * registry's target when TGym finds it there, and at Config.ini's otherwise. NextId gives the next
 * number after a column's maximum.
 */
#include "tdm.h"
#include "inifile.h"
#include "programdir.h"
#include "registry.h"
#include "tgym.h"

TDM *DM = nullptr;

TDM::TDM(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    DM = this;
    DataModuleCreate();
}

TDM::~TDM()
{
    // DM is cleared only while it still points here, so destroying an older instance after a newer
    // one leaves the newer one registered.
    if (DM == this)
        DM = nullptr;
}

void TDM::DataModuleCreate()
{
    conmorvelta.setDatabase(QStringLiteral("morvelta"));
    conmorvelta.setAutoConnect(true);
    conmorvelta.setReadCommitted(true);
    conSaju.setDatabase(QStringLiteral("mirabase"));
    conSaju.setAutoConnect(true);
    ZCon.setReadCommitted(true);
    // How long a statement may wait for a silent server before it ends in an error.
    IniFile ini(ProgramDir::file(QStringLiteral("Config.ini")));
    const int timeout = ini.readInteger(QStringLiteral("Settings"), QStringLiteral("DbTimeout"),
                                        int(db::Connection::DefaultReadWriteTimeout));
    for (db::Connection *c : {&ZCon, &conmorvelta, &conSaju})
        c->setReadWriteTimeout(timeout > 0 ? unsigned(timeout) : db::Connection::DefaultReadWriteTimeout);
    setOptionFile(db::defaultOptionFile());
    ZCon.disconnect();
}

void TDM::setOptionFile(const QString &path)
{
    ZCon.setOptionFile(path, QStringLiteral("gym"));
    conmorvelta.setOptionFile(path, QStringLiteral("central"));
    conSaju.setOptionFile(path, QStringLiteral("calendar"));
}

void TDM::LoadGymSettings()
{
    TGym gym;
    gym.FConnection = &ZCon;
    // The registry target wins over Config.ini. If the key then fails to open, ZCon keeps its
    // settings and Config.ini is not read.
    if (gym.HasGymSettings()) {
        Registry reg(Registry::CurrentUser);
        if (reg.openKey(QString::fromLatin1(TGym::GymKey), true)) {
            ZCon.setHostName(reg.readString(QStringLiteral("GymDomain")));
            ZCon.setDatabase(reg.readString(QStringLiteral("GymDB")));
        }
        return;
    }
    IniFile ini(ProgramDir::file(QStringLiteral("Config.ini")));
    ZCon.setHostName(ini.readString(QStringLiteral("host"), QStringLiteral("host")));
    ZCon.setDatabase(ini.readString(QStringLiteral("host"), QStringLiteral("DBName")));
}

DataSet TDM::OpenQuery(const QString &SQL)
{
    return ZCon.select(SQL);
}

int NextId(const QString &Field, const QString &Table)
{
    DataSet ds = DM->ZCon.select(QStringLiteral("Select ifnull(Max(%1),0) from %2")
                                     .arg(db::Connection::quoteIdentifier(Field), db::Connection::quoteIdentifier(Table)));
    // ifnull turns an empty table's null maximum into 0, so the result is 1; a maximum of 41 gives
    // 42.
    return ds.rowCount() ? ds.value(0, 0).toInt() + 1 : 1;
}
