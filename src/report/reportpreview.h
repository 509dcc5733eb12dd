#pragma once
#include "reportpage.h"
#include <QDialog>
#include <QList>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSplitter;
class QToolBar;
class ReportOutlineView;
class ReportPageView;

// The modal preview over prepared pages: print (to the printer given, normally the application's),
// printer and page set-up, zoom, page navigation, export (PDF, PNG, JPEG, GIF, BMP, HTML), search,
// an outline, editing of texts, and saving the prepared pages to a file and opening such a file.
// The dialog shows only the pages it was given, so every preview starts clear.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    enum class ZoomMode { FitPage, FitWidth, Percent };

    ReportPreview(const QList<ReportPage> &pages, QPrinter *printer, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; } // from 0
    void setCurrentPage(int index);
    void firstPage() { setCurrentPage(0); }
    void previousPage() { setCurrentPage(m_current - 1); }
    void nextPage() { setCurrentPage(m_current + 1); }
    void lastPage() { setCurrentPage(pageCount() - 1); }

    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);
    ZoomMode zoomMode() const { return m_zoomMode; }
    double zoom() const;

    // Finds the next text item containing text (case ignored), from the item after the last one
    // found, across pages and round again from the first; shows its page and marks it.
    bool find(const QString &text);

    // Writes the pages without asking: format "pdf", "png", "jpeg", "gif", "bmp" or "html".
    bool exportTo(const QString &path, const QString &format, QString *error = nullptr);
    // Prints every page on the printer as one job, without asking. After a page set-up in this
    // preview the pages are fitted to the chosen paper; otherwise each sheet takes the page's own
    // size. True only when the print system took the job; the status line says what happened.
    bool printPages();
    // The print command: the print dialog (printer, copies, page range), then the chosen pages as one
    // job. A refused job is reported in a message box and the status line, never as sent.
    void print();
    // The name of the print job (the report's name, with the member's for a one-member print);
    // the window title when none is set.
    void setJobName(const QString &name) { m_jobName = name; }
    QString jobName() const { return m_jobName.isEmpty() ? windowTitle() : m_jobName; }
    QString statusText() const;
    QPrinter *printer() const { return m_printer; }
    ReportPageView *pageView() const { return m_view; }

    // The pages as shown, with the texts edited here; printing, export and saving use them.
    const QList<ReportPage> &pages() const { return m_pages; }
    // Saves the prepared pages (with the outline) to a file; opening one replaces the pages shown.
    bool savePrepared(const QString &path, QString *error = nullptr);
    bool openPrepared(const QString &path, QString *error = nullptr);

    ReportOutlineView *outline() const { return m_outline; }
    // Shows the page (from 0) scrolled to y (page unit, from its top edge).
    void goTo(int page, double y);

    // The text or memo item drawn topmost at a point of the current page (page unit), -1 for none.
    int textItemAt(const QPointF &pagePos) const;
    // Changes the text of a text or memo item of a page (from 0); false for any other item.
    bool editText(int page, int item, const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyZoom();
    void updateState();
    void onZoomChosen(int index);
    bool sendToPrinter(const QList<ReportPage> &pages);
    void onPageSetup();
    void onExport(const QString &format);
    void onFind();
    void onOpen();
    void onSave();
    void onPageDoubleClicked(const QPointF &pagePos);
    void showPages(const QList<ReportPage> &pages);
    void fitToScreen();

    QList<ReportPage> m_pages;
    QPrinter *m_printer = nullptr;
    std::unique_ptr<QPrinter> m_ownPrinter;
    bool m_fitToPrinter = false;
    int m_current = 0;
    ZoomMode m_zoomMode = ZoomMode::FitWidth;
    int m_percent = 100;
    int m_foundPage = -1, m_foundItem = -1;
    QString m_lastSearch;
    QString m_jobName;

    QScrollArea *m_scroll = nullptr;
    QSplitter *m_split = nullptr;
    ReportOutlineView *m_outline = nullptr;
    QToolBar *m_bar = nullptr;
    QAction *m_outlineAction = nullptr;
    ReportPageView *m_view = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QLabel *m_status = nullptr;
    QAction *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr;
};
