/*
 * Stores and looks up one row per till, keyed by Maschine. Writing replaces terminal and number
 * together, so a till switched to another terminal reads none until it next writes.
 */
#include "app/core/TerminalTrace.h"

#include "platform/db/Recordset.h"

#include <QDateTime>

namespace vtr::core {

std::optional<qint64> ReadTerminalTrace(vtr::db::Database &db, const QString &maschine, const QString &terminal)
{
    vtr::db::Recordset rs =
        db.openRecordset(QStringLiteral("SELECT Terminal, TraceNummer FROM TerminalTrace WHERE Maschine = ?"),
                         QVariantList{maschine});
    if (rs.eof() || rs.value(QStringLiteral("Terminal")).toString() != terminal)
        return std::nullopt;
    return rs.value(QStringLiteral("TraceNummer")).toLongLong();
}

bool OtherTillAtTerminal(vtr::db::Database &db, const QString &maschine, const QString &terminal)
{
    // The till's own row is left out, so a terminal only this till has used counts 0 and gives
    // false.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM TerminalTrace WHERE Terminal = ? AND Maschine <> ?"),
                     QVariantList{terminal, maschine})
               .toLongLong()
           > 0;
}

void WriteTerminalTrace(vtr::db::Database &db, const QString &maschine, const QString &terminal, qint64 trace)
{
    // Only this till writes its row (its name is locked while it runs).
    const QVariantList values{terminal, trace, QDateTime::currentDateTime(), maschine};
    // One list serves both statements because Maschine comes last in each. Zero updated rows means
    // this till has no row yet, so the first write inserts it.
    if (db.execute(QStringLiteral("UPDATE TerminalTrace SET Terminal = ?, TraceNummer = ?, Geaendert = ? "
                                  "WHERE Maschine = ?"),
                   values, vtr::db::ExecuteMode::FailOnError)
        == 0)
        db.execute(QStringLiteral("INSERT INTO TerminalTrace (Terminal, TraceNummer, Geaendert, Maschine) "
                                  "VALUES (?, ?, ?, ?)"),
                   values, vtr::db::ExecuteMode::FailOnError);
}

} // namespace vtr::core
