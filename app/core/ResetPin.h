#pragma once
#include <QString>

class QTextStream;

// A way back in when a staff member's PIN is lost: gives the member a new
// random PIN, prints it once on `out` and stores only its hash. `name` is
// the member's first and last name as the login list shows them
// ("Vorname Name"). It works only for a user who can read the
// installation's key store (the database cannot be opened without it), and
// refuses while the program runs on this program folder or anyone else has
// the database open. Returns the exit code (1 with the reason on `err`).
// The program folder is ProgramFolder(); the database is the one DBPath of
// its konfig.ini names.
int ResetPinCommand(const QString &name, QTextStream &out, QTextStream &err);

// The main program's switch that runs ResetPinCommand.
inline constexpr const char *ResetPinSwitch = "--reset-pin";
