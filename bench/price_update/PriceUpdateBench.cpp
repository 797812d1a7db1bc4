// The price updates over a shop database whose articles are all linked to
// one supplier, at 2,000, 10,000 and 100,000 articles (or the sizes given):
// the supplier's own purchase price update (the supplier window), and the
// bulk price update taking the purchase price from the supplier's price
// (`UpdateArtikelPreise`, the article window's dialog). Each is printed
// beside its floor: the same rows written by one plain UPDATE of the engine
// in one transaction, without a lookup per row. The goal: 100,000 articles
// in under 1 s and at most twice the floor.
//
//   bench_price_update [rows ...]
#include "app/articles/frmArtikelPreisUpdate.h"
#include "app/contacts/LieferantEKPreis.h"
#include "app/core/NewDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double seconds(const std::function<void()> &body)
{
    QElapsedTimer timer;
    timer.start();
    body();
    return timer.nsecsElapsed() / 1e9;
}

void line(const char *what, int rows, double took, double floor)
{
    std::printf("  %-44s %7d rows: %8.3f s   floor %7.3f s   ratio %5.1f\n", what, rows, took, floor,
                floor > 0 ? took / floor : 0.0);
}

int run(int rows)
{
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
            db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, WarenGruppe, EKPreis, VKPreis) "
                                      "VALUES (?, 'Artikel', 'Obst', 1, 2);"),
                       {nummer});
            db.execute(QStringLiteral("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
                                      "VALUES (?, ?, ?, ?);"),
                       {nummer, lieferant, nummer, 1.0 + (i % 100) / 10.0});
        }
        t.commit();
    }
    // The floor: the same rows written by one plain statement in one
    // transaction, no per-row lookup.
    const auto floor = [&] {
        return seconds([&] {
            vtr::db::Transaction t(db);
            db.execute(QStringLiteral("UPDATE Artikel SET EKPreis = EKPreis * 1.1 WHERE WarenGruppe = 'Obst';"));
            t.commit();
        });
    };
    std::printf("%d articles, all linked to one supplier:\n", rows);
    for (const bool anheben : {true, false}) {
        const double f = floor();
        const double took = seconds([&] { UpdateLieferantEKPreise(db, lieferant, PreisUpdateFaktor(10), anheben); });
        line(anheben ? "supplier price update, raise 10 %" : "supplier price update, lower 10 %", rows, took, f);
    }
    PreisUpdate u;
    u.nachLieferant = true;
    u.ekPreis = true;
    u.lieferantID = lieferant;
    u.factor = 1.1;
    const double f = floor();
    const double took = seconds([&] { UpdateArtikelPreise(db, u); });
    line("bulk update, purchase price from supplier", rows, took, f);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {2000, 10000, 100000};
    for (int rows : sizes)
        if (const int rc = run(rows))
            return rc;
    return 0;
}
