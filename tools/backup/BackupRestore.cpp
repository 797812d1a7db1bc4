#include "tools/backup/BackupRestore.h"

#include "platform/db/Database.h"
#include "tools/backup/MaintenanceFiles.h"

#include <QFileInfo>

namespace mt = vtr::maintenance;

namespace {

const QString TempStem = QStringLiteral("TLRABackup");

QString folderOf(const QString &file)
{
    return QFileInfo(file).absolutePath() + QLatin1Char('/');
}

} // namespace

BackupRestore::BackupRestore(QString programFolder)
    : m_programFolder(std::move(programFolder))
{
}

QString BackupRestore::DataFolder() const
{
    return mt::DataFolder(m_system, m_programFolder);
}

QString BackupRestore::DatabaseFile() const
{
    return mt::DatabaseFile(DataFolder());
}

QString BackupRestore::DefaultBackupName(const QDate &today)
{
    return QStringLiteral("VTRNTLRA_Backup_") + today.toString(QStringLiteral("ddMMyyyy"));
}

void BackupRestore::Backup(const QString &target) const
{
    const QString database = DatabaseFile();
    const QString password = mt::DatabasePassword(m_programFolder);
    const QString temp = mt::NewTempPath(folderOf(target), TempStem);
    mt::CompactDatabase(database, temp, password);
    // A backup over the database itself replaces it as a restore does.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(database).canonicalFilePath())
        vtr::db::Database::replaceExclusively(temp, database);
    else
        mt::ReplaceFile(temp, target);
}

void BackupRestore::Restore(const QString &source) const
{
    const QString database = DatabaseFile();
    const QString password = mt::DatabasePassword(m_programFolder);
    const QString temp = mt::NewTempPath(folderOf(database), TempStem);
    mt::CompactDatabase(source, temp, password);
    vtr::db::Database::replaceExclusively(temp, database);
}
