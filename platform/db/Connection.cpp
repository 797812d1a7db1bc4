#include "platform/base/AppError.h"
#include "platform/base/AskGuard.h"
#include "platform/db/FileBackend.h"
#include "platform/db/ReportRights.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTime>
#include <chrono>
#include <cmath>
#include <mutex>
#include <openssl/evp.h>
#include <thread>
#include <vector>

namespace vtr::db::detail {

void raise(int number, const QString &description)
{
    throw AppError(number, QString::fromLatin1(kSource), description);
}

QString quoteIdent(const QString &name)
{
    QString s = name;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

QString quoteText(const QString &text)
{
    QString s = text;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

double round4(double v)
{
    if (!std::isfinite(v))
        return v;
    return Currency::fromDouble(v).toDouble();
}

// ---------------------------------------------------------------- types

int typeFromDecl(const char *decl, int *size)
{
    if (!decl)
        return -1;
    const QByteArray d = QByteArray(decl).toUpper();
    auto starts = [&](const char *p) { return d.startsWith(p); };
    if (starts("YESNO"))
        return int(FieldType::Boolean);
    if (starts("BYTE"))
        return int(FieldType::Byte);
    if (starts("SHORT"))
        return int(FieldType::Integer);
    if (d == "INTEGER")
        return int(FieldType::Long);
    if (starts("CURRENCY"))
        return int(FieldType::Currency);
    if (starts("SINGLE"))
        return int(FieldType::Single);
    if (starts("DOUBLE"))
        return int(FieldType::Double);
    if (starts("DATETIME"))
        return int(FieldType::Date);
    if (starts("MEMO"))
        return int(FieldType::Memo);
    if (starts("TEXT")) {
        if (size) {
            const int open = d.indexOf('('), close = d.indexOf(')');
            *size = open > 0 && close > open ? d.mid(open + 1, close - open - 1).toInt() : 255;
        }
        return int(FieldType::Text);
    }
    return -1;
}

QString declFor(const Field &f)
{
    switch (f.type()) {
    case FieldType::Boolean: return QStringLiteral("YESNO INTEGER");
    case FieldType::Byte: return QStringLiteral("BYTE INTEGER");
    case FieldType::Integer: return QStringLiteral("SHORT INTEGER");
    case FieldType::Long: return QStringLiteral("INTEGER");
    case FieldType::Currency: return QStringLiteral("CURRENCY REAL");
    case FieldType::Single: return QStringLiteral("SINGLE REAL");
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::Date: return QStringLiteral("DATETIME TEXT");
    case FieldType::Text: return QStringLiteral("TEXT(%1)").arg(f.size() > 0 ? f.size() : 50);
    case FieldType::Memo: return QStringLiteral("MEMO TEXT");
    }
    return QStringLiteral("TEXT");
}

// ---------------------------------------------------------------- values

QByteArray storageText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
    case QMetaType::QDateTime: {
        // Midnight is the plain date, so that it equals a date of that day.
        const QDateTime dt = v.toDateTime();
        const QTime t = dt.time();
        if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
            return dt.date().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    }
    default: return v.toString().toUtf8();
    }
}

void bindValue(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: sqlite3_bind_int(stmt, index, v.toBool() ? -1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: sqlite3_bind_int64(stmt, index, v.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(stmt, index, v.toDouble()); break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = storageText(v);
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

namespace {

// Digits of `s` from `at`, `n` of them; -1 when one is no digit.
int digitsAt(const QString &s, qsizetype at, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = s.at(at + i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The stored forms read directly; anything else (or a value these do not
// make valid) goes through Qt's parser below, which decides as before.
QVariant storedDateTime(const QString &s)
{
    const auto date = [&](qsizetype at) {
        if (s.at(at + 4) != u'-' || s.at(at + 7) != u'-')
            return QDate();
        const int y = digitsAt(s, at, 4), m = digitsAt(s, at + 5, 2), d = digitsAt(s, at + 8, 2);
        return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
    };
    const auto time = [&](qsizetype at) {
        if (s.at(at + 2) != u':' || s.at(at + 5) != u':')
            return QTime();
        const int h = digitsAt(s, at, 2), m = digitsAt(s, at + 3, 2), sec = digitsAt(s, at + 6, 2);
        return h < 0 || m < 0 || sec < 0 ? QTime() : QTime(h, m, sec);
    };
    if (s.size() == 10) {
        const QDate d = date(0);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    if (s.size() == 8) {
        const QTime t = time(0);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    if (s.size() == 19 && s.at(10) == u' ') {
        const QDate d = date(0);
        const QTime t = time(11);
        if (d.isValid() && t.isValid()) {
            const QDateTime dt(d, t);
            if (dt.date() == d && dt.time() == t) // not in a gap of the local time
                return dt;
        }
    }
    return {};
}

QVariant dateFromText(const QString &s)
{
    if (const QVariant fast = storedDateTime(s); fast.isValid())
        return fast;
    if (s.size() == 10 && s.at(4) == u'-') {
        const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return d;
    } else if (s.size() == 8 && s.at(2) == u':') {
        const QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
        if (t.isValid())
            return t;
    } else if (s.size() == 19 && s.at(4) == u'-') {
        const QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid())
            return dt;
    }
    return s;
}

QVariant intVariant(qint64 v)
{
    if (v >= INT_MIN && v <= INT_MAX)
        return int(v);
    return qlonglong(v);
}

} // namespace

QVariant columnValue(sqlite3_stmt *stmt, int col, int jetType)
{
    const int st = sqlite3_column_type(stmt, col);
    if (st == SQLITE_NULL)
        return {};
    switch (jetType) {
    case int(FieldType::Boolean):
        return sqlite3_column_int64(stmt, col) != 0 || (st == SQLITE_FLOAT && sqlite3_column_double(stmt, col) != 0);
    case int(FieldType::Byte):
    case int(FieldType::Integer):
    case int(FieldType::Long):
        if (st == SQLITE_INTEGER)
            return intVariant(sqlite3_column_int64(stmt, col));
        break;
    case int(FieldType::Currency):
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
            return round4(sqlite3_column_double(stmt, col));
        break;
    case int(FieldType::Single):
    case int(FieldType::Double):
        if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
            return sqlite3_column_double(stmt, col);
        break;
    case int(FieldType::Date):
        if (st == SQLITE_TEXT)
            return dateFromText(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                                  sqlite3_column_bytes(stmt, col)));
        break;
    default: break;
    }
    switch (st) {
    case SQLITE_INTEGER: return intVariant(sqlite3_column_int64(stmt, col));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, col);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, col)), sqlite3_column_bytes(stmt, col));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                 sqlite3_column_bytes(stmt, col));
    }
}

QVariant normalizeValue(const QVariant &v, int jetType)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (jetType) {
    case int(FieldType::Boolean): return v.typeId() == QMetaType::QString ? QVariant(v.toString().toInt() != 0) : QVariant(v.toBool());
    case int(FieldType::Byte):
    case int(FieldType::Integer):
    case int(FieldType::Long):
        switch (v.typeId()) {
        case QMetaType::Int: return v;
        case QMetaType::Double:
        case QMetaType::Float: return intVariant(qint64(std::nearbyint(v.toDouble())));
        case QMetaType::Bool: return v.toBool() ? -1 : 0;
        case QMetaType::QString: {
            bool ok = false;
            const qlonglong n = v.toString().toLongLong(&ok);
            return ok ? intVariant(n) : v;
        }
        default: return intVariant(v.toLongLong());
        }
    case int(FieldType::Currency): return round4(v.typeId() == QMetaType::Double ? *static_cast<const double *>(v.constData()) : v.toDouble());
    case int(FieldType::Single):
    case int(FieldType::Double): return v.typeId() == QMetaType::Double ? v : QVariant(v.toDouble());
    case int(FieldType::Date):
        if (v.typeId() == QMetaType::QString)
            return dateFromText(v.toString());
        if (v.typeId() == QMetaType::QDateTime)
            return dateFromText(QString::fromUtf8(storageText(v)));
        return v;
    case int(FieldType::Text):
    case int(FieldType::Memo): return v.typeId() == QMetaType::QString ? v : QVariant(QString::fromUtf8(storageText(v)));
    default: return v;
    }
}

// ---------------------------------------------------------------- statements

Statement &Statement::operator=(Statement &&o) noexcept
{
    if (this != &o) {
        this->~Statement();
        m_c = o.m_c;
        m_p = o.m_p;
        m_s = o.m_s;
        o.m_c = nullptr;
        o.m_p = nullptr;
        o.m_s = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    if (!m_s)
        return;
    if (m_p && m_p->stale) {
        delete m_p;
    } else if (m_p) {
        m_s->reset();
        m_s->clearBindings();
        m_p->busy = false;
    } else {
        delete m_s;
    }
    m_s = nullptr;
}

sqlite3_stmt *Statement::get() const
{
    return static_cast<FileCursor *>(m_s)->stmt;
}

const TranslateInfo &Statement::info() const
{
    static const TranslateInfo none;
    return m_p ? m_p->info : none;
}

void Statement::bindAll(const QVariantList &params)
{
    const int expected = m_s->paramCount();
    if (expected != params.size())
        raise(err::SqlSyntax, QStringLiteral("Too few parameters. Expected %1, got %2.").arg(expected).arg(params.size()));
    for (int i = 0; i < expected; ++i)
        m_s->bind(i + 1, params.at(i));
}

bool Statement::step()
{
    const bool fresh = !m_s->started();
    if (fresh && m_c->txDepth == 0) {
        if (m_s->readOnly())
            m_c->readStarts();
        else
            m_c->endReadGroup(true); // a write outside a transaction is one of its own
    }
    if (fresh && m_c->options.statementTimeoutMs > 0)
        m_c->statementStart = std::chrono::steady_clock::now();
    if (fresh && !m_s->readOnly())
        m_c->requireWritable();
    // A write outside a transaction is a write transaction of its own.
    const bool ownWrite = fresh && !m_s->readOnly() && m_c->txDepth == 0;
    if (ownWrite)
        m_c->beforeWrite();
    for (;;) {
        const int rc = m_s->step();
        if (rc == kStepRow)
            return true;
        if (rc == kStepDone) {
            if (ownWrite)
                m_c->afterWrite();
            return false;
        }
        m_s->reset();
        if (ownWrite)
            m_c->afterWrite();
        // Nothing of a statement that had not yet returned a row is kept:
        // it may start again once the other connection lets go.
        if (fresh && m_c->retryBusy(rc))
            continue;
        m_c->fail(rc);
    }
}

namespace {
Database::BusyPrompt &busyPrompt()
{
    static Database::BusyPrompt prompt;
    return prompt;
}
} // namespace

bool FileConnection::isBusy(int rc) const
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool Connection::retryBusy(int rc) const
{
    if (!isBusy(rc))
        return false;
    const Database::BusyPrompt &prompt = busyPrompt();
    return prompt && prompt(path);
}

void Connection::noteEngineRollback() const
{
    if (txDepth > 0 && isOpen() && engineIdle())
        engineRolledBack = true;
}

void Connection::requireWritable() const
{
    if (engineRolledBack || (txDepth > 0 && isOpen() && engineIdle())) {
        engineRolledBack = true;
        raise(dberr::TransactionLost,
              QStringLiteral("The transaction was ended by the database engine after an earlier error; "
                             "nothing of it was written."));
    }
}

int Connection::currentSchemaGeneration()
{
    readStarts(); // the version is read in the group, with what follows
    if (isOpen())
        noteSchemaVersion(schemaVersion());
    return schemaGeneration;
}

void Connection::noteSchemaVersion(int version)
{
    if (version < 0 || version == lastSchemaVersion)
        return;
    if (lastSchemaVersion >= 0) {
        // Statements prepared before describe the old columns.
        ++schemaGeneration;
        dropStatements();
    }
    lastSchemaVersion = version;
}

// Inside a transaction the file's lock keeps every other connection from
// changing the layout until it ends: the version is read once. Outside one
// the read stays open until the statement that follows has made its first
// step, so that the version and that statement come from one read of the
// file (one lock, not two) and no change can fall between them.
int FileConnection::schemaVersion()
{
    const bool inTransaction = txDepth > 0 || readGroupOpen;
    if (inTransaction && schemaSeenInTx)
        return lastSchemaVersion;
    endSchemaRead();
    if (!schemaStmt && sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &schemaStmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(schemaStmt);
        schemaStmt = nullptr;
        return -1;
    }
    int version = -1;
    if (sqlite3_step(schemaStmt) == SQLITE_ROW)
        version = sqlite3_column_int(schemaStmt, 0);
    if (version < 0 || inTransaction)
        sqlite3_reset(schemaStmt); // a transaction holds its read itself
    else
        schemaReadOpen = true;
    schemaSeenInTx = inTransaction && version >= 0;
    if (version >= 0 && lastSchemaVersion >= 0 && version != lastSchemaVersion)
        // A statement over the schema makes the engine read it anew, so
        // that the next prepare sees the new columns.
        sqlite3_exec(db, "SELECT 1 FROM sqlite_master WHERE 0", nullptr, nullptr, nullptr);
    return version;
}

void FileConnection::endSchemaRead()
{
    if (!schemaReadOpen)
        return;
    schemaReadOpen = false;
    sqlite3_reset(schemaStmt);
}

// ---------------------------------------------------------------- connection

// The open connections of the process with the thread that uses each, so
// that the dialog services can tell whether the thread that asks a person
// holds a write lock (a connection belongs to one thread).
namespace {

struct OpenConnections {
    std::mutex mutex;
    std::vector<std::pair<Connection *, std::thread::id>> all;
};

OpenConnections &openConnections()
{
    static OpenConnections *open = [] {
        auto *o = new OpenConnections; // outlives every connection
        setWriteLockProbe([o]() -> QString {
            const std::lock_guard<std::mutex> hold(o->mutex);
            const std::thread::id self = std::this_thread::get_id();
            for (const auto &[c, thread] : o->all) {
                if (thread != self)
                    continue;
                // A read group's lock holds off the other connections'
                // commits: it ends before anyone is asked (it promises no
                // one state; what is read after runs on its own).
                c->endReadGroup();
                if (c->holdsWriteLock())
                    return c->path;
            }
            return QString();
        });
        return o;
    }();
    return *open;
}

} // namespace

Connection::Connection()
{
    OpenConnections &open = openConnections();
    const std::lock_guard<std::mutex> hold(open.mutex);
    open.all.emplace_back(this, std::this_thread::get_id());
}

Connection::~Connection()
{
    {
        OpenConnections &open = openConnections();
        const std::lock_guard<std::mutex> hold(open.mutex);
        std::erase_if(open.all, [this](const auto &entry) { return entry.first == this; });
    }
    clearCache();
}

bool Connection::holdsWriteLock() const
{
    return txDepth > 0 && !snapshotTx && !engineRolledBack && isOpen() && !engineIdle();
}

FileConnection::~FileConnection()
{
    closeHandle();
    lock.release();
}

void Connection::clearCache()
{
    for (Prepared *p : std::as_const(cache))
        delete p;
    cache.clear();
}

void Connection::dropStatements()
{
    for (Prepared *p : std::as_const(cache)) {
        if (p->busy) {
            p->stale = true;
            continue;
        }
        delete p;
    }
    cache.clear();
}

void FileConnection::closeHandle()
{
    clearCache();
    readGroupOpen = false;
    schemaReadOpen = false;
    sqlite3_finalize(schemaStmt);
    schemaStmt = nullptr;
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    txDepth = 0;
}

void Connection::requireOpen() const
{
    if (!isOpen())
        raise(dberr::ObjectInvalid, QStringLiteral("Object invalid or no longer set."));
}

namespace {

// Keys the handle and checks with a read that the key is the file's.
int keyAndProbe(sqlite3 *db, const QByteArray &key)
{
    if (!key.isEmpty())
        sqlite3_key(db, key.constData(), int(key.size()));
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// The engine turns a password into the file's key with 64,000 rounds of
// PBKDF2-HMAC-SHA1 over the salt at the file's start, at every opening. The
// process works the key out once per password and salt and hands it over
// raw ("x'...'") from then on. Whether the raw key matches the engine's own
// derivation is learnt at the first opening; if it did not, every opening
// goes back to the password.
struct RawKeys {
    std::mutex mutex;
    QHash<QByteArray, QByteArray> bySaltAndPassword; // hash of salt + password -> raw key
    enum { Unknown, Works, Broken } state = Unknown;
};
RawKeys &rawKeys()
{
    static RawKeys keys;
    return keys;
}

QByteArray rawKeyIndex(const QByteArray &salt, const QByteArray &password)
{
    return QCryptographicHash::hash(salt + password, QCryptographicHash::Sha256);
}

// The raw key for `password` on the file at `path`; empty when the file has
// no salt (missing, empty, not encrypted) or raw keys do not work here.
QByteArray rawKeyFor(const QByteArray &nativePath, const QByteArray &password)
{
    QFile f(QFile::decodeName(nativePath));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray salt = f.read(16);
    if (salt.size() != 16 || salt == QByteArrayLiteral("SQLite format 3\0"))
        return {};
    RawKeys &keys = rawKeys();
    std::lock_guard lock(keys.mutex);
    if (keys.state == RawKeys::Broken)
        return {};
    const QByteArray index = rawKeyIndex(salt, password);
    QByteArray &raw = keys.bySaltAndPassword[index];
    if (raw.isEmpty()) {
        unsigned char out[32];
        if (PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                                   reinterpret_cast<const unsigned char *>(salt.constData()), 16, 64000, 32, out)
            != 1) {
            keys.bySaltAndPassword.remove(index);
            return {};
        }
        raw = "x'" + QByteArray(reinterpret_cast<const char *>(out), 32).toHex() + "'";
        OPENSSL_cleanse(out, sizeof out);
    }
    return raw;
}

void noteRawKey(bool works)
{
    RawKeys &keys = rawKeys();
    std::lock_guard lock(keys.mutex);
    if (keys.state == RawKeys::Unknown)
        keys.state = works ? RawKeys::Works : RawKeys::Broken;
}

bool rawKeysKnownToWork()
{
    RawKeys &keys = rawKeys();
    std::lock_guard lock(keys.mutex);
    return keys.state == RawKeys::Works;
}

} // namespace

// The engine's own busy wait sleeps ever longer between its tries (up to
// 100 ms each): with several tills writing in turn, a waiting till wakes
// into a lock another one took a moment before and keeps missing the short
// free moments until its timeout is over. This one tries again after a
// short sleep, drawn at random so that waiting tills do not try in step
// and shorter after the first 20 ms, so that a till that has waited long
// gets the lock sooner than one that just came; it gives up once the busy
// timeout has passed since its first try. A
// connection that holds the write lock already and only waits for readers
// to finish (they cannot start anew meanwhile) tries again at once.
namespace {
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

int FileConnection::busyWait(void *connection, int tries)
{
    auto *c = static_cast<FileConnection *>(connection);
    const qint64 now = steadyNs();
    // A new wait starts at its first try, or after a pause longer than any
    // sleep here (the engine counts the tries of one lock).
    if (tries == 0 || now - c->busyLastNs > 250000000)
        c->busySinceNs = now;
    const qint64 left = qint64(qMax(0, c->busyMs)) * 1000000 - (now - c->busySinceNs);
    if (left <= 0)
        return 0;
    int held = 0; // SQLITE_LOCK_NONE
    if (c->db)
        sqlite3_file_control(c->db, "main", SQLITE_FCNTL_LOCKSTATE, &held);
    qint64 sleep = 0;
    if (held >= SQLITE_LOCK_RESERVED)
        sleep = 20000 + QRandomGenerator::global()->bounded(30000); // readers finish within microseconds
    else if (now - c->busySinceNs < 20000000)
        sleep = 200000 + QRandomGenerator::global()->bounded(800000); // 0.2-1 ms
    else // who has waited longer tries more often, and so comes first sooner
        sleep = 50000 + QRandomGenerator::global()->bounded(200000);
    sleep = qMin(left, sleep);
    const bool announce = held < SQLITE_LOCK_RESERVED;
    if (announce)
        c->lock.markWaiting(true);
    std::this_thread::sleep_for(std::chrono::nanoseconds(sleep));
    if (announce)
        c->lock.markWaiting(false);
    c->busyLastNs = now + sleep;
    return 1;
}

// A till that has just written and at once writes again would take the
// lock again before a waiting one wakes to try: while another connection
// says it waits, it pauses a little longer than such a one sleeps first,
// and then waits its turn like any other.
void FileConnection::beforeWrite()
{
    if (wroteAtNs == 0 || steadyNs() - wroteAtNs > 5000000 || !lock.othersWaiting())
        return;
    std::this_thread::sleep_for(std::chrono::microseconds(300 + QRandomGenerator::global()->bounded(200)));
}

void FileConnection::afterWrite()
{
    wroteAtNs = steadyNs();
}

void FileConnection::waitWhileBusy(sqlite3 *h)
{
    sqlite3_busy_handler(h, &FileConnection::busyWait, this);
}

void FileConnection::openHandle()
{
    const QByteArray native = QFile::encodeName(path);
    const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX
                      | SQLITE_OPEN_PRIVATECACHE;
    auto openOnce = [&](const QString &password, int &probe) {
        sqlite3 *h = nullptr;
        const int rc = sqlite3_open_v2(native.constData(), &h, flags, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(h);
            if (rc == SQLITE_CANTOPEN)
                raise(err::DbCannotLock, QStringLiteral("Cannot open the database file %1").arg(path));
            raise(dberr::DiskError, QStringLiteral("Cannot open the database file %1 (engine code %2)").arg(path).arg(rc));
        }
        // The key check is the first read: it waits, as every later
        // statement does, while another till commits.
        waitWhileBusy(h);
        const QByteArray pw = password.toUtf8();
        const QByteArray raw = pw.isEmpty() ? QByteArray() : rawKeyFor(native, pw);
        if (!raw.isEmpty()) {
            probe = keyAndProbe(h, raw);
            if (probe != SQLITE_NOTADB || rawKeysKnownToWork()) {
                if (probe == SQLITE_OK)
                    noteRawKey(true);
                return h;
            }
            // Not the file's key, or the raw key is not the engine's: the
            // password itself tells.
            sqlite3_close_v2(h);
            h = nullptr;
            sqlite3_open_v2(native.constData(), &h, flags, nullptr);
            waitWhileBusy(h);
            probe = keyAndProbe(h, pw);
            if (probe == SQLITE_OK)
                noteRawKey(false);
            return h;
        }
        probe = keyAndProbe(h, pw);
        return h;
    };
    int probe = SQLITE_OK;
    sqlite3 *h = openOnce(options.password, probe);
    keyed = !options.password.isEmpty();
    if (probe == SQLITE_NOTADB && !options.password.isEmpty()) {
        // A file without password opens whatever password is given.
        sqlite3_close_v2(h);
        h = openOnce(QString(), probe);
        keyed = false;
    }
    if (probe == SQLITE_NOTADB) {
        sqlite3_close_v2(h);
        raise(err::WrongPassword, QStringLiteral("Not a valid password for %1").arg(path));
    }
    if (probe != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_close_v2(h);
        if (probe == SQLITE_BUSY)
            raise(dberr::Locked, QStringLiteral("The database %1 is locked: %2").arg(path, msg));
        raise(dberr::UnrecognizedFormat, QStringLiteral("Unrecognized database format %1: %2").arg(path, msg));
    }
    db = h;
    waitWhileBusy(db);
    sqlite3_extended_result_codes(db, 1);
    registerJetFunctions(db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // Pages of an encrypted file are decrypted again whenever they leave the
    // cache: 16 MiB keep an article file of about 100,000 rows and its
    // indexes (the engine's default is 2 MiB).
    sqlite3_exec(db, "PRAGMA cache_size=-16384", nullptr, nullptr, nullptr);
    if (options.queryOnly) {
        sqlite3_exec(db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
        denyUnreadableColumns(db);
    }
    if (options.statementTimeoutMs > 0) {
        // Looked at every few thousand steps of the engine: a statement
        // past its time-out is interrupted (SQLITE_INTERRUPT, 3234).
        sqlite3_progress_handler(
            db, 4000,
            [](void *connection) -> int {
                const auto *c = static_cast<const FileConnection *>(connection);
                return std::chrono::steady_clock::now() - c->statementStart
                       > std::chrono::milliseconds(c->options.statementTimeoutMs);
            },
            this);
    }
    catalogueReady = false;
}

// A write inside a transaction whose table has triggers (the Currency
// rounding) and which may be aborted by a check keeps a statement journal,
// encrypted page by page in this engine, so that an abort can undo the
// statement alone. A write of one row that fails (FAIL) before writing
// anything needs none: its checks come before the row is written, and the
// rounding trigger after it only rounds.
void addConflictClause(QString &sql, const char *clause)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(INSERT|UPDATE)\\b(?!\\s+OR\\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (m.hasMatch())
        sql.insert(m.capturedEnd(1), u' ' + QLatin1String(clause));
}

Statement Connection::prepareJet(const QString &jetSql, bool injectRowid, bool skipFailingRows)
{
    requireOpen();
    QString key = jetSql;
    if (injectRowid)
        key.prepend(QStringLiteral("R|"));
    if (skipFailingRows)
        key.prepend(QStringLiteral("S|"));
    Prepared *p = cache.value(key);
    if (p && !p->busy) {
        p->busy = true;
        return Statement(this, p, p->stmt);
    }
    TranslateInfo info;
    QString sql = translateJet(jetSql, &info, injectRowid);
    if (!skipFailingRows && info.singleRowWrite)
        markSingleRowWrite(sql);
    Cursor *s = prepareCursor(sql, injectRowid, skipFailingRows).release();
    if (p) // the cached one is in use: lend a private one
        return Statement(this, nullptr, s);
    if (cache.size() > 256)
        clearCache(); // none is lent out: leases are short and never nested this deep
    p = new Prepared;
    p->stmt = s;
    p->info = info;
    p->busy = true;
    cache.insert(key, p);
    return Statement(this, p, s);
}

int Connection::executeJet(const QString &sql, const QVariantList &params, bool skipFailingRows)
{
    Statement st = prepareJet(sql, false, skipFailingRows);
    if (st.cursor()->readOnly() && st.info().isSelect)
        raise(dberr::CannotExecuteSelect, QStringLiteral("Cannot execute a select query."));
    st.bindAll(params);
    if (!st.cursor()->readOnly()) {
        // The statement's own text, looked at in place: a write of rows
        // (every row of an import) copies nothing here.
        const QStringView text = QStringView(sql).trimmed();
        if (text.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
            || text.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive)
            || text.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive))
            ++schemaGeneration;
    }
    while (st.step()) {
    }
    lastChanges = changes();
    return lastChanges;
}

Statement Connection::prepareNative(const QString &sql)
{
    requireOpen();
    const QString key = QStringLiteral("N|") + sql;
    Prepared *p = cache.value(key);
    if (p && !p->busy) {
        p->busy = true;
        return Statement(this, p, p->stmt);
    }
    Cursor *s = prepareCursor(sql, true, false).release(); // the layer's own statements read the key
    if (p)
        return Statement(this, nullptr, s);
    p = new Prepared;
    p->stmt = s;
    p->busy = true;
    cache.insert(key, p);
    return Statement(this, p, s);
}

std::unique_ptr<Cursor> FileConnection::prepareCursor(const QString &given, bool, bool skipFailingRows)
{
    QString sql = given;
    if (skipFailingRows)
        addConflictClause(sql, "OR IGNORE");
    const bool severalRows = sql != given && !pendingSingleRow;
    pendingSingleRow = false;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *s = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &s, &tail);
    if (rc == SQLITE_AUTH && options.queryOnly)
        raise(dberr::NoReadPermission, unreadableColumnText());
    if (rc != SQLITE_OK)
        fail(rc);
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(s);
        raise(dberr::TextAfterStatement, QStringLiteral("Characters found after end of SQL statement."));
    }
    if (!s)
        raise(err::SqlSyntax, QStringLiteral("Empty SQL statement."));
    if (options.queryOnly && !sqlite3_stmt_readonly(s)) {
        sqlite3_finalize(s);
        raise(dberr::ObjectReadOnly, QStringLiteral("A query only reads: the statement would change the database."));
    }
    auto cursor = std::make_unique<FileCursor>(s);
    cursor->undoAlone = severalRows;
    return cursor;
}

void FileConnection::markSingleRowWrite(QString &sql) const
{
    addConflictClause(sql, "OR FAIL"); // see addConflictClause
}

QString FileConnection::translateJet(const QString &jetSql, TranslateInfo *info, bool injectRowid) const
{
    QString sql = translate(jetSql, info, injectRowid);
    pendingSingleRow = info->singleRowWrite;
    return sql;
}

QString FileConnection::translateCondition(const QString &criteria, int) const
{
    return translateJetSql(criteria);
}

QString FileConnection::findColumn(int, const QVariant &) const
{
    return QStringLiteral("? COLLATE ") + QLatin1String(kCollation);
}

// A write transaction opens with a savepoint over all of it, so that its
// rollback can undo everything but the AutoNumbers it drew (undoScope).
QString FileConnection::beginSql() const
{
    return options.readOnly ? QStringLiteral("BEGIN")
                            : QStringLiteral("BEGIN IMMEDIATE; SAVEPOINT ") + QLatin1String(kWholeTransaction);
}

namespace {

// The AutoNumber counters of the file as they stand (none when no table
// has drawn one yet).
std::vector<std::pair<QByteArray, qint64>> sequenceValues(sqlite3 *db)
{
    std::vector<std::pair<QByteArray, qint64>> values;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, seq FROM sqlite_sequence", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            values.emplace_back(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                                sqlite3_column_int64(st, 1));
    sqlite3_finalize(st);
    return values;
}

// Sets every counter that stands below `values` up to it again (a table
// created in the undone scope is gone and keeps none). Whether one went up.
bool raiseSequences(sqlite3 *db, const std::vector<std::pair<QByteArray, qint64>> &values)
{
    bool raised = false;
    sqlite3_stmt *up = nullptr, *add = nullptr;
    sqlite3_prepare_v2(db, "UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1 AND seq < ?2", -1, &up, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE EXISTS (SELECT 1 FROM "
                       "sqlite_master WHERE type = 'table' AND name = ?1) AND NOT EXISTS (SELECT 1 FROM "
                       "sqlite_sequence WHERE name = ?1)",
                       -1, &add, nullptr);
    for (const auto &[name, seq] : values)
        for (sqlite3_stmt *st : {up, add}) {
            if (!st)
                continue;
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 2, seq);
            if (sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db) > 0)
                raised = true;
            sqlite3_reset(st);
        }
    sqlite3_finalize(up);
    sqlite3_finalize(add);
    return raised;
}

} // namespace

