#include "dbversion.h"
#include "cp949.h"
#include "db/query.h"
#include "db/script.h"
#include "db/transaction.h"
#include "dayrowlock.h"
#include "programdir.h"
#include <QFile>
#include <QStringDecoder>
#include <tuple>

DbVersion::DbVersion(db::Connection &connection)
    : m_con(connection)
{
}

void DbVersion::CheckDBVersions(const QStringList &Names)
{
    EnsureUniqueKeys();
    for (const QString &name : Names)
        if (name == QLatin1String(ProgramColumn))
            CheckProgramVersion();
}

void DbVersion::CheckProgramVersion()
{
    const QString program = QString::fromLatin1(ProgramVersion);
    if (isOlder(ReadDBVersion(QString::fromLatin1(ProgramColumn)), program))
        InitPapsData(program);
}

bool DbVersion::isOlder(const QString &stored, const QString &program)
{
    return Cp949::tryEncode(stored).value_or(stored.toUtf8()) < Cp949::encode(program);
}

QString DbVersion::ReadDBVersion(const QString &Column)
{
    const QString first = QString::fromLatin1(NewRowVersion);
    const QString insertFirst = QStringLiteral("Insert Into DB_VERSION (%1) Values('%2') ")
                                    .arg(db::Connection::quoteIdentifier(Column), first);
    DataSet tables = m_con.select(QStringLiteral("show tables  from %1 like 'DB_VERSION'")
                                      .arg(db::Connection::quoteIdentifier(m_con.database())));
    bool createdElsewhere = false;
    if (tables.isEmpty()) {
        try {
            m_con.execute(QStringLiteral("Create Table DB_VERSION (\n       ZARQ2     varchar(13) null) "));
            m_con.execute(insertFirst);
            return first;
        } catch (const db::DbError &e) {
            // Another program logging in at the same moment created it first; it adds the first row.
            if (e.code() != TableExists)
                throw;
            createdElsewhere = true;
        }
    }
    DataSet rows = m_con.select(QStringLiteral("Select * from DB_VERSION"));
    if (rows.isEmpty()) {
        if (!createdElsewhere)
            m_con.execute(insertFirst);
        return first;
    }
    if (!rows.hasField(Column))
        throw db::DbError(QStringLiteral("DB_VERSION 테이블에 %1 열이 없습니다.").arg(Column));
    return rows.value(0, Column).toString();
}

void DbVersion::WriteDBVersion(const QString &Column, const QString &Version)
{
    db::Query q(m_con, QStringLiteral("Update DB_VERSION Set %1 = :sVer ").arg(db::Connection::quoteIdentifier(Column)));
    q.bindValue(QStringLiteral("sVer"), Version);
    q.exec();
}

QString DbVersion::scriptText(const QByteArray &bytes)
{
    // The script is written in the system's code page (949); a file that is valid UTF-8 throughout (our
    // own, with or without its byte-order mark) is read as such. Hangul in 949 is never valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return asUtf8.startsWith(QChar(0xFEFF)) ? asUtf8.mid(1) : asUtf8;
    return Cp949::decode(bytes);
}

void DbVersion::InitPapsData(const QString &Version)
{
    if (Confirm && Confirm(QStringLiteral("PAPS체력 측정 사용을 위한 기초 데이터를 초기화 하시겠습니까?"))) {
        const QString fileName = ProgramDir::file(QString::fromLatin1(ScriptFile));
        QFile file(fileName);
        if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
            if (ShowMessage)
                ShowMessage(QStringLiteral("초기화에 필요한 정보를 얻지 못하였습니다. 쿠델라에 문의 하시기 바랍니다."));
            return;
        }
        const QString text = scriptText(file.readAll());
        if (ShowMessage)
            ShowMessage(QStringLiteral("초기화를 수행합니다. 인터넷 속도에 따라 오래 걸릴수 있습니다."));
        db::Script script(m_con, text);
        try {
            script.run();
        } catch (const db::Script::Error &e) {
            // Say which statement of the file failed, so that the file can be mended.
            throw db::DbError(QStringLiteral("%1 %2번째 줄에서 시작하는 %3번째 문장을 실행하지 못했습니다.\n%4")
                                  .arg(QString::fromLatin1(ScriptFile))
                                  .arg(e.line())
                                  .arg(e.index() + 1)
                                  .arg(e.message()),
                              e.code(), e.sqlState());
        }
        if (ShowMessage)
            ShowMessage(QStringLiteral("초기화를 정상적으로 수행하였습니다."));
    }
    WriteDBVersion(QString::fromLatin1(ProgramColumn), Version);
}

