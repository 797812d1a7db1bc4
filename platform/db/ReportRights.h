#pragma once
// What the query reports' own connection (OpenOptions::queryOnly) may read.
// Internal to platform/db.
//
// A report is a statement a person typed, and anyone with the reports right
// may type one; the staff's PIN hashes (`Personal.PIN`) are read by the
// login only, so a report never reads that column: asked for it (by name,
// by "*", in a condition or a function), the statement is refused with
// 3112 and says why. On the file the engine's authorizer refuses the read
// when the statement is prepared. On a server the report connection acts as
// the role `vtr_bericht`, which may read every table of the shop and of the
// layer but that column; the login gives the role those rights (and itself
// membership) before it takes the role, so tables made since are readable
// too.
#include <QString>
#include <sqlite3.h>

namespace vtr::db::detail {

// The role a report connection on a server acts as.
inline constexpr char kReportRole[] = "vtr_bericht";

// The refusal of a report that asks for the PIN column.
QString unreadableColumnText();

// File: the authorizer of a report connection.
void denyUnreadableColumns(sqlite3 *db);

// Server: one statement, run by the login outside the read-only setting,
// that makes the role (when missing) and gives it, and the login, what a
// report may read; idempotent, changes nothing when all is given already,
// and waits for another PC doing the same.
QString reportRightsSql();
// Server: the refusal text of a statement the role may not run (`message`
// the server's), or of a login that cannot give the role its rights.
QString reportPermissionText(const QString &message);
QString reportRightsRefusedText(const QString &message);
// Server: a statement that would change the session's role or settings
// (SET, RESET, DISCARD) is no report.
bool changesReportSession(const QString &sql);

} // namespace vtr::db::detail