// A number once drawn is never given out again, also when the scope that
// drew it is undone: its counter stands where it stood before the undo. The
// outermost transaction is undone back to its opening savepoint and the
// counters alone are committed, all under the write lock it holds, so no
// other connection comes between the undo and the counters.
int FileConnection::undoScope(const QString &savepoint)
{
    const bool outermost = savepoint.isEmpty();
    if (outermost && (options.readOnly || snapshotTx))
        return execQuiet(QStringLiteral("ROLLBACK"));
    const std::vector<std::pair<QByteArray, qint64>> drawn = sequenceValues(db);
    if (outermost && drawn.empty())
        return execQuiet(QStringLiteral("ROLLBACK"));
    const int rc =
        execQuiet(QStringLiteral("ROLLBACK TO ") + (outermost ? QString::fromLatin1(kWholeTransaction) : savepoint));
    if (rc != 0)
        return outermost ? execQuiet(QStringLiteral("ROLLBACK")) : rc;
    const bool raised = raiseSequences(db, drawn);
    if (!outermost)
        return 0;
    if (raised && execQuiet(QStringLiteral("COMMIT")) == 0)
        return 0;
    return execQuiet(QStringLiteral("ROLLBACK"));
}

QString FileConnection::convertExpr(const QString &column, int type) const
{
    return QStringLiteral("vtr_convert(%1, %2)").arg(quoteIdent(column)).arg(type);
}

