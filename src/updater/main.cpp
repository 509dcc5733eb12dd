#include "qtkorean.h"
#include "startup.h"
#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtKorean::install();
    return RunUpdater();
}
