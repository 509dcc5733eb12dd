#pragma once
#include "checksync.h"
#include "dataset.h"
#include "papsguidance.h"
#include "papsstatements.h"
#include "papsstatuslabel.h"
#include "tbodyitem.h"
#include "tfmmemberbase.h"
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QModelIndex>
#include <QStringList>
#include <memory>
#include <optional>

class PapsEntryModel;
class PapsGridView;
class PapsNumberDelegate;
class CheckMarkDelegate;
class PapsMemoDelegate;
class QAbstractItemView;
class QCheckBox;
class QComboBox;
class DateInput;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSerialPort;
class QSplitter;
class QTabWidget;
class QToolButton;
class ScaleFrameAssembler;
class PapsGrading;
class PapsPrints;

// The fitness-test work form. One grid holds the results of one measurement date for every active member
// of a class range, one column per test item; rows are written when they are posted, or all at once.
// A per-member tab shows every record of one member. The scale on the serial port fills height and
// weight of the focused row, which recomputes its BMI items. Two layouts: result entry, and the read-only
// grid of the body-development cards.
class TfmGrowthPAPS : public TfmMemberBase, public PapsGuidanceOwner
{
    Q_OBJECT
public:
    explicit TfmGrowthPAPS(QWidget *parent = nullptr);
    ~TfmGrowthPAPS() override;

    // Posted by the screen to itself when the focused row of a grid changes; re-selects the marked rows
    // once the grid has finished its own focus handling.
    static constexpr int WM_CHECK_SYNC = ::WM_CHECK_SYNC;

    // Shared by every instance: false while a write or a batch save runs, so that the screen's own
    // postings start no second write.
    static inline bool RowSaveEnabled = true;

    // The text between the first Open and the first Close of S; before Close when S has no Open; empty
    // without Close or when Close comes first.
    static QString TextBetween(const QString &S, const QString &Open, const QString &Close);
    // An empty value is written as 0.
    static QString NullAsZeroText(const QVariant &Value);
    static double NullAsZero(const QVariant &Value);

    // The receive buffer of this screen's scale port, kept for the whole run.
    static ScaleFrameAssembler &ReceiveBuffer();

    // Layouts, applied by the main window to a newly shown instance.
    void UseEntryLayout();
    void UseCardLayout();
    bool isCardLayout() const { return m_cardLayout; }

    // Set-up.
    void FormCreate();
    void FormShow();
    void FormClose();

    // Dates and grid.
    void OpenSetDates();
    void qrySetDateAfterOpen();
    void btnSearchClick();
    void edtMeasureDatePropertiesChange();
    void cxGridDBTableView1CellClick(int Row);
    void cbClassPropertiesChange(QObject *Sender);
    void pcGrowthPAPSChange(int Index);
    QDate MeasureDate() const;
    void SetMeasureDate(const QDate &Date);
    bool isGridOpen() const { return m_gridOpen; }
    // Item names of the grid's item columns, in column order.
    QStringList ItemNames() const { return FItemNames; }
    // Data set field of an item column, and of the fixed fields.
    int ItemField(int Item) const;
    int ChangeField() const;

    // Marks.
    void CheckValueChanged(int Row);
    void CheckHeaderClick();
    void GridMouseDown(int Row);
    void GridFocusedRecordChanged();
    void WMCheckSync(QAbstractItemView *View);
    void SyncCheckSelection(QAbstractItemView *View);

    // Writing.
    void qryDateBodyListBeforePost();
    void qryDateBodyListAfterPost();
    void cxGrid1Exit();
    void btnAllSaveClick();
    void btnAllDeleteClick();
    void dxButton7Click();
    // Posts the focused entry row when it is being edited (which writes it).
    void PostEntryRow();
    // Before a save, a print, a close or a switch: takes a value still in the entry grid's editor and posts
    // its row (which writes it). False when the value is refused: the refusal is shown, the editor stays
    // open with the focus, and the caller does nothing.
    bool CommitEntryEdit();

