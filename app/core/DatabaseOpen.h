#pragma once
#include "app/core/DatabaseLocation.h"
#include "app/core/GlobalData.h"

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Opening the shop database at start-up, and the two start-up steps that
// read from it. The database is "VTRNTLRA.mdb" in the data folder DBPfad, or
// the server database of section "Datenbankserver" of "konfig.ini"
// (DatabaseLocation.h); its passwords come from the installation's key
// store (KeyStore.h) of the program folder AppPfad.

// Where the program's shop database is, by "konfig.ini" of AppPfad and the
// data folder DBPfad.
vtr::core::ShopDatabaseLocation RunDatabaseLocation();

// Asks on screen (masked) for a database password; after a wrong one it
// first says so.
std::optional<QString> AskPasswordOnScreen(const QString &prompt, bool afterWrong, QWidget *owner = nullptr);

// The message for a file that is no shop database (empty, another program's).
inline const QString NotAShopDatabaseText = QStringLiteral("Die Datei ist keine Datenbank des Kassensystems.");

// How long a statement of the run waits for a file another till holds
// before the cashier is asked whether to wait on (see ShowBusyPrompt).
inline constexpr int BusyPromptAfterMs = 5000;

// Whether an open database is one the system made (and not an empty file or
// another program's database, which open without password as well). A
// server database counts when it holds tables.
bool IsShopDatabase(vtr::db::Database &db);

// Gives an older database (the legacy or the former standard password, or
// none) the shop's own key: a random key kept in the key store before the file
// carries it. Does nothing to a file that already opens with the shop's key
// (so no exclusive opening turns away tills that start at the same time), to
// a file that opens with none of the passwords, and to a file that is no shop
// database. Opens the file exclusively for a moment, so it does nothing while
// anyone else has the file open. Never shows a message and never throws.
void UpdateDBPassword();

// Opens the shop database shared for the run into G().Datenbank: a file with
// the shop's key, then with the older passwords (a file another till could
// not re-key yet); a server database with the login's password of the key
// store, asked on screen and kept there when there is none or it no longer
// fits (32755 when the user gives up). Waits up to five seconds while another till holds the file
// exclusively. Throws AppError 3024 (file missing), 3031 (no password fits),
// 3045 or 3356 (in use), 3050 (cannot lock, read-only file), 3343 with
// NotAShopDatabaseText, 70 (key store refused) or any other error of the
// engine.
void OpenDatabaseForRun();

// The password the database file `path` opens with: the first of `known`
// that fits, or else the one the user types into a masked box (asked again
// after a wrong one); none when the user cancelled or typed nothing. Throws the opening's
// other errors (3024 missing, 3356 held exclusively, ...).
std::optional<QString> PasswordForDatabase(const QString &path, const QStringList &known, QWidget *owner);

// Connecting another PC: when the shop database of `dataFolder` exists and
// opens with no password this installation knows, asks for it (masked) and
// keeps it as the shop's key in the key store. Nothing to do while the
// settings name a server database. False only when the user cancelled; errors of the opening other than the password are left to the
// start-up that follows.
bool LearnDatabaseKey(const QString &dataFolder, QWidget *owner);

// Overwrites the colours, column by column, with those of the first row of
// table Colors whose Aktiv is true; leaves them when there is none. Throws on
// a database error or a colour that is Null (94); the columns taken before
// it keep their new values.
void ReadActiveColors(FarbenRecord &colours);

// How many articles carry the former full tax rate of 16 %.
qint32 CountArticlesAtOldRate();

// Puts these steps into start-up's hooks in place of their stand-ins.
void RegisterDatabaseSteps();
