#pragma once
#include "platform/db/Recordset.h"
#include "platform/db/TableDef.h"
#include "platform/db/Types.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace vtr::db {

namespace detail {
struct Connection;
}

struct OpenOptions {
    bool exclusive = false;
    bool readOnly = false;
    QString password; // empty: a file without password
    // A connection for statements a person typed (the query reports), as
    // read-only as `readOnly` and more: a statement that could change
    // anything is refused with 3027 before it runs (on the file by the
    // engine's own read-only check of the statement and `query_only`; on a
    // server by its read-only transactions and, beside them, a statement
    // that calls a function that may change state, such as
    // pg_terminate_backend or setval); see Database::openQueryConnection.
    bool queryOnly = false;
    // Milliseconds a statement may run before it is stopped with 3234
    // (0: no limit).
    int statementTimeoutMs = 0;
};

// An open database file: the engine's Database object. A handle: copies
// share one connection; the default-constructed one holds no database
// (`isOpen()` false). The connection closes with `close()` or when the last
// copy (and the last recordset from it) goes away.
//
// Opening follows the engine's rules, all of them reported as AppError with
// the engine's number:
// - 3024 the file does not exist (opening never creates one; see `create`);
// - 3031 the password is not the file's; a file without password opens
//   with any password;
// - 3045 an exclusive opening while anyone has the file open;
// - 3356 any opening while someone has it open exclusively;
// - 3050 the companion lock file ("<name>.ldb" beside the file) cannot be
//   created or locked, for instance for lack of rights on the folder.
// These hold between connections of one process and between processes.
//
// Every connection waits for a busy file (busy timeout) instead of failing,
// uses a rollback journal (no WAL; the file may sit on a network share),
// compares and sorts text case-insensitively in German order, and speaks the
// Jet SQL dialect (see JetSql.h). Error descriptions never carry a password.
// A connection and its recordsets belong to one thread; another thread opens
// its own connection.
class Database {
public:
    Database() = default;

    // OpenDatabase(name, exclusive, read-only, ";PWD=...").
    static Database open(const QString &path, const OpenOptions &options = {});
    static Database open(const QString &path, bool exclusive, bool readOnly, const QString &password);
    // The password of a connect string ";PWD=secret" ("" when none).
    static QString passwordFromConnect(const QString &connect);

    // Creates a new, empty database file (with a password unless empty) and
    // opens it exclusively. 3204 when the file exists.
    static Database create(const QString &path, const QString &password = {});

    // CompactDatabase: writes a compacted, encrypted copy of `source` to
    // `target` (with `targetPassword`, none when empty). The source is opened
    // exclusively (3045 while anyone has it open), only read from, and left
    // byte for byte as it was. As the replaced engine's compaction, the copy
    // starts the AutoNumber of every empty table at 1 again; tables with
    // rows continue after their highest number. 3204 when target exists;
    // the opening errors above for the source. A server database (source a
    // server address, target empty or the same address) is compacted in
    // place by the server's VACUUM (ANALYZE), beside open stations; its
    // AutoNumbers start again by the same rule only while no station has it
    // open. Another target with a server source, or a server target, is 3219.
    static void compact(const QString &source, const QString &sourcePassword, const QString &target,
                        const QString &targetPassword);

    // Puts the file `replacement` in the place of the database file
    // `databaseFile` in one rename while holding the database exclusively,
    // so that an open file is never pulled away from under a station (the
    // maintenance programs' restore and compaction). 3045 or 3356 while a
    // station has it open, 3050 when its lock cannot be made, 70 when the
    // name cannot be given (no rights, a folder of that name). On failure
    // `replacement` is removed and the database stays as it was.
    static void replaceExclusively(const QString &replacement, const QString &databaseFile);

    // "SQLCipher 3.4.1" or "PostgreSQL 15.18": the name and version of the
    // engine of the database the process opened last (the file's before
    // any), for the places that show them.
    static QString engineVersion();
    // The version alone ("3.4.1"), as the database object reports it.
    QString version() const;

    // A connection of its own to this database for statements a person
    // typed (the query reports): shared, read-only and query-only (see
    // OpenOptions::queryOnly), each statement stopped with 3234 after
    // `statementTimeoutMs`. Run them in a snapshot transaction
    // (beginSnapshot), which on a server is also a READ ONLY one.
    Database openQueryConnection(int statementTimeoutMs) const;

