/*
 * Opens, creates, compacts, re-keys and replaces databases, and runs statements, inserts and
 * transactions on them. A Database is a thin shared handle: its work goes through `c()`, which
 * refuses a closed connection, to a Connection that is either a file (SQLite with SQLCipher) or a
 * server, chosen from the path when it is opened. A file opening takes the companion lock before
 * the engine's handle, and closing gives them up in the opposite order. Compaction and the adding
 * or removing of a password share one export into a temporary file that is renamed into place. The
 * engine text shown by `engineVersion()` is state of the whole process, guarded by a mutex.
 */
#include "platform/db/Database.h"
#include "platform/base/AppError.h"
#include "platform/db/FileBackend.h"
#include "platform/db/ServerBackend.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace vtr::db {

using namespace detail;

namespace {

// The engine of the database this process opened last: what the places
// that show "the" engine show (a program works on one database).
struct LastEngine {
    // Guards `text`, since connections of different threads may be opened at the same time.
    std::mutex mutex;
    QString text;
};
LastEngine &lastEngine()
{
    // Built on first use, so it is ready even when a database is opened early in the program's
    // start.
    static LastEngine e;
    return e;
}

// Hands its argument back so that an opening can be wrapped in it. The result is a reference to
// that argument: given a temporary, it must be used up within the same expression, as `open` and
// `create` do.
const std::shared_ptr<Connection> &noteEngine(const std::shared_ptr<Connection> &conn)
{
    // Asked before the mutex is taken, so the lock covers no more than the assignment.
    const QString text = conn->engineVersion();
    LastEngine &e = lastEngine();
    std::lock_guard lock(e.mutex);
    e.text = text;
    return conn;
}

QString fileEngineVersion()
{
    static const QString version = [] {
        sqlite3 *h = nullptr;
        QString v;
        if (sqlite3_open_v2(":memory:", &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(h, "PRAGMA cipher_version", -1, &s, nullptr) == SQLITE_OK
                && sqlite3_step(s) == SQLITE_ROW)
                v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
            // Finalizing a null statement does nothing, so this also covers a failed prepare.
            sqlite3_finalize(s);
        }
        // A failed opening can still leave a handle behind, so it is closed on both paths.
        sqlite3_close_v2(h);
        return QStringLiteral("SQLCipher ") + (v.isEmpty() ? QString::fromLatin1(sqlite3_libversion()) : v);
    }();
    return version;
}


QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

// A check made before any work starts. It reserves nothing, so the path can still be taken by
// someone else between this call and the creation of the file.
void requireMissing(const QString &path)
{
    if (QFileInfo::exists(path))
        raise(dberr::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(path));
}

// The compacted copy's AutoNumbers as the replaced engine's compaction left
// them: an emptied table starts again at 1, a table with rows continues
// after its highest number (numbers handed out and then deleted are not
// kept). The table names come from the copy's own catalogue.
void restartAutoNumbers(FileConnection &c)
{
    {
        // SQLite makes `sqlite_sequence` with the first AUTOINCREMENT table. A copy without it has
        // no counters, and naming it in the statements below would raise.
        Statement has = c.prepareNative(
            QStringLiteral("SELECT 1 FROM vtr_export.sqlite_master WHERE name = 'sqlite_sequence'"));
        if (!has.step())
            return;
    }
    // The names are collected first, so that the reading statement has ended before the same table
    // is updated.
    QStringList tables;
    {
        Statement names = c.prepareNative(QStringLiteral("SELECT name FROM vtr_export.sqlite_sequence"));
        while (names.step())
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(names.get(), 0)));
    }
    for (const QString &table : tables) {
        // An identifier cannot be bound as a parameter, so the name is quoted with inner quotes
        // doubled: a"b becomes "a""b". The WHERE clause compares it as a plain text and gets it
        // bound.
        const QString quoted = QLatin1Char('"') + QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                               + QLatin1Char('"');
        // `seq` holds the last number given out. With rows 1, 2 and 5 and a counter at 9 it
        // becomes 5, so the next row gets 6. For an empty table the inner MAX is Null, COALESCE
        // makes it 0 and the next row gets 1. The outer MAX keeps negative row ids from pulling
        // the counter below 0.
        Statement up = c.prepareNative(
            QStringLiteral("UPDATE vtr_export.sqlite_sequence SET seq = "
                           "(SELECT MAX(COALESCE(MAX(rowid), 0), 0) FROM vtr_export.%1) WHERE name = ?1")
                .arg(quoted));
        up.bindAll({table});
        up.step();
    }
}

