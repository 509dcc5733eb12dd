/*
 * Sets up the error boxes and Korean Qt texts at startup, and shows any exception escaping event
 * delivery in an error box instead of letting it unwind, with notify returning false.
 */
#include "zapplication.h"
#include "apptitle.h"
#include "db/dberror.h"
#include "boxmessageservice.h"
#include "filedialoglocale.h"
#include "qtkorean.h"

ZApplication::ZApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // Static, so the registered service lives as long as the program.
    static BoxMessageService boxes;
    MessageService::setDefault(&boxes);
    // Qt's own buttons and dialogs speak Korean too, dates and calendars included.
    QtKorean::install();
    FileDialogLocale::install();
}

QString ZApplication::describe(std::exception_ptr e)
{
    try {
        // Rethrowing lets the catch order pick the text: a database error's own message, then a
        // standard exception's UTF-8 what(), then a generic text.
        std::rethrow_exception(e);
    } catch (const db::DbError &x) {
        return x.message();
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("알 수 없는 오류가 발생했습니다.");
    }
}

void ZApplication::showException(std::exception_ptr e)
{
    MessageService::instance().error(describe(e), AppTitle::get());
}

bool ZApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(std::current_exception());
        return false;
    }
}
