#include "confignotice.h"
#include "db/connection.h"
#include "programdir.h"
#include <QDir>
#include <QFileInfo>

QString ConfigNotice::missingConfig()
{
    const QString path = ProgramDir::file(QStringLiteral("Config.ini"));
    if (QFileInfo::exists(path))
        return {};
    // The values below are the defaults of the places that read each setting; a test holds them equal.
    return QStringLiteral("설정 파일 Config.ini가 없어 기본값으로 시작합니다.\n%1\n\n"
                          "- 지원 전화번호: 없음\n"
                          "- 공지사항 웹 서버: 없음 (공지사항과 도장 경영자료를 보여 드릴 수 없습니다)\n"
                          "- 데이터베이스 응답 대기: %2초\n"
                          "- 도장 데이터베이스: 로그인 계정에 적힌 곳\n"
                          "- 측정 장치 포트: %3\n"
                          "- 월 평균 증가량: 키 %4, 몸무게 %5")
        .arg(QDir::toNativeSeparators(path), QString::number(db::Connection::DefaultReadWriteTimeout),
             QStringLiteral("1"), QStringLiteral("0.5"), QStringLiteral("0.36"));
}
