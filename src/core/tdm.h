#pragma once
#include "dataset.h"
#include "db/connection.h"
#include <QObject>

// The data module: the one holder of the program's three database connections.
class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    db::Connection ZCon;        // the gym's own database; closed until the login
    db::Connection conmorvelta; // central account database "morvelta", opened on first use
    db::Connection conSaju;     // calendar database "mirabase", opened on first use

    void DataModuleCreate();
    // Copies the gym target (registry, else Config.ini) into ZCon's settings without reconnecting.
    void LoadGymSettings();
    // Runs SQL on the gym connection and returns its rows.
    DataSet OpenQuery(const QString &SQL);
    // Points the connections at an option file (tests use their own).
    void setOptionFile(const QString &path);
};

// The single instance, set while one exists.
extern TDM *DM;

// Largest value of Field in Table plus 1; 1 for an empty table. Field and Table are program-chosen names.
int NextId(const QString &Field, const QString &Table);
