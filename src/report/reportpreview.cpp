/*
 * A modal dialog that shows report pages one at a time in a zoomable scroll area, with a tool bar
 * for paging, zoom, search, export, printing and saving or opening a prepared-report file, and an
 * outline pane beside the pages. showPages replaces the page list and resets the search before
 * setCurrentPage loads a page into the view. applyZoom recomputes the view's zoom from the current
 * mode whenever the page, the dialog or the viewport changes. Export, print, save and open run
 * through ReportWork::run with a count as the progress total, and each outcome ends up in the
 * status label. m_lastSearch, m_foundPage and m_foundItem persist between finds, so a repeated
 * search walks forward through the report.
 */
#include "reportpreview.h"
#include "preparedreport.h"
#include "reportexport.h"
#include "reportoutlineview.h"
#include "reportpageview.h"
#include "reportprint.h"
#include "messageservice.h"
#include "reportrenderer.h"
#include "reportwork.h"
#include <QtMath>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The fixed zoom steps, listed in the combo box after the two fitting modes. Each item carries its
// percent as item data, which setZoomPercent looks up with findData.
const int percents[] = {25, 50, 75, 100, 125, 150, 200, 300};
// onExport compares the export error with this exact text, so a cancelled export is shown as it is
// rather than behind the failure prefix.
const QString kExportCancelled = QStringLiteral("내보내기를 취소했습니다.");
}

