#pragma once
#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

// Increment dialog: the monthly height and weight increments (Config.ini, Data/HAVG and Data/WAVG).
class TfrmAvgSet : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAvgSet(QWidget *owner = nullptr);

    QDoubleSpinBox *edtHAvg;
    QDoubleSpinBox *edtWAvg;
    QPushButton *bStart;
    QPushButton *bCancel;

    void FormCreate();
    void bStartClick();
    void bCancelClick();

private:
    // What the file held and what the edits then showed: an edit the user left alone writes back the
    // value read, not the edit's rounding or clamping of it.
    double m_readH = 0, m_readW = 0;
    double m_shownH = 0, m_shownW = 0;
};
