// The maintenance programs' work on a shop database on a database server
// (section "Datenbankserver"): the backup is a file copy of one snapshot
// compared with the server while stations work on, the restore replaces
// the server's tables in one transaction with the database held
// exclusively, the test-data deletion runs its statements and compacts the
// server in place. Skipped without a server (VTR_PG_URL, VTR_PG_PASSWORD).
#include "tests/tools/backup/ToolsFixture.h"

#include "app/core/DatabaseLocation.h"
#include "platform/base/AppError.h"
#include "tests/support/ScratchServer.h"
#include "tools/backup/BackupRestore.h"
#include "tools/backup/frmMain.h"
#include "tools/dbmove/DatabaseMove.h"
#include "tools/purge/TestDataPurge.h"

#include <QPushButton>
#include <QRadioButton>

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
    Database openServer(bool exclusive = false)
    {
        return Database::open(server.location(), exclusive, false, server.password());
    }

    // A new order position and a new receipt as a till books them: their numbers.
    static std::pair<qint64, qint64> bookSale(Database &till)
    {
        till.execute(QStringLiteral("INSERT INTO Bestellung (Maschine, ArtikelNummer) VALUES ('KASSE2', '4711')"),
                     vtr::db::ExecuteMode::FailOnError);
        till.execute(QStringLiteral("INSERT INTO Rechnung (Maschine) VALUES ('KASSE2')"),
                     vtr::db::ExecuteMode::FailOnError);
        return {till.scalar(QStringLiteral("SELECT Max(ID) FROM Bestellung")).toLongLong(),
                till.scalar(QStringLiteral("SELECT Max(RechnungID) FROM Rechnung")).toLongLong()};
    }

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
        EXPECT_TRUE(vtr::dbmove::CompareDatabases(db, file).equal());
    }
    openServer().execute(QStringLiteral("DELETE FROM Artikel"));
    work.Restore(backup);
    Database db = openServer();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer = '4711'")).toString(),
              QStringLiteral("Kölnisch Wasser"));
    EXPECT_EQ(count(db, QStringLiteral("Personal")), 1);
}

// A till keeps booking during the backup: one sale committed once the
// positions (Bestellung) are copied and before the receipts (Rechnung) are.
// The backup is the database of one moment: the sale is in neither table,
// and with the sale taken out again the server compares equal to it, rows
// and next AutoNumbers. Those go on after the sale's numbers, and a
// restored database gives none of them again.
TEST_F(ServerMaintenance, BackupBesideAWorkingTillIsOneSnapshot)
{
    Database till = openServer();
    const auto [firstOrder, firstReceipt] = bookSale(till);
    const QString backup = dataPath + QStringLiteral("Sicherung.mdb");
    QStringList copied;
    std::pair<qint64, qint64> during{0, 0};
    BackupRestore(appPath).Backup(backup, [&](const QString &table, qint64) {
        copied << table;
        if (table == QStringLiteral("Bestellung")) {
            EXPECT_FALSE(copied.contains(QStringLiteral("Rechnung")));
            during = bookSale(till);
        }
    });
    ASSERT_GT(during.first, firstOrder);
    ASSERT_GT(during.second, firstReceipt);
    EXPECT_EQ(copied.size(), till.tableNames().size());
    {
        Database file = Database::open(backup, false, false, password);
        EXPECT_EQ(count(file, QStringLiteral("Bestellung")), 1);
        EXPECT_EQ(count(file, QStringLiteral("Rechnung")), 1);
        EXPECT_EQ(file.nextAutoNumber(QStringLiteral("Bestellung")), during.first + 1);
        EXPECT_EQ(file.nextAutoNumber(QStringLiteral("Rechnung")), during.second + 1);
        till.execute(QStringLiteral("DELETE FROM Bestellung WHERE ID = ?"), {during.first});
        till.execute(QStringLiteral("DELETE FROM Rechnung WHERE RechnungID = ?"), {during.second});
        const vtr::dbmove::Comparison c = vtr::dbmove::CompareDatabases(till, file);
        for (const vtr::dbmove::TableComparison &t : c.tables)
            EXPECT_TRUE(t.equal()) << t.table.toStdString() << ": " << t.difference.toStdString();
        EXPECT_TRUE(c.equal());
    }
    till.close();
    BackupRestore(appPath).Restore(backup);
    Database db = openServer();
    EXPECT_EQ(bookSale(db), std::make_pair(during.first + 1, during.second + 1));
}

// Stations open: the backup runs beside them, the restore is refused. A
// database held exclusively (a restore running) refuses both. Through the
// window, with its boxes.
TEST_F(ServerMaintenance, BackupRunsBesideOpenStationsRestoreWaitsForThem)
{
    const QString backup = dataPath + QStringLiteral("Sicherung.mdb");
    BackupRestore(appPath).Backup(backup);
    const QString backupDone = QStringLiteral("Ihre Datenbanksicherung wurde erfolgreich ausgeführt.");
    const QString backupInUse = QStringLiteral(
        "Die Sicherung Ihrer Datenbank ist fehlgeschlagen, da diese bereits von einem anderen Benutzer verwendet "
        "wird.\r\nStellen Sie sicher, dass alle Stationen geschlossen sind und wiederholen Sie den Vorgang.");
    const QString restoreInUse = QStringLiteral(
        "Die Wiederherstellung Ihrer Datenbank ist fehlgeschlagen, da die Zieldatenbank bereits von einer anderen "
        "Station verwendet wird.\r\n\r\nStellen Sie sicher, dass alle Stationen geschlossen sind und wiederholen "
        "Sie den Vorgang.");
    struct Case {
        const char *name;
        bool exclusive;
        int restoreError;
        QString backupBox;
    };
    const Case cases[] = {
        {"a till open", false, vtr::err::DbInUse, backupDone},
        {"held exclusively", true, vtr::err::DbOpenedExclusively, backupInUse},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Database station = openServer(c.exclusive);
        station.execute(QStringLiteral("DELETE FROM Artikel")); // a restore would bring the article back
        ui().messages.clear();
        tlrabackup::frmMain w;
        for (const auto &[option, file] : {std::pair{0, dataPath + QStringLiteral("Fenster.mdb")}, std::pair{1, backup}}) {
            w.optSelect[option]->setChecked(true);
            ui().fileAnswers.push_back(file);
            w.cmdStart->click();
        }
        ASSERT_EQ(ui().messages.size(), 2u);
        EXPECT_EQ(ui().messages[0].text, c.backupBox);
        EXPECT_EQ(ui().messages[1].text, restoreInUse);
        EXPECT_EQ(ui().messages[1].title, QStringLiteral("Wiederherstellung nicht möglich..."));
        try {
            BackupRestore(appPath).Restore(backup);
            ADD_FAILURE() << "restored beside a station";
        } catch (const vtr::AppError &e) {
            EXPECT_EQ(e.number(), c.restoreError);
        }
        EXPECT_EQ(count(station, QStringLiteral("Artikel")), 0);
    }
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
