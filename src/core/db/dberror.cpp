/*
 * Builds a database error holding its message, server code, SQL state and kind; prefixed() copies
 * it with extra leading text.
 */
#include "dberror.h"

namespace db {

DbError::DbError(const QString &message, unsigned code, const QString &sqlState, Kind kind)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_code(code)
    , m_sqlState(sqlState)
    , m_kind(kind)
{
}

DbError DbError::prefixed(const QString &text) const
{
    return DbError(text + QLatin1Char('\n') + m_message, m_code, m_sqlState, m_kind);
}

}