int FileConnection::execQuiet(const QString &sql)
{
    statementStart = std::chrono::steady_clock::now();
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

void FileConnection::execNative(const QString &sql)
{
    requireOpen();
    const QByteArray utf8 = sql.toUtf8();
    for (;;) {
        statementStart = std::chrono::steady_clock::now();
        const int rc = sqlite3_exec(db, utf8.constData(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return;
        if (!retryBusy(rc))
            fail(rc);
    }
}

void FileConnection::fail(int rc, const QString &what) const
{
    noteEngineRollback();
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    const QString ctx = what.isEmpty() ? msg : what + QStringLiteral(": ") + msg;
    // Errors raised by our own SQL functions: "vtr:<number>:<text>".
    if (msg.startsWith(QLatin1String("vtr:"))) {
        const qsizetype colon = msg.indexOf(u':', 4);
        raise(msg.mid(4, colon - 4).toInt(), msg.mid(colon + 1));
    }
    const int primary = rc & 0xff;
    switch (primary) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_CHECK) {
            static const QRegularExpression re(QStringLiteral("vtr_(len|zl)_(.*)$"));
            const auto m = re.match(msg);
            if (m.hasMatch() && m.captured(1) == u"len")
                raise(err::ValueTooLong, QStringLiteral("The field '%1' is too small to accept the amount of data.")
                                             .arg(m.captured(2)));
            if (m.hasMatch())
                raise(dberr::ZeroLengthNotAllowed,
                      QStringLiteral("The field '%1' cannot be a zero-length string.").arg(m.captured(2)));
        }
        if (rc == SQLITE_CONSTRAINT_NOTNULL)
            raise(dberr::ValueRequired, QStringLiteral("A value is required: %1").arg(ctx));
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            raise(err::DuplicateKey, QStringLiteral("Duplicate value: %1").arg(ctx));
        raise(dberr::ValidationRule, QStringLiteral("Validation rule violated: %1").arg(ctx));
    case SQLITE_BUSY:
    case SQLITE_LOCKED: raise(dberr::Locked, QStringLiteral("Could not update; currently locked: %1").arg(ctx));
    case SQLITE_READONLY: raise(dberr::ObjectReadOnly, QStringLiteral("Database or object is read-only: %1").arg(ctx));
    case SQLITE_INTERRUPT:
        raise(dberr::QueryTimeout, QStringLiteral("The query ran longer than %1 seconds and was stopped.")
                                       .arg(options.statementTimeoutMs / 1000.0));
    case SQLITE_MISMATCH: raise(dberr::TypeConversion, QStringLiteral("Data type mismatch: %1").arg(ctx));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: raise(dberr::UnrecognizedFormat, QStringLiteral("Unrecognized database format: %1").arg(ctx));
    case SQLITE_FULL: raise(dberr::DiskError, QStringLiteral("Disk full: %1").arg(ctx));
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: raise(dberr::DiskError, QStringLiteral("Disk or network error: %1").arg(ctx));
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1String("no such table")))
            raise(dberr::TableNotFound, QStringLiteral("Cannot find the input table or query: %1").arg(ctx));
        if (msg.startsWith(QLatin1String("no such column")))
            raise(err::SqlSyntax, QStringLiteral("Too few parameters: %1").arg(ctx));
        if (msg.contains(QLatin1String("already exists")))
            raise(dberr::ObjectExists, QStringLiteral("Object already exists: %1").arg(ctx));
        raise(err::SqlExpression, QStringLiteral("Syntax error in query expression: %1").arg(ctx));
    default: raise(dberr::EngineError, QStringLiteral("Engine error %1: %2").arg(rc).arg(ctx));
    }
}

