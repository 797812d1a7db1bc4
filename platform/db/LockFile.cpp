/*
 * Tells who has a database open through Linux file locks on a small file beside it. acquire() and
 * tryAcquire() open that file and lock its first byte, shared or exclusive; the descriptor and
 * path they keep then serve markWaiting() and othersWaiting(), which use the second byte, and
 * release(), which also runs before a new lock is taken. Without a held lock those three do
 * nothing. A conflicting lock comes back as false from tryAcquire() and as an AppError from
 * acquire().
 */
#include "platform/db/LockFile.h"
#include "platform/base/AppError.h"
#include "platform/db/Types.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtr::db::detail {

namespace {

// Byte 0 holds the openings, byte 1 the waiting writers.
bool lockFd(int fd, short type, off_t byte = 0)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    // Open-file-description locks require l_pid to be 0; fcntl refuses the call otherwise.
    fl.l_pid = 0;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

[[noreturn]] void fail(int number, const QString &text)
{
    throw AppError(number, QStringLiteral("vtr_db"), text);
}

} // namespace

QString LockFile::pathFor(const QString &databasePath)
{
    const QFileInfo fi(databasePath);
    return fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".ldb");
}

QString LockFile::namePart(const QString &name)
{
    QString safe;
    // The underscore is escaped too, so that two different names cannot give the same part: "a_b"
    // becomes "a_005fb", "ä" becomes "_00e4".
    for (const QChar c : name) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            safe += c;
        else
            safe += QStringLiteral("_%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return safe;
}

QString LockFile::namePathFor(const QString &databasePath, const QString &name)
{
    const QFileInfo fi(databasePath);
    return fi.path() + u'/' + fi.completeBaseName() + u'.' + namePart(name) + QStringLiteral(".lck");
}

void LockFile::acquire(const QString &databasePath, bool exclusive)
{
    if (tryAcquire(pathFor(databasePath), exclusive))
        return;
    if (exclusive)
        fail(err::DbInUse, QStringLiteral("The database %1 is already in use").arg(databasePath));
    fail(err::DbOpenedExclusively,
         QStringLiteral("The database %1 is opened exclusively by another user").arg(databasePath));
}

bool LockFile::tryAcquire(const QString &path, bool exclusive)
{
    release();
    const QByteArray native = QFile::encodeName(path);
    // A lock file removed by the last user between our open and our lock
    // would leave us locking a file nobody else sees: check and retry.
    for (int attempt = 0; attempt < 20; ++attempt) {
        int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        struct stat st {};
        if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(fd);
            fd = -1;
            errno = EISDIR;
        }
        if (fd < 0)
            fail(err::DbCannotLock, QStringLiteral("Cannot create or open the lock file %1 (errno %2)")
                                        .arg(path).arg(errno));
        if (!lockFd(fd, exclusive ? F_WRLCK : F_RDLCK)) {
            const int e = errno;
            ::close(fd);
            // Someone else's conflicting lock is an answer for the caller, not an error.
            if (e == EAGAIN || e == EACCES)
                return false;
            fail(err::DbCannotLock, QStringLiteral("Cannot lock %1 (errno %2)").arg(path).arg(e));
        }
        struct stat a {}, b {};
        if (fstat(fd, &a) == 0 && ::stat(native.constData(), &b) == 0 && a.st_ino == b.st_ino
            && a.st_dev == b.st_dev) {
            m_fd = fd;
            m_path = path;
            return true;
        }
        ::close(fd);
    }
    fail(err::DbCannotLock, QStringLiteral("Cannot lock %1").arg(path));
}

void LockFile::markWaiting(bool waiting)
{
    // A shared lock, so that several waiters can carry the mark at once.
    if (m_fd >= 0)
        lockFd(m_fd, waiting ? F_RDLCK : F_UNLCK, 1);
}

bool LockFile::othersWaiting() const
{
    if (m_fd < 0)
        return false;
    struct flock fl {};
    // Asks whether an exclusive lock would fit: another connection's mark conflicts with it, one
    // set through this same descriptor does not. The kernel writes F_UNLCK when nothing is in the
    // way.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 1;
    fl.l_len = 1;
    return fcntl(m_fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// The file is unlinked while still locked; whoever opened it just before finds in tryAcquire()
// that the path no longer leads to the locked inode, and tries again.
void LockFile::release()
{
    if (m_fd < 0)
        return;
    // The last user (nobody else holds a lock) removes the file.
    if (lockFd(m_fd, F_WRLCK))
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

} // namespace vtr::db::detail
