/*
 * Hosts one form at a time in a panel. ShowForm closes the current form, then creates and
 * reparents the next one, hooks the panel's resize handler and fits the form. CloseForm asks the
 * form to close, restores the handler and frees the form and any scroll bars. FOldOnResize keeps
 * the panel's own handler, which runs after each refit. Every instance shares one static
 * main-window pointer.
 */
#include "tdocmanager.h"
#include <QScrollBar>
#include <QStyle>
#include "apptitle.h"
#include <QCloseEvent>
#include <QCoreApplication>

namespace {
// The static is created on first use, and as a QPointer it reads null once the window is
// destroyed.
QPointer<QWidget> &mainWindow()
{
    static QPointer<QWidget> w;
    return w;
}

// Like a window getting the focus back: the control that had it last, else the first that can take
// it, else the form itself.
void focusForm(QWidget *form)
{
    // The remembered focus widget counts only while it is still inside the form.
    if (QWidget *last = form->focusWidget(); last && last != form && form->isAncestorOf(last)) {
        last->setFocus();
        return;
    }
    if (QWidget *proxy = form->focusProxy()) {
        proxy->setFocus();
        return;
    }
    // The walk ends at the first widget in the chain that is not inside the form, so focus never
    // jumps to another window's control.
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w))
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form)) {
            w->setFocus();
            return;
        }
    }
    form->setFocus();
}
}

QWidget *TDocManager::MainWindow()
{
    return mainWindow().data();
}

void TDocManager::SetMainWindow(QWidget *window)
{
    mainWindow() = window;
}

TDocManager::TDocManager(QWidget *AOwner)
    : FOwner(AOwner)
{
    // Without an owner, the list is parented to whatever main window is registered at this moment,
    // which may still be null.
    QObject *owner = AOwner ? static_cast<QObject *>(AOwner) : MainWindow();
    FActionList = new TActionList(owner);
}

TDocManager::~TDocManager()
{
    CloseForm();
    // A form that refused stays with its panel, but the panel must not call a host that is gone.
    if (FPanel && m_hooked)
        FPanel->OnResize = FOldOnResize;
    // When the owner has already freed the list, the pointer is null and this delete does nothing.
    delete FActionList.data();
}

bool TDocManager::ShowForm(const FormClass &FormClass, TPanel *Panel, QObject *Sender, const QString &Key)
{
    Q_UNUSED(Key);
    // A refusal leaves everything as it was: no new form is created, and the sender is not
    // disabled.
    if (!CloseForm())
        return false;
    // Only a TAction sender is disabled; menu items and buttons cast to null here, so CloseForm
    // has nothing to re-enable.
    FAction = qobject_cast<TAction *>(Sender);
    if (FAction)
        FAction->setEnabled(false);

    QWidget *form = FormClass();
    FForm = form;
    form->setWindowFlag(Qt::FramelessWindowHint, true);
    // Every form fills the panel except the one named "fmFood", which keeps its size and scrolls.
    m_aligned = form->objectName() != QLatin1String("fmFood");
    m_designSize = form->size();
    // The caption reads as the application title, a hyphen, then the form's title.
    if (QWidget *main = MainWindow())
        main->setWindowTitle(AppTitle::get() + QLatin1Char('-') + form->windowTitle());
    AttachToPanel(Panel);
    // findChildren searches recursively, so actions nested inside the form's child widgets are
    // taken over as well.
    if (FActionList) {
        const auto actions = form->findChildren<TAction *>();
        for (TAction *a : actions)
            FActionList->add(a);
    }
    return true;
}

void TDocManager::AttachToPanel(TPanel *Panel)
{
    if (Panel) {
        FPanel = Panel;
        if (FForm)
            FForm->setParent(Panel);
        // The panel's handler is saved only on the first hook. Saving again would store this
        // host's own lambda as the old handler, and PanelResized would then call itself.
        if (!m_hooked) {
            FOldOnResize = Panel->OnResize;
            m_hooked = true;
        }
        Panel->OnResize = [this](QObject *Sender) { PanelResized(Sender); };
    }
    FitForm();
}

void TDocManager::FitForm()
{
    if (!FForm)
        return;
    QWidget *parent = FForm->parentWidget();
    // With no parent the rectangle is empty, and only the unparented branch below runs.
    const QRect client = parent ? parent->contentsRect() : QRect();
    if (m_aligned && parent) {
        FForm->setGeometry(client);
    } else if (parent) {
        // The diet screen sits 2 pixels in, takes the panel's size when the panel is larger and keeps at
        // least its design size otherwise; the panel then scrolls it.
        fitUnaligned(parent, client);
    } else {
        // An unparented form only grows back to its design size; it never shrinks.
        FForm->resize(FForm->size().expandedTo(m_designSize));
    }
    FForm->show();
    focusForm(FForm);
}

