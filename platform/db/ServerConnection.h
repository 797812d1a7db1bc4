#pragma once
// The server backend on libpq. Every table and column lives under its name
// folded to lower case, always quoted; the names as the program gave them
// are kept in the field catalogue "__vtr_fields", as on the file. Every table
// has a hidden key column "__vtr_rowid" (the file's rowid).
// What the files of the server backend share (ServerBackend.cpp opens,
// ServerSession.cpp connects and reconnects, ServerStatements.cpp translates
// and runs, ServerCursor.cpp, ServerReadAhead.cpp and ServerEachRow.cpp step,
// ServerBatches.cpp writes batched rows, ServerCommit.cpp commits,
// ServerNames.cpp holds names, ServerCatalog.cpp keeps the layouts).
// Internal to platform/db.
#include "platform/db/Internal.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <libpq-fe.h>
#include <memory>

namespace vtr::db::detail {

constexpr char kRowid[] = "__vtr_rowid";
// The advisory lock every opening takes on its database: shared by the
// shared openings, alone by an exclusive one.
constexpr int kLockClass = 0x56545200; // "VTR\0"
constexpr int kLockObject = 1;
// The session advisory locks of Database::holdName: (kNameLockClass, the
// name's number in vtr.lock_names).
constexpr int kNameLockClass = 0x56545201; // "VTR\1"
// Deadlocks and serialisation failures: the statement runs again this often.
constexpr int kBusyRetries = 5;
constexpr int kServerError = 1; // Cursor::step: details in the connection
// A lost connection is opened again for this long before the statement
// fails; each try waits at most kConnectMs for the server.
constexpr int kRestoreMs = 20000;
constexpr int kConnectMs = 10000;
// Database::keepNames: the holder is seen this often; a lost session is
// tried once for at most kKeepConnectMs, again after 2 and 4, then every
// 5 s while it fails.
constexpr int kNameSeenMs = 5000;
constexpr int kKeepConnectMs = 2000;
constexpr int kKeepRetryMaxMs = 5000;

// ServerSession.cpp: the test faults and the reconnect notice (Database's
// hooks), and the address as shown.
bool takeLayoutReadFault();
Database::CommitFault takeCommitFault();
void notifyReconnect(int elapsedMs);
QString cleanUrl(const QString &url, const QString &dbname = {});

// ServerCursor.cpp: pipelines and the values of a statement.
void readToSync(PGconn *pg);
void endPipeline(PGconn *pg);
QByteArray paramText(const QVariant &v);
void paramTexts(const QList<QVariant> &params, QList<QByteArray> &texts, QList<const char *> &values);

// ServerStatements.cpp
QString serverIdent(const QString &name);
bool isRead(const QString &sql);

// ServerEachRow.cpp: "skip failing rows".
bool isRuleState(const QByteArray &state);

// A multi-row INSERT or UPDATE split into the rows it writes and the write
// of one of them: `rows` gives one row per write (INSERT: the values of its
// source; UPDATE: the keys of the rows its WHERE selects, in key order);
// `eachHead` and `where` make the write of one, with the row's values
// (INSERT) or the statement's own parameters followed by the key (UPDATE).
// Empty `rows` when the statement is of neither form or (`single`) writes
// one row at most.
struct EachRow {
    bool single = false; // an INSERT of one row: nothing to split
    bool insert = false;
    QString rows;
    QString eachHead; // INSERT: "INSERT INTO t (cols)"; UPDATE: all but the WHERE
    QString where;    // UPDATE: the condition, empty for none
    QString ref;      // UPDATE: how the statement names the table
};

EachRow splitRows(const QString &sql);

struct ServerConnection;

class ServerCursor final : public Cursor {
public:
    ServerCursor(ServerConnection *c, QString sql, QByteArray name, bool injectedRowid, bool skip)
        : m_c(c), m_sql(std::move(sql)), m_name(std::move(name)), m_injected(injectedRowid), m_skip(skip)
    {
    }
    ~ServerCursor() override;
    void describe(PGresult *desc);

