#include "platform/labels/ProjectLookup.h"

#include <QDir>
#include <QFileInfo>

namespace vtr::labels {

QString findProjectFile(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfo exact(dir.filePath(name));
    if (exact.isFile())
        return exact.filePath();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString findProjectPath(const QString &path)
{
    const QFileInfo info(path);
    return findProjectFile(info.path(), info.fileName());
}

} // namespace vtr::labels
