// The back office's article search (the search dialog the quick keys and
// the article side dialogs open) on a large article file: the time from the
// search (Enter on the search text) to the list filled, for the whole file
// (an empty search text) and for a common term ("Artikel 12"). Beside each
// figure: the floor, the same search read by the store alone, no list.
// Each is the median of several runs.
//
//   bench_article_search [articles] [runs]
#include "app/articles/ArtikelAbfragen.h"
#include "app/articles/frmArtikelSuche.h"
#include "app/core/GlobalData.h"
#include "bench/common/WindowBench.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>

using vtr::bench::measure;
using vtr::db::Database;

int main(int argc, char **argv)
{
    vtr::bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    const int articles = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    const vtr::bench::TemporaryShop shop([&](Database &db) { vtr::bench::fillSearchArticles(db, articles); });
    GlobalData &g = G();
    g.VKPreisFormat = QStringLiteral("###0.00");
    g.ArtikelRecord.Name = QStringLiteral("Artikel 1");
    frmArtikelSuche dlg;
    std::printf("%d articles; median of %d runs each\n", articles, runs);
    const auto search = [&](const char *what, const QString &text) {
        const double floor = measure("  floor: the store's read alone", runs,
                                     [&] { (void)LeseArtikelSuche(*G().Datenbank, text); });
        const double took = measure(what, runs, [&] {
            dlg.txtSuchBegriff->setText(text);
            dlg.cmdSuche_Click();
        });
        std::printf("  rows listed: %d   ratio to the floor: %.2f\n", dlg.lvwArtikel->topLevelItemCount(),
                    floor > 0 ? took / floor : 0.0);
    };
    search("empty search text", QString());
    search("search \"Artikel 12\"", QStringLiteral("Artikel 12"));
    return 0;
}
