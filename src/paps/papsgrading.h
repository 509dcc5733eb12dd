#pragma once
#include "dataset.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db { class Connection; }

// Grades of the fitness items (1 best to 5 worst) against the criteria of bodyItemAverage, and the
// growth figures of the fitness screen's print datasets: obesity rate, standard weight and the expected
// height. Nothing computed here is ever written to the database; every reload computes it again with
// the ages of that day.
class PapsGrading
{
public:
    // The criteria: a copy of the whole table, read when the screen is shown. Grades are looked up in
    // this copy, so criteria changed afterwards count from the next showing.
    DataSet qrybodyItemAverage;
    void OpenCriteria(db::Connection &Connection);

    // Grade of one value of one member. Height and weight belong to the measurement of the value; only
    // BMI items use them.
    int CalcItemGrade(int Year, int Month, int Day, const QString &Sex, const QString &Item, double Value,
                      double Height, double Weight) const;
    // The fixed bands of the body-mass index.
    static int BmiGrade(double Height, double Weight);
    // A value against the four thresholds of one criteria row (empty thresholds count as 0).
    static int GradeAgainst(const QString &Item, double Value, double S1, double S2, double S3, double S4,
                            const QString &UpperGB);

    // Average height of bodyAverage for the age (ages above 18 read 18) plus Months * Step; 0 without a
    // row, -1 on a database error.
    static double AverageHeight(db::Connection &Connection, int Years, int Months, const QString &Sex, double Step);

    // The birth date the way the member record forms it: invalid numbers give a null date.
    static QDate BirthDate(const QVariant &Year, const QVariant &Month, const QVariant &Day);
    // Whole months between a day and now: the absolute difference in days (with the time of day)
    // divided by 30.4375, truncated.
    static int WholeMonthsBetween(const QDate &Day, const QDateTime &Now);

    // The print datasets, for a set of members (the rows a report's links pick from):
    // qryGrowth: stature, weight, setdate, BMI (the obesity rate), stdweight, sex, uyear, umonth, uday,
    // uid, stdheight, comment; newest first.
    static DataSet OpenGrowth(db::Connection &Connection, const QStringList &Uids);
    // qryBMI: the same columns without comment, for one measurement date.
    static DataSet OpenBMI(db::Connection &Connection, const QStringList &Uids, const QDate &SetDate);
    // qryBodyInfoAll: every column of bodyItemInfo of the records, plus Level and Graph.
    static DataSet OpenBodyInfo(db::Connection &Connection, const QVector<qint64> &Nos);
    // qryMembersInfo: uid, sex, uyear, umonth, uday.
    static DataSet OpenMembersInfo(db::Connection &Connection, const QStringList &Uids);

    // Fills stdheight of every row: the average height of the member's age today (0.5 cm a month)
    // less 0.5 cm for every whole month since the row's date.
    void FillExpectedHeights(DataSet &Growth, db::Connection &Connection) const;
    // Grades every item row of the records into Level. The member's sex and birth date come from
    // Growth; height and weight from the records themselves. A row that cannot be posted is skipped.
    void GradeItems(DataSet &Items, const DataSet &Growth, db::Connection &Connection) const;

    // Tests fix the clock; an invalid value means the real one.
    void setNow(const QDateTime &Now) { m_now = Now; }
    QDateTime now() const { return m_now.isValid() ? m_now : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }

    // The month step of the expected height on this screen, fixed.
    static constexpr double HeightStep = 0.5;

private:
    QDateTime m_now;
};
