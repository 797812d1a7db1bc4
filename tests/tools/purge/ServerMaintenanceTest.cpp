// The maintenance programs' work on a shop database on a database server
// (section "Datenbankserver"): the backup is a file copy compared with the
// server, the restore replaces the server's tables in one transaction, the
// test-data deletion runs its statements and compacts nothing. Skipped
// without a server (VTR_PG_URL, VTR_PG_PASSWORD).
#include "tests/tools/backup/ToolsFixture.h"

#include "app/core/DatabaseLocation.h"
#include "tests/support/ScratchServer.h"
#include "tools/backup/BackupRestore.h"
#include "tools/dbmove/DatabaseMove.h"
#include "tools/purge/TestDataPurge.h"

using namespace toolstest;
using vtr::db::Database;

namespace {

class ServerMaintenance : public ToolsFixture {
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        if (server.location().isEmpty())
            GTEST_SKIP() << "no database server (VTR_PG_URL, VTR_PG_PASSWORD)";
        vtr::core::NewShopDatabaseOptions options;
        options.administratorPin = QStringLiteral("1234");
        ASSERT_TRUE(vtr::core::CreateNewShopDatabase(server.location(), server.password(), options).created);
        CSystem().WriteProfileString(QStringLiteral("Datenbankserver"), QStringLiteral("Adresse"), server.location(),
                                     appPath + QStringLiteral("konfig.ini"));
        vtr::core::StoreServerDatabasePassword(appPath, server.location(), server.password());
        Database db = openServer();
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, IstBestand, SollBestand) VALUES (?, ?, ?, ?)"),
                   {QStringLiteral("4711"), QStringLiteral("Kölnisch Wasser"), 7, 9},
                   vtr::db::ExecuteMode::FailOnError);
    }
    Database openServer() { return Database::open(server.location(), false, false, server.password()); }

    vtr::test::ScratchServerDatabase server;
};

TEST_F(ServerMaintenance, BackupIsAComparedFileAndRestoreBringsTheServerBack)
{
    const QString backup = dataPath + QStringLiteral("Sicherung.mdb");
    BackupRestore work(appPath);
    ASSERT_TRUE(work.Location().server);
    work.Backup(backup);
    {
        Database file = Database::open(backup, false, false, password); // the installation's key
        Database db = openServer();
        // Without the AutoNumbers: peeking the server again would give the number after.
        EXPECT_TRUE(vtr::dbmove::CompareDatabases(db, file, false).equal());
    }
    openServer().execute(QStringLiteral("DELETE FROM Artikel"));
    work.Restore(backup);
    Database db = openServer();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer = '4711'")).toString(),
              QStringLiteral("Kölnisch Wasser"));
    EXPECT_EQ(count(db, QStringLiteral("Personal")), 1);
}

TEST_F(ServerMaintenance, TestDataDeletionRunsOnTheServerAndCompactsIt)
{
    // The server's own figures: the articles table vacuumed and analysed by hand.
    const QString vacuumed = QStringLiteral("SELECT Count(*) FROM pg_stat_user_tables WHERE relname = 'artikel' "
                                            "AND last_vacuum IS NOT NULL AND last_analyze IS NOT NULL");
    EXPECT_EQ(openServer().scalar(vacuumed).toInt(), 0);
    PurgeSelection selection;
    selection.Ist = true;
    TestDataPurge(appPath).Run(selection);
    Database db = openServer();
    EXPECT_EQ(db.scalar(vacuumed).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '4711'")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SollBestand FROM Artikel WHERE Nummer = '4711'")).toInt(), 9);
    EXPECT_FALSE(QFileInfo::exists(dataPath + QStringLiteral("tmp.mdb")));
}

} // namespace
