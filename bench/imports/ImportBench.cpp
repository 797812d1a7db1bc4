// The article imports on a large file: the mapped import (reading it into
// the preview, building the result list, the Finish run of new rows and of
// the same rows again, every row an update, without a supplier), the import
// of the system's own format (new and again), and the BNN and fixed-column
// imports with supplier links. Each Finish run is printed beside its floor:
// the same rows, as the run stored them, written by the bare engine in one
// transaction on a second shop database in the same state (each row looked
// up by its number, then inserted or updated, its supplier link likewise),
// and the ratio. Goal: each run under 3 s and at most 1.3 times its floor.
//
// With a server address (an empty database, the password in
// VTR_PG_PASSWORD) every Finish run goes to the server too, in the same
// run, printed beside the file's with the ratio (goal: at most 3 times the
// file), and a loud note when the server runs without fsync.
//
//   QT_QPA_PLATFORM=offscreen bench_imports [rows] [server address]
#include "bench/common/BenchDatabase.h"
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
#include <array>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

using namespace vtr::transfer;

namespace {

double seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

const char *const ArticleColumns = "Nummer, Name, LangText, WarenGruppe, Menge, Einheit, SteuerSatz, EKPreis, VKPreis, "
                                   "VKPreis2, VKPreis3, SollBestand, IstBestand, Aktiv, LagerAktiv, Rabatt, "
                                   "PreisAngabe, VolumenAngabe, SNAngabe, FreiFeld, Zusatz1, Zusatz2";
constexpr int ArticleColumnCount = 22;

sqlite3_stmt *prepare(sqlite3 *h, const QByteArray &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        std::printf("  floor: %s\n", sqlite3_errmsg(h));
    return st;
}

// The stored values of one row, as the engine holds them.
using Row = std::vector<QVariant>;

void bind(sqlite3_stmt *st, const Row &row)
{
    for (size_t i = 0; i < row.size(); ++i) {
        const QVariant &v = row[i];
        const int at = int(i) + 1;
        if (v.isNull())
            sqlite3_bind_null(st, at);
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, at, v.toDouble());
        else if (v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st, at, v.toLongLong());
        else {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(st, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
}

Row readRow(sqlite3_stmt *st)
{
    Row row;
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_NULL: row.emplace_back(); break;
        case SQLITE_INTEGER: row.emplace_back(qint64(sqlite3_column_int64(st, c))); break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
        default: row.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c))));
        }
    return row;
}

// A shop database in the state of the benchmark's own, written by the bare
// engine: the floor of each import run.
struct Floor {
    vtr::db::Database db;
    sqlite3 *h = nullptr;

    // The article rows (and with `supplier` their links) the import stored
    // in `from` for these numbers, read untimed.
    struct Rows {
        std::vector<Row> articles, links;
    };
    static Rows storedRows(vtr::db::Database &from, const std::vector<QString> &numbers, int supplier)
    {
        Rows rows;
        auto *src = static_cast<sqlite3 *>(from.nativeHandle());
        sqlite3_stmt *a = prepare(src, QByteArray("SELECT ") + ArticleColumns + " FROM Artikel WHERE Nummer = ?");
        sqlite3_stmt *l = prepare(src, "SELECT ArtikelNummer, LieferantID, BestellNummer, EKPreis FROM "
                                       "ArtikelLieferanten WHERE ArtikelNummer = ? AND LieferantID = ?");
        for (const QString &n : numbers) {
            bind(a, {n});
            if (sqlite3_step(a) == SQLITE_ROW)
                rows.articles.push_back(readRow(a));
            sqlite3_reset(a);
            if (supplier <= 0)
                continue;
            bind(l, {n, qint64(supplier)});
            if (sqlite3_step(l) == SQLITE_ROW)
                rows.links.push_back(readRow(l));
            sqlite3_reset(l);
        }
        sqlite3_finalize(a);
        sqlite3_finalize(l);
        return rows;
    }

