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

// Reads that belong together (a till press: the article, its prices, the
// order and its stock): on the file, while the scope lives, the reads made
// outside a transaction share one read transaction, so that they lock and
// check the file once instead of once per statement; on a server no
// transaction (a statement there reads the committed state on its own, and
// a transaction would only add round trips), but the reads made known
// ahead in it (Database::readAhead) go in one round trip, and their
// answers not used end with it as the file's read does. It promises no one state of the
// database: since the file's readers hold off every other connection's
// commit, the shared read ends before a transaction begins or a statement
// writes (a write is never made from inside a read) and before a person is
// asked, and the next read begins a new one. Scopes may nest; the read ends
// with the last of them, or with end() of any (before a wait of its own,
// such as a signal's pauses). Never throws.
class ReadGroup {
public:
    explicit ReadGroup(Database &db);
    ~ReadGroup() { end(); }
    ReadGroup(const ReadGroup &) = delete;
    ReadGroup &operator=(const ReadGroup &) = delete;

    void end();

private:
    Database m_db;
    bool m_joined = false;
};

} // namespace vtr::db
