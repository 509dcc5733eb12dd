/*
 * Reads and writes a member's data for the member screens: profile and age, latest and recent body
 * measurements, average height and weight, standard weight, the day's guidance message, and the
 * member list filtered by class range and name prefix. List loaders leave their rows in FRows
 * through openRows and return 1, 0 when empty, or -1 after noteError. The member loaders set FUid,
 * which BirthDate and the age calculations read afterwards. SaveBody keeps one measurement per
 * member and day, with a single upsert when the table has its unique key and under a DayRowLock
 * transaction otherwise.
 */
#include "tmember.h"
#include "dayrowlock.h"
#include "db/transaction.h"
#include <QDateTime>
#include <cmath>

namespace {
// Class number of a class bound: every "Class " (capital C) removed, blanks trimmed, a decimal integer.
bool classNumber(const QString &text, qint64 &number)
{
    QString rest = text;
    // For example, "Class 12 " becomes "12 ", is trimmed to "12" and gives 12. A lowercase "class
    // 3" keeps its word, so the parse fails.
    rest.remove(QStringLiteral("Class "), Qt::CaseSensitive);
    int b = 0, e = int(rest.size());
    // Trims every character at or below 0x20 (blanks, tabs and other control characters) from both
    // ends.
    while (b < e && rest[b].unicode() <= 0x20)
        ++b;
    while (e > b && rest[e - 1].unicode() <= 0x20)
        --e;
    bool ok = false;
    // The whole trimmed text must be a base-10 integer: "1a" and an empty text fail.
    number = rest.mid(b, e - b).toLongLong(&ok, 10);
    return ok;
}

// A LIKE pattern that matches exactly the names beginning with prefix.
QString prefixPattern(const QString &prefix)
{
    QString p;
    for (QChar c : prefix) {
        // Backslash, % and _ are escaped with a backslash, the default LIKE escape, so they match
        // only themselves: "a_b" becomes "a\_b%".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            p += QLatin1Char('\\');
        p += c;
    }
    return p + QLatin1Char('%');
}
}

int TMember::openRows()
{
    // Result 1 when there are rows, 0 when there are none.
    FRows = FQuery->open();
    FRows.first();
    return FRows.isEmpty() ? 0 : 1;
}

int TMember::LoadMember(const QString &Uid)
{
    FUid = Uid;
    try {
        FQuery->setSql(QStringLiteral("Select uid, uname, sex from members where uID=:UID"));
        FQuery->clearBindings();
        FQuery->bindValue(QStringLiteral("UID"), Uid);
        DataSet row = FQuery->open();
        if (row.isEmpty())
            return 0;
        const QString name = row.value(0, 1).toString();
        const QString sex = row.value(0, 2).toString();
        // BirthDate runs its own query on FUid, which was set above.
        const QDate birth = BirthDate();
        const QDate today = QDate::currentDate();
        // The fields are assigned only after both reads have succeeded, so a failure leaves the
        // earlier values in place.
        FUName = name;
        FSex = sex;
        FBirthDate = birth;
        FAgeYears = AgeYears(today, birth);
        FAgeMonths = AgeMonths(today, birth);
        return 1;
    } catch (const std::exception &e) {
        noteError(e);
        return -1;
    }
}

QDate TMember::BirthDate()
{
    db::Query q(*FConnection, QStringLiteral("Select uyear, umonth, uday from members where uid=:uid "));
    q.bindValue(QStringLiteral("uid"), FUid);
    DataSet row = q.open();
    if (row.isEmpty())
        return {};
    bool okY = false, okM = false, okD = false;
    const int y = row.value(0, 0).toString().trimmed().toInt(&okY);
    const int m = row.value(0, 1).toString().trimmed().toInt(&okM);
    const int d = row.value(0, 2).toString().trimmed().toInt(&okD);
    // A part that is not an integer, or a year outside 1..9999, gives a null date.
    if (!okY || !okM || !okD || y < 1 || y > 9999)
        return {};
    return QDate(y, m, d); // null when the numbers make no date
}

int TMember::CalcAgeYears()
{
    FAgeYears = AgeYears(QDate::currentDate(), BirthDate());
    return FAgeYears;
}

int TMember::CalcAgeMonths()
{
    FAgeMonths = AgeMonths(QDate::currentDate(), BirthDate());
    return FAgeMonths;
}

double TMember::average(const QString &sql, const QString &maleField, const QString &femaleField, int Years,
                        int Months, const QString &Sex, double Step)
{
    try {
        db::Query q(*FConnection, sql);
        // Ages above 18 use the row for 18; for example, 25 years looks up age 18.
        q.bindValue(QStringLiteral("age"), Years > 18 ? 18 : Years);
        DataSet row = q.open();
        if (row.isEmpty())
            return 0;
        // Sex equal to "남" reads the male column; any other value reads the female one.
        const double base = row.value(0, Sex == QStringLiteral("남") ? maleField : femaleField).toDouble();
        // For example, a base of 150 with Months 6 and Step 0.5 gives 153. No row gives 0, and a
        // failure gives -1.
        return base + Months * Step;
    } catch (const std::exception &e) {
        noteError(e);
        return -1;
    }
}

