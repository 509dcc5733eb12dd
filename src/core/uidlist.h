#pragma once
#include <QString>
#include <QStringList>

// A set of members travels as one text: each identifier in single quotes, joined by ",", as in
// 'kim01','lee02'. A quote inside an identifier is doubled, so every identifier comes back as typed.
// Readers take the identifiers apart with SplitUidList and bind them as parameters; the text is never
// pasted into SQL.
QString JoinUidList(const QStringList &uids);
QStringList SplitUidList(const QString &list);