    int paramCount() const override { return int(m_params.size()); }
    void bind(int index, const QVariant &value) override
    {
        if (index < 1 || index > m_params.size())
            return;
        m_params[index - 1] = value;
    }
    void clearBindings() override
    {
        for (QVariant &v : m_params)
            v = QVariant();
    }
    int step() override;
    void noteReadAhead() override;
    const QByteArray &name() const { return m_name; }
    bool returnsId() const { return m_returnsId; }
    int writeEachRow(const EachRow &each, const QList<const char *> &values);
    // Prepares the statement again on the session; `deallocate`: the
    // session holds the old one (after a layout change).
    void prepareAgain(bool deallocate = true);
    int session = 0; // the connection's session it is prepared on
    // The statement in one round trip with what goes with it: the schema
    // version read before it (into `*version`, when not null) and, when
    // `guarded`, the savepoint that undoes it alone on a failure.
    PGresult *runPipelined(const char *const *values, int n, bool guarded, int *version);
    QHash<QString, QString> labels; // folded name -> as the statement wrote it
    bool started() const override { return m_result != nullptr; }
    void reset() override
    {
        if (m_result)
            PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
    }
    bool readOnly() const override { return m_readOnly; }
    QString sql() const override { return m_sql; }
    int columnCount() const override { return int(m_cols.size()); }
    QString columnName(int col) const override { return m_cols.at(col).name; }
    int columnType(int col, int *size) const override
    {
        if (size)
            *size = m_cols.at(col).size;
        return m_cols.at(col).jetType;
    }
    QString columnTable(int col) const override { return m_cols.at(col).table; }
    QString columnOrigin(int col) const override { return m_cols.at(col).origin; }
    QVariant value(int col, int jetType) const override;
    qint64 int64(int col) const override
    {
        return QByteArray(PQgetvalue(m_result, m_row, m_cols.at(col).pgIndex)).toLongLong();
    }

private:
    struct Col {
        int pgIndex = 0;
        QString name;
        Oid type = 0;
        int jetType = -1;
        int size = 0;
        QString table;  // the base table's name as the program gave it
        QString origin; // its column, as stored
    };
    ServerConnection *m_c;
    QString m_sql;
    QByteArray m_name;
    bool m_injected;
    bool m_skip;
    bool m_readOnly = true;
    bool m_returnsId = false;
    QList<QVariant> m_params;
    QList<Oid> m_paramTypes; // as the server read them
    QList<Col> m_cols;
    PGresult *m_result = nullptr;
    int m_row = -1;
};

struct ServerConnection final : Connection {
    PGconn *pg = nullptr;
    // The last error of the server.
    mutable QByteArray lastState;
    mutable QString lastMessage;
    mutable QString lastConstraint;
    int lastCount = 0;
    qint64 lastId = 0;
    int statementNo = 0;
    QString serverVersion;
    // Base columns by table oid, read at `generation`.
    struct BaseTable {
        int generation = -1;
        QString table; // as the program gave it
        QHash<int, Field> byAttnum;
        QHash<int, QString> pgName;
    };
    QHash<Oid, BaseTable> baseTables;

    ~ServerConnection() override { closeHandle(); }

    // Whether the session's "vtr.clock" holds the program's own clock.
    bool clockSent = false;

    // The address as opened (its TLS settings included) and the session's
    // number: every session opened again gets a new one, and statements
    // prepared on an older one are prepared again before they run.
    QString url;
    int session = 0;
    // The server process of the session, to end it when the session is
    // replaced (it may still hold locks, or still be committing).
    int backendPid = 0;
    QString backendStart;
    // The session must be opened again before the next statement (a lock it
    // held could not be taken again).
    bool restoreDue = false;