    // Per-member view.
    void btnSearch2Click();
    void cxComboBox1PropertiesChange();
    void cxGridDBTableView3DblClick();
    void LoadMemberRecords();
    void OpenMembers();
    void LoadRecordValues();
    // A changed row of the member's records or of a record's values is written, in the cells changed here
    // and only while the server holds what was read; otherwise it says so and reads the grid again.
    void storeOnceRecord();
    void storeOnceValue();

    // Card choosers.
    void cbMonth1PropertiesChange();
    void cb2Click();

    // Scale, BMI, horizontal entry.
    void btnStartClick();
    void btnStopClick();
    void CportRxChar();
    // Puts one completed frame into the focused row; false when it was dropped.
    bool ApplyDeviceReading(const QByteArray &Frame);
    void RecalcBMI();
    void cbGaroPropertiesEditValueChanged();
    void cxGrid1DBTableView1KeyPress();
    void cxGrid1DBTableView1EditValueChanged(const QModelIndex &Index);

    // Prints (the assessment, the cards, the designer switch, the graph print).
    void dxButton9Click();
    void dxButton5Click();
    void Panel6DblClick();
    void dxBarButton8Click();
    // The datasets that follow the grid row for the prints are closed while a batch walks the rows.
    void ClosePrintQueries();

    // Grading: the criteria copy (read when the screen is shown), one grade, the expected heights.
    int CalcItemGrade(int Year, int Month, int Day, const QString &Sex, const QString &Item, double Value,
                      double Height, double Weight) const;
    double AverageHeight(int Years, int Months, const QString &Sex, double Step) const;
    // Grades the loaded item rows; fills the expected heights of the growth rows and reloads qryBMI.
    void qryBodyInfoAfterOpen();
    void qryGrowthAfterOpen();
    PapsGrading &Grading() const { return *FGrading; }
    PapsPrints &Prints() const { return *FPrints; }

    // Guidance panel under the grid.
    void LoadMessageList();
    void ApplyMessage(int Mode);
    void SaveMemberMessage(const QString &Uid, const QString &Mark, const QDate &Day);

    // Tests fix the clock; an invalid value means the real one.
    void setNow(const QDateTime &now);
    QDateTime now() const override;
    QDate today() const override { return now().date(); }

    // Item map: name -> item texts, built when the screen is shown.
    TBodyItemMap FItemMap;
    QStringList FItemNames;
    QString FPortName;
    std::unique_ptr<PapsGrading> FGrading;
    std::unique_ptr<PapsPrints> FPrints;

    // Data.
    DataSet qrySetDate;
    DataSet qryDateBodyList;
    DataSet qryMembers;
    DataSet qryOnceSetDate;
    DataSet qryOnceBodyItemInfo;
    DataSet qryGrowth, qryBodyInfoAll, qryBMI;
    PapsEntryModel *dsSetDate = nullptr;
    PapsEntryModel *dsDateBodyList = nullptr;
    PapsEntryModel *dsMembers = nullptr;
    PapsEntryModel *dsOnceSetDate = nullptr;
    PapsEntryModel *dsOnceBodyItemInfo = nullptr;

    // Title panel, never shown: the code-table and item editors.
    QWidget *Panel6 = nullptr;
    QPushButton *dxButton1 = nullptr, *dxButton2 = nullptr, *dxButton3 = nullptr, *dxButton4 = nullptr;

