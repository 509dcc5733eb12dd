#pragma once
#include "dataset.h"
#include "db/query.h"
#include <memory>

// Base of the record objects: the gym connection and two queries on it. The listing operations leave
// their rows in FRows (read by column position) until the next operation on the same object.
class TCBase
{
public:
    TCBase();                                      // on DM->ZCon
    explicit TCBase(db::Connection &Connection);
    virtual ~TCBase();
    TCBase(const TCBase &) = delete;
    TCBase &operator=(const TCBase &) = delete;

    db::Connection *FConnection = nullptr;
    std::unique_ptr<db::Query> FQuery;
    // Only for look-ups made while a result of FQuery is still being read.
    std::unique_ptr<db::Query> FQuery2;
    // The rows FQuery opened last.
    DataSet FRows;
    // Why the last operation gave its failure value (-1, 0.0 or an empty text), for the caller to show.
    QString FLastError;
    // The last failure was a write whose answer never came: it may have been carried out.
    bool FOutcomeUnknown = false;

protected:
    void noteError(const std::exception &e);
};