    // Writes `rows` in one transaction: each row looked up by its key (a
    // link by its article), then inserted or updated by rowid, one row per
    // statement without a statement journal (OR FAIL). Returns the seconds
    // taken.
    double write(const Rows &rows)
    {
        QByteArray setArticle, setLink = "BestellNummer = ?3, EKPreis = ?4";
        const QList<QByteArray> names = QByteArray(ArticleColumns).split(',');
        for (int c = 0; c < ArticleColumnCount; ++c)
            setArticle += (c ? ", " : "") + names[c].trimmed() + " = ?" + QByteArray::number(c + 1);
        sqlite3_stmt *findA = prepare(h, "SELECT rowid FROM Artikel WHERE Nummer = ? ORDER BY rowid");
        sqlite3_stmt *insA = prepare(h, QByteArray("INSERT OR FAIL INTO Artikel (") + ArticleColumns + ") VALUES ("
                                            + QByteArray("?, ").repeated(ArticleColumnCount - 1) + "?)");
        sqlite3_stmt *updA = prepare(h, "UPDATE OR FAIL Artikel SET " + setArticle + " WHERE rowid = ?"
                                            + QByteArray::number(ArticleColumnCount + 1));
        sqlite3_stmt *findL = prepare(h, "SELECT rowid FROM ArtikelLieferanten WHERE ArtikelNummer = ? AND "
                                         "LieferantID + 0 = ? ORDER BY rowid");
        sqlite3_stmt *insL = prepare(h, "INSERT OR FAIL INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, "
                                        "EKPreis) VALUES (?, ?, ?, ?)");
        sqlite3_stmt *updL = prepare(h, "UPDATE OR FAIL ArtikelLieferanten SET " + setLink + " WHERE rowid = ?5");
        const auto upsert = [](sqlite3_stmt *find, sqlite3_stmt *ins, sqlite3_stmt *upd, Row row, int keys) {
            bind(find, Row(row.begin(), row.begin() + keys));
            const bool found = sqlite3_step(find) == SQLITE_ROW;
            const qint64 rowid = found ? sqlite3_column_int64(find, 0) : 0;
            sqlite3_reset(find);
            if (found)
                row.emplace_back(rowid);
            sqlite3_stmt *st = found ? upd : ins;
            bind(st, row);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::printf("  floor write failed: %s\n", sqlite3_errmsg(sqlite3_db_handle(st)));
            sqlite3_reset(st);
        };
        QElapsedTimer t;
        t.start();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (size_t i = 0; i < rows.articles.size(); ++i) {
            upsert(findA, insA, updA, rows.articles[i], 1);
            if (i < rows.links.size())
                upsert(findL, insL, updL, rows.links[i], 2);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        const double took = seconds(t);
        for (sqlite3_stmt *st : {findA, insA, updA, findL, insL, updL})
            sqlite3_finalize(st);
        return took;
    }
};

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
    QTemporaryDir floorDir;
    const QString floorPath = floorDir.filePath(QString::fromLatin1(vtr::core::ShopDatabaseFileName));
    vtr::core::CreateNewShopDatabase(floorPath, QStringLiteral("bench"), {QStringLiteral("1234"), {}});
    Floor floor{vtr::db::Database::open(floorPath, false, false, "bench")};
    floor.h = static_cast<sqlite3 *>(floor.db.nativeHandle());
    const auto floorOf = [&](const std::vector<QString> &numbers, int supplier) {
        return floor.write(Floor::storedRows(*G().Datenbank, numbers, supplier));
    };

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
    ReadCsvPreview(nullptr, wizard.lvwDetail, wizard.cboTrennZeichen, wizard.cboTextBegrenzung, file, &wizard.Preview);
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

    const std::vector<QStringList> &cells = wizard.Result.rows;
    std::vector<QString> numbers;
    for (const QStringList &row : cells)
        numbers.push_back(row.value(0));

    // BNN and fixed-column files of the same size.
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
    const std::vector<QStringList> buschRows = ReadBuschDataFile(busch, 25);
    const double buschRead = seconds(t);