    // Top bar.
    QWidget *pnlTop = nullptr;
    QCheckBox *cbGaro = nullptr;
    QCheckBox *cbFormEdit = nullptr; // hidden
    QLabel *lbMeasureDate = nullptr;
    DateInput *edtMeasureDate = nullptr;
    QLabel *lbClass = nullptr;
    QComboBox *cbClass = nullptr;
    QLabel *lbClassTo = nullptr;
    QComboBox *cbClass1 = nullptr;
    QWidget *pnl1 = nullptr;
    QToolButton *btnStart = nullptr, *btnStop = nullptr;
    QPushButton *dxButton5 = nullptr, *dxButton6 = nullptr, *dxButton9 = nullptr, *dxButton10 = nullptr;
    QWidget *pnl2 = nullptr;
    QRadioButton *cb1 = nullptr, *cb2 = nullptr;
    QWidget *pl1 = nullptr;
    QLabel *lbBodyItem = nullptr;
    QComboBox *cbBodyItem = nullptr;
    QLabel *lbMonth = nullptr, *lbMonth1 = nullptr, *lbMonth3 = nullptr, *lbMonth4 = nullptr;
    QComboBox *cbMonth1 = nullptr, *cbMonth2 = nullptr;
    QPushButton *dxButton8 = nullptr;
    QPushButton *btnSearch = nullptr, *btnSearch2 = nullptr; // hidden
    PapsStatusLabel *lblStatus = nullptr;
    QProgressBar *pb = nullptr;

    // Tabs.
    QTabWidget *pcGrowthPAPS = nullptr;
    QWidget *tsDate = nullptr, *tsMember = nullptr;
    PapsGridView *cxGridDBTableView1 = nullptr; // dates list
    PapsGridView *cxGrid1DBTableView1 = nullptr; // entry grid
    QSplitter *cxSplitter1 = nullptr;
    QWidget *Panel9 = nullptr; // guidance panel under the grid
    PapsGuidance *pnlGuidance = nullptr;
    QToolButton *dxBarButton8 = nullptr; // "체력측정 그래프 인쇄"
    QComboBox *cbClass2 = nullptr;
    PapsGridView *cxGridDBTableView3 = nullptr; // members
    PapsGridView *cxGridDBTableView4 = nullptr; // their records
    PapsGridView *cxGridDBTableView2 = nullptr; // the record's values
    QPushButton *dxButton7 = nullptr;

    PapsNumberDelegate *numberDelegate = nullptr;  // items
    PapsNumberDelegate *bodyDelegate = nullptr;    // height and weight
    CheckMarkDelegate *checkDelegate = nullptr;
    QSerialPort *Cport = nullptr;

protected:
    // The guidance panel's view of the screen.
    QString guidanceClassFrom() const override;
    QString guidanceClassTo() const override;
    DataSet &guidanceRows() override { return qryDateBodyList; }
    void guidanceStored() override;
    bool guidanceMayStore() override { return CommitEntryEdit(); }

