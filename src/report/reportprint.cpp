/*
 * Takes prepared report pages from the print dialog to a printed job or a PDF file. choosePrinter
 * clears the last job's page list and copies, checks the print system and printer, and may offer a
 * PDF file instead; it then shows the print dialog through askPrinter, which uses a test hook when
 * one is set and otherwise a PageListDialog. chosenPages picks the pages from the printer's range.
 * print sends them to a file when the printer's output is PDF, to CUPS as a PDF job when built
 * with CUPS, and otherwise paints them on the QPrinter. The dialog hook and the CUPS function
 * table are process-wide statics; the table is loaded once, on first use.
 */
#include "reportprint.h"
#include "messageservice.h"
#include "reportpdftext.h"
#include "reportrenderer.h"
#include "safefile.h"
#include <QLineEdit>
#include <QPageLayout>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <memory>
#ifdef ZARQ2_HAVE_CUPS
#include <QLibrary>
#include <cups/cups.h>
#include <type_traits>
#endif

namespace {

// A function-local static exists before its first use and is shared by setDialogHook and
// askPrinter.
ReportPrint::DialogHook &dialogHook()
{
    static ReportPrint::DialogHook hook;
    return hook;
}

// kSent is the success message of both the CUPS and the painted paths; kSpoolerDown is shared by
// lastCupsError, cupsJob and checkPrinter.
const QString kSent = QStringLiteral("인쇄를 보냈습니다.");
const QString kSpoolerDown = QStringLiteral("인쇄 시스템(스풀러)에 연결할 수 없습니다.");

QString printerMissing(const QString &name)
{
    return QStringLiteral("프린터 \"%1\"을(를) 찾을 수 없습니다.").arg(name);
}

// Qt's dialog checks the typed page list against the printer's list before it takes the text
// over, so it refuses every entry. The list is read here first; a good one is handed to the
// printer, after which the dialog's own check passes.
class PageListDialog : public QPrintDialog
{
public:
    // The page count is kept only for the upper-bound check in accept; makeDialog passes at least
    // 1.
    PageListDialog(QPrinter *printer, int pageCount, QWidget *parent)
        : QPrintDialog(printer, parent)
        , m_pageCount(pageCount)
    {
    }

