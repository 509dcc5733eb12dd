#pragma once
#include <QDate>
#include <QString>

namespace db { class Connection; }

// Writes a member's guidance message of a day: one row per member and day in bodymsghis, inserted or,
// when the day has one, updated, in one statement. An empty mark clears the message (the comment is written
// empty whatever text is given). Database errors, and a text code page 949 cannot hold, are thrown as
// db::DbError; nothing is written then.
void SaveMemberMessage(db::Connection &Connection, const QString &Uid, const QString &Mark, const QString &Text,
                       const QDate &Day);

// The same through DM's connection, for a screen: a failure first shows "안내문 설정에 실패하였습니다."
// and then goes on to the caller (and so to the default error box).
void SaveMemberMessageOrWarn(const QString &Uid, const QString &Mark, const QString &Text, const QDate &Day);
