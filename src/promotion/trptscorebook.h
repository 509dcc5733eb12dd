#pragma once
#include "dataset.h"
#include "report.h"
#include <QDateTime>
#include <QObject>

class QWidget;

// The blank score sheets of a promotion test: the member's particulars, the test date and one empty
// column per evaluation item for the examiner; two sheets stand on each A4 page.
class TrptScorebook : public QObject
{
    Q_OBJECT
public:
    explicit TrptScorebook(QWidget *owner = nullptr);
    ~TrptScorebook() override;

    QString FUidList;    // the ticked members: quoted identifiers joined by ","
    QDateTime FTestDate; // printed on every sheet

    Report QuickRep;
    DataSet Query;  // the members: one sheet each
    DataSet Query1; // the items

    int FItemCount = 0;
    int FColumnWidth = 0;
    static constexpr int MaxItems = 10;

    void QuickRepBeforePrint();
    void QRBandBeforePrint();

    int Preview();
    void Prepare();

private:
    QWidget *m_owner;
};
