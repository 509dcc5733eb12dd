#pragma once
#include "connection.h"

namespace db {

// One transaction for a block of statements: commit() at the end, rolled back when the block is left
// any other way (an exception on the way).
class Transaction
{
public:
    explicit Transaction(Connection &c) : m_c(c) { m_c.begin(); }
    ~Transaction() { m_c.rollback(); }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit() { m_c.commit(); }

private:
    Connection &m_c;
};

}
