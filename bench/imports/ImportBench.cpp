// The mapped article import on a large file: reading it into the preview,
// building the result list, and the Finish run of new rows and of the same
// rows again (every row an update), without a supplier.
//
//   QT_QPA_PLATFORM=offscreen bench_imports [rows]
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/transfer/CsvPreview.h"
#include "app/transfer/ImportRows.h"
#include "app/transfer/ImportWizard.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

using namespace vtr::transfer;

namespace {

double seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QString::fromLatin1(vtr::core::ShopDatabaseFileName));
    vtr::core::CreateNewShopDatabase(dbPath, QStringLiteral("bench"), {QStringLiteral("1234"), {}});
    G().Datenbank = std::make_shared<vtr::db::Database>(vtr::db::Database::open(dbPath, false, false, "bench"));
    G().AppPfad = dir.path() + QLatin1Char('/');

    // A file of 22 columns, as the article export writes it.
    const QString file = dir.filePath("artikel.csv");
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        QByteArray header;
        for (int c = 0; c < 22; ++c)
            header += (c ? ";" : "") + QByteArray("\"Spalte") + QByteArray::number(c) + "\"";
        out.write(header + "\r\n");
        for (int i = 0; i < rows; ++i) {
            QByteArray line = "\"4" + QByteArray::number(100000000 + i) + "\";\"Artikel " + QByteArray::number(i)
                + "\";\"lang\";\"Gruppe " + QByteArray::number(i % 40) + "\";\"1\";\"Stück\";\"19\";\"1,25\";\"2,50\"";
            for (int c = 9; c < 22; ++c)
                line += ";\"0\"";
            out.write(line + "\r\n");
        }
    }

    frmArtikelImportCSV wizard;
    QElapsedTimer t;
    t.start();
    ReadCsvPreview(nullptr, wizard.lvwDetail, wizard.cboTrennZeichen, wizard.cboTextBegrenzung, file);
    const double preview = seconds(t);

    wizard.FillMappingCombos();
    // Number, name, long text, group, quantity, unit, rate, EK, VK from the
    // file (entry k+1 for column k after "Standardwert"), the rest defaults.
    const int fromFile[] = {0, 1, 3, 4, 5, 6, 7, 8, 9};
    for (int f = 0; f < ArticleFieldCount; ++f)
        wizard.mappingCombo(f)->setCurrentIndex(f < 2 ? fromFile[f] : f < 9 ? fromFile[f] : 0);
    t.restart();
    wizard.BuildImportResult();
    const double result = seconds(t);

    std::vector<QStringList> cells;
    const int columns = wizard.lvwResult->columnCount();
    for (int i = 0; i < wizard.lvwResult->topLevelItemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << wizard.lvwResult->topLevelItem(i)->text(c);
        cells.push_back(row);
    }
    ArticleImportSwitches switches;
    vtr::db::Database &db = *G().Datenbank;
    auto finish = [&] {
        QElapsedTimer run;
        run.start();
        const ImportRunResult r = RunImport(db, int(cells.size()), [&](int i) {
            ImportArticleRow(db, articleCellsOf(cells[size_t(i)]), switches);
            return RowOutcome::Written;
        });
        if (r.failed)
            std::printf("  (%d rows failed)\n", r.failed);
        return seconds(run);
    };
    const double inserts = finish();
    const double updates = finish();

    std::printf("mapped article import, %d rows of 22 columns\n", rows);
    std::printf("  read into the preview   %.2f s (goal under 1.5 s)\n", preview);
    std::printf("  build the result list   %.2f s (goal under 1.5 s)\n", result);
    std::printf("  Finish, new articles    %.2f s (goal under 3 s)\n", inserts);
    std::printf("  Finish, same rows again %.2f s (goal under 3 s)\n", updates);
    return 0;
}