// Writes the whole content of `c`'s main database into a new file `target`
// (keyed with `password` unless empty) through a temporary file beside it
// that is renamed into place.
void exportTo(FileConnection &c, const QString &target, const QString &password, bool compacting)
{
    // Beside the target, so that the rename stays within one file system and swaps the file in one
    // step.
    const QString tmp = target + QStringLiteral(".vtrtmp");
    // A temporary file left by an interrupted run would otherwise be attached with its old
    // content.
    QFile::remove(tmp);
    {
        QFile empty(tmp); // attached files are not created by a connection opened without "create"
        if (!empty.open(QIODevice::WriteOnly))
            raise(dberr::DiskError, QStringLiteral("Cannot write '%1'.").arg(tmp));
    }
    try {
        {
            Statement at = c.prepareNative(QStringLiteral("ATTACH DATABASE ?1 AS vtr_export KEY ?2"));
            at.bindAll({tmp, password.isEmpty() ? QStringLiteral("") : password});
            at.step();
        }
        // An inner try of its own, because from here on the copy is attached and must be detached
        // before the error goes on. Otherwise the connection would keep the name `vtr_export`
        // taken and the next export would fail at its ATTACH.
        try {
            Statement ex = c.prepareNative(QStringLiteral("SELECT sqlcipher_export('vtr_export')"));
            ex.step();
            // Ends the export statement before the counters are touched and before the DETACH,
            // which fails while a statement is still using the attached database.
            ex = Statement();
            // A change of password comes here with false, so its copy keeps the counters exactly
            // as they stood.
            if (compacting)
                restartAutoNumbers(c);
        } catch (...) {
            c.clearCache();
            // Run directly with its result ignored, so that a failing DETACH cannot hide the error
            // being passed on.
            sqlite3_exec(c.db, "DETACH DATABASE vtr_export", nullptr, nullptr, nullptr);
            throw;
        }
        // `sqlcipher_export` copies tables and their content but not `user_version`, so it is
        // carried over by hand. Without this the copy would report 0.
        Statement uv = c.prepareNative(QStringLiteral("PRAGMA main.user_version"));
        const int userVersion = uv.step() ? sqlite3_column_int(uv.get(), 0) : 0;
        uv = Statement();
        c.execNative(QStringLiteral("PRAGMA vtr_export.user_version = %1").arg(userVersion));
        // Cached statements may still refer to the attached copy, so they go before the DETACH.
        c.clearCache();
        c.execNative(QStringLiteral("DETACH DATABASE vtr_export"));
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    // The rename replaces an existing target. `compact` has checked beforehand that there is none,
    // while a password change counts on this to replace its own file. Up to here the target is
    // untouched, so a failure leaves it as it was.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(tmp);
        raise(dberr::DiskError, QStringLiteral("Cannot replace '%1'.").arg(target));
    }
}

} // namespace

Database::Database(std::shared_ptr<Connection> conn) : m_c(std::move(conn)) {}