void DbVersion::addUniqueKey(const QString &table, const QStringList &columns, const std::function<void()> &merge)
{
    // Whatever happens here, the writers ask the server again whether the key is there.
    DayRowLock::forget(m_con, table);
    if (DayRowLock::hasUniqueKey(m_con, table, columns))
        return;
    try {
        mergeAndAddKey(table, columns, merge);
    } catch (const db::DbError &e) {
        // A user who may not change the table (or create the tables that keep merged rows) works on
        // without the key: the writers then take a named lock of the member and day instead.
        if (!accessDenied(e.code()))
            throw;
    }
}

bool DbVersion::accessDenied(unsigned code)
{
    return code == 1044 || code == 1142 || code == 1227;
}

void DbVersion::mergeAndAddKey(const QString &table, const QStringList &columns, const std::function<void()> &merge)
{
    const QString name = table + QLatin1Char('_') + columns.join(QLatin1Char('_'));
    const DataSet keys = m_con.select(QStringLiteral("Show Index From %1 Where Key_name = '%2'")
                                          .arg(db::Connection::quoteIdentifier(table), name));
    QStringList quoted;
    for (const QString &c : columns)
        quoted << db::Connection::quoteIdentifier(c);
    const QString alter = QStringLiteral("Alter Table %1 %2Add Unique Key %3 (%4)")
                              .arg(db::Connection::quoteIdentifier(table),
                                   keys.isEmpty() ? QString()
                                                  : QStringLiteral("Drop Index %1, ").arg(db::Connection::quoteIdentifier(name)),
                                   db::Connection::quoteIdentifier(name), quoted.join(QStringLiteral(", ")));
    // Another program may store a row twice between the merge and the key: merge again then.
    for (int attempt = 0;; ++attempt) {
        merge();
        try {
            m_con.execute(alter);
            return;
        } catch (const db::DbError &e) {
            // Another program logging in at the same moment added it first.
            if (e.code() == DuplicateKeyName && DayRowLock::hasUniqueKey(m_con, table, columns))
                return;
            if (e.code() != 1062 || attempt == 2)
                throw;
        }
    }
}

void DbVersion::EnsureUniqueKeys()
{
    addUniqueKey(QStringLiteral("DatebodyList"), {QStringLiteral("uid"), QStringLiteral("setdate")},
                 [this] { mergeMeasurements(); });
    addUniqueKey(QStringLiteral("bodymsghis"), {QStringLiteral("uid"), QStringLiteral("regdate")},
                 [this] { mergeMessages(); });
}

namespace {

// A value of a record or of a batch's empty cell: null, 0 or an empty text counts as not measured.
bool missing(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Double:
        return v.toDouble() == 0;
    case QMetaType::QByteArray:
        return v.toByteArray().isEmpty();
    case QMetaType::QString:
        return v.toString().isEmpty();
    default:
        return false;
    }
}

}

