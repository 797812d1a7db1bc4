#include "platform/text/FileUpdate.h"

#include "platform/base/AppError.h"
#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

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

} // namespace

WriteResult updateFile(const QString &path,
                       const std::function<std::optional<QByteArray>(const std::optional<QByteArray> &)> &change)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return {kPathNotFound};

    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(3000))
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