    bool isOpen() const;
    void close();
    QString path() const;
    bool isExclusive() const;
    bool isReadOnly() const;
    // Whether the file carries a password (a file without one opens with any).
    bool isEncrypted() const;

    // NewPassword(old, new): 3031 when `oldPassword` is not the file's
    // password ("" for a file without one); 3621 unless opened exclusively.
    // A file without password is given one by an encrypted copy that
    // replaces it atomically; the database stays open.
    void newPassword(const QString &oldPassword, const QString &newPassword);

    // Execute: runs one statement of the dialect with `?` placeholders bound
    // from `params` (a QVariant per `?`; null = Null; QDate/QTime/QDateTime
    // as the stored texts; bool as -1/0; vtr::Currency through
    // `currencyValue()`). Returns the rows affected (RecordsAffected).
    int execute(const QString &sql, const QVariantList &params = {},
                ExecuteMode mode = ExecuteMode::SkipFailingRows);
    int execute(const QString &sql, ExecuteMode mode) { return execute(sql, {}, mode); }
    int recordsAffected() const;

    // A write of many rows inside the caller's transaction (a copy, a
    // restore, a fill): `sql`, a writing statement with `?`, runs with
    // `params` as execute(sql, params, FailOnError) runs it, row after row
    // in the order of the calls, with the same rows stored. A file runs
    // each row at once (the prepared statement in the open transaction). A
    // server gets the rows in batches, many in one round trip: they are
    // sent by flushRows() and by the connection itself before its next
    // statement, a nested BeginTrans and the CommitTrans; the first row
    // that breaks a rule raises there the error execute would have raised
    // for it (3022, 3314, 3163, ...), with the rows before it written and
    // it and every row after it not. A Rollback drops the rows not sent.
    // Bad SQL and a wrong number of values raise at once; 3219 outside a
    // transaction.
    void executeBatched(const QString &sql, const QVariantList &params);
    // Sends the rows executeBatched has queued (nothing on a file): where a
    // caller wants a failing row's error raised, at the end of its rows.
    void flushRows();

    // Writes one new row of `table` (one statement, prepared once per
    // connection and list of columns): `columns` take `values` (one each,
    // as Recordset::setValue takes them: held as the column holds them,
    // 3163 for a text too long), every other column its default. The
    // table's AutoNumber is drawn as Recordset::addNew draws it (on the
    // file with the row in one commit, on a server by the INSERT itself)
    // and returned (0 when the table has none). 3265 when there is no such
    // table or column.
    qint64 insertRow(const QString &table, const QStringList &columns, const QVariantList &values);

    // OpenRecordset: `source` is a table name or a SELECT of the dialect.
    // A table name opens all its rows (Table type, or the given type).
    Recordset openRecordset(const QString &source, RecordsetType type = RecordsetType::Dynaset,
                            const QVariantList &params = {});
    Recordset openRecordset(const QString &source, const QVariantList &params)
    {
        return openRecordset(source, RecordsetType::Dynaset, params);
    }

    // A read the caller makes soon, made known ahead inside a read group
    // (vtr::db::ReadGroup): `source` (a SELECT), `type` and `params` as the
    // caller will pass them to openRecordset (a Snapshot also stands for
    // scalar). On a server the reads made known and not yet sent go
    // together, in one round trip, with the next statement that goes to the
    // server anyway: the first opening of one of them, or a write of this
    // connection outside a transaction (in its trip, right after it, so
    // that they see it); each answer waits for its own opening. An answer
    // not used is dropped when the group ends, a transaction begins, the
    // connection writes again or a person is asked, so that no answer is
    // older than the connection's last write or the group. A read that
    // failed on its way is not kept: opened, it runs on its own and raises
    // its own error. On the file (whose group already shares one read),
    // outside a read group and inside a transaction it does nothing. Bad
    // SQL raises at once.
    void readAhead(const QString &source, RecordsetType type = RecordsetType::Snapshot,
                   const QVariantList &params = {});

    // First column of the first row of a SELECT (Null when there is none).
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // First column of every row of a SELECT, in the rows' order: a list of
    // keys without a set's cost per row (a Snapshot made known ahead stands
    // for it, as for scalar).
    QVariantList column(const QString &sql, const QVariantList &params = {});