ReportPreview::ReportPreview(const QList<ReportPage> &pages, QPrinter *printer, QWidget *parent)
    : QDialog(parent)
    , m_pages(pages)
    , m_printer(printer)
{
    // Without a printer from the caller, the dialog makes one and owns it in m_ownPrinter.
    // m_printer then points into it, so the printer lives exactly as long as the dialog.
    if (!m_printer) {
        m_ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer = m_ownPrinter.get();
    }
    setWindowTitle(QStringLiteral("미리보기"));
    setModal(true);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Commands are actions, not widgets: a command the bar has no room for moves into the menu of
    // its "»" button, which takes actions only.
    auto command = [&](const QString &text, QStyle::StandardPixmap icon, auto slot, bool iconOnly = false,
                       const char *themeIcon = nullptr) {
        QAction *a = bar->addAction(themeIcon ? QIcon::fromTheme(QLatin1String(themeIcon), style()->standardIcon(icon))
                                              : style()->standardIcon(icon),
                                    text);
        a->setToolTip(text);
        connect(a, &QAction::triggered, this, slot);
        if (iconOnly)
            qobject_cast<QToolButton *>(bar->widgetForAction(a))->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return a;
    };
    // Gives the action and its tool button the same object name, so either one can be found by
    // that name.
    auto name = [bar](QAction *a, const char *objectName) {
        a->setObjectName(QLatin1String(objectName));
        bar->widgetForAction(a)->setObjectName(QLatin1String(objectName));
        return a;
    };
    name(command(QStringLiteral("열기"), QStyle::SP_DialogOpenButton, [this] { onOpen(); }, false, "document-open"), "open");
    name(command(QStringLiteral("저장"), QStyle::SP_DialogSaveButton, [this] { onSave(); }, false, "document-save"), "save");
    bar->addSeparator();
    name(command(QStringLiteral("인쇄"), QStyle::SP_DialogSaveButton, [this] { print(); }, false, "document-print"), "print");
    // Qt's print dialog always ends in its Print button: the set-up is the same command.
    command(QStringLiteral("프린터 설정"), QStyle::SP_FileDialogDetailedView, [this] { print(); });
    command(QStringLiteral("페이지 설정"), QStyle::SP_FileDialogInfoView, [this] { onPageSetup(); });
    bar->addSeparator();
    // The four paging actions are kept so that updateState can enable them or disable them at the
    // ends of the report.
    m_first = command(QStringLiteral("처음"), QStyle::SP_MediaSkipBackward, [this] { firstPage(); }, true);
    m_prev = command(QStringLiteral("이전"), QStyle::SP_MediaSeekBackward, [this] { previousPage(); }, true);
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setMinimumWidth(70);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    m_next = command(QStringLiteral("다음"), QStyle::SP_MediaSeekForward, [this] { nextPage(); }, true);
    m_last = command(QStringLiteral("마지막"), QStyle::SP_MediaSkipForward, [this] { lastPage(); }, true);
    bar->addSeparator();

    // The item order matters: index 0 is fit page, index 1 is fit width and the rest are percents.
    // onZoomChosen and setZoomMode both rely on these indices.
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->addItem(QStringLiteral("페이지 맞춤"));
    m_zoomBox->addItem(QStringLiteral("폭 맞춤"));
    for (int p : percents)
        m_zoomBox->addItem(QStringLiteral("%1%").arg(p), p);
    m_zoomBox->setCurrentIndex(1);
    // activated fires only on a choice by the user, not on setCurrentIndex. setZoomMode and
    // setZoomPercent can therefore move the box without re-entering onZoomChosen.
    connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::onZoomChosen);
    bar->addWidget(m_zoomBox);
    bar->addSeparator();

    auto *menu = new QMenu(this);
    // Each action passes its format in lower case, which is the key of the filter and suffix
    // tables in onExport.
    for (const char *f : {"PDF", "PNG", "JPEG", "GIF", "BMP", "HTML"}) {
        QString format = QString::fromLatin1(f);
        menu->addAction(format, this, [this, format] { onExport(format.toLower()); });
    }
    QAction *exportAction = bar->addAction(style()->standardIcon(QStyle::SP_DriveFDIcon), QStringLiteral("내보내기"));
    exportAction->setMenu(menu);
    qobject_cast<QToolButton *>(bar->widgetForAction(exportAction))->setPopupMode(QToolButton::InstantPopup);
    bar->addSeparator();

    m_findEdit = new QLineEdit(bar);
    m_findEdit->setPlaceholderText(QStringLiteral("찾을 내용"));
    m_findEdit->setMaximumWidth(130);
    m_findEdit->setMinimumWidth(90);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &ReportPreview::onFind);
    bar->addWidget(m_findEdit);
    command(QStringLiteral("찾기"), QStyle::SP_FileDialogContentsView, [this] { onFind(); });
    bar->addSeparator();
    // The action's own slot does nothing. Its toggled signal, connected further down, shows or
    // hides the outline pane.
    m_outlineAction = name(command(QStringLiteral("목차"), QStyle::SP_FileDialogListView, [] {}), "outline");
    m_outlineAction->setCheckable(true);
    bar->addSeparator();
    command(QStringLiteral("닫기"), QStyle::SP_DialogCloseButton, [this] { accept(); });
    m_bar = bar;

    m_view = new ReportPageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_view);
    // The view keeps the size its zoom gives it instead of being stretched to the viewport, so
    // scroll bars appear when the page is larger than the viewport.
    m_scroll->setWidgetResizable(false);
    // The fitting zoom follows the viewport, whose size settles only after the dialog's own resize.
    m_scroll->viewport()->installEventFilter(this);

    connect(m_view, &ReportPageView::pageDoubleClicked, this, &ReportPreview::onPageDoubleClicked);
    m_outline = new ReportOutlineView(this);
    connect(m_outline, &ReportOutlineView::placeChosen, this, &ReportPreview::goTo);
    connect(m_outlineAction, &QAction::toggled, m_outline, &QWidget::setVisible);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->addWidget(m_outline);
    m_split->addWidget(m_scroll);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({150, 820});

    m_status = new QLabel(this);
    // File names and the reader's messages hold "<" and ">": shown as they are, never as markup.
    m_status->setTextFormat(Qt::PlainText);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(2);
    lay->addWidget(bar);
    lay->addWidget(m_split, 1);
    lay->addWidget(m_status);

    // showPages must run before fitToScreen, since it fills the page label whose width counts in
    // the tool bar's size hint.
    showPages(m_pages);
    fitToScreen();
}

ReportPreview::~ReportPreview() = default;

