#pragma once
#include "reportpage.h"
#include <QList>
#include <QString>
#include <functional>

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

    // A job's name: the report's title, and for a print of one member the member's name after it
    // ("성장발육진단표 - 강서아").
    static QString jobName(const QString &title, int members, const QString &memberName);

    // The pages the printer's range chose: all, from-to (counted from 1) or the current one.
    static QList<ReportPage> chosenPages(const QList<ReportPage> &pages, const QPrinter &printer, int current);

    // Sends the pages as one job named jobName with the printer's copies, collation and duplex.
    // fitToPrinter: the printer's paper and margins are kept and each page is scaled into them.
    static ReportPrintResult print(const QList<ReportPage> &pages, QPrinter *printer, const QString &jobName,
                                   bool fitToPrinter = false);
};
