#pragma once
#include "dataset.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db { class Connection; }

// A row that an editor read, remembered as the bytes each of its columns held, and the write-back that
// sets only the columns the editor changed, and only while the row still holds every byte it was read
// with. Check and write are one statement, so no one can come between them. The stored bytes are the
// row's version: old databases have no version column and other programs writing the tables would not
// keep one. Letter case, trailing blanks and nulls count.
//
//   db::Query q(c, "select " + LoadedRow::selectList(cols) + " from t where k = :k");
//   const DataSet rows = q.bindValue("k", key).open();      // cols as values, then as stored bytes
//   LoadedRow loaded("t", {{"k", key}}, cols, rows);        // no row: nothing loaded
//   ... the user edits; the editor works out which columns changed ...
//   switch (loaded.update(c, {{"name", newName}})) { ... }  // then read the row again
class LoadedRow
{
public:
    using Values = QList<QPair<QString, QVariant>>; // column, value

    enum class Saved {
        Written,          // the row held what was read; the changes are stored
        Nothing,          // no change given: nothing was sent
        ChangedElsewhere, // the row no longer holds what was read: nothing was written
        Gone,             // the row is not there (or was never read): nothing was written
    };

    // "a, b, cast(a as binary), cast(b as binary)": the values to show, then the bytes to remember.
    static QString selectList(const QStringList &columns);
    // Only the bytes part, for a statement that names its shown columns itself.
    static QString bytesList(const QStringList &columns);

    LoadedRow() = default; // nothing read
    // Row `row` of `rows`, whose columns from `firstBytes` on were read through bytesList(columns) (by
    // default right after the shown columns, as selectList gives them). With no such row nothing is
    // read. key: the columns and values that name the row in the table (one or more, all must match).
    LoadedRow(const QString &table, const Values &key, const QStringList &columns, const DataSet &rows, int row = 0,
              int firstBytes = -1);

    bool isLoaded() const { return m_loaded; }
    QString table() const { return m_table; }
    const Values &key() const { return m_key; }

    // Writes `changes` (only what the user changed) to the row while it still holds what was read.
    // Throws db::DbError when the statement fails (also after a write of unknown outcome: the check then
    // makes a second try find the row changed instead of writing twice).
    Saved update(db::Connection &c, const Values &changes) const;

private:
    QString keyCondition(QStringList *names) const;

    bool m_loaded = false;
    QString m_table;
    Values m_key;
    QStringList m_columns;
    QList<QVariant> m_bytes; // invalid for a null
};
