#pragma once
#include <QDateTime>
#include "loadedrow.h"
#include <QDialog>
#include <QVariantList>
#include <memory>

class QCheckBox;
class QComboBox;
class DateInput;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
namespace db { class Query; }

// The member card: a modal dialog that enters a new member (mode 0: identifier box with its check;
// saving inserts and clears the card for the next one) or changes one (mode 1: identifier shown as a
// label; saving updates and closes). The caller creates it, sets the mode, loads the member in edit
// mode, runs it modally and frees it.
class TfmMemberInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfmMemberInfo(QWidget *parent = nullptr);
    ~TfmMemberInfo() override;

    int FMode = 0;  // 0 new, 1 edit
    QString FUid;   // identifier loaded in edit mode

    void SetCardMode(int Mode);
    void LoadMemberCard(const QString &Uid);
    void ClearCard();
    bool UidExists(const QString &Uid);
    void InsertMember();
    // Nothing: the user changed nothing, so nothing was sent. ChangedElsewhere, Gone: the row no longer
    // holds what was loaded (saved or deleted elsewhere meanwhile); nothing was written.
    using Saved = LoadedRow::Saved;
    Saved UpdateMember();
    // Loads the member again from the server, keeping every box the user changed since the last load as
    // the user left it; the others show what is stored now. A box changed here and elsewhere keeps this
    // card's value, and the card says which ones those are.
    void ReloadKeepingEdits();

    // Issue date with its time of day, as stored; the box shows the date.
    QDateTime issueDateTime() const;
    void setIssueDateTime(const QDateTime &value);

    QLabel *lblTitle = nullptr;
    QLineEdit *edtuID = nullptr;
    QLabel *lbluID = nullptr;
    QPushButton *btnID = nullptr;
    QLineEdit *edtName = nullptr;
    DateInput *deBirthDay = nullptr;
    QComboBox *cmbHour = nullptr;
    QComboBox *cmbMin = nullptr;
    QWidget *rgDate = nullptr;
    QRadioButton *rbSolar = nullptr;  // "양력"
    QRadioButton *rbLunar = nullptr;  // "음력"
    QCheckBox *chkMonth = nullptr;
    QWidget *rgSex = nullptr;
    QRadioButton *rbMale = nullptr;
    QRadioButton *rbFemale = nullptr;
    QLineEdit *edtSName = nullptr;
    QComboBox *cmbSchool = nullptr;
    QSpinBox *edtSYear = nullptr;
    QSpinBox *edtSClass = nullptr;
    QLineEdit *edtEmail = nullptr;
    QLineEdit *edtHomepage = nullptr;
    QLineEdit *edthobby = nullptr;
    QLineEdit *edtTalent = nullptr;
    QComboBox *cmbGClass = nullptr;
    DateInput *deRegdate = nullptr;
    QComboBox *cmbMotive = nullptr;
    QComboBox *cmbDone = nullptr;
    QComboBox *cmbDTwo = nullptr;
    QComboBox *cmbDThree = nullptr;
    DateInput *deDDate = nullptr;
    QSpinBox *edtCost = nullptr;
    QComboBox *cmbCostDay = nullptr;
    QLineEdit *edtPasswd = nullptr;
    QLineEdit *edtPasswd1 = nullptr;
    QSpinBox *edtPoint = nullptr;
    QComboBox *cmbState = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *BitBtn2 = nullptr;

public slots:
    void btnIDClick();
    void btnSaveClick();
    void BitBtn2Click();

protected:
    void FormCreate();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<QWidget *> m_enterOrder; // the fields Enter walks, in tab order
    void buildForm();
    void applyLimits();
    // A column of the card: its name, the parameter it is written through, and its value as the boxes
    // show it now.
    struct Column {
        const char *name;
        const char *param;
        QVariant (*value)(const TfmMemberInfo &);
    };
    static const QList<Column> &columns();
    QVariantList shownValues() const;
    // The boxes the user fills, each with the caption it goes by in messages; a box's state is what it
    // shows (texts, numbers, dates, the chosen button).
    struct Field {
        QWidget *widget;
        QString caption;
    };
    QList<Field> fields() const;
    QVariantList fieldStates() const;
    QVariant fieldState(QWidget *w) const;
    void setFieldState(QWidget *w, const QVariant &value);
    // A message box, then the focus (and the whole text selected) on a box.
    void refuse(bool warning, const QString &text, const QString &title, QWidget *focus, bool select);
    bool passwordsDiffer() const;

    std::unique_ptr<db::Query> Query;
    LoadedRow m_loaded; // the row as loaded, which a save requires it still to be
    QVariantList m_shown;  // each column as the boxes showed it right after loading
    QVariantList m_loadedFields; // each box as it showed right after loading
    QTime m_issueTime; // time of day of the issue date, kept while the date is edited
    bool m_centred = false;
};
