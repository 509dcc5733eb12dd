#include "tsaju.h"
#include "db/query.h"

namespace {

const QString Elements[5] = {QStringLiteral("木"), QStringLiteral("火"), QStringLiteral("土"), QStringLiteral("金"),
                             QStringLiteral("水")};
const QString ElementNames[5] = {QStringLiteral("목"), QStringLiteral("화"), QStringLiteral("토"), QStringLiteral("금"),
                                 QStringLiteral("수")};
const QString SignNames[2] = {QStringLiteral("양"), QStringLiteral("음")};

const QString BranchHanja[13] = {QString(),           QStringLiteral("子"), QStringLiteral("丑"), QStringLiteral("寅"),
                                 QStringLiteral("卯"), QStringLiteral("辰"), QStringLiteral("巳"), QStringLiteral("午"),
                                 QStringLiteral("未"), QStringLiteral("申"), QStringLiteral("酉"), QStringLiteral("戌"),
                                 QStringLiteral("亥")};
const QString BranchHangul[13] = {QString(),          QStringLiteral("자"), QStringLiteral("축"), QStringLiteral("인"),
                                  QStringLiteral("묘"), QStringLiteral("진"), QStringLiteral("사"), QStringLiteral("오"),
                                  QStringLiteral("미"), QStringLiteral("신"), QStringLiteral("유"), QStringLiteral("술"),
                                  QStringLiteral("해")};

const QString WeekdayHanja[7] = {QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"), QStringLiteral("木"),
                                 QStringLiteral("金"), QStringLiteral("土"), QStringLiteral("日")};
const QString WeekdayHangul[7] = {QStringLiteral("월"), QStringLiteral("화"), QStringLiteral("수"), QStringLiteral("목"),
                                  QStringLiteral("금"), QStringLiteral("토"), QStringLiteral("일")};

// Hour branch by the hour of birth. A branch runs to its full hour inclusive (01:00 is still 子), so
// minute 0 and minutes 1..59 need a table each. 0 stands for 子 taking the next day's stem: midnight
// exactly ends the birth day, like 23:01..23:59.
const int BranchAtMinute0[24] = {0, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12};
const int BranchAtMinutes1To59[24] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 0};

QString text(const DataSet &ds, const char *field)
{
    QVariant v = ds.value(0, QString::fromLatin1(field));
    return v.isValid() ? v.toString() : QString();
}

}

bool TSaju::isNextDay(const DataSet &Row) const
{
    const QDate birth = FBirth.date();
    if (FCalendarKind > 0)
        return text(Row, "solar") == birth.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    // A lunar date: the next day of the same month, or the first of a month after a 29th or 30th (the
    // leap month follows its ordinary month; the month after a leap month is the next one).
    const QStringList parts = text(Row, "lunar").split(QLatin1Char('-'));
    if (parts.size() != 3)
        return false;
    const int y = parts[0].toInt(), m = parts[1].toInt(), d = parts[2].toInt();
    const bool leap = Row.value(0, QStringLiteral("yun")).toInt() == 1;
    if (y == birth.year() && m == birth.month() && d == birth.day() + 1)
        return leap == FLeap;
    if (d != 1 || birth.day() < 29)
        return false;
    if (y == birth.year() && m == birth.month())
        return leap && !FLeap;
    const bool nextMonth = (y == birth.year() && m == birth.month() + 1) || (y == birth.year() + 1 && m == 1 && birth.month() == 12);
    return nextMonth && !leap;
}

