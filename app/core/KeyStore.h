#pragma once
#include <QString>
#include <QStringList>

#include <optional>

// The installation's key store: the secrets of the system, kept out of the
// program's code and out of the plain settings files. It is the file
// "vtrntlra.key" in the program folder, readable and writable by its owner
// only, one "Name=Value" entry a line (UTF-8; lines starting with "#" are
// comments). An administrator changes a value by editing the file; another
// PC of the shop gets the key by a copy of the file.
//
// The shop database's key is the shop's own: a random key made here for a
// new database (or when an older database is re-keyed) and kept nowhere
// else. The passwords that databases of older releases carry only open such
// a file once, to give it the shop's key.
//
// The main program and the maintenance utilities read the database
// passwords through these functions only. Nothing here logs or shows a value.
// Every function refuses a store that other users may read or write (AppError
// 70 with a German message that says how to mend it) and throws AppError 70
// when an existing store cannot be read or a needed change cannot be written.
namespace vtr::core {

inline constexpr const char *KeyStoreFileName = "vtrntlra.key";

struct DatabasePasswords {
    // The shop database's own key; empty while the installation has none.
    QString current;
    // What databases of older releases carry: the legacy password and the
    // former standard password, in the order they are tried.
    QStringList older;
};

// The key store of the installation whose program folder is given.
QString KeyStorePath(const QString &programFolder);

// The database passwords of the installation. A store whose database key is
// one of the older built-in passwords has no key of its own yet.
DatabasePasswords ReadDatabasePasswords(const QString &programFolder);

// The shop database's key, made (32 random bytes) and stored first when the
// installation has none, so that it is kept before any file carries it.
QString EnsureDatabaseKey(const QString &programFolder);

// Keeps `key` as the shop database's key (a key typed in for a database
// another PC made).
void StoreDatabaseKey(const QString &programFolder, const QString &key);

// The password the maintenance utilities open the database with: the shop's
// key, or while there is none the former standard password.
QString CurrentDatabasePassword(const QString &programFolder);

// The key of a branch database (query reports), by the branch's name; none
// while it was not given.
std::optional<QString> BranchDatabaseKey(const QString &programFolder, const QString &branch);
void StoreBranchDatabaseKey(const QString &programFolder, const QString &branch, const QString &key);

// The password of a database server login, by the server's address (as
// Database::open takes it; the login is part of it); none while it was not
// given. Kept in the key store only, never in a settings file.
std::optional<QString> ServerDatabasePassword(const QString &programFolder, const QString &serverLocation);
void StoreServerDatabasePassword(const QString &programFolder, const QString &serverLocation,
                                 const QString &password);

// Switches core dumps of this process off (no core file, not dumpable), so
// that no key in memory ends up in a file. The programs that read the key
// store call it first thing.
void KeepSecretsOutOfCoreDumps();

} // namespace vtr::core