void Connection::begin()
{
    requireOpen();
    endReadGroup(); // a write ends the reads before it
    sendQueuedRows();
    if (txDepth > 0)
        requireWritable(); // a savepoint now would start a transaction of its own, without the write lock
    if (txDepth == 0) {
        snapshotTx = false;
        beforeWrite();
        startOutermost();
        execNative(beginSql());
    } else
        execNative(QStringLiteral("SAVEPOINT vtr_tx%1").arg(txDepth));
    ++txDepth;
}

void Connection::beginSnapshot()
{
    requireOpen();
    endReadGroup();
    if (txDepth > 0)
        raise(dberr::InvalidOperation, QStringLiteral("A snapshot begins only outside any transaction."));
    const QStringList statements = snapshotSql();
    startOutermost();
    execNative(statements.first());
    snapshotTx = true;
    ++txDepth;
    readOnlyTx = true;
    try {
        for (qsizetype i = 1; i < statements.size(); ++i)
            execNative(statements.at(i));
    } catch (...) {
        rollback();
        throw;
    }
}

void Connection::readStarts()
{
    if (readGroupScopes == 0 || readGroupOpen || txDepth > 0 || !isOpen() || !groupsReads())
        return;
    // A deferred BEGIN: the read that follows takes the shared lock, and
    // the transaction keeps it for the reads after.
    startOutermost();
    if (execQuiet(QStringLiteral("BEGIN")) == 0)
        readGroupOpen = true;
}

