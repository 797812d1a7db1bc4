// The supplier price update over a shop database of 100,000 articles, every
// one linked to the one supplier: the time of one raise and one lowering
// through the function the dialog calls. The goal is under 1 s each.
//
//   bench_price_update [rows]
#include "app/contacts/LieferantEKPreis.h"
#include "app/core/NewDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(vtr::core::ShopDatabaseFileName));
    vtr::core::NewShopDatabaseOptions options;
    options.administratorPin = QStringLiteral("4711");
    if (!vtr::core::CreateNewShopDatabase(path, QString(), options).created) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    vtr::db::Database db = vtr::db::Database::open(path);
    db.execute(QStringLiteral("INSERT INTO Lieferanten (Name_1) VALUES ('Grosshandel');"));
    const int lieferant = db.scalar(QStringLiteral("SELECT MAX(LieferantID) FROM Lieferanten;")).toInt();
    {
        vtr::db::Transaction t(db);
        for (int i = 0; i < rows; ++i) {
            const QString nummer = QString::number(100000 + i);
            db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, EKPreis, VKPreis) VALUES (?, 'Artikel', 1, 2);"),
                       {nummer});
            db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
                                      "VALUES (?, ?, ?, ?);"),
                       {nummer, lieferant, nummer, 1.0 + (i % 100) / 10.0});
        }
        t.commit();
    }
    for (const bool anheben : {true, false}) {
        QElapsedTimer timer;
        timer.start();
        const int changed = UpdateLieferantEKPreise(db, lieferant, PreisUpdateFaktor(10), anheben);
        std::printf("%s 10 %% over %d links: %.3f s (goal < 1 s)\n", anheben ? "Anheben" : "Reduzieren", changed,
                    timer.nsecsElapsed() / 1e9);
    }
    return 0;
}
