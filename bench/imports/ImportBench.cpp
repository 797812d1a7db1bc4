// The mapped article import on a large file: reading it into the preview,
// building the result list, and the Finish run of new rows and of the same
// rows again (every row an update), without a supplier.
//
//   QT_QPA_PLATFORM=offscreen bench_imports [rows]
#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/transfer/BnnImport.h"
#include "app/transfer/BuschDataImport.h"
#include "app/transfer/CsvPreview.h"
#include "app/transfer/ExportFile.h"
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

    // The own format: the article export of these articles read back.
    const QString own = dir.filePath("eigen.csv");
    ExportArtikel(db, own, ArtikelGruppen(db), true);
    frmArtikelImportOwnCSV ownWizard;
    t.restart();
    ReadCsvPreview(nullptr, ownWizard.lvwDetail, ownWizard.cboTrennZeichen, ownWizard.cboTextBegrenzung, own);
    const double ownPreview = seconds(t);
    const auto ownFinish = [&] {
        // Cells by header name, as the wizard's Finish takes them.
        QStringList headers;
        for (int c = 0; c < ownWizard.lvwDetail->columnCount(); ++c)
            headers << ownWizard.lvwDetail->headerItem()->text(c);
        ArticleImportSwitches own;
        own.fromOwnFormat = true;
        QElapsedTimer run;
        run.start();
        RunImport(db, ownWizard.lvwDetail->topLevelItemCount(), [&](int i) {
            const QTreeWidgetItem *item = ownWizard.lvwDetail->topLevelItem(i);
            ImportArticleRow(db, [&](ArticleField f) {
                static const char *names[] = {"Nummer", "Name", "LangText", "WarenGruppe", "Menge", "Einheit",
                                              "SteuerSatz", "EKPreis", "VKPreis", "VKPreis2", "VKPreis3",
                                              "SollBestand", "IstBestand", "BestellNummer", "Zusatz1", "Zusatz2",
                                              "Aktiv", "LagerAktiv", "Rabatt", "PreisAngabe", "VolumenAngabe",
                                              "SNAngabe", "FreiFeld"};
                const int at = int(headers.indexOf(QLatin1String(names[int(f)])));
                return at < 0 ? QString() : item->text(at);
            }, own);
            return RowOutcome::Written;
        });
        return seconds(run);
    };
    db.execute("DELETE FROM Artikel");
    const double ownInserts = ownFinish();
    const double ownUpdates = ownFinish();

    // BNN and fixed-column files of the same size.
    db.execute("INSERT INTO Lieferanten (Name_1) VALUES ('Grosshandel')");
    const int supplier = db.scalar("SELECT Max(LieferantID) FROM Lieferanten").toInt();
    const QString bnn = dir.filePath("artikel.bnn");
    const QString busch = dir.filePath("busch.txt");
    {
        QFile b(bnn), f(busch);
        b.open(QIODevice::WriteOnly);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < rows; ++i) {
            QList<QByteArray> fields(70);
            fields[0] = "B" + QByteArray::number(i);
            fields[4] = "5" + QByteArray::number(100000000 + i);
            fields[6] = "Artikel " + QByteArray::number(i);
            fields[16] = "0305";
            fields[23] = "kg";
            fields[33] = "1";
            fields[35] = "2,50";
            fields[37] = "1,20";
            b.write(fields.join(';') + "\r\n");
            QByteArray line(83, ' ');
            line.replace(7, 11, QByteArray::number(1000000 + i).leftJustified(11, ' '));
            line.replace(18, 29, QByteArray("Lok ").append(QByteArray::number(i)).leftJustified(29, ' '));
            line.replace(47, 13, QByteArray::number(4000000000000LL + i));
            line.replace(61, 2, "11");
            line.replace(63, 4, "0001");
            line.replace(67, 2, "11");
            line.replace(69, 14, "00010000001500");
            f.write(line + "\r\n");
        }
    }
    t.restart();
    const std::vector<QStringList> bnnRows = ReadBnnFile(bnn, {"7,0", "19,0", "7,0"});
    const double bnnRead = seconds(t);
    t.restart();
    RunImport(db, int(bnnRows.size()), [&](int i) {
        WriteBnnArticle(db, bnnRows[size_t(i)], supplier);
        return RowOutcome::Written;
    });
    const double bnnFinish = seconds(t);
    t.restart();
    const std::vector<QStringList> buschRows = ReadBuschDataFile(busch, 25);
    const double buschRead = seconds(t);
    t.restart();
    BuschImportSwitches buschSwitches;
    buschSwitches.supplierId = supplier;
    RunImport(db, int(buschRows.size()), [&](int i) {
        ImportBuschRow(db, buschRows[size_t(i)], buschSwitches);
        return RowOutcome::Written;
    });
    const double buschFinish = seconds(t);

    std::printf("mapped article import, %d rows of 22 columns\n", rows);
    std::printf("  read into the preview   %.2f s (goal under 1.5 s)\n", preview);
    std::printf("  build the result list   %.2f s (goal under 1.5 s)\n", result);
    std::printf("  Finish, new articles    %.2f s (goal under 3 s)\n", inserts);
    std::printf("  Finish, same rows again %.2f s (goal under 3 s)\n", updates);
    std::printf("own-format import of the exported file\n");
    std::printf("  read into the preview   %.2f s (goal under 1.5 s)\n", ownPreview);
    std::printf("  Finish, new articles    %.2f s (goal under 3 s)\n", ownInserts);
    std::printf("  Finish, same rows again %.2f s (goal under 3 s)\n", ownUpdates);
    std::printf("BNN import with supplier links\n");
    std::printf("  read                    %.2f s\n", bnnRead);
    std::printf("  Finish                  %.2f s (goal under 3 s)\n", bnnFinish);
    std::printf("fixed-column import with supplier links\n");
    std::printf("  read                    %.2f s\n", buschRead);
    std::printf("  Finish                  %.2f s (goal under 3 s)\n", buschFinish);
    return 0;
}
