// The move tool's copy and compare of a shop database with 100,000 articles
// and 20,000 receipts with three lines each: the time from the opened source
// to the committed, compared target.
//
//   bench_dbmove [articles] [target]
//
// The copy goes into a new file; with a server address `target`
// ("postgresql://user@host:port/dbname", an empty database; the password in
// VTR_PG_PASSWORD) it also goes to the server, in the same run: every row
// written through the layer to the server, beside the same rows written to
// a file (the floor), and the ratio. Goal: the server at most 3 times the
// file.
#include "bench/common/BenchDatabase.h"
#include "app/core/DatabaseLocation.h"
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
    // The copy is every row written through the layer in one transaction;
    // the compare reads both databases back; the commit ends it.
    struct Run {
        double copy = 0, compare = 0, total = 0;
        bool equal = false;
    };
    const auto move = [&source](vtr::db::Database to) {
        Run run;
        QElapsedTimer timer;
        timer.start();
        vtr::db::Database from = vtr::db::Database::open(source, true, false, QString());
        {
            vtr::db::Transaction tx(to);
            const vtr::dbmove::NextNumbers next = vtr::dbmove::CopyDatabase(from, to);
            run.copy = timer.nsecsElapsed() / 1e9;
            run.equal = vtr::dbmove::CompareDatabases(from, to, !vtr::core::IsServerLocation(to.path()),
                                                      &next)
                            .equal();
            run.compare = timer.nsecsElapsed() / 1e9 - run.copy;
            tx.commit();
        }
        run.total = timer.nsecsElapsed() / 1e9;
        return run;
    };
    const auto print = [&](const char *what, const Run &r) {
        std::printf("%-15s %d articles, %d receipts, %d lines: copy %.2f s, compare %.2f s, total %.2f s, %s\n", what,
                    articles, receipts, receipts * 3, r.copy, r.compare, r.total,
                    r.equal ? "compared equal" : "DIFFERENT");
    };
    const Run file = move(vtr::db::Database::create(dir.filePath(QStringLiteral("ziel.mdb"))));
    print("file -> file:", file);
    if (argc <= 2)
        return file.equal ? 0 : 1;
    const QString server = QString::fromLocal8Bit(argv[2]);
    if (const QString note = vtr::bench::serverDurabilityNote(server); !note.isEmpty())
        std::printf("%s\n", qPrintable(note));
    const Run onServer = move(vtr::db::Database::open(server, true, false, qEnvironmentVariable("VTR_PG_PASSWORD")));
    print("file -> server:", onServer);
    std::printf("  copy to the server %.2f s   floor: the copy to a file %.2f s   ratio %.1f x (goal <= 3)\n",
                onServer.copy, file.copy, file.copy > 0 ? onServer.copy / file.copy : 0.0);
    return file.equal && onServer.equal ? 0 : 1;
}
