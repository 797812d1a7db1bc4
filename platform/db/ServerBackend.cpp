// The server backend on libpq. Every table and column lives under its name
// folded to lower case, always quoted; the names as the program gave them
// are kept in the field catalogue "__vtr_fields", as on the file. Every table
// has a hidden key column "__vtr_rowid" (the file's rowid).
#include "platform/db/ServerBackend.h"
#include "platform/db/ReportRights.h"
#include "platform/db/ServerEncoding.h"
#include "platform/base/AppError.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vtr::db::detail {

namespace {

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

struct ServerHooks {
    std::mutex mutex;
    Database::ReconnectNotice notice;
    Database::CommitFault fault = Database::CommitFault::None;
    bool layoutReadFault = false;
};
ServerHooks &hooks()
{
    static ServerHooks h;
    return h;
}

bool takeLayoutReadFault()
{
    ServerHooks &h = hooks();
    std::lock_guard lock(h.mutex);
    return std::exchange(h.layoutReadFault, false);
}

Database::CommitFault takeCommitFault()
{
    ServerHooks &h = hooks();
    std::lock_guard lock(h.mutex);
    return std::exchange(h.fault, Database::CommitFault::None);
}

void notifyReconnect(int elapsedMs)
{
    Database::ReconnectNotice notice;
    {
        ServerHooks &h = hooks();
        std::lock_guard lock(h.mutex);
        notice = h.notice;
    }
    if (notice)
        notice(elapsedMs);
}

// Reads what is left of a pipeline up to its (next) sync point.
void readToSync(PGconn *pg)
{
    for (int idle = 0; PQstatus(pg) == CONNECTION_OK && idle < 3;) {
        PGresult *r = PQgetResult(pg);
        if (!r) {
            ++idle;
            continue;
        }
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync)
            break;
    }
}

// Reads what is left of a pipeline up to its sync point and leaves
// pipeline mode (also when the session is gone).
void endPipeline(PGconn *pg)
{
    readToSync(pg);
    PQexitPipelineMode(pg);
}

QString serverIdent(const QString &name)
{
    return quoteIdent(name.toLower());
}

// The URL without a password and with the database `dbname` (empty: as
// given).
QString cleanUrl(const QString &url, const QString &dbname = {})
{
    QUrl u(url);
    u.setPassword(QString());
    if (!dbname.isEmpty())
        u.setPath(u'/' + dbname);
    return u.toString();
}

QString databaseName(const QString &url)
{
    QString p = QUrl(url).path();
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    return p;
}

// The layer's own statements mark parameters with `?`: they become $n,
// numbered after the $n the statement has already (a translated subquery
// wrapped by the layer).
QString numberPlaceholders(const QString &sql)
{
    if (!sql.contains(u'?'))
        return sql;
    static const QRegularExpression token(QStringLiteral("'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"|\\$(\\d+)|\\?"));
    int next = 0;
    for (auto it = token.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty())
            next = qMax(next, m.captured(1).toInt());
    }
    QString out;
    qsizetype at = 0;
    for (auto it = token.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) != u"?")
            continue;
        out += sql.mid(at, m.capturedStart() - at);
        out += u'$' + QString::number(++next);
        at = m.capturedEnd();
    }
    return out + sql.mid(at);
}

// Why a connection's TLS or its binding to it failed, as the description
// of the error (kTlsRefused, the reason's key in brackets, libpq's own
// text); empty when `why` is no such failure.
QString tlsRefusal(const QString &why)
{
    const char *key = nullptr;
    if (why.contains(QLatin1String("channel binding check failed")))
        key = "binding-failed"; // the server saw another certificate than this PC
    else if (why.contains(QLatin1String("channel binding")))
        key = "no-binding"; // md5, password, trust: nothing binds the login to the channel
    else if (why.contains(QLatin1String("does not match host name")))
        key = "certificate-name";
    else if (why.contains(QLatin1String("root certificate file")))
        key = "root-certificate";
    else if (why.contains(QLatin1String("certificate verify failed")) || why.contains(QLatin1String("certificate")))
        key = "certificate";
    else if (why.contains(QLatin1String("does not support SSL")))
        key = "no-tls";
    else if (why.contains(QLatin1String("SSL")))
        key = "tls";
    if (!key)
        return {};
    return QStringLiteral("%1 (%2): %3").arg(QLatin1String(kTlsRefused), QLatin1String(key), why);
}

// A statement that only reads.
bool isRead(const QString &sql)
{
    static const QRegularExpression reads(QStringLiteral("^\\s*\\(?\\s*(SELECT|WITH|VALUES|SHOW)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return reads.match(sql).hasMatch();
}

bool isServerBusyState(const QByteArray &state)
{
    return state == "40001" || state == "40P01" || state == "55P03" || state == "55006";
}

// The errors of a row that breaks a rule of its table (a required value,
// a duplicate key, a text too long, a zero-length text, a validation
// rule): skipped in "skip failing rows" mode, as the file's OR IGNORE
// skips them. Anything else (a foreign key, bad data, a lock) still fails.
bool isRuleState(const QByteArray &state)
{
    return state == "23502" || state == "23505" || state == "23514" || state == "22001";
}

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

EachRow splitRows(const QString &sql)
{
    // Words, quoted names, texts and groups "(...)" at the top level.
    struct Item {
        qsizetype at = 0, end = 0;
        QString word; // lower case; empty for anything but a word
        bool group = false;
    };
    QList<Item> items;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        Item it;
        it.at = i;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            for (++i; i < sql.size(); ++i) {
                if (sql.at(i) == c) {
                    if (i + 1 < sql.size() && sql.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            }
            ++i;
        } else if (c == u'(') {
            int depth = 0;
            for (; i < sql.size(); ++i) {
                const QChar d = sql.at(i);
                if (d == u'\'' || d == u'"') {
                    for (++i; i < sql.size() && sql.at(i) != d; ++i) {
                    }
                } else if (d == u'(') {
                    ++depth;
                } else if (d == u')' && --depth == 0) {
                    break;
                }
            }
            ++i;
            it.group = true;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'$') {
            while (i < sql.size() && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'_' || sql.at(i) == u'$'))
                ++i;
            it.word = sql.mid(it.at, i - it.at).toLower();
        } else {
            ++i;
        }
        it.end = qMin(i, sql.size());
        items << it;
    }
    auto text = [&](qsizetype from, qsizetype to) { return sql.mid(from, to - from).trimmed(); };
    auto find = [&](int from, const char *word) {
        for (int k = from; k < items.size(); ++k)
            if (items[k].word == QLatin1String(word))
                return k;
        return -1;
    };
    // The table: a name, maybe behind its schema.
    auto tableEnd = [&](int k) {
        while (k + 2 < items.size() && sql.at(items[k + 1].at) == u'.')
            k += 2;
        return k;
    };
    EachRow out;
    if (items.size() < 4)
        return out;
    if (items[0].word == u"insert" && items[1].word == u"into") {
        int k = tableEnd(2) + 1;
        if (k < items.size() && items[k].group) {
            const QStringView inner = QStringView(sql).mid(items[k].at + 1).trimmed();
            if (!inner.startsWith(u"SELECT", Qt::CaseInsensitive) && !inner.startsWith(u"WITH", Qt::CaseInsensitive)
                && !inner.startsWith(u"VALUES", Qt::CaseInsensitive))
                ++k; // the column list
        }
        if (k >= items.size())
            return out;
        int end = find(k, "returning");
        for (int on = find(k, "on"); on >= 0 && on + 1 < items.size(); on = find(on + 1, "on")) {
            if (items[on + 1].word == u"conflict") {
                if (end < 0 || on < end)
                    end = on;
                break;
            }
        }
        const qsizetype sourceEnd = end < 0 ? sql.size() : items[end].at;
        if (items[k].word == u"default") {
            out.single = true;
            return out;
        }
        if (items[k].word == u"values") {
            int tuples = 0;
            for (int v = k + 1; v < (end < 0 ? items.size() : end); ++v)
                tuples += items[v].group ? 1 : 0;
            if (tuples <= 1) {
                out.single = true;
                return out;
            }
        }
        out.insert = true;
        out.eachHead = text(0, items[k].at);
        out.rows = text(items[k].at, sourceEnd);
        return out;
    }
    if (items[0].word != u"update")
        return out;
    int k = tableEnd(1);
    QString ref = text(items[k].at, items[k].end);
    const int set = find(k + 1, "set");
    if (set < 0)
        return out;
    if (set > k + 1) // an alias
        ref = text(items[set - 1].at, items[set - 1].end);
    const int where = find(set + 1, "where");
    int from = find(set + 1, "from");
    if (where >= 0 && from > where)
        from = -1; // IS DISTINCT FROM in the condition
    const int returning = find(set + 1, "returning");
    const qsizetype headEnd = where >= 0 ? items[where].at : returning >= 0 ? items[returning].at : sql.size();
    const QString target = text(items[1].at, items[set].at);
    QString rows = QStringLiteral("SELECT DISTINCT %1.\"__vtr_rowid\" FROM %2").arg(ref, target);
    if (from >= 0)
        rows += QStringLiteral(", ") + text(items[from].end, where >= 0 ? items[where].at : headEnd);
    if (where >= 0) {
        out.where = text(items[where].end, returning >= 0 ? items[returning].at : sql.size());
        rows += QStringLiteral(" WHERE ") + out.where;
    }
    out.rows = rows + QStringLiteral(" ORDER BY 1");
    out.eachHead = text(0, headEnd);
    out.ref = ref;
    return out;
}

} // namespace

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

// ---------------------------------------------------------------- values

namespace {

QByteArray paramText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QByteArrayLiteral("-1") : QByteArrayLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', 17);
    default: return storageText(v);
    }
}

// The texts of a statement's values as libpq takes them (null for Null).
void paramTexts(const QList<QVariant> &params, QList<QByteArray> &texts, QList<const char *> &values)
{
    texts.resize(params.size());
    values.resize(params.size());
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant &v = params.at(i);
        if (!v.isValid() || v.isNull()) {
            values[i] = nullptr;
            continue;
        }
        texts[i] = paramText(v);
        values[i] = texts.at(i).constData();
    }
}

QVariant naturalValue(const char *text, int len, Oid type)
{
    const QByteArray b = QByteArray::fromRawData(text, len);
    switch (type) {
    case 16: return b == "t"; // bool
    case 20:
    case 21:
    case 23: { // int8, int2, int4
        const qlonglong v = b.toLongLong();
        if (v >= INT_MIN && v <= INT_MAX)
            return int(v);
        return v;
    }
    case 700:
    case 701:
    case 1700: return b.toDouble(); // float4, float8, numeric
    default: return QString::fromUtf8(text, len);
    }
}

} // namespace

// ---------------------------------------------------------------- cursor

ServerCursor::~ServerCursor()
{
    reset();
    if (m_c->pg && !m_c->closing && !m_name.isEmpty() && session == m_c->session
        && PQstatus(m_c->pg) == CONNECTION_OK) {
        // In an aborted transaction this fails; the name then dies with the session.
        PGresult *r = PQexec(m_c->pg, ("DEALLOCATE " + m_name).constData());
        PQclear(r);
    }
}

void ServerCursor::describe(PGresult *desc)
{
    m_params.resize(PQnparams(desc));
    m_paramTypes.resize(m_params.size());
    for (int i = 0; i < m_paramTypes.size(); ++i)
        m_paramTypes[i] = PQparamtype(desc, i);
    m_readOnly = isRead(m_sql);
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"), QRegularExpression::CaseInsensitiveOption);
    m_returnsId = m_sql.contains(QLatin1String(kRowid)) && returning.match(m_sql).hasMatch() && !m_readOnly;
    bool rowidSeen = false;
    const int n = PQnfields(desc);
    for (int i = 0; i < n; ++i) {
        Col c;
        c.pgIndex = i;
        c.name = QString::fromUtf8(PQfname(desc, i));
        c.type = PQftype(desc, i);
        if (c.name == QLatin1String(kRowid)) {
            // One key column, the one the statement asked for; a "*" also
            // lists the table's own, which is never a field.
            if (!m_injected || rowidSeen)
                continue;
            rowidSeen = true;
            m_cols << c;
            continue;
        }
        const Oid table = PQftable(desc, i);
        const int attnum = PQftablecol(desc, i);
        if (table != InvalidOid && attnum > 0) {
            const ServerConnection::BaseTable &base = m_c->baseTable(table);
            const auto f = base.byAttnum.constFind(attnum);
            if (f != base.byAttnum.cend()) {
                c.table = base.table;
                c.origin = f->name();
                c.jetType = int(f->type());
                c.size = f->size();
                // The name as stored, unless the query gave the column one of its own.
                if (c.name == base.pgName.value(attnum))
                    c.name = f->name();
            }
        }
        if (c.origin.isEmpty() || c.name != c.origin)
            c.name = labels.value(c.name, c.name);
        m_cols << c;
    }
    if (m_returnsId)
        m_cols.clear();
}

