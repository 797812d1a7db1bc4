#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

class QSaveFile;

namespace vtr::text {

enum class FileAccess { Default, OwnerOnly };

// A file replaced whole, written piece by piece (exports, error lists): the
// content goes to a temporary file beside the target, and commit() flushes
// it to disk and renames it over the target, so a reader sees the old file
// or the new one, never half of one. Nothing appears under the name before
// commit(); a replacement destroyed uncommitted, or a failed commit, leaves
// the old file as it was and no temporary file. With OwnerOnly the
// temporary file is made owner-only before the first byte is written. The
// folder must exist.
class FileReplacement {
public:
    explicit FileReplacement(const QString &path, FileAccess access = FileAccess::Default);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    bool open();         // false when the temporary file cannot be made
    QIODevice &device(); // valid after a successful open()
    bool commit();       // false when the new file could not be put in place
    void cancel();       // drops what was written; the old file stays

private:
    std::unique_ptr<QSaveFile> m_file;
    FileAccess m_access;
};

// Replaces a file whole in one step with `content`. Returns false when the
// file could not be replaced; the old file then stays as it was.
bool replaceFile(const QString &path, const QByteArray &content,
                 FileAccess access = FileAccess::Default);

// The same for content that is written piece by piece (pictures, long
// exports): `write` fills the device and returns false to give up, which
// leaves the old file in place.
bool replaceFile(const QString &path, const std::function<bool(QIODevice &)> &write,
                 FileAccess access = FileAccess::Default);

} // namespace vtr::text