    bool event(QEvent *e) override;
    bool eventFilter(QObject *Watched, QEvent *e) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    QWidget *buildTopBar();
    QWidget *buildDateTab();
    QWidget *buildMemberTab();
    void setUpEntryColumns();
    void setUpMemberGrids();
    void entryCurrentChanged(const QModelIndex &Current, const QModelIndex &Previous);
    void memberCurrentChanged(const QModelIndex &Current, const QModelIndex &Previous);
    void recordCurrentChanged(const QModelIndex &Current, const QModelIndex &Previous);
    void focusChanged(QWidget *Old, QWidget *Now);
    void moveEntryFocus(const QModelIndex &To);
    // Takes a value still in the entry grid's editor into the row, or refuses it (shown, the editor kept).
    bool takeEditorValue();
    // What a row sends, read from the grid; stored by storeRow, which touches only the connection (it runs
    // on the connection's thread).
    struct RowWrite {
        QString uid;
        double stature = 0, weight = 0;
        bool fresh = false; // no record when the grid was read
        qint64 no = 0;
        QVector<PapsStatements::ValueRow> values; // one per item field
        QVector<bool> typed;                      // the item's cell holds a value
        // What the grid read (an empty cell as 0) and which cells were changed here since: a record is
        // written only while it still holds what was read, and only in the cells changed here.
        double readStature = 0, readWeight = 0;
        QVector<double> readValues;
        bool statureChanged = false, weightChanged = false;
        QVector<bool> changed;
        bool anyChanged() const { return statureChanged || weightChanged || changed.contains(true); }
    };
    enum class Stored {
        Written,
        LeftAlone,       // a row not changed here met a record stored elsewhere meanwhile
        ChangedElsewhere // the record changed (or came, or went) since the grid was read: nothing written
    };
    struct RowStored {
        Stored how = Stored::Written;
        qint64 no = 0;
    };
    // Nothing when the row needs no write (a stored row not changed here).
    std::optional<RowWrite> planRow(int Row) const;
    // One transaction.
    RowStored storeRow(db::Connection &c, const QDate &D, const RowWrite &w);
    // "김하늘(a01): 키 131, 악력 28": the member and the values typed here that were not stored.
    QString unstoredText(int Row) const;
    // Tells which members' rows were not written because their records changed elsewhere (batch: the
    // others were); the grid is then read again.
    void tellChangedElsewhere(const QStringList &Rows, bool Batch);
    // Reads the grid again unless the dates list already did (Generation: the grid's before).
    void rereadGrid(int Generation);
    // "김하늘(a01) 2026-12-15": the member and record of the per-member view.
    QString onceRecordText() const;
    void onceChangedElsewhere(const QString &Typed, bool Values);
    // After the store: posts the row (marking it), with a new record's key when NewKey is not 0.
    void postStoredRow(int Row, qint64 NewKey);
    // The row as stored now: what later writes compare the record with.
    void rowStored(int Row);
    Stored writeRow(int Row);
    // After a write whose outcome is unknown the grid is read again from the server (once the failing
    // handler has ended), so the next try starts from what is really stored.
    void rereadAfterUnknown(const db::DbError &e);
    // writeRow with the member named in its error; a row that fails stays marked unwritten.
    Stored writeRowNamed(int Row);
    // Writes again the row whose write failed last, while the grid still holds it.
    void writeUnwrittenRow();
    QVector<PapsStatements::ValueRow> valueRows(int Row) const;
    QStringList classTexts() const;
    void setBusy(bool Busy);
    // Whether the bar moves and the window's messages run at row Done (ten times a second).
    bool pulseDue(int Done, int Rows);
    void advance(int Done, int Rows);
    // A walk over every row of the entry grid: the progress bar shows, the grid neither paints nor follows
    // the rows until the walk ends.
    void beginWalk(int Rows);
    void endWalk();
    void setStatus(const QString &Text);
    void selectShownDate();
    // Takes the date typed in the box, or refuses it (the box keeps the focus); false: do nothing.
    bool commitMeasureDate();
    QString memberText(int Row) const;
    // Replaces a data set's fields and rows in place (its hooks stay), the model following in one reset.
    static void replaceRows(DataSet &Target, PapsEntryModel *Model, DataSet &&Fresh);

    QDateTime m_now;
    bool m_gridOpen = false;
    QDate m_gridDate;          // the date the grid's rows were read for
    // The grid's rows as read from the server (or as this screen last stored them), row by row.
    QVector<QVector<QVariant>> m_readRows;
    // The per-member grids as read (or as last stored).
    DataSet m_onceRead, m_onceValuesRead;
    bool m_busy = false;       // a batch runs
    bool m_rebuilding = false; // the grid is being rebuilt
    bool m_cardLayout = false;
    bool m_copyingClass = false;
    int m_generation = 0;      // counts grid rebuilds
    int m_changedElsewhereTold = 0; // counts the rows-not-written messages
    // The member whose row failed to be written (its values still in the grid), in grid generation
    // m_unwrittenGeneration; empty when every posted row was written.
    QString m_unwrittenUid;
    int m_unwrittenGeneration = -1;
    QString m_memberClass;     // class of the per-member list, empty for all
    QMetaObject::Connection m_focusWatch;
    QElapsedTimer m_pulse;     // paces the progress bar and the window's messages during a batch
    QHash<QString, QByteArray> m_literals; // escaped item texts, kept for the rows of a batch
    // A batch hands the connection's thread this many rows at most, for about this long, between two
    // looks at the window.
    static constexpr int SliceRows = 128;
    static constexpr int SliceMs = 40;
};
