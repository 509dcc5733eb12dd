#pragma once
#include <QString>

// Value texts of update.ini and of the update list.
namespace ValueText {
// "true"/"false" in any case, or a number (0 is false, any other true); anything else gives def.
bool toBool(const QString &text, bool def);
// Decimal, or hexadecimal after "$"; anything else (also a decimal beyond 32 bits) gives 0.
int toInt(const QString &text);
// Decimal number with '.' or ',' as the decimal point; anything else gives 0.
double toVersion(const QString &text);
}
