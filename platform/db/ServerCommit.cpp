// The server backend's commit with its token.
#include "platform/db/ServerConnection.h"
#include "platform/base/AppError.h"

#include <QUuid>

namespace vtr::db::detail {

// The outermost COMMIT writes a token of its own in the transaction. When
// the answer to the COMMIT is lost, the server process of the old session
// is ended and waited for and the token looked up on a new session: there,
// the transaction was stored and the commit returns as usual; missing, it
// was not and the commit fails with 3043.
void ServerConnection::commitOutermost()
{
    const Database::CommitFault fault = takeCommitFault();
    if (options.readOnly || readOnlyTx || engineRolledBack) {
        execNative(QStringLiteral("COMMIT"));
        return;
    }
    const QByteArray token = QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    if (fault == Database::CommitFault::LoseSessionBeforeCommit)
        dropLink();
    // One round trip; the token is the layer's own text, never input.
    PGresult *res = PQexec(pg, "INSERT INTO vtr.commit_tokens (token) VALUES ('" + token + "'); COMMIT");
    bool committed = PQresultStatus(res) == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(res), "COMMIT") == 0;
    if (!committed)
        noteError(res);
    PQclear(res);
    if (committed && fault == Database::CommitFault::LoseCommitAnswer) {
        dropLink(); // the answer came and is thrown away
        committed = false;
    }
    if (committed)
        return;
    if (!sessionLost())
        fail(kServerError); // refused by the server: nothing was stored
    try {
        restoreSession();
    } catch (const AppError &) {
        engineRolledBack = true;
        raise(dberr::DiskError, QString::fromLatin1(kSessionLostUnknown));
    }
    res = run(QStringLiteral("SELECT 1 FROM vtr.commit_tokens WHERE token = $1"), {QString::fromLatin1(token)});
    const bool stored = PQntuples(res) > 0;
    PQclear(res);
    if (stored)
        return;
    engineRolledBack = true;
    raise(dberr::DiskError, QString::fromLatin1(kSessionLost));
}

} // namespace vtr::db::detail
