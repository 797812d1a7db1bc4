#pragma once
#include "app/core/DatabaseLocation.h"
#include "platform/db/Database.h"

#include <QString>

class CSystem;

// What the maintenance programs share with the main program: "konfig.ini"
// of the common program folder, the data folder its key DBPath (section
// "GLOBAL") names, the shop database "VTRNTLRA.mdb" there and the
// installation's database password. Every step throws AppError with the
// database engine's numbers; none shows anything.
namespace vtr::maintenance {

// "konfig.ini" in the program folder.
QString KonfigPath(const QString &programFolder);

// The data folder of the settings file, always ending with the separator;
// a trailing backslash written on Windows counts as that separator.
QString DataFolder(const CSystem &system, const QString &programFolder);

// The shop database in a data folder (ending with the separator).
QString DatabaseFile(const QString &dataFolder);

// Where the shop database is: the server database of section
// "Datenbankserver" of "konfig.ini", else the file in the data folder.
core::ShopDatabaseLocation ShopDatabase(const CSystem &system, const QString &programFolder);

// Opens a server database with the login's password of the key store,
// asked on screen (and kept) when there is none or it no longer fits;
// 32755 when the user gives up, the opening's errors otherwise.
db::Database OpenServerDatabase(const QString &location, const QString &programFolder, bool exclusive);

// The password every database of the installation carries, from the
// installation's key store (never from code; never shown or logged).
QString DatabasePassword(const QString &programFolder);

// Compacts the closed database `source` into the new file `target`, both
// with `password`. `source` stays byte for byte as it was; on failure no
// `target` is left. 3045/3356 while anyone has `source` open, 3031 when
// `password` is not its password or it is no database, 3024 when missing.
// A server address is compacted in place (`target` the same address; the
// server's VACUUM, beside open stations).
void CompactDatabase(const QString &source, const QString &target, const QString &password);

// A path in `folder` (ending with the separator) where no file is yet, for
// a temporary copy; `stem` starts the file name.
QString NewTempPath(const QString &folder, const QString &stem);

// Gives the file `replacement` the name `target` in one step: an existing
// `target` is replaced only by the complete new file. 70 when the name
// cannot be given (no rights, or a folder of that name). On failure
// `replacement` is removed and `target` stays as it was.
void ReplaceFile(const QString &replacement, const QString &target);

// A database file is replaced by vtr::db::Database::replaceExclusively,
// which holds it exclusively meanwhile.

// Removes a file when present; 70 when it stays.
void RemoveFile(const QString &path);

} // namespace vtr::maintenance
