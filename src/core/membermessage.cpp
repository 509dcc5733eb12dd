#include "membermessage.h"
#include "dayrowlock.h"
#include "db/transaction.h"
#include "db/columnlimit.h"
#include "db/query.h"
#include "messageservice.h"
#include "tdm.h"

void SaveMemberMessage(db::Connection &Connection, const QString &Uid, const QString &Mark, const QString &Text,
                       const QDate &Day)
{
    if (!Day.isValid())
        throw db::DbError(QStringLiteral("안내문의 날짜가 올바르지 않습니다."));
    const QString comment = Mark.isEmpty() ? QString() : Text;
    db::ColumnLimit::check(Connection, QStringLiteral("안내문 내용"), comment, db::ColumnLimit::Text);
    if (!DayRowLock::keyed(Connection, QStringLiteral("bodymsghis"))) {
        // No unique key here: under the member's and day's lock, the day's message is replaced, or made.
        db::Transaction t(Connection);
        DayRowLock lock(Connection, QStringLiteral("bodymsghis"), Uid, Day);
        db::Query update(Connection, QStringLiteral("Update bodymsghis Set comment = :comment, chk = :chk, moddate = :moddate "
                                                    "Where uid = :uid And regdate = :regdate"));
        db::Query insert(Connection, QStringLiteral("Insert into bodymsghis(uid, comment, chk, regdate, moddate) "
                                                    "Values(:uid, :comment, :chk, :regdate, :moddate)"));
        for (db::Query *q : {&update, &insert}) {
            q->bindValue(QStringLiteral("uid"), Uid).bindValue(QStringLiteral("chk"), Mark);
            q->bindValue(QStringLiteral("comment"), comment).bindValue(QStringLiteral("moddate"), Day);
            q->bindValue(QStringLiteral("regdate"), Day);
        }
        // The connection counts matched rows, so a message written again unchanged is not added twice.
        if (update.exec() == 0)
            insert.exec();
        t.commit();
        return;
    }
    // One statement: the unique key on (uid, regdate) makes a second writer of the same member and day
    // update the row the first one made, whoever comes first.
    db::Query write(Connection, QStringLiteral("Insert into bodymsghis(uid, comment, chk, regdate, moddate) "
                                               "Values(:uid, :comment, :chk, :regdate, :moddate) "
                                               "On Duplicate Key Update comment = Values(comment), chk = Values(chk), "
                                               "moddate = Values(moddate)"));
    write.bindValue(QStringLiteral("uid"), Uid);
    write.bindValue(QStringLiteral("chk"), Mark);
    write.bindValue(QStringLiteral("comment"), comment);
    write.bindValue(QStringLiteral("moddate"), Day);
    write.bindValue(QStringLiteral("regdate"), Day);
    write.exec();
}

void SaveMemberMessageOrWarn(const QString &Uid, const QString &Mark, const QString &Text, const QDate &Day)
{
    try {
        SaveMemberMessage(DM->ZCon, Uid, Mark, Text, Day);
    } catch (...) {
        MessageService::instance().warning(QStringLiteral("안내문 설정에 실패하였습니다."), QStringLiteral("설정실패"));
        throw;
    }
}
