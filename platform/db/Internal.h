#pragma once
// Internals of the database layer; not for use outside platform/db.
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/db/LockFile.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace vtr::db::detail {

inline constexpr char kSource[] = "vtr_db";
inline constexpr char kCollation[] = "VTR_DE";
inline constexpr char kFieldsTable[] = "__vtr_fields";
inline constexpr char kRowidAlias[] = "__vtr_rowid";

[[noreturn]] void raise(int number, const QString &description);

struct TranslateInfo {
    bool isSelect = false;
    QString singleTable; // the table of a plain single-table SELECT, unquoted
    QString tableRef;    // how the statement names it (alias or table token)
    QString fetchSql;    // its columns of one row by rowid (empty when that cannot be had)
    int paramCount = 0;
};
QString translate(const QString &jetSql, TranslateInfo *info, bool injectRowid);

// compareGerman on the engine's UTF-8 texts.
// jetLike on texts that are ASCII only, byte by byte.
bool jetLikeAscii(const char *value, qsizetype valueSize, const char *pattern, qsizetype patternSize);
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

// Binding and reading values.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value);
QVariant columnValue(sqlite3_stmt *stmt, int col, int jetType);
// What reading `value` back from a column of `jetType` would give.
QVariant normalizeValue(const QVariant &value, int jetType);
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

struct Prepared {
    sqlite3_stmt *stmt = nullptr;
    TranslateInfo info;
    bool busy = false;
    bool stale = false; // dropped from the cache while lent: finalized on return
    std::shared_ptr<const RecordsetMeta> meta;
    int metaGeneration = -1;
};

struct Connection;

// A prepared statement lent from the connection's cache; reset on return.
class Statement {
public:
    Statement() = default;
    Statement(Connection *c, Prepared *p, sqlite3_stmt *s) : m_c(c), m_p(p), m_s(s) {}
    Statement(Statement &&o) noexcept { *this = std::move(o); }
    Statement &operator=(Statement &&o) noexcept;
    ~Statement();
    sqlite3_stmt *get() const { return m_s; }
    Prepared *prepared() const { return m_p; }
    const TranslateInfo &info() const;
    void bindAll(const QVariantList &params);
    // SQLITE_ROW -> true, SQLITE_DONE -> false, else raises.
    bool step();

private:
    Connection *m_c = nullptr;
    Prepared *m_p = nullptr; // null: not cached, finalized on return
    sqlite3_stmt *m_s = nullptr;
};

struct Connection {
    sqlite3 *db = nullptr;
    QString path;
    OpenOptions options; // the password stays in memory only
    bool keyed = false;
    LockFile lock;
    int txDepth = 0;
    // The engine ended the open transaction by itself (disk full, I/O
    // error): the scopes still open only unwind; nothing more is written
    // until the outermost one has ended.
    mutable bool engineRolledBack = false;
    int lastSchemaVersion = -1; // the file's schema version last seen
    int busyMs = 30000;
    int usualCacheSize = 0; // while Database::setBulkChanges is on: the cache_size to go back to
    int lastChanges = 0;
    int schemaGeneration = 0; // bumped by every schema change made here
    bool catalogueReady = false;
    QHash<QString, Prepared *> cache;
    // A table's stored name and fields as read at `generation`.
    struct TableInfo {
        int generation = -1;
        QString table;
        QList<Field> fields;
    };
    QHash<QString, TableInfo> tableInfo; // by lower-case name


    ~Connection();
    void openHandle(); // (re)opens `db` on `path` with `options`; raises
    void closeHandle();
    void clearCache();
    // Drops every cached statement (those lent out when they come back).
    void dropStatements();

    // A statement of the Jet dialect (translated, cached by its text).
    Statement prepareJet(const QString &jetSql, bool injectRowid = false, bool skipFailingRows = false);
    // A statement of the engine's own SQL (cached by its text).
    Statement prepareNative(const QString &sql);
    void execNative(const QString &sql);
    [[noreturn]] void fail(int rc, const QString &what = {}) const;
    // Notes a transaction the engine rolled back by itself.
    void noteEngineRollback() const;
    // Refuses a write while an engine-ended transaction unwinds.
    void requireWritable() const;
    // True when the statement that just failed with `rc` may run again
    // because the user chose to wait for the other connection's lock.
    bool retryBusy(int rc) const;
    // `schemaGeneration`, bumped first when any connection changed the
    // file's schema since this one last looked.
    int currentSchemaGeneration();
    void requireOpen() const;

    void begin();
    void commit();
    void rollback();

    // Schema catalogue.
    void ensureCatalogue();
    QString storedTableName(const QString &name) const; // empty when missing
    QList<Field> readFields(const QString &table);
    void writeCatalogue(const QString &table, const QList<Field> &fields);
    void createTable(const QString &table, const QList<Field> &fields);
    void createTriggers(const QString &table, const QList<Field> &fields);
    // Rebuilds `table` with `fields`, filling each from the SQL expression at
    // the same index of `sources` (over the old table).
    void rebuildTable(const QString &table, const QList<Field> &fields, const QStringList &sources);
    qint64 reserveAutoNumber(const QString &table);
};

} // namespace vtr::db::detail
