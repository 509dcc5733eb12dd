#pragma once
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
};

// The single main window, set while it exists.
extern TfmMain *fmMain;
