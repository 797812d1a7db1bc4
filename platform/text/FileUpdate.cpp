#include "platform/text/FileUpdate.h"

#include "platform/base/AppError.h"
#include "platform/text/AtomicFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>

namespace vtr::text {

namespace {

constexpr int kFileAccessError = 75;
constexpr int kPathNotFound = 76;

// The error number of a failed read or write of `path`: 70 when we lack the
// right, 75 for anything else (an I/O error, a folder in the file's place).
int accessError(const QFileInfo &info, bool reading)
{
    const bool allowed = reading ? info.isReadable() : QFileInfo(info.absolutePath()).isWritable();
    return allowed ? kFileAccessError : err::PermissionDenied;
}

// Takes the writers' lock within three seconds. The lock is tried again
// every few milliseconds: QLockFile's own wait doubles its sleep after each
// try (100 ms, 200 ms, ...), so a writer that keeps coming back, as two PCs
// drawing label numbers in a row do, would take the lock again and again
// while the other waits out its time.
bool takeLock(QLockFile &lock)
{
    const QDeadlineTimer deadline(3000);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::usleep(1000 + QRandomGenerator::global()->bounded(4000));
    }
}

} // namespace

WriteResult updateFile(const QString &path,
                       const std::function<std::optional<QByteArray>(const std::optional<QByteArray> &)> &change)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return {kPathNotFound};

    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!takeLock(lock))
        return {lock.error() == QLockFile::UnknownError ? kFileAccessError : err::PermissionDenied};

    std::optional<QByteArray> current;
    if (QFileInfo::exists(path)) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return {accessError(info, true)};
        current = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return {kFileAccessError};
    }
    const std::optional<QByteArray> next = change(current);
    if (next && !replaceFile(path, *next))
        return {accessError(info, false)};
    return {};
}

} // namespace vtr::text
