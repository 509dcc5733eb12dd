#pragma once
#include "ages.h"
#include "tcbase.h"
#include <QDate>
#include <QString>
#include <QStringList>

// The record object through which screens and sheets read a member, the measurements, the age-based
// averages, the standard weight and the day's guidance message, store a measurement and list the
// active members of a class range. Integer results: 1 found or done, 0 nothing found, -1 failure.
// Every operation but BirthDate catches the errors of its own statements.
class TMember : public TCBase
{
public:
    using TCBase::TCBase;

    QDate FBirthDate;      // null until a member with a valid birth date is loaded
    QString FSex;
    double FStature = 0;   // cm
    QDate FSetDate;        // day of the measurement SaveBody stores
    int FAgeMonths = 0;
    QString FUid;
    QString FUName;
    double FWeight = 0;    // kg
    int FAgeYears = 0;

    int LoadMember(const QString &Uid);
    // Birth date of FUid; null without a row or for numbers that make no date. Query failures reach
    // the caller.
    QDate BirthDate();
    int CalcAgeYears();
    int CalcAgeMonths();

    // Average height / weight of Sex at Years (ages above 18 read 18) plus Months * Step; 0 without a
    // row, -1 on failure.
    double AverageHeight(int Years, int Months, const QString &Sex, double Step);
    double AverageWeight(int Years, int Months, const QString &Sex, double Step);

    int LoadLatestBody(const QString &Uid);
    double GetStature() const { return FStature; }
    // Standard weight for the height cut to whole centimetres; 0 without a row and on failure.
    // Runs on FQuery2, so rows left in FRows stay as they are.
    double StandardWeight(const QString &Sex, double Height);

    // Up to six measurements, newest first: setdate, stature, weight (in FRows).
    int LoadRecentBodies(const QString &Uid);
    // Measurements from Months calendar months before Today up to Today, oldest first (in FRows).
    int LoadBodiesForMonths(const QString &Uid, int Months);
    int LoadBodiesForMonths(const QString &Uid, int Months, const QDate &Today);

    // The member's guidance message of Day; empty without a row and on failure.
    QString GetDayMessage(const QString &Uid, const QDate &Day);

    // Stores FStature and FWeight as the one measurement of FUid on FSetDate; 1 or -1.
    int SaveBody();

    // Active members with the guidance mark of Today, in byte order of their names (in FRows):
    // uid, uname, uyear, umonth, uday, sex, chk. Empty class texts lift the class range; a name
    // restricts to names that begin with it.
    int ListMembers(const QString &ClassFrom, const QString &ClassTo, const QString &Name);
    int ListMembers(const QString &ClassFrom, const QString &ClassTo, const QString &Name, const QDate &Today);
    // The uids of those members, in the same order; none when the list fails.
    QStringList ListMemberUids(const QString &ClassFrom, const QString &ClassTo, const QString &Name,
                               const QDate &Today);


private:
    double average(const QString &sql, const QString &maleField, const QString &femaleField, int Years,
                   int Months, const QString &Sex, double Step);
    int openRows();
};
