#pragma once
#include <QDateTime>
#include <QMainWindow>

// The main window. Holds the gym identity that the login fills and the printed sheets read.
class TfmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfmMain(QWidget *parent = nullptr);
    ~TfmMain() override;

    QString FGymName;
    QString FWebAddress;
    QString FTel;
    QString FMartialArt;
    QString FBrandName;

    void SetBrandName(const QString &Value);

    // Forwarded to the hosted forms, each only when it differs from the value handed over last.
    void SetUid(const QString &Value);
    void SetSelectedUids(const QString &Value);
    void SetTestDate(const QDateTime &Value);
    // Guidance text and mode for the member list in the left panel.
    void SetMessageText(const QString &Value);
    void SetMessageMode(int Value);

    QString FUid;
    QString FSelectedUids;
    QDateTime FTestDate;
    QString FMessageText;
    int FMessageMode = 0;
};

// The single main window, set while it exists.
extern TfmMain *fmMain;
