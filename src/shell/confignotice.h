#pragma once
#include <QString>

// What the program says once at start when Config.ini is not beside it: that it is missing and which
// values take its place. Empty when the file is there.
namespace ConfigNotice {
QString missingConfig();
}
