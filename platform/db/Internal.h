#pragma once
// Internals of the database layer; not for use outside platform/db.
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/db/LockFile.h"
#include "platform/db/ServerSql.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <chrono>
#include <memory>
#include <sqlite3.h>

namespace vtr::db::detail {

inline constexpr char kSource[] = "vtr_db";
inline constexpr char kCollation[] = "VTR_DE";
inline constexpr char kFieldsTable[] = "__vtr_fields";
inline constexpr char kRowidAlias[] = "__vtr_rowid";
// The descriptions (3043) of a lost server connection; the program's error
// box tells them apart by their start.
inline constexpr char kSessionLost[] =
    "The connection to the database server was lost; nothing of the operation was saved.";
inline constexpr char kSessionLostUnknown[] =
    "The connection to the database server was lost while a change was sent; whether it was saved is not known.";

// The start of the description (3043) of a server connection refused for
// its encryption: "<this> (<reason>): <the client library's text>", the
// reason one of no-binding, binding-failed, certificate, certificate-name,
// root-certificate, no-tls, tls.
inline constexpr char kTlsRefused[] = "The encrypted connection to the database server could not be made";

[[noreturn]] void raise(int number, const QString &description);

struct TranslateInfo {
    bool isSelect = false;
    QString singleTable; // the table of a plain single-table SELECT, unquoted
    QString tableRef;    // how the statement names it (alias or table token)
    QString fetchSql;    // its columns of one row by rowid (empty when that cannot be had)
    bool singleRowWrite = false; // INSERT ... VALUES with one row of values, UPDATE ... WHERE rowid = ?
    int paramCount = 0;
    QHash<QString, QString> labels; // server: folded name -> as the statement wrote it
};
QString translate(const QString &jetSql, TranslateInfo *info, bool injectRowid,
                  SqlTarget target = SqlTarget::File);

// "INSERT" or "UPDATE" at the start of `sql` (no conflict clause yet) gets
// the engine's conflict clause `clause` ("OR IGNORE", "OR FAIL").
void addConflictClause(QString &sql, const char *clause);

// compareGerman on the engine's UTF-8 texts.
// jetLike on texts that are ASCII only, byte by byte.
bool jetLikeAscii(const char *value, qsizetype valueSize, const char *pattern, qsizetype patternSize);
// 0: the text is ASCII; 1: valid UTF-8 within the Basic Multilingual Plane;
// 2: anything else.
int utf8Form(const unsigned char *text, qsizetype size);
// jetLike on a text of form 1 (see utf8Form) and an ASCII pattern, as the
// UTF-16 form would match.
bool jetLikeUtf8(const char *value, qsizetype valueSize, const char *pattern, qsizetype patternSize);
int compareGermanUtf8(const void *a, int na, const void *b, int nb);

// Registers the collation, LIKE and the Jet functions on a connection.
void registerJetFunctions(sqlite3 *db);

// "x" with inner quotes doubled.
QString quoteIdent(const QString &name);
QString quoteText(const QString &text);

// Field type from a declared column type ("TEXT(50)", "CURRENCY REAL"), -1
// when it is none of ours.
int typeFromDecl(const char *decl, int *size = nullptr);
QString declFor(const Field &field);

// Field defaults as the catalogue keeps them (shared by both engines).
enum DefaultKind { NoDefault = 0, Expr, TextValue, IntValue, RealValue, BoolValue, DateValue, TimeValue, DateTimeValue };
DefaultKind classifyDefault(const QVariant &v, QString &stored);
QVariant defaultFromCatalogue(int kind, const QString &stored);
// The SQL of a default ("Date()" and the like as the file's functions).
QString defaultSql(const Field &f);
// Checks a field list for a new table or a rebuild (3264, 3191, ...).
QList<Field> cleanFields(const QList<Field> &fields);

// Binding and reading values.
// The stored text of a value bound as text (dates as 'YYYY-MM-DD', ...).
QByteArray storageText(const QVariant &value);
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value);
QVariant columnValue(sqlite3_stmt *stmt, int col, int jetType);
// What reading `value` back from a column of `jetType` would give.
QVariant normalizeValue(const QVariant &value, int jetType);
// A value given for a column of `jetType` (the column `name`), as that
// column will hold it, with the errors Recordset::setValue raises for it.
QVariant coerce(const QVariant &v, int jetType, const QString &name);
double round4(double v);
QVariant intVariantFrom(const QString &s);

