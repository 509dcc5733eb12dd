#pragma once
#include "tzbase.h"
#include <QDateTime>
#include <QString>
#include <array>

class DataSet;

// Four pillars of a birth moment from the perpetual calendar, and the constitution key the diet sheet
// prints from. One object per lookup: the creator sets FConnection (the calendar connection) and the
// inputs, calls CalcPillars once and reads the outputs.
class TSaju : public TZBase
{
public:
    int FDominant = 0;       // index of the dominant element in 木 火 土 金 水
    QString FYearPillar;
    QString FMonthPillar;
    QString FDayPillar;
    int FTermHour = 0;       // moment of the solar term that begins on the birth day
    int FTermMinute = 0;
    QString FSolarTerm;      // empty on days without a term
    int FDayNum = 0;         // 0 when the birth day is not in the calendar
    QDateTime FBirth;        // input
    QString FHourBranchHanja;
    QString FConstitution;   // e.g. 목양
    QString FHourBranch;
    QString FWeekday;
    QString FLunarDate;
    bool FLeap = false;      // input: the lunar birth date lies in a leap month
    QString FSolarDate;
    int FCalendarKind = 0;   // input: 0 lunar, above 0 solar
    QString FWeekdayHanja;
    std::array<QString, 8> FSigns;    // "+" or "-" of year stem, year branch, month stem, ... hour branch
    std::array<QString, 8> FElements; // 木 火 土 金 水 of the same positions

    // Reads the calendar and fills the outputs. Database errors reach the caller.
    void CalcPillars();

private:
    // Row (with solar, lunar, yun) is the day after the birth date in the calendar kind of the input.
    bool isNextDay(const DataSet &Row) const;
};
