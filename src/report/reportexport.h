#pragma once
#include "reportpage.h"
#include <QList>
#include <QString>
#include <QStringList>

// Writing prepared pages to files.
class ReportExport
{
public:
    static bool pdf(const QList<ReportPage> &pages, const QString &path, const QString &title = {},
                    QString *error = nullptr);
    // One picture per page ("PNG", "JPEG", "GIF", "BMP"): a single page goes to path itself, several to
    // "name_1.ext", "name_2.ext", ... beside it. Returns the files written (empty on failure).
    static QStringList images(const QList<ReportPage> &pages, const QString &path, const char *format,
                              double dpi = 150, QString *error = nullptr);
    // An HTML file showing one PNG picture per page, the pictures written beside it as
    // "name_1.png", "name_2.png", ...
    static bool html(const QList<ReportPage> &pages, const QString &path, const QString &title = {},
                     double dpi = 110, QString *error = nullptr);
    // The file name of page n (from 1) of an export to path.
    static QString pageFileName(const QString &path, int page, int pages, const QString &suffix = {});
};