int ServerCursor::step()
{
    if (m_result) {
        if (++m_row < PQntuples(m_result))
            return kStepRow;
        return kStepDone;
    }
    m_c->sendQueuedRows(); // this statement may read or change them
    QList<QByteArray> texts;
    QList<const char *> values;
    paramTexts(m_params, texts, values);
    const bool inTransaction = m_c->inTransaction();
    if (!inTransaction)
        m_c->ensureSession();
    if (session != m_c->session)
        prepareAgain(false); // the session it was prepared on is gone
    m_c->syncClock();
    PGconn *pg = m_c->pg;
    // Inside a transaction a failing statement is undone alone, as on the
    // file, instead of spoiling the whole transaction.
    const bool guarded = PQtransactionStatus(pg) == PQTRANS_INTRANS;
    bool checkLayout = std::exchange(m_c->schemaCheckDue, false);
    // A write outside a transaction: the answers read before it may be
    // changed by it; the reads not yet sent go in its trip, after it.
    PGresult *written = nullptr;
    if (!m_readOnly) {
        m_c->dropReadAhead(true);
        if (!guarded && !inTransaction && m_c->aheadUnsent()) {
            const ServerConnection::AheadWrite write{m_name, values};
            written = m_c->sendReadAhead(checkLayout, &write);
            pg = m_c->pg;
        } else {
            m_c->dropReadAhead();
        }
    } else if (!inTransaction && !m_c->ahead.isEmpty()) {
        if (PGresult *kept = m_c->takeReadAhead(m_name, texts, values, checkLayout)) {
            m_c->lastCount = QByteArray(PQcmdTuples(kept)).toInt();
            m_result = kept;
            m_row = 0;
            return PQntuples(kept) > 0 ? kStepRow : kStepDone;
        }
        pg = m_c->pg;
    }
    for (int attempt = 0, restored = 0;; ++attempt) {
        int version = -1;
        PGresult *res = std::exchange(written, nullptr);
        if (!res)
            res = guarded || checkLayout
                            ? runPipelined(values.constData(), int(values.size()), guarded,
                                           checkLayout ? &version : nullptr)
                            : PQexecPrepared(pg, m_name.constData(), int(values.size()), values.constData(), nullptr,
                                             nullptr, 0);
        if (checkLayout) {
            checkLayout = false;
            m_c->noteSchemaVersion(version); // this statement stays lent until it is done
        }
        const ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            m_c->lastCount = QByteArray(PQcmdTuples(res)).toInt();
            m_result = res;
            m_row = 0;
            if (m_returnsId) {
                if (PQntuples(res) > 0) {
                    m_c->lastId = QByteArray(PQgetvalue(res, PQntuples(res) - 1, 0)).toLongLong();
                    m_c->lastNumber =
                        PQnfields(res) > 1 ? QByteArray(PQgetvalue(res, PQntuples(res) - 1, 1)).toLongLong() : 0;
                }
                return kStepDone;
            }
            return PQntuples(res) > 0 ? kStepRow : kStepDone;
        }
        m_c->noteError(res);
        PQclear(res);
        // A write that failed may yet write (its rows one by one, a retry):
        // what was read after it could be older than that.
        if (!m_readOnly)
            m_c->dropReadAhead();
        if (m_c->recoverFromLoss(inTransaction, m_readOnly, restored++)) {
            pg = m_c->pg;
            prepareAgain(false);
            checkLayout = std::exchange(m_c->schemaCheckDue, false);
            continue;
        }
        if (guarded && PQtransactionStatus(pg) == PQTRANS_INERROR) {
            PQclear(PQexec(pg, "ROLLBACK TO SAVEPOINT vtr_stmt"));
            PQclear(PQexec(pg, "RELEASE SAVEPOINT vtr_stmt"));
        }
        const QByteArray &state = m_c->lastState;
        // The table's layout changed since the statement was prepared
        // (here or on another PC): prepared again, it runs as written.
        if ((state == "0A000" && m_c->lastMessage.contains(QLatin1String("cached plan"))) && attempt == 0) {
            prepareAgain();
            continue;
        }
        // Outside a transaction the statement may simply run again; inside
        // one the other side waits for what this transaction holds, so it
        // fails at once and the transaction's scope rolls it back.
        if ((state == "40001" || state == "40P01") && !guarded && attempt < kBusyRetries) {
            QThread::msleep(20 * (attempt + 1));
            continue;
        }
        // Rows that break a rule are skipped and the others written; any
        // other statement (an index over duplicates) fails as on the file.
        if (m_skip && !m_readOnly && isRuleState(state)) {
            const EachRow each = splitRows(m_sql);
            if (each.single) { // the one row is skipped
                m_c->lastCount = 0;
                m_result = PQmakeEmptyPGresult(pg, PGRES_COMMAND_OK);
                m_row = 0;
                return kStepDone;
            }
            if (!each.rows.isEmpty()) {
                if (writeEachRow(each, values) == kStepDone)
                    return kStepDone;
                if ((state == "40001" || state == "40P01") && !guarded && attempt < kBusyRetries) {
                    QThread::msleep(20 * (attempt + 1));
                    continue;
                }
            }
        }
        return kServerError;
    }
}

