// Database::holdName on the server: names held by session advisory locks
// and marked in vtr.lock_names, and the opening's lock.
#include "platform/db/ServerConnection.h"
#include "platform/base/AppError.h"

#include <QSysInfo>
#include <QUuid>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace vtr::db::detail {

namespace {

// This PC, as a holder's row names it (empty when it cannot be told).
const QString &thisMachine()
{
    static const QString id = QString::fromLatin1(QSysInfo::machineUniqueId());
    return id;
}

bool processAlive(qint64 pid)
{
    return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

bool ServerConnection::holdName(const QString &name)
{
    if (heldNames.contains(name))
        return false;
    int id = 0;
    bool locked = false;
    try {
        // The name's number is committed at once (a read-only opening makes
        // it in a transaction of its own: lock bookkeeping, as the file's
        // lock files), so that no other session can give the name another.
        if (options.readOnly)
            execNative(QStringLiteral("START TRANSACTION READ WRITE"));
        PGresult *res = run(QStringLiteral("SELECT vtr.lock_name_id($1)"), {name});
        id = QByteArray(PQgetvalue(res, 0, 0)).toInt();
        PQclear(res);
        if (options.readOnly)
            execNative(QStringLiteral("COMMIT"));
        if (!tryNameLock(id))
            return false;
        locked = true;
        // Its last holder may have lost its session and be on its way back:
        // the name stays its own for the grace time after it was last seen
        // (a server that restarted meanwhile counts from its start), unless
        // it was a process of this PC that has ended.
        res = run(QStringLiteral("SELECT holder IS NOT NULL AND greatest(seen, pg_postmaster_start_time()) > now() - "
                                 "make_interval(secs => $2), host, pid FROM vtr.lock_names WHERE id = $1"),
                  {id, Database::kNameGraceSeconds});
        const bool recent = PQntuples(res) > 0 && *PQgetvalue(res, 0, 0) == 't';
        const QString host = PQntuples(res) > 0 ? QString::fromUtf8(PQgetvalue(res, 0, 1)) : QString();
        const qint64 pid = PQntuples(res) > 0 ? QByteArray(PQgetvalue(res, 0, 2)).toLongLong() : 0;
        PQclear(res);
        if (recent && !(!host.isEmpty() && host == thisMachine() && !processAlive(pid))) {
            execQuiet(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(kNameLockClass).arg(id));
            return false;
        }
        const QString holder = QUuid::createUuid().toString(QUuid::Id128);
        noteNames(QStringLiteral("UPDATE vtr.lock_names SET holder = $2, host = $3, pid = $4, seen = now() WHERE id = $1"),
                  {id, holder, thisMachine(), qint64(::getpid())});
        heldNames.insert(name, HeldName{id, holder});
        namesSeen.start();
        return true;
    } catch (const AppError &e) {
        if (!engineIdle())
            execQuiet(QStringLiteral("ROLLBACK"));
        if (locked)
            execQuiet(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(kNameLockClass).arg(id));
        raise(err::DbCannotLock, QStringLiteral("Cannot lock the name '%1' on '%2': %3").arg(name, path, e.description()));
    }
}

int ServerConnection::noteNames(const QString &sql, const QVariantList &params)
{
    const bool own = options.readOnly && engineIdle();
    try {
        if (own)
            execNative(QStringLiteral("START TRANSACTION READ WRITE"));
        PGresult *res = run(sql, params);
        const int rows = QByteArray(PQcmdTuples(res)).toInt();
        PQclear(res);
        if (own)
            execNative(QStringLiteral("COMMIT"));
        return rows;
    } catch (const AppError &) {
        if (own && pg && PQstatus(pg) == CONNECTION_OK && PQtransactionStatus(pg) != PQTRANS_IDLE)
            PQclear(PQexec(pg, "ROLLBACK"));
        throw;
    }
}

void ServerConnection::noteNamesQuietly(const QString &sql)
{
    if (!pg || PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE
        || PQpipelineStatus(pg) != PQ_PIPELINE_OFF)
        return;
    // A time seen need not wait for the disk: one lost with a crash of the
    // server is a time the server's start stands in for.
    const QString text = QStringLiteral("START TRANSACTION READ WRITE; SET LOCAL synchronous_commit = off; ") + sql
                         + QStringLiteral("; COMMIT");
    PQclear(PQexec(pg, text.toUtf8().constData()));
    if (PQstatus(pg) == CONNECTION_OK && PQtransactionStatus(pg) != PQTRANS_IDLE)
        PQclear(PQexec(pg, "ROLLBACK"));
}

QString ServerConnection::heldMarks() const
{
    QStringList marks;
    for (const HeldName &h : heldNames)
        marks << quoteText(h.holder);
    return marks.join(QStringLiteral(", "));
}

bool ServerConnection::tryOpeningLock(bool exclusive) const
{
    PGresult *res = run(QStringLiteral("SELECT %1(%2, %3)")
                            .arg(exclusive ? QStringLiteral("pg_try_advisory_lock") : QStringLiteral("pg_try_advisory_lock_shared"))
                            .arg(kLockClass)
                            .arg(kLockObject));
    const bool got = *PQgetvalue(res, 0, 0) == 't';
    PQclear(res);
    return got;
}

bool ServerConnection::tryNameLock(int id) const
{
    PGresult *res = run(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(kNameLockClass).arg(id));
    const bool got = *PQgetvalue(res, 0, 0) == 't';
    PQclear(res);
    return got;
}

void ServerConnection::releaseSessionLocks()
{
    if (PQstatus(pg) != CONNECTION_OK || PQpipelineStatus(pg) != PQ_PIPELINE_OFF)
        return;
    // The names are let go on purpose: free at once for the next holder.
    QString sql = PQtransactionStatus(pg) == PQTRANS_IDLE ? QString() : QStringLiteral("ROLLBACK; ");
    if (!heldNames.isEmpty()) {
        const QString update =
            QStringLiteral("UPDATE vtr.lock_names SET holder = NULL, seen = NULL WHERE holder IN (%1); ").arg(heldMarks());
        sql += options.readOnly ? QStringLiteral("START TRANSACTION READ WRITE; ") + update + QStringLiteral("COMMIT; ")
                                : update;
    }
    sql += QStringLiteral("SELECT pg_advisory_unlock_all()");
    if (!PQsendQuery(pg, sql.toUtf8().constData()))
        return;
    // A server that no longer answers must not hold up the close: wait at
    // most two seconds, then the session's end frees the locks.
    QDeadlineTimer deadline(2000);
    while (PQflush(pg) > 0 || PQisBusy(pg)) {
        pollfd fd{PQsocket(pg), short(POLLIN | POLLOUT), 0};
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || ::poll(&fd, 1, int(left)) <= 0 || !PQconsumeInput(pg))
            return;
    }
    while (PGresult *res = PQgetResult(pg))
        PQclear(res);
}

void ServerConnection::releaseName(const QString &name)
{
    const auto it = heldNames.constFind(name);
    if (it == heldNames.cend())
        return;
    // Let go on purpose: free at once for the next holder. Inside a
    // transaction the row is left (it would go with a rollback); the name
    // is then free once its grace time has passed.
    noteNamesQuietly(QStringLiteral("UPDATE vtr.lock_names SET holder = NULL, seen = NULL WHERE id = %1 AND holder = %2")
                         .arg(it->id)
                         .arg(quoteText(it->holder)));
    // Fails only with a lost session, which took the lock with it.
    execQuiet(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(kNameLockClass).arg(it->id));
    heldNames.erase(it);
}

} // namespace vtr::db::detail