double TMember::AverageHeight(int Years, int Months, const QString &Sex, double Step)
{
    return average(QStringLiteral("Select m_stature, f_stature from bodyAverage where age=:age"),
                   QStringLiteral("m_stature"), QStringLiteral("f_stature"), Years, Months, Sex, Step);
}

double TMember::AverageWeight(int Years, int Months, const QString &Sex, double Step)
{
    return average(QStringLiteral("Select m_weight, f_weight from bodyAverage where age=:age"),
                   QStringLiteral("m_weight"), QStringLiteral("f_weight"), Years, Months, Sex, Step);
}

int TMember::LoadLatestBody(const QString &Uid)
{
    FUid = Uid;
    try {
        FQuery->setSql(QStringLiteral("select stature, weight from DatebodyList where uid=:uid order by setdate desc limit 1 "));
        FQuery->clearBindings();
        FQuery->bindValue(QStringLiteral("uid"), Uid);
        DataSet row = FQuery->open();
        if (row.isEmpty())
            return 0;
        FStature = row.value(0, 0).toDouble();
        FWeight = row.value(0, 1).toDouble();
        return 1;
    } catch (const std::exception &e) {
        noteError(e);
        return -1;
    }
}

double TMember::StandardWeight(const QString &Sex, double Height)
{
    // Non-finite or huge heights return 0 before the query, as truncating them to qint64 could not
    // hold the value.
    if (!std::isfinite(Height) || std::fabs(Height) > 1e9)
        return 0;
    try {
        FQuery2->setSql(QStringLiteral("select male, female from stdweight where height=:height"));
        FQuery2->clearBindings();
        // The height is truncated toward zero: 170.9 looks up 170.
        FQuery2->bindValue(QStringLiteral("height"), qint64(std::trunc(Height)));
        DataSet row = FQuery2->open();
        if (row.isEmpty())
            return 0;
        // Column 0 holds the male value and column 1 the female one.
        return row.value(0, Sex == QStringLiteral("남") ? 0 : 1).toDouble();
    } catch (const std::exception &e) {
        noteError(e);
        return 0;
    }
}

int TMember::LoadRecentBodies(const QString &Uid)
{
    FUid = Uid;
    try {
        // At most six measurements, newest first.
        FQuery->setSql(QStringLiteral(
            "select setdate, stature, weight from DatebodyList where uid=:uid order by setdate desc limit 6 "));
        FQuery->clearBindings();
        FQuery->bindValue(QStringLiteral("uid"), Uid);
        return openRows();
    } catch (const std::exception &e) {
        noteError(e);
        // FRows is cleared so that a caller cannot read rows left by an earlier call.
        FRows.clear();
        return -1;
    }
}

int TMember::LoadBodiesForMonths(const QString &Uid, int Months)
{
    return LoadBodiesForMonths(Uid, Months, QDate::currentDate());
}

int TMember::LoadBodiesForMonths(const QString &Uid, int Months, const QDate &Today)
{
    FUid = Uid;
    try {
        FQuery->setSql(QStringLiteral("select setdate, stature, weight from DatebodyList where uid=:uid And "
                                      "setdate>=:BDate and SetDate<:EDate order by setdate asc"));
        FQuery->clearBindings();
        FQuery->bindValue(QStringLiteral("uid"), Uid);
        // addMonths keeps the day number or takes the last day of a shorter month.
        FQuery->bindValue(QStringLiteral("BDate"), QDateTime(Today.addMonths(-Months), QTime(0, 0)));
        FQuery->bindValue(QStringLiteral("EDate"), QDateTime(Today.addDays(1), QTime(0, 0)));
        return openRows();
    } catch (const std::exception &e) {
        noteError(e);
        FRows.clear();
        return -1;
    }
}

QString TMember::GetDayMessage(const QString &Uid, const QDate &Day)
{
    FUid = Uid;
    try {
        db::Query q(*FConnection, QStringLiteral("select comment from bodymsghis where uid=:uid And regdate=:RDate"));
        q.bindValue(QStringLiteral("uid"), Uid);
        q.bindValue(QStringLiteral("RDate"), Day);
        DataSet row = q.open();
        // No message for that day gives an empty text, just as a failure does.
        return row.isEmpty() ? QString() : row.value(0, 0).toString();
    } catch (const std::exception &e) {
        noteError(e);
        return {};
    }
}

