#include "dberror.h"

namespace db {

DbError::DbError(const QString &message, unsigned code, const QString &sqlState)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_code(code)
    , m_sqlState(sqlState)
{
}

}
