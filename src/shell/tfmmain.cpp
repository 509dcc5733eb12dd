#include "tfmmain.h"

TfmMain *fmMain = nullptr;

TfmMain::TfmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMain"));
    fmMain = this;
    setWindowState(windowState() | Qt::WindowMaximized);
}

TfmMain::~TfmMain()
{
    if (fmMain == this)
        fmMain = nullptr;
}

void TfmMain::SetBrandName(const QString &Value)
{
    FBrandName = Value;
}

// Until the form hosts exist these only keep the values.
void TfmMain::SetUid(const QString &Value)
{
    FUid = Value;
}

void TfmMain::SetSelectedUids(const QString &Value)
{
    FSelectedUids = Value;
}

void TfmMain::SetTestDate(const QDateTime &Value)
{
    FTestDate = Value;
}

void TfmMain::SetMessageText(const QString &Value)
{
    FMessageText = Value;
}

void TfmMain::SetMessageMode(int Value)
{
    FMessageMode = Value;
}
