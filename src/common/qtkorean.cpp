#include "qtkorean.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

int QtKorean::install()
{
    int loaded = 0;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalog : {"qtbase", "qtserialport", "qtwebengine"}) {
        auto *t = new QTranslator(QCoreApplication::instance());
        if (t->load(QLatin1String(catalog) + QLatin1String("_ko"), dir) && QCoreApplication::installTranslator(t))
            ++loaded;
        else
            delete t;
    }
    return loaded;
}
