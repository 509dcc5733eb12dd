#pragma once
#include "db/query.h"
#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <optional>

struct TbodyItem;

// The statements of the fitness-test screen. Every value and every item name in a condition travels as
// a parameter; item names used as column labels are quoted identifiers. The benchmark sends the same
// statements through the command-line client, so they are built here and run by the screen.
namespace PapsStatements {

// Fixed fields of an entry row, in order; the item fields stand between "몸무게" and "수정구분".
inline const QString FieldClass = QStringLiteral("CLASS");
inline const QString FieldName = QStringLiteral("성명");
inline const QString FieldUid = QStringLiteral("uid");
inline const QString FieldNo = QStringLiteral("NO");
inline const QString FieldMark = QStringLiteral("진단결과");
inline const QString FieldHeight = QStringLiteral("키");
inline const QString FieldWeight = QStringLiteral("몸무게");
inline const QString FieldChange = QStringLiteral("수정구분");
constexpr int FirstItemField = 7;

// Item names stored for date D, in item order (a name the item table no longer has comes first).
db::Query storedItems(db::Connection &c, const QDate &D);
// All items of the item table in NO order.
db::Query allItems(db::Connection &c);
// The item columns of the entry grid for date D: the items stored for D, else the whole item list; a name
// that differs from an earlier one only in case is left out.
QStringList itemColumns(db::Connection &c, const QDate &D);
// The item texts of the item map.
db::Query itemTexts(db::Connection &c);

// One row per active member (one per record of D should there be several), with one join per item.
// classTexts: the class texts to list ("class 3"), compared without regard to case; empty lists every
// class, ordered by name only.
db::Query entryGrid(db::Connection &c, const QDate &D, const QDate &today, const QStringList &items,
                    const QStringList &classTexts);

// Distinct measurement dates, newest first.
db::Query setDates(db::Connection &c);

// Writes of one entry row, as the bytes sent: the SQL around the values is plain ASCII and every value is
// an escaped literal of the connection's character set (the connector's escaping), so a batch of a
// thousand rows spends its time on the server, not on encoding SQL text.
QByteArray insertRecord(db::Connection &c, const QString &uid, double stature, double weight, const QDate &D);
struct ValueRow {
    const TbodyItem *texts = nullptr; // nullptr: an item the item table no longer has
    QString item;
    double value = 0;
};
// The escaped item texts of a value row, made once per item and kept for the next records of a batch.
using TextLiterals = QHash<QString, QByteArray>;
// One statement for all value rows of a record, in the given order: of record no, or of the record that
// the session's last insert made (LAST_INSERT_ID(); the program itself always names the key, which it
// takes from the insert's own answer; this form is for the command-line client of the benchmark).
QByteArray insertValues(db::Connection &c, qint64 no, const QVector<ValueRow> &rows, TextLiterals *cache = nullptr);
QByteArray insertValuesOfLastRecord(db::Connection &c, const QVector<ValueRow> &rows, TextLiterals *cache = nullptr);
// Height and weight of the member's records of D; a value left out is not written (at least one is given).
QByteArray updateRecord(db::Connection &c, const QString &uid, const QDate &D, std::optional<double> stature,
                        std::optional<double> weight);
QByteArray updateValue(db::Connection &c, qint64 no, const QString &item, double value, TextLiterals *cache = nullptr);
// Runs one of the statements above; returns the rows it matched.
qint64 run(db::Connection &c, const QByteArray &statement);

// The batch delete: the records and their value rows.
QVector<db::Query> deleteRecords(db::Connection &c, const QVector<qint64> &nos);

// Per-member view.
db::Query activeMembers(db::Connection &c, const QString &classText);
db::Query memberRecords(db::Connection &c, const QString &uid);
// The latest record of a member and date (NO, stature, weight), locked until the transaction ends.
db::Query recordOf(db::Connection &c, const QString &uid, const QDate &D);
// The value rows of a record (MeasureItem, Measure_value), locked until the transaction ends.
db::Query lockedValues(db::Connection &c, qint64 no);
// The server's error for a second row with the same unique key.
constexpr unsigned DuplicateKey = 1062;
db::Query recordValues(db::Connection &c, qint64 no);
// Height, weight and remark of a record (locked until the transaction ends), and the ones given written.
db::Query recordByNo(db::Connection &c, qint64 no);
db::Query updateRecordByNo(db::Connection &c, qint64 no, std::optional<double> stature, std::optional<double> weight,
                           std::optional<QString> note);
// The value of an item in a record (every row of that name), locked until the transaction ends.
db::Query valueOf(db::Connection &c, qint64 no, const QString &item);

}
