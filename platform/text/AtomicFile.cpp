#include "platform/text/AtomicFile.h"

#include <QSaveFile>

namespace vtr::text {

bool replaceFile(const QString &path, const std::function<bool(QIODevice &)> &write, FileAccess access)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (access == FileAccess::OwnerOnly
        && !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        out.cancelWriting();
        return false;
    }
    if (!write(out)) {
        out.cancelWriting();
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