// As wide as the tool bar, so that every command shows at once, and as tall as a page wants; where
// the screen has no room for that, the window takes the whole screen.
void ReportPreview::fitToScreen()
{
    // Example: a tool bar hint of 1100 with margins of 4 and 4 gives a wanted size of 1108 x 900.
    // On an available screen area of 1366 x 728 the room is 1350 x 688, so the window becomes 1108
    // x 688 and is maximized because 900 is more than 688.
    const QMargins m = layout()->contentsMargins();
    const QSize want(qMax(980, m_bar->sizeHint().width() + m.left() + m.right()), 900);
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(want);
        return;
    }
    // The window system adds a frame and a title bar around the window.
    const QSize room = screen->availableGeometry().size() - QSize(16, 40);
    resize(want.boundedTo(room));
    if (want.width() > room.width() || want.height() > room.height())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void ReportPreview::setCurrentPage(int index)
{
    // With no pages the view is cleared and m_current is set to 0, which makes updateState show "0
    // / 0" and disable all four paging actions.
    if (m_pages.isEmpty()) {
        m_current = 0;
        m_view->clearPage();
        updateState();
        return;
    }
    index = qBound(0, index, pageCount() - 1);
    // The page is reloaded when the index changes, or when the view's page has number 0. showPages
    // sets m_current to -1 first, so page 0 of a new list always counts as a change.
    bool changed = index != m_current || m_view->page().number == 0;
    m_current = index;
    if (changed) {
        m_view->setPage(m_pages[index]);
        applyZoom();
        // A newly loaded page starts scrolled to its top.
        m_scroll->verticalScrollBar()->setValue(0);
    }
    // The search highlight is set again whenever the page shown holds the last match, for example
    // when paging back to it.
    if (m_foundPage == index && m_foundItem >= 0)
        m_view->setHighlights({m_pages[index].items[m_foundItem].rect});
    updateState();
}

void ReportPreview::updateState()
{
    const int n = pageCount();
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(n ? m_current + 1 : 0).arg(n));
    // Room for the widest number of this report on both sides, so the box does not cut "9999 / 10000".
    const QString widest = QString(QString::number(n).size(), QLatin1Char('8'));
    m_pageLabel->setMinimumWidth(
        qMax(70, m_pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("%1 / %1").arg(widest)) + 16));
    // With one page, or with none (m_current 0, n - 1 = -1), all four actions are disabled.
    m_first->setEnabled(m_current > 0);
    m_prev->setEnabled(m_current > 0);
    m_next->setEnabled(m_current < n - 1);
    m_last->setEnabled(m_current < n - 1);
}

double ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    if (mode == ZoomMode::FitPage)
        m_zoomBox->setCurrentIndex(0);
    else if (mode == ZoomMode::FitWidth)
        m_zoomBox->setCurrentIndex(1);
    applyZoom();
}

void ReportPreview::setZoomPercent(int percent)
{
    m_zoomMode = ZoomMode::Percent;
    // The percent is clamped to 10 through 800. A value that is not in the list, such as 110,
    // finds no item, so the box keeps its old text while the zoom still applies.
    m_percent = qBound(10, percent, 800);
    int idx = m_zoomBox->findData(m_percent);
    if (idx >= 0)
        m_zoomBox->setCurrentIndex(idx);
    applyZoom();
}

void ReportPreview::onZoomChosen(int index)
{
    if (index == 0)
        setZoomMode(ZoomMode::FitPage);
    else if (index == 1)
        setZoomMode(ZoomMode::FitWidth);
    else
        setZoomPercent(m_zoomBox->itemData(index).toInt());
}