    void connect(const QString &url, const QString &password);
    // A session to the server, or null with `why` (waits at most
    // kConnectMs; while `restoring`, tells the reconnect notice meanwhile).
    PGconn *openSession(QString &why, const QElapsedTimer *restoring, int connectMs = kConnectMs) const;
    // SET commands and what the layer learns of a new session.
    void setUpSession();
    // A query-only connection: from here on the session reads with the
    // rights of a report (ReportRights.h).
    void takeReportRights();
    bool inTransaction() const
    {
        return txDepth > 0 || (pg && PQtransactionStatus(pg) != PQTRANS_IDLE && PQstatus(pg) == CONNECTION_OK);
    }
    // Whether the session still stands; reads what the server sent meanwhile
    // (an ended session's farewell) without waiting.
    bool sessionAlive() const;
    bool sessionLost() const { return !pg || restoreDue || PQstatus(pg) != CONNECTION_OK; }
    // Outside a transaction: a lost session opened again (raises 3043 when
    // the server is not reached).
    void ensureSession()
    {
        if (!restoring && !inTransaction() && !sessionAlive())
            restoreSession();
    }
    bool restoring = false;
    void restoreSession();
    // The lost session given up (restoreDue set); the old server process
    // is kept in `backendPid` and `backendStart` until a new one stands.
    void dropSession();
    // What the restoring does once a new session stands: the old server
    // process ended, the opening's lock and every held name taken again.
    void resumeSession(int oldPid, const QString &oldStart);
    // After a statement failed: false when its session stands. Else raises
    // (inside a transaction, a change outside one, a second loss) or opens
    // the session again for the statement to run again (true).
    bool recoverFromLoss(bool inTransaction, bool read, int restored);
    void commitOutermost() override;
    // Ends the session's link as a lost network would (test faults).
    void dropLink();
    void syncClock();
    PGresult *run(const QString &sql, const QVariantList &params = {}) const; // raises
    void noteError(const PGresult *res) const;
    const BaseTable &baseTable(Oid oid);
    BaseTable readBaseTable(Oid oid); // raises; `generation` left unset
    // A query-only connection: 3027 for a statement that calls a function
    // that may change state (see stateChangingFunctionsSql).
    void refuseStateChanges(const QString &sql) const;