// The gate for calls that need a live connection. A null test alone is not enough: when one copy
// of a handle is closed, the other copies still point to the same, now closed, Connection.
Connection &Database::c() const
{
    if (!m_c || !m_c->isOpen())
        raise(dberr::ObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    return *m_c;
}

Database Database::open(const QString &path, bool exclusive, bool readOnly, const QString &password)
{
    return open(path, OpenOptions{exclusive, readOnly, password});
}

Database Database::open(const QString &path, const OpenOptions &options)
{
    return Database(noteEngine(openConnection(path, options, true)));
}

// Starts from this connection's own options, so the password carries over, and overrides the ones
// that matter for typed statements. It does not pass through `noteEngine`, so the engine shown
// stays that of the last regular opening.
Database Database::openQueryConnection(int statementTimeoutMs) const
{
    OpenOptions options = c().options;
    options.exclusive = false;
    options.readOnly = true;
    options.queryOnly = true;
    options.statementTimeoutMs = statementTimeoutMs;
    return Database(openConnection(c().path, options, false));
}

// Picks the kind of connection from the path. `refuseReadOnlyFile` is true for the public
// openings; compaction and query connections pass false, since they can work with a file that is
// marked read-only.
std::shared_ptr<Connection> Database::openConnection(const QString &path, const OpenOptions &options,
                                                     bool refuseReadOnlyFile)
{
    if (isServerPath(path))
        return openServer(path, options);
    // Made absolute before it is stored and locked, so that a later change of the working
    // directory does not matter to anything that uses `path`.
    const QString file = absolute(path);
    const QFileInfo fi(file);
    if (!fi.exists() || fi.isDir())
        raise(err::DbFileNotFound, QStringLiteral("Could not find file '%1'.").arg(file));
    // A file marked read-only (no write bit at all, which holds for the
    // administrator too) or not writable for this user cannot be written:
    // refused like a folder without rights instead of failing at every write.
    constexpr auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (refuseReadOnlyFile && !options.readOnly && (!(fi.permissions() & writeBits) || !fi.isWritable()))
        raise(err::DbCannotLock, QStringLiteral("The database file '%1' is read-only.").arg(file));
    auto conn = std::make_shared<FileConnection>();
    conn->path = file;
    conn->options = options;
    // The lock comes before the engine's handle: a refused opening then never touches the database
    // file. If either step raises, the half-built connection goes away with its shared pointer.
    conn->lock.acquire(file, options.exclusive);
    conn->openHandle();
    return conn;
}

// Takes the first part whose name is PWD in any letter case. The value is everything after the
// first '=', blanks included, so ";PWD=a=b" gives "a=b".
QString Database::passwordFromConnect(const QString &connect)
{
    const QStringList parts = connect.split(u';');
    for (const QString &p : parts) {
        // An index of 0 means a part without a name, such as "=x", and is passed over like a part
        // without '='.
        const qsizetype eq = p.indexOf(u'=');
        if (eq > 0 && p.left(eq).trimmed().compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0)
            return p.mid(eq + 1);
    }
    return {};
}

Database Database::create(const QString &path, const QString &password)
{
    if (isServerPath(path))
        return Database(noteEngine(createServer(path, password)));
    const QString file = absolute(path);
    requireMissing(file);
    auto conn = std::make_shared<FileConnection>();
    conn->path = file;
    conn->options = OpenOptions{true, false, password};
    // Held exclusively before the file exists, so no other station can open it between its
    // creation and the writing of the catalogue.
    conn->lock.acquire(file, true);
    sqlite3 *h = nullptr;
    const QByteArray native = QFile::encodeName(file);
    // This handle serves to bring the file into being. It is closed again below, and `openHandle`
    // then opens the file the way an existing one is opened.
    const int rc = sqlite3_open_v2(native.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may return a handle together with an error, and that handle has to be closed too.
        sqlite3_close_v2(h);
        raise(err::DbCannotLock, QStringLiteral("Cannot create the database file '%1'.").arg(file));
    }
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        sqlite3_key(h, key.constData(), int(key.size()));
    }
    sqlite3_close_v2(h);
    conn->openHandle();
    // Run before the handle is given to the caller, so the caller never sees the new database
    // without its catalogue.
    conn->ensureCatalogue();
    return Database(noteEngine(conn));
}

