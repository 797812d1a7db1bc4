#include "platform/db/Transaction.h"
#include "platform/db/Internal.h"

namespace vtr::db {

Transaction::Transaction(Database &db, Kind kind) : m_db(db)
{
    if (kind == Snapshot)
        m_db.beginSnapshot();
    else
        m_db.beginTrans();
    m_active = true;
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    try {
        m_db.rollback();
    } catch (...) {
        // Unwinding: the connection is gone or broken; nothing more to undo.
    }
}

void Transaction::commit()
{
    if (!m_active)
        detail::raise(dberr::NoTransaction, QStringLiteral("Commit without a transaction."));
    m_db.commitTrans(); // a failed commit stays active and is rolled back on leaving
    m_active = false;
}

void Transaction::rollback()
{
    if (!m_active)
        detail::raise(dberr::NoTransaction, QStringLiteral("Rollback without a transaction."));
    m_active = false;
    m_db.rollback();
}

ReadGroup::ReadGroup(Database &db) : m_db(db)
{
    if (!m_db.isOpen() || (!m_db.c().groupsReads() && !m_db.c().readsAhead()))
        return;
    ++m_db.c().readGroupScopes;
    m_joined = true;
}

void ReadGroup::end()
{
    if (!m_joined)
        return;
    m_joined = false;
    // The connection may have closed meanwhile: its read ended with it.
    detail::Connection &c = *m_db.m_c;
    --c.readGroupScopes;
    c.endReadGroup();
}

} // namespace vtr::db
