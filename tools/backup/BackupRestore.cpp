/*
 * Copies the shop database into a backup file and brings it back, for a database file as well as
 * for a server database. With a file, the engine compacts into a temporary file, which takes the
 * final name only when complete. With a server, the tables are copied and compared, and a
 * difference ends the operation with an error. Location() decides between the two ways at each
 * call.
 */
#include "tools/backup/BackupRestore.h"

#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "tools/backup/MaintenanceFiles.h"
#include "tools/dbmove/DatabaseMove.h"

#include <QFile>

#include <QFileInfo>

namespace mt = vtr::maintenance;

namespace {

const QString TempStem = QStringLiteral("TLRABackup");

// The temporary file must lie beside the file it will replace, because a rename works only within
// one file system.
QString folderOf(const QString &file)
{
    return QFileInfo(file).absolutePath() + QLatin1Char('/');
}

// A copy that does not compare equal is not kept: nothing was committed.
void requireEqual(const vtr::dbmove::Comparison &c)
{
    if (c.equal())
        return;
    QString which;
    // Only the first differing table is named in the message.
    for (const vtr::dbmove::TableComparison &t : c.tables)
        if (!t.equal()) {
            which = t.table + QStringLiteral(": ") + t.difference;
            break;
        }
    throw vtr::AppError(vtr::db::dberr::EngineError, QStringLiteral("TLRABackup"),
                        QStringLiteral("Die Kopie stimmt nicht mit der Datenbank überein (%1).").arg(which));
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

vtr::core::ShopDatabaseLocation BackupRestore::Location() const
{
    return mt::ShopDatabase(m_system, m_programFolder);
}

QString BackupRestore::DefaultBackupName(const QDate &today)
{
    return QStringLiteral("VTRNTLRA_Backup_") + today.toString(QStringLiteral("ddMMyyyy"));
}

void BackupRestore::Backup(const QString &target, const Progress &progress) const
{
    const QString password = mt::DatabasePassword(m_programFolder);
    const QString temp = mt::NewTempPath(folderOf(target), TempStem);
    if (const vtr::core::ShopDatabaseLocation where = Location(); where.server) {
        vtr::db::Database server = mt::OpenServerDatabase(where.location, m_programFolder, false);
        // The copy and the snapshot are declared inside the try block, so both are destroyed
        // before the handler removes the temporary file.
        try {
            vtr::db::Database copy = vtr::db::Database::create(temp, password);
            vtr::db::Transaction snapshot(server, vtr::db::Transaction::Snapshot);
            requireEqual(vtr::dbmove::CopyAndCompare(server, copy, false, progress));
            snapshot.commit();
            // Closed before the rename below, so the file is finished when it gets its final name.
            copy.close();
        } catch (...) {
            QFile::remove(temp);
            throw;
        }
        // Stands outside the try block because ReplaceFile() removes the temporary file itself
        // when it fails.
        mt::ReplaceFile(temp, target);
        return;
    }
    const QString database = DatabaseFile();
    mt::CompactDatabase(database, temp, password);
    // A backup over the database itself replaces it as a restore does.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(database).canonicalFilePath())
        vtr::db::Database::replaceExclusively(temp, database);
    else
        mt::ReplaceFile(temp, target);
}

void BackupRestore::Restore(const QString &source) const
{
    const QString password = mt::DatabasePassword(m_programFolder);
    if (const vtr::core::ShopDatabaseLocation where = Location(); where.server) {
        vtr::db::Database backup = vtr::db::Database::open(source, true, false, password);
        // Checked before the server is opened, since the restore would otherwise replace its
        // tables with nothing.
        if (backup.tableNames().isEmpty())
            throw vtr::AppError(vtr::err::WrongPassword, QStringLiteral("TLRABackup"),
                                QStringLiteral("Die Datei ist keine Datenbank des Kassensystems."));
        vtr::db::Database server = mt::OpenServerDatabase(where.location, m_programFolder, true);
        requireEqual(vtr::dbmove::CopyAndCompare(backup, server, true));
        return;
    }
    const QString database = DatabaseFile();
    const QString temp = mt::NewTempPath(folderOf(database), TempStem);
    // A wrong password or a damaged source fails here, while the current database is still
    // untouched.
    mt::CompactDatabase(source, temp, password);
    vtr::db::Database::replaceExclusively(temp, database);
}
