#pragma once
#include "platform/db/Database.h"

#include <QString>

#include <functional>
#include <optional>

class CSystem;

// Where an installation's shop database is. Two forms:
// - the file "VTRNTLRA.mdb" in the data folder (key DBPath of section
//   "GLOBAL" of "konfig.ini"), as always;
// - a database on a database server, named in section "Datenbankserver" of
//   "konfig.ini": key `Adresse` ("postgresql://host[:port]/dbname") and key
//   `Benutzer` (the login). The data folder keeps the other files then
//   (layouts, "karten.txt", pictures, query files).
// The server's password is never in the settings file: it lives in the
// installation's key store (KeyStore.h).
namespace vtr::core {

inline constexpr const char *DatabaseServerSection = "Datenbankserver";

struct ShopDatabaseLocation {
    // What vtr::db::Database::open takes: the file's path, or the server
    // address "postgresql://user@host[:port]/dbname" (never with a password;
    // empty when the settings' address is no server address).
    QString location;
    bool server = false;
    // The server login (server form only), as the address carries it.
    QString user;
};

// Whether `location` names a database on a server.
bool IsServerLocation(const QString &location);

// The address of a server database as Database::open takes it, from the
// settings' address and login: the login (when given) replaces one in the
// address; a password written into the address is dropped, since a password
// belongs into the key store. Empty when `address` is no server address.
QString ServerLocation(const QString &address, const QString &user);

// The server address with the connection's encryption of the settings'
// key `TLS` of section "Datenbankserver": "require" (also when the key is
// empty and the address asks for nothing itself) encrypts without checking
// the server's certificate, the login bound to the encrypted channel (the
// database layer asks for channel binding, so only a server with SCRAM
// logins is taken); "verify-full" also checks the certificate and
// that it names the server, against the root certificate whose path
// `certificate` gives (key `TLSZertifikat`); "aus" switches encryption off.
// Any other value is taken as "verify-full", never as less.
QString ServerLocationWithTls(const QString &location, const QString &tls, const QString &certificate);

// The one place that says where the shop database is: the server of section
// "Datenbankserver" of `konfigFile` when its `Adresse` is set, else the file
// in `dataFolder` (ending with the separator).
ShopDatabaseLocation ShopDatabaseAt(const CSystem &system, const QString &konfigFile, const QString &dataFolder);

// The file of the shop database in a data folder (ending with the
// separator).
QString ShopDatabaseFile(const QString &dataFolder);

// The message when the shop database file `path` is missing: which file,
// and where its folder is set (`konfigFile`).
QString MissingDatabaseText(const QString &path, const QString &konfigFile);

// A location as it may be shown: the path, or the server address without
// anything secret.
QString ShownLocation(const QString &location);

// Asks for the password of a database: `prompt` says which; `afterWrong`
// is true when the password typed before did not fit. None (or an empty
// text) gives up.
using PasswordAsk = std::function<std::optional<QString>(const QString &prompt, bool afterWrong)>;

// The question for a server login's password (German, without anything
// secret).
QString ServerPasswordPrompt(const QString &serverLocation);

// Opens the database at `location` with what the installation knows: a
// file with the shop's key or the older passwords of the key store, a
// server with the login's password of the key store. When none fits (or a
// server login has none yet), asks `ask` until a password fits; a server
// login's password that fits is then kept in the key store (a typed file
// password is not: it may be another shop's). Throws AppError 32755 when
// `ask` gives up (or is empty), 3024 for an empty location, and the
// opening's other errors (3024, 3045, 3356, 3050, 70 from the key store).
vtr::db::Database OpenWithInstallationPassword(const QString &location, vtr::db::OpenOptions options,
                                               const QString &programFolder, const PasswordAsk &ask);

} // namespace vtr::core