    void accept() override
    {
        // The widgets are found by their object names inside Qt's dialog; if either is not found,
        // or the page-list button is not checked, the text is not read here and Qt's own accept
        // decides.
        auto *pages = findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
        auto *list = findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"));
        if (pages && list && pages->isChecked()) {
            // Spaces are stripped before parsing, so "1, 3 - 5" is read as "1,3-5".
            const QString text = list->text().simplified().remove(QLatin1Char(' '));
            const QPageRanges ranges = QPageRanges::fromString(text);
            // fromString gives an empty set for text it cannot parse; returning without calling
            // the base accept keeps the dialog open for another try.
            if (ranges.isEmpty()) {
                MessageService::instance().warning(
                    QStringLiteral("쪽 목록 \"%1\"을(를) 읽을 수 없습니다.\n쉼표로 쪽과 범위를 나누어 적으십시오 (예: 1,3-5).")
                        .arg(list->text()),
                    windowTitle());
                return;
            }
            // Pages are counted from 1: with 4 pages, "2-4" passes and "2-6" is refused.
            if (ranges.lastPage() > m_pageCount) {
                MessageService::instance().warning(
                    QStringLiteral("쪽 목록 \"%1\"에 없는 쪽이 있습니다. 이 문서는 %2쪽까지 있습니다.")
                        .arg(list->text())
                        .arg(m_pageCount),
                    windowTitle());
                return;
            }
            // Putting the ranges on the printer before the base accept is what lets Qt's own check
            // of the typed text pass.
            printer()->setPageRanges(ranges);
            printer()->setPrintRange(QPrinter::PageRange);
        }
        QPrintDialog::accept();
    }

private:
    int m_pageCount;
};

// Every failure has jobId 0 and a message that starts with the common "could not print" text,
// followed by the reason.
ReportPrintResult failed(const QString &why)
{
    return {false, 0, QStringLiteral("인쇄하지 못했습니다. %1").arg(why)};
}

// Writes the pages as one PDF to the printer's output file name. With fit the printer's page
// layout is passed and pages are scaled to it; without it the writer gets null and keeps each
// page's own size.
ReportPrintResult toFile(const QList<ReportPage> &pages, QPrinter *printer, const QString &jobName, bool fit)
{
    const QString path = printer->outputFileName();
    QString error;
    const QPageLayout layout = printer->pageLayout();
    const QByteArray data = ReportPdfText::write(pages, jobName, fit ? &layout : nullptr, &error);
    // Empty data means failure; when the writer gave no reason, a generic cannot-write message for
    // the path is used.
    if (data.isEmpty())
        return failed(error.isEmpty() ? SafeFile::cannotWrite(path) : error);
    if (!SafeFile::write(path, data, &error))
        return failed(error);
    // A file takes each page once, as Qt's own PDF output does; copies are the printer's business.
    const QString copies = printer->copyCount() > 1 ? QStringLiteral(" (파일에는 한 부만 담습니다)") : QString();
    // jobId stays 0, because no print system numbers a file.
    return {true, 0, QStringLiteral("파일로 인쇄했습니다: %1").arg(path) + copies};
}

// Painting on the QPrinter: the platforms without CUPS, where the printer's own engine spools.
[[maybe_unused]] ReportPrintResult painted(const QList<ReportPage> &pages, QPrinter *printer, const QString &jobName, bool fit)
{
    // The document name is set before rendering so that the spooler lists the job under jobName.
    // The printer state is checked after rendering as well, since the render can report success
    // while the printer has ended in Error or Aborted.
    printer->setDocName(jobName);
    if (!ReportRenderer::print(pages, printer, fit) || printer->printerState() == QPrinter::Error
        || printer->printerState() == QPrinter::Aborted)
        return failed(QStringLiteral("프린터 \"%1\"이(가) 인쇄 작업을 받지 않았습니다.").arg(printer->printerName()));
    return {true, 0, kSent};
}

#ifdef ZARQ2_HAVE_CUPS
// libcups is loaded at the first print, not at start-up: it brings some twenty libraries with it,
// and the login window would wait for them.
struct CupsApi
{
    // Each pointer's type is taken from the CUPS header's own declaration, so every resolved
    // function is called with its real signature.
    decltype(&::cupsLastError) cupsLastError = nullptr;
    decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::cupsGetOption) cupsGetOption = nullptr;
    decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
    decltype(&::cupsAddOption) cupsAddOption = nullptr;
    decltype(&::cupsCreateJob) cupsCreateJob = nullptr;
    decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
    decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
    decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;
    decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
    // True only when the library was loaded and every one of the functions was resolved; every
    // caller checks it before calling any pointer.
    bool loaded = false;
};

const CupsApi &cupsApi()
{
    // The lambda runs once, on the first call, and a failed load is kept: later calls get the same
    // unloaded table and never try again.
    static const CupsApi api = [] {
        CupsApi a;
        // The version number 2 makes QLibrary look for the library's major version 2 file.
        // Destroying the QLibrary at the end of the lambda does not unload the library, so the
        // resolved pointers stay valid.
        QLibrary lib(QStringLiteral("cups"), 2);
        if (!lib.load())
            return a;
        auto get = [&lib](auto &fn, const char *name) {
            // fn is an auto& parameter, so remove_reference yields the pointer type to cast to.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lib.resolve(name));
            return fn != nullptr;
        };
        // The && chain stops at the first missing symbol and leaves the rest null; loaded is then
        // false, which guards them.
        a.loaded =
            get(a.cupsLastError, "cupsLastError") &&
            get(a.cupsLastErrorString, "cupsLastErrorString") &&
            get(a.cupsGetNamedDest, "cupsGetNamedDest") &&
            get(a.httpConnect2, "httpConnect2") &&
            get(a.cupsServer, "cupsServer") &&
            get(a.ippPort, "ippPort") &&
            get(a.cupsEncryption, "cupsEncryption") &&
            get(a.httpClose, "httpClose") &&
            get(a.cupsGetOption, "cupsGetOption") &&
            get(a.cupsFreeDests, "cupsFreeDests") &&
            get(a.cupsAddOption, "cupsAddOption") &&
            get(a.cupsCreateJob, "cupsCreateJob") &&
            get(a.cupsFreeOptions, "cupsFreeOptions") &&
            get(a.cupsStartDocument, "cupsStartDocument") &&
            get(a.cupsWriteRequestData, "cupsWriteRequestData") &&
            get(a.cupsFinishDocument, "cupsFinishDocument") &&
            get(a.cupsCancelJob2, "cupsCancelJob2");
        return a;
    }();
    return api;
}

