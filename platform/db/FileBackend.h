#pragma once
// The file backend: an SQLCipher database file with its companion lock
// file. Internal to platform/db.
#include "platform/db/Internal.h"

#include <map>
#include <memory>

namespace vtr::db::detail {

class FileCursor final : public Cursor {
public:
    explicit FileCursor(sqlite3_stmt *s) : stmt(s) {}
    ~FileCursor() override { sqlite3_finalize(stmt); }
    int paramCount() const override { return sqlite3_bind_parameter_count(stmt); }
    void bind(int index, const QVariant &value) override { bindValue(stmt, index, value); }
    void clearBindings() override { sqlite3_clear_bindings(stmt); }
    int step() override
    {
        sqlite3 *db = sqlite3_db_handle(stmt);
        if (!undoAlone || sqlite3_stmt_busy(stmt) || sqlite3_get_autocommit(db))
            return sqlite3_step(stmt);
        sqlite3_exec(db, "SAVEPOINT vtr_skip", nullptr, nullptr, nullptr);
        const int rc = sqlite3_step(stmt);
        // The statement's error stays with it (its reset hands it on).
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            sqlite3_exec(db, "ROLLBACK TO vtr_skip", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "RELEASE vtr_skip", nullptr, nullptr, nullptr);
        return rc;
    }
    bool started() const override { return sqlite3_stmt_busy(stmt) != 0; }
    void reset() override { sqlite3_reset(stmt); }
    bool readOnly() const override { return sqlite3_stmt_readonly(stmt) != 0; }
    QString sql() const override { return QString::fromUtf8(sqlite3_sql(stmt)); }
    int columnCount() const override { return sqlite3_column_count(stmt); }
    QString columnName(int col) const override { return QString::fromUtf8(sqlite3_column_name(stmt, col)); }
    int columnType(int col, int *size) const override
    {
        return typeFromDecl(sqlite3_column_decltype(stmt, col), size);
    }
    QString columnTable(int col) const override { return QString::fromUtf8(sqlite3_column_table_name(stmt, col)); }
    QString columnOrigin(int col) const override { return QString::fromUtf8(sqlite3_column_origin_name(stmt, col)); }
    QVariant value(int col, int jetType) const override { return columnValue(stmt, col, jetType); }
    qint64 int64(int col) const override { return sqlite3_column_int64(stmt, col); }

    sqlite3_stmt *stmt;
    // A write of several rows that skips the rows breaking a rule (OR
    // IGNORE) keeps no statement journal of its own: inside a transaction
    // it runs under a savepoint, so that any other failure undoes all of
    // it, as every other statement is undone.
    bool undoAlone = false;
};

struct FileConnection final : Connection {
    sqlite3 *db = nullptr;
    bool keyed = false;
    LockFile lock;
    std::map<QString, std::unique_ptr<LockFile>> names; // held by holdName

    ~FileConnection() override;
    void openHandle(); // (re)opens `db` on `path` with `options`; raises

    bool isOpen() const override { return db != nullptr; }
    void closeHandle() override;
    void closeDatabase() override;
    std::unique_ptr<Cursor> prepareCursor(const QString &sql, bool injectedRowid, bool skipFailingRows) override;
    QString translateJet(const QString &jetSql, TranslateInfo *info, bool injectRowid) const override;
    // Whether the statement just translated writes one row (a row of
    // values, or the row of one rowid), for the cursor prepared next.
    mutable bool pendingSingleRow = false;
    void markSingleRowWrite(QString &sql) const override;
    QString translateCondition(const QString &criteria, int paramOffset) const override;
    QString findColumn(int jetType, const QVariant &sample) const override;
    void execNative(const QString &sql) override;
    int execQuiet(const QString &sql) override;
    [[noreturn]] void fail(int rc, const QString &what = {}) const override;
    bool isBusy(int rc) const override;
    bool engineIdle() const override { return !db || sqlite3_get_autocommit(db); }
    QString beginSql() const override;
    // The savepoint a write transaction opens with (see undoScope).
    static constexpr const char *kWholeTransaction = "vtr_whole";
    int undoScope(const QString &savepoint) override;
    // A deferred BEGIN: the read after it takes the shared lock at once.
    QStringList snapshotSql() const override
    {
        return {QStringLiteral("BEGIN"), QStringLiteral("SELECT count(*) FROM sqlite_master")};
    }
    bool groupsReads() const override { return true; }
    int changes() const override { return sqlite3_changes(db); }
    qint64 lastInsertId() const override { return sqlite3_last_insert_rowid(db); }
    int schemaVersion() override;
    void endSchemaRead() override;
    // "PRAGMA schema_version", prepared once per handle; left stepped (the
    // file's read open) while `schemaReadOpen` until endSchemaRead.
    sqlite3_stmt *schemaStmt = nullptr;
    bool schemaReadOpen = false;
    void applyBusyTimeout() override { waitWhileBusy(db); }
    // Makes `h` wait for another connection's lock up to `busyMs` in short
    // tries (see busyWait).
    void waitWhileBusy(sqlite3 *h);
    static int busyWait(void *connection, int tries);
    qint64 busySinceNs = 0; // the first try of the wait under way
    qint64 busyLastNs = 0;  // when its last sleep ended
    qint64 wroteAtNs = 0;   // when the last write transaction ended
    void beforeWrite() override;
    void afterWrite() override;
    QString ident(const QString &name) const override { return quoteIdent(name); }
    QString rowidColumn() const override { return QStringLiteral("rowid"); }
    QString convertExpr(const QString &column, int type) const override;
    QString engineVersion() const override;
    bool isEncrypted() const override { return keyed; }
    void changePassword(const QString &newPassword) override;
    bool holdName(const QString &name) override;
    void releaseName(const QString &name) override { names.erase(name); }

    void ensureCatalogue() override;
    QStringList tableNames() override;
    QString storedTableName(const QString &name) const override;
    QList<Field> readFields(const QString &table) override;
    void createTable(const QString &table, const QList<Field> &fields) override;
    void dropTable(const QString &table) override;
    bool addColumn(const QString &table, const QList<Field> &all, const Field &field, bool existingGetDefault,
                   const QString &provisional) override;
    bool declaresOwnDefaults(const QString &table, const QList<Field> &fields) override;
    void rebuildTable(const QString &table, const QList<Field> &fields, const QStringList &sources) override;
    // The rebuild without copying the table, where every column keeps its
    // values as stored and only its rules loosen or its default changes;
    // false (nothing done) where the table has to be copied.
    bool redeclareInPlace(const QString &table, const QList<Field> &fields, const QStringList &sources);
    qint64 reserveAutoNumber(const QString &table) override;
    qint64 peekAutoNumber(const QString &table) override;

    void writeCatalogue(const QString &table, const QList<Field> &fields);
    void createTriggers(const QString &table, const QList<Field> &fields);
};

// The file connection behind `c` (which must be one).
inline FileConnection &fileOf(Connection &c)
{
    return static_cast<FileConnection &>(c);
}

} // namespace vtr::db::detail
