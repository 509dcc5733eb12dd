#pragma once
#include <QMap>
#include <QString>

namespace db {

class Connection;

// Longest text a column takes, counted the way the column counts. Checked by the program itself before
// anything is sent, because what the server does with a longer text depends on its sql_mode (cut without
// a word, or refused in English).
namespace ColumnLimit {

constexpr int Text = 65535;

// How much a column holds. A char or varchar in a character set of several bytes a character (euckr, our
// own schema; utf8) holds that many characters, whatever their size: a Hangul syllable is one character
// (two bytes in euckr). One in a single-byte set (latin1, databases of earlier installations, which store
// the 949 bytes as they come: a Hangul syllable is two characters there) and every text column hold that
// many bytes as the connection sends them.
struct Limit {
    int size = Text;
    bool characters = false;
    // "50자" or "100바이트", as the messages say it.
    QString text() const;
    bool operator==(const Limit &) const = default;
};
constexpr Limit bytes(int n) { return {n, false}; }
constexpr Limit characters(int n) { return {n, true}; }

// A varchar(n) of the connection's database whose declared size is known but not looked up: n characters,
// or n bytes in a latin1 database (the program's only single-byte one).
Limit varchar(const Connection &c, int n);

// The length of text as a column with that limit counts it on this connection.
qsizetype lengthOf(const Connection &c, const QString &text, Limit limit);

// Throws db::DbError "<field>은(는) 최대 N자까지 저장할 수 있습니다 …" (or "N바이트") when text is longer.
void check(const Connection &c, const QString &field, const QString &text, Limit limit);
// The same for a limit in bytes (text columns).
void check(const Connection &c, const QString &field, const QString &text, int limitBytes);

// The limits of a table's text columns as the server declares them, by lower-case column name.
QMap<QString, Limit> ofTable(Connection &c, const QString &table);

}

}
