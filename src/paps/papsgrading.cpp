/*
 * Grades fitness items and builds the growth print datasets. CalcItemGrade finds the member's age,
 * sex and item in the in-memory copy of bodyItemAverage read by OpenCriteria and passes its four
 * thresholds to GradeAgainst; BMI items use fixed bands. GradeItems collects each item's record
 * (uid, height, weight) and each member's sex and birth date, from Growth or else the members
 * table, and posts the grade into Level row by row. The Open functions expand one placeholder per
 * id and bind each value; FillExpectedHeights then fills stdheight in the growth rows.
 */
#include "papsgrading.h"
#include "ages.h"
#include "db/query.h"
#include <cmath>

namespace {

bool isEmpty(const QVariant &v)
{
    // A string of only spaces counts as empty, so a blank field reads as no value.
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

double nullAsZero(const QVariant &v)
{
    if (isEmpty(v))
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that is not a number reads as 0, the same as an empty value.
    return ok ? d : 0;
}

int toInt(const QVariant &v, bool *ok)
{
    if (isEmpty(v)) {
        *ok = false;
        return 0;
    }
    // Trimmed first so " 3" parses; *ok is false for empty or non-numeric input, which BirthDate
    // uses to refuse the date.
    return v.toString().trimmed().toInt(ok);
}

// ":p0, :p1, ..." for a list bound one value each.
QString placeholders(const QString &prefix, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral(":%1%2").arg(prefix).arg(i);
    // Example: prefix "u" and count 3 give ":u0, :u1, :u2"; count 0 gives an empty string.
    return out.join(QStringLiteral(", "));
}

// The standard weight of the row's height cut to whole centimetres and of the member's sex; the
// obesity rate cuts the quotient to 2 decimals, then the percentage to 2 decimals. Both cuts are made
// in decimal arithmetic: in binary floating point 22.8 / 40 cut to 2 decimals times 100 comes out as
// 56.99 instead of 57.
const char *const GrowthColumns =
    "d.stature, d.weight, d.setdate, "
    "Case When s.height Is Null Then Null "
    "When (Case When m.sex = :male Then s.male Else s.female End) > 0 Then "
    "Truncate(Truncate(Cast(IfNull(d.weight, 0) As Decimal(20,6)) / "
    "Cast((Case When m.sex = :male Then s.male Else s.female End) As Decimal(20,6)), 2) * 100, 2) "
    "Else 0 End As BMI, "
    "Case When s.height Is Null Then Null When m.sex = :male Then s.male Else s.female End As stdweight, "
    "m.sex, m.uyear, m.umonth, m.uday, m.uid, 0.0 As stdheight";

// The left join keeps measurements whose stature, cut to whole centimetres, has no stdweight row;
// GrowthColumns then gives NULL for both BMI and stdweight. A stature of 152.7 matches height 152.
const char *const GrowthJoins = "From DatebodyList d Join members m On m.uid = d.uid "
                                "Left Join stdweight s On s.height = Truncate(d.stature, 0) ";

DataSet openWithUids(db::Connection &c, QString sql, const QStringList &uids, const QVariantMap &more = {})
{
    // The %UIDS% marker becomes one placeholder per uid, :u0 to :uN-1, so the uids are bound and
    // never pasted into the SQL text.
    sql.replace(QStringLiteral("%UIDS%"), placeholders(QStringLiteral("u"), int(uids.size())));
    db::Query q(c, sql);
    for (int i = 0; i < uids.size(); ++i)
        q.bindValue(QStringLiteral("u%1").arg(i), uids[i]);
    // Extra parameters such as :male and :setdate are bound after the uids.
    for (auto it = more.begin(); it != more.end(); ++it)
        q.bindValue(it.key(), it.value());
    return q.open();
}

// An empty member list still gives the columns, so a template bound to the dataset finds its fields.
QStringList orNone(const QStringList &uids)
{
    // A single empty uid keeps the In list from being empty, which would leave "In ()" with no
    // placeholders.
    return uids.isEmpty() ? QStringList{QString()} : uids;
}

void makeDouble(DataSet &ds, const QString &field)
{
    const int col = ds.fieldIndex(field);
    if (col < 0)
        return;
    // Every value of the column becomes a double, with nulls and non-numbers as 0; stdheight
    // arrives as the constant 0.0 and FillExpectedHeights fills it later.
    for (int r = 0; r < ds.rowCount(); ++r)
        ds.setValue(r, col, nullAsZero(ds.value(r, col)));
}

}

// ---------------------------------------------------------------------------------------------------
// Criteria and grades

void PapsGrading::OpenCriteria(db::Connection &Connection)
{
    // The whole criteria table is read once; CalcItemGrade scans this copy in memory.
    qrybodyItemAverage = db::Query(Connection, QStringLiteral("Select * from bodyItemAverage")).open();
}

int PapsGrading::BmiGrade(double Height, double Weight)
{
    // Height is in centimetres and 0.01 makes it metres: 170 cm and 66.47 kg give 66.47 / 2.89 =
    // 23.0, so grade 3.
    double bmi = Height > 0 ? Weight / ((Height * 0.01) * (Height * 0.01)) : 0;
    // A height and weight whose index is 23 on paper must not come out as 22.999999999999996.
    bmi = std::round(bmi * 1e9) / 1e9;
    if (bmi >= 30)
        return 5;
    if (bmi >= 25)
        return 4;
    if (bmi >= 23)
        return 3;
    // No band gives 2: 18.6 up to below 23 is 1, and 23 up to below 25 is 3.
    if (bmi >= 18.6)
        return 1;
    return 5; // too light, and no height at all
}

int PapsGrading::GradeAgainst(const QString &Item, double Value, double S1, double S2, double S3, double S4,
                              const QString &UpperGB)
{
    // Tested from the worst band to the best, each band that holds replacing the grade so far: a value
    // on a boundary takes the better grade. The hexagon step knows only the three best bands.
    const bool hexagon = Item == QStringLiteral("헥사곤스텝");
    // Example of the first branch with S1=50, S2=40, S3=30, S4=20: 40 satisfies S2 <= Value < S1
    // and grades 2; 19 grades 5, or stays 3 for the hexagon step.
    int grade = hexagon ? 3 : 5;
    // In this branch larger values are better (Value >= S1 is grade 1); in the other, smaller
    // values are better (Value <= S1 is grade 1).
    if (UpperGB == QStringLiteral("이상")) {
        if (!hexagon) {
            if (Value < S4)
                grade = 5;
            if (S4 <= Value && Value < S3)
                grade = 4;
        }
        if (S3 <= Value && Value < S2)
            grade = 3;
        if (S2 <= Value && Value < S1)
            grade = 2;
        if (Value >= S1)
            grade = 1;
    } else {
        // Example with S1=10, S2=12, S3=14, S4=16: 12 satisfies S1 < Value <= S2 and grades 2; 17
        // grades 5.
        if (!hexagon) {
            if (Value > S4)
                grade = 5;
            if (S3 < Value && Value <= S4)
                grade = 4;
        }
        if (S2 < Value && Value <= S3)
            grade = 3;
        if (S1 < Value && Value <= S2)
            grade = 2;
        if (Value <= S1)
            grade = 1;
    }
    return grade;
}

int PapsGrading::CalcItemGrade(int Year, int Month, int Day, const QString &Sex, const QString &Item, double Value,
                               double Height, double Weight) const
{
    if (Item.contains(QLatin1String("BMI")))
        return BmiGrade(Height, Weight);

    const QDate birth = BirthDate(Year, Month, Day);
    // The age is taken on today's date from now(), not on the measurement date, so the same value
    // can grade differently on a later reload.
    const int age = AgeYears(today(), birth);
    const DataSet &c = qrybodyItemAverage;
    const int colAge = c.fieldIndex(QStringLiteral("age"));
    const int colSex = c.fieldIndex(QStringLiteral("sex"));
    const int colItem = c.fieldIndex(QStringLiteral("MeasureItem"));
    // A criteria copy lacking any key column, such as one never opened, grades every non-BMI item
    // 5.
    if (colAge < 0 || colSex < 0 || colItem < 0)
        return 5;
    for (int r = 0; r < c.rowCount(); ++r) {
        // Rows with an empty age are skipped; sex and item compare case-insensitively, and the
        // first matching row decides.
        if (isEmpty(c.value(r, colAge)) || c.value(r, colAge).toInt() != age)
            continue;
        if (c.value(r, colSex).toString().compare(Sex, Qt::CaseInsensitive) != 0)
            continue;
        if (c.value(r, colItem).toString().compare(Item, Qt::CaseInsensitive) != 0)
            continue;
        return GradeAgainst(Item, Value, nullAsZero(c.value(r, QStringLiteral("1S"))),
                            nullAsZero(c.value(r, QStringLiteral("2S"))), nullAsZero(c.value(r, QStringLiteral("3S"))),
                            nullAsZero(c.value(r, QStringLiteral("4S"))), c.value(r, QStringLiteral("UpperGB")).toString());
    }
    // No matching criteria row gives the worst grade.
    return 5;
}

// ---------------------------------------------------------------------------------------------------
// Ages and heights

QDate PapsGrading::BirthDate(const QVariant &Year, const QVariant &Month, const QVariant &Day)
{
    bool okY = false, okM = false, okD = false;
    const int y = toInt(Year, &okY), m = toInt(Month, &okM), d = toInt(Day, &okD);
    // Any part that is empty or not a number gives a null date rather than a guessed one.
    if (!okY || !okM || !okD)
        return QDate();
    return QDate(y, m, d); // null when the numbers make no date
}

int PapsGrading::WholeMonthsBetween(const QDate &Day, const QDateTime &Now)
{
    if (!Day.isValid() || !Now.isValid())
        return 0;
    // The time of day adds a fraction of a day: 61 days at noon is 61.5 / 30.4375 = 2.02, so 2
    // months. A day after Now counts the same as one before, through fabs.
    const double days = double(Day.daysTo(Now.date())) + Now.time().msecsSinceStartOfDay() / 86400000.0;
    return int(std::trunc(std::fabs(days) / 30.4375));
}

double PapsGrading::AverageHeight(db::Connection &Connection, int Years, int Months, const QString &Sex, double Step)
{
    try {
        db::Query q(Connection, QStringLiteral("Select m_stature, f_stature from bodyAverage where age=:age"));
        // Ages above 18 read the row for 18.
        q.bindValue(QStringLiteral("age"), Years > 18 ? 18 : Years);
        const DataSet rows = q.open();
        if (rows.isEmpty())
            return 0;
        // Column 0 is m_stature, read when Sex equals the constant that OpenGrowth binds as :male;
        // any other sex, empty included, reads f_stature.
        const double average = nullAsZero(rows.value(0, Sex == QStringLiteral("남") ? 0 : 1));
        // Example: average 150.0, 4 months, step 0.5 gives 152.0.
        return average + Months * Step;
    } catch (const std::exception &) {
        // -1 marks a database error, apart from 0 for a missing row.
        return -1;
    }
}

void PapsGrading::FillExpectedHeights(DataSet &Growth, db::Connection &Connection) const
{
    const int colHeight = Growth.fieldIndex(QStringLiteral("stdheight"));
    const int colDate = Growth.fieldIndex(QStringLiteral("setdate"));
    const int colUid = Growth.fieldIndex(QStringLiteral("uid"));
    if (colHeight < 0 || colDate < 0 || colUid < 0)
        return;
    const QDateTime at = now();
    // AverageHeight runs once per member; later rows of the same uid reuse the stored base.
    QHash<QString, double> bases; // one base per member
    for (int r = 0; r < Growth.rowCount(); ++r) {
        const QString uid = Growth.value(r, colUid).toString();
        auto it = bases.find(uid);
        if (it == bases.end()) {
            const QDate birth = BirthDate(Growth.value(r, QStringLiteral("uyear")), Growth.value(r, QStringLiteral("umonth")),
                                          Growth.value(r, QStringLiteral("uday")));
            const QString sex = Growth.value(r, QStringLiteral("sex")).toString();
            it = bases.insert(uid, AverageHeight(Connection, AgeYears(at.date(), birth), AgeMonths(at.date(), birth),
                                                 sex, HeightStep));
        }
        // Example: base 152.0 and a measurement 3 whole months before now give 150.5.
        const int months = WholeMonthsBetween(Growth.value(r, colDate).toDate(), at);
        Growth.setValue(r, colHeight, *it - HeightStep * months);
    }
}

void PapsGrading::GradeItems(DataSet &Items, const DataSet &Growth, db::Connection &Connection) const
{
    const int colNo = Items.fieldIndex(QStringLiteral("bodyList_NO"));
    const int colLevel = Items.fieldIndex(QStringLiteral("Level"));
    if (colNo < 0 || colLevel < 0 || Items.isEmpty())
        return;

    // The records the values belong to: whose they are, and their height and weight.
    QVector<qint64> nos;
    for (int r = 0; r < Items.rowCount(); ++r) {
        const qint64 no = Items.value(r, colNo).toLongLong();
        // Each record number is kept once, so each record is read once.
        if (!nos.contains(no))
            nos << no;
    }
    struct Record {
        QString uid;
        double height = 0, weight = 0;
    };
    QHash<qint64, Record> records;
    {
        QStringList params;
        for (int i = 0; i < nos.size(); ++i)
            params << QStringLiteral(":n%1").arg(i);
        // One query reads all the records, with :n0, :n1 and so on bound one record number each.
        db::Query q(Connection, QStringLiteral("Select NO, uid, stature, weight From DatebodyList Where NO In (%1)")
                                    .arg(params.join(QStringLiteral(", "))));
        for (int i = 0; i < nos.size(); ++i)
            q.bindValue(QStringLiteral("n%1").arg(i), nos[i]);
        const DataSet rows = q.open();
        for (int r = 0; r < rows.rowCount(); ++r)
            records.insert(rows.value(r, 0).toLongLong(),
                           {rows.value(r, 1).toString(), nullAsZero(rows.value(r, 2)), nullAsZero(rows.value(r, 3))});
    }

    // Sex and birth date of each member, from the growth rows (the members table for one without).
    struct Person {
        QString sex;
        QVariant year, month, day;
    };
    QHash<QString, Person> people;
    for (int r = 0; r < Growth.rowCount(); ++r) {
        const QString uid = Growth.value(r, QStringLiteral("uid")).toString();
        // The first growth row of a uid supplies the person; later rows of that member are not
        // read.
        if (!people.contains(uid))
            people.insert(uid, {Growth.value(r, QStringLiteral("sex")).toString(), Growth.value(r, QStringLiteral("uyear")),
                                Growth.value(r, QStringLiteral("umonth")), Growth.value(r, QStringLiteral("uday"))});
    }
    QStringList missing;
    for (const Record &rec : records)
        if (!people.contains(rec.uid) && !missing.contains(rec.uid))
            missing << rec.uid;
    // Members whose records have no growth row are read in one more query.
    if (!missing.isEmpty()) {
        const DataSet m = OpenMembersInfo(Connection, missing);
        for (int r = 0; r < m.rowCount(); ++r)
            people.insert(m.value(r, QStringLiteral("uid")).toString(),
                          {m.value(r, QStringLiteral("sex")).toString(), m.value(r, QStringLiteral("uyear")),
                           m.value(r, QStringLiteral("umonth")), m.value(r, QStringLiteral("uday"))});
    }

    const int keep = Items.currentRow();
    for (int r = 0; r < Items.rowCount(); ++r) {
        // An item whose record was not found gets an empty Record (no uid, height and weight 0),
        // so its person is empty as well and the date parts go to CalcItemGrade as 0.
        const Record rec = records.value(Items.value(r, colNo).toLongLong());
        const Person p = people.value(rec.uid);
        bool okY = false, okM = false, okD = false;
        const int y = toInt(p.year, &okY), m = toInt(p.month, &okM), d = toInt(p.day, &okD);
        const int grade = CalcItemGrade(okY ? y : 0, okM ? m : 0, okD ? d : 0, p.sex,
                                        Items.value(r, QStringLiteral("MeasureItem")).toString(),
                                        nullAsZero(Items.value(r, QStringLiteral("Measure_value"))), rec.height, rec.weight);
        // Each row is edited and posted on its own; a failure cancels that row's edit and the loop
        // goes on to the next row.
        try {
            Items.setCurrentRow(r);
            Items.edit();
            Items.setFieldValue(QStringLiteral("Level"), grade);
            Items.post();
        } catch (const std::exception &) {
            if (Items.isEditing())
                Items.cancel();
        }
    }
    // The current row moved during grading; it is put back if still in range, otherwise set to the
    // first row, or -1 when there are no rows.
    Items.setCurrentRow(keep < Items.rowCount() ? keep : (Items.isEmpty() ? -1 : 0));
}

// ---------------------------------------------------------------------------------------------------
// The print datasets

DataSet PapsGrading::OpenGrowth(db::Connection &Connection, const QStringList &Uids)
{
    const QString sql = QStringLiteral("Select ") + QLatin1String(GrowthColumns)
                        + QStringLiteral(", IfNull(h.comment, '') As comment ") + QLatin1String(GrowthJoins)
                        + QStringLiteral("Left Join bodymsghis h On h.uid = d.uid And h.regdate = CurDate() "
                                         "Where d.uid In (%UIDS%) Order By d.setdate Desc, d.NO Desc");
    // :male is bound to the constant that GrowthColumns compares m.sex with.
    DataSet ds = openWithUids(Connection, sql, orNone(Uids), {{QStringLiteral("male"), QStringLiteral("남")}});
    makeDouble(ds, QStringLiteral("stdheight"));
    return ds;
}

DataSet PapsGrading::OpenBMI(db::Connection &Connection, const QStringList &Uids, const QDate &SetDate)
{
    const QString sql = QStringLiteral("Select ") + QLatin1String(GrowthColumns) + QLatin1Char(' ')
                        + QLatin1String(GrowthJoins)
                        + QStringLiteral("Where d.uid In (%UIDS%) And d.setdate = :setdate Order By d.NO");
    DataSet ds = openWithUids(Connection, sql, orNone(Uids),
                              {{QStringLiteral("male"), QStringLiteral("남")}, {QStringLiteral("setdate"), SetDate}});
    makeDouble(ds, QStringLiteral("stdheight"));
    return ds;
}

DataSet PapsGrading::OpenBodyInfo(db::Connection &Connection, const QVector<qint64> &Nos)
{
    QString sql = QStringLiteral("Select i.*, 0 As Level, '    ' As Graph From bodyItemInfo i "
                                 "Where i.bodyList_NO In (%1) Order By i.ExerciseAbility, i.Skill, i.MeasureItem");
    // An empty list becomes -1, so the In list still has one placeholder.
    const QVector<qint64> nos = Nos.isEmpty() ? QVector<qint64>{-1} : Nos;
    sql = sql.arg(placeholders(QStringLiteral("n"), int(nos.size())));
    db::Query q(Connection, sql);
    for (int i = 0; i < nos.size(); ++i)
        q.bindValue(QStringLiteral("n%1").arg(i), nos[i]);
    DataSet ds = q.open();
    const int col = ds.fieldIndex(QStringLiteral("Level"));
    // Level holds 0 in every row until GradeItems writes the grades.
    for (int r = 0; r < ds.rowCount(); ++r)
        ds.setValue(r, col, 0);
    return ds;
}

DataSet PapsGrading::OpenMembersInfo(db::Connection &Connection, const QStringList &Uids)
{
    return openWithUids(Connection,
                        QStringLiteral("Select uid, sex, uyear, umonth, uday From members Where uid In (%UIDS%)"),
                        orNone(Uids));
}