// Example: a page of 794 x 1123 px in a viewport of 1000 x 700 gives a room of 988 x 688. Fit page
// then takes min(1.244, 0.613) = 0.613. Fit width also subtracts the width of a vertical scroll
// bar, because a page drawn that wide usually overflows the viewport vertically. The zoom never
// goes below 0.05.
void ReportPreview::applyZoom()
{
    const QSizeF page = m_view->pageSizePx();
    const QSize room = m_scroll->viewport()->size() - QSize(12, 12);
    double z = 1;
    switch (m_zoomMode) {
    case ZoomMode::FitPage:
        z = qMin(room.width() / page.width(), room.height() / page.height());
        break;
    case ZoomMode::FitWidth:
        z = (room.width() - m_scroll->verticalScrollBar()->sizeHint().width()) / page.width();
        break;
    case ZoomMode::Percent:
        z = m_percent / 100.0;
        break;
    }
    m_view->setZoom(qMax(0.05, z));
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the viewport are used, and only in the two fitting modes; a percent zoom
    // stays the same whatever the size. The event always goes on to the base class.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize
        && m_zoomMode != ZoomMode::Percent)
        applyZoom();
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The dialog's own resize also refits the page, in addition to the viewport filter, because
    // the viewport may report its new size later.
    if (m_zoomMode != ZoomMode::Percent)
        applyZoom();
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // Page Down and Page Up always turn the page. Home and End do so only with Ctrl held; without
    // it they go to the base class, and so to the scroll area.
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        previousPage();
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            firstPage();
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            lastPage();
            return;
        }
        break;
    // Returning here without calling the base class keeps QDialog from treating Enter as accept,
    // which would close the preview.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter belongs to the search box, not to the dialog's default button.
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// The search is case-insensitive over text items only, and it wraps around the report. A new text
// starts on the current page at item -1, so the first item of that page is checked too.
bool ReportPreview::find(const QString &text)
{
    if (text.isEmpty() || m_pages.isEmpty())
        return false;
    if (text != m_lastSearch) {
        m_lastSearch = text;
        m_foundPage = m_current;
        m_foundItem = -1;
    }
    const int n = pageCount();
    // After a miss, m_foundPage is -1 and the next search starts again from the page being shown.
    int startPage = m_foundPage < 0 ? m_current : m_foundPage;
    int startItem = m_foundItem + 1;
    // The loop runs n + 1 steps, so the last step visits the start page again from item 0. This
    // reaches items that lie before the previous match on that page. Example: with n = 3 and a
    // start on page 1, the pages checked are 1, 2, 0 and then 1 again.
    for (int step = 0; step <= n; ++step) {
        int pi = (startPage + step) % n;
        const auto &items = m_pages[pi].items;
        for (int ii = step == 0 ? startItem : 0; ii < items.size(); ++ii) {
            if (items[ii].isText() && items[ii].text.contains(text, Qt::CaseInsensitive)) {
                m_foundPage = pi;
                m_foundItem = ii;
                setCurrentPage(pi);
                m_view->setHighlights({items[ii].rect});
                m_status->setText(QString());
                return true;
            }
        }
    }
    // On a miss the search state is reset and the highlight is removed, so a later search starts
    // over from the current page.
    m_foundPage = -1;
    m_foundItem = -1;
    m_view->setHighlights({});
    m_status->setText(QStringLiteral("\"%1\"을(를) 찾을 수 없습니다.").arg(text));
    return false;
}

void ReportPreview::onFind()
{
    // From the "»" menu of a narrowed window the search box is out of sight: the text is asked for.
    if (isVisible() && !m_findEdit->isVisible()) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("찾기"), QStringLiteral("찾을 내용:"),
                                                   QLineEdit::Normal, m_findEdit->text(), &ok);
        if (!ok)
            return;
        m_findEdit->setText(text);
    }
    find(m_findEdit->text());
}

// Returns false before any work is done when there are no pages or the format is not known. "jpg"
// is accepted as another name for JPEG, and "htm" for HTML.
bool ReportPreview::exportTo(const QString &path, const QString &format, QString *error)
{
    if (m_pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("내보낼 쪽이 없습니다");
        return false;
    }
    const QString f = format.toLower();
    const QByteArray fmt = f == "jpg" ? QByteArray("JPEG") : f.toUpper().toLatin1();
    if (f != "pdf" && f != "html" && f != "htm" && fmt != "PNG" && fmt != "JPEG" && fmt != "GIF" && fmt != "BMP") {
        if (error)
            *error = QStringLiteral("%1 형식으로는 내보낼 수 없습니다.").arg(format);
        return false;
    }
    bool ok = false;
    QString why;
    // The work runs on a thread of its own, where no widget may be asked anything.
    const QString title = windowTitle();
    const bool finished = ReportWork::run(this, QStringLiteral("내보내는 중입니다 (%1쪽)...").arg(pageCount()), pageCount(), [&] {
        if (f == "pdf")
            ok = ReportExport::pdf(m_pages, path, title, &why);
        else if (f == "html" || f == "htm")
            ok = ReportExport::html(m_pages, path, title, 110, &why);
        else
            ok = !ReportExport::images(m_pages, path, fmt.constData(), 150, &why).isEmpty();
    });
    // A cancelled run counts as a failure with the cancel text, whatever the worker had already
    // set.
    if (!finished) {
        ok = false;
        why = kExportCancelled;
    }
    if (!ok && error)
        *error = why;
    return ok;
}

