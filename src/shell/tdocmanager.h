#pragma once
#include "taction.h"
#include "tpanel.h"
#include <QPointer>
#include <QString>
#include <QScrollBar>
#include <QWidget>
#include <functional>

// Hosts one form at a time inside a panel of another window, so that the form looks like part of that
// window. Before it creates the next form it closes and frees the one it holds (a form refuses by
// ignoring its close event); it strips the new form's border, fits it to the panel and keeps it fitted.
class TDocManager
{
public:
    // Creates a new, parentless instance of a form.
    using FormClass = std::function<QWidget *()>;

    // AOwner also owns the action list; without one the registered main window does.
    explicit TDocManager(QWidget *AOwner);
    ~TDocManager();
    TDocManager(const TDocManager &) = delete;
    TDocManager &operator=(const TDocManager &) = delete;

    // Key is accepted and not used. True when the new form is hosted; false when the hosted form
    // refused to close (it stays, and nothing else changes).
    bool ShowForm(const FormClass &FormClass, TPanel *Panel, QObject *Sender, const QString &Key = {});
    template <class T>
    bool ShowForm(TPanel *Panel, QObject *Sender)
    {
        return ShowForm([] { return new T; }, Panel, Sender);
    }
    QWidget *Form() const { return FForm.data(); }
    // Closes and frees the hosted form; false when it refuses to close.
    bool CloseForm();

    void AttachToPanel(TPanel *Panel);
    void FitForm();
    void PanelResized(QObject *Sender);

    // The window whose caption follows the hosted forms. A window counts only once its creation has
    // finished, so forms hosted while it is still being built leave its caption alone.
    static QWidget *MainWindow();
    static void SetMainWindow(QWidget *window);

    QPointer<TAction> FAction;
    QPointer<TActionList> FActionList;
    QPointer<QWidget> FForm;
    TPanel::ResizeHandler FOldOnResize;
    QPointer<TPanel> FPanel;
    QPointer<QWidget> FOwner;

private:
    bool m_aligned = false; // fills the panel; only "fmFood" keeps the bounds it is given
    bool m_hooked = false;  // the panel's resize handler is ours
    void fitUnaligned(QWidget *parent, const QRect &client);
    QSize m_designSize;            // the unaligned form's size when it was created
    QPointer<QScrollBar> m_hBar;   // the panel's scroll bars while it holds an unaligned form
    QPointer<QScrollBar> m_vBar;
};
