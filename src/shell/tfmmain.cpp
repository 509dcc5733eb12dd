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