void Database::compact(const QString &source, const QString &sourcePassword, const QString &target,
                       const QString &targetPassword)
{
    if (isServerPath(source)) {
        // In place: the server's VACUUM (ANALYZE) gives the free space back
        // and renews the planner's figures; stations may stay open meanwhile.
        if (!target.isEmpty() && target != source)
            raise(dberr::InvalidOperation, QStringLiteral("A server database is compacted in place."));
        // With no station connected the counters start again as the file's
        // compaction has them; with stations connected only the vacuum runs,
        // since a station may hold a number it has taken and not yet written.
        bool alone = true;
        // Declared outside the try because either the exclusive or the shared opening fills it.
        Database db;
        try {
            db = Database(openConnection(source, OpenOptions{true, false, sourcePassword}, false));
        } catch (const AppError &e) {
            // These two numbers mean that somebody else has the database open. Other errors, such
            // as a wrong password, would come up again on a shared opening and are passed on.
            if (e.number() != err::DbInUse && e.number() != err::DbOpenedExclusively)
                throw;
            alone = false;
            db = Database(openConnection(source, OpenOptions{false, false, sourcePassword}, false));
        }
        db.c().execNative(QStringLiteral("VACUUM (ANALYZE)"));
        if (alone)
            db.c().restartAutoNumbers();
        db.close();
        return;
    }
    if (isServerPath(target))
        raise(dberr::InvalidOperation, QStringLiteral("A file is not compacted onto a server."));
    // The target is checked before the source is opened, so a name already taken costs no
    // exclusive lock.
    const QString to = absolute(target);
    requireMissing(to);
    // Exclusive, so that nobody writes meanwhile; only read from, so the
    // file stays as it is (the export writes to the attached copy only).
    // A source marked read-only (a backup being restored) is read all the same.
    Database src(openConnection(source, OpenOptions{true, false, sourcePassword}, false));
    exportTo(fileOf(src.c()), to, targetPassword, true);
    src.close();
}

// The lock is a local that lives until the method returns, so it covers the rename. Both failing
// paths after it has been tried remove `replacement`, so callers must not count on keeping that
// file.
void Database::replaceExclusively(const QString &replacement, const QString &databaseFile)
{
    if (isServerPath(databaseFile))
        raise(dberr::InvalidOperation, QStringLiteral("A server database is not replaced by a file."));
    const QString target = absolute(databaseFile);
    LockFile lock;
    try {
        lock.acquire(target, true);
    } catch (...) {
        QFile::remove(replacement);
        throw;
    }
    if (std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(target).constData()) != 0) {
        // Saved at once, since removing the file may overwrite `errno`.
        const int error = errno;
        QFile::remove(replacement);
        raise(err::PermissionDenied, QStringLiteral("Zugriff verweigert: %1 (%2)")
                                         .arg(target, QString::fromLocal8Bit(std::strerror(error))));
    }
}

QString Database::engineVersion()
{
    LastEngine &e = lastEngine();
    std::lock_guard lock(e.mutex);
    return e.text.isEmpty() ? fileEngineVersion() : e.text;
}

QString Database::version() const
{
    // Drops the first word: "SQLCipher 3.4.1" gives "3.4.1".
    return c().engineVersion().section(u' ', 1);
}

bool Database::isOpen() const
{
    return m_c && m_c->isOpen();
}

// Closes the connection for all copies of this handle, while `reset` clears just this one. A
// second call finds no connection and returns.
void Database::close()
{
    if (!m_c)
        return;
    m_c->closeDatabase();
    m_c.reset();
}

QString Database::path() const
{
    // Needs the connection object but not an open one, so another copy can still tell the path
    // after the database was closed.
    return m_c ? m_c->path : QString();
}

bool Database::isExclusive() const
{
    return m_c && m_c->options.exclusive;
}

bool Database::isReadOnly() const
{
    return m_c && m_c->options.readOnly;
}

