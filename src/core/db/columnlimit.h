#pragma once
#include <QMap>
#include <QString>

namespace db {

class Connection;

// Longest text a column takes, counted in the bytes the connection sends (code page 949: a Hangul
// syllable is 2). Checked by the program itself before anything is sent, because what the server does
// with a longer text depends on its sql_mode (cut without a word, or refused in English).
namespace ColumnLimit {

constexpr int Text = 65535;

// Throws db::DbError "<field>은(는) 최대 N바이트까지 저장할 수 있습니다 …" when text is longer.
void check(const Connection &c, const QString &field, const QString &text, int limitBytes);

// The limits of a table's text columns as the server declares them (lower-case column names); a
// varchar(n) takes n bytes, as the columns of earlier installations (latin1) do.
QMap<QString, int> ofTable(Connection &c, const QString &table);

}

}