// The schema version read, SAVEPOINT, the statement and RELEASE, as far as
// asked for, in one round trip (a pipeline); on a failure of the statement
// the transaction is left in error for the caller to roll back to the
// savepoint.
PGresult *ServerCursor::runPipelined(const char *const *values, int n, bool guarded, int *version)
{
    static const char schemaRead[] = "SELECT last_value FROM \"__vtr_schema\"";
    PGconn *pg = m_c->pg;
    const auto readVersion = [version](PGresult *r) {
        if (version && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            *version = int(QByteArray(PQgetvalue(r, 0, 0)).toLongLong() & 0x3fffffff);
    };
    if (PQenterPipelineMode(pg) != 1) {
        if (version) {
            PGresult *r = PQexec(pg, schemaRead);
            readVersion(r);
            PQclear(r);
        }
        if (guarded)
            PQclear(PQexec(pg, "SAVEPOINT vtr_stmt"));
        PGresult *res = PQexecPrepared(pg, m_name.constData(), n, values, nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(res);
        if (guarded && (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK))
            PQclear(PQexec(pg, "RELEASE SAVEPOINT vtr_stmt"));
        return res;
    }
    int queries = 0, schemaAt = -1, statementAt = -1;
    if (version) {
        PQsendQueryParams(pg, schemaRead, 0, nullptr, nullptr, nullptr, nullptr, 0);
        schemaAt = queries++;
    }
    if (guarded) {
        PQsendQueryParams(pg, "SAVEPOINT vtr_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0);
        ++queries;
    }
    PQsendQueryPrepared(pg, m_name.constData(), n, values, nullptr, nullptr, 0);
    statementAt = queries++;
    if (guarded) {
        PQsendQueryParams(pg, "RELEASE SAVEPOINT vtr_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0);
        ++queries;
    }
    PQpipelineSync(pg);
    PGresult *statement = nullptr;
    PGresult *firstError = nullptr;
    for (int query = 0; query < queries && PQstatus(pg) == CONNECTION_OK; ++query) {
        while (PGresult *r = PQgetResult(pg)) {
            if (query == statementAt && !statement) {
                statement = r;
                continue;
            }
            if (query == schemaAt)
                readVersion(r);
            if (!firstError && PQresultStatus(r) == PGRES_FATAL_ERROR)
                firstError = r;
            else
                PQclear(r);
        }
    }
    endPipeline(pg);
    if (!statement || PQresultStatus(statement) == PGRES_PIPELINE_ABORTED) {
        // What ran before it failed (or the session is gone): its error tells.
        if (statement)
            PQclear(statement);
        return firstError ? firstError : PQmakeEmptyPGresult(pg, PGRES_FATAL_ERROR);
    }
    if (firstError)
        PQclear(firstError);
    return statement;
}

void ServerCursor::noteReadAhead()
{
    if (!m_readOnly || session != m_c->session)
        return;
    ServerConnection::AheadRead read;
    read.name = m_name;
    read.session = session;
    QList<const char *> values;
    paramTexts(m_params, read.texts, values);
    for (const char *v : std::as_const(values))
        read.nulls << (v == nullptr);
    for (const ServerConnection::AheadRead &a : std::as_const(m_c->ahead))
        if (!a.sent && a.name == read.name && a.nulls == read.nulls && a.texts == read.texts)
            return; // made known already
    m_c->ahead.append(std::move(read));
}

PGresult *ServerConnection::takeReadAhead(const QByteArray &name, const QList<QByteArray> &texts,
                                          const QList<const char *> &values, bool &checkLayout)
{
    const auto find = [&]() -> qsizetype {
        for (qsizetype i = 0; i < ahead.size(); ++i) {
            const AheadRead &a = ahead.at(i);
            if (a.name != name || a.session != session || a.nulls.size() != values.size())
                continue;
            bool same = true;
            for (qsizetype v = 0; same && v < values.size(); ++v)
                same = a.nulls.at(v) == (values.at(v) == nullptr) && (a.nulls.at(v) || a.texts.at(v) == texts.at(v));
            if (same)
                return i;
        }
        return -1;
    };
    qsizetype at = find();
    if (at < 0)
        return nullptr;
    if (!ahead.at(at).sent) {
        sendReadAhead(checkLayout);
        at = find();
        if (at < 0)
            return nullptr;
    }
    PGresult *result = ahead.at(at).result;
    ahead.removeAt(at);
    return result;
}

// One round trip: the schema version read and every read made known and
// not yet sent, under one sync (one implicit transaction, a single state
// for all of them); with `write`, that statement first under a sync of its
// own (its own implicit transaction, as when it runs alone), the reads
// after it. A read that fails, and those after it in the trip, keep no
// answer; a layout change seen by a version read, or a session lost, drops
// every answer: each read then runs on its own.
PGresult *ServerConnection::sendReadAhead(bool &checkLayout, const AheadWrite *write)
{
    static const char schemaRead[] = "SELECT last_value FROM \"__vtr_schema\"";
    const int generation = schemaGeneration;
    if (PQenterPipelineMode(pg) != 1) {
        dropReadAhead();
        return nullptr;
    }
    const auto readVersion = [this](int &version) {
        while (PGresult *r = PQgetResult(pg)) {
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
                version = int(QByteArray(PQgetvalue(r, 0, 0)).toLongLong() & 0x3fffffff);
            PQclear(r);
        }
    };
    const bool writeCheck = write && checkLayout;
    if (write) {
        if (writeCheck)
            PQsendQueryParams(pg, schemaRead, 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQsendQueryPrepared(pg, write->name.constData(), int(write->values.size()), write->values.constData(), nullptr,
                            nullptr, 0);
        PQpipelineSync(pg);
    }
    // Always with the version: every answer kept was read in the trip that
    // checked the layout, so that its opening needs no check of its own.
    PQsendQueryParams(pg, schemaRead, 0, nullptr, nullptr, nullptr, nullptr, 0);
    QList<qsizetype> sent;
    QList<const char *> values;
    for (qsizetype i = 0; i < ahead.size(); ++i) {
        AheadRead &a = ahead[i];
        if (a.sent || a.session != session)
            continue;
        values.resize(a.texts.size());
        for (qsizetype v = 0; v < a.texts.size(); ++v)
            values[v] = a.nulls.at(v) ? nullptr : a.texts.at(v).constData();
        PQsendQueryPrepared(pg, a.name.constData(), int(values.size()), values.constData(), nullptr, nullptr, 0);
        a.sent = true;
        sent << i;
    }
    PQpipelineSync(pg);
    PGresult *written = nullptr;
    int writeVersion = -1, version = -1;
    if (write && PQstatus(pg) == CONNECTION_OK) {
        if (writeCheck)
            readVersion(writeVersion);
        while (PGresult *r = PQgetResult(pg)) {
            if (!written)
                written = r;
            else
                PQclear(r);
        }
        readToSync(pg); // the write's sync point
    }
    if (PQstatus(pg) == CONNECTION_OK)
        readVersion(version);
    bool failed = false;
    for (const qsizetype i : std::as_const(sent)) {
        if (PQstatus(pg) != CONNECTION_OK)
            break;
        while (PGresult *r = PQgetResult(pg)) {
            if (!failed && !ahead.at(i).result && PQresultStatus(r) == PGRES_TUPLES_OK) {
                ahead[i].result = r;
                continue;
            }
            failed = failed || PQresultStatus(r) != PGRES_TUPLES_OK;
            PQclear(r);
        }
    }
    endPipeline(pg);
    if (writeCheck)
        noteSchemaVersion(writeVersion); // the write stays lent until it is done
    checkLayout = false;
    noteSchemaVersion(version);
    if (PQstatus(pg) != CONNECTION_OK || schemaGeneration != generation) {
        dropReadAhead();
    } else {
        for (qsizetype i = ahead.size() - 1; i >= 0; --i)
            if (ahead.at(i).sent && !ahead.at(i).result)
                ahead.removeAt(i);
    }
    // A write sent always answers: lost on its way, it is never sent again.
    if (write && !written)
        written = PQmakeEmptyPGresult(pg, PGRES_FATAL_ERROR);
    return written;
}

// "Skip failing rows" after the statement failed on a rule: its rows
// written one by one, each under a savepoint of its own, so that those that
// break a rule are skipped and the others written in the statement's order
// (its source's; an UPDATE's by row key), with AutoNumbers, Currency rounding
// and triggers as the statement itself would. The rows go in batches, one
// round trip each (a pipeline); after a row that fails, the next batch
// starts behind it (the rows after it in its batch did not run). All of it
// is one step: in the caller's transaction under a savepoint, else in a
// transaction of its own; any other error undoes it and is the statement's.
int ServerCursor::writeEachRow(const EachRow &each, const QList<const char *> &values)
{
    constexpr int kRowsPerTrip = 100;
    PGconn *pg = m_c->pg;
    const bool own = PQtransactionStatus(pg) == PQTRANS_IDLE;
    auto quiet = [pg](const QByteArray &sql) { PQclear(PQexec(pg, sql.constData())); };
    auto works = [](const PGresult *r) {
        const ExecStatusType st = PQresultStatus(r);
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    };
    PGresult *res = PQexec(pg, own ? "BEGIN" : "SAVEPOINT vtr_each");
    if (!works(res)) {
        m_c->noteError(res);
        PQclear(res);
        return kServerError;
    }
    PQclear(res);
    const QByteArray name = m_name + "_each", savepoint = name + "_sp", release = name + "_rl";
    const QByteArray deallocate = "DEALLOCATE " + name + "; DEALLOCATE " + savepoint + "; DEALLOCATE " + release;
    bool prepared = false;
    auto undo = [&](PGresult *error) {
        m_c->noteError(error);
        PQclear(error);
        quiet(own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT vtr_each; RELEASE SAVEPOINT vtr_each");
        if (prepared)
            quiet(deallocate);
        return kServerError;
    };
    PGresult *rows = PQexecParams(pg, each.rows.toUtf8().constData(), int(values.size()), m_paramTypes.constData(),
                                  values.constData(), nullptr, nullptr, 0);
    if (PQresultStatus(rows) != PGRES_TUPLES_OK)
        return undo(rows);
    QList<Oid> types;
    QString sql;
    if (each.insert) {
        QStringList params;
        for (int c = 0; c < PQnfields(rows); ++c) {
            // A text (a literal among them) is read as the column's own
            // type, as the statement reads its literals.
            const Oid t = PQftype(rows, c);
            types << (t == 25 || t == 705 || t == 1042 || t == 1043 ? 0 : t);
            params << u'$' + QString::number(c + 1);
        }
        sql = each.eachHead + QStringLiteral(" VALUES (") + params.join(QStringLiteral(", ")) + u')';
        if (m_returnsId)
            sql += QStringLiteral(" RETURNING \"__vtr_rowid\"");
    } else {
        types = m_paramTypes;
        types << 20; // the row key, bigint
        sql = each.eachHead + QStringLiteral(" WHERE ")
              + (each.where.isEmpty() ? QString() : u'(' + each.where + QStringLiteral(") AND "))
              + QStringLiteral("%1.\"__vtr_rowid\" = $%2").arg(each.ref).arg(types.size());
    }
    res = PQprepare(pg, name.constData(), sql.toUtf8().constData(), int(types.size()), types.constData());
    if (!works(res)) {
        PQclear(rows);
        return undo(res);
    }
    PQclear(res);
    prepared = true;
    PQclear(PQprepare(pg, savepoint.constData(), "SAVEPOINT vtr_row", 0, nullptr));
    PQclear(PQprepare(pg, release.constData(), "RELEASE SAVEPOINT vtr_row", 0, nullptr));
    const int total = PQntuples(rows);
    int written = 0;
    qint64 lastKey = 0;
    QList<const char *> row(types.size());
    for (int next = 0, trip = kRowsPerTrip; next < total;) {
        const int batch = qMin(total - next, trip);
        if (PQenterPipelineMode(pg) != 1) {
            PQclear(rows);
            return undo(nullptr);
        }
        for (int r = next; r < next + batch; ++r) {
            if (each.insert) {
                for (int c = 0; c < row.size(); ++c)
                    row[c] = PQgetisnull(rows, r, c) ? nullptr : PQgetvalue(rows, r, c);
            } else {
                std::copy(values.cbegin(), values.cend(), row.begin());
                row.last() = PQgetvalue(rows, r, 0);
            }
            PQsendQueryPrepared(pg, savepoint.constData(), 0, nullptr, nullptr, nullptr, 0);
            PQsendQueryPrepared(pg, name.constData(), int(row.size()), row.constData(), nullptr, nullptr, 0);
            PQsendQueryPrepared(pg, release.constData(), 0, nullptr, nullptr, nullptr, 0);
        }
        PQpipelineSync(pg);
        PGresult *error = nullptr;
        int failedQuery = -1;
        for (int q = 0; q < 3 * batch; ++q) {
            while (PGresult *r = PQgetResult(pg)) {
                if (!error && PQresultStatus(r) == PGRES_FATAL_ERROR) {
                    error = r;
                    failedQuery = q;
                    continue;
                }
                if (!error && q % 3 == 1 && works(r)) {
                    written += QByteArray(PQcmdTuples(r)).toInt();
                    if (PQntuples(r) > 0)
                        lastKey = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
                }
                PQclear(r);
            }
        }
        endPipeline(pg);
        if (PQstatus(pg) != CONNECTION_OK || (error && failedQuery % 3 != 1)) {
            PQclear(rows);
            return undo(error);
        }
        if (!error) {
            next += batch;
            trip = qMin(kRowsPerTrip, 2 * trip);
            continue;
        }
        const char *state = PQresultErrorField(error, PG_DIAG_SQLSTATE);
        if (!state || !isRuleState(QByteArray(state))) {
            PQclear(rows);
            return undo(error);
        }
        // The row breaks a rule: it is undone alone and the next one goes on.
        PQclear(error);
        quiet("ROLLBACK TO SAVEPOINT vtr_row; RELEASE SAVEPOINT vtr_row");
        next += failedQuery / 3 + 1;
        trip = qBound(4, 2 * (failedQuery / 3 + 1), kRowsPerTrip); // the rows after it were not run: sent again
    }
    PQclear(rows);
    res = PQexec(pg, own ? "COMMIT" : "RELEASE SAVEPOINT vtr_each");
    if (!works(res))
        return undo(res);
    PQclear(res);
    quiet(deallocate);
    m_c->lastCount = written;
    if (m_returnsId && lastKey)
        m_c->lastId = lastKey;
    m_result = PQmakeEmptyPGresult(pg, PGRES_COMMAND_OK);
    m_row = 0;
    return kStepDone;
}

void ServerCursor::prepareAgain(bool deallocate)
{
    PGconn *pg = m_c->pg;
    if (deallocate)
        PQclear(PQexec(pg, ("DEALLOCATE " + m_name).constData()));
    session = m_c->session;
    PGresult *res = PQprepare(pg, m_name.constData(), m_sql.toUtf8().constData(), 0, nullptr);
    PQclear(res);
    PGresult *desc = PQdescribePrepared(pg, m_name.constData());
    if (PQresultStatus(desc) == PGRES_COMMAND_OK) {
        const QList<QVariant> params = m_params;
        m_cols.clear();
        describe(desc);
        m_params = params;
    }
    PQclear(desc);
}

QVariant ServerCursor::value(int col, int jetType) const
{
    const int i = m_cols.at(col).pgIndex;
    if (PQgetisnull(m_result, m_row, i))
        return {};
    const QVariant v = naturalValue(PQgetvalue(m_result, m_row, i), PQgetlength(m_result, m_row, i), m_cols.at(col).type);
    return jetType < 0 ? v : normalizeValue(v, jetType);
}

// ---------------------------------------------------------------- connection

void ServerConnection::noteError(const PGresult *res) const
{
    const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char *primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char *constraint = res ? PQresultErrorField(res, PG_DIAG_CONSTRAINT_NAME) : nullptr;
    lastState = state ? QByteArray(state) : (pg && PQstatus(pg) != CONNECTION_OK ? QByteArray("08006") : QByteArray("XX000"));
    lastMessage = QString::fromUtf8(primary ? primary : (pg ? PQerrorMessage(pg) : "")).trimmed();
    lastConstraint = QString::fromUtf8(constraint ? constraint : "");
}

PGresult *ServerConnection::run(const QString &sql, const QVariantList &params) const
{
    requireOpen();
    auto *self = const_cast<ServerConnection *>(this);
    self->sendQueuedRows();
    const bool inTx = inTransaction();
    self->ensureSession();
    const QByteArray text = sql.toUtf8();
    QList<QByteArray> texts;
    QList<const char *> values;
    for (const QVariant &v : params) {
        texts << ((!v.isValid() || v.isNull()) ? QByteArray() : paramText(v));
        values << ((!v.isValid() || v.isNull()) ? nullptr : texts.last().constData());
    }
    for (int restored = 0;; ++restored) {
        PGresult *res = PQexecParams(pg, text.constData(), int(values.size()), nullptr, values.constData(), nullptr,
                                     nullptr, 0);
        const ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK)
            return res;
        noteError(res);
        PQclear(res);
        if (restoring || !self->recoverFromLoss(inTx, isRead(sql), restored))
            fail(kServerError);
    }
}

PGconn *ServerConnection::openSession(QString &why, const QElapsedTimer *restoring, int connectMs) const
{
    const QByteArray dbname = cleanUrl(url).toUtf8();
    const QByteArray pw = options.password.toUtf8();
    // The connection is encrypted unless the address says otherwise (its
    // own sslmode, read from dbname, overrides the one before it). A
    // certificate that is not checked (sslmode require) does not show whom
    // the connection reached: the login must then be bound to the TLS
    // channel (SCRAM with channel binding), so that a device in the middle
    // with a certificate of its own cannot log in; a server that does not
    // bind is refused. A dead server or link is noticed within about 10 s:
    // keepalives after 3 s of silence, and no sent data left unacknowledged
    // for longer than 9 s.
    const QUrlQuery query{QUrl(url)};
    const QString mode = query.hasQueryItem(QStringLiteral("sslmode")) ? query.queryItemValue(QStringLiteral("sslmode"))
                                                                      : QStringLiteral("require");
    const char *binding = mode == u"require" ? "require" : "prefer";
    const char *keys[] = {"sslmode",  "channel_binding", "dbname",           "password",           "application_name",
                          "client_encoding", "keepalives", "keepalives_idle", "keepalives_interval",
                          "keepalives_count", "tcp_user_timeout", nullptr};
    const char *vals[] = {"require", binding, dbname.constData(), pw.constData(), "VTRNTLRA", "UTF8", "1", "3", "2", "3",
                          "9000",    nullptr};
    PGconn *c = PQconnectStartParams(keys, vals, 1);
    if (!c) {
        why = QStringLiteral("out of memory");
        return nullptr;
    }
    const QDeadlineTimer deadline(connectMs);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(c) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            why = QStringLiteral("timeout expired");
            PQfinish(c);
            return nullptr;
        }
        pollfd fd{PQsocket(c), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&fd, 1, int(qMin<qint64>(left, 100)));
        if (restoring)
            notifyReconnect(int(qBound(qint64(1), restoring->elapsed(), qint64(INT_MAX)))); // 0 is the start alone
        if (ready == 0)
            continue;
        state = PQconnectPoll(c);
    }
    if (PQstatus(c) != CONNECTION_OK) {
        why = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        return nullptr;
    }
    // The server's farewell to a session it ends is no message for the user.
    PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
    return c;
}

void ServerConnection::connect(const QString &address, const QString &password)
{
    url = address;
    options.password = password;
    QString msg;
    pg = openSession(msg, nullptr);
    if (!pg) {
        const QString where = cleanUrl(url);
        const QString tls = tlsRefusal(msg);
        if (!tls.isEmpty())
            raise(dberr::DiskError, tls);
        if (msg.contains(QLatin1String("does not exist")) && msg.contains(QLatin1String("database")))
            raise(err::DbFileNotFound, QStringLiteral("Could not find the database '%1'.").arg(where));
        if (msg.contains(QLatin1String("password")) || msg.contains(QLatin1String("authentication")))
            raise(err::WrongPassword, QStringLiteral("Not a valid password for %1").arg(where));
        if (msg.contains(QLatin1String("too many")) || msg.contains(QLatin1String("starting up"))
            || msg.contains(QLatin1String("shutting down")))
            raise(err::DbCannotLock, QStringLiteral("The server cannot open '%1' now: %2").arg(where, msg));
        raise(dberr::DiskError, QStringLiteral("Cannot reach the database server for '%1': %2").arg(where, msg));
    }
    setUpSession();
    if (options.queryOnly)
        takeReportRights();
}

void ServerConnection::takeReportRights()
{
    if (execQuiet(QStringLiteral("BEGIN READ WRITE; ") + reportRightsSql() + QStringLiteral("; COMMIT")) != 0) {
        const QString why = lastMessage;
        execQuiet(QStringLiteral("ROLLBACK"));
        raise(dberr::NoReadPermission, reportRightsRefusedText(why));
    }
    if (execQuiet(QStringLiteral("SET ROLE ") + QLatin1String(kReportRole)) != 0)
        raise(dberr::NoReadPermission, reportRightsRefusedText(lastMessage));
}

void ServerConnection::setUpSession()
{
    const int v = PQserverVersion(pg);
    serverVersion = QStringLiteral("%1.%2").arg(v / 10000).arg(v % 10000);
    if (execQuiet(QStringLiteral("SET search_path = public, vtr; SET client_min_messages = warning; "
                                 "SET extra_float_digits = 3; SET standard_conforming_strings = on"))
        != 0)
        fail(kServerError);
    // Date(), Time() and Now() defaults in this PC's local time, as on the file.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    if (!zone.isEmpty())
        execQuiet(QStringLiteral("SET TimeZone = ") + quoteText(QString::fromLatin1(zone)));
    applyBusyTimeout();
    // A query-only connection's statements stop after their time-out
    // (57014, raised as 3234); set with the session, also when it is made anew.
    if (options.statementTimeoutMs > 0
        && execQuiet(QStringLiteral("SET statement_timeout = %1").arg(options.statementTimeoutMs)) != 0)
        fail(kServerError);
    if (options.readOnly)
        execNative(QStringLiteral("SET default_transaction_read_only = on"));
    backendPid = PQbackendPID(pg);
    PGresult *res = run(QStringLiteral("SELECT backend_start::text FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
    backendStart = PQntuples(res) > 0 ? QString::fromUtf8(PQgetvalue(res, 0, 0)) : QString();
    PQclear(res);
}

bool ServerConnection::sessionAlive() const
{
    if (sessionLost())
        return false;
    // A session the server ended (a restart, an administrator) has sent
    // its farewell and closed the link: read it now, before a statement is
    // sent into it.
    pollfd fd{PQsocket(pg), POLLIN, 0};
    for (int reads = 0; reads < 4 && ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)); ++reads) {
        if (!PQconsumeInput(pg))
            break;
        while (PGnotify *n = PQnotifies(pg))
            PQfreemem(n);
    }
    return PQstatus(pg) == CONNECTION_OK;
}

void ServerConnection::dropSession()
{
    if (pg)
        PQfinish(pg); // the old session's prepared statements are gone with it
    pg = nullptr;
    ++session;
    clockSent = false;
    restoreDue = true; // until all is taken again: the next statement tries again
    schemaCheckDue = lastSchemaVersion >= 0; // a layout changed meanwhile is seen with the next statement
}

namespace {
// While a session is made anew: statements fail at once instead of
// restoring again; with `notify`, the reconnect notice is told.
struct Restoring {
    bool &flag;
    bool notify;
    Restoring(bool &f, bool n) : flag(f), notify(n)
    {
        flag = true;
        if (notify)
            notifyReconnect(0);
    }
    ~Restoring()
    {
        flag = false;
        if (notify)
            notifyReconnect(-1);
    }
};
} // namespace

void ServerConnection::restoreSession()
{
    const int oldPid = backendPid;
    const QString oldStart = backendStart;
    dropSession();
    Restoring scope(restoring, true);
    QElapsedTimer since;
    since.start();
    QString why;
    for (;;) {
        pg = openSession(why, &since);
        // A login or database that is no more does not come back by waiting.
        if (pg || since.hasExpired(kRestoreMs) || why.contains(QLatin1String("password"))
            || why.contains(QLatin1String("authentication")) || why.contains(QLatin1String("does not exist")))
            break;
        for (QDeadlineTimer pause(500); !pause.hasExpired() && !since.hasExpired(kRestoreMs);) {
            QThread::msleep(100);
            notifyReconnect(int(qBound(qint64(1), since.elapsed(), qint64(INT_MAX))));
        }
    }
    if (!pg) {
        const QString tls = tlsRefusal(why);
        if (!tls.isEmpty())
            raise(dberr::DiskError, tls);
        raise(dberr::DiskError,
              QStringLiteral("Cannot reach the database server for '%1' again: %2").arg(cleanUrl(url), why));
    }
    resumeSession(oldPid, oldStart);
}

void ServerConnection::resumeSession(int oldPid, const QString &oldStart)
{
    setUpSession();
    // The old session's server process may still live (a lost link is
    // noticed there only later, or it may still be committing): it is ended
    // and waited for, so that what it did is final and its locks are free.
    if (oldPid > 0)
        PQclear(run(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE pid = $1 AND "
                                   "backend_start::text = $2"),
                    {oldPid, oldStart}));
    // After ending the old process, which only the login may.
    if (options.queryOnly)
        takeReportRights();
    // What the session held: the opening's lock and every name, each still
    // marked as this hold's (none other took it after its grace time).
    if (!tryOpeningLock(options.exclusive))
        raise(options.exclusive ? err::DbInUse : err::DbOpenedExclusively,
              QStringLiteral("The database '%1' was taken by another user while the connection was lost.").arg(path));
    for (auto it = heldNames.cbegin(); it != heldNames.cend(); ++it) {
        const bool got = tryNameLock(it->id);
        if (!got
            || noteNames(QStringLiteral("UPDATE vtr.lock_names SET seen = now() WHERE id = $1 AND holder = $2"),
                         {it->id, it->holder})
                   != 1) {
            if (got)
                execQuiet(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(kNameLockClass).arg(it->id));
            raise(err::DbCannotLock,
                  QStringLiteral("The name '%1' was taken by another connection while the connection to the "
                                 "database server was lost.")
                      .arg(it.key()));
        }
    }
    namesSeen.start();
    restoreDue = false;
}

void ServerConnection::keepNames()
{
    if (heldNames.isEmpty() || restoring || closing || txDepth > 0 || trip.active || !queued.isEmpty())
        return;
    if (pg && PQstatus(pg) == CONNECTION_OK
        && (PQtransactionStatus(pg) != PQTRANS_IDLE || PQpipelineStatus(pg) != PQ_PIPELINE_OFF))
        return;
    if (sessionAlive()) {
        keepFailures = 0;
        if (namesSeen.isValid() && !namesSeen.hasExpired(kNameSeenMs))
            return;
        noteNamesQuietly(QStringLiteral("UPDATE vtr.lock_names SET seen = now() WHERE holder IN (%1)").arg(heldMarks()));
        namesSeen.start();
        return;
    }
    if (!nextKeepTry.hasExpired())
        return;
    const int oldPid = backendPid;
    const QString oldStart = backendStart;
    dropSession();
    QString why;
    {
        Restoring scope(restoring, false);
        pg = openSession(why, nullptr, kKeepConnectMs);
    }
    if (!pg) {
        nextKeepTry.setRemainingTime(qMin(kKeepRetryMaxMs, kKeepConnectMs << qMin(keepFailures, 3)));
        ++keepFailures;
        return;
    }
    keepFailures = 0;
    Restoring scope(restoring, false);
    resumeSession(oldPid, oldStart);
}

bool ServerConnection::recoverFromLoss(bool inTransaction, bool read, int restored)
{
    if (!sessionLost())
        return false;
    if (inTransaction) {
        engineRolledBack = txDepth > 0;
        raise(dberr::DiskError, QString::fromLatin1(kSessionLost));
    }
    // A change may have reached the server before the link broke: it is
    // not sent a second time.
    if (!read)
        raise(dberr::DiskError, QString::fromLatin1(kSessionLostUnknown));
    if (restored > 0)
        raise(dberr::DiskError, QString::fromLatin1(kSessionLost));
    restoreSession();
    return true;
}

void ServerConnection::dropLink()
{
    if (pg && PQsocket(pg) >= 0)
        ::shutdown(PQsocket(pg), SHUT_RDWR);
    PQconsumeInput(pg); // libpq learns that the link is gone
}

// The outermost COMMIT writes a token of its own in the transaction. When
// the answer to the COMMIT is lost, the server process of the old session
// is ended and waited for and the token looked up on a new session: there,
// the transaction was stored and the commit returns as usual; missing, it
// was not and the commit fails with 3043.
void ServerConnection::commitOutermost()
{
    const Database::CommitFault fault = takeCommitFault();
    if (options.readOnly || readOnlyTx || engineRolledBack) {
        execNative(QStringLiteral("COMMIT"));
        return;
    }
    const QByteArray token = QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    if (fault == Database::CommitFault::LoseSessionBeforeCommit)
        dropLink();
    // One round trip; the token is the layer's own text, never input.
    PGresult *res = PQexec(pg, "INSERT INTO vtr.commit_tokens (token) VALUES ('" + token + "'); COMMIT");
    bool committed = PQresultStatus(res) == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(res), "COMMIT") == 0;
    if (!committed)
        noteError(res);
    PQclear(res);
    if (committed && fault == Database::CommitFault::LoseCommitAnswer) {
        dropLink(); // the answer came and is thrown away
        committed = false;
    }
    if (committed)
        return;
    if (!sessionLost())
        fail(kServerError); // refused by the server: nothing was stored
    try {
        restoreSession();
    } catch (const AppError &) {
        engineRolledBack = true;
        raise(dberr::DiskError, QString::fromLatin1(kSessionLostUnknown));
    }
    res = run(QStringLiteral("SELECT 1 FROM vtr.commit_tokens WHERE token = $1"), {QString::fromLatin1(token)});
    const bool stored = PQntuples(res) > 0;
    PQclear(res);
    if (stored)
        return;
    engineRolledBack = true;
    raise(dberr::DiskError, QString::fromLatin1(kSessionLost));
}

void ServerConnection::refuseStateChanges(const QString &sql) const
{
    const QStringList names = calledFunctions(sql);
    if (names.isEmpty())
        return;
    QStringList quoted;
    for (QString name : names)
        quoted << u'"' + name.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) + u'"';
    PGresult *res = run(stateChangingFunctionsSql(), {u'{' + quoted.join(u',') + u'}'});
    const QString refused = PQgetisnull(res, 0, 0) ? QString() : QString::fromUtf8(PQgetvalue(res, 0, 0));
    PQclear(res);
    if (!refused.isEmpty())
        raise(dberr::ObjectReadOnly,
              QStringLiteral("A query only reads: it may not call %1, which may change the state of the database "
                             "or of other connections.")
                  .arg(refused));
}