    // Also while a lost session could not yet be opened again.
    bool isOpen() const override { return pg != nullptr || restoreDue; }
    void closeHandle() override
    {
        closing = true; // the session's prepared statements end with it
        clearCache();
        closing = false;
        if (pg) {
            releaseSessionLocks();
            PQfinish(pg);
        }
        pg = nullptr;
        restoreDue = false;
        txDepth = 0;
        readOnlyTx = false;
        heldNames.clear(); // the name locks end with the session
        dropReadAhead();
        queued.clear();
        trip = {};
        lastQueuedSql.clear();
    }
    bool closing = false;
    // Frees the opening's lock and every held name before the session ends,
    // so that they are free when close returns (the server would end them
    // with the session, but only after it has noticed the disconnect).
    void releaseSessionLocks();
    void closeDatabase() override { closeHandle(); } // the advisory lock ends with the session
    // The rows of Database::executeBatched not yet sent, in their order.
    struct QueuedRow {
        QString jetSql;
        QVariantList params;
    };
    QList<QueuedRow> queued;
    // The statement of the row queued last, checked then.
    QString lastQueuedSql;
    int lastQueuedParams = -1;
    // A trip of rows sent and not yet answered: while it is on its way the
    // caller makes the next one; nothing else runs on the session meanwhile
    // (every statement sends what is queued first).
    struct Trip {
        QList<QueuedRow> rows; // what it carries (from the start of `rows`, or a part of the rows being sent)
        struct Sent {
            qsizetype row;  // the first row a statement writes, -1: a statement of many rows
            bool returnsId; // it tells the new rows' keys
        };
        QList<Sent> sent;
        bool active = false;
        bool started = false; // the pipeline began
    } trip;
    // Reads made known ahead (Database::readAhead), in their order: sent
    // together at the first opening of any of them; `result` the answer
    // kept for its opening (null before it is sent).
    struct AheadRead {
        QByteArray name; // the prepared statement
        int session = 0;
        QList<QByteArray> texts; // its values as sent
        QList<bool> nulls;
        bool sent = false;
        PGresult *result = nullptr;
    };
    QList<AheadRead> ahead;
    bool readsAhead() const override { return true; }
    void dropReadAhead(bool sentOnly = false) override
    {
        for (qsizetype i = ahead.size() - 1; i >= 0; --i) {
            if (sentOnly && !ahead.at(i).sent)
                continue;
            PQclear(ahead.at(i).result);
            ahead.removeAt(i);
        }
    }
    bool aheadUnsent() const
    {
        for (const AheadRead &a : ahead)
            if (!a.sent && a.session == session)
                return true;
        return false;
    }
    // The kept answer of the read `name` with `values` (null: not read
    // ahead, or its answer failed); a read made known and not yet sent goes
    // now, with every other one not yet sent, in one round trip, after the
    // schema version read (`checkLayout` is then cleared: the answers kept
    // were read with it).
    PGresult *takeReadAhead(const QByteArray &name, const QList<QByteArray> &texts,
                            const QList<const char *> &values, bool &checkLayout);
    // With `write` (a prepared statement that writes, outside a
    // transaction, and its values), the trip carries it first, after the
    // version read when `checkLayout`, and the reads follow it under a sync
    // of their own, so that they see it; returns its answer (null without).
    struct AheadWrite {
        const QByteArray &name;
        const QList<const char *> &values;
    };
    PGresult *sendReadAhead(bool &checkLayout, const AheadWrite *write = nullptr);
    void queueRow(const QString &jetSql, const QVariantList &params) override;
    void sendQueuedRows() override;
    void dropQueuedRows() override;
    // Writes `rows` in trips; with `failed` other than -1 the first `count`
    // of them are a trip that failed so (see finishTrip).
    void sendRows(const QList<QueuedRow> &rows, int failed, int count);
    // Sends rows [from, from + count) as one trip under one savepoint (with
    // `together`, an INSERT's rows many in one statement), not waiting for
    // the answer.
    void startTrip(const QList<QueuedRow> &rows, qsizetype from, int count, bool together);
    // The answer of the trip on its way: -1 when every row was written
    // (adding the rows written to `written`); else, with all of them undone,
    // the place of the first that failed (0 for the first), or -2 when a
    // statement of many rows failed.
    int finishTrip(int &written);
    // The statements of many rows by the name of the one-row statement they
    // stand for (empty: none), prepared on session `multiSession`.
    QHash<QByteArray, QByteArray> multiNames;
    int multiSession = -1;
    std::unique_ptr<Cursor> prepareCursor(const QString &sql, bool injectedRowid, bool skipFailingRows) override;
    QString translateJet(const QString &jetSql, TranslateInfo *info, bool injectRowid) const override;
    void markSingleRowWrite(QString &) const override {} // the server keeps no statement journal to spare
    // The names the statement just translated wrote (for the cursor prepared next).
    mutable QHash<QString, QString> pendingLabels;
    QString translateCondition(const QString &criteria, int paramOffset) const override;
    QString findColumn(int jetType, const QVariant &sample) const override;
    void execNative(const QString &sql) override;
    int execQuiet(const QString &sql) override;
    [[noreturn]] void fail(int rc, const QString &what = {}) const override;
    bool isBusy(int) const override { return lastState == "55P03"; }
    bool engineIdle() const override
    {
        const PGTransactionStatusType s = pg ? PQtransactionStatus(pg) : PQTRANS_UNKNOWN;
        return s == PQTRANS_IDLE || s == PQTRANS_UNKNOWN;
    }
    QString beginSql() const override { return QStringLiteral("BEGIN"); }
    // The first statement after BEGIN takes the transaction's snapshot.
    QStringList snapshotSql() const override
    {
        return {QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"), QStringLiteral("SELECT 1")};
    }
    int changes() const override { return lastCount; }
    qint64 lastInsertId() const override { return lastId; }
    int schemaVersion() override;
    // The schema version is read with the next statement's first step
    // (ServerCursor::step), in the statement's own round trip.
    bool schemaCheckDue = false;
    int readSchemaVersion();
    void noteSchemaChange();
    void applyBusyTimeout() override
    {
        execQuiet(QStringLiteral("SET lock_timeout = %1").arg(qMax(1, busyMs)));
    }
    QString ident(const QString &name) const override { return serverIdent(name); }
    QString rowidColumn() const override { return QString::fromLatin1(kRowid); }
    QString convertExpr(const QString &column, int type) const override;
    QString engineVersion() const override { return QStringLiteral("PostgreSQL ") + serverVersion; }
    bool isEncrypted() const override { return !options.password.isEmpty(); }
    void changePassword(const QString &newPassword) override;
    // The names this session holds, by their numbers, each with the mark of
    // its hold in vtr.lock_names (the holder). The server's advisory locks
    // count again within one session: the second hold is refused here.
    struct HeldName {
        int id = 0;
        QString holder;
    };
    QHash<QString, HeldName> heldNames;
    QElapsedTimer namesSeen;      // since the holder was last seen
    QDeadlineTimer nextKeepTry;   // keepNames tries a lost session from then
    int keepFailures = 0;
    bool holdName(const QString &name) override;
    void releaseName(const QString &name) override;
    void keepNames() override;
    // A change of the names' rows (on a read-only opening in a read-write
    // transaction of its own): the rows changed; raises.
    int noteNames(const QString &sql, const QVariantList &params);
    // The same outside any transaction, its failure ignored (the session's
    // loss is seen by the next statement).
    void noteNamesQuietly(const QString &sql);
    // `holder IN (...)` of every held name (marks are the layer's own hex).
    QString heldMarks() const;
    // The session's advisory locks: the opening's (alone or shared) and a
    // held name's; false when another session holds it.
    bool tryOpeningLock(bool exclusive) const;
    bool tryNameLock(int id) const;

    void ensureCatalogue() override;
    QStringList tableNames() override;
    QString storedTableName(const QString &name) const override;
    QList<Field> readFields(const QString &table) override;
    void createTable(const QString &table, const QList<Field> &fields) override;
    void dropTable(const QString &table) override;
    bool addColumn(const QString &, const QList<Field> &, const Field &, bool, const QString &) override { return false; }
    void rebuildTable(const QString &table, const QList<Field> &fields, const QStringList &sources) override;
    qint64 reserveAutoNumber(const QString &table) override;
    qint64 peekAutoNumber(const QString &table) override;
    void restartAutoNumbers() override;
    void lockForLayoutChange(const QString &table);
    bool reservesInTransaction() const override { return false; }
    // The key the layer reads first (as every INSERT of a row tells it),
    // then the AutoNumber its column's default drew from the sequence.
    QString returningAutoNumber(const QString &autoName) const override
    {
        return QStringLiteral(" RETURNING %1, %2").arg(quoteIdent(QString::fromLatin1(kRowid)), serverIdent(autoName));
    }
    qint64 lastAutoNumber() const override { return lastNumber; }
    qint64 lastNumber = 0; // the second column an INSERT … RETURNING told

    QString columnSql(const Field &f) const;
    QString sequenceOf(const QString &table) const
    {
        return quoteIdent(QStringLiteral("__vtr_seq_") + table.toLower());
    }
    void writeCatalogue(const QString &table, const QList<Field> &fields);
    void finishTable(const QString &table, const QList<Field> &fields);
};

} // namespace vtr::db::detail
