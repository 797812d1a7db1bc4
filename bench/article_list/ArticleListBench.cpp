// Filling the article window's list on a large article file: the window's
// load (tree and the first group's list) and a click on "alle Warengruppen",
// which lists every article as one item-based row each; for comparison the
// query alone (reading every row and building its 17 texts) and the search
// over the five text fields.
//
//   bench_article_list [articles] [runs]
#include "app/articles/ArtikelListe.h"
#include "app/articles/frmArtikel.h"
#include "app/core/GlobalData.h"
#include "bench/common/WindowBench.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdio>
#include <vector>

using vtr::db::Database;

namespace {

void fill(Database &db, int articles)
{
    vtr::db::Transaction tx(db);
    for (int i = 0; i < articles; ++i)
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, WarenGruppe, Name, EKPreis, VKPreis, VKPreis2, "
                                  "VKPreis3, SteuerSatz, Menge, Einheit, Rabatt, Aktiv, PreisAngabe, VolumenAngabe, "
                                  "SNAngabe, LagerAktiv, SollBestand, IstBestand, LangText, Zusatz1) VALUES (?, ?, ?, "
                                  "1, ?, 0, 0, 19, 1, 'Stk', True, True, False, False, False, True, 0, 10, ?, '')"),
                   {QString::number(100000 + i), QStringLiteral("Gruppe %1").arg(i % 40),
                    QStringLiteral("Artikel %1").arg(i), double(i % 1000) / 10.0 + 0.5,
                    QStringLiteral("Beschreibung %1").arg(i)},
                   vtr::db::ExecuteMode::FailOnError);
    tx.commit();
}

template <class F>
void measure(const char *what, int runs, F &&step)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        step();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("%-40s median %9.1f ms   (%d runs)\n", what, vtr::bench::median(times), runs);
}

} // namespace

int main(int argc, char **argv)
{
    vtr::bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    const int articles = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    const vtr::bench::TemporaryShop shop([&](Database &db) {
        QElapsedTimer t;
        t.start();
        fill(db, articles);
        std::printf("%d articles written in %.0f ms\n", articles, double(t.elapsed()));
    });
    GlobalData &g = G();
    g.VKPreisFormat = g.EKPreisFormat = QStringLiteral("###0.00");
    g.VollerSteuerSatz = 19;

    measure("query and row texts, all articles", runs, [] {
        vtr::db::Recordset rs = G().Datenbank->openRecordset(QStringLiteral("SELECT * FROM Artikel ORDER BY Name ASC;"),
                                                             vtr::db::RecordsetType::Dynaset);
        long long chars = 0;
        for (; !rs.eof(); rs.moveNext())
            chars += ArtikelZeileAus(rs, LieferantSpalten::Keine)[2].size();
        if (chars == 0)
            std::printf("no rows\n");
    });
    frmArtikel *w = nullptr;
    measure("window load (tree, first group)", 1, [&] { w = new frmArtikel; });
    w->show();
    QTreeWidgetItem *all = w->tvwGruppe->topLevelItem(0);
    measure("list fill \"alle Warengruppen\"", runs, [&] { w->tvwGruppe_NodeClick(all); });
    std::printf("  rows listed: %d\n", w->lvwDetail->topLevelItemCount());
    measure("list fill one group", runs, [&] { w->tvwGruppe_NodeClick(all->child(0)); });
    measure("search \"Beschreibung 99\"", runs, [&] {
        w->txtSearchText->setText(QStringLiteral("Beschreibung 99"));
        w->cmdSearch_Click();
    });
    std::printf("  hits: %d\n", w->lvwResult->topLevelItemCount());
    delete w;
    return 0;
}