    // BeginTrans / CommitTrans / Rollback. Nestable: an inner Rollback undoes
    // the inner part only. 3034 for commit or rollback without a transaction.
    // When the engine ends a transaction by itself after an error (disk
    // full, I/O error), every later write, BeginTrans and CommitTrans inside
    // it fails with 3246 and every Rollback just ends one level without
    // error, so that the depth is 0 again once the scopes have unwound.
    void beginTrans();
    void commitTrans();
    void rollback();
    int transactionDepth() const;

    // BeginTrans for a reader that needs one state of the whole database
    // while other connections go on writing (a backup beside open tills):
    // every read until the matching CommitTrans or Rollback sees the
    // database as it was when this call returned, whatever others commit
    // meanwhile. Only as the outermost transaction (3219 inside one);
    // nested transactions inside it work as usual.
    // - Server: a REPEATABLE READ, READ ONLY transaction: other
    //   connections read and write on unhindered; every write in it fails
    //   with 3027.
    // - File: a plain read transaction: it holds the file's shared lock
    //   from its start to its end, so another connection's commit waits
    //   (its busy timeout) until it ends, and new readers wait behind such
    //   a commit. A write in it takes the write lock as in any transaction;
    //   it is not meant for writing.
    void beginSnapshot();

    // The number the AutoNumber of `table` gives next, read without using
    // it up (0 when the table has none; 3265 when there is no such table).
    // On a server the number is the table's sequence, which no transaction
    // holds back: also inside a snapshot it lies above every number any
    // connection has been given so far.
    qint64 nextAutoNumber(const QString &table);
    // Gives out the next number of the AutoNumber of `table` for good, in a
    // short transaction of its own (inside the caller's transaction, in
    // that one), for a new row that a person fills in a dialog first: the
    // row is written afterwards with `Recordset::addNew(number)`, so that
    // no write lock is held while the dialog is open. The number is never
    // given out again, also when no row is written with it. 0 when the
    // table has no AutoNumber; 3265 when there is no such table.
    qint64 reserveAutoNumber(const QString &table);

    // TableDefs: the user tables (internal tables are hidden), names as stored.
    QStringList tableNames() const;
    QList<TableDef> tableDefs() const;
    bool hasTable(const QString &name) const; // case-insensitive, as the engine
    TableDef tableDef(const QString &name) const; // 3265 when missing

    // CreateTableDef + TableDefs.Append: an unattached definition; fields
    // are appended to it, then `appendTableDef` creates the table (3010 when
    // a table of that name exists in any letter case; 3264 when it has no
    // fields). The TableDef is stored from then on.
    TableDef createTableDef(const QString &name) const;
    void appendTableDef(TableDef &table);
    // TableDefs.Delete: drops the table and its rows. 3265 when missing.
    void deleteTableDef(const QString &name);

    // A named lock on this database, for one connection at a time among the
    // connections of every process on every PC (a till holds its computer
    // name, so that two tills never share one open order). `holdName`
    // holds `name` for this connection until `releaseName`, or until the
    // connection closes: by `close()`, by its last copy going away, or by
    // the process ending in any way. It returns false when another
    // connection holds the name, and also when this connection holds it
    // already (the copies of a handle share one connection, so two windows
    // of one program that share it are told apart). Names are exact: every
    // character and its letter case count.
    // On a file the lock is an open-file-description lock on the file
    // "<base name>.<fileNamePart(name)>.lck" beside the database
    // ("VTRNTLRA.kasse-KASSE-1.lck"), removed by its holder when it lets go
    // (one left behind by an ended process is simply taken again).
    // On a server it is a session advisory lock on the name's number in the
    // layer's table "vtr.lock_names" (the name is added there on its first
    // use, also by a read-only opening).
    // Raises 3219 inside a transaction (on a server the name's number is
    // committed at once) and 3050 when the lock cannot be made: no rights
    // on the folder, a name too long for a file name, a server that cannot
    // record the name (a read-only opening of a database that this
    // program's setup has not yet run on).
    bool holdName(const QString &name);
    // On a server a hold outlives a lost session: the holder's
    // connection takes the name back when it opens its session again, and
    // until then, for `kNameGraceSeconds` after its holder was last seen
    // (and after the server's start, for a server that restarted), the
    // name is refused to others as while it is held, unless its holder was
    // a process of this PC that has ended. A holder is seen at its hold and
    // at every `keepNames`.
    static constexpr int kNameGraceSeconds = 30;
    // For a connection that holds names and may sit idle for long (a till
    // between two sales), called every few seconds from the event loop:
    // on a server it tells the server that the holder is still there
    // (about every 5 s), and outside a transaction a session found lost is
    // opened again (one short try, at most about 2 s; after failed tries
    // the next comes later, up to every 5 s) with the names it held, so
    // that an idle holder takes its names back soon after the server
    // returns. Raises what the opening raises when a name of it was taken
    // meanwhile (3050); a server not reached is no error (the next
    // statement tries as usual). Nothing on a file, nor while nothing is held.
    void keepNames();
    // Ends this connection's hold on `name`; nothing when it holds none
    // (nor when the connection has closed: the hold went with it).
    void releaseName(const QString &name);
    // `name` as a part of a file name, as a name's lock file spells it:
    // plain letters, digits and '-' as they are, every other character as
    // "_" and its four hex digits, so that two names never share a file.
    static QString fileNamePart(const QString &name);

