#pragma once
#include "app/core/DatabaseLocation.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;

// Moving a whole shop database from one place to another: a file or a
// database on a server (DatabaseLocation.h), in either direction. Every
// table is made again with its definition as the database layer gives it
// (fields with type, size, default, AllowZeroLength, Required, AutoNumber),
// every row is copied with its values, the program's lookup indexes are
// made, and every AutoNumber goes on with the number the source would have
// given next. All of it runs in one transaction on the target, which is
// committed only when the target compares equal to the source.
namespace vtr::dbmove {

// The next AutoNumber of each table that has one, by table name.
using NextNumbers = QHash<QString, qint64>;

// Makes every table of `source` in `target` and copies every row; the
// AutoNumbers continue as in the source. Runs inside the caller's
// transaction on `target`. `progress` hears each table with its row count
// once its rows are copied. The source's next AutoNumbers are read (never
// used up) after the last table's rows, so that a source read in one
// snapshot while others write on gives the copy numbers above all it has
// given out meanwhile. Refuses a target that holds tables (AppError 3010,
// German text). Returns the source's next numbers it carried over.
NextNumbers CopyDatabase(vtr::db::Database &source, vtr::db::Database &target,
                         const std::function<void(const QString &table, qint64 rows)> &progress = {});

struct TableComparison {
    QString table;
    qint64 sourceRows = 0;
    qint64 targetRows = 0;
    bool definitionEqual = true;
    bool rowsEqual = true;
    bool autoNumberEqual = true;
    QString difference; // the first difference found, German
    bool equal() const { return definitionEqual && rowsEqual && autoNumberEqual; }
};

struct Comparison {
    QList<TableComparison> tables;  // the source's tables, sorted by name
    QStringList onlyInTarget;       // tables the source lacks
    bool equal() const;
    int differingTables() const;
};

// Compares table by table: the definition, the row count, every value of
// every row (rows in any order), and, unless `checkAutoNumbers` is false,
// the next AutoNumber: the target's, and the source's from `sourceNext`
// when given (a copy's result: a server source may have moved on since)
// or read now.
Comparison CompareDatabases(vtr::db::Database &source, vtr::db::Database &target, bool checkAutoNumbers = true,
                            const NextNumbers *sourceNext = nullptr);

// Copies `source` into `target` and compares them, all in one transaction
// on `target` that is committed only when they compare equal (otherwise
// rolled back: the target stays as it was). `replaceTarget` first drops
// every table of `target` inside that transaction (a restore); without it
// a target with tables is refused (3010). A server target's AutoNumbers
// are not compared: its sequences outlive the tables a restore replaces
// and go on after the higher of their own and the source's number. Returns the comparison; errors of
// the layer are thrown with nothing committed.
Comparison CopyAndCompare(vtr::db::Database &source, vtr::db::Database &target, bool replaceTarget,
                          const std::function<void(const QString &table, qint64 rows)> &progress = {});

// The program: "dbmove QUELLE ZIEL", each a database file or a server
// address "postgresql://benutzer@host[:port]/datenbank". Passwords come from
// the key store of `programFolder` or from `ask`, never from the command
// line. A new target file gets the installation's own database key.
// Exit codes: 0 moved and equal, 1 failed (nothing written to the target),
// 2 wrong call, 3 the copy differed (rolled back).
int MoveCommand(const QStringList &arguments, const QString &programFolder, QTextStream &out, QTextStream &err,
                const vtr::core::PasswordAsk &ask);

} // namespace vtr::dbmove
