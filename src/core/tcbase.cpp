/*
 * Ties each record object to a connection, DM's gym connection by default, and creates its two
 * queries on it. noteError turns a caught exception into FLastError and FOutcomeUnknown.
 */
#include "tcbase.h"
#include "tdm.h"
#include <stdexcept>

namespace {
db::Connection &gymConnection()
{
    if (!DM)
        throw std::logic_error("the data module does not exist");
    return DM->ZCon;
}
}

TCBase::TCBase()
    : TCBase(gymConnection())
{
}

TCBase::TCBase(db::Connection &Connection)
    : FConnection(&Connection)
    , FQuery(std::make_unique<db::Query>(Connection))
    , FQuery2(std::make_unique<db::Query>(Connection))
{
}

TCBase::~TCBase() = default;

void TCBase::noteError(const std::exception &e)
{
    FOutcomeUnknown = false;
    // A DbError supplies its message and whether the write's outcome is unknown; any other
    // exception gives only its what() text, with the flag left cleared.
    if (const auto *db = dynamic_cast<const db::DbError *>(&e)) {
        FLastError = db->message();
        FOutcomeUnknown = db->outcomeUnknown();
    } else {
        FLastError = QString::fromUtf8(e.what());
    }
}
