#pragma once
#include <QString>

// The updater's two stages. Started without a parameter (the copy in the installation folder) it records
// the installation folder, copies itself to the temporary folder and starts that copy with "/copyrun";
// the copy checks the update list, updates or starts the main program, and has itself deleted at the end.

// The start sequence, after the application object exists; returns the exit code (always 0).
int RunUpdater();

// Sets AppPath and CmdParam; true for the working stage.
bool InitUpdater();
void StartTempCopy();
QString GetTempDir();
bool WriteUpdaterPath();
QString ReadUpdaterPath();
void StartMainProgram();
void CleanupUpdater();
void WriteSelfDeleteBatch();
// True when this process runs from the temporary copy.
bool RunsFromTempCopy();