// Service-unavailable and internal errors are reported as the spooler being unreachable; any other
// status is reported with CUPS's own error text.
QString lastCupsError(const CupsApi &C)
{
    const ipp_status_t status = C.cupsLastError();
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
        return kSpoolerDown;
    return QStringLiteral("인쇄 시스템이 작업을 거부했습니다: %1").arg(QString::fromUtf8(C.cupsLastErrorString()));
}

// Steps: load CUPS, look up the destination, refuse a stopped or rejecting queue, build the PDF,
// set the options, create the job, stream the document and finish it. A job that was created but
// fails later is cancelled.
ReportPrintResult cupsJob(const QList<ReportPage> &pages, QPrinter *printer, const QString &jobName, bool fit)
{
    const CupsApi &C = cupsApi();
    if (!C.loaded)
        return failed(QStringLiteral("인쇄 시스템(CUPS)을 불러올 수 없습니다."));
    const QString name = printer->printerName();
    if (name.isEmpty())
        return failed(QStringLiteral("사용할 프린터가 없습니다."));
    // Qt names a saved set of options "queue/instance"; the job goes to the queue.
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = name.section(QLatin1Char('/'), 1).toUtf8();
    cups_dest_t *dest = C.cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        // The lookup says "not found" also when the spooler cannot be reached at all.
        http_t *http = C.httpConnect2(C.cupsServer(), C.ippPort(), nullptr, AF_UNSPEC, C.cupsEncryption(), 1, 5000, nullptr);
        if (!http)
            return failed(kSpoolerDown);
        C.httpClose(http);
        if (C.cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            return failed(printerMissing(name));
        return failed(lastCupsError(C));
    }
    // Both values are copied into QByteArrays before cupsFreeDests, because cupsGetOption returns
    // pointers into dest's option list. An absent option gives an empty array, which matches
    // neither test below.
    const QByteArray state = C.cupsGetOption("printer-state", dest->num_options, dest->options);
    const QByteArray accepting = C.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    C.cupsFreeDests(1, dest);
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
    // At least one copy is requested, even if the printer reports fewer.
    n = C.cupsAddOption("copies", QByteArray::number(qMax(1, printer->copyCount())).constData(), n, &options);
    n = C.cupsAddOption("collate", printer->collateCopies() ? "true" : "false", n, &options);
    // Only the two duplex modes tested here ask for two-sided printing; every other value gives
    // one-sided.
    const char *sides = printer->duplex() == QPrinter::DuplexLongSide    ? "two-sided-long-edge"
                        : printer->duplex() == QPrinter::DuplexShortSide ? "two-sided-short-edge"
                                                                          : "one-sided";
    n = C.cupsAddOption("sides", sides, n, &options);
    // A PostScript queue turns the PDF into PostScript; its default renderer redraws TrueType text
    // as glyph pictures without their characters, so a PDF printer's file loses its text.
    // pdftocairo keeps the fonts and the text.
    n = C.cupsAddOption("pdftops-renderer", "pdftocairo", n, &options);

    const QByteArray title = jobName.toUtf8();
    const int job = C.cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.constData(), n, options);
    // The options array is freed as soon as the job exists; nothing below reads it.
    C.cupsFreeOptions(n, options);
    // CUPS gives a job id of 0 or less when it does not create the job.
    if (job <= 0)
        return failed(lastCupsError(C));
    // The final 1 marks this as the last document of the job. Writing is skipped once starting has
    // failed.
    bool sent = C.cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1)
                == HTTP_STATUS_CONTINUE;
    sent = sent && C.cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) == HTTP_STATUS_CONTINUE;
    // The error is read before cupsCancelJob2, which would overwrite CUPS's last error.
    if (!sent || C.cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK) {
        const ReportPrintResult r = failed(lastCupsError(C));
        C.cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        return r;
    }
    // The CUPS job id is returned so callers can refer to the queued job.
    return {true, job, kSent};
}
#endif

} // namespace

