#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace vtr::text {

// The outcome of a file write: `error` is 0 when the file was written and
// otherwise the run-time error number (70 permission denied, 75 path/file
// access error, 76 path not found).
struct WriteResult {
    int error = 0;
    explicit operator bool() const noexcept { return error == 0; }
};

// Read-modify-write of a small shared file (settings, the registry file).
// `change` gets the current bytes (nullopt when the file does not exist) and
// returns the new bytes, or nullopt to leave the file alone. Writers of one
// file take turns through a lock file "<path>.lock" beside it (a lock left
// by a crashed process goes stale after ten seconds; a waiting writer tries
// again every few milliseconds); a writer that cannot get the lock within
// three seconds fails with 70 and writes nothing. A
// file that exists but cannot be read is never replaced: the write fails
// with the read's error number (70 without the right to read, 75 for any
// other failure) and `change` is not called. The new content replaces the
// old through the atomic writer, so a reader sees either the old or the
// new file, never half of one. The folder must exist; it is not created.
WriteResult updateFile(const QString &path,
                       const std::function<std::optional<QByteArray>(const std::optional<QByteArray> &)> &change);

} // namespace vtr::text
