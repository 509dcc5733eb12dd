#pragma once

namespace db { class Connection; }

// Holds the connection its descendants run their queries on; the creator puts it there.
class TZBase
{
public:
    virtual ~TZBase() = default;
    db::Connection *FConnection = nullptr;
};
