/*
 * Runs the template operations on bodymsg over the object's connection. Most operations catch
 * exceptions, record them with noteError and return their failure value; ListMessages and a direct
 * call to SubjectExists let them through. Editing takes two steps: LoadMessage reads subject and
 * comment with their stored bytes into FLoaded, then UpdateLoaded writes back only the changed
 * fields through FLoaded and leaves the outcome in FSaved.
 */
#include "tbodymsg.h"
#include "db/columnlimit.h"
#include "messageservice.h"

void TBodyMsg::checkLengths() const
{
    using namespace db::ColumnLimit;
    // The declared sizes, until a text is long enough for the way the server counts to matter.
    Limit subject = bytes(100), comment = bytes(Text);
    // The table's own limits are read only when a text is long enough. For example, a 25-character
    // subject gives 100, which is within bytes(100), so there is no look-up.
    if (FSubject.size() * 4 > subject.size || FComment.size() * 4 > comment.size) {
        const QMap<QString, Limit> limits = ofTable(*FConnection, QStringLiteral("bodymsg"));
        // A column missing from the table's limits keeps its declared size.
        subject = limits.value(QStringLiteral("subject"), subject);
        comment = limits.value(QStringLiteral("comment"), comment);
    }
    check(*FConnection, QStringLiteral("안내문 제목"), FSubject, subject);
    check(*FConnection, QStringLiteral("안내문 내용"), FComment, comment);
}

bool TBodyMsg::SubjectExists()
{
    db::Query q(*FConnection, QStringLiteral("Select count(*) from bodymsg where subject=:subject "));
    q.bindValue(QStringLiteral("subject"), FSubject);
    return q.open().value(0, 0).toLongLong() > 0;
}

int TBodyMsg::AddMessage()
{
    try {
        checkLengths();
        // A duplicate subject is a refusal: the warning is shown, nothing is inserted, and the
        // result is 0.
        if (SubjectExists()) {
            MessageService::instance().warning(
                QStringLiteral("같은 제목의 안내문이 이미 있습니다.\r\n수정하시려면 수정버튼을 눌러주십시요."),
                QStringLiteral("제목중복"));
            return 0;
        }
        db::Query q(*FConnection,
                    QStringLiteral("Insert bodymsg(subject, comment, regdate) Values(:subject, :comment, :regdate) "));
        q.bindValue(QStringLiteral("subject"), FSubject);
        q.bindValue(QStringLiteral("comment"), FComment);
        q.bindValue(QStringLiteral("regdate"), FRegDate);
        q.exec();
        return 1;
    } catch (const std::exception &e) {
        noteError(e);
        return -1;
    }
}

int TBodyMsg::UpdateMessage(int Num)
{
    try {
        // A text that does not fit throws before the update is sent, so nothing is written and the
        // result is -1.
        checkLengths();
        db::Query q(*FConnection, QStringLiteral("Update bodymsg set comment=:comment, moddate=:moddate, "
                                                 "subject=:subject  where num=:num"));
        q.bindValue(QStringLiteral("comment"), FComment);
        q.bindValue(QStringLiteral("moddate"), FModDate);
        q.bindValue(QStringLiteral("subject"), FSubject);
        q.bindValue(QStringLiteral("num"), Num);
        // The matched-row count is not looked at, so a missing Num still gives 1.
        q.exec();
        return 1;
    } catch (const std::exception &e) {
        noteError(e);
        return -1;
    }
}

int TBodyMsg::DeleteMessage(int Num)
{
    try {
        db::Query q(*FConnection, QStringLiteral("Delete from bodymsg Where num=:num "));
        q.bindValue(QStringLiteral("num"), Num);
        q.exec();
        return 1;
    } catch (const std::exception &e) {
        noteError(e);
        return -1;
    }
}

QString TBodyMsg::GetComment(int Num)
{
    try {
        db::Query q(*FConnection, QStringLiteral("select comment from bodymsg where num=:num"));
        q.bindValue(QStringLiteral("num"), Num);
        DataSet row = q.open();
        // No template with that number gives an empty text, just as a failure does.
        return row.isEmpty() ? QString() : row.value(0, 0).toString();
    } catch (const std::exception &e) {
        noteError(e);
        return {};
    }
}

int TBodyMsg::LoadMessage(int Num)
{
    // Reset first, so a failed or empty load leaves nothing that UpdateLoaded could write back
    // (update then reports Gone).
    FLoaded = LoadedRow();
    try {
        const QStringList columns{QStringLiteral("subject"), QStringLiteral("comment")};
        db::Query q(*FConnection,
                    QStringLiteral("select %1 from bodymsg where num=:num").arg(LoadedRow::selectList(columns)));
        q.bindValue(QStringLiteral("num"), Num);
        const DataSet row = q.open();
        if (row.isEmpty())
            return 0;
        FSubject = row.value(0, 0).toString();
        FComment = row.value(0, 1).toString();
        // Row 0 of the result; its bytes start at position 2, right after subject and comment.
        FLoaded = LoadedRow(QStringLiteral("bodymsg"), {{QStringLiteral("num"), Num}}, columns, row);
        return 1;
    } catch (const std::exception &e) {
        noteError(e);
        return -1;
    }
}

int TBodyMsg::UpdateLoaded(bool SubjectChanged, bool CommentChanged)
{
    try {
        LoadedRow::Values changes;
        if (SubjectChanged)
            changes.append({QStringLiteral("subject"), FSubject});
        if (CommentChanged)
            changes.append({QStringLiteral("comment"), FComment});
        // moddate joins only when something changed. With no changes, update gets an empty list
        // and returns Nothing without sending a statement.
        if (!changes.isEmpty()) {
            checkLengths();
            changes.append({QStringLiteral("moddate"), FModDate});
        }
        // FSaved is set only when update returns; after an exception it keeps its earlier value.
        FSaved = FLoaded.update(*FConnection, changes);
        return 1;
    } catch (const std::exception &e) {
        noteError(e);
        return -1;
    }
}

void TBodyMsg::ListMessages()
{
    FQuery->setSql(QStringLiteral("Select num, subject from bodymsg "));
    // Drops bindings that an earlier operation left on the shared FQuery.
    FQuery->clearBindings();
    FRows = FQuery->open();
    FRows.first();
}
