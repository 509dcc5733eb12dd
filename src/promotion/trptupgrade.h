#pragma once
#include "dataset.h"
#include "report.h"
#include <QColor>
#include <QDateTime>
#include <QObject>

class QWidget;

// The evaluation sheet: one A4 page per candidate of a promotion test with the ratings of this and the
// previous test, the stored total and decision, a chart of the item scores, a pie of the item averages
// of the whole test and the candidate's attendance.
class TrptUpgrade : public QObject
{
    Q_OBJECT
public:
    explicit TrptUpgrade(QWidget *owner = nullptr);
    ~TrptUpgrade() override;

    QString FNoList;     // promotionList.no of the candidates, joined by ","
    QDateTime FTestDate; // the test date

    Report QuickRep; // layout, handlers and the prepared pages
    DataSet Query;   // the candidates: one page each
    DataSet Query1;  // every other query of a run

    // Computed once per run: the items shown and their column width in the item table.
    int FItemCount = 0;
    int FColumnWidth = 0;
    static constexpr int MaxItems = 10;

    void QuickRepBeforePrint();
    void Band1BeforePrint();

    int AttendanceDays(const QString &uid);
    static int WeekdayCount(int weekday, const QDate &date);
    static int TrainingDays(const QDate &date);
    static QString RatingText(int score);
    static int GradeScore(const QString &value);
    // Colour of the item at a position (bars and slices); the ten colours repeat.
    static QColor ItemColor(int position);
    // "5급", "1단8급": the rank as the sheets print it.
    static QString GradeText(const QString &done, const QString &dtwo, const QString &dthree);

    // Runs the report and shows the modal preview on the application's printer.
    int Preview();
    // Runs the report without showing it (tests, export).
    void Prepare();

private:
    QWidget *m_owner;
    ReportFont FItemFont; // of the item labels as laid out
    ReportFont FAxisFont; // of the chart's item names
};