bool Database::isEncrypted() const
{
    return m_c && m_c->isOpen() && m_c->isEncrypted();
}

void Database::newPassword(const QString &oldPassword, const QString &newPassword)
{
    Connection &cn = c();
    // A file without a password opens with any, so `options.password` may hold a text that
    // protects nothing. Such a file counts as having an empty password here.
    const QString current = cn.isEncrypted() ? cn.options.password : QString();
    if (oldPassword != current)
        raise(err::WrongPassword, QStringLiteral("Not a valid password."));
    if (!cn.options.exclusive)
        raise(dberr::NotExclusive, QStringLiteral("The password can only be changed on an exclusive opening."));
    if (cn.options.readOnly)
        raise(dberr::ObjectReadOnly, QStringLiteral("The database is opened read-only."));
    if (cn.txDepth > 0)
        raise(dberr::InvalidOperation, QStringLiteral("The password cannot be changed inside a transaction."));
    // Placed after the checks, so an unchanged password is still refused on a shared or read-only
    // opening.
    if (newPassword == current)
        return;
    cn.changePassword(newPassword);
}

} // namespace vtr::db

namespace vtr::db::detail {

// From one password to another the pages are re-encrypted in place. Adding or removing a password
// goes through a full copy that is renamed over the file.
void FileConnection::changePassword(const QString &newPassword)
{
    if (keyed && !newPassword.isEmpty()) {
        clearCache();
        const QByteArray key = newPassword.toUtf8();
        const int rc = sqlite3_rekey(db, key.constData(), int(key.size()));
        if (rc != SQLITE_OK)
            fail(rc);
    } else {
        exportTo(*this, path, newPassword, false);
        // After the rename this handle still refers to the old, replaced file, so going on with it
        // would write into a file nobody can find any more.
        closeHandle();
    }
    // Brought up to date before the reopening, so that the new handle is not opened with the old
    // password.
    options.password = newPassword;
    keyed = !newPassword.isEmpty();
    if (!db)
        openHandle();
}

// The lock goes last. Released earlier, it would let another station in while this handle is still
// open on the file.
void FileConnection::closeDatabase()
{
    closeHandle();
    names.clear();
    lock.release();
}

bool FileConnection::holdName(const QString &name)
{
    // Tells a repeated request by this same connection apart from a free name before the lock file
    // is tried.
    if (names.count(name))
        return false;
    auto held = std::make_unique<LockFile>();
    if (!held->tryAcquire(LockFile::namePathFor(path, name), true))
        return false;
    // Holding the name means keeping its lock object in this map. On the failing path above, the
    // object goes away unused.
    names.emplace(name, std::move(held));
    return true;
}

QString FileConnection::engineVersion() const
{
    return fileEngineVersion();
}

} // namespace vtr::db::detail