// A number text as the German run-time reads it (CDbl, CLng, IsNumeric).
bool parseLocaleNumber(QStringView text, double &value);
// Val(): the leading number of a text, '.' decimals, blanks ignored; 0 when
// none.
double val(QStringView text);
// CStr of a number: German decimal comma, no grouping.
QString numberText(double value);

// What a recordset learns about its columns and table; computed once per
// cached statement and schema generation.
struct RecordsetMeta {
    QStringList names;
    QHash<QString, int> index; // by name as given and lower-cased
    QList<int> jetTypes;
    QList<QString> baseCols; // column of the table, empty for computed ones
    int rowidCol = -1;
    QString table; // the table behind an updatable set
    QList<Field> fields;
    QList<int> fieldOf; // per column: index into fields, -1 for computed ones
    QString autoName;
    QString sql; // the statement as prepared (rowid column included)
    QString fetchSql; // one row by rowid, see TranslateInfo
};

// The part of a prepared statement that differs between the engines (the
// file and the server): binding, stepping and reading columns. Everything
// the Jet semantics add on top (caching, busy waits, transaction checks,
// values by column type) lives in Statement and Connection.
inline constexpr int kStepRow = 100;  // a row is ready
inline constexpr int kStepDone = 101; // the statement ran to its end
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual int paramCount() const = 0;
    virtual void bind(int index, const QVariant &value) = 0; // 1-based
    virtual void clearBindings() = 0;
    // kStepRow, kStepDone or the engine's error code for Connection::fail.
    virtual int step() = 0;
    virtual bool started() const = 0; // ran and was not reset since
    virtual void reset() = 0;         // back to its start, bindings kept
    virtual bool readOnly() const = 0;
    virtual QString sql() const = 0; // the statement as prepared
    virtual int columnCount() const = 0;
    virtual QString columnName(int col) const = 0;
    // The field type of a column, -1 for computed ones.
    virtual int columnType(int col, int *size = nullptr) const = 0;
    virtual QString columnTable(int col) const = 0;  // empty for computed ones
    virtual QString columnOrigin(int col) const = 0; // the table's column
    virtual QVariant value(int col, int jetType) const = 0;
    virtual qint64 int64(int col) const = 0;
    // Notes the statement with its bound values as a read sent ahead
    // (Connection::readAhead); nothing where the engine sends none.
    virtual void noteReadAhead() {}
};

struct Prepared {
    Cursor *stmt = nullptr; // owned
    TranslateInfo info;
    bool busy = false;
    bool stale = false; // dropped from the cache while lent: finalized on return
    std::shared_ptr<const RecordsetMeta> meta;
    int metaGeneration = -1;
    ~Prepared() { delete stmt; }
};

struct Connection;

// A prepared statement lent from the connection's cache; reset on return.
class Statement {
public:
    Statement() = default;
    Statement(Connection *c, Prepared *p, Cursor *s) : m_c(c), m_p(p), m_s(s) {}
    Statement(Statement &&o) noexcept { *this = std::move(o); }
    Statement &operator=(Statement &&o) noexcept;
    ~Statement();
    Cursor *cursor() const { return m_s; }
    // The file engine's handle (file backend only).
    sqlite3_stmt *get() const;
    Prepared *prepared() const { return m_p; }
    const TranslateInfo &info() const;
    void bindAll(const QVariantList &params);
    // A row -> true, the end -> false, else raises.
    bool step();

private:
    Connection *m_c = nullptr;
    Prepared *m_p = nullptr; // null: not cached, finalized on return
    Cursor *m_s = nullptr;
};

