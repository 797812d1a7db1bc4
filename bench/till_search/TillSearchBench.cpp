// The till's article search on a large article file: the time from the
// search (Enter on the search text, or a click on a goods group) to the list
// filled, for the whole list ("Alle Warengruppen" and an empty search text)
// and for a common term ("Artikel 12"). Beside each figure: the floor, the
// same statement run bare on the same connection, every row and column read.
// Each is the median of several runs.
//
//   bench_till_search [articles] [runs]
#include "app/core/GlobalData.h"
#include "app/till/dialogs/frmKasseArtikelSuche.h"
#include "bench/common/WindowBench.h"
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

using vtr::db::Database;

namespace {

// The statement bare: prepared, bound, every row and column read as text.
double bare(sqlite3 *h, const QString &jetSql, const QStringList &params, int &rows)
{
    const QByteArray sql = vtr::db::translateJetSql(jetSql).toUtf8();
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr);
    QList<QByteArray> keep;
    for (int i = 0; i < params.size(); ++i) {
        keep << params.at(i).toUtf8();
        sqlite3_bind_text(s, i + 1, keep.last().constData(), int(keep.last().size()), SQLITE_STATIC);
    }
    rows = 0;
    const int cols = sqlite3_column_count(s);
    qsizetype sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < cols; ++c)
            sum += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                     sqlite3_column_bytes(s, c))
                       .size();
    }
    sqlite3_finalize(s);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return sum < 0 ? 0 : ms;
}

} // namespace

int main(int argc, char **argv)
{
    vtr::bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    const int articles = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    const vtr::bench::TemporaryShop shop([&](Database &db) { vtr::bench::fillSearchArticles(db, articles); });
    GlobalData &g = G();
    g.VKPreisFormat = QStringLiteral("###0.00");
    g.SitzungRecord.R_Artikel = true;
    auto *h = static_cast<sqlite3 *>(g.Datenbank->nativeHandle());

    frmKasseArtikelSuche dlg;
    std::printf("%d articles; median of %d runs each\n", articles, runs);
    const auto measure = [&](const char *what, const std::function<void()> &search, const QString &sql,
                             const QStringList &params) {
        std::vector<double> layer, floor;
        int listed = 0, rows = 0;
        for (int r = 0; r < runs; ++r) {
            floor.push_back(bare(h, sql, params, rows));
            QElapsedTimer t;
            t.start();
            search();
            layer.push_back(double(t.nsecsElapsed()) / 1e6);
            listed = dlg.lvwArtikel->topLevelItemCount();
        }
        const double l = vtr::bench::median(layer), f = vtr::bench::median(floor);
        std::printf("%-34s %6d rows   %9.1f ms   floor %8.1f ms   ratio %5.2f\n", what, listed, l, f, l / f);
        if (listed != rows)
            std::printf("  listed %d rows, the statement gives %d\n", listed, rows);
    };
    const QString all = QStringLiteral("SELECT * FROM Artikel ORDER BY Name ASC;");
    measure("\"Alle Warengruppen\"", [&] {
        auto *root = new QTreeWidgetItem(dlg.tvwGruppe, {QStringLiteral("Alle Warengruppen")});
        root->setData(0, Qt::UserRole, QStringLiteral("ROOT"));
        dlg.tvwGruppe_NodeClick(root);
        delete root;
    }, all, {});
    measure("empty search text", [&] {
        dlg.txtSuchBegriff->clear();
        dlg.cmdSuche_Click();
    }, all, {});
    measure("search \"Artikel 12\"", [&] {
        dlg.txtSuchBegriff->setText(QStringLiteral("Artikel 12"));
        dlg.cmdSuche_Click();
    }, QStringLiteral("SELECT * FROM Artikel WHERE Nummer LIKE ? OR Name LIKE ? OR LangText LIKE ? OR Zusatz1 LIKE ? "
                      "OR Zusatz2 LIKE ? ORDER BY Name ASC;"),
            {QStringLiteral("Artikel 12*"), QStringLiteral("*Artikel 12*"), QStringLiteral("*Artikel 12*"),
             QStringLiteral("*Artikel 12*"), QStringLiteral("*Artikel 12*")});
    return 0;
}