void ReportPreview::onExport(const QString &format)
{
    static const QHash<QString, QString> filters{
        {"pdf", QStringLiteral("PDF (*.pdf)")},     {"png", QStringLiteral("PNG (*.png)")},
        {"jpeg", QStringLiteral("JPEG (*.jpg *.jpeg)")}, {"gif", QStringLiteral("GIF (*.gif)")},
        {"bmp", QStringLiteral("BMP (*.bmp)")},
        {"html", QStringLiteral("HTML (*.html *.htm)")},
    };
    static const QHash<QString, QString> suffixes{
        {"pdf", "pdf"}, {"png", "png"}, {"jpeg", "jpg"}, {"gif", "gif"}, {"bmp", "bmp"}, {"html", "html"}};
    // The file name is suggested from the window title, and "report" is used when the title is
    // empty.
    QString name = windowTitle().isEmpty() ? QStringLiteral("report") : windowTitle();
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("내보내기"), name + "." + suffixes.value(format),
                                                filters.value(format));
    if (path.isEmpty())
        return;
    // The format's suffix is added only when the chosen path has none. A typed name such as
    // "a.txt" keeps its own suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += "." + suffixes.value(format);
    QString error;
    if (exportTo(path, format, &error)) {
        QString note;
        // A page too large for a picture at full resolution was drawn at a lower one: said, not hidden.
        const double dpi = format == QLatin1String("html") ? 110 : 150;
        double lowest = dpi;
        for (const ReportPage &page : m_pages)
            lowest = qMin(lowest, ReportRenderer::imageDpi(page, dpi));
        if (format != QLatin1String("pdf") && lowest < dpi)
            note = QStringLiteral(" (쪽이 커서 %1 dpi로 낮춰 저장했습니다)").arg(qFloor(lowest));
        m_status->setText(QStringLiteral("저장했습니다: %1").arg(QDir::toNativeSeparators(path)) + note);
    } else if (error == kExportCancelled)
        m_status->setText(error);
    else
        m_status->setText(QStringLiteral("저장하지 못했습니다: %1").arg(error));
}

bool ReportPreview::printPages()
{
    return sendToPrinter(m_pages);
}

// ok is false only when a run that was cancelled also reported failure. A run that reports success
// is treated as printed even if it was not marked finished. Failures are shown both in the status
// label and through MessageService.
bool ReportPreview::sendToPrinter(const QList<ReportPage> &pages)
{
    ReportPrintResult r;
    const QString name = jobName();
    const bool finished = ReportWork::run(this, QStringLiteral("인쇄하는 중입니다 (%1쪽)...").arg(pages.size()),
                                          int(pages.size()),
                                          [&] { r = ReportPrint::print(pages, m_printer, name, m_fitToPrinter); });
    if (!finished && !r.ok) {
        m_status->setText(QStringLiteral("인쇄를 취소했습니다."));
        return false;
    }
    m_status->setText(r.message);
    if (!r.ok)
        MessageService::instance().warning(r.message, jobName());
    return r.ok;
}

void ReportPreview::print()
{
    QString why;
    // When no printer is chosen, the reason goes to the status label and nothing is printed.
    if (!ReportPrint::choosePrinter(m_printer, pageCount(), this, jobName(), &why)) {
        m_status->setText(why);
        return;
    }
    // chosenPages selects the pages from the printer's settings, and is also given the page being
    // shown.
    sendToPrinter(ReportPrint::chosenPages(m_pages, *m_printer, m_current));
    // The printer is the program's: its set-up dialog and the next print show none of this job's pages
    // and copies.
    ReportPrint::clearJob(m_printer);
}

QString ReportPreview::statusText() const
{
    return m_status->text();
}

// Once the dialog is accepted, m_fitToPrinter stays true. Later set-ups then start from the
// printer's own layout instead of the report's paper, and printing passes the flag on to
// ReportPrint::print.
void ReportPreview::onPageSetup()
{
    if (!m_fitToPrinter && !m_pages.isEmpty()) {
        // Start the dialog from the report's own paper.
        m_printer->setPageLayout(ReportRenderer::pageLayout(m_pages.first()));
    }
    QPageSetupDialog dlg(m_printer, this);
    if (dlg.exec() == QDialog::Accepted) {
        m_printer->setFullPage(false);
        m_fitToPrinter = true;
    }
}

// Any earlier match belongs to the old pages, so the search state is cleared. m_current is set to
// -1 so that page 0 is loaded even when it was already the current index.
void ReportPreview::showPages(const QList<ReportPage> &pages)
{
    m_pages = pages;
    m_foundPage = m_foundItem = -1;
    m_lastSearch.clear();
    m_view->setHighlights({});
    m_outline->setPages(m_pages);
    // The pane opens by itself where the report lists members or groups; a list of pages alone
    // stays behind its button.
    bool entries = false;
    for (const auto &p : m_pages)
        entries = entries || !p.outline.isEmpty();
    m_outlineAction->setChecked(entries);
    m_outline->setVisible(entries);
    m_current = -1;
    setCurrentPage(0);
}