void Connection::readAhead(const QString &jetSql, const QVariantList &params, bool injectRowid)
{
    requireOpen();
    if (!readsAhead() || readGroupScopes == 0 || txDepth > 0)
        return;
    Statement st = prepareJet(jetSql, injectRowid);
    // A private copy (the cached one is lent out) goes with its lease:
    // its answer could never be asked for.
    if (!st.prepared() || !st.cursor()->readOnly() || !st.info().isSelect)
        return;
    st.bindAll(params);
    st.cursor()->noteReadAhead();
}

void Connection::endReadGroup(bool beforeWrite)
{
    dropReadAhead(beforeWrite); // never throws
    if (!readGroupOpen)
        return;
    readGroupOpen = false;
    schemaSeenInTx = false;
    // Nothing was written: ending the read is all the commit does.
    if (isOpen() && execQuiet(QStringLiteral("COMMIT")) != 0)
        execQuiet(QStringLiteral("ROLLBACK"));
}

void Connection::commit()
{
    requireOpen();
    if (txDepth == 0)
        raise(dberr::NoTransaction, QStringLiteral("Commit without a transaction."));
    requireWritable(); // the work is gone: the commit fails, the scope's rollback ends it
    sendQueuedRows();
    if (txDepth == 1)
        commitOutermost();
    else
        execNative(QStringLiteral("RELEASE vtr_tx%1").arg(txDepth - 1));
    --txDepth;
    if (txDepth == 0) {
        readOnlyTx = false;
        schemaSeenInTx = false;
        afterWrite();
    }
}