std::unique_ptr<Cursor> ServerConnection::prepareCursor(const QString &given, bool injectedRowid, bool skipFailingRows)
{
    requireOpen();
    sendQueuedRows(); // preparing is synchronous: no trip may be on its way
    // A write after the server ended the transaction (a lost session
    // cannot even prepare): 3246, as on the file.
    if (txDepth > 0 && !isRead(given))
        requireWritable();
    QString sql = numberPlaceholders(given.trimmed());
    while (sql.endsWith(u';'))
        sql.chop(1);
    if (options.queryOnly && changesReportSession(sql))
        raise(dberr::ObjectReadOnly, QStringLiteral("A query only reads: it may not change the session's settings."));
    if (options.queryOnly)
        refuseStateChanges(sql);
    // A new row tells its key, as the file's last insert rowid.
    static const QRegularExpression insertValues(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\"?)([^\"\\s(]+)\\1[\\s(].*\\bVALUES\\b[^;]*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = insertValues.match(sql);
    if (m.hasMatch() && !m.captured(2).startsWith(QLatin1String("__vtr"))
        && !sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive) && !sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive))
        sql += QStringLiteral(" RETURNING ") + quoteIdent(QString::fromLatin1(kRowid));
    const QByteArray name = "vtr_s" + QByteArray::number(++statementNo);
    const bool inTx = inTransaction();
    ensureSession();
    for (int restored = 0;; ++restored) {
        PGresult *res = PQprepare(pg, name.constData(), sql.toUtf8().constData(), 0, nullptr);
        if (PQresultStatus(res) == PGRES_COMMAND_OK) {
            PQclear(res);
            break;
        }
        noteError(res);
        PQclear(res);
        if (!recoverFromLoss(inTx, true, restored)) // preparing changes nothing
            fail(kServerError);
    }
    auto cursor = std::make_unique<ServerCursor>(this, sql, name, injectedRowid, skipFailingRows);
    cursor->session = session;
    cursor->labels = std::move(pendingLabels);
    pendingLabels.clear();
    PGresult *desc = PQdescribePrepared(pg, name.constData());
    if (PQresultStatus(desc) != PGRES_COMMAND_OK) {
        noteError(desc);
        PQclear(desc);
        fail(kServerError);
    }
    cursor->describe(desc);
    PQclear(desc);
    return cursor;
}

