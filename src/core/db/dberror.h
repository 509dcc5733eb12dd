#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// A failure of the database layer, carrying the server's message and code.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, unsigned code = 0, const QString &sqlState = {});
    QString message() const { return m_message; }
    unsigned code() const { return m_code; }
    QString sqlState() const { return m_sqlState; }

private:
    QString m_message;
    unsigned m_code;
    QString m_sqlState;
};

}
