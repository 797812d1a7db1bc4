#pragma once
#include "platform/db/Database.h"

namespace vtr::db {

// Scope guard: begins a (nested) transaction; `commit()` commits it; leaving
// the scope without commit (an exception unwinding, an early return) rolls it
// back. Never throws from the destructor.
class Transaction {
public:
    // Snapshot: the outermost transaction reading one state of the whole
    // database (Database::beginSnapshot).
    enum Kind { Write, Snapshot };
    explicit Transaction(Database &db, Kind kind = Write);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    Database m_db;
    bool m_active = false;
};

} // namespace vtr::db
