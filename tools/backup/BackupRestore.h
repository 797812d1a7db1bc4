#pragma once
#include "app/core/DatabaseLocation.h"
#include "components/utils/CSystem.h"

#include <QDate>
#include <QString>

#include <functional>

// The work of the backup program without its window: a compacted,
// password-protected copy of the shop database into a file of the user's
// choice, and the database restored from such a copy. Neither ever loses
// the current file: the new file is complete before it takes the old one's
// name. Failures are thrown as AppError with the engine's numbers.
class BackupRestore {
public:
    // `programFolder` ends with "/": "konfig.ini" and the key store lie there.
    explicit BackupRestore(QString programFolder);

    const QString &ProgramFolder() const { return m_programFolder; }
    // The data folder of DBPath, ending with "/".
    QString DataFolder() const;
    // "VTRNTLRA.mdb" in the data folder.
    QString DatabaseFile() const;
    // Where the shop database is: that file, or the server database the
    // settings name.
    vtr::core::ShopDatabaseLocation Location() const;

    // "VTRNTLRA_Backup_" followed by the day as ddmmyyyy.
    static QString DefaultBackupName(const QDate &today);

    // Compacts the database into a temporary file beside `target`, then
    // gives that file the name `target` (replacing an earlier file). 3045 or
    // 3356 while a station has the database open; on any failure `target`
    // stays as it was and no temporary file is left.
    // A server database is opened shared, so stations go on working: it is
    // copied table by table into the new file (with the installation's
    // database key) and the copy compared with it, all inside one read-only
    // snapshot, so that the copy is the database of one moment, whatever the
    // stations commit meanwhile. Its AutoNumbers go on after the numbers
    // the server has given out by the end of the copy. 3356 only while
    // someone holds the database exclusively (a restore). `progress` hears
    // each table of a server database once its rows are copied.
    using Progress = std::function<void(const QString &table, qint64 rows)>;
    void Backup(const QString &target, const Progress &progress = {}) const;

    // Compacts `source` into a temporary file in the data folder, then gives
    // it the database's name. 3031 when `source` is no database of the
    // system or carries another password; 3045 or 3356 while a station has
    // the database open; 70 when it cannot be replaced. On any failure the
    // database stays as it was and no temporary file is left.
    // On a server database the tables are replaced by those of `source`
    // in one transaction, committed only when they compare equal; 3031
    // also for a file without tables.
    void Restore(const QString &source) const;

private:
    QString m_programFolder;
    CSystem m_system;
};