// An empty function restores Qt's dialog, because askPrinter tests the hook for emptiness.
void ReportPrint::setDialogHook(DialogHook hook)
{
    dialogHook() = std::move(hook);
}

QPrintDialog *ReportPrint::makeDialog(QPrinter *printer, int pageCount, QWidget *parent)
{
    // qMax(1, …) keeps the dialog's min–max range and the page-list check valid even for zero
    // pages.
    auto *dlg = new PageListDialog(printer, qMax(1, pageCount), parent);
    dlg->setMinMax(1, qMax(1, pageCount));
    dlg->setOption(QAbstractPrintDialog::PrintToFile, true);
    dlg->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dlg->setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dlg->setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    return dlg;
}

bool ReportPrint::askPrinter(QPrinter *printer, int pageCount, QWidget *parent)
{
    if (dialogHook())
        return dialogHook()(printer, pageCount, parent);
    // The unique_ptr deletes the dialog once exec returns.
    std::unique_ptr<QPrintDialog> dlg(makeDialog(printer, pageCount, parent));
    return dlg->exec() == QDialog::Accepted;
}

// offerFile is cleared first and set only when CUPS cannot be loaded, the spooler cannot be
// reached, or no printer is named; a named but missing printer leaves it false.
QString ReportPrint::checkPrinter(const QPrinter &printer, bool *offerFile)
{
    if (offerFile)
        *offerFile = false;
    const QString name = printer.printerName();
#ifdef ZARQ2_HAVE_CUPS
    const CupsApi &C = cupsApi();
    if (!C.loaded) {
        if (offerFile)
            *offerFile = true;
        return QStringLiteral("인쇄 시스템(CUPS)을 불러올 수 없습니다.");
    }
    http_t *http = C.httpConnect2(C.cupsServer(), C.ippPort(), nullptr, AF_UNSPEC, C.cupsEncryption(), 1, 5000, nullptr);
    if (!http) {
        if (offerFile)
            *offerFile = true;
        return kSpoolerDown;
    }
    C.httpClose(http);
    const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray instance = name.section(QLatin1Char('/'), 1).toUtf8();
    // An empty name passes a null queue, which asks CUPS for the default destination.
    cups_dest_t *dest = C.cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.isEmpty() ? nullptr : queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (dest) {
        C.cupsFreeDests(1, dest);
        return {};
    }
#else
    // Without CUPS, a printer counts as present when QPrinterInfo knows it, or when a default
    // printer exists and no name is set.
    if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull())
        return {};
    if (name.isEmpty() && !QPrinterInfo::defaultPrinter().isNull())
        return {};
#endif
    // Reached only when no destination was found.
    if (name.isEmpty()) {
        if (offerFile)
            *offerFile = true;
        return QStringLiteral("사용할 프린터가 없습니다.");
    }
    return printerMissing(name);
}

void ReportPrint::clearJob(QPrinter *printer)
{
    // Only the range, the page list and the copy count are reset; the chosen printer, paper and
    // duplex stay.
    printer->setPrintRange(QPrinter::AllPages);
    printer->setPageRanges(QPageRanges());
    printer->setCopyCount(1);
}

