#include "reportexport.h"
#include "chartbuilder.h"
#include "reportgif.h"
#include "reportpng.h"
#include "reportpdftext.h"
#include "reportrenderer.h"
#include "reportwork.h"
#include "safefile.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString kCancelled = QStringLiteral("취소했습니다.");
// Said in the same words as the preview, which checks before any work starts.
const QString kNoPages = QStringLiteral("내보낼 쪽이 없습니다");

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Pictures of pages written on every core, in any order. Each page renders as it would alone (its
// charts come from kept ones, which draw as new ones), into a folder beside the target, each file
// checked and synced as it is written; only when every page (and the document that shows them) is
// there are they put in place of the old ones, in page order. A cancelled or failed export leaves the
// target folder as it was.
class PageFiles
{
public:
    PageFiles(const QList<ReportPage> &pages, const QStringList &targets, const char *format, double dpi)
        : m_pages(pages)
        , m_targets(targets)
        , m_format(format)
        , m_dpi(dpi)
    {
    }

    // A file that goes in place with the pages, after them (the HTML document that shows them).
    void addDocument(const QString &target, const QByteArray &bytes)
    {
        m_documentTarget = target;
        m_document = bytes;
    }

    bool write(QString *error)
    {
        if (m_targets.isEmpty())
            return fail(error, kNoPages);
        const QString folder = QFileInfo(m_targets.first()).absolutePath();
        QTemporaryDir stage(QDir(folder).filePath(QStringLiteral(".zarq2-export-XXXXXX")));
        if (!stage.isValid())
            return fail(error, SafeFile::cannotWrite(m_targets.first()));
        for (int i = 0; i < m_targets.size(); ++i)
            m_staged << stage.filePath(QString::number(i + 1));

        ReportWork::State *work = ReportWork::current();
        // The pages' charts drawn from kept ones, as a print does: a chart kept draws as a new one.
        ChartRenderSession charts;
        // One thread more than processors: a thread waits while the application's thread draws its
        // page's charts, and the others keep the processors busy meanwhile.
        const int threads = qBound(1, qMin(QThread::idealThreadCount() + 1, threadsInMemory()), int(m_targets.size()));
        std::vector<std::thread> workers;
        std::atomic<int> running{threads};
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([this, work, &running, &charts] {
                const ChartRenderSession::Use use(&charts);
                ReportWork::within(work, [this] { renderPages(); });
                running.fetch_sub(1);
                if (QCoreApplication::instance())
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection); // wakes wait()
            });
        ReportWork::wait(workers, running);
        if (ReportWork::cancelled())
            return fail(error, kCancelled);
        if (!m_error.isEmpty())
            return fail(error, m_error);
        const QString document = stage.filePath(QStringLiteral("document"));
        if (!m_documentTarget.isEmpty()) {
            SafeFile f(document);
            if (!f.open() || f.write(m_document) != m_document.size() || !f.commit())
                return fail(error, SafeFile::cannotWrite(m_documentTarget, f.reason()));
        }
        QString why;
        for (int i = 0; i < m_targets.size(); ++i)
            if (!SafeFile::replace(m_staged[i], m_targets[i], &why))
                return fail(error, why);
        if (!m_documentTarget.isEmpty() && !SafeFile::replace(document, m_documentTarget, &why))
            return fail(error, why);
        return true;
    }

private:
    // Each thread holds the picture of its page (and, writing GIF, a byte a point for each of three
    // colour planes and the table entries; a PNG writer holds a strip of about a megabyte): very large pages get fewer threads, so that an export
    // stays within a few hundred megabytes however many pages it has.
    int threadsInMemory() const
    {
        constexpr qint64 budget = qint64(384) << 20;
        const qint64 bytesPerPoint = qstrcmp(m_format, "GIF") == 0 ? 8 : 4;
        qint64 largest = 1;
        for (const ReportPage &page : m_pages) {
            const QSizeF inches = page.sizeMm() / 25.4;
            const double dpi = ReportRenderer::imageDpi(page, m_dpi);
            const double points = inches.width() * dpi * inches.height() * dpi;
            if (points > 0 && points <= double(ReportRenderer::MaxImagePixels))
                largest = qMax(largest, qint64(points));
        }
        return int(qBound(qint64(1), budget / (largest * bytesPerPoint), qint64(1024)));
    }

    void renderPages()
    {
        // This thread's picture and GIF or PNG writer, kept from page to page.
        QImage img;
        ReportGif gif;
        ReportPng png;
        // The pages this thread wrote: the disk writes them while the next ones are drawn, and they
        // are synced once this thread has drawn its last.
        QList<int> written;
        for (;;) {
            const int i = m_next.fetch_add(1);
            if (i >= m_targets.size() || m_failed || ReportWork::cancelled())
                break;
            bool drawn = false, ok = false;
            QString reason;
            // Nothing may leave this thread: an exception here would end the program.
            try {
                // A page of its own: pictures decode on first use into the item that holds them, and
                // copies of a page share their items until one is written.
                ReportPage page = m_pages[i];
                page.items.detach();
                drawn = ReportRenderer::imageInto(page, m_dpi, img);
                SafeFile file(m_staged[i], SafeFile::Sync::Later);
                ok = drawn && file.open() && writeImage(img, &file, gif, png) && file.commit();
                reason = file.reason();
            } catch (...) {
                ok = false;
            }
            if (!ok) {
                failed(drawn ? SafeFile::cannotWrite(m_targets[i], reason)
                             : QStringLiteral("%1쪽을 그릴 수 없습니다.").arg(i + 1));
                return;
            }
            written << i;
            ReportWork::step();
        }
        for (const int i : written) {
            if (m_failed || ReportWork::cancelled())
                return;
            QString reason;
            if (!SafeFile::sync(m_staged[i], &reason)) {
                failed(SafeFile::cannotWrite(m_targets[i], reason));
                return;
            }
        }
    }

    void failed(const QString &error)
    {
        QMutexLocker lock(&m_errorLock);
        if (m_error.isEmpty())
            m_error = error;
        m_failed = true;
    }

    bool writeImage(const QImage &img, QIODevice *out, ReportGif &gif, ReportPng &png) const
    {
        if (qstrcmp(m_format, "GIF") == 0)
            return gif.write(img, out);
        if (qstrcmp(m_format, "PNG") == 0)
            return png.write(img, out);
        QImageWriter w(out, m_format);
        if (qstrcmp(m_format, "JPEG") == 0)
            w.setQuality(90);
        return w.write(img);
    }

    const QList<ReportPage> &m_pages;
    const QStringList m_targets;
    const char *m_format;
    const double m_dpi;
    QStringList m_staged;
    QString m_documentTarget;
    QByteArray m_document;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_failed{false};
    QMutex m_errorLock;
    QString m_error;
};

} // namespace