// One open database. What the Jet semantics need of any engine is kept
// here once (transaction depth, engine-ended transactions, statement cache,
// the table layouts seen); what differs between the file and the server is
// the set of virtual functions below, implemented by FileConnection
// (FileBackend.h) and ServerConnection (ServerConnection.h).
struct Connection {
    QString path;
    OpenOptions options; // the password stays in memory only
    int txDepth = 0;
    // The engine ended the open transaction by itself (disk full, I/O
    // error, lost server): the scopes still open only unwind; nothing more
    // is written until the outermost one has ended.
    mutable bool engineRolledBack = false;
    bool readOnlyTx = false; // the outermost transaction is a snapshot
    int lastSchemaVersion = -1; // the engine's schema version last seen
    // The schema version was read inside the transaction open now: no other
    // connection changes the layout before it ends on the file (its lock is
    // held), and what this one changes bumps `schemaGeneration` itself.
    bool schemaSeenInTx = false;
    int generationAtBegin = 0; // `schemaGeneration` when the outermost transaction began
    int busyMs = 30000;
    // When the statement under way first stepped (kept while
    // OpenOptions::statementTimeoutMs limits it).
    std::chrono::steady_clock::time_point statementStart;
    int usualCacheSize = 0; // while Database::setBulkChanges is on: the cache_size to go back to
    int lastChanges = 0;
    int schemaGeneration = 0; // bumped by every schema change made here
    bool catalogueReady = false;
    // The outermost transaction open is a snapshot (a reader's, holding no
    // write lock); set by beginSnapshot, cleared by begin.
    bool snapshotTx = false;
    QHash<QString, Prepared *> cache;
    // A table's stored name and fields as read at `generation`.
    struct TableInfo {
        int generation = -1;
        QString table;
        QList<Field> fields;
    };
    QHash<QString, TableInfo> tableInfo; // by lower-case name
    // Database::insertRow's statement for a table and list of columns, as
    // built at `generation`: the column types and sizes its values are
    // held as, and whether the INSERT draws the AutoNumber itself.
    struct RowInsert {
        int generation = -1;
        QString table, autoName, sql;
        QList<int> jetTypes, sizes;
        QStringList names;
        bool drawn = false;
    };
    QHash<QString, RowInsert> rowInserts; // by table and columns

    Connection();
    virtual ~Connection();
    // Whether this connection holds the engine's write lock now: a write
    // transaction (or a pending new row's) is open. What the dialog
    // services check before a person is asked (platform/base/AskGuard.h),
    // after the read groups of the thread have ended.
    bool holdsWriteLock() const;
    void clearCache();
    // Drops every cached statement (those lent out when they come back).
    void dropStatements();

    // A statement of the Jet dialect (translated, cached by its text).
    Statement prepareJet(const QString &jetSql, bool injectRowid = false, bool skipFailingRows = false);
    // A statement of the engine's own SQL (cached by its text).
    Statement prepareNative(const QString &sql);
    // Notes a transaction the engine rolled back by itself.
    void noteEngineRollback() const;
    // Refuses a write while an engine-ended transaction unwinds.
    void requireWritable() const;
    // Database::execute after its checks, and Database::executeBatched on
    // an engine that runs every row at once.
    int executeJet(const QString &jetSql, const QVariantList &params, bool skipFailingRows);
    // True when the statement that just failed with `rc` may run again
    // because the user chose to wait for the other connection's lock.
    bool retryBusy(int rc) const;
    // `schemaGeneration`, bumped first when any connection changed the
    // schema since this one last looked. An engine may instead read the
    // schema version with the next statement's first step (see
    // schemaVersion): a change seen there bumps `schemaGeneration` then.
    // The file reads it at most once per transaction, and outside one in the
    // read of the statement that follows: call `endSchemaRead` once that
    // statement has made its first step (SchemaRead does both).
    int currentSchemaGeneration();
    // Takes the engine's schema version `version` as seen now.
    void noteSchemaVersion(int version);
    void requireOpen() const;

    void begin();
    // What the outermost transaction's start resets (schema checks).
    void startOutermost();
    // The outermost transaction as one snapshot (Database::beginSnapshot).
    void beginSnapshot();
    // Read groups (ReadGroup): while `readGroupScopes` > 0 on an engine that
    // gains by them (groupsReads), a read outside a transaction begins the
    // engine's read transaction (readStarts) and the reads after it join it,
    // until a transaction begins, a statement writes, a person is asked or
    // the last scope ends (endReadGroup, which never throws). It is no
    // transaction of the layer's: txDepth stays 0.
    void readStarts();
    // `beforeWrite`: for a write of this connection outside a transaction,
    // which takes the reads made known and not yet sent along (they go
    // right after it and see it); any other end drops them too.
    void endReadGroup(bool beforeWrite = false);
    int readGroupScopes = 0;
    bool readGroupOpen = false;
    // Database::readAhead after its checks: inside a read group and outside
    // a transaction, on an engine that sends reads ahead (readsAhead), the
    // statement prepared (as openRecordset prepares it) and noted with its
    // values; otherwise nothing.
    void readAhead(const QString &jetSql, const QVariantList &params, bool injectRowid);
    int readGroups = 0; // read groups begun so far
    void commit();
    void rollback();

