#pragma once
// The last trace number each till saw at its card terminal (table
// `TerminalTrace`, one row per till by its computer name), kept in the shop
// database so that it outlives the program: a repeat receipt after a
// restart is tied to a payment only when it is newer.
#include "platform/db/Database.h"

#include <QString>
#include <optional>

namespace vtr::core {

// The trace number stored for `maschine`, when it was seen at `terminal`
// (the terminal's address); none for another terminal or no row.
std::optional<qint64> ReadTerminalTrace(vtr::db::Database &db, const QString &maschine, const QString &terminal);
// Whether another till than `maschine` has seen `terminal`: then the
// terminal's last receipt may be that till's customer's.
bool OtherTillAtTerminal(vtr::db::Database &db, const QString &maschine, const QString &terminal);
void WriteTerminalTrace(vtr::db::Database &db, const QString &maschine, const QString &terminal, qint64 trace);

} // namespace vtr::core
