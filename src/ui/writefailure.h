#pragma once
#include <QString>

// A write that did not happen is always told to the user, with its reason, in the program's error box
// (the same box and text as an exception that reaches the default error box). The screen keeps what was
// typed, so the user can try again.
namespace WriteFailure {
void report(const QString &reason, const QString &what = {});
}
