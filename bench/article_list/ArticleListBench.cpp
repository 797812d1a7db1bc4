// Filling the article window's list on a large article file: the window's
// load (tree and the first group's list), a click on "alle Warengruppen",
// which lists every article as one item-based row each, one group, and the
// search over the five text fields. Each fill is printed beside its floor,
// the same query read alone with the rows' 17 texts built (no list), and
// the ratio (goal: at most 2).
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

using vtr::bench::measure;
using vtr::db::Database;

namespace {

// Spreads the articles over 40 groups, so 100000 articles give 2500 in each. Article i = 1234 gets
// number 101234, group "Gruppe 34", the text "Beschreibung 1234" and the price 234 / 10 + 0.5 =
// 23.9.
void fill(Database &db, int articles)
{
    // One transaction spans all the inserts, so the rows are not committed one by one; the commit
    // is reached only when no insert has failed.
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

// The floor of a fill: the query read alone, the row texts built.
double floorOf(const char *what, int runs, const QString &sql, const QVariantList &params = {})
{
    // The recordset is opened inside the measured function, so each run pays for the query as well
    // as for reading the rows. Summing a text length makes the row texts a used result; the sum
    // cannot be negative, so the branch after the loop prints nothing.
    return measure(what, runs, [&] {
        vtr::db::Recordset rs = G().Datenbank->openRecordset(sql, vtr::db::RecordsetType::Dynaset, params);
        long long chars = 0;
        for (; !rs.eof(); rs.moveNext())
            chars += ArtikelZeileAus(rs, LieferantSpalten::Keine)[2].size();
        if (chars < 0)
            std::printf("no rows\n");
    });
}

// Both times must be in the same unit: 300 against a floor of 200 prints 1.50. A floor of 0 prints
// 0.00 instead of dividing by it.
void ratio(double took, double floor)
{
    std::printf("  ratio to the floor: %.2f (goal <= 2)\n", floor > 0 ? took / floor : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin when it is constructed.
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
    // Set before the first measurement, so the floors and the window's fills work with the same
    // formats and tax rate.
    g.VKPreisFormat = g.EKPreisFormat = QStringLiteral("###0.00");
    g.VollerSteuerSatz = 19;

    const double floorAll =
        floorOf("floor: query and row texts, all articles", runs, QStringLiteral("SELECT * FROM Artikel ORDER BY Name ASC;"));
    const double floorGroup = floorOf("floor: query and row texts, one group", runs,
                                      QStringLiteral("SELECT * FROM Artikel WHERE WarenGruppe = ? ORDER BY Name ASC;"),
                                      {QStringLiteral("Gruppe 0")});
    // The number is compared with the whole term, the five text fields with the pattern. Only
    // LangText matches here: articles 99, 990 to 999, 9900 to 9999 and 99000 to 99999, which makes
    // 1111 hits among 100000 articles.
    const QString like = QStringLiteral("*Beschreibung 99*");
    const double floorSearch = floorOf(
        "floor: query and row texts, search", runs,
        QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ? OR Name LIKE ? OR LangText LIKE ? OR Zusatz1 LIKE ? OR "
                       "Zusatz2 LIKE ? OR FreiFeld LIKE ? ORDER BY Name ASC;"),
        {QStringLiteral("Beschreibung 99"), like, like, like, like, like});
    frmArtikel *w = nullptr;
    // A single run, because each run would create another window and lose the pointer to the one
    // before.
    measure("window load (tree, first group)", 1, [&] { w = new frmArtikel; });
    w->show();
    QTreeWidgetItem *all = w->tvwGruppe->topLevelItem(0);
    const double fillAll = measure("list fill \"alle Warengruppen\"", runs, [&] { w->tvwGruppe_NodeClick(all); });
    std::printf("  rows listed: %d\n", w->lvwDetail->topLevelItemCount());
    ratio(fillAll, floorAll);
    // The floor for this fill read "Gruppe 0", so the ratio holds only if the first child is that
    // group; the name printed with the row count shows which group was listed.
    const double fillGroup = measure("list fill one group", runs, [&] { w->tvwGruppe_NodeClick(all->child(0)); });
    std::printf("  rows listed: %d (%s)\n", w->lvwDetail->topLevelItemCount(), qPrintable(all->child(0)->text(0)));
    ratio(fillGroup, floorGroup);
    const double search = measure("search \"Beschreibung 99\"", runs, [&] {
        w->txtSearchText->setText(QStringLiteral("Beschreibung 99"));
        w->cmdSearch_Click();
    });
    std::printf("  hits: %d\n", w->lvwResult->topLevelItemCount());
    ratio(search, floorSearch);
    // The window goes while the application object and the shop still exist; both are locals that
    // end after it.
    delete w;
    return 0;
}
