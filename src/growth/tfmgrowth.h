#pragma once
#include "chartspec.h"
#include "tfmmemberbase.h"
#include <QByteArray>
#include <QDateTime>
#include <memory>

class QChartView;
class DateInput;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSerialPort;
class QTableWidget;
class QToolButton;
class QWidget;
class RadioGroup;
class ScaleFrameAssembler;
class TemplateEditor;

// The growth diagnosis work form: the member's header, the six latest measurements, the height and
// weight charts over a window of months, manual entry, change and delete, the scale on its serial port,
// the guidance-message templates and the print of the growth sheet for the ticked members.
class TfmGrowth : public TfmMemberBase
{
    Q_OBJECT
public:
    explicit TfmGrowth(QWidget *parent = nullptr);
    ~TfmGrowth() override;

    void SetUid(const QString &Value) override;

    void ShowMemberGrowth();
    void DrawGrowthCharts(int Months);
    int ChartMonths();
    void LoadMessageList();
    // Splits a completed scale frame and stores it for the member shown.
    void SaveDeviceReading(const QByteArray &Frame);

    // Event handlers.
    void FormCreate();
    void FormActivate();
    void btnInsertClick();
    void btnSaveClick();
    void dxButton4Click();
    void GridHistoryDblClick();
    void btnModClick();
    void btnDelClick();
    void dxButton2Click();
    void deAddKeyPress();
    void deAddCloseUp();
    void edtAHeightKeyPress();
    void edtAWeightKeyPress();
    void edtHeightKeyPress();
    void edtWeightKeyPress();
    void rgMonthsClick();
    void Panel20Resize();
    void Panel23Resize();
    void btnStartClick();
    void btnStopClick();
    void CPort11RxChar(int Count);
    void btnPrintClick();
    void btnComsetClick();
    void btnSetAVGClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void GridMsgClick();
    void BitBtn5Click(int Tag);

    // The receive buffer of the growth screen: one for the whole run, kept while the screen is closed.
    static ScaleFrameAssembler &ReceiveBuffer();

    // Tests fix the clock; an invalid value means the real one.
    void setNow(const QDateTime &now) { m_now = now; }
    QDateTime now() const;
    QDate today() const { return now().date(); }

    // Settings read once at creation.
    QString FPortName;
    double FHAVG = 0.5;

    // Tool bar.
    QWidget *Panel6;
    QLabel *lblTitle;
    QToolButton *btnStart, *btnStop, *btnPrint, *btnComset, *btnSetAVG;
    QLabel *lblStatus;

    // Header.
    QWidget *Panel2;
    QLabel *lblUid, *lbluName, *lblGender, *lblBirthDay, *lblage;
    QLabel *lblHeight, *lblAHeight, *lblWeight, *lblAWeight, *lblFatRate;

    // History and the two panels.
    QTableWidget *GridHistory;
    QPushButton *btnInsert;
    QFrame *pnlAdd;
    DateInput *deAdd;
    QDoubleSpinBox *edtAHeight, *edtAWeight;
    QPushButton *btnSave, *dxButton4;
    QFrame *pnlMod;
    QDoubleSpinBox *edtHeight, *edtWeight;
    QPushButton *btnMod, *btnDel, *dxButton2;

    // Charts.
    QWidget *Panel20, *Panel8, *Panel7;
    RadioGroup *rgMonths;
    QDoubleSpinBox *edtMonths;
    QChartView *Chart1, *Chart2;
    ChartSpec Chart1Spec, Chart2Spec;

    // Templates and guidance.
    QWidget *Panel23;
    QLineEdit *edtSubject;
    QPlainTextEdit *Memo;
    QTableWidget *GridMsg;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
    QPushButton *BitBtn5, *dxButton5, *BitBtn4, *dxButton6;

    QSerialPort *CPort1;

    // Kept between operations for the whole program: the average height of the member shown (unset
    // when it could not be read) and the standard weight for the latest height.
    static double FAverageHeight;
    static bool FAverageHeightValid;
    static double FStandardWeight;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QWidget *buildToolBar();
    QWidget *buildHeader();
    QWidget *buildCharts();
    QWidget *buildTemplates();
    void buildPanels();
    void setupChartSpecs();
    void refreshMember();
    QDate columnDate(int column) const;
    int columnOfDate(const QDate &date) const;
    void followPanels();
    void placeModPanel(int column);
    int currentMessageNum() const;
    void setStatus(const QString &text);

    QDateTime m_now;
    // The member the entry panel was opened for.
    QString m_addUid;
    // What the change panel shows: the member, the date and the values it was opened with. It acts on
    // these, never on whatever column now stands where it was opened.
    QString m_modUid;
    QDate m_modDate;
    QString m_modHeight, m_modWeight;
    QLabel *m_modTitle = nullptr;
    std::unique_ptr<TemplateEditor> m_template;
};