int TMember::SaveBody()
{
    // An invalid date returns -1 without sending anything and without setting FLastError.
    if (!FSetDate.isValid())
        return -1;
    try {
        // The measurement is stored at midnight of its day.
        const QDateTime setDate(FSetDate, QTime(0, 0));
        if (!DayRowLock::keyed(*FConnection, QStringLiteral("DatebodyList"))) {
            // No unique key here: under the member's and day's lock, the day's latest record is replaced,
            // or the first one made.
            db::Transaction t(*FConnection);
            DayRowLock lock(*FConnection, QStringLiteral("DatebodyList"), FUid, FSetDate);
            // When the day holds several rows, the one with the highest NO is updated, and For
            // Update keeps it locked until the commit.
            db::Query find(*FConnection, QStringLiteral("Select NO From DatebodyList Where uid = :uid And setdate = :setdate "
                                                        "Order By NO Desc Limit 1 For Update"));
            const DataSet found = find.bindValue(QStringLiteral("uid"), FUid).bindValue(QStringLiteral("setdate"), FSetDate).open();
            db::Query write(*FConnection,
                            found.isEmpty() ? QStringLiteral("Insert into DatebodyList(uid, stature, weight, bust,  setdate) "
                                                             "Values (:uid, :stature, :weight, :bust,  :setdate)")
                                            : QStringLiteral("Update DatebodyList Set stature = :stature, weight = :weight, "
                                                             "bust = :bust Where NO = :no"));
            // An insert needs uid and setdate; an update addresses the found row by NO alone.
            if (found.isEmpty())
                write.bindValue(QStringLiteral("uid"), FUid).bindValue(QStringLiteral("setdate"), setDate);
            else
                write.bindValue(QStringLiteral("no"), found.value(0, 0));
            write.bindValue(QStringLiteral("stature"), FStature);
            write.bindValue(QStringLiteral("weight"), FWeight);
            // bust is always written as 0.
            write.bindValue(QStringLiteral("bust"), 0);
            write.exec();
            t.commit();
            return 1;
        }
        // One statement: the unique key on (uid, setdate) turns a second measurement of the day, from
        // here or from another program at the same moment, into an update of the first.
        db::Query write(*FConnection,
                        QStringLiteral("Insert into DatebodyList(uid, stature, weight, bust,  setdate) "
                                       "Values (:uid, :stature, :weight, :bust,  :setdate) "
                                       "On Duplicate Key Update stature = Values(stature), weight = Values(weight), "
                                       "bust = Values(bust)"));
        write.bindValue(QStringLiteral("uid"), FUid);
        write.bindValue(QStringLiteral("stature"), FStature);
        write.bindValue(QStringLiteral("weight"), FWeight);
        write.bindValue(QStringLiteral("bust"), 0);
        write.bindValue(QStringLiteral("setdate"), setDate);
        write.exec();
        return 1;
    } catch (const std::exception &e) {
        noteError(e);
        return -1;
    }
}

int TMember::ListMembers(const QString &ClassFrom, const QString &ClassTo, const QString &Name)
{
    return ListMembers(ClassFrom, ClassTo, Name, QDate::currentDate());
}

QStringList TMember::ListMemberUids(const QString &ClassFrom, const QString &ClassTo, const QString &Name,
                                    const QDate &Today)
{
    QStringList uids;
    // Only a result of 1 gives uids; 0 and -1 both give an empty list.
    if (ListMembers(ClassFrom, ClassTo, Name, Today) == 1)
        for (int r = 0; r < FRows.rowCount(); ++r)
            uids << FRows.value(r, 0).toString();
    return uids;
}

int TMember::ListMembers(const QString &ClassFrom, const QString &ClassTo, const QString &Name, const QDate &Today)
{
    // Cleared first, so an early -1 for bad class bounds leaves no old rows behind.
    FRows.clear();
    try {
        // One mark per member, also where older data holds the day's message twice.
        QString sql = QStringLiteral("Select a.uid, uname, uyear, umonth, uday, sex, b.chk from members a left join "
                                     "(Select uid, Max(chk) As chk From bodymsghis Where regdate=:rdate Group By uid) b "
                                     "on a.uid =b.uid where bigo in ('입관', '복관', '명예')");
        qint64 a = 0, n = 0;
        // The range applies only when both bounds are given; with either one empty, the class is
        // not filtered.
        const bool ranged = !ClassFrom.isEmpty() && !ClassTo.isEmpty();
        if (ranged) {
            // For example, "Class 3" to "Class 1" gives a = 3 > n = 1 and returns -1 without
            // noteError.
            if (!classNumber(ClassFrom, a) || !classNumber(ClassTo, n) || a > n)
                return -1;
            // The class texts "class a" .. "class n" by their bounds: a class text matches when it is
            // exactly "class " and its number (case aside), however wide the range.
            sql += QStringLiteral(" And uclass = Concat('class ', Cast(Substring(uclass, 7) As Signed)) "
                                  "And Cast(Substring(uclass, 7) As Signed) Between :cfrom And :cto ");
        }
        if (!Name.isEmpty())
            sql += QStringLiteral(" And uname like :name");
        // Orders by the bytes of the name rather than by the column's collation.
        sql += QStringLiteral(" Order by binary(uname)");

        FQuery->setSql(sql);
        FQuery->clearBindings();
        // rdate is always bound because the message subquery is always part of the statement.
        FQuery->bindValue(QStringLiteral("rdate"), Today);
        if (ranged) {
            FQuery->bindValue(QStringLiteral("cfrom"), a);
            FQuery->bindValue(QStringLiteral("cto"), n);
        }
        if (!Name.isEmpty())
            FQuery->bindValue(QStringLiteral("name"), prefixPattern(Name));
        return openRows();
    } catch (const std::exception &e) {
        noteError(e);
        FRows.clear();
        return -1;
    }
}
