#include "tdocmanager.h"
#include "apptitle.h"
#include <QCloseEvent>
#include <QCoreApplication>

namespace {
QPointer<QWidget> &mainWindow()
{
    static QPointer<QWidget> w;
    return w;
}

// Like a window getting the focus back: the control that had it last, else the first that can take
// it, else the form itself.
void focusForm(QWidget *form)
{
    if (QWidget *last = form->focusWidget(); last && last != form && form->isAncestorOf(last)) {
        last->setFocus();
        return;
    }
    if (QWidget *proxy = form->focusProxy()) {
        proxy->setFocus();
        return;
    }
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
    QObject *owner = AOwner ? static_cast<QObject *>(AOwner) : MainWindow();
    FActionList = new TActionList(owner);
}

TDocManager::~TDocManager()
{
    CloseForm();
    // A form that refused stays with its panel, but the panel must not call a host that is gone.
    if (FPanel && m_hooked)
        FPanel->OnResize = FOldOnResize;
    delete FActionList.data();
}

bool TDocManager::ShowForm(const FormClass &FormClass, TPanel *Panel, QObject *Sender, const QString &Key)
{
    Q_UNUSED(Key);
    if (!CloseForm())
        return false;
    FAction = qobject_cast<TAction *>(Sender);
    if (FAction)
        FAction->setEnabled(false);

    QWidget *form = FormClass();
    FForm = form;
    form->setWindowFlag(Qt::FramelessWindowHint, true);
    m_aligned = form->objectName() != QLatin1String("fmFood");
    if (QWidget *main = MainWindow())
        main->setWindowTitle(AppTitle::get() + QLatin1Char('-') + form->windowTitle());
    AttachToPanel(Panel);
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
    const QRect client = parent ? parent->contentsRect() : QRect();
    if (m_aligned && parent) {
        FForm->setGeometry(client);
    } else {
        // The diet screen sits 2 pixels in and takes the panel's size. Keeping its own size when it was
        // larger cut off its print button in a small window and shrank it 2 pixels at every resize.
        const QSize room = parent ? client.size() : FForm->size();
        FForm->setGeometry(2, 2, room.width() - 2, room.height() - 2);
    }
    FForm->show();
    focusForm(FForm);
}

void TDocManager::PanelResized(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (FForm)
        FitForm();
    if (FOldOnResize)
        FOldOnResize(FPanel.data());
}

bool TDocManager::CloseForm()
{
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
    delete FForm.data();
    FForm = nullptr;
    if (FAction)
        FAction->setEnabled(true);
    return true;
}
