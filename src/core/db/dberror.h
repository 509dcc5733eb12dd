#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// A failure of the database layer, carrying the server's message and code.
class DbError : public std::runtime_error
{
public:
    // Failed: nothing was written (refused, never sent, or rolled back with its transaction).
    // OutcomeUnknown: a write was sent and its answer never came (timeout, link lost); it may have run, so
    // the screen reads the row again before anything is tried once more.
    enum class Kind { Failed, OutcomeUnknown };

    explicit DbError(const QString &message, unsigned code = 0, const QString &sqlState = {}, Kind kind = Kind::Failed);
    QString message() const { return m_message; }
    unsigned code() const { return m_code; }
    QString sqlState() const { return m_sqlState; }
    Kind kind() const { return m_kind; }
    bool outcomeUnknown() const { return m_kind == Kind::OutcomeUnknown; }
    // The same failure with more words in front (which member, which screen), kind and code kept.
    DbError prefixed(const QString &text) const;

private:
    QString m_message;
    unsigned m_code;
    QString m_sqlState;
    Kind m_kind;
};

}
