#pragma once
#include "components/utils/CSystem.h"

#include <QString>
#include <QStringList>

// What the deletion removes: each flag stands for one check box of the window.
struct PurgeSelection {
    bool BuchungsDaten = false; // sales documents, orders, vouchers, closings
    bool SN = false;            // recorded serial numbers
    bool Soll = false;          // target stocks to 0
    bool Ist = false;           // actual stocks to 0
};

// The statements of a selection, in the order they run: the documents
// first, then the serial numbers, then the target and the actual stocks.
QStringList PurgeStatements(const PurgeSelection &selection);

// The work of the test-data deletion program without its window: removes
// the bookings made while a shop tried the system out, then compacts the
// database. Master data stays. Each statement stands on its own (no
// transaction): what ran before a failure stays done, as the user is told
// to back up first and check the result.
class TestDataPurge {
public:
    // `programFolder` ends with "/": "konfig.ini" and the key store lie there.
    explicit TestDataPurge(QString programFolder);

    // "VTRNTLRA.mdb" in the data folder of DBPath.
    QString DatabaseFile() const;
    // The temporary copy "tmp.mdb" beside the database.
    QString TempFile() const;
    // Whether the settings name a server database (section "Datenbankserver").
    bool OnServer() const;

    // Opens the database shared and writable, runs the selection's
    // statements, closes it, and compacts it through "tmp.mdb", which takes
    // the database's name only when complete. Throws AppError: 3024 (file
    // missing), 3031 (another password), 3045/3356 (in use; at the
    // compaction when other stations have it open shared), 3050 (no lock),
    // or the error of the failing statement, after which no further
    // statement runs and nothing is compacted. The database is closed on
    // every ending. On a server database the statements run the same way
    // and there is nothing to compact: the server reclaims the space.
    void Run(const PurgeSelection &selection) const;

private:
    QString m_programFolder;
    CSystem m_system;
};
