#include "reportexport.h"
#include "reportpdftext.h"
#include "reportgif.h"
#include "reportrenderer.h"
#include <QFileInfo>
#include <QSaveFile>
#include <QDir>

bool ReportExport::pdf(const QList<ReportPage> &pages, const QString &path, const QString &title, QString *error)
{
    // Written whole in memory first: the text layer is mended before the file is made.
    const QByteArray data = ReportPdfText::write(pages, title, nullptr, error);
    QSaveFile f(path);
    if (data.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("%1에 쓰지 못했습니다").arg(path);
        return false;
    }
    return true;
}

QString ReportExport::pageFileName(const QString &path, int page, int pages, const QString &suffix)
{
    QFileInfo fi(path);
    QString ext = suffix.isEmpty() ? fi.suffix() : suffix;
    if (pages == 1 && suffix.isEmpty())
        return path;
    return fi.dir().filePath(fi.completeBaseName() + '_' + QString::number(page) + (ext.isEmpty() ? "" : "." + ext));
}

QStringList ReportExport::images(const QList<ReportPage> &pages, const QString &path, const char *format,
                                 double dpi, QString *error)
{
    QStringList files;
    for (int i = 0; i < pages.size(); ++i) {
        QString file = pageFileName(path, i + 1, int(pages.size()));
        QImage img = ReportRenderer::image(pages[i], dpi);
        if (img.isNull()) {
            if (error)
                *error = QStringLiteral("%1쪽의 그림을 만들 메모리가 모자랍니다").arg(i + 1);
            return {};
        }
        if (qstrcmp(format, "GIF") == 0) {
            if (!ReportGif::save(img, file, error))
                return {};
        } else if (!img.save(file, format, qstrcmp(format, "JPEG") == 0 || qstrcmp(format, "JPG") == 0 ? 90 : -1)) {
            if (error)
                *error = QStringLiteral("%1에 쓰지 못했습니다").arg(file);
            return {};
        }
        files << file;
    }
    return files;
}

bool ReportExport::html(const QList<ReportPage> &pages, const QString &path, const QString &title, double dpi,
                        QString *error)
{
    QString body;
    for (int i = 0; i < pages.size(); ++i) {
        QString file = pageFileName(path, i + 1, int(pages.size()), QStringLiteral("png"));
        QImage img = ReportRenderer::image(pages[i], dpi);
        if (img.isNull()) {
            if (error)
                *error = QStringLiteral("%1쪽의 그림을 만들 메모리가 모자랍니다").arg(i + 1);
            return false;
        }
        if (!img.save(file, "PNG")) {
            if (error)
                *error = QStringLiteral("%1에 쓰지 못했습니다").arg(file);
            return false;
        }
        QSizeF mm = pages[i].sizeMm();
        body += QStringLiteral("<div class=\"page\"><img src=\"%1\" alt=\"%2\" style=\"width:%3mm;height:%4mm\"></div>\n")
                    .arg(QFileInfo(file).fileName().toHtmlEscaped())
                    .arg(i + 1)
                    .arg(mm.width())
                    .arg(mm.height());
    }
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ko\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                                  "<style>body{background:#808080;margin:0;padding:8px}"
                                  ".page{margin:8px auto;width:max-content;box-shadow:0 0 6px #333}"
                                  ".page img{display:block;background:#fff}</style>\n</head>\n<body>\n%2</body>\n</html>\n")
                       .arg(title.toHtmlEscaped(), body);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1에 쓰지 못했습니다").arg(path);
        return false;
    }
    f.write(html.toUtf8());
    if (!f.commit()) {
        if (error)
            *error = QStringLiteral("%1에 쓰지 못했습니다").arg(path);
        return false;
    }
    return true;
}
