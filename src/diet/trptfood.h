#pragma once
#include "dataset.h"
#include "report.h"
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <functional>

class QPrinter;
class QWidget;

// The diet sheet: one A4 page per listed member with the member's birth data, the signs and elements
// of the four pillars, the advice of the member's constitution and the food table of its element.
class TrptFood : public QObject
{
    Q_OBJECT
public:
    explicit TrptFood(QObject *Owner = nullptr);
    ~TrptFood() override;

    // The members to print: quoted identifiers separated by commas ('a01','a07').
    QString FUidList;

    Report rptFood;
    DataSet Query;  // the members, one page each
    DataSet Query1; // the constitution's texts of the page being printed
    // The current date and time, which stands in for unreadable birth data.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

    void QuickRepBeforePrint();
    void QRBand1BeforePrint();
    // Writes column Index (0 木 .. 4 水) of the food table into its labels; other indexes change nothing.
    void ShowConstitutionFoods(int Index);

    // Lays out the pages (tests and export); Preview() does it too.
    void Prepare();
    // The modal preview over the pages, printing on the application's printer.
    int Preview(QWidget *Parent = nullptr);

    // The birth moment of stored birth parts; each unreadable part comes from Now, a day beyond its
    // month is its month's last, and parts that make no date and time give Now itself.
    static QDateTime BirthMoment(const QVariant &Year, const QVariant &Month, const QVariant &Day,
                                 const QVariant &Hour, const QVariant &Minute, const QDateTime &Now);
    // The identifiers of a list as built by the diet screen.
    static QStringList UidsOf(const QString &UidList);

private:
    QWidget *ownerWidget() const;
    ReportFont m_nameFont; // the name's font as laid out; a long name is set smaller

};