void Connection::startOutermost()
{
    endSchemaRead();
    schemaSeenInTx = false;
    generationAtBegin = schemaGeneration;
}

void Connection::rollback()
{
    requireOpen();
    if (txDepth == 0)
        raise(dberr::NoTransaction, QStringLiteral("Rollback without a transaction."));
    dropQueuedRows(); // queued since the innermost scope began: each begin sends what is queued
    noteEngineRollback();
    // Every scope ends one level, whatever the engine did: an engine that
    // has already rolled back leaves nothing to undo and that is no error.
    --txDepth;
    if (txDepth == 0) {
        readOnlyTx = false;
        schemaSeenInTx = false;
    }
    // A layout this connection changed inside is undone: what was read of
    // it since is read again (after the engine's rollback, whose statements
    // are reset first).
    struct UndoneLayout {
        Connection *c;
        ~UndoneLayout()
        {
            if (c->txDepth == 0 && c->schemaGeneration != c->generationAtBegin) {
                ++c->schemaGeneration;
                c->dropStatements();
            }
        }
    } undoneLayout{this};
    if (engineRolledBack) {
        if (txDepth == 0)
            engineRolledBack = false;
        return;
    }
    auto run = [this](const QString &sql) { return execQuiet(sql); };
    int rc = 0;
    if (txDepth == 0) {
        // Statements still lent out would keep the transaction open.
        for (Prepared *p : std::as_const(cache))
            p->stmt->reset();
        rc = undoScope({});
        afterWrite();
    } else {
        const QString name = QStringLiteral("vtr_tx") + QString::number(txDepth);
        rc = undoScope(name);
        if (rc == 0)
            rc = run(QStringLiteral("RELEASE ") + name);
    }
    if (rc == 0 || engineIdle()) {
        // Failed only because the engine had ended the transaction itself.
        if (rc != 0 && txDepth > 0)
            engineRolledBack = true;
        return;
    }
    if (txDepth == 0 && run(QStringLiteral("ROLLBACK")) == 0)
        return;
    fail(rc);
}

} // namespace vtr::db::detail

namespace vtr::db {

void Database::setBusyPrompt(BusyPrompt prompt)
{
    detail::busyPrompt() = std::move(prompt);
}

} // namespace vtr::db
