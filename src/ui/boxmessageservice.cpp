#include "boxmessageservice.h"
#include "apptitle.h"
#include <QMessageBox>

namespace {
void box(QMessageBox::Icon icon, const QString &text, const QString &title)
{
    QMessageBox mb(icon, title, text, QMessageBox::Ok);
    mb.exec();
}
}

void BoxMessageService::warning(const QString &text, const QString &title)
{
    box(QMessageBox::Warning, text, title);
}

void BoxMessageService::information(const QString &text, const QString &title)
{
    box(QMessageBox::Information, text, title);
}

void BoxMessageService::error(const QString &text, const QString &title)
{
    box(QMessageBox::Critical, text, title);
}

bool BoxMessageService::question(const QString &text, const QString &title)
{
    QMessageBox mb(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    mb.setDefaultButton(QMessageBox::Yes);
    return mb.exec() == QMessageBox::Yes;
}

void BoxMessageService::showMessage(const QString &text)
{
    QMessageBox mb(QMessageBox::NoIcon, AppTitle::get(), text, QMessageBox::Ok);
    mb.exec();
}
