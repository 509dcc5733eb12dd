/*
 * Builds the SQL of the fitness-test screen in two forms: db::Query objects with named parameters
 * for reads, per-member updates and deletes, and raw byte statements with connection-escaped
 * literals for batch inserts and updates, which run() sends. Any query that uses the active-member
 * condition must also call bindStates, since the condition holds three placeholders. Byte
 * statements first make sure the connection is up so escaping uses its character set, and may
 * share a caller-owned TextLiterals cache across a batch. The queries that end in For Update lock
 * rows, so they belong inside the caller's transaction, ahead of the matching update.
 */
#include "papsstatements.h"
#include "tbodyitem.h"
#include "db/columnlimit.h"

namespace PapsStatements {

namespace {

// Item names become column aliases in the entry grid, so they are quoted as identifiers rather
// than bound as values.
QString id(const QString &name)
{
    return db::Connection::quoteIdentifier(name);
}

// Active members: those who attend, have come back, or are honorary.
const char *const ActiveStates = "m.bigo In (:s1, :s2, :s3)";

// Fills the :s1 to :s3 placeholders of ActiveStates; a query that includes the condition without
// this call leaves them unbound.
void bindStates(db::Query &q)
{
    q.bindValue(QStringLiteral("s1"), QStringLiteral("입관"));
    q.bindValue(QStringLiteral("s2"), QStringLiteral("복관"));
    q.bindValue(QStringLiteral("s3"), QStringLiteral("명예"));
}

}

// The Left Join leaves the b columns NULL for a name the item table no longer has, and MySQL sorts
// NULL first in ascending order, which is why such names lead the list.
db::Query storedItems(db::Connection &c, const QDate &D)
{
    // Grouped rather than DISTINCT, so the order may use the item table's columns.
    db::Query q(c, QStringLiteral("Select i.MeasureItem From bodyItemInfo i "
                                  "Join DatebodyList d On d.NO = i.bodyList_NO "
                                  "Left Join bodyItem b On b.MeasureItem = i.MeasureItem "
                                  "Where d.setdate = :setdate "
                                  "Group By i.MeasureItem "
                                  "Order By Min(b.NO), Min(b.ExerciseAbility), Min(b.Skill), i.MeasureItem"));
    q.bindValue(QStringLiteral("setdate"), D);
    return q;
}

db::Query allItems(db::Connection &c)
{
    return db::Query(c, QStringLiteral("Select MeasureItem From bodyItem Order By NO"));
}

// Falls back to the whole item table when nothing is stored for D. Duplicates are compared
// case-insensitively and the first spelling wins: stored rows "BMI", "bmi" give the single column
// "BMI".
QStringList itemColumns(db::Connection &c, const QDate &D)
{
    QStringList items;
    DataSet stored = storedItems(c, D).open();
    if (stored.isEmpty())
        stored = allItems(c).open();
    for (int r = 0; r < stored.rowCount(); ++r) {
        const QString name = stored.value(r, 0).toString();
        bool seen = false;
        for (const QString &n : items)
            seen = seen || n.compare(name, Qt::CaseInsensitive) == 0;
        if (!seen)
            items << name;
    }
    return items;
}

db::Query itemTexts(db::Connection &c)
{
    return db::Query(c, QStringLiteral("Select ExerciseAbility,Skill,MeasureItem,Strength,StrengthUnit from bodyItem"));
}

// Each item gets its own alias i0, i1, … and its own parameter :item0, :item1, …, matched by
// index. For items {"A","B"} the select gains "i0.Measure_value As `A`, i1.Measure_value As `B`"
// and two joins. Members with no record for D still appear, with empty record and item columns,
// because every join is a Left Join.
db::Query entryGrid(db::Connection &c, const QDate &D, const QDate &today, const QStringList &items,
                    const QStringList &classTexts)
{
    QString sql = QStringLiteral("Select m.uclass As %1, m.uname As %2, m.uid As %3, d.NO As %4, h.chk As %5, "
                                 "d.stature As %6, d.weight As %7, ")
                      .arg(id(FieldClass), id(FieldName), id(FieldUid), id(FieldNo), id(FieldMark), id(FieldHeight),
                           id(FieldWeight));
    // The trailing ", " of each item column is closed by the change column appended next.
    for (int i = 0; i < items.size(); ++i)
        sql += QStringLiteral("i%1.Measure_value As %2, ").arg(i).arg(id(items[i]));
    // Older data may hold a member's record or message of a day twice: the member is listed once, with
    // the latest record and one mark.
    sql += QStringLiteral("'    ' As %1 From members m "
                          "Left Join DatebodyList d On d.uid = m.uid And d.setdate = :setdate "
                          "And Not Exists (Select 1 From DatebodyList d2 Where d2.uid = m.uid And d2.setdate = :setdate "
                          "And d2.NO > d.NO) "
                          "Left Join (Select uid, Max(chk) As chk From bodymsghis Where regdate = :today Group By uid) h "
                          "On h.uid = m.uid ")
               .arg(id(FieldChange));
    // Each join is tied to the single record kept for the member and D, and to one item name bound
    // by index.
    for (int i = 0; i < items.size(); ++i)
        sql += QStringLiteral("Left Join bodyItemInfo i%1 On i%1.bodyList_NO = d.NO And i%1.MeasureItem = :item%1 ").arg(i);
    sql += QStringLiteral("Where ") + QLatin1String(ActiveStates);
    // With classes given the rows are grouped by class, then by name; without them only by name.
    if (!classTexts.isEmpty()) {
        QStringList params;
        for (int i = 0; i < classTexts.size(); ++i)
            params << QStringLiteral(":class%1").arg(i);
        sql += QStringLiteral(" And m.uclass In (%1) Order By m.uclass, m.uname").arg(params.join(QStringLiteral(", ")));
    } else {
        sql += QStringLiteral(" Order By m.uname");
    }
    db::Query q(c, sql);
    q.bindValue(QStringLiteral("setdate"), D);
    q.bindValue(QStringLiteral("today"), today);
    for (int i = 0; i < items.size(); ++i)
        q.bindValue(QStringLiteral("item%1").arg(i), items[i]);
    for (int i = 0; i < classTexts.size(); ++i)
        q.bindValue(QStringLiteral("class%1").arg(i), classTexts[i]);
    bindStates(q);
    return q;
}

db::Query setDates(db::Connection &c)
{
    return db::Query(c, QStringLiteral("Select Distinct setdate From DatebodyList Order By setdate Desc"));
}

namespace {

// "DO 0" is a statement that does nothing; running it only forces the connection open before
// literal() escapes anything.
void connected(db::Connection &c)
{
    // Literals follow the connection's character set, known once it is up.
    if (!c.isConnected())
        c.execute(QStringLiteral("DO 0"));
}

QByteArray text(db::Connection &c, const QString &s)
{
    return c.literal(s);
}

QByteArray num(db::Connection &c, double v)
{
    return c.literal(v);
}

// ", ability, skill, item, strength, unit, " of one value row.
QByteArray itemTexts(db::Connection &c, const ValueRow &r, TextLiterals *cache)
{
    // An item the item table no longer has keeps its name and gets empty texts.
    const QString key = (r.texts ? QStringLiteral("\x01texts:") : QStringLiteral("\x01bare:")) + r.item;
    // The key prefix keeps items with and without texts apart, and keeps these keys apart from
    // updateValue's "\x01name:" keys when both share one cache.
    if (cache) {
        auto it = cache->constFind(key);
        if (it != cache->constEnd())
            return *it;
    }
    QByteArray out;
    // The fragment both starts and ends with ", ", so it fits between the key and the value: "(42,
    // 'a', 's', 'item', 'st', 'u', 3.5)".
    for (const QString &t : {r.texts ? r.texts->ExerciseAbility : QString(), r.texts ? r.texts->Skill : QString(), r.item,
                             r.texts ? r.texts->Strength : QString(), r.texts ? r.texts->StrengthUnit : QString()})
        out += ", " + text(c, t);
    out += ", ";
    if (cache)
        cache->insert(key, out);
    return out;
}

// The key is spliced in as raw SQL text, either an escaped number or LAST_INSERT_ID(), so one
// builder serves both insert forms. Each value row yields one tuple, in the column order of the
// insert list.
QByteArray values(db::Connection &c, const QByteArray &key, const QVector<ValueRow> &rows, TextLiterals *cache)
{
    connected(c);
    QByteArray sql("Insert Into bodyItemInfo (bodyList_NO, ExerciseAbility, Skill, MeasureItem, Strength, "
                   "StrengthUnit, Measure_value) Values ");
    for (int i = 0; i < rows.size(); ++i) {
        if (i)
            sql += ", ";
        // The key is repeated in every tuple, so each tuple of the single insert points at the
        // same record.
        sql += '(' + key + itemTexts(c, rows[i], cache) + num(c, rows[i].value) + ')';
    }
    return sql;
}

}

// The note column is written as an empty string, not left NULL.
QByteArray insertRecord(db::Connection &c, const QString &uid, double stature, double weight, const QDate &D)
{
    connected(c);
    return "Insert Into DatebodyList (uid, stature, weight, setdate, note) Values (" + c.literal(uid) + ", "
           + num(c, stature) + ", " + num(c, weight) + ", " + c.literal(D) + ", '')";
}

QByteArray insertValues(db::Connection &c, qint64 no, const QVector<ValueRow> &rows, TextLiterals *cache)
{
    connected(c);
    return values(c, c.literal(no), rows, cache);
}

QByteArray insertValuesOfLastRecord(db::Connection &c, const QVector<ValueRow> &rows, TextLiterals *cache)
{
    return values(c, "LAST_INSERT_ID()", rows, cache);
}

// Updates every record of the member on D, not only the latest. With only weight given, sets is
// "weight = 61.5"; the comma is added only when stature came first. With neither given, sets stays
// empty.
QByteArray updateRecord(db::Connection &c, const QString &uid, const QDate &D, std::optional<double> stature,
                        std::optional<double> weight)
{
    connected(c);
    QByteArray sets;
    if (stature)
        sets += "stature = " + num(c, *stature);
    if (weight)
        sets += QByteArray(sets.isEmpty() ? "" : ", ") + "weight = " + num(c, *weight);
    return "Update DatebodyList Set " + sets + " Where setdate = " + c.literal(D) + " And uid = " + c.literal(uid);
}

// The quoted item name is cached under its own "\x01name:" key, so updating many records of one
// item escapes the name once.
QByteArray updateValue(db::Connection &c, qint64 no, const QString &item, double value, TextLiterals *cache)
{
    connected(c);
    QByteArray name;
    if (cache) {
        const QString key = QStringLiteral("\x01name:") + item;
        auto it = cache->constFind(key);
        // insert returns an iterator to the stored literal, so a miss both fills the cache and
        // yields the name.
        name = it != cache->constEnd() ? *it : *cache->insert(key, text(c, item));
    } else {
        name = text(c, item);
    }
    return "Update bodyItemInfo Set Measure_value = " + num(c, value) + " Where bodyList_NO = " + c.literal(no)
           + " And MeasureItem = " + name;
}

qint64 run(db::Connection &c, const QByteArray &statement)
{
    return c.executeRaw(statement);
}

// Both deletes share one placeholder list and bind the same numbers. An empty list returns no
// queries instead of building an "In ()" clause.
QVector<db::Query> deleteRecords(db::Connection &c, const QVector<qint64> &nos)
{
    QVector<db::Query> out;
    if (nos.isEmpty())
        return out;
    QStringList params;
    for (int i = 0; i < nos.size(); ++i)
        params << QStringLiteral(":n%1").arg(i);
    const QString list = params.join(QStringLiteral(", "));
    db::Query records(c, QStringLiteral("Delete From DatebodyList Where NO In (%1)").arg(list));
    db::Query values(c, QStringLiteral("Delete From bodyItemInfo Where bodyList_NO In (%1)").arg(list));
    for (int i = 0; i < nos.size(); ++i) {
        records.bindValue(QStringLiteral("n%1").arg(i), nos[i]);
        values.bindValue(QStringLiteral("n%1").arg(i), nos[i]);
    }
    out << records << values;
    return out;
}

db::Query activeMembers(db::Connection &c, const QString &classText)
{
    // One class is compared with "=" here; entryGrid takes a list instead.
    QString sql = QStringLiteral("Select m.uname, m.uid, m.uclass From members m Where ") + QLatin1String(ActiveStates);
    if (!classText.isEmpty())
        sql += QStringLiteral(" And m.uclass = :class");
    sql += QStringLiteral(" Order By m.uname");
    db::Query q(c, sql);
    bindStates(q);
    if (!classText.isEmpty())
        q.bindValue(QStringLiteral("class"), classText);
    return q;
}

db::Query memberRecords(db::Connection &c, const QString &uid)
{
    db::Query q(c, QStringLiteral("Select NO, uid, setdate, stature, weight, note From DatebodyList "
                                  "Where uid = :uid Order By setdate Desc"));
    q.bindValue(QStringLiteral("uid"), uid);
    return q;
}

// Descending NO with Limit 1 picks the latest of possibly several records of the day, the same one
// entryGrid shows.
db::Query recordOf(db::Connection &c, const QString &uid, const QDate &D)
{
    db::Query q(c, QStringLiteral("Select NO, stature, weight From DatebodyList Where uid = :uid And setdate = :setdate "
                                  "Order By NO Desc Limit 1 For Update"));
    q.bindValue(QStringLiteral("uid"), uid);
    q.bindValue(QStringLiteral("setdate"), D);
    return q;
}

db::Query lockedValues(db::Connection &c, qint64 no)
{
    db::Query q(c, QStringLiteral("Select MeasureItem, Measure_value From bodyItemInfo Where bodyList_NO = :no For Update"));
    q.bindValue(QStringLiteral("no"), no);
    return q;
}

// Unlike the neighbouring reads, this one takes no lock, and it orders rows for display.
db::Query recordValues(db::Connection &c, qint64 no)
{
    db::Query q(c, QStringLiteral("Select bodyList_NO, ExerciseAbility, Skill, MeasureItem, Strength, StrengthUnit, "
                                  "Measure_value From bodyItemInfo Where bodyList_NO = :no "
                                  "Order By ExerciseAbility, Skill, MeasureItem"));
    q.bindValue(QStringLiteral("no"), no);
    return q;
}

db::Query recordByNo(db::Connection &c, qint64 no)
{
    db::Query q(c, QStringLiteral("Select stature, weight, note From DatebodyList Where NO = :no For Update"));
    q.bindValue(QStringLiteral("no"), no);
    return q;
}

// The note is checked against the text-column limit before any statement is built. Only the fields
// given get a SET clause and a binding, so placeholders and bindings always match. With none
// given, the SET list is empty.
db::Query updateRecordByNo(db::Connection &c, qint64 no, std::optional<double> stature, std::optional<double> weight,
                           std::optional<QString> note)
{
    if (note)
        db::ColumnLimit::check(c, QStringLiteral("지도자 소견"), *note, db::ColumnLimit::Text);
    QStringList sets;
    if (stature)
        sets << QStringLiteral("stature = :stature");
    if (weight)
        sets << QStringLiteral("weight = :weight");
    if (note)
        sets << QStringLiteral("note = :note");
    db::Query q(c, QStringLiteral("Update DatebodyList Set %1 Where NO = :no").arg(sets.join(QStringLiteral(", "))));
    if (stature)
        q.bindValue(QStringLiteral("stature"), *stature);
    if (weight)
        q.bindValue(QStringLiteral("weight"), *weight);
    if (note)
        q.bindValue(QStringLiteral("note"), *note);
    q.bindValue(QStringLiteral("no"), no);
    return q;
}

// No Limit here: every row of that item name under the record comes back and is locked.
db::Query valueOf(db::Connection &c, qint64 no, const QString &item)
{
    db::Query q(c, QStringLiteral("Select Measure_value From bodyItemInfo Where bodyList_NO = :no And MeasureItem = :item "
                                  "For Update"));
    q.bindValue(QStringLiteral("no"), no);
    q.bindValue(QStringLiteral("item"), item);
    return q;
}

}
