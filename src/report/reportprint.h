#pragma once
#include "reportpage.h"
#include <QList>
#include <QString>
#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;

// What became of a print.
struct ReportPrintResult
{
    bool ok = false;    // the print system took the job (or the file was written)
    int jobId = 0;      // the print system's job number, 0 when it gave none
    QString message;    // for the user: "인쇄를 보냈습니다." or why nothing was printed
};

// Prints prepared pages as one named job.
//
// The pages go to the printer as the same painting as the PDF export, vectors and text with the
// mended text layer. Through CUPS the PDF is handed to the print system as a job of its own, so
// that a refusal (no printer, the spooler down, the printer stopped or not accepting jobs) is seen
// and reported instead of being taken for a print; elsewhere the pages are painted on the QPrinter.
class ReportPrint
{
public:
    // The print dialog (printer, copies, page range): true when the user chose to print. Tests put
    // their own in place of Qt's modal dialog; an empty hook restores it.
    using DialogHook = std::function<bool(QPrinter *printer, int pageCount, QWidget *parent)>;
    static void setDialogHook(DialogHook hook);
    static bool askPrinter(QPrinter *printer, int pageCount, QWidget *parent);
    // Qt's print dialog for pageCount pages whose page list ("1,3-5") is taken as typed; an entry
    // that is no list of pages, or names a page beyond the last, is refused with a message and the
    // dialog stays open. The caller owns it.
    static QPrintDialog *makeDialog(QPrinter *printer, int pageCount, QWidget *parent);

    // Before the print dialog: whether the print system answers and the printer chosen last exists.
    // Empty when both hold; otherwise what is wrong, for the user ("인쇄 시스템(스풀러)에 연결할 수
    // 없습니다.", "프린터 "X"을(를) 찾을 수 없습니다."). spoolerDown tells the first case.
    static QString checkPrinter(const QPrinter &printer, bool *spoolerDown = nullptr);
    // Forgets a job's page list and copies: all pages and one copy. A page list or copies chosen for
    // one job never carry over to the next one on the same printer; the printer and its other
    // settings stay.
    static void clearJob(QPrinter *printer);
    // The print command up to the chosen printer: a cleared job (clearJob), the checks above, where
    // they fail a question whether to print to a PDF file instead (spooler down) or to choose another
    // printer (printer gone), then the print dialog. True when the user chose where to print; a file
    // only when the user agreed to one.
    static bool choosePrinter(QPrinter *printer, int pageCount, QWidget *parent, const QString &title,
                              QString *why = nullptr);

    // A job's name: the report's title, and for a print of one member the member's name after it
    // ("성장발육진단표 - 강서아").
    static QString jobName(const QString &title, int members, const QString &memberName);

    // The pages the printer's range chose: all, the page list or from-to (counted from 1, in the
    // list's order), or the current one.
    static QList<ReportPage> chosenPages(const QList<ReportPage> &pages, const QPrinter &printer, int current);

    // Sends the pages as one job named jobName with the printer's copies, collation and duplex.
    // fitToPrinter: the printer's paper and margins are kept and each page is scaled into them.
    static ReportPrintResult print(const QList<ReportPage> &pages, QPrinter *printer, const QString &jobName,
                                   bool fitToPrinter = false);
};