bool ReportPrint::choosePrinter(QPrinter *printer, int pageCount, QWidget *parent, const QString &title, QString *why)
{
    // Clearing comes first, so a page list left from an earlier job is never shown again or
    // checked against this document's page count.
    clearJob(printer);
    // Every print starts at a printer; a file is written only when the user picks one this time.
    if (printer->outputFormat() != QPrinter::NativeFormat)
        printer->setOutputFormat(QPrinter::NativeFormat);
    bool offerFile = false;
    const QString problem = checkPrinter(*printer, &offerFile);
    if (!problem.isEmpty()) {
        if (why)
            *why = problem;
        // The question offers a PDF file when offerFile is set and another printer otherwise; a
        // "no" ends the command with false.
        const QString ask = offerFile ? QStringLiteral("%1\nPDF 파일로 인쇄할까요?").arg(problem)
                                      : QStringLiteral("%1\n다른 프린터를 고를까요?").arg(problem);
        if (!MessageService::instance().question(ask, title))
            return false;
        // With PDF output set here, print later routes the job to toFile.
        if (offerFile)
            printer->setOutputFormat(QPrinter::PdfFormat);
    }
    // The print dialog is shown in every case that gets this far, including after the question.
    return askPrinter(printer, pageCount, parent);
}

QString ReportPrint::jobName(const QString &title, int members, const QString &memberName)
{
    const QString name = memberName.trimmed();
    // For example title "Report", members 1 and memberName " A " gives "Report - A"; with 2
    // members, or a blank name, it gives "Report".
    return members == 1 && !name.isEmpty() ? title + QStringLiteral(" - ") + name : title;
}

QList<ReportPage> ReportPrint::chosenPages(const QList<ReportPage> &pages, const QPrinter &printer, int current)
{
    switch (printer.printRange()) {
    case QPrinter::PageRange: {
        const QPageRanges ranges = printer.pageRanges();
        if (!ranges.isEmpty()) {
            QList<ReportPage> chosen;
            // Ranges are counted from 1 and pages beyond the last are dropped: with 5 pages,
            // "2-3,5" gives the 2nd, 3rd and 5th pages in that order.
            for (const QPageRanges::Range &r : ranges.toRangeList())
                for (int p = qMax(1, r.from); p <= r.to && p <= pages.size(); ++p)
                    chosen << pages[p - 1];
            return chosen;
        }
        // Without a page list, fromPage and toPage are used, and a toPage of 0 means the last
        // page; for example from 2 to 10 with 5 pages gives mid(1, 4), pages 2 to 5.
        const int from = qMax(1, printer.fromPage());
        const int to = printer.toPage() > 0 ? qMin(printer.toPage(), int(pages.size())) : int(pages.size());
        return from <= to ? pages.mid(from - 1, to - from + 1) : QList<ReportPage>{};
    }
    case QPrinter::CurrentPage:
        // current counts from 0; an index outside the list gives no pages.
        return current >= 0 && current < pages.size() ? QList<ReportPage>{pages[current]} : QList<ReportPage>{};
    default:
        return pages;
    }
}

ReportPrintResult ReportPrint::print(const QList<ReportPage> &pages, QPrinter *printer, const QString &jobName,
                                     bool fitToPrinter)
{
    // A null printer or an empty page list fails before any output is made.
    if (!printer)
        return failed(QStringLiteral("사용할 프린터가 없습니다."));
    if (pages.isEmpty())
        return failed(QStringLiteral("인쇄할 페이지가 없습니다."));
    // PDF output is checked first, so print-to-file works the same with and without CUPS.
    if (printer->outputFormat() == QPrinter::PdfFormat)
        return toFile(pages, printer, jobName, fitToPrinter);
#ifdef ZARQ2_HAVE_CUPS
    return cupsJob(pages, printer, jobName, fitToPrinter);
#else
    return painted(pages, printer, jobName, fitToPrinter);
#endif
}
