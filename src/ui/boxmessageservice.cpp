#include "boxmessageservice.h"
#include "apptitle.h"
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QToolTip>
#include <QWidget>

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

void BoxMessageService::notice(const QString &text)
{
    // A balloon under the field being edited; it goes by itself, typing goes on.
    // Never a modal box here: the note comes from inside a key press.
    QWidget *at = QApplication::focusWidget();
    const QPoint where = at ? at->mapToGlobal(QPoint(0, at->height())) : QCursor::pos();
    QToolTip::showText(where, text, at, QRect(), 4000);
}
