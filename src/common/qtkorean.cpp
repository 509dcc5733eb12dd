#include "qtkorean.h"
#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts Qt shows that its Korean catalogue does not hold (checked against qtbase_ko of Qt 6.4): the
// file dialog's type column names a folder through a context the catalogue still knows by its old name.
class GapTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static const QHash<QByteArray, QString> gaps{
            {"QAbstractFileIconProvider|Drive", QStringLiteral("드라이브")},
            {"QAbstractFileIconProvider|File Folder", QStringLiteral("파일 폴더")},
            {"QAbstractFileIconProvider|Folder", QStringLiteral("폴더")},
            {"QAbstractFileIconProvider|Alias", QStringLiteral("별칭")},
            {"QAbstractFileIconProvider|Shortcut", QStringLiteral("바로 가기")},
            {"QAbstractFileIconProvider|Unknown", QStringLiteral("알 수 없음")},
        };
        return gaps.value(QByteArray(context) + '|' + sourceText);
    }
    bool isEmpty() const override { return false; }
};

}

int QtKorean::install()
{
    // Korean dates, month and day names (calendars, Qt's dialogs) whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));

    // Installed first, asked last: Qt's own catalogues answer whatever they hold.
    QCoreApplication::installTranslator(new GapTranslator(QCoreApplication::instance()));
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
