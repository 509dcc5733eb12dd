#pragma once
#include "tdocmanager.h"
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QMenu;
class QPrinter;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;

// The main window: the gym's identity, the menu and the navigation bar, a left panel for the member
// list and a work panel for the screens, each with a form host of its own. It hands the clicked member,
// the ticked members and the test date on to the work form, and the guidance text and mode to the list.
class TfmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfmMain(QWidget *parent = nullptr);
    ~TfmMain() override;

    // Gym identity: filled by the login, read by the printed sheets.
    QString FGymName;
    QString FWebAddress;
    QString FTel;
    QString FMartialArt;
    QString FBrandName;

    void SetBrandName(const QString &Value);

    // Handed to a TfmMemberBase work form, each only when it differs from the value handed over last.
    // The values are never reset, so a new work form gets nothing until a different value arrives.
    void SetUid(const QString &Value);
    void SetSelectedUids(const QString &Value);
    void SetTestDate(const QDateTime &Value);
    // Guidance text and mode for the member list in the left panel; always handed over.
    void SetMessageText(const QString &Value);
    void SetMessageMode(int Value);

    QString FSelectedUids;
    QString FMessageText;
    int FMessageMode = 0;
    QDateTime FTestDate;
    QString FUid;
    std::unique_ptr<TDocManager> FLeftManager;
    std::unique_ptr<TDocManager> FMainManager;

    // No bar can be closed or customised.
    QMenu *createPopupMenu() override { return nullptr; }

    // The application's printer: the printer set-up command chooses it and every sheet prints on it.
    QPrinter *printer();

    // Screens of the other families plug in here when they are built. A command whose screen (or
    // set-up, or editor) is not registered stays disabled. Registering again replaces the creator.
    enum class Screen {
        MemberList,    // TfmMemberList, implements IMemberList
        Growth,        // TfmGrowth
        GrowthPAPS,    // TfmGrowthPAPS
        Food,          // TfmFood
        Mbti,          // TfmcMbti
        UpgradeList,   // TfmUpgradeList
        UpgradeResult, // TfmUpgradeResult
    };
    // Steps run on a newly hosted work form.
    enum class SetUp {
        EntryLayout,        // TfmGrowthPAPS::UseEntryLayout
        CardLayout,         // TfmGrowthPAPS::UseCardLayout
        PrintQuestionnaire, // clicks TfmcMbti's Button1
    };
    // Modal editors of the fitness-test menu.
    enum class Editor {
        BodyItem,        // Tfrmbodyitem
        BodyItemAverage, // TfrmBodyitemAverage
        BodyItemField,   // Tfrmb_bodyitem_field
        BodyItemSkill,   // Tfrmb_bodyitem_skill
        BodyItemAbility, // Tfrmb_bodyitem_ability
    };
    using SetUpStep = std::function<void(QWidget *Form)>;
    // Creates the editor with the given owner; the main window runs it modally and frees it afterwards.
    using EditorCreator = std::function<QDialog *(QWidget *Owner)>;

    static void RegisterScreen(Screen screen, TDocManager::FormClass creator);
    static void RegisterSetUp(SetUp step, SetUpStep run);
    static void RegisterEditor(Editor editor, EditorCreator creator);
    static void ClearRegistrations();
    // Enables exactly the commands whose screens are registered.
    void UpdateCommands();

    // Design
    QMenu *N14 = nullptr; // "경영자료"
    QAction *N9 = nullptr;
    QAction *N40 = nullptr;
    QAction *N10 = nullptr;
    QAction *N17 = nullptr;
    QAction *N18 = nullptr;
    QMenu *N19 = nullptr; // "성장발육진단표"
    QAction *N20 = nullptr;
    QAction *N21 = nullptr;
    QMenu *PAPS2 = nullptr; // "학생건강체력시스템(PAPS)"
    QAction *N22 = nullptr;
    QAction *N24 = nullptr;
    QAction *N26 = nullptr;
    QAction *N27 = nullptr;
    QAction *dxBarButton4 = nullptr;
    QAction *N29 = nullptr;
    QAction *N30 = nullptr;
    QAction *N31 = nullptr;
    QMenu *N35 = nullptr; // "우리아이 성격심리"
    QAction *N36 = nullptr;
    QAction *N37 = nullptr;
    QMenu *dxBarSubItem12 = nullptr; // "승급심사체점표"
    QAction *dxBarButton3 = nullptr;

    QToolBar *barNavi = nullptr;
    QToolButton *btn1 = nullptr;
    QToolButton *btn2 = nullptr;
    QToolButton *btn3 = nullptr;
    QToolButton *btn4 = nullptr;
    QToolButton *btn5 = nullptr;
    QToolButton *btn6 = nullptr;
    QToolButton *btn7 = nullptr;
    QToolButton *btn8 = nullptr;

    TPanel *pnlLeft = nullptr;
    QSplitter *cxSplitter1 = nullptr;
    TPanel *pnlMain = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    // The address of a page of the maker's web server (Config.ini [Settings] WebServer), over plain HTTP;
    // empty when no server is set.
    static QString WebPageAddress(const QString &Path);

public slots:
    void FormShow();
    // The click handler of the eight navigation buttons; the sender tells the command.
    void NaviPanelChange(QObject *Sender);
    void N9Click();
    void N40Click();
    void N10Click();
    void N17Click();
    void N18Click();
    void N20Click();
    void N21Click();
    void N22Click();
    void N24Click();
    void N26Click();
    void N27Click();
    void dxBarButton4Click();
    void N29Click();
    void N30Click();
    void N31Click();
    void N36Click();
    void N37Click();
    void dxBarButton3Click();
    void pnlMainResize(QObject *Sender);

protected:
    void FormCreate();
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void buildNaviBar();
    void showLeftPanel();
    void fitLeftPanel();
    void hideLeftPanel();
    void ListAndWork(QObject *Sender, Screen Work, bool ClassFilter, std::optional<SetUp> Step = {});
    void PromotionLists(QObject *Sender);
    void WorkAlone(QObject *Sender, Screen Work, std::optional<SetUp> Step = {});
    void WebPage(QObject *Sender, const QString &Path, const QString &Caption, QToolButton *Mark);
    void RunEditor(Editor editor);
    // The navigation button of the screen in the work panel is marked as the current one. A command
    // marks its button once its screen is hosted; a command that could not replace the screen (it
    // refused to close) leaves the mark on the screen that stayed.
    QToolButton *buttonOf(Screen Work) const;
    void setMark(QToolButton *button);
    void showMark();

    std::unique_ptr<QPrinter> m_printer;
    QToolButton *m_marked = nullptr;
    QPointer<QWidget> m_markedForm; // the work form the mark belongs to
    int m_leftWidth = 321;
    bool m_sizeLeft = true;
};

// The single main window, set while it exists.
extern TfmMain *fmMain;
