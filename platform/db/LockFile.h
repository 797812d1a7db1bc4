#pragma once
#include <QString>

namespace vtr::db::detail {

// A lock file beside a database. The companion lock file ("VTRNTLRA.mdb"
// -> "VTRNTLRA.ldb"): every opening holds a shared lock on it, an exclusive
// opening an exclusive one. A name's lock file ("VTRNTLRA.<name>.lck", see
// Database::holdName): its one holder holds it exclusively.
// Open-file-description locks, so that they hold between connections of one
// process as between processes, and go away with the process.
class LockFile {
public:
    LockFile() = default;
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;
    ~LockFile() { release(); }

    static QString pathFor(const QString &databasePath);
    // The lock file of `name` beside `databasePath`.
    static QString namePathFor(const QString &databasePath, const QString &name);
    // `name` as a part of a file name (Database::fileNamePart).
    static QString namePart(const QString &name);

    // The companion lock file of `databasePath`. Raises 3045 (exclusive
    // wanted, file held), 3356 (held exclusively) or 3050 (lock file cannot
    // be made or locked).
    void acquire(const QString &databasePath, bool exclusive);
    // The lock file `path` (made when missing): false when someone holds a
    // lock on it that conflicts; raises 3050 when it cannot be made or locked.
    bool tryAcquire(const QString &path, bool exclusive);
    // Drops the lock; the last one out removes the lock file.
    void release();
    bool held() const { return m_fd >= 0; }

    // A connection waiting for the database's write lock says so on the
    // lock file while it sleeps between its tries, so that one that has
    // just written can let it go first (see FileConnection::beforeWrite).
    void markWaiting(bool waiting);
    // Whether another connection says it waits.
    bool othersWaiting() const;

private:
    int m_fd = -1;
    QString m_path;
};

} // namespace vtr::db::detail
