#pragma once
#include "dataset.h"
#include <QWidget>

class DataSetModel;
class QFrame;
class QLabel;
class QTableView;

// Left panel of the promotion command: the test dates with their number of candidates, newest first.
// A click on a date hands it to the main window, which passes it on to the candidate grid.
class TfmUpgradeList : public QWidget
{
    Q_OBJECT
public:
    explicit TfmUpgradeList(QWidget *parent = nullptr);
    ~TfmUpgradeList() override;

    QFrame *Panel2 = nullptr;
    QLabel *lblTitle = nullptr;
    QTableView *GridTList = nullptr;

    void LoadTestDates();
    void GridTListClick();

    // Rows of the list: field "setdate" (a date) and "cnt" (the number of candidates).
    const DataSet &dates() const { return FDates; }
    DataSetModel *model() const { return FModel; }

private:
    void FormCreate();

    DataSet FDates;
    DataSetModel *FModel = nullptr;
};