bool ReportExport::pdf(const QList<ReportPage> &pages, const QString &path, const QString &title, QString *error)
{
    if (pages.isEmpty())
        return fail(error, kNoPages);
    // Written whole in memory first: the text layer is mended before the file is made.
    QString why;
    const QByteArray data = ReportPdfText::write(pages, title, nullptr, &why);
    if (ReportWork::cancelled())
        return fail(error, kCancelled);
    if (data.isEmpty())
        return fail(error, why.isEmpty() ? SafeFile::cannotWrite(path) : why);
    return SafeFile::write(path, data, error);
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
    for (int i = 0; i < pages.size(); ++i)
        files << pageFileName(path, i + 1, int(pages.size()));
    PageFiles writer(pages, files, format, dpi);
    return writer.write(error) ? files : QStringList();
}

bool ReportExport::html(const QList<ReportPage> &pages, const QString &path, const QString &title, double dpi,
                        QString *error)
{
    QStringList files;
    QString body;
    for (int i = 0; i < pages.size(); ++i) {
        files << pageFileName(path, i + 1, int(pages.size()), QStringLiteral("png"));
        const QSizeF mm = pages[i].sizeMm();
        // The picture's name as a relative address: "%", "#", "?" and blanks in a file name are not
        // read as parts of an address. All parts in one arg(), so that a "%1" in a name stays as it is.
        const QString src = QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(files.last()).fileName()));
        body += QStringLiteral("<div class=\"page\"><img src=\"%1\" alt=\"%2\" style=\"width:%3mm;height:%4mm\"></div>\n")
                    .arg(src, QString::number(i + 1), QString::number(mm.width()), QString::number(mm.height()));
    }
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ko\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                                  "<style>body{background:#808080;margin:0;padding:8px}"
                                  ".page{margin:8px auto;width:max-content;box-shadow:0 0 6px #333}"
                                  ".page img{display:block;background:#fff}</style>\n</head>\n<body>\n%2</body>\n</html>\n")
                       .arg(title.toHtmlEscaped(), body);
    PageFiles writer(pages, files, "PNG", dpi);
    writer.addDocument(path, html.toUtf8());
    return writer.write(error);
}