namespace {

// A "*" lists the table's key column already (first, as the table has
// it): the key put in front of it would make the name ambiguous where the
// layer wraps the statement.
QString dropSecondKey(const QString &sql)
{
    static const QRegularExpression twice(
        QStringLiteral("^(\\s*SELECT\\s+)(?:DISTINCT\\s+)?\\S+\\.\"__vtr_rowid\" AS \"__vtr_rowid\",\\s*(?=(?:\\S+\\.)?\\*)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = twice.match(sql);
    if (!m.hasMatch() || sql.mid(m.capturedStart(1), m.capturedLength()).contains(QLatin1String("DISTINCT"), Qt::CaseInsensitive))
        return sql;
    return m.captured(1) + sql.mid(m.capturedEnd());
}

} // namespace

QString ServerConnection::translateJet(const QString &jetSql, TranslateInfo *info, bool injectRowid) const
{
    QString sql = translate(jetSql, info, injectRowid, SqlTarget::Server);
    pendingLabels = info->labels;
    if (!injectRowid)
        return sql;
    sql = dropSecondKey(sql);
    if (!info->fetchSql.isEmpty()) {
        // The layer asks for several keys at once by the fetch's last "= ?".
        QString fetch = dropSecondKey(info->fetchSql);
        if (fetch.endsWith(QLatin1String("= $1")))
            fetch = fetch.chopped(2) + u'?';
        info->fetchSql = fetch;
    }
    return sql;
}

QString ServerConnection::translateCondition(const QString &criteria, int paramOffset) const
{
    const QString sql = translate(criteria, nullptr, false, SqlTarget::Server);
    if (paramOffset == 0)
        return sql;
    // The subquery's own parameters come first.
    QString out;
    static const QRegularExpression param(QStringLiteral("'(?:[^']|'')*'|\"(?:[^\"]|\"\")*\"|\\$(\\d+)"));
    qsizetype at = 0;
    for (auto it = param.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        out += sql.mid(at, m.capturedStart() - at);
        out += m.captured(1).isEmpty() ? m.captured(0) : u'$' + QString::number(m.captured(1).toInt() + paramOffset);
        at = m.capturedEnd();
    }
    return out + sql.mid(at);
}

QString ServerConnection::findColumn(int jetType, const QVariant &sample) const
{
    if (jetType < 0) {
        switch (sample.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong: jetType = int(FieldType::Long); break;
        case QMetaType::Double: jetType = int(FieldType::Double); break;
        default: break;
        }
    }
    switch (jetType) {
    case int(FieldType::Boolean):
    case int(FieldType::Byte):
    case int(FieldType::Integer):
    case int(FieldType::Long): return QStringLiteral("CAST(? AS bigint)");
    case int(FieldType::Currency):
    case int(FieldType::Single):
    case int(FieldType::Double): return QStringLiteral("CAST(? AS double precision)");
    case int(FieldType::Date): return QStringLiteral("CAST(? AS text)");
    default: return QStringLiteral("CAST(? AS text) COLLATE ") + QLatin1String(kServerCollation);
    }
}

// The program's own clock (tests set one) reaches Date(), Time() and Now()
// the server evaluates: the session's "vtr.clock" is set to it before every
// statement (a rolled-back transaction takes the setting with it), and
// emptied again once the program's clock is the system's.
void ServerConnection::syncClock()
{
    if (!pg || (!clockIsSet() && !clockSent))
        return;
    clockSent = clockIsSet();
    const QByteArray now = clockSent ? currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1()
                                     : QByteArray();
    const char *values[] = {now.constData()};
    PQclear(PQexecParams(pg, "SELECT set_config('vtr.clock', $1, false)", 1, nullptr, values, nullptr, nullptr, 0));
}

void ServerConnection::execNative(const QString &sql)
{
    requireOpen();
    sendQueuedRows();
    const bool inTx = inTransaction();
    ensureSession();
    syncClock();
    for (int attempt = 0, restored = 0;; ++attempt) {
        PGresult *res = PQexec(pg, sql.toUtf8().constData());
        const ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            lastCount = QByteArray(PQcmdTuples(res)).toInt();
            PQclear(res);
            return;
        }
        noteError(res);
        PQclear(res);
        // BEGIN starts what the session's loss cannot have half done.
        const bool repeatable = isRead(sql) || sql.startsWith(QLatin1String("BEGIN")) || sql.startsWith(QLatin1String("SET "));
        if (!restoring && recoverFromLoss(inTx, repeatable, restored++))
            continue;
        if ((lastState == "40001" || lastState == "40P01") && attempt < kBusyRetries && engineIdle())
            continue;
        if (retryBusy(kServerError) && engineIdle())
            continue;
        fail(kServerError);
    }
}

namespace {
// Rows of Database::executeBatched per round trip: few enough that their
// answers always fit in the sockets' buffers while the rest is sent.
constexpr int kQueuedRowsPerTrip = 500;
// Rows of one INSERT written by one statement of many rows of values.
constexpr int kRowsPerStatement = 100;

// `sql` (the server form of an INSERT of one row of values, its values
// numbered $1..$n) as the INSERT of `rows` such rows, the placeholders of
// row r numbered on by r * n, without the key of each new row the one-row
// form returns (nothing reads the keys of batched rows); empty when it has
// another form.
QString multiRowInsert(const QString &sql, int rows)
{
    static const QRegularExpression values(QStringLiteral("\\bVALUES\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = values.match(sql);
    if (!m.hasMatch() || !sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
        return {};
    const qsizetype open = m.capturedEnd() - 1;
    // The row's closing parenthesis, past quoted texts and nested ones.
    qsizetype close = -1;
    int depth = 0, params = 0;
    for (qsizetype i = open; i < sql.size() && close < 0; ++i) {
        const QChar ch = sql.at(i);
        if (ch == u'\'' || ch == u'"') {
            const qsizetype end = sql.indexOf(ch, i + 1);
            if (end < 0)
                return {};
            i = end;
        } else if (ch == u'$') {
            ++params;
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')' && --depth == 0) {
            close = i;
        }
    }
    QString tail = sql.mid(close + 1);
    if (close < 0 || params == 0 || tail.contains(u'$') || tail.contains(u'('))
        return {};
    if (tail.trimmed().startsWith(QLatin1String("RETURNING"), Qt::CaseInsensitive))
        tail.clear();
    else if (!tail.trimmed().isEmpty())
        return {};
    const QString row = sql.mid(open, close - open + 1);
    QString out = sql.left(open);
    out.reserve(sql.size() + rows * (row.size() + 8));
    for (int r = 0; r < rows; ++r) {
        if (r)
            out += QStringLiteral(", ");
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QChar ch = row.at(i);
            if (ch == u'\'' || ch == u'"') {
                const qsizetype end = row.indexOf(ch, i + 1);
                out += QStringView(row).mid(i, end - i + 1);
                i = end;
            } else if (ch == u'$') {
                qsizetype j = i + 1;
                while (j < row.size() && row.at(j).isDigit())
                    ++j;
                out += u'$' + QString::number(QStringView(row).mid(i + 1, j - i - 1).toInt() + r * params);
                i = j - 1;
            } else {
                out += ch;
            }
        }
    }
    return out + tail;
}
} // namespace

void ServerConnection::queueRow(const QString &jetSql, const QVariantList &params)
{
    if (jetSql != lastQueuedSql || params.size() != lastQueuedParams) {
        // Nothing may be prepared or dropped while a trip is on its way.
        if (trip.active)
            sendQueuedRows();
        // Bad SQL and a wrong number of values fail the call, as execute.
        Statement st = prepareJet(jetSql);
        if (st.cursor()->readOnly() && st.info().isSelect)
            raise(dberr::CannotExecuteSelect, QStringLiteral("Cannot execute a select query."));
        if (st.cursor()->paramCount() != params.size())
            st.bindAll(params);
        lastQueuedSql = jetSql;
        lastQueuedParams = int(params.size());
    }
    queued.append({jetSql, params});
    if (queued.size() < kQueuedRowsPerTrip)
        return;
    // A full trip goes at once, and the server writes it while the caller
    // makes the next one; the answer of the one before is read first.
    if (trip.active) {
        int written = 0;
        const int failed = finishTrip(written);
        if (failed != -1) {
            const int count = int(trip.rows.size());
            sendRows(std::exchange(trip.rows, {}) + std::exchange(queued, {}), failed, count);
            return;
        }
    }
    trip.rows = std::exchange(queued, {});
    startTrip(trip.rows, 0, int(trip.rows.size()), true);
}

void ServerConnection::sendQueuedRows()
{
    int failed = -1, count = 0;
    QList<QueuedRow> rows;
    if (trip.active) {
        int written = 0;
        failed = finishTrip(written);
        count = int(trip.rows.size());
        rows = std::exchange(trip.rows, {});
        if (failed == -1)
            rows.clear();
    }
    rows += std::exchange(queued, {});
    if (rows.isEmpty())
        return;
    lastQueuedSql.clear(); // the next row's statement is checked again (a layout may change now)
    sendRows(rows, failed, count);
}

void ServerConnection::dropQueuedRows()
{
    queued.clear();
    lastQueuedSql.clear();
    if (trip.active) {
        int written = 0;
        finishTrip(written); // its answer read: the rollback undoes it
    }
    trip.rows.clear();
}

// The rows go in trips of kQueuedRowsPerTrip, an INSERT's rows many in one
// statement. A trip that fails is undone whole and goes again row by row;
// where a row fails then, the rows before it go again in a trip of their
// own and the failing row runs alone, exactly as execute runs it, so that
// its error is the one a row-by-row write raises.
void ServerConnection::sendRows(const QList<QueuedRow> &rows, int failed, int count)
{
    int written = 0;
    qsizetype next = 0;
    int size = kQueuedRowsPerTrip;
    bool together = true;
    const auto outcome = [&](int failedAt, int sent) {
        size = kQueuedRowsPerTrip;
        if (failedAt == -1) {
            next += sent;
            together = true;
        } else if (failedAt == -2) {
            size = sent;
            together = false;
        } else if (failedAt > 0) {
            size = failedAt;
        } else {
            written += executeJet(rows.at(next).jetSql, rows.at(next).params, false);
            ++next;
        }
    };
    if (failed != -1) // the first `count` rows are a trip that failed
        outcome(failed, count);
    while (next < rows.size()) {
        const int n = int(qMin<qsizetype>(size, rows.size() - next));
        startTrip(rows, next, n, together);
        outcome(finishTrip(written), n);
    }
    lastCount = written;
}

void ServerConnection::startTrip(const QList<QueuedRow> &rows, qsizetype from, int count, bool together)
{
    // The statements are prepared on this session before the pipeline
    // starts (nothing synchronous runs inside one).
    struct Named {
        QByteArray one, many;
        bool returnsId = false;
    };
    std::map<QString, Named> names;
    if (multiSession != session) {
        multiNames.clear(); // prepared on a session that is gone
        multiSession = session;
    }
    for (qsizetype r = from; r < from + count; ++r) {
        const QString &sql = rows.at(r).jetSql;
        if (names.count(sql))
            continue;
        Statement st = prepareJet(sql);
        auto *cursor = static_cast<ServerCursor *>(st.cursor());
        if (cursor->session != session)
            cursor->prepareAgain(false);
        if (together && !multiNames.contains(cursor->name())) {
            const QString many = multiRowInsert(cursor->sql(), kRowsPerStatement);
            QByteArray name;
            if (!many.isEmpty() && cursor->paramCount() * kRowsPerStatement <= 65535) {
                name = "vtr_m" + QByteArray::number(++statementNo);
                PGresult *res = PQprepare(pg, name.constData(), many.toUtf8().constData(), 0, nullptr);
                if (PQresultStatus(res) != PGRES_COMMAND_OK)
                    name.clear(); // row by row then
                PQclear(res);
            }
            multiNames.insert(cursor->name(), name);
        }
        names.emplace(sql, Named{cursor->name(), together ? multiNames.value(cursor->name()) : QByteArray(),
                                 cursor->returnsId()});
    }
    syncClock();
    trip.active = true;
    trip.sent.clear();
    trip.started = PQenterPipelineMode(pg) == 1;
    if (!trip.started)
        return;
    PQsendQueryParams(pg, "SAVEPOINT vtr_rows", 0, nullptr, nullptr, nullptr, nullptr, 0);
    QList<QByteArray> texts, someTexts;
    QList<const char *> values, someValues;
    for (qsizetype r = from; r < from + count;) {
        const Named &named = names.at(rows.at(r).jetSql);
        qsizetype run = 1;
        while (r + run < from + count && run < kRowsPerStatement && rows.at(r + run).jetSql == rows.at(r).jetSql)
            ++run;
        if (!named.many.isEmpty() && run == kRowsPerStatement) {
            texts.clear();
            values.clear();
            for (qsizetype k = r; k < r + run; ++k) {
                paramTexts(rows.at(k).params, someTexts, someValues);
                for (qsizetype v = 0; v < someValues.size(); ++v) {
                    texts << someTexts.at(v);
                    values << (someValues.at(v) ? texts.last().constData() : nullptr);
                }
            }
            PQsendQueryPrepared(pg, named.many.constData(), int(values.size()), values.constData(), nullptr, nullptr,
                                0);
            trip.sent.append({-1, false});
            r += run;
            continue;
        }
        paramTexts(rows.at(r).params, texts, values);
        PQsendQueryPrepared(pg, named.one.constData(), int(values.size()), values.constData(), nullptr, nullptr, 0);
        trip.sent.append({r - from, named.returnsId});
        ++r;
    }
    PQsendQueryParams(pg, "RELEASE SAVEPOINT vtr_rows", 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQpipelineSync(pg);
}

int ServerConnection::finishTrip(int &written)
{
    trip.active = false;
    if (!trip.started)
        return 0;
    const int queries = int(trip.sent.size()) + 2;
    int failedQuery = -1, tripWritten = 0;
    qint64 id = 0;
    for (int q = 0; q < queries && PQstatus(pg) == CONNECTION_OK; ++q) {
        while (PGresult *r = PQgetResult(pg)) {
            const ExecStatusType st = PQresultStatus(r);
            if (failedQuery < 0 && st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
                failedQuery = q;
                noteError(r);
            } else if (failedQuery < 0 && q >= 1 && q <= trip.sent.size()) {
                tripWritten += QByteArray(PQcmdTuples(r)).toInt();
                if (trip.sent.at(q - 1).returnsId && PQntuples(r) > 0)
                    id = QByteArray(PQgetvalue(r, PQntuples(r) - 1, 0)).toLongLong();
            }
            PQclear(r);
        }
    }
    endPipeline(pg);
    if (failedQuery < 0 && PQstatus(pg) == CONNECTION_OK) {
        written += tripWritten;
        if (id)
            lastId = id;
        return -1;
    }
    PQclear(PQexec(pg, "ROLLBACK TO SAVEPOINT vtr_rows"));
    PQclear(PQexec(pg, "RELEASE SAVEPOINT vtr_rows"));
    if (failedQuery < 1 || failedQuery > trip.sent.size() || PQstatus(pg) != CONNECTION_OK)
        return 0;
    const qsizetype row = trip.sent.at(failedQuery - 1).row;
    return row < 0 ? -2 : int(row);
}

int ServerConnection::execQuiet(const QString &sql)
{
    if (!pg)
        return kServerError;
    PGresult *res = PQexec(pg, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(res);
    const bool ok = st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK;
    if (!ok)
        noteError(res);
    PQclear(res);
    return ok ? 0 : kServerError;
}

void ServerConnection::fail(int, const QString &what) const
{
    noteEngineRollback();
    if (sessionLost())
        raise(dberr::DiskError, QString::fromLatin1(kSessionLost));
    const QString ctx = what.isEmpty() ? lastMessage : what + QStringLiteral(": ") + lastMessage;
    // Errors raised by the layer's own functions: "vtr:<number>:<text>".
    if (lastMessage.startsWith(QLatin1String("vtr:"))) {
        const qsizetype colon = lastMessage.indexOf(u':', 4);
        raise(lastMessage.mid(4, colon - 4).toInt(), lastMessage.mid(colon + 1));
    }
    const QByteArray &s = lastState;
    if (s == "23514") {
        static const QRegularExpression re(QStringLiteral("^vtr_(len|zl)_(.*)$"));
        const auto m = re.match(lastConstraint);
        if (m.hasMatch() && m.captured(1) == u"len")
            raise(err::ValueTooLong,
                  QStringLiteral("The field '%1' is too small to accept the amount of data.").arg(m.captured(2)));
        if (m.hasMatch())
            raise(dberr::ZeroLengthNotAllowed,
                  QStringLiteral("The field '%1' cannot be a zero-length string.").arg(m.captured(2)));
        raise(dberr::ValidationRule, QStringLiteral("Validation rule violated: %1").arg(ctx));
    }
    if (s == "22001")
        raise(err::ValueTooLong, QStringLiteral("The field is too small to accept the amount of data: %1").arg(ctx));
    if (s == "23502")
        raise(dberr::ValueRequired, QStringLiteral("A value is required: %1").arg(ctx));
    if (s == "23505")
        raise(err::DuplicateKey, QStringLiteral("Duplicate value: %1").arg(ctx));
    if (s.startsWith("23"))
        raise(dberr::ValidationRule, QStringLiteral("Validation rule violated: %1").arg(ctx));
    if (isServerBusyState(s))
        raise(dberr::Locked, QStringLiteral("Could not update; currently locked: %1").arg(ctx));
    if (s == "42501" && options.queryOnly)
        raise(dberr::NoReadPermission, reportPermissionText(lastMessage));
    if (s == "25006")
        raise(dberr::ObjectReadOnly, QStringLiteral("Database or object is read-only: %1").arg(ctx));
    if (s == "42P01")
        raise(dberr::TableNotFound, QStringLiteral("Cannot find the input table or query: %1").arg(ctx));
    if (s == "42703")
        raise(err::SqlSyntax, QStringLiteral("Too few parameters: %1").arg(ctx));
    if (s == "42P07" || s == "42701" || s == "42710")
        raise(dberr::ObjectExists, QStringLiteral("Object already exists: %1").arg(ctx));
    // An unknown function is bad SQL as on the file; an operator that does
    // not exist for the two types is the engine's type mismatch.
    if (s == "42883" && lastMessage.startsWith(QLatin1String("function ")))
        raise(err::SqlExpression, QStringLiteral("Undefined function in expression: %1").arg(ctx));
    if (s == "22P02" || s == "42804" || s == "42883" || s == "22003")
        raise(dberr::TypeConversion, QStringLiteral("Data type mismatch: %1").arg(ctx));
    if (s == "22012")
        raise(dberr::DivisionByZero, QStringLiteral("Division by zero: %1").arg(ctx));
    if (s == "57014" && options.statementTimeoutMs > 0)
        raise(dberr::QueryTimeout, QStringLiteral("The query ran longer than %1 seconds and was stopped.")
                                       .arg(options.statementTimeoutMs / 1000.0));
    if (s.startsWith("08") || s == "53100" || s.startsWith("58"))
        raise(dberr::DiskError, QStringLiteral("Disk or network error on the database server: %1").arg(ctx));
    if (s == "42601" && lastMessage.contains(QLatin1String("multiple commands")))
        raise(dberr::TextAfterStatement, QStringLiteral("Characters found after end of SQL statement."));
    if (s.startsWith("42"))
        raise(err::SqlExpression, QStringLiteral("Syntax error in query expression: %1").arg(ctx));
    raise(dberr::EngineError, QStringLiteral("Engine error %1: %2").arg(QString::fromLatin1(s), ctx));
}

QString ServerConnection::convertExpr(const QString &column, int type) const
{
    const QString c = serverIdent(column);
    switch (type) {
    case int(FieldType::Boolean):
        return QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL WHEN CAST(CAST(%1 AS text) AS double precision) <> 0 "
                              "THEN -1 ELSE 0 END)")
            .arg(c);
    case int(FieldType::Byte):
    case int(FieldType::Integer):
    case int(FieldType::Long): return QStringLiteral("round(CAST(CAST(%1 AS text) AS double precision))").arg(c);
    case int(FieldType::Currency):
    case int(FieldType::Single):
    case int(FieldType::Double): return QStringLiteral("CAST(CAST(%1 AS text) AS double precision)").arg(c);
    default: return QStringLiteral("CAST(%1 AS text)").arg(c);
    }
}

void ServerConnection::changePassword(const QString &newPassword)
{
    // The password of the login role: the shop's key as on the file.
    PGresult *user = run(QStringLiteral("SELECT current_user"));
    const QString role = QString::fromUtf8(PQgetvalue(user, 0, 0));
    PQclear(user);
    const QByteArray pw = newPassword.toUtf8(), r = role.toUtf8();
    char *encrypted = PQencryptPasswordConn(pg, pw.constData(), r.constData(), nullptr);
    if (!encrypted)
        raise(dberr::EngineError, QStringLiteral("The password could not be changed."));
    const QString sql = QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(quoteIdent(role), quoteText(QString::fromUtf8(encrypted)));
    PQfreemem(encrypted);
    PQclear(run(sql));
    options.password = newPassword;
}

namespace {

// This PC, as a holder's row names it (empty when it cannot be told).
const QString &thisMachine()
{
    static const QString id = QString::fromLatin1(QSysInfo::machineUniqueId());
    return id;
}

bool processAlive(qint64 pid)
{
    return pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

bool ServerConnection::holdName(const QString &name)
{
    if (heldNames.contains(name))
        return false;
    int id = 0;
    bool locked = false;
    try {
        // The name's number is committed at once (a read-only opening makes
        // it in a transaction of its own: lock bookkeeping, as the file's
        // lock files), so that no other session can give the name another.
        if (options.readOnly)
            execNative(QStringLiteral("START TRANSACTION READ WRITE"));
        PGresult *res = run(QStringLiteral("SELECT vtr.lock_name_id($1)"), {name});
        id = QByteArray(PQgetvalue(res, 0, 0)).toInt();
        PQclear(res);
        if (options.readOnly)
            execNative(QStringLiteral("COMMIT"));
        if (!tryNameLock(id))
            return false;
        locked = true;
        // Its last holder may have lost its session and be on its way back:
        // the name stays its own for the grace time after it was last seen
        // (a server that restarted meanwhile counts from its start), unless
        // it was a process of this PC that has ended.
        res = run(QStringLiteral("SELECT holder IS NOT NULL AND greatest(seen, pg_postmaster_start_time()) > now() - "
                                 "make_interval(secs => $2), host, pid FROM vtr.lock_names WHERE id = $1"),
                  {id, Database::kNameGraceSeconds});
        const bool recent = PQntuples(res) > 0 && *PQgetvalue(res, 0, 0) == 't';
        const QString host = PQntuples(res) > 0 ? QString::fromUtf8(PQgetvalue(res, 0, 1)) : QString();
        const qint64 pid = PQntuples(res) > 0 ? QByteArray(PQgetvalue(res, 0, 2)).toLongLong() : 0;
        PQclear(res);
        if (recent && !(!host.isEmpty() && host == thisMachine() && !processAlive(pid))) {
            execQuiet(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(kNameLockClass).arg(id));
            return false;
        }
        const QString holder = QUuid::createUuid().toString(QUuid::Id128);
        noteNames(QStringLiteral("UPDATE vtr.lock_names SET holder = $2, host = $3, pid = $4, seen = now() WHERE id = $1"),
                  {id, holder, thisMachine(), qint64(::getpid())});
        heldNames.insert(name, HeldName{id, holder});
        namesSeen.start();
        return true;
    } catch (const AppError &e) {
        if (!engineIdle())
            execQuiet(QStringLiteral("ROLLBACK"));
        if (locked)
            execQuiet(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(kNameLockClass).arg(id));
        raise(err::DbCannotLock, QStringLiteral("Cannot lock the name '%1' on '%2': %3").arg(name, path, e.description()));
    }
}

int ServerConnection::noteNames(const QString &sql, const QVariantList &params)
{
    const bool own = options.readOnly && engineIdle();
    try {
        if (own)
            execNative(QStringLiteral("START TRANSACTION READ WRITE"));
        PGresult *res = run(sql, params);
        const int rows = QByteArray(PQcmdTuples(res)).toInt();
        PQclear(res);
        if (own)
            execNative(QStringLiteral("COMMIT"));
        return rows;
    } catch (const AppError &) {
        if (own && pg && PQstatus(pg) == CONNECTION_OK && PQtransactionStatus(pg) != PQTRANS_IDLE)
            PQclear(PQexec(pg, "ROLLBACK"));
        throw;
    }
}

void ServerConnection::noteNamesQuietly(const QString &sql)
{
    if (!pg || PQstatus(pg) != CONNECTION_OK || PQtransactionStatus(pg) != PQTRANS_IDLE
        || PQpipelineStatus(pg) != PQ_PIPELINE_OFF)
        return;
    // A time seen need not wait for the disk: one lost with a crash of the
    // server is a time the server's start stands in for.
    const QString text = QStringLiteral("START TRANSACTION READ WRITE; SET LOCAL synchronous_commit = off; ") + sql
                         + QStringLiteral("; COMMIT");
    PQclear(PQexec(pg, text.toUtf8().constData()));
    if (PQstatus(pg) == CONNECTION_OK && PQtransactionStatus(pg) != PQTRANS_IDLE)
        PQclear(PQexec(pg, "ROLLBACK"));
}

QString ServerConnection::heldMarks() const
{
    QStringList marks;
    for (const HeldName &h : heldNames)
        marks << quoteText(h.holder);
    return marks.join(QStringLiteral(", "));
}

bool ServerConnection::tryOpeningLock(bool exclusive) const
{
    PGresult *res = run(QStringLiteral("SELECT %1(%2, %3)")
                            .arg(exclusive ? QStringLiteral("pg_try_advisory_lock") : QStringLiteral("pg_try_advisory_lock_shared"))
                            .arg(kLockClass)
                            .arg(kLockObject));
    const bool got = *PQgetvalue(res, 0, 0) == 't';
    PQclear(res);
    return got;
}

bool ServerConnection::tryNameLock(int id) const
{
    PGresult *res = run(QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(kNameLockClass).arg(id));
    const bool got = *PQgetvalue(res, 0, 0) == 't';
    PQclear(res);
    return got;
}

void ServerConnection::releaseSessionLocks()
{
    if (PQstatus(pg) != CONNECTION_OK || PQpipelineStatus(pg) != PQ_PIPELINE_OFF)
        return;
    // The names are let go on purpose: free at once for the next holder.
    QString sql = PQtransactionStatus(pg) == PQTRANS_IDLE ? QString() : QStringLiteral("ROLLBACK; ");
    if (!heldNames.isEmpty()) {
        const QString update =
            QStringLiteral("UPDATE vtr.lock_names SET holder = NULL, seen = NULL WHERE holder IN (%1); ").arg(heldMarks());
        sql += options.readOnly ? QStringLiteral("START TRANSACTION READ WRITE; ") + update + QStringLiteral("COMMIT; ")
                                : update;
    }
    sql += QStringLiteral("SELECT pg_advisory_unlock_all()");
    if (!PQsendQuery(pg, sql.toUtf8().constData()))
        return;
    // A server that no longer answers must not hold up the close: wait at
    // most two seconds, then the session's end frees the locks.
    QDeadlineTimer deadline(2000);
    while (PQflush(pg) > 0 || PQisBusy(pg)) {
        pollfd fd{PQsocket(pg), short(POLLIN | POLLOUT), 0};
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || ::poll(&fd, 1, int(left)) <= 0 || !PQconsumeInput(pg))
            return;
    }
    while (PGresult *res = PQgetResult(pg))
        PQclear(res);
}

void ServerConnection::releaseName(const QString &name)
{
    const auto it = heldNames.constFind(name);
    if (it == heldNames.cend())
        return;
    // Let go on purpose: free at once for the next holder. Inside a
    // transaction the row is left (it would go with a rollback); the name
    // is then free once its grace time has passed.
    noteNamesQuietly(QStringLiteral("UPDATE vtr.lock_names SET holder = NULL, seen = NULL WHERE id = %1 AND holder = %2")
                         .arg(it->id)
                         .arg(quoteText(it->holder)));
    // Fails only with a lost session, which took the lock with it.
    execQuiet(QStringLiteral("SELECT pg_advisory_unlock(%1, %2)").arg(kNameLockClass).arg(it->id));
    heldNames.erase(it);
}

const ServerConnection::BaseTable &ServerConnection::baseTable(Oid oid)
{
    const auto known = baseTables.constFind(oid);
    if (known != baseTables.cend() && known->generation == schemaGeneration)
        return *known;
    // Kept only once it is read whole: a read that fails (a lost link)
    // leaves no entry behind, and the next statement reads again.
    BaseTable b = readBaseTable(oid);
    b.generation = schemaGeneration;
    return baseTables[oid] = std::move(b);
}

ServerConnection::BaseTable ServerConnection::readBaseTable(Oid oid)
{
    BaseTable b;
    if (takeLayoutReadFault())
        dropLink();
    PGresult *res = run(QStringLiteral("SELECT c.relname, a.attnum, a.attname FROM pg_class c JOIN pg_attribute a ON "
                                       "a.attrelid = c.oid WHERE c.oid = $1 AND a.attnum > 0 AND NOT a.attisdropped"),
                        {qlonglong(oid)});
    QHash<QString, int> attnumOf;
    QString relname;
    for (int i = 0; i < PQntuples(res); ++i) {
        relname = QString::fromUtf8(PQgetvalue(res, i, 0));
        const int attnum = QByteArray(PQgetvalue(res, i, 1)).toInt();
        const QString name = QString::fromUtf8(PQgetvalue(res, i, 2));
        attnumOf.insert(name, attnum);
        b.pgName.insert(attnum, name);
    }
    PQclear(res);
    if (relname.isEmpty() || relname.startsWith(QLatin1String("__vtr")))
        return b;
    b.table = storedTableName(relname);
    if (b.table.isEmpty())
        return b;
    for (const Field &f : readFields(b.table)) {
        const int attnum = attnumOf.value(f.name().toLower(), -1);
        if (attnum > 0)
            b.byAttnum.insert(attnum, f);
    }
    return b;
}

// ---------------------------------------------------------------- catalogue

void ServerConnection::ensureCatalogue()
{
    if (catalogueReady)
        return;
    PGresult *has = run(QStringLiteral("SELECT to_regclass('\"__vtr_fields\"') IS NOT NULL AND "
                                       "to_regclass('\"__vtr_schema\"') IS NOT NULL"));
    catalogueReady = *PQgetvalue(has, 0, 0) == 't';
    PQclear(has);
    if (catalogueReady)
        return;
    execNative(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl text NOT NULL, name text NOT NULL, type integer NOT "
                              "NULL, size integer NOT NULL, attributes integer NOT NULL, dflt text, dfltkind integer "
                              "NOT NULL, azl integer NOT NULL, req integer NOT NULL, PRIMARY KEY (tbl, name))")
                   .arg(quoteIdent(QString::fromLatin1(kFieldsTable))));
    execNative(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS \"__vtr_schema\""));
    catalogueReady = true;
}

// Every layout change through the layer draws a number from a sequence;
// every connection compares the last one with what it saw (read with the
// first step of each recordset opened, in the same round trip), as the
// file's schema version.
int ServerConnection::schemaVersion()
{
    if (!catalogueReady)
        ensureCatalogue();
    if (lastSchemaVersion < 0)
        return readSchemaVersion();
    schemaCheckDue = true;
    return lastSchemaVersion;
}

int ServerConnection::readSchemaVersion()
{
    PGresult *res = PQexec(pg, "SELECT last_value FROM \"__vtr_schema\"");
    const int v = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0
                      ? int(QByteArray(PQgetvalue(res, 0, 0)).toLongLong() & 0x3fffffff)
                      : -1;
    PQclear(res);
    return v;
}

void ServerConnection::noteSchemaChange()
{
    ++schemaGeneration;
    execNative(QStringLiteral("SELECT nextval('\"__vtr_schema\"')"));
}

namespace {
const char kUserTables[] = "SELECT c.relname, (SELECT f.tbl FROM \"__vtr_fields\" f WHERE lower(f.tbl) = c.relname "
                           "LIMIT 1) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                           "n.nspname = 'public' AND c.relkind IN ('r', 'p') AND c.relname NOT LIKE '\\_\\_vtr%'";
}

void ServerConnection::restartAutoNumbers()
{
    for (const QString &table : tableNames())
        for (const Field &f : readFields(table))
            if (f.isAutoIncrement())
                execNative(QStringLiteral("SELECT setval('%1', coalesce((SELECT max(%2) FROM %3), 1), "
                                          "EXISTS (SELECT 1 FROM %3))")
                               .arg(sequenceOf(table), serverIdent(f.name()), serverIdent(table)));
}

QStringList ServerConnection::tableNames()
{
    ensureCatalogue();
    PGresult *res = run(QString::fromLatin1(kUserTables) + QStringLiteral(" ORDER BY c.oid"));
    QStringList names;
    for (int i = 0; i < PQntuples(res); ++i)
        names << QString::fromUtf8(PQgetvalue(res, i, PQgetisnull(res, i, 1) ? 0 : 1));
    PQclear(res);
    return names;
}

QString ServerConnection::storedTableName(const QString &name) const
{
    const_cast<ServerConnection *>(this)->ensureCatalogue();
    PGresult *res = run(QString::fromLatin1(kUserTables) + QStringLiteral(" AND c.relname = $1"), {name.toLower()});
    QString out;
    if (PQntuples(res) > 0)
        out = QString::fromUtf8(PQgetvalue(res, 0, PQgetisnull(res, 0, 1) ? 0 : 1));
    PQclear(res);
    return out;
}

QList<Field> ServerConnection::readFields(const QString &table)
{
    ensureCatalogue();
    struct Cat {
        Field f;
        int kind;
    };
    QHash<QString, Field> cat;
    {
        PGresult *res = run(QStringLiteral("SELECT name, type, size, attributes, dflt, dfltkind, azl, req FROM %1 "
                                           "WHERE lower(tbl) = $1")
                                .arg(quoteIdent(QString::fromLatin1(kFieldsTable))),
                            {table.toLower()});
        for (int i = 0; i < PQntuples(res); ++i) {
            auto num = [&](int c) { return QByteArray(PQgetvalue(res, i, c)).toInt(); };
            Field f(QString::fromUtf8(PQgetvalue(res, i, 0)));
            f.setType(FieldType(num(1)));
            f.setSize(num(2));
            f.setAttributes(num(3));
            f.setDefaultValue(defaultFromCatalogue(num(5), QString::fromUtf8(PQgetvalue(res, i, 4))));
            f.setAllowZeroLength(num(6) != 0);
            f.setRequired(num(7) != 0);
            cat.insert(f.name().toLower(), f);
        }
        PQclear(res);
    }
    PGresult *res = run(QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull FROM "
                                       "pg_attribute a WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT "
                                       "a.attisdropped AND a.attname <> '__vtr_rowid' ORDER BY a.attnum"),
                        {QStringLiteral("public.") + serverIdent(table)});
    QList<Field> out;
    for (int i = 0; i < PQntuples(res); ++i) {
        const QString name = QString::fromUtf8(PQgetvalue(res, i, 0));
        Field f(name);
        const auto it = cat.constFind(name);
        if (it != cat.cend()) {
            f = *it;
        } else {
            // A column made by plain SQL: what its type tells.
            const QString t = QString::fromUtf8(PQgetvalue(res, i, 1));
            if (t == u"smallint")
                f.setType(FieldType::Integer);
            else if (t == u"integer" || t == u"bigint")
                f.setType(FieldType::Long);
            else if (t == u"real")
                f.setType(FieldType::Single);
            else if (t == u"double precision" || t.startsWith(QLatin1String("numeric")))
                f.setType(FieldType::Double);
            else if (t == u"boolean")
                f.setType(FieldType::Boolean);
            else if (t.startsWith(QLatin1String("character varying("))) {
                f.setType(FieldType::Text);
                f.setSize(t.mid(18).chopped(1).toInt());
            } else
                f.setType(FieldType::Memo);
            f.setAllowZeroLength(true);
            f.setRequired(*PQgetvalue(res, i, 2) == 't');
        }
        f.setOrdinalPosition(i);
        out.append(f);
    }
    PQclear(res);
    return out;
}

void ServerConnection::writeCatalogue(const QString &table, const QList<Field> &fields)
{
    ensureCatalogue();
    noteSchemaChange();
    const QString cat = quoteIdent(QString::fromLatin1(kFieldsTable));
    PQclear(run(QStringLiteral("DELETE FROM %1 WHERE lower(tbl) = $1").arg(cat), {table.toLower()}));
    for (const Field &f : fields) {
        QString stored;
        const int kind = classifyDefault(f.defaultValue(), stored);
        PQclear(run(QStringLiteral("INSERT INTO %1 (tbl, name, type, size, attributes, dflt, dfltkind, azl, req) "
                                   "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)")
                        .arg(cat),
                    {table, f.name(), int(f.type()), f.size(), f.attributes(),
                     kind == NoDefault ? QVariant() : QVariant(stored), kind, f.allowZeroLength() ? 1 : 0,
                     f.required() ? 1 : 0}));
    }
}

QString ServerConnection::columnSql(const Field &f) const
{
    const QString q = serverIdent(f.name());
    QString s = q + u' ';
    switch (f.type()) {
    case FieldType::Boolean:
    case FieldType::Byte:
    case FieldType::Integer: s += QStringLiteral("smallint"); break;
    case FieldType::Long: s += QStringLiteral("integer"); break;
    case FieldType::Single: s += QStringLiteral("real"); break;
    case FieldType::Currency:
    case FieldType::Double: s += QStringLiteral("double precision"); break;
    case FieldType::Date: s += QStringLiteral("text COLLATE \"C\""); break;
    case FieldType::Text:
    case FieldType::Memo: s += QStringLiteral("text COLLATE ") + QLatin1String(kServerCollation); break;
    }
    if (f.isAutoIncrement())
        s += QStringLiteral(" UNIQUE");
    if (f.required() || f.isAutoIncrement())
        s += QStringLiteral(" NOT NULL");
    QString stored;
    const DefaultKind kind = classifyDefault(f.defaultValue(), stored);
    QString d;
    if (kind == Expr)
        d = stored == u"Date()" ? QStringLiteral("vtr.date()")
            : stored == u"Time()" ? QStringLiteral("vtr.time()")
                                   : QStringLiteral("vtr.now()");
    else
        d = defaultSql(f);
    if (!d.isEmpty())
        s += QStringLiteral(" DEFAULT ") + d;
    if (f.type() == FieldType::Text)
        s += QStringLiteral(" CONSTRAINT %1 CHECK (char_length(%2) <= %3)")
                 .arg(quoteIdent(QStringLiteral("vtr_len_") + f.name()), q)
                 .arg(f.size() > 0 ? f.size() : 50);
    if ((f.type() == FieldType::Text || f.type() == FieldType::Memo) && !f.allowZeroLength())
        s += QStringLiteral(" CONSTRAINT %1 CHECK (%2 <> '')").arg(quoteIdent(QStringLiteral("vtr_zl_") + f.name()), q);
    return s;
}

// The catalogue, the AutoNumber's sequence and the Currency rounding of a
// table just made or rebuilt.
void ServerConnection::finishTable(const QString &table, const QList<Field> &fields)
{
    const QString t = serverIdent(table);
    writeCatalogue(table, fields);
    for (const Field &f : fields) {
        if (!f.isAutoIncrement())
            continue;
        // Never reused: the sequence outlives rebuilds and goes on after the highest number.
        execNative(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(sequenceOf(table)));
        execNative(QStringLiteral("SELECT setval('%1', greatest((SELECT last_value FROM %1), (SELECT max(%2) FROM %3), 1), "
                                  "(SELECT is_called FROM %1) OR EXISTS (SELECT 1 FROM %3))")
                       .arg(sequenceOf(table), serverIdent(f.name()), t));
        execNative(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT nextval('%3')")
                       .arg(t, serverIdent(f.name()), sequenceOf(table)));
    }
    // Currency columns hold values rounded to four places (half to even on
    // the ten-thousandths, as vtr::Currency), whatever wrote them.
    // (`rounding` collects the trigger's statements.)
    QStringList rounding;
    for (const Field &f : fields) {
        if (f.type() != FieldType::Currency)
            continue;
        const QString c = QStringLiteral("NEW.") + serverIdent(f.name());
        rounding << QStringLiteral("%1 := round(sign(%1 * 1e9) * floor(abs(%1 * 1e9) + 0.5) / 1e5) / 10000.0;").arg(c);
    }
    // A row written with a number of its own moves the AutoNumber past it,
    // as on the file.
    for (const Field &f : fields) {
        if (!f.isAutoIncrement())
            continue;
        const QString c = QStringLiteral("NEW.") + serverIdent(f.name());
        rounding << QStringLiteral("IF %1 >= (SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM %2) "
                                   "THEN PERFORM setval('%2', %1); END IF;")
                        .arg(c, sequenceOf(table));
    }
    const QString fn = quoteIdent(QStringLiteral("__vtr_cur_") + table.toLower());
    execNative(QStringLiteral("DROP TRIGGER IF EXISTS vtr_currency ON %1").arg(t));
    if (rounding.isEmpty()) {
        execNative(QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(fn));
        return;
    }
    execNative(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $vtr$ BEGIN %2 "
                              "RETURN NEW; END $vtr$")
                   .arg(fn, rounding.join(u' ')));
    execNative(QStringLiteral("CREATE TRIGGER vtr_currency BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW EXECUTE "
                              "FUNCTION %2()")
                   .arg(t, fn));
}

void ServerConnection::createTable(const QString &table, const QList<Field> &given)
{
    if (given.isEmpty())
        raise(dberr::NoFieldDefined, QStringLiteral("No field defined; cannot append table '%1'.").arg(table));
    const QList<Field> fields = cleanFields(given);
    if (!storedTableName(table).isEmpty())
        raise(dberr::ObjectExists, QStringLiteral("Table '%1' already exists.").arg(table));
    QStringList cols{quoteIdent(QString::fromLatin1(kRowid)) + QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY")};
    for (const Field &f : fields)
        cols << columnSql(f);
    begin();
    try {
        execNative(QStringLiteral("CREATE TABLE %1 (%2)").arg(serverIdent(table), cols.join(QStringLiteral(", "))));
        finishTable(table, fields);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

// Takes `table` for a layout change before anything of it is read, as the
// file takes its write lock first: while another till holds rows of it, the
// busy prompt is asked after the busy timeout and the lock waited for again
// (under a savepoint, so that the transaction stays usable between tries).
void ServerConnection::lockForLayoutChange(const QString &table)
{
    const QByteArray sql = QStringLiteral("SAVEPOINT vtr_lock; LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE; "
                                          "RELEASE SAVEPOINT vtr_lock")
                               .arg(serverIdent(table))
                               .toUtf8();
    for (;;) {
        PGresult *res = PQexec(pg, sql.constData());
        const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        if (!ok)
            noteError(res);
        PQclear(res);
        if (ok)
            return;
        PQclear(PQexec(pg, "ROLLBACK TO SAVEPOINT vtr_lock"));
        PQclear(PQexec(pg, "RELEASE SAVEPOINT vtr_lock"));
        if (!retryBusy(kServerError))
            fail(kServerError);
    }
}

void ServerConnection::dropTable(const QString &stored)
{
    begin();
    try {
        lockForLayoutChange(stored);
        dropStatements();
        noteSchemaChange();
        execNative(QStringLiteral("DROP TABLE %1").arg(serverIdent(stored)));
        execNative(QStringLiteral("DROP FUNCTION IF EXISTS %1()").arg(quoteIdent(QStringLiteral("__vtr_cur_") + stored.toLower())));
        PQclear(run(QStringLiteral("DELETE FROM %1 WHERE lower(tbl) = $1").arg(quoteIdent(QString::fromLatin1(kFieldsTable))),
                    {stored.toLower()}));
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

void ServerConnection::rebuildTable(const QString &table, const QList<Field> &given, const QStringList &sources)
{
    const QList<Field> fields = cleanFields(given);
    const QString t = serverIdent(table);
    const QString tmp = quoteIdent(QStringLiteral("__vtr_rebuild"));
    const QString rowid = quoteIdent(QString::fromLatin1(kRowid));
    begin();
    try {
        lockForLayoutChange(table);
        QStringList indexes;
        {
            // Every index but those of the table's own constraints (row key,
            // AutoNumber), which the new table makes itself.
            PGresult *res = run(QStringLiteral("SELECT pg_get_indexdef(i.indexrelid) FROM pg_index i WHERE i.indrelid = "
                                               "to_regclass($1) AND NOT EXISTS (SELECT 1 FROM pg_constraint k "
                                               "WHERE k.conindid = i.indexrelid)"),
                                {QStringLiteral("public.") + t});
            for (int i = 0; i < PQntuples(res); ++i)
                indexes << QString::fromUtf8(PQgetvalue(res, i, 0));
            PQclear(res);
        }
        execNative(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tmp));
        QStringList cols{rowid + QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY")}, names{rowid},
            exprs{rowid};
        for (int i = 0; i < fields.size(); ++i) {
            cols << columnSql(fields.at(i));
            names << serverIdent(fields.at(i).name());
            exprs << sources.value(i, QStringLiteral("NULL"));
        }
        execNative(QStringLiteral("CREATE TABLE %1 (%2)").arg(tmp, cols.join(QStringLiteral(", "))));
        execNative(QStringLiteral("INSERT INTO %1 (%2) OVERRIDING SYSTEM VALUE SELECT %3 FROM %4")
                       .arg(tmp, names.join(u','), exprs.join(u','), t));
        execNative(QStringLiteral("DROP TABLE %1").arg(t));
        execNative(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tmp, t));
        execNative(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), greatest((SELECT max(%3) FROM %1), 1))")
                       .arg(t, QString::fromLatin1(kRowid), rowid));
        finishTable(table, fields);
        for (const QString &ix : std::as_const(indexes)) {
            // An index over a column that is gone goes with it.
            execQuiet(QStringLiteral("SAVEPOINT vtr_ix"));
            if (execQuiet(ix) != 0)
                execQuiet(QStringLiteral("ROLLBACK TO SAVEPOINT vtr_ix"));
            execQuiet(QStringLiteral("RELEASE SAVEPOINT vtr_ix"));
        }
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

qint64 ServerConnection::reserveAutoNumber(const QString &table)
{
    PGresult *res = run(QStringLiteral("SELECT nextval('%1')").arg(sequenceOf(table)));
    const qint64 v = QByteArray(PQgetvalue(res, 0, 0)).toLongLong();
    PQclear(res);
    return v;
}

// Sequences stand outside transactions: this reads the number nextval
// would give now, also inside a read-only snapshot.
qint64 ServerConnection::peekAutoNumber(const QString &table)
{
    PGresult *res =
        run(QStringLiteral("SELECT CASE WHEN is_called THEN last_value + 1 ELSE last_value END FROM %1").arg(sequenceOf(table)));
    const qint64 v = QByteArray(PQgetvalue(res, 0, 0)).toLongLong();
    PQclear(res);
    return v;
}

// ---------------------------------------------------------------- opening

bool isServerPath(const QString &path)
{
    return path.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || path.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::shared_ptr<Connection> openServer(const QString &url, const OpenOptions &options)
{
    auto conn = std::make_shared<ServerConnection>();
    conn->path = cleanUrl(url);
    conn->options = options;
    conn->connect(url, options.password);
    refuseUnusableEncoding(conn->pg);
    if (!conn->tryOpeningLock(options.exclusive)) {
        // Exclusive: in use (3045), unless someone holds it alone (3356).
        if (options.exclusive && conn->tryOpeningLock(false)) {
            conn->execQuiet(QStringLiteral("SELECT pg_advisory_unlock_shared(%1, %2)").arg(kLockClass).arg(kLockObject));
            raise(err::DbInUse, QStringLiteral("The database '%1' is already in use.").arg(conn->path));
        }
        raise(err::DbOpenedExclusively,
              QStringLiteral("The database '%1' is opened exclusively by another user.").arg(conn->path));
    }
    if (!options.readOnly) {
        // The layer's functions and collation as this program knows them.
        PGresult *has = conn->run(QStringLiteral("SELECT to_regproc('vtr.setup_version') IS NOT NULL"));
        const bool known = *PQgetvalue(has, 0, 0) == 't';
        PQclear(has);
        int version = 0;
        if (known) {
            PGresult *v = conn->run(QStringLiteral("SELECT vtr.setup_version()"));
            version = QByteArray(PQgetvalue(v, 0, 0)).toInt();
            PQclear(v);
        }
        if (version < kServerSetupVersion)
            conn->execNative(serverSetupSql());
        // A commit's token is looked up only just after its commit.
        conn->execQuiet(QStringLiteral("DELETE FROM vtr.commit_tokens WHERE made < now() - interval '2 days'"));
    }
    return conn;
}

std::shared_ptr<Connection> createServer(const QString &url, const QString &password)
{
    const QString name = databaseName(url);
    if (name.isEmpty())
        raise(err::DbFileNotFound, QStringLiteral("No database named in '%1'.").arg(cleanUrl(url)));
    {
        ServerConnection maintenance;
        maintenance.path = cleanUrl(url, QStringLiteral("postgres"));
        maintenance.connect(maintenance.path, password);
        if (maintenance.execQuiet(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quoteIdent(name))) != 0) {
            if (maintenance.lastState == "42P04")
                raise(dberr::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(cleanUrl(url)));
            maintenance.fail(kServerError, QStringLiteral("CREATE DATABASE"));
        }
    }
    auto conn = openServer(url, OpenOptions{true, false, password}); // runs the setup
    conn->ensureCatalogue();
    return conn;
}

} // namespace vtr::db::detail

namespace vtr::db {

void Database::setReconnectNotice(ReconnectNotice notice)
{
    detail::ServerHooks &h = detail::hooks();
    std::lock_guard lock(h.mutex);
    h.notice = std::move(notice);
}

void Database::setCommitFaultForTests(CommitFault fault)
{
    detail::ServerHooks &h = detail::hooks();
    std::lock_guard lock(h.mutex);
    h.fault = fault;
}

void Database::setLayoutReadFaultForTests(bool lose)
{
    detail::ServerHooks &h = detail::hooks();
    std::lock_guard lock(h.mutex);
    h.layoutReadFault = lose;
}

} // namespace vtr::db
