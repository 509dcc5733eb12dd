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
};
