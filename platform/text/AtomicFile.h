#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

namespace vtr::text {

enum class FileAccess { Default, OwnerOnly };

// Replaces a file whole: the content goes to a temporary file beside it,
// is flushed to disk and then renamed over the target, so a reader sees the
// old file or the new one, never half of one, and the old file stays as it
// was when anything fails. With OwnerOnly the temporary file is made
// owner-only before the first byte is written. The folder must exist.
// Returns false when the file could not be replaced.
bool replaceFile(const QString &path, const QByteArray &content,
                 FileAccess access = FileAccess::Default);

// The same for content that is written piece by piece (pictures, long
// exports): `write` fills the device and returns false to give up, which
// leaves the old file in place.
bool replaceFile(const QString &path, const std::function<bool(QIODevice &)> &write,
                 FileAccess access = FileAccess::Default);

} // namespace vtr::text