namespace vtr::db {

bool Database::holdName(const QString &name)
{
    Connection &cn = c();
    if (cn.txDepth > 0)
        raise(dberr::InvalidOperation, QStringLiteral("A name cannot be held inside a transaction."));
    return cn.holdName(name);
}

// Quiet on a closed handle, unlike `holdName`, since it may be called from a timer after the
// database has gone.
void Database::keepNames()
{
    if (isOpen())
        m_c->keepNames();
}

void Database::releaseName(const QString &name)
{
    if (isOpen())
        m_c->releaseName(name);
}

QString Database::fileNamePart(const QString &name)
{
    return LockFile::namePart(name);
}

int Database::execute(const QString &sql, const QVariantList &params, ExecuteMode mode)
{
    return c().executeJet(sql, params, mode == ExecuteMode::SkipFailingRows);
}

void Database::executeBatched(const QString &sql, const QVariantList &params)
{
    Connection &cn = c();
    if (cn.txDepth == 0)
        raise(dberr::InvalidOperation, QStringLiteral("Rows are written in batches only inside a transaction."));
    cn.queueRow(sql, params);
}

void Database::flushRows()
{
    c().sendQueuedRows();
}

// Works in three steps: find or build the INSERT for this table and column list, bring the values
// into the columns' types, then draw the number and write the row. The first two come before any
// transaction or reservation, so a bad name or a too long text uses up no number.
qint64 Database::insertRow(const QString &table, const QStringList &columns, const QVariantList &values)
{
    Connection &cn = c();
    if (columns.size() != values.size())
        raise(dberr::InvalidOperation, QStringLiteral("Each column of a new row needs one value."));
    if (cn.options.readOnly)
        raise(dberr::ObjectReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    // The layout as it is now: another PC may have changed it.
    int generation = 0;
    {
        // The block ends the schema read as soon as the generation is known, before the row is
        // written.
        SchemaRead schema(cn);
        generation = schema.generation;
    }
    // The key is the table in lower case and the columns as the caller spells them: table "Items"
    // with Name and Price gives "items|Name|Price". Another spelling or order of the columns makes
    // a separate entry.
    Connection::RowInsert &ins = cn.rowInserts[table.toLower() + u'|' + columns.join(u'|')];
    if (ins.generation != generation) {
        // The layout is shared by all column lists of a table, so a second list at the same
        // generation reads no fields again.
        Connection::TableInfo &known = cn.tableInfo[table.toLower()];
        if (known.generation != generation) {
            known.table = cn.storedTableName(table);
            known.fields = known.table.isEmpty() ? QList<Field>() : cn.readFields(known.table);
            known.generation = generation;
        }
        if (known.table.isEmpty())
            raise(dberr::ItemNotFound, QStringLiteral("Item '%1' not found in this collection.").arg(table));
        // Built aside and moved into the cache at the end. An error on the way leaves the entry
        // with its old content.
        Connection::RowInsert made;
        made.table = known.table;
        for (const Field &f : known.fields)
            if (f.isAutoIncrement())
                made.autoName = f.name();
        QStringList cols;
        for (const QString &name : columns) {
            const auto f = std::find_if(known.fields.begin(), known.fields.end(), [&](const Field &k) {
                return k.name().compare(name, Qt::CaseInsensitive) == 0;
            });
            if (f == known.fields.end())
                raise(dberr::ItemNotFound, QStringLiteral("Item '%1' not found in this collection.").arg(name));
            if (f->isAutoIncrement())
                raise(dberr::FieldNotUpdatable, QStringLiteral("Field '%1' cannot be updated.").arg(name));
            made.names << f->name();
            made.jetTypes << int(f->type());
            // -1 marks a column whose length is not checked.
            made.sizes << (f->type() == FieldType::Text ? f->size() : -1);
            cols << cn.ident(f->name());
        }
        // True when the connection can have the INSERT itself return the number. Otherwise the
        // number is reserved first and written as an ordinary value.
        made.drawn = !made.autoName.isEmpty() && !cn.returningAutoNumber(made.autoName).isEmpty();
        // The AutoNumber goes last, because its value is appended last to `vals` below. With
        // columns Name and Price and an AutoNumber Id the text ends in (Name,Price,Id) VALUES
        // (?,?,?).
        if (!made.autoName.isEmpty() && !made.drawn)
            cols << cn.ident(made.autoName);
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        // With no columns at all, an empty list in brackets would be bad SQL, so the row is made
        // from defaults alone.
        made.sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(cn.ident(made.table))
                                  : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(cn.ident(made.table), cols.join(u','), marks.join(u','));
        cn.markSingleRowWrite(made.sql);
        if (made.drawn)
            made.sql += cn.returningAutoNumber(made.autoName);
        made.generation = generation;
        ins = std::move(made);
    }

    QVariantList vals;
    vals.reserve(values.size() + 1);
    for (int i = 0; i < values.size(); ++i) {
        QVariant v = coerce(values.at(i), ins.jetTypes.at(i), ins.names.at(i));
        // Looks at the string inside the variant without copying it. With a size of 10, a text of
        // 10 passes and one of 11 raises.
        if (ins.sizes.at(i) >= 0 && v.typeId() == QMetaType::QString
            && static_cast<const QString *>(v.constData())->size() > ins.sizes.at(i))
            raise(err::ValueTooLong,
                  QStringLiteral("The field '%1' is too small to accept the amount of data.").arg(ins.names.at(i)));
        vals << std::move(v);
    }
    // Where the number is reserved first, the number and the row share one
    // transaction: a single durable commit for both outside the caller's.
    const bool reserve = !ins.autoName.isEmpty() && !ins.drawn;
    // Within a caller's transaction no further one is begun, so the number and the row then share
    // the caller's fate.
    const bool ownTx = reserve && cn.txDepth == 0 && cn.reservesInTransaction();
    if (ownTx)
        cn.begin();
    try {
        qint64 number = 0;
        if (reserve) {
            number = cn.reserveAutoNumber(ins.table);
            vals << number;
        }
        {
            // The statement lives in a block of its own so that it is finished before the commit.
            Statement st = cn.prepareNative(ins.sql);
            st.bindAll(vals);
            st.step();
        }
        if (ins.drawn)
            number = cn.lastAutoNumber();
        if (ownTx)
            cn.commit();
        return number;
    } catch (...) {
        // As AddNew: a number reserved stays given out; the row was not
        // written (its statement undid what it did).
        if (ownTx && cn.txDepth == 1) {
            // An error here is swallowed on purpose, with a rollback as the last resort, so that
            // the caller gets the error that stopped the row.
            try {
                cn.commit();
            } catch (...) {
                try {
                    cn.rollback();
                } catch (...) {
                }
            }
        }
        throw;
    }
}

int Database::recordsAffected() const
{
    return m_c ? m_c->lastChanges : 0;
}

void Database::readAhead(const QString &source, RecordsetType type, const QVariantList &params)
{
    c().readAhead(source, params, type != RecordsetType::Snapshot);
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    Statement st = c().prepareJet(sql);
    st.bindAll(params);
    // No row gives an invalid QVariant, which a caller sees as Null, just like a stored Null.
    if (!st.step())
        return {};
    return st.cursor()->value(0, st.cursor()->columnType(0));
}

QVariantList Database::column(const QString &sql, const QVariantList &params)
{
    Statement st = c().prepareJet(sql);
    st.bindAll(params);
    QVariantList values;
    if (!st.step())
        return values;
    // Asked once, after the first step, and used for every row. The loop tests at its end because
    // that first step already stands on a row.
    const int type = st.cursor()->columnType(0);
    do
        values.append(st.cursor()->value(0, type));
    while (st.step());
    return values;
}

void Database::beginTrans()
{
    c().begin();
}

void Database::commitTrans()
{
    c().commit();
}

void Database::rollback()
{
    c().rollback();
}

void Database::beginSnapshot()
{
    c().beginSnapshot();
}

namespace {
bool hasAutoNumber(const TableDef &def)
{
    const QList<Field> fields = def.fields();
    return std::any_of(fields.cbegin(), fields.cend(), [](const Field &f) { return f.isAutoIncrement(); });
}
} // namespace

// The lookup raises for an unknown table, so 0 means that the table exists but has no AutoNumber.
// The stored spelling of the name is what goes on to the connection.
qint64 Database::nextAutoNumber(const QString &table)
{
    const TableDef def = tableDef(table);
    return hasAutoNumber(def) ? c().peekAutoNumber(def.name()) : 0;
}

qint64 Database::reserveAutoNumber(const QString &table)
{
    const TableDef def = tableDef(table);
    return hasAutoNumber(def) ? c().reserveAutoNumber(def.name()) : 0;
}

int Database::transactionDepth() const
{
    return m_c ? m_c->txDepth : 0;
}

QStringList Database::tableNames() const
{
    return c().tableNames();
}

// Makes light handles that carry a name and the connection; no fields are read here.
QList<TableDef> Database::tableDefs() const
{
    QList<TableDef> out;
    for (const QString &n : tableNames()) {
        TableDef t;
        t.m_name = n;
        t.m_conn = m_c;
        out.append(t);
    }
    return out;
}

bool Database::hasTable(const QString &name) const
{
    return !c().storedTableName(name).isEmpty();
}

TableDef Database::tableDef(const QString &name) const
{
    // The definition takes the stored spelling, whatever letter case the caller used.
    const QString stored = c().storedTableName(name);
    if (stored.isEmpty())
        raise(dberr::ItemNotFound, QStringLiteral("Item '%1' not found in this collection.").arg(name));
    TableDef t;
    t.m_name = stored;
    t.m_conn = m_c;
    return t;
}

TableDef Database::createTableDef(const QString &name) const
{
    if (name.trimmed().isEmpty())
        raise(dberr::InvalidOperation, QStringLiteral("A table needs a name."));
    // Has no connection yet; `appendTableDef` gives it one.
    TableDef t;
    t.m_name = name;
    return t;
}

void Database::appendTableDef(TableDef &table)
{
    if (table.isNull() || table.isStored())
        raise(dberr::InvalidOperation, QStringLiteral("The table definition is already part of a database."));
    // Comes first: if the creation raises, the definition keeps its pending fields and stays
    // unattached, so the caller can correct it and try again.
    c().createTable(table.m_name, table.m_pending);
    table.m_conn = m_c;
    table.m_pending.clear();
    table.m_cached = false;
}

void Database::deleteTableDef(const QString &name)
{
    Connection &cn = c();
    const QString stored = cn.storedTableName(name);
    if (stored.isEmpty())
        raise(dberr::ItemNotFound, QStringLiteral("Item '%1' not found in this collection.").arg(name));
    cn.dropTable(stored);
}

void Database::setBusyTimeout(int milliseconds)
{
    Connection &cn = c();
    // Kept in the connection as well as applied to the engine.
    cn.busyMs = milliseconds;
    cn.applyBusyTimeout();
}

void Database::setBulkChanges(bool on, int cacheMiB)
{
    c().requireOpen();
    auto *file = dynamic_cast<FileConnection *>(m_c.get());
    if (!file)
        return; // the server keeps its pages and journals itself
    FileConnection &cn = *file;
    // `usualCacheSize` doubles as the switch: 0 means that bulk mode is off. Asking twice for the
    // same state does nothing, so the saved size is not overwritten with the enlarged one.
    if (on == (cn.usualCacheSize != 0))
        return;
    if (on) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(cn.db, "PRAGMA cache_size", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            cn.usualCacheSize = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        // Must not stay 0, or the mode would count as off and could not be switched back.
        if (cn.usualCacheSize == 0)
            cn.usualCacheSize = -2000; // the engine's default
        // SQLite reads a negative size as KiB rather than pages: 256 gives -262144. The
        // multiplication is done in 64 bits so that it cannot overflow an int.
        cn.execNative(QStringLiteral("PRAGMA cache_size=%1").arg(-qint64(cacheMiB) * 1024));
        cn.execNative(QStringLiteral("PRAGMA temp_store=MEMORY"));
    } else {
        cn.execNative(QStringLiteral("PRAGMA temp_store=DEFAULT"));
        cn.execNative(QStringLiteral("PRAGMA cache_size=%1").arg(cn.usualCacheSize));
        cn.usualCacheSize = 0;
    }
}

void *Database::nativeHandle() const
{
    // The cast gives null for a server connection and for an empty handle alike, so callers must
    // expect a null result.
    auto *file = dynamic_cast<FileConnection *>(m_c.get());
    return file ? file->db : nullptr;
}

QVariant currencyValue(Currency value)
{
    return value.toDouble();
}

} // namespace vtr::db
