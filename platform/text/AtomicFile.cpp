#include "platform/text/AtomicFile.h"

#include <QSaveFile>

namespace vtr::text {

FileReplacement::FileReplacement(const QString &path, FileAccess access)
    : m_file(std::make_unique<QSaveFile>(path)), m_access(access)
{
}

FileReplacement::~FileReplacement() = default; // QSaveFile drops an uncommitted file

bool FileReplacement::open()
{
    if (!m_file->open(QIODevice::WriteOnly))
        return false;
    if (m_access == FileAccess::OwnerOnly
        && !m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_file->cancelWriting();
        return false;
    }
    return true;
}

QIODevice &FileReplacement::device() { return *m_file; }

bool FileReplacement::commit() { return m_file->isOpen() && m_file->commit(); }

void FileReplacement::cancel()
{
    if (m_file->isOpen()) {
        m_file->cancelWriting();
        m_file->commit(); // closes the device; a cancelled write is not put in place
    }
}

bool replaceFile(const QString &path, const std::function<bool(QIODevice &)> &write, FileAccess access)
{
    FileReplacement out(path, access);
    if (!out.open())
        return false;
    if (!write(out.device())) {
        out.cancel();
        return false;
    }
    return out.commit();
}

bool replaceFile(const QString &path, const QByteArray &content, FileAccess access)
{
    return replaceFile(
        path, [&content](QIODevice &out) { return out.write(content) == content.size(); }, access);
}

} // namespace vtr::text
