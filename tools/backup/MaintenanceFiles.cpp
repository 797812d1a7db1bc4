/*
 * Small steps on files and settings that the maintenance programs build on: finding the data
 * folder and database, opening or compacting a database, and creating, replacing or removing
 * files. Paths start from the program folder, whose "konfig.ini" names the data folder. Failures
 * of the file steps become AppError with the number for denied permission, so callers handle one
 * kind of exception.
 */
#include "tools/backup/MaintenanceFiles.h"

#include "app/core/DatabaseOpen.h"
#include "app/core/KeyStore.h"
#include "components/utils/CSystem.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vtr::maintenance {

namespace {

const QString Source = QStringLiteral("DBEngine");

[[noreturn]] void permissionDenied(const QString &path, int error)
{
    throw AppError(err::PermissionDenied, Source,
                   QStringLiteral("Zugriff verweigert: %1 (%2)")
                       .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
}

// Renames without touching the lock of either name.
void renameOver(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        // Saved at once, because removing the file may overwrite errno.
        const int error = errno;
        QFile::remove(from);
        permissionDenied(to, error);
    }
}

} // namespace

QString KonfigPath(const QString &programFolder)
{
    return programFolder + QStringLiteral("konfig.ini");
}

QString DataFolder(const CSystem &system, const QString &programFolder)
{
    QString folder = system.ReadProfileString(QStringLiteral("GLOBAL"), QStringLiteral("DBPath"),
                                              KonfigPath(programFolder));
    // Brings the spellings to one form: "Kasse\" and "Kasse" become "Kasse/", and "Kasse/" stays.
    // Callers append file names directly and rely on the separator.
    if (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    else if (folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString DatabaseFile(const QString &dataFolder)
{
    return core::ShopDatabaseFile(dataFolder);
}

core::ShopDatabaseLocation ShopDatabase(const CSystem &system, const QString &programFolder)
{
    return core::ShopDatabaseAt(system, KonfigPath(programFolder), DataFolder(system, programFolder));
}

db::Database OpenServerDatabase(const QString &location, const QString &programFolder, bool exclusive)
{
    // The callback is there for the case that a password has to be asked for; it passes the prompt
    // on and says whether a wrong one came before.
    return core::OpenWithInstallationPassword(location, {exclusive, false, {}}, programFolder,
                                              [](const QString &prompt, bool afterWrong) {
                                                  return AskPasswordOnScreen(prompt, afterWrong);
                                              });
}

QString DatabasePassword(const QString &programFolder)
{
    return core::CurrentDatabasePassword(programFolder);
}

void CompactDatabase(const QString &source, const QString &target, const QString &password)
{
    // The engine writes the copy under a name of its own and gives it
    // `target` only when complete, so a failure leaves no `target`.
    db::Database::compact(source, password, target, password);
}

QString NewTempPath(const QString &folder, const QString &stem)
{
    // Opening creates the file under a random unused name, which also proves that the folder can
    // be written to.
    QTemporaryFile probe(folder + stem + QStringLiteral("_XXXXXX.tmp"));
    probe.setAutoRemove(true);
    if (probe.open())
        return probe.fileName(); // removed again when `probe` goes; the name stays free
    // A folder we cannot write to: the compaction reports that itself.
    return folder + stem + QStringLiteral(".tmp");
}

void ReplaceFile(const QString &replacement, const QString &target)
{
    // A rename swaps the name in one step, so a reader sees either the old file or the new one.
    // Both paths must lie on the same file system.
    renameOver(replacement, target);
}

void RemoveFile(const QString &path)
{
    // exists() follows links and is false for a link whose target is gone, so the link itself is
    // tested as well. A missing file counts as success.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return;
    if (!QFile::remove(path))
        permissionDenied(path, EACCES);
}

} // namespace vtr::maintenance