    // Milliseconds a statement waits for a file another connection holds
    // before failing with 3260. Default 30000.
    void setBusyTimeout(int milliseconds);

    // What every connection of the process does when another connection
    // holds the file for longer than its busy timeout: the prompt is asked
    // (with the file's path); true waits once more, false fails with 3260.
    // Without a prompt the statement fails at once. Only a statement that
    // has not yet returned a row waits again; it then runs from its start.
    using BusyPrompt = std::function<bool(const QString &path)>;
    static void setBusyPrompt(BusyPrompt prompt);

    // A server connection that is lost is restored by the layer itself:
    // - outside a transaction, at the next statement (or when a reading
    //   statement loses it on the way), the connection is opened again with
    //   what it held (its opening's lock, every held name) and the statement
    //   runs; a change lost on its way outside a transaction is not sent
    //   again (3043, kSessionLostUnknown's text: it may have been saved);
    // - inside a transaction the server has undone it: the statement (and
    //   every later one of the transaction) fails with 3043 "The connection
    //   to the database server was lost; nothing ...", and the next action
    //   after the transaction's scopes have ended opens the connection again;
    // - a commit whose answer is lost is looked up by the token each commit
    //   writes in its transaction: stored, the commit returns as usual; not
    //   stored, it fails with 3043 as above.
    // A server that is not reached again within about 20 s fails the
    // statement with 3043 ("Cannot reach the database server ..."); the next
    // statement tries again. A dead server or link is noticed within about
    // 10 s (TCP keepalives and a user time-out).
    // While the layer restores a connection it calls the notice with the
    // milliseconds since it began (0 first, then about every 100 ms), and
    // with -1 once it is done, whatever the outcome.
    using ReconnectNotice = std::function<void(int elapsedMs)>;
    static void setReconnectNotice(ReconnectNotice notice);

    // Faults a test lets the next commit of a server transaction suffer
    // (once; nothing on a file): the connection lost before the COMMIT
    // reaches the server, or the COMMIT's answer lost after the server has
    // committed.
    enum class CommitFault { None, LoseSessionBeforeCommit, LoseCommitAnswer };
    static void setCommitFaultForTests(CommitFault fault);
    // The next read of a table's layout on a server (which columns a
    // statement's fields come from, read once per table and layout) loses
    // the connection before it is sent (once; nothing on a file).
    static void setLayoutReadFaultForTests(bool lose);

    // For one long run of changes that rewrite whole tables in one
    // transaction (the schema upgrade): `true` keeps the statement journals
    // of nested transactions in memory instead of in temporary files and
    // lets the page cache hold up to `cacheMiB`, so that a table rewritten
    // again and again in one transaction is read, journaled and encrypted
    // once; `false` goes back to the usual settings. Set it outside a
    // transaction.
    void setBulkChanges(bool on, int cacheMiB = 256);

    // For the benchmark and diagnostics only: the underlying handle.
    void *nativeHandle() const;

private:
    friend class TableDef;
    friend class Transaction;
    friend class ReadGroup;
    explicit Database(std::shared_ptr<detail::Connection> conn);
    static std::shared_ptr<detail::Connection> openConnection(const QString &path, const OpenOptions &options,
                                                               bool refuseReadOnlyFile);
    detail::Connection &c() const;
    std::shared_ptr<detail::Connection> m_c;
};

// A value for a Currency column (double rounded to four places).
QVariant currencyValue(Currency value);

} // namespace vtr::db
