// The move tool's copy and compare of a shop database with 100,000 articles
// and 20,000 receipts with three lines each: the time from the opened source
// to the committed, compared target.
//
//   bench_dbmove [articles] [target]
//
// Without `target` the copy goes into a new file; a server address
// ("postgresql://user@host:port/dbname", an empty database; the password in
// VTR_PG_PASSWORD) measures the move to a server.
#include "bench/common/BenchDatabase.h"
#include "app/core/NewDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "tools/dbmove/DatabaseMove.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int articles = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int receipts = articles / 5;
    QTemporaryDir dir;
    const QString source = dir.filePath(QString::fromLatin1(vtr::core::ShopDatabaseFileName));
    vtr::core::NewShopDatabaseOptions options;
    options.administratorPin = QStringLiteral("4711");
    if (!vtr::core::CreateNewShopDatabase(source, QString(), options).created) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    vtr::db::Database db = vtr::db::Database::open(source);
    {
        vtr::db::Transaction t(db);
        for (int i = 0; i < articles; ++i)
            db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, WarenGruppe, EKPreis, VKPreis, IstBestand) "
                                      "VALUES (?, ?, 'Obst', 1.25, 2.4999, ?)"),
                       {QString::number(400000 + i), QStringLiteral("Artikel Nr. %1 groß").arg(i), i % 50});
        for (int r = 0; r < receipts; ++r) {
            db.execute(QStringLiteral("INSERT INTO Rechnung (Maschine, Datum, Betrag_Gesamt) VALUES ('KASSE1', ?, ?)"),
                       {QStringLiteral("2026-12-01"), 7.5});
            for (int l = 0; l < 3; ++l)
                db.execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, ArtikelNummer, Menge) "
                                          "VALUES (?, ?, 1)"),
                           {r + 1, QString::number(400000 + (r * 3 + l) % articles)});
        }
        t.commit();
    }
    db.close();
    const QString targetLocation = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                            : dir.filePath(QStringLiteral("ziel.mdb"));
    const bool server = argc > 2;

    QElapsedTimer timer;
    timer.start();
    vtr::db::Database from = vtr::db::Database::open(source, true, false, QString());
    vtr::db::Database to = server ? vtr::db::Database::open(targetLocation, true, false,
                                                            qEnvironmentVariable("VTR_PG_PASSWORD"))
                                  : vtr::db::Database::create(targetLocation);
    const vtr::dbmove::Comparison c = vtr::dbmove::CopyAndCompare(from, to, false);
    if (const QString note = vtr::bench::serverDurabilityNote(targetLocation); !note.isEmpty())
        std::printf("%s\n", qPrintable(note));
    std::printf("%s: %d articles, %d receipts, %d lines: %.1f s, %s\n", server ? "file -> server" : "file -> file",
                articles, receipts, receipts * 3, timer.nsecsElapsed() / 1e9,
                c.equal() ? "compared equal" : "DIFFERENT");
    return c.equal() ? 0 : 1;
}