void TDocManager::fitUnaligned(QWidget *parent, const QRect &client)
{
    // The bars are made on the first fit and freed by CloseForm, so each unaligned form gets a
    // fresh pair on its panel.
    if (!m_hBar) {
        m_hBar = new QScrollBar(Qt::Horizontal, parent);
        m_vBar = new QScrollBar(Qt::Vertical, parent);
        // Scrolling shifts the form from its 2-pixel inset: a horizontal value of 50 puts its left
        // edge at −48.
        auto place = [this] {
            if (FForm)
                FForm->move(2 - (m_hBar ? m_hBar->value() : 0), 2 - (m_vBar ? m_vBar->value() : 0));
        };
        QObject::connect(m_hBar, &QScrollBar::valueChanged, m_hBar, place);
        QObject::connect(m_vBar, &QScrollBar::valueChanged, m_vBar, place);
    }
    const int extent = parent->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_hBar);
    // Room for the form, less a bar where the design size does not fit (a bar takes room from the other).
    QSize room(client.width() - 2, client.height() - 2);
    // For example, with a client of 600×400, a design size of 700×390 and an extent of 16, the
    // room is 598×398 and only a horizontal bar is needed at first.
    bool needH = room.width() < m_designSize.width();
    bool needV = room.height() < m_designSize.height();
    if (needH)
        room.rheight() -= extent;
    if (needV)
        room.rwidth() -= extent;
    // Continuing the example: the horizontal bar cuts the height to 382, which is below 390, so a
    // vertical bar is needed too. The room becomes 582×382, the form 700×390, and the ranges 118
    // and 8.
    if (!needH && room.width() < m_designSize.width()) {
        needH = true;
        room.rheight() -= extent;
    }
    if (!needV && room.height() < m_designSize.height()) {
        needV = true;
        room.rwidth() -= extent;
    }
    // The form takes the room's size on any axis where the room is larger, and keeps its design
    // size on the others.
    const QSize size = room.expandedTo(m_designSize);
    FForm->resize(size);
    auto setBar = [](QScrollBar *bar, bool need, int range, int page, const QRect &where) {
        // A hidden bar gets range 0, which clamps its value to 0, so the form's offset on that
        // axis is just the inset.
        bar->setRange(0, need ? range : 0);
        bar->setPageStep(qMax(1, page));
        bar->setSingleStep(20);
        bar->setGeometry(where);
        bar->setVisible(need);
        // Raised so the bar stays above the form it shares the panel with.
        if (need)
            bar->raise();
    };
    setBar(m_hBar, needH, size.width() - room.width(), room.width(),
           QRect(client.left(), client.bottom() - extent + 1, client.width() - (needV ? extent : 0), extent));
    setBar(m_vBar, needV, size.height() - room.height(), room.height(),
           QRect(client.right() - extent + 1, client.top(), extent, client.height() - (needH ? extent : 0)));
    // Placed directly as well, because valueChanged fires only when a value changes; on the first
    // fit both values stay 0.
    FForm->move(2 - m_hBar->value(), 2 - m_vBar->value());
}

void TDocManager::PanelResized(QObject *Sender)
{
    Q_UNUSED(Sender);
    // The refit runs first, then the panel's previous handler, with the panel as the sender.
    if (FForm)
        FitForm();
    if (FOldOnResize)
        FOldOnResize(FPanel.data());
}

bool TDocManager::CloseForm()
{
    // A QCloseEvent starts out accepted, so a form that does not handle it is closed; only a form
    // that ignores it refuses.
    if (FForm) {
        QCloseEvent query;
        QCoreApplication::sendEvent(FForm, &query);
        if (!query.isAccepted())
            return false;
    }
    if (FPanel && m_hooked) {
        FPanel->OnResize = FOldOnResize;
        m_hooked = false;
    }
    // With no hosted form this deletes null and does nothing, so CloseForm also just unhooks the
    // panel and returns true.
    delete FForm.data();
    FForm = nullptr;
    delete m_hBar.data();
    delete m_vBar.data();
    if (FAction)
        FAction->setEnabled(true);
    return true;
}
