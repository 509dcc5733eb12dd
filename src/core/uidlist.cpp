/*
 * Packs member identifiers into one quoted, comma-joined text and takes such a text apart again.
 * JoinUidList wraps each identifier in single quotes and doubles any quote inside it, so {"kim01",
 * "o'ne"} becomes 'kim01','o''ne'. SplitUidList reverses this and gives back kim01 and o'ne.
 */
#include "uidlist.h"

QString JoinUidList(const QStringList &uids)
{
    QStringList quoted;
    quoted.reserve(uids.size());
    for (QString uid : uids)
        quoted << QLatin1Char('\'') + uid.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

QStringList SplitUidList(const QString &list)
{
    QStringList out;
    const QChar q = QLatin1Char('\'');
    int i = 0;
    const int n = int(list.size());
    while (i < n) {
        // Commas and blanks between entries are skipped, so empty entries such as ",," give
        // nothing.
        while (i < n && (list[i] == QLatin1Char(',') || list[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        if (list[i] != q) {
            // An unquoted identifier runs to the next comma.
            int j = int(list.indexOf(QLatin1Char(','), i));
            if (j < 0)
                j = n;
            out << list.mid(i, j - i).trimmed();
            i = j;
            continue;
        }
        QString uid;
        ++i;
        while (i < n) {
            if (list[i] == q) {
                // A doubled quote is one quote of the identifier; a single one closes it. A quote
                // left open runs to the end of the text.
                if (i + 1 < n && list[i + 1] == q) {
                    uid += q;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            uid += list[i++];
        }
        out << uid;
    }
    return out;
}