    // The Finish runs of every import on one shop database, as the wizards
    // run them (the server gets its rows in blocks by their keys); `floorOf`
    // gives each run's floor, where there is one. The own-format file is
    // the article export of the file's articles after the mapped runs.
    enum Run { Inserts, Updates, OwnInserts, OwnUpdates, Bnn, Busch, Runs };
    const QString own = dir.filePath("eigen.csv");
    frmArtikelImportOwnCSV ownWizard;
    double ownPreview = 0;
    const auto runImports = [&](vtr::db::Database &db, const std::function<double(const std::vector<QString> &, int)> &floorOf) {
        std::array<double, Runs> took{}, floors{};
        // One Finish run of `rows` (written by `write`, looked up by
        // `keys`), timed, then its floor.
        const auto timed = [&](Run run, const std::vector<QStringList> &rows, const std::vector<QString> &keys,
                               int supplier, const std::function<void(const QStringList &)> &write) {
            QElapsedTimer clock;
            clock.start();
            const ImportRunResult r = RunImport(
                db, int(rows.size()),
                [&](int i) {
                    write(rows[size_t(i)]);
                    return RowOutcome::Written;
                },
                {}, {[&](int i) { return keys[size_t(i)]; }, supplier});
            took[run] = seconds(clock);
            if (r.failed)
                std::printf("  (%d rows failed)\n", r.failed);
            if (floorOf)
                floors[run] = floorOf(keys, supplier);
        };
        const ArticleImportSwitches switches;
        const auto mapped = [&](const QStringList &row) { ImportArticleRow(db, articleCellsOf(row), switches); };
        timed(Inserts, cells, numbers, 0, mapped);
        timed(Updates, cells, numbers, 0, mapped);

        // The own format: the article export of these articles read back.
        if (!QFile::exists(own)) {
            ExportArtikel(db, own, ArtikelGruppen(db), true);
            QElapsedTimer clock;
            clock.start();
            ReadCsvPreview(nullptr, ownWizard.lvwDetail, ownWizard.cboTrennZeichen, ownWizard.cboTextBegrenzung, own,
                           &ownWizard.Preview);
            ownPreview = seconds(clock);
        }
        const std::vector<QStringList> &ownRows = ownWizard.Preview.rows;
        // Cells by header name, as the wizard's Finish takes them.
        const OwnFormatColumns columns = FindOwnFormatColumns(ownWizard.Preview.captions);
        std::vector<QString> ownNumbers;
        for (const QStringList &row : ownRows)
            ownNumbers.push_back(OwnFormatCells(columns, row)(ArticleField::Nummer));
        ArticleImportSwitches ownSwitches;
        ownSwitches.fromOwnFormat = true;
        const auto ownFormat = [&](const QStringList &row) {
            ImportArticleRow(db, OwnFormatCells(columns, row), ownSwitches);
        };
        db.execute("DELETE FROM Artikel");
        if (floorOf)
            sqlite3_exec(floor.h, "DELETE FROM Artikel", nullptr, nullptr, nullptr);
        timed(OwnInserts, ownRows, ownNumbers, 0, ownFormat);
        timed(OwnUpdates, ownRows, ownNumbers, 0, ownFormat);

        db.execute("INSERT INTO Lieferanten (Name_1) VALUES ('Grosshandel')");
        const int supplier = db.scalar("SELECT Max(LieferantID) FROM Lieferanten").toInt();
        std::vector<QString> bnnNumbers, buschNumbers;
        for (const QStringList &row : bnnRows)
            bnnNumbers.push_back(BnnRowNumber(row));
        for (const QStringList &row : buschRows)
            buschNumbers.push_back(BuschRowNumber(row));
        timed(Bnn, bnnRows, bnnNumbers, supplier, [&](const QStringList &row) { WriteBnnArticle(db, row, supplier); });
        BuschImportSwitches buschSwitches;
        buschSwitches.supplierId = supplier;
        timed(Busch, buschRows, buschNumbers, supplier,
              [&](const QStringList &row) { ImportBuschRow(db, row, buschSwitches); });
        return std::pair{took, floors};
    };
    const auto onFile = runImports(*G().Datenbank, floorOf);
    const std::array<double, Runs> &took = onFile.first, &floors = onFile.second;

    // The same runs on a server, beside the file's.
    std::array<double, Runs> server{};
    QString durability;
    if (argc > 2) {
        const vtr::bench::BenchDatabase at = vtr::bench::benchDatabaseAt(QString::fromLocal8Bit(argv[2]));
        durability = vtr::bench::serverDurabilityNote(at.location);
        vtr::bench::createBenchShop(at);
        vtr::db::Database onServer = vtr::db::Database::open(at.location, false, false, at.password);
        server = runImports(onServer, {}).first;
    }
    const auto figure = [&](const char *what, Run run) {
        std::printf("  %-24s %6.2f s   floor %6.2f s   ratio %4.2f (goal under 3 s, at most 1.3)\n", what, took[run],
                    floors[run], floors[run] > 0 ? took[run] / floors[run] : 0.0);
        if (argc > 2)
            std::printf("  %-24s %6.2f s   the file %6.2f s   ratio %4.2f (goal at most 3)\n", "  on the server",
                        server[run], took[run], took[run] > 0 ? server[run] / took[run] : 0.0);
    };

    std::printf("mapped article import, %d rows of 22 columns\n", rows);
    std::printf("  read into the preview   %.2f s (goal under 1.5 s)\n", preview);
    std::printf("  build the result list   %.2f s (goal under 1.5 s)\n", result);
    figure("Finish, new articles", Inserts);
    figure("Finish, same rows again", Updates);
    std::printf("own-format import of the exported file\n");
    std::printf("  read into the preview   %.2f s (goal under 1.5 s)\n", ownPreview);
    figure("Finish, new articles", OwnInserts);
    figure("Finish, same rows again", OwnUpdates);
    std::printf("BNN import with supplier links\n");
    std::printf("  read                    %.2f s\n", bnnRead);
    figure("Finish", Bnn);
    std::printf("fixed-column import with supplier links\n");
    std::printf("  read                    %.2f s\n", buschRead);
    figure("Finish", Busch);
    if (!durability.isEmpty())
        std::printf("%s\n", qPrintable(durability));
    return 0;
}
