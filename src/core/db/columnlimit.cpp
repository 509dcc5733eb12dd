#include "columnlimit.h"
#include <QLocale>
#include "connection.h"
#include "dberror.h"
#include "query.h"

namespace db::ColumnLimit {

void check(const Connection &c, const QString &field, const QString &text, int limitBytes)
{
    // Cheap before exact: a text of at most a quarter as many characters always fits (4 bytes a character at most).
    if (text.size() * 4 <= limitBytes)
        return;
    const qsizetype bytes = c.encode(text).size();
    if (bytes <= limitBytes)
        return;
    throw DbError(QStringLiteral("%1은(는) 최대 %2바이트까지 저장할 수 있습니다 (한글은 한 글자에 2바이트). "
                                 "지금 %3바이트입니다.")
                      .arg(field, QLocale(QLocale::Korean).toString(limitBytes), QLocale(QLocale::Korean).toString(bytes)));
}

}

namespace db::ColumnLimit {

QMap<QString, int> ofTable(Connection &c, const QString &table)
{
    Query q(c, QStringLiteral("Select Column_Name, Character_Maximum_Length From information_schema.Columns "
                              "Where Table_Schema = Database() And Table_Name = :t And Character_Maximum_Length Is Not Null"));
    const DataSet d = q.bindValue(QStringLiteral("t"), table).open();
    QMap<QString, int> out;
    for (int r = 0; r < d.rowCount(); ++r)
        out.insert(d.value(r, 0).toString().toLower(), int(qMin<qint64>(d.value(r, 1).toLongLong(), 1 << 30)));
    return out;
}

}
