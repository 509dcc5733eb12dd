#include "reportprint.h"
#include "reportpdftext.h"
#include "reportrenderer.h"
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#ifdef ZARQ2_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace {

ReportPrint::DialogHook &dialogHook()
{
    static ReportPrint::DialogHook hook;
    return hook;
}

const QString kSent = QStringLiteral("인쇄를 보냈습니다.");

ReportPrintResult failed(const QString &why)
{
    return {false, 0, QStringLiteral("인쇄하지 못했습니다. %1").arg(why)};
}

ReportPrintResult toFile(const QList<ReportPage> &pages, QPrinter *printer, const QString &jobName, bool fit)
{
    const QString path = printer->outputFileName();
    QString error;
    const QPageLayout layout = printer->pageLayout();
    const QByteArray data = ReportPdfText::write(pages, jobName, fit ? &layout : nullptr, &error);
    QSaveFile f(path);
    if (data.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        return failed(QStringLiteral("파일 %1에 쓸 수 없습니다.").arg(path));
    return {true, 0, QStringLiteral("파일로 인쇄했습니다: %1").arg(path)};
}

// Painting on the QPrinter: the platforms without CUPS, where the printer's own engine spools.
[[maybe_unused]] ReportPrintResult painted(const QList<ReportPage> &pages, QPrinter *printer, const QString &jobName, bool fit)
{
    printer->setDocName(jobName);
    if (!ReportRenderer::print(pages, printer, fit) || printer->printerState() == QPrinter::Error
        || printer->printerState() == QPrinter::Aborted)
        return failed(QStringLiteral("프린터 \"%1\"이(가) 인쇄 작업을 받지 않았습니다.").arg(printer->printerName()));
    return {true, 0, kSent};
}

#ifdef ZARQ2_HAVE_CUPS
QString lastCupsError()
{
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
        return QStringLiteral("인쇄 시스템(스풀러)에 연결할 수 없습니다.");
    return QStringLiteral("인쇄 시스템이 작업을 거부했습니다: %1").arg(QString::fromUtf8(cupsLastErrorString()));
}

ReportPrintResult cupsJob(const QList<ReportPage> &pages, QPrinter *printer, const QString &jobName, bool fit)
{
    const QString name = printer->printerName();
    if (name.isEmpty())
        return failed(QStringLiteral("사용할 프린터가 없습니다."));
    // Qt names a saved set of options "queue/instance"; the job goes to the queue.
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = name.section(QLatin1Char('/'), 1).toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        // The lookup says "not found" also when the spooler cannot be reached at all.
        http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
        if (!http)
            return failed(QStringLiteral("인쇄 시스템(스풀러)에 연결할 수 없습니다."));
        httpClose(http);
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            return failed(QStringLiteral("프린터 \"%1\"을(를) 찾을 수 없습니다.").arg(name));
        return failed(lastCupsError());
    }
    const QByteArray state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const QByteArray accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    cupsFreeDests(1, dest);
    // A stopped queue would keep the job without printing it; the user is told now, not later.
    if (state == "5")
        return failed(QStringLiteral("프린터 \"%1\"이(가) 멈춰 있습니다.").arg(name));
    if (accepting == "false")
        return failed(QStringLiteral("프린터 \"%1\"이(가) 인쇄 작업을 받지 않습니다.").arg(name));

    QString error;
    const QPageLayout layout = printer->pageLayout();
    const QByteArray data = ReportPdfText::write(pages, jobName, fit ? &layout : nullptr, &error);
    if (data.isEmpty())
        return failed(error);

    cups_option_t *options = nullptr;
    int n = 0;
    n = cupsAddOption("copies", QByteArray::number(qMax(1, printer->copyCount())).constData(), n, &options);
    n = cupsAddOption("collate", printer->collateCopies() ? "true" : "false", n, &options);
    const char *sides = printer->duplex() == QPrinter::DuplexLongSide    ? "two-sided-long-edge"
                        : printer->duplex() == QPrinter::DuplexShortSide ? "two-sided-short-edge"
                                                                          : "one-sided";
    n = cupsAddOption("sides", sides, n, &options);
    // A PostScript queue turns the PDF into PostScript; its default renderer redraws TrueType text
    // as glyph pictures without their characters, so a PDF printer's file loses its text.
    // pdftocairo keeps the fonts and the text.
    n = cupsAddOption("pdftops-renderer", "pdftocairo", n, &options);

    const QByteArray title = jobName.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), n, options);
    cupsFreeOptions(n, options);
    if (job <= 0)
        return failed(lastCupsError());
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1)
                == HTTP_STATUS_CONTINUE;
    sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) == HTTP_STATUS_CONTINUE;
    if (!sent || cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK) {
        const ReportPrintResult r = failed(lastCupsError());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return r;
    }
    return {true, job, kSent};
}
#endif

} // namespace

void ReportPrint::setDialogHook(DialogHook hook)
{
    dialogHook() = std::move(hook);
}

bool ReportPrint::askPrinter(QPrinter *printer, int pageCount, QWidget *parent)
{
    if (dialogHook())
        return dialogHook()(printer, pageCount, parent);
    QPrintDialog dlg(printer, parent);
    dlg.setMinMax(1, qMax(1, pageCount));
    dlg.setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dlg.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    return dlg.exec() == QDialog::Accepted;
}

QString ReportPrint::jobName(const QString &title, int members, const QString &memberName)
{
    const QString name = memberName.trimmed();
    return members == 1 && !name.isEmpty() ? title + QStringLiteral(" - ") + name : title;
}

QList<ReportPage> ReportPrint::chosenPages(const QList<ReportPage> &pages, const QPrinter &printer, int current)
{
    switch (printer.printRange()) {
    case QPrinter::PageRange: {
        const int from = qMax(1, printer.fromPage());
        const int to = printer.toPage() > 0 ? qMin(printer.toPage(), int(pages.size())) : int(pages.size());
        return from <= to ? pages.mid(from - 1, to - from + 1) : QList<ReportPage>{};
    }
    case QPrinter::CurrentPage:
        return current >= 0 && current < pages.size() ? QList<ReportPage>{pages[current]} : QList<ReportPage>{};
    default:
        return pages;
    }
}

ReportPrintResult ReportPrint::print(const QList<ReportPage> &pages, QPrinter *printer, const QString &jobName,
                                     bool fitToPrinter)
{
    if (!printer)
        return failed(QStringLiteral("사용할 프린터가 없습니다."));
    if (pages.isEmpty())
        return failed(QStringLiteral("인쇄할 페이지가 없습니다."));
    if (printer->outputFormat() == QPrinter::PdfFormat)
        return toFile(pages, printer, jobName, fitToPrinter);
#ifdef ZARQ2_HAVE_CUPS
    return cupsJob(pages, printer, jobName, fitToPrinter);
#else
    return painted(pages, printer, jobName, fitToPrinter);
#endif
}
