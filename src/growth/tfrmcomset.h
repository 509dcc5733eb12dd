#pragma once
#include <QDialog>

class QPushButton;
class RadioGroup;

// Port dialog: which serial port the scale is on (Config.ini, Com/cport 1 to 4).
class TfrmComSet : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmComSet(QWidget *owner = nullptr);

    RadioGroup *rgCom;
    QPushButton *bStart;
    QPushButton *bCancel;

    void FormCreate();
    void bStartClick();
    void bCancelClick();
};