// y is in page units and is scaled to the view's height. Example: y = 500 on a page 1000 high, in
// a view 2246 px tall, scrolls to 1123. Pages with no height are shown without scrolling.
void ReportPreview::goTo(int page, double y)
{
    if (page < 0 || page >= pageCount())
        return;
    setCurrentPage(page);
    const ReportPage &p = m_pages[page];
    if (p.size.height() > 0)
        m_scroll->verticalScrollBar()->setValue(int(y / p.size.height() * m_view->height()));
}

// The result is whatever the worker set in ok. The return value of run is ignored, so a run that
// ends before the worker sets ok returns false.
bool ReportPreview::savePrepared(const QString &path, QString *error)
{
    PreparedReport r;
    r.title = windowTitle();
    r.pages = m_pages;
    bool ok = false;
    ReportWork::run(this, QStringLiteral("저장하는 중입니다 (%1쪽)...").arg(pageCount()), pageCount(),
                    [&] { ok = r.save(path, error); });
    return ok;
}

bool ReportPreview::openPrepared(const QString &path, QString *error)
{
    PreparedReport r;
    bool ok = false;
    // The progress total is the file size in KiB, capped so that the + 1 below cannot overflow.
    // The + 1 gives even an empty file a total of 1.
    const int kib = int(qMin<qint64>(QFileInfo(path).size() / 1024, INT_MAX - 1));
    ReportWork::run(this, QStringLiteral("여는 중입니다: %1").arg(QFileInfo(path).fileName()), kib + 1,
                    [&] { ok = r.load(path, error); });
    if (!ok)
        return false;
    // The title is kept when the file holds none.
    if (!r.title.isEmpty())
        setWindowTitle(r.title);
    showPages(r.pages);
    return true;
}

void ReportPreview::onSave()
{
    const QString filter = QStringLiteral("미리보기 파일 (*.%1)").arg(PreparedReport::suffix());
    QString name = windowTitle().isEmpty() ? QStringLiteral("report") : windowTitle();
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("저장"), name + "." + PreparedReport::suffix(), filter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += "." + PreparedReport::suffix();
    QString error;
    if (savePrepared(path, &error))
        m_status->setText(QStringLiteral("저장했습니다: %1").arg(QDir::toNativeSeparators(path)));
    else
        m_status->setText(QStringLiteral("저장하지 못했습니다: %1").arg(error));
}

void ReportPreview::onOpen()
{
    const QString filter = QStringLiteral("미리보기 파일 (*.%1)").arg(PreparedReport::suffix());
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("열기"), QString(), filter);
    if (path.isEmpty())
        return;
    QString error;
    if (openPrepared(path, &error))
        m_status->setText(QStringLiteral("열었습니다: %1").arg(QDir::toNativeSeparators(path)));
    else if (error.endsWith(QStringLiteral("취소했습니다.")))
        m_status->setText(error);
    else
        m_status->setText(QStringLiteral("열지 못했습니다: %1").arg(error));
}

// Returns the index of the topmost text item under pagePos on the current page, or -1 when there
// is none.
int ReportPreview::textItemAt(const QPointF &pagePos) const
{
    if (m_current < 0 || m_current >= pageCount())
        return -1;
    const auto &items = m_pages[m_current].items;
    // The last drawn lies on top.
    for (int i = int(items.size()) - 1; i >= 0; --i)
        if (items[i].isText() && items[i].rect.contains(pagePos))
            return i;
    return -1;
}

// Returns false for an index out of range and for an item that is not text. Only the page being
// shown is reloaded and refitted.
bool ReportPreview::editText(int page, int item, const QString &text)
{
    if (page < 0 || page >= pageCount() || item < 0 || item >= m_pages[page].items.size())
        return false;
    ReportObject &o = m_pages[page].items[item];
    if (!o.isText())
        return false;
    o.setText(text);
    if (page == m_current) {
        m_view->setPage(m_pages[page]);
        applyZoom();
    }
    return true;
}

void ReportPreview::onPageDoubleClicked(const QPointF &pagePos)
{
    const int item = textItemAt(pagePos);
    if (item < 0)
        return;
    const ReportObject &o = m_pages[m_current].items[item];
    bool ok = false;
    const QString text = QInputDialog::getMultiLineText(this, QStringLiteral("텍스트 편집"), QStringLiteral("내용:"),
                                                        o.text, &ok);
    // The page is edited only when the dialog is confirmed and the text actually changed.
    if (ok && text != o.text)
        editText(m_current, item, text);
}