void TSaju::CalcPillars()
{
    db::Connection &con = *FConnection;
    const QTime time = FBirth.time();
    const int h = qBound(0, time.hour(), 23);
    const int m = qBound(0, time.minute(), 59);

    // Birth day's row.
    QString sql = QStringLiteral("select num, yr, mn, dy, si, bun, jg, solar, lunar, wk from Tmanseryeok Where ");
    if (FCalendarKind > 0)
        sql += QStringLiteral(" solar=:Birthday ");
    else
        sql += QStringLiteral(" lunar=:Birthday ") + (FLeap ? QStringLiteral(" and yun=1 ") : QStringLiteral(" and yun=0 "));
    db::Query q(con, sql);
    q.bindValue(QStringLiteral("Birthday"), FBirth.date().toString(QStringLiteral("yyyy-MM-dd")));
    DataSet day = q.open();
    const bool found = !day.isEmpty();
    if (found) {
        FDayNum = day.value(0, QStringLiteral("num")).toInt();
        FYearPillar = text(day, "yr");
        FMonthPillar = text(day, "mn");
        FDayPillar = text(day, "dy");
        FTermHour = day.value(0, QStringLiteral("si")).toInt();
        FTermMinute = day.value(0, QStringLiteral("bun")).toInt();
        FSolarTerm = text(day, "jg");
        FLunarDate = text(day, "lunar");
        FSolarDate = text(day, "solar");
        FWeekdayHanja = text(day, "wk");
    }

    for (int i = 0; i < 7; ++i) {
        if (WeekdayHanja[i] == FWeekdayHanja) {
            FWeekday = WeekdayHangul[i];
            break;
        }
    }

    // A term day's row holds the pillars after the term's moment; born before it, the previous day's apply.
    if (!FSolarTerm.trimmed().isEmpty() && (FTermHour > h || (FTermHour == h && FTermMinute > m))) {
        q.setSql(QStringLiteral("select mn, yr from Tmanseryeok Where num=:num "));
        q.clearBindings();
        q.bindValue(QStringLiteral("num"), FDayNum - 1);
        DataSet prev = q.open();
        FYearPillar = prev.isEmpty() ? QString() : text(prev, "yr");
        FMonthPillar = prev.isEmpty() ? QString() : text(prev, "mn");
    }

    int branch = (m == 0 ? BranchAtMinute0 : BranchAtMinutes1To59)[h];
    const bool nextDayStem = branch == 0;
    if (nextDayStem)
        branch = 1;
    FHourBranchHanja = BranchHanja[branch];
    FHourBranch = BranchHangul[branch];

    // The next day is the row after the birth day's. Without a birth row that is row 1, which is the next
    // day only for a birth on the day before the calendar's first; for any other missing date it is an
    // unrelated day and is not used.
    QString nextDayPillar;
    if (nextDayStem) {
        q.setSql(QStringLiteral("select dy, solar, lunar, yun from Tmanseryeok Where num=:num "));
        q.clearBindings();
        q.bindValue(QStringLiteral("num"), FDayNum + 1);
        DataSet next = q.open();
        if (!next.isEmpty() && (found || isNextDay(next)))
            nextDayPillar = text(next, "dy");
    }

    std::array<QString, 8> chars;
    chars[0] = FYearPillar.mid(0, 1);
    chars[1] = FYearPillar.mid(1, 1);
    chars[2] = FMonthPillar.mid(0, 1);
    chars[3] = FMonthPillar.mid(1, 1);
    chars[4] = FDayPillar.mid(0, 1);
    chars[5] = FDayPillar.mid(1, 1);

    // Hour pillar from the day stem (the next day's for 子 at midnight and after 23:00).
    const QString gan = nextDayPillar.trimmed().isEmpty() ? chars[4] : nextDayPillar.mid(0, 1);
    q.setSql(QStringLiteral("Select kval, hval from Tdiagramilsanggisi WHERE binary gan=:gan AND si=:BirthHour LIMIT 1 "));
    q.clearBindings();
    q.bindValue(QStringLiteral("gan"), gan);
    q.bindValue(QStringLiteral("BirthHour"), branch);
    DataSet hour = q.open();
    if (!hour.isEmpty()) {
        const QString hval = text(hour, "hval");
        chars[6] = hval.mid(0, 1);
        chars[7] = hval.mid(1, 1);
    }

    q.setSql(QStringLiteral("select pm,gjval from TBdiagramganji WHERE binary ganji=:ganji LIMIT 1 "));
    for (int i = 0; i < 8; ++i) {
        q.clearBindings();
        q.bindValue(QStringLiteral("ganji"), chars[i]);
        DataSet sign = q.open();
        FSigns[i] = sign.isEmpty() ? QString() : text(sign, "pm");
        FElements[i] = sign.isEmpty() ? QString() : text(sign, "gjval");
    }

    // Dominant element: the highest count, the earlier element on a tie.
    int counts[5] = {};
    for (const QString &e : FElements)
        for (int k = 0; k < 5; ++k)
            if (e == Elements[k])
                ++counts[k];
    FDominant = 0;
    for (int k = 1; k < 5; ++k)
        if (counts[k] > counts[FDominant])
            FDominant = k;

    // Yin only when the dominant element's characters are mostly yin; a tie is yang.
    int yang = 0, yin = 0;
    for (int i = 0; i < 8; ++i) {
        if (FElements[i] != Elements[FDominant])
            continue;
        if (FSigns[i] == QLatin1String("+"))
            ++yang;
        else
            ++yin;
    }
    FConstitution = ElementNames[FDominant] + SignNames[yin > yang ? 1 : 0];
}
