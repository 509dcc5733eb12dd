#pragma once
#include <QString>
#include <functional>

class QWidget;

// The updater's message boxes. Tests install a recorder so that nothing waits for a click.
namespace UpdMessage {
// A plain message box that the user confirms; with ZARQ2_UPDATER_UNATTENDED=1 the text goes to the
// standard error instead.
void show(QWidget *parent, const QString &text);
using Recorder = std::function<void(const QString &text)>;
void setRecorder(Recorder r); // empty: real message boxes again
}
