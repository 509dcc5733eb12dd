/*
 * Shows why a write failed, after what failed when given, in the default error box.
 */
#include "writefailure.h"
#include "apptitle.h"
#include "messageservice.h"

namespace WriteFailure {

void report(const QString &reason, const QString &what)
{
    // An empty reason gets the generic text.
    const QString why = reason.isEmpty() ? QStringLiteral("알 수 없는 오류가 발생했습니다.") : reason;
    MessageService::instance().error(what.isEmpty() ? why : what + QLatin1Char('\n') + why, AppTitle::get());
}

}
