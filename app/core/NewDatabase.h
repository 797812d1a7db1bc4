#pragma once
#include "app/core/Schema.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QTextStream;

// Making a shop database: tables from the layout data (Schema.h), the lookup
// indexes, and the rows a new shop starts with.
namespace vtr::core {

// The file name of the shop database in its data folder.
inline constexpr const char *ShopDatabaseFileName = "VTRNTLRA.mdb";

// The column definition the engine gets for one column of the layout.
// `today` is the value of a fixed-date default.
vtr::db::Field fieldFor(const ColumnSpec &column, const QDate &today);

// Creates one table with its columns in order (3010 when it exists).
void createTable(vtr::db::Database &db, const TableSpec &table, const QDate &today);

// Creates the ordinary lookup indexes whose table and columns exist and that
// are not there yet. Changes no data and no behaviour.
void ensureLookupIndexes(vtr::db::Database &db);

// The rows every database is delivered with: the five quick-key pages with
// twenty empty keys each, the colour schemes (the silver one active), and
// one staff member "Administrator" with every right and the given PIN.
inline constexpr const char *AdministratorName = "Administrator";
// A random six-digit PIN, from the system's random source.
QString RandomPin();
void insertDeliveredRows(vtr::db::Database &db, const QString &administratorPin);

// One line per column, in table and column order:
// "Table|Column|Type|Size|Default|AllowZeroLength|AutoNumber". Types by name
// (Text, Long, ...); Default as the engine keeps it ("-" for none); tables by
// name. For comparing layouts.
QStringList describeSchema(const vtr::db::Database &db);

struct NewShopDatabaseOptions {
    QString administratorPin; // empty: a random six-digit PIN
    QDate today;              // day of creation; invalid: the current date
};

struct NewShopDatabaseResult {
    bool created = false; // false: the file was there already and is unchanged
    QString administratorPin; // the PIN given to "Administrator" (created only)
};

// Creates the shop database at `path` in the current layout with its
// delivered rows, protected by `password`. The file appears only complete:
// it is built under a temporary name beside it and renamed at the end, so a
// failure leaves no file. An existing file is opened once with the password
// (to report a wrong one, 3031) and left unchanged. A server location
// (DatabaseLocation.h) names a database the server's administrator made:
// it is filled in one transaction, `password` being the login's, unless it
// holds tables already (then it is left unchanged).
NewShopDatabaseResult CreateNewShopDatabase(const QString &path, const QString &password,
                                            const NewShopDatabaseOptions &options = {});

// Command-line entry for the program's start script: creates the database
// at `path` unless it exists and tells the operator, on `out`, the PIN of
// the new staff member. Returns the process exit code (0 also when the file
// was there already; 1 on failure, with the reason on `err`).
int CreateNewShopDatabaseCommand(const QString &path, const QString &password, QTextStream &out,
                                 QTextStream &err);

} // namespace vtr::core
