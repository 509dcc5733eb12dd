/*
 * Measures texts against the limits of text columns and throws a DbError with a Korean message
 * when one is too long. A Limit comes from varchar() for a known declared size, from
 * bytes()/characters(), or from ofTable(), which reads information_schema. check() first tries a
 * cheap bound and then uses lengthOf(), which counts code points or the connection's encoded
 * bytes.
 */
#include "columnlimit.h"
#include <QLocale>
#include "connection.h"
#include "dberror.h"
#include "query.h"

namespace db::ColumnLimit {

namespace {
// Counts code points: each UTF-16 unit except a low surrogate, so "a😀" (three units) counts 2.
qsizetype codePoints(const QString &text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        n += c.isLowSurrogate() ? 0 : 1;
    return n;
}

QString number(qsizetype n)
{
    // The Korean locale groups digits, so 65535 reads "65,535".
    return QLocale(QLocale::Korean).toString(qlonglong(n));
}
}

QString Limit::text() const
{
    return number(size) + (characters ? QStringLiteral("자") : QStringLiteral("바이트"));
}

Limit varchar(const Connection &c, int n)
{
    // Any character set but latin1, in any case, counts characters.
    return {n, c.characterSet().compare(QLatin1String("latin1"), Qt::CaseInsensitive) != 0};
}

qsizetype lengthOf(const Connection &c, const QString &text, Limit limit)
{
    return limit.characters ? codePoints(text) : c.encode(text).size();
}

void check(const Connection &c, const QString &field, const QString &text, Limit limit)
{
    // Cheap before exact: a text of at most a quarter as many characters always fits (4 bytes a character at most).
    if (text.size() * 4 <= limit.size)
        return;
    const qsizetype length = lengthOf(c, text, limit);
    if (length <= limit.size)
        return;
    if (limit.characters)
        throw DbError(QStringLiteral("%1은(는) 최대 %2자까지 저장할 수 있습니다. 지금 %3자입니다.")
                          .arg(field, number(limit.size), number(length)));
    throw DbError(QStringLiteral("%1은(는) 최대 %2바이트까지 저장할 수 있습니다 (한글은 한 글자에 2바이트). "
                                 "지금 %3바이트입니다.")
                      .arg(field, number(limit.size), number(length)));
}

void check(const Connection &c, const QString &field, const QString &text, int limitBytes)
{
    check(c, field, text, bytes(limitBytes));
}

QMap<QString, Limit> ofTable(Connection &c, const QString &table)
{
    Query q(c, QStringLiteral("Select Column_Name, Data_Type, Character_Maximum_Length, Character_Octet_Length "
                              "From information_schema.Columns Where Table_Schema = Database() And Table_Name = :t "
                              "And Character_Maximum_Length Is Not Null"));
    const DataSet d = q.bindValue(QStringLiteral("t"), table).open();
    QMap<QString, Limit> out;
    for (int r = 0; r < d.rowCount(); ++r) {
        const QString type = d.value(r, 1).toString().toLower();
        const qint64 chars = d.value(r, 2).toLongLong();
        const qint64 octets = d.value(r, 3).toLongLong();
        // More bytes than characters: a character set of several bytes, which counts characters.
        const bool counted = (type == QLatin1String("varchar") || type == QLatin1String("char")) && octets > chars;
        const qint64 size = counted ? chars : octets;
        // The cap keeps sizes such as a longtext's 4294967295 octets within int.
        out.insert(d.value(r, 0).toString().toLower(), Limit{int(qMin<qint64>(size, 1 << 30)), counted});
    }
    return out;
}

}
