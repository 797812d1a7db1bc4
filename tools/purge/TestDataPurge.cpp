/*
 * Carries out the chosen deletions and stock resets on the shop database and compacts it
 * afterwards. PurgeStatements turns the selection into SQL, and Run executes it one statement
 * after another, either on the server database or on the file, as the settings say. For a file,
 * the compacted copy is written beside the original and then put in its place.
 */
#include "tools/purge/TestDataPurge.h"
#include "app/core/KeyStore.h"

#include "platform/db/Database.h"
#include "tools/backup/MaintenanceFiles.h"

namespace mt = vtr::maintenance;

// Each flag adds its statements independently: SN and Ist alone give two, a DELETE and an UPDATE.
// With no flag set the list is empty, and Run then only compacts.
QStringList PurgeStatements(const PurgeSelection &selection)
{
    QStringList statements;
    if (selection.BuchungsDaten) {
        statements << QStringLiteral("DELETE FROM Angebote;") << QStringLiteral("DELETE FROM AngebotsDetail;")
                   << QStringLiteral("DELETE FROM KassenBestand;") << QStringLiteral("DELETE FROM Lieferung;")
                   << QStringLiteral("DELETE FROM LieferungDetail;") << QStringLiteral("DELETE FROM RechnungsDetail;")
                   << QStringLiteral("DELETE FROM Rechnung;") << QStringLiteral("DELETE FROM Bestellung;")
                   << QStringLiteral("DELETE FROM TMPOrder;") << QStringLiteral("DELETE FROM Gutscheine;")
                   << QStringLiteral("DELETE FROM KassenAbschluss;") << QStringLiteral("DELETE FROM Stornos;")
                   << QStringLiteral("DELETE FROM KundenKontoOrder;") << QStringLiteral("DELETE FROM Rueckgaben;");
    }
    if (selection.SN)
        statements << QStringLiteral("DELETE FROM ArtikelSerienNummern;");
    if (selection.Soll)
        statements << QStringLiteral("UPDATE Artikel SET SollBestand=0;");
    if (selection.Ist)
        statements << QStringLiteral("UPDATE Artikel SET IstBestand=0;");
    return statements;
}

TestDataPurge::TestDataPurge(QString programFolder)
    : m_programFolder(std::move(programFolder))
{
}

QString TestDataPurge::DatabaseFile() const
{
    return mt::DatabaseFile(mt::DataFolder(m_system, m_programFolder));
}

// The name is appended directly, so the data folder has to end with "/": "/daten/" gives
// "/daten/tmp.mdb".
QString TestDataPurge::TempFile() const
{
    return mt::DataFolder(m_system, m_programFolder) + QStringLiteral("tmp.mdb");
}

bool TestDataPurge::OnServer() const
{
    return mt::ShopDatabase(m_system, m_programFolder).server;
}

void TestDataPurge::Run(const PurgeSelection &selection) const
{
    if (const vtr::core::ShopDatabaseLocation where = mt::ShopDatabase(m_system, m_programFolder); where.server) {
        vtr::db::Database db = mt::OpenServerDatabase(where.location, m_programFolder, false);
        for (const QString &statement : PurgeStatements(selection))
            db.execute(statement, vtr::db::ExecuteMode::SkipFailingRows);
        db.close();
        // The server compacts in place (the opening above kept the password that fits).
        mt::CompactDatabase(where.location, where.location,
                            vtr::core::ServerDatabasePassword(m_programFolder, where.location).value_or(QString()));
        return;
    }
    const QString database = DatabaseFile();
    const QString temp = TempFile();
    const QString password = mt::DatabasePassword(m_programFolder);
    {
        // Opened in a block of its own, so that the connection is gone before the compaction needs
        // the file.
        vtr::db::Database db = vtr::db::Database::open(database, false, false, password);
        for (const QString &statement : PurgeStatements(selection))
            db.execute(statement, vtr::db::ExecuteMode::SkipFailingRows);
        db.close();
    }
    // Clears away a copy left by an earlier run before the new one is written under that name.
    mt::RemoveFile(temp);
    mt::CompactDatabase(database, temp, password);
    // Reached only when the compaction has not thrown; until then the original file keeps its name
    // and its contents.
    vtr::db::Database::replaceExclusively(temp, database);
}