// Rows are moved and copied on the server, and a text that must come to the program comes as its
// stored bytes (cast as binary) and goes back as those bytes: a byte sequence the server's character
// set holds but code page 949 cannot decode survives the merge unchanged.
void DbVersion::mergeMeasurements()
{
    const DataSet groups = m_con.select(QStringLiteral(
        "Select Cast(uid As Binary) As uid, setdate From DatebodyList Group By uid, setdate Having Count(*) > 1"));
    if (groups.isEmpty())
        return;
    // Outside the transactions: creating a table ends one.
    m_con.execute(QStringLiteral("Create Table If Not Exists DatebodyList_merged Like DatebodyList"));
    m_con.execute(QStringLiteral("Create Table If Not Exists bodyItemInfo_merged Like bodyItemInfo"));
    for (int g = 0; g < groups.rowCount(); ++g) {
        db::Transaction t(m_con);
        db::Query recs(m_con, QStringLiteral("Select NO, stature, weight, bust, Cast(note As Binary) As note "
                                             "From DatebodyList Where uid = :uid And setdate = :d Order By NO Desc For Update"));
        recs.bindValue(QStringLiteral("uid"), groups.value(g, 0)).bindValue(QStringLiteral("d"), groups.value(g, 1));
        const DataSet rows = recs.open();
        // Another program merged this one meanwhile.
        if (rows.rowCount() < 2)
            continue;
        // The latest record stays, with the later values; what it lacks comes from the latest older
        // record that has it.
        const qint64 keep = rows.value(0, 0).toLongLong();
        for (const QString &f : {QStringLiteral("stature"), QStringLiteral("weight"), QStringLiteral("bust"),
                                 QStringLiteral("note")}) {
            if (!missing(rows.value(0, f)))
                continue;
            for (int r = 1; r < rows.rowCount(); ++r) {
                if (missing(rows.value(r, f)))
                    continue;
                db::Query u(m_con, QStringLiteral("Update DatebodyList k Join DatebodyList o On o.NO = :src "
                                                  "Set k.%1 = o.%1 Where k.NO = :no")
                                       .arg(db::Connection::quoteIdentifier(f)));
                u.bindValue(QStringLiteral("src"), rows.value(r, 0)).bindValue(QStringLiteral("no"), keep).exec();
                break;
            }
        }
        // Item values the same way: an item only an older record has moves over, and an item the latest
        // record holds as 0 or empty (a batch's empty cell) takes the latest older real value. Items are
        // matched as the server compares them.
        for (int r = 1; r < rows.rowCount(); ++r) {
            const qint64 old = rows.value(r, 0).toLongLong();
            db::Query values(m_con, QStringLiteral("Select Cast(MeasureItem As Binary) As item, Measure_value "
                                                   "From bodyItemInfo Where bodyList_NO = :no"));
            const DataSet oldItems = values.bindValue(QStringLiteral("no"), old).open();
            for (int i = 0; i < oldItems.rowCount(); ++i) {
                const QVariant item = oldItems.value(i, 0);
                db::Query kept(m_con, QStringLiteral("Select Measure_value From bodyItemInfo "
                                                     "Where bodyList_NO = :no And MeasureItem = :item"));
                const DataSet has = kept.bindValue(QStringLiteral("no"), keep).bindValue(QStringLiteral("item"), item).open();
                if (has.isEmpty()) {
                    db::Query move(m_con, QStringLiteral("Update bodyItemInfo Set bodyList_NO = :keep "
                                                         "Where bodyList_NO = :old And MeasureItem = :item Limit 1"));
                    move.bindValue(QStringLiteral("keep"), keep).bindValue(QStringLiteral("old"), old);
                    move.bindValue(QStringLiteral("item"), item).exec();
                } else if (missing(has.value(0, 0)) && !missing(oldItems.value(i, 1))) {
                    db::Query fill(m_con, QStringLiteral("Update bodyItemInfo Set Measure_value = :v "
                                                         "Where bodyList_NO = :keep And MeasureItem = :item"));
                    fill.bindValue(QStringLiteral("v"), oldItems.value(i, 1)).bindValue(QStringLiteral("keep"), keep);
                    fill.bindValue(QStringLiteral("item"), item).exec();
                }
            }
            for (const QString &sql : {QStringLiteral("Insert Into bodyItemInfo_merged Select * From bodyItemInfo Where bodyList_NO = :no"),
                                       QStringLiteral("Delete From bodyItemInfo Where bodyList_NO = :no"),
                                       QStringLiteral("Insert Into DatebodyList_merged Select * From DatebodyList Where NO = :no"),
                                       QStringLiteral("Delete From DatebodyList Where NO = :no")}) {
                db::Query q(m_con, sql);
                q.bindValue(QStringLiteral("no"), old).exec();
            }
        }
        t.commit();
    }
}

