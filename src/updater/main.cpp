/*
 * Builds the Qt application inside DisplayGuard's begin and end calls, then exits with
 * RunUpdater's result.
 */
#include "displayguard.h"
#include "qtkorean.h"
#include "startup.h"
#include <QApplication>

int main(int argc, char *argv[])
{
    DisplayGuard::begin("updater");
    QApplication app(argc, argv);
    DisplayGuard::end();
    QtKorean::install();
    return RunUpdater();
}
