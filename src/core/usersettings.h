#pragma once
#include <QString>

// Per-user string settings: value Ident of key Section directly below HKEY_CURRENT_USER.
QString ReadUserSetting(const QString &Section, const QString &Ident, const QString &Default);
void WriteUserSetting(const QString &Section, const QString &Ident, const QString &Value);