    // ---- what differs between the engines
    // Database::executeBatched inside a transaction: the row written at once
    // (the prepared statement in the open transaction), or queued for
    // sendQueuedRows, which the engine then calls before its next statement
    // and the commit. Raises bad SQL and a wrong number of values at once.
    virtual void queueRow(const QString &jetSql, const QVariantList &params) { executeJet(jetSql, params, false); }
    // Writes the queued rows in their order; the first one that fails
    // raises its error, with the rows before it written and it and every
    // row after it not.
    virtual void sendQueuedRows() {}
    // Forgets the queued rows: the rollback under way undoes them.
    virtual void dropQueuedRows() {}
    virtual bool isOpen() const = 0;
    virtual void closeHandle() = 0;
    // Close: the handle and every hold on the database.
    virtual void closeDatabase() = 0;
    // Prepares engine SQL; `keepRowid`: the statement reads the hidden row
    // key (the first column of that name is kept, as on the file);
    // `skipFailingRows` asks for the engine's way of skipping rows that
    // break a rule. Raises on bad SQL.
    virtual std::unique_ptr<Cursor> prepareCursor(const QString &sql, bool keepRowid, bool skipFailingRows) = 0;
    virtual QString translateJet(const QString &jetSql, TranslateInfo *info, bool injectRowid) const = 0;
    // Marks an INSERT or UPDATE of exactly one row, whose checks all come
    // before anything is written, so that the engine may skip the undo
    // journal of a single statement.
    virtual void markSingleRowWrite(QString &sql) const = 0;
    // A Find criteria over a subquery whose own `?` count is `paramOffset`.
    virtual QString translateCondition(const QString &criteria, int paramOffset) const = 0;
    // One column of the row a Find tests, as a bound parameter (`sample`:
    // a value of it, for computed columns).
    virtual QString findColumn(int jetType, const QVariant &sample) const = 0;
    virtual void execNative(const QString &sql) = 0;
    // Runs engine SQL without raising; 0 when it worked.
    virtual int execQuiet(const QString &sql) = 0;
    [[noreturn]] virtual void fail(int rc, const QString &what = {}) const = 0;
    virtual bool isBusy(int rc) const = 0;
    // No transaction is open in the engine (it may have ended one itself).
    virtual bool engineIdle() const = 0;
    // COMMIT of the outermost transaction.
    virtual void commitOutermost() { execNative(QStringLiteral("COMMIT")); }
    // Undoes the innermost scope: the savepoint `savepoint`, or the
    // outermost transaction when it is empty. 0 when the engine did it.
    virtual int undoScope(const QString &savepoint)
    {
        return execQuiet(savepoint.isEmpty() ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TO ") + savepoint);
    }
    virtual QString beginSql() const = 0;
    // The statements that begin a snapshot transaction, the last a read that
    // fixes the snapshot at once.
    virtual QStringList snapshotSql() const = 0;
    // Whether reads in one transaction cost less than each on its own (the
    // file: one lock and one check of the file for all of them).
    virtual bool groupsReads() const { return false; }
    // Whether reads made known ahead go to the engine together (a server:
    // one round trip for them all), and the answers of those not yet used,
    // forgotten (the read group ended, a transaction began, a statement
    // writes).
    virtual bool readsAhead() const { return false; }
    // `sentOnly`: the answers already read (older than the write about to
    // go), keeping the reads not yet sent.
    virtual void dropReadAhead(bool sentOnly = false) { (void)sentOnly; }
    virtual int changes() const = 0;
    virtual qint64 lastInsertId() const = 0;
    // A number that changes with every schema change of any connection; -1
    // when the engine cannot tell. An engine that reads it with the next
    // statement instead (one round trip less) gives the version last seen.
    virtual int schemaVersion() = 0;
    // Ends what schemaVersion left open for the statement after it (the
    // file's read of the version, kept until the statement's first step so
    // that both are one read of the file).
    virtual void endSchemaRead() {}
    virtual void applyBusyTimeout() = 0;
    // Around a write transaction of this connection (a transaction begun,
    // or a writing statement outside one): before it starts, and after it
    // ended and the engine's write lock is free again.
    virtual void beforeWrite() {}
    virtual void afterWrite() {}
    virtual QString ident(const QString &name) const = 0;     // a quoted table or column
    virtual QString rowidColumn() const = 0;                  // the hidden row key in engine SQL
    virtual QString convertExpr(const QString &column, int type) const = 0; // a column's value as `type`
    virtual QString engineVersion() const = 0;
    virtual bool isEncrypted() const = 0;
    // NewPassword after the checks (exclusive, not in a transaction, old
    // password right).
    virtual void changePassword(const QString &newPassword) = 0;
    // Database::holdName after the checks (open, not in a transaction):
    // false when this or another connection holds `name`; raises 3050.
    virtual bool holdName(const QString &name) = 0;
    // Database::releaseName on an open connection.
    virtual void releaseName(const QString &name) = 0;
    // Database::keepNames (nothing where names hold as long as the process).
    virtual void keepNames() {}

    // Schema catalogue.
    virtual void ensureCatalogue() = 0;
    virtual QStringList tableNames() = 0;
    virtual QString storedTableName(const QString &name) const = 0; // empty when missing
    virtual QList<Field> readFields(const QString &table) = 0;
    virtual void createTable(const QString &table, const QList<Field> &fields) = 0;
    virtual void dropTable(const QString &table) = 0;
    // Adds `field` after `all` without rebuilding, where the engine can;
    // false when the table has to be rebuilt. `provisional` (an SQL
    // constant, or empty) is the engine's default of the column until the
    // table's next rebuild; the catalogue keeps the field's own.
    virtual bool addColumn(const QString &table, const QList<Field> &all, const Field &field, bool existingGetDefault,
                           const QString &provisional = {}) = 0;
    // Whether the engine's default of every column is the one its field
    // defines (false after a provisional one was left by addColumn).
    virtual bool declaresOwnDefaults(const QString &, const QList<Field> &) { return true; }
    // Rebuilds `table` with `fields`, filling each from the SQL expression at
    // the same index of `sources` (over the old table).
    virtual void rebuildTable(const QString &table, const QList<Field> &fields, const QStringList &sources) = 0;
    virtual qint64 reserveAutoNumber(const QString &table) = 0;
    // The number reserveAutoNumber would give, without reserving it.
    virtual qint64 peekAutoNumber(const QString &table) = 0;
    // A database compacted in place while no other connection has it open:
    // every empty table's AutoNumber starts at 1 again, the others continue
    // after their highest number (the file's compaction copy does this
    // itself).
    virtual void restartAutoNumbers() {}
    // Whether the number reserveAutoNumber gives out and the new row belong
    // in one transaction (the file writes its counter: one durable commit
    // for both). A server's sequence gives a number out for good at once.
    virtual bool reservesInTransaction() const { return true; }
    // The clause that makes the INSERT of one new row tell the AutoNumber
    // `autoName` the engine draws for it (lastAutoNumber() holds it after
    // the step), so that AddNew reserves none before; empty where the number
    // is reserved first (the file writes its counter and the row in one
    // commit).
    virtual QString returningAutoNumber(const QString &) const { return {}; }
    virtual qint64 lastAutoNumber() const { return 0; }
};

// The schema generation for the statement about to run, read in the same
// read of the database as that statement's first step: construct it before
// preparing the statement, call `stepped()` after its first step (leaving
// the scope does the same).
class SchemaRead {
public:
    explicit SchemaRead(Connection &c) : m_c(&c), generation(c.currentSchemaGeneration()) {}
    ~SchemaRead() { stepped(); }
    SchemaRead(const SchemaRead &) = delete;
    SchemaRead &operator=(const SchemaRead &) = delete;
    void stepped()
    {
        if (m_c)
            m_c->endSchemaRead();
        m_c = nullptr;
    }

private:
    Connection *m_c;

public:
    const int generation;
};

} // namespace vtr::db::detail
