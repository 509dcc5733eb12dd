#pragma once
#include <QString>

// The application title: what the task bar shows and the prefix of the main window's captions.
namespace AppTitle {
QString get();
void set(const QString &title);
// "자르밋PAPS(쿠델라) TEL. " followed by the support telephone of Config.ini [Settings] SupportTel.
QString fromSettings();
}
