#include "dbversion.h"
#include "cp949.h"
#include "db/query.h"
#include "db/script.h"
#include "programdir.h"
#include <QFile>
#include <QStringDecoder>

DbVersion::DbVersion(db::Connection &connection)
    : m_con(connection)
{
}

void DbVersion::CheckDBVersions(const QStringList &Names)
{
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
    if (tables.isEmpty()) {
        m_con.execute(QStringLiteral("Create Table DB_VERSION (\n       ZARQ2     varchar(13) null) "));
        m_con.execute(insertFirst);
        return first;
    }
    DataSet rows = m_con.select(QStringLiteral("Select * from DB_VERSION"));
    if (rows.isEmpty()) {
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
