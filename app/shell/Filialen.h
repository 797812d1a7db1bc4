#pragma once
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

// Branch connections of the query reports: one settings file a branch,
// "<name>.ini" in the folder "Filialen" of the program folder, whose key
// "DBPath" of section "CONN" names the branch's database file. The file holds
// no password: a branch database keeps its own key in the installation's key
// store, under the branch's file name. Nothing here shows a message but the
// password box of FilialePassword.

inline constexpr char FilialenFolderName[] = "Filialen";
inline constexpr char FilialeSection[] = "CONN";
inline constexpr char FilialeKey[] = "DBPath";

// `appPfad` + "Filialen/".
QString FilialenFolder(const QString &appPfad);
// Creates the folder when it is missing; AppError 75 when that fails.
void EnsureFilialenFolder(const QString &appPfad);
// The ordinary, visible "*.ini" files of the folder, alphabetical.
QStringList ListFilialen(const QString &appPfad);
// The path of the branch file of a connection name.
QString FilialeFile(const QString &appPfad, const QString &name);
// The database path a branch file names (empty when it names none).
QString FilialeDBPath(const QString &appPfad, const QString &fileName);
// Writes the branch file of `name` with `dbPath`. AppError 52 for a name that
// is no plain file name (empty, or with a folder separator), 75 when the file
// could not be written.
void WriteFiliale(const QString &appPfad, const QString &name, const QString &dbPath);

// Opens a branch's database for reading only and shared, so that the
// branch's tills keep working on it; the engine's errors as AppError (3024
// missing file, 3031 another password, 3356 in exclusive use, ...).
std::shared_ptr<vtr::db::Database> OpenFilialeDatabase(const QString &dbPath, const QString &password);

// The password of a branch's database (`fileName` as ListFilialen gives it):
// its own key from the key store; else one the installation knows or, asked
// once in a masked box, the user types, which the key store then keeps for
// the branch. None when the user cancelled. The opening's other errors as
// AppError.
std::optional<QString> FilialePassword(const QString &appPfad, const QString &fileName, const QString &dbPath,
                                       QWidget *owner);