void DbVersion::mergeMessages()
{
    const DataSet groups = m_con.select(QStringLiteral(
        "Select Cast(uid As Binary) As uid, regdate From bodymsghis Group By uid, regdate Having Count(*) > 1"));
    if (groups.isEmpty())
        return;
    m_con.execute(QStringLiteral("Create Table If Not Exists bodymsghis_merged Like bodymsghis"));
    const QStringList texts{QStringLiteral("uid"), QStringLiteral("comment"), QStringLiteral("chk")};
    for (int g = 0; g < groups.rowCount(); ++g) {
        db::Transaction t(m_con);
        auto bind = [&](db::Query &q) -> db::Query & {
            q.bindValue(QStringLiteral("uid"), groups.value(g, 0)).bindValue(QStringLiteral("d"), groups.value(g, 1));
            return q;
        };
        // The table has no key of its own: its rows come in the order they were stored, which breaks a
        // tie of two messages written on the same day (moddate is a date) in favour of the later one.
        db::Query all(m_con, QStringLiteral("Select Cast(uid As Binary) As uid, Cast(comment As Binary) As comment, "
                                            "Cast(chk As Binary) As chk, moddate From bodymsghis "
                                            "Where uid = :uid And regdate = :d For Update"));
        const DataSet rows = bind(all).open();
        if (rows.rowCount() < 2)
            continue;
        // The last written message that is set stays; a cleared one only when none is set.
        auto rank = [&](int r) {
            const QDate d = rows.value(r, QStringLiteral("moddate")).toDate();
            return std::tuple(!missing(rows.value(r, QStringLiteral("chk"))), d.isValid(), d.isValid() ? d.toJulianDay() : 0);
        };
        int keep = 0;
        for (int r = 1; r < rows.rowCount(); ++r)
            if (rank(r) >= rank(keep))
                keep = r;
        auto same = [&](int r) {
            for (const QString &f : texts)
                if (rows.value(r, f).isValid() != rows.value(keep, f).isValid()
                    || rows.value(r, f).toByteArray() != rows.value(keep, f).toByteArray())
                    return false;
            return rows.value(r, QStringLiteral("moddate")) == rows.value(keep, QStringLiteral("moddate"));
        };
        int copies = 0;
        for (int r = 0; r < rows.rowCount(); ++r)
            copies += same(r) ? 1 : 0;
        db::Query save(m_con, QStringLiteral("Insert Into bodymsghis_merged Select * From bodymsghis "
                                             "Where uid = :uid And regdate = :d"));
        bind(save).exec();
        // The kept row stays where it is (with any column this program does not know); the others go.
        db::Query others(m_con, QStringLiteral("Delete From bodymsghis Where uid = :uid And regdate = :d And Not ("
                                               "Cast(uid As Binary) <=> :ku And Cast(comment As Binary) <=> :kc And "
                                               "Cast(chk As Binary) <=> :kk And moddate <=> :km)"));
        others.bindValue(QStringLiteral("ku"), rows.value(keep, QStringLiteral("uid")));
        others.bindValue(QStringLiteral("kc"), rows.value(keep, QStringLiteral("comment")));
        others.bindValue(QStringLiteral("kk"), rows.value(keep, QStringLiteral("chk")));
        others.bindValue(QStringLiteral("km"), rows.value(keep, QStringLiteral("moddate")));
        bind(others).exec();
        if (copies > 1) {
            db::Query twins(m_con, QStringLiteral("Delete From bodymsghis Where uid = :uid And regdate = :d Limit %1")
                                       .arg(copies - 1));
            bind(twins).exec();
        }
        t.commit();
    }
}
