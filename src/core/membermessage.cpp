#include "membermessage.h"
#include "db/query.h"
#include "messageservice.h"
#include "tdm.h"

void SaveMemberMessage(db::Connection &Connection, const QString &Uid, const QString &Mark, const QString &Text,
                       const QDate &Day)
{
    if (!Day.isValid())
        throw db::DbError(QStringLiteral("안내문의 날짜가 올바르지 않습니다."));
    db::Query count(Connection, QStringLiteral("Select Count(*) from bodymsghis where uid=:uid and regdate=:regdate"));
    count.bindValue(QStringLiteral("uid"), Uid).bindValue(QStringLiteral("regdate"), Day);
    const bool exists = count.open().value(0, 0).toLongLong() > 0;

    db::Query write(Connection,
                    exists ? QStringLiteral("Update bodymsghis set comment=:comment, chk=:chk, moddate=:moddate "
                                            "where uid=:uid and regdate=:regdate")
                           : QStringLiteral("Insert into bodymsghis(uid, comment, chk, regdate, moddate) "
                                            "Values(:uid, :comment, :chk, :regdate, :moddate)"));
    write.bindValue(QStringLiteral("uid"), Uid);
    write.bindValue(QStringLiteral("chk"), Mark);
    write.bindValue(QStringLiteral("comment"), Mark.isEmpty() ? QString() : Text);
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
