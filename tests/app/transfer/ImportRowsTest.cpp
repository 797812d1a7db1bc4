// The row writers of the delimited imports and their Finish run, on a real
// shop database.
#include "TransferFixture.h"

#include "app/core/GlobalData.h"
#include "app/core/NewDatabase.h"
#include "app/transfer/CsvPreview.h"
#include "app/transfer/ExportFile.h"
#include "app/transfer/ImportRows.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vtr::transfer;

namespace {

class ImportRowsTest : public TransferFixture {
protected:
    // A result row of the mapped article import.
    static QStringList article(const QString &nummer, const QString &ek = "10,00", const QString &vk = "1,00",
                               const QString &rate = "19,0")
    {
        return {nummer, "Apfel", "lang", "Obst", "2", "Stück", rate, ek, vk, "2,00", "3,00", "5", "7", "B-1", "z1",
                "z2"};
    }
    ImportRunResult run(const std::vector<QStringList> &rows, const ArticleImportSwitches &s)
    {
        return RunImport(db(), int(rows.size()), [&](int i) {
            ImportArticleRow(db(), articleCellsOf(rows[size_t(i)]), s);
            return RowOutcome::Written;
        });
    }
    QVariant value(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params); }
    int count(const QString &table) { return value("SELECT Count(*) FROM " + table).toInt(); }

};

// The imports find the stored article, customer and supplier by their row
// key, on the server too.
class ImportRowsOnBoth : public vtr::test::OnBothBackends<ImportRowsTest> {};

TEST_P(ImportRowsOnBoth, ArticlePricesStockAndTextsAsTheSwitchesSay)
{
    db().execute("INSERT INTO Lieferanten (Name_1) VALUES ('Grosshandel')");
    const int supplier = value("SELECT Max(LieferantID) FROM Lieferanten").toInt();

    ArticleImportSwitches s;
    s.supplierId = supplier;
    s.ekNetto = true;
    s.vkNetto = true;
    ASSERT_EQ(run({article("N1", "10,00", "9,99", "16,0"), article("N2", "1,00", "9,99", "7")}, s).failed, 0);
    EXPECT_DOUBLE_EQ(value("SELECT EKPreis FROM Artikel WHERE Nummer='N1'").toDouble(), 11.6);
    EXPECT_DOUBLE_EQ(value("SELECT EKPreis FROM ArtikelLieferanten WHERE ArtikelNummer='N1'").toDouble(), 11.6);
    EXPECT_DOUBLE_EQ(value("SELECT VKPreis FROM Artikel WHERE Nummer='N2'").toDouble(), 10.6893);
    EXPECT_EQ(value("SELECT FreiFeld FROM Artikel WHERE Nummer='N1'").toString(), QString());
    EXPECT_EQ(value("SELECT BestellNummer FROM ArtikelLieferanten WHERE ArtikelNummer='N1'").toString(), "B-1");

    // An existing article with every update switch off keeps its prices and
    // stock, takes the file's other fields, keeps its flags and free field.
    db().execute("INSERT INTO Artikel (Nummer, Name, VKPreis, VKPreis2, VKPreis3, SollBestand, IstBestand, Aktiv, "
               "FreiFeld) VALUES ('ALT', 'alt', 4, 5, 6, 8, 9, False, 'frei')");
    db().execute("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
               "VALUES ('ALT', ?, 'X', 1)", {supplier});
    db().execute("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer, EKPreis) "
               "VALUES ('ALT', ?, 'ANDERS', 1)", {supplier + 1});
    ArticleImportSwitches off;
    off.supplierId = supplier;
    off.vkUpdate = off.vk2Update = off.vk3Update = false;
    QStringList row = article("ALT", "3,50");
    row[1] = QString(100, QChar('n')); // as long as the column: whole
    row[2] = QString(500, QChar('l'));
    ASSERT_EQ(run({row}, off).failed, 0);
    vtr::db::Recordset rs = db().openRecordset("SELECT * FROM Artikel WHERE Nummer='ALT'", vtr::db::RecordsetType::Snapshot);
    EXPECT_DOUBLE_EQ(rs.value("VKPreis").toDouble(), 4);
    EXPECT_DOUBLE_EQ(rs.value("VKPreis2").toDouble(), 5);
    EXPECT_DOUBLE_EQ(rs.value("VKPreis3").toDouble(), 6);
    EXPECT_DOUBLE_EQ(rs.value("SollBestand").toDouble(), 8);
    EXPECT_DOUBLE_EQ(rs.value("IstBestand").toDouble(), 9);
    EXPECT_EQ(rs.text("Name").size(), 100);
    EXPECT_EQ(rs.text("LangText").size(), 500);
    EXPECT_EQ(rs.text("WarenGruppe"), "Obst");
    EXPECT_DOUBLE_EQ(rs.value("EKPreis").toDouble(), 3.5);
    EXPECT_FALSE(rs.value("Aktiv").toBool());
    EXPECT_EQ(rs.text("FreiFeld"), "frei");
    EXPECT_EQ(value("SELECT BestellNummer FROM ArtikelLieferanten WHERE ArtikelNummer='ALT' AND LieferantID=?",
                    {supplier}).toString(), "B-1");
    EXPECT_EQ(value("SELECT BestellNummer FROM ArtikelLieferanten WHERE LieferantID=?", {supplier + 1}).toString(),
              "ANDERS");
}

TEST_F(ImportRowsTest, ArticleRowsWithoutSupplierAndTheRowsThatFail)
{
    ArticleImportSwitches s; // no supplier
    QStringList longFree = article("F1");
    longFree[13] = QString(51, QChar('f'));
    QStringList fullFree = article("F4");
    fullFree[13] = QString(50, QChar('f'));
    QStringList longName = article("F5");
    longName[1] = QString(101, QChar('n'));
    QStringList noPrice = article("F3");
    noPrice[8] = "";
    const std::vector<QStringList> rows = {
        longFree,                 // a text longer than its column fails, not cut
        fullFree,
        longName,
        article("F2", "1,00"),
        article("F2", "2,00"),    // the same number again updates it
        noPrice,                  // an empty price cell fails this row only
        article("O'Neil"),        // an apostrophe is a character like any other
        article("   "),           // an empty number fails
        article(QString(31, 'x')), // so does one longer than the column
        article(QString(30, 'y')),
    };
    std::vector<int> failed;
    const ImportRunResult r = RunImport(db(), int(rows.size()), [&](int i) {
        ImportArticleRow(db(), articleCellsOf(rows[size_t(i)]), s);
        return RowOutcome::Written;
    }, {{}, [&](int i, const vtr::AppError &) { failed.push_back(i); }, {}});
    EXPECT_EQ(r.rows, 10);
    EXPECT_EQ(r.failed, 5);
    EXPECT_EQ(failed, (std::vector<int>{0, 2, 5, 7, 8}));
    EXPECT_EQ(count("Artikel"), 4);
    EXPECT_EQ(count("ArtikelLieferanten"), 0);
    EXPECT_EQ(value("SELECT Count(*) FROM Artikel WHERE Nummer IN ('F1', 'F5')").toInt(), 0);
    EXPECT_EQ(value("SELECT FreiFeld FROM Artikel WHERE Nummer='F4'").toString(), QString(50, QChar('f')));
    EXPECT_DOUBLE_EQ(value("SELECT EKPreis FROM Artikel WHERE Nummer='F2'").toDouble(), 2.0);
    EXPECT_EQ(value("SELECT Count(*) FROM Artikel WHERE Nummer=?", {"O'Neil"}).toInt(), 1);
    EXPECT_TRUE(value("SELECT Aktiv FROM Artikel WHERE Nummer='F4'").toBool());
}

TEST_F(ImportRowsTest, AFailedRowAndAFailedRunLeaveNothingHalfWritten)
{
    db().execute("INSERT INTO Lieferanten (Name_1) VALUES ('L')");
    ArticleImportSwitches s;
    s.supplierId = value("SELECT Max(LieferantID) FROM Lieferanten").toInt();

    // The link of the second row cannot be written: its article goes too.
    int links = 0;
    importFaults().beforeLink = [&] {
        if (++links == 2)
            throw vtr::AppError(3260, "Test", "gesperrt");
    };
    EXPECT_EQ(run({article("A1"), article("A2"), article("A3")}, s).failed, 1);
    EXPECT_EQ(value("SELECT Count(*) FROM Artikel WHERE Nummer='A2'").toInt(), 0);
    EXPECT_EQ(count("Artikel"), 2);
    EXPECT_EQ(count("ArtikelLieferanten"), 2);

    // A failure of the run itself after some rows takes every row back.
    importFaults() = {};
    importFaults().afterRow = [](int i) {
        if (i == 1)
            throw vtr::AppError(57, "Test", "Geräte-E/A-Fehler");
    };
    EXPECT_THROW(run({article("B1"), article("B2"), article("A1", "9,00")}, s), vtr::AppError);
    EXPECT_EQ(count("Artikel"), 2);
    EXPECT_DOUBLE_EQ(value("SELECT EKPreis FROM Artikel WHERE Nummer='A1'").toDouble(), 10.0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// The mapped, the fixed-column and the BNN import write an article and its
// supplier link through the one writer: a row whose link cannot be written
// leaves no article behind, whichever import it belongs to.
TEST_P(ImportRowsOnBoth, EveryArticleImportTakesBackARowWhoseLinkFails)
{
    db().execute("INSERT INTO Lieferanten (Name_1) VALUES ('L')");
    const int supplier = value("SELECT Max(LieferantID) FROM Lieferanten").toInt();
    ArticleImportSwitches mapped;
    mapped.supplierId = supplier;
    BuschImportSwitches busch;
    busch.supplierId = supplier;
    const std::vector<std::pair<QString, std::function<void(const QString &nummer)>>> imports = {
        {"M", [&](const QString &n) { ImportArticleRow(db(), articleCellsOf(article(n)), mapped); }},
        {"F", [&](const QString &n) {
             ImportBuschRow(db(), {"O-1", n, "Lok", "Gruppe", "1", "Stück", "19", "10,00", "15,00", "Ja"}, busch);
         }},
        {"B", [&](const QString &n) {
             WriteBnnArticle(db(), {n, "Apfel", "lang", "Obst", "B-1", "1,20", "2,50", "kg", "7,0"}, supplier);
         }},
    };
    for (const auto &[prefix, write] : imports) {
        int links = 0;
        importFaults().beforeLink = [&] {
            if (++links == 2)
                throw vtr::AppError(3260, "Test", "gesperrt");
        };
        const ImportRunResult r = RunImport(db(), 3, [&](int i) {
            write(prefix + QString::number(i + 1));
            return RowOutcome::Written;
        });
        EXPECT_EQ(r.failed, 1) << prefix.toStdString();
        EXPECT_EQ(value("SELECT Count(*) FROM Artikel WHERE Nummer LIKE ?", {prefix + "*"}).toInt(), 2)
            << prefix.toStdString();
        EXPECT_EQ(value("SELECT Count(*) FROM Artikel WHERE Nummer=?", {prefix + "2"}).toInt(), 0)
            << prefix.toStdString();
        EXPECT_EQ(value("SELECT Count(*) FROM ArtikelLieferanten WHERE ArtikelNummer LIKE ?", {prefix + "*"}).toInt(),
                  2)
            << prefix.toStdString();
    }
}

TEST_P(ImportRowsOnBoth, CustomerRows)
{
    db().execute("INSERT INTO Kunden (KundenNummer, Name_1, Gesperrt, EKPreis) VALUES ('k-1', 'Alt', True, True)");
    const auto customer = [](const QString &nummer, const QString &rabatt, const QString &gruppe = "1") {
        return QStringList{nummer, "Herr", "Name", "", "Weg 1", "12345", "Ort", "", "", "", "", rabatt, "lang",
                           "frei", "Deutschland", gruppe};
    };
    struct Case {
        QStringList row;
        bool fails;
        int rabatt; // stored
        int gruppe = 0; // stored: the group as shown less one
    };
    QStringList longPlz = customer("P1", "0");
    longPlz[5] = "D-12345";
    QStringList longFree = customer("P2", "0");
    longFree[13] = QString(101, 'f');
    const std::vector<Case> cases = {
        {customer("R5", "5"), false, 5},
        {customer("R55", "5,5"), false, 6},
        {customer("R45", "4,5"), false, 4},
        {customer("RW", "viel"), false, 0},
        {customer("RE", ""), false, 0},
        {customer("RO", "70000"), true, 0},
        {customer("R150", "150"), true, 0},
        {customer("PG7", "0", "7"), true, 0},
        {customer("PG0", "0", "0"), true, 0}, // the groups are shown and written 1 to 3
        {customer("PG3", "0", "3"), false, 0, 2},
        {customer("PGX", "0", ""), false, 0, 0},
        {longPlz, true, 0}, // not stored cut as "D-123"
        {longFree, true, 0},
        {customer("K-1", "3"), false, 3}, // other letter case: the stored customer
        {customer("K-1", "4"), false, 4}, // twice: the later values stand
    };
    for (const Case &c : cases) {
        bool failed = false;
        try {
            vtr::db::Transaction row(db());
            ImportCustomerRow(db(), c.row);
            row.commit();
        } catch (const vtr::AppError &) {
            failed = true;
        }
        EXPECT_EQ(failed, c.fails) << c.row[0].toStdString();
        if (!c.fails) {
            EXPECT_EQ(value("SELECT Rabatt FROM Kunden WHERE KundenNummer=?", {c.row[0]}).toInt(), c.rabatt)
                << c.row[0].toStdString();
            EXPECT_EQ(value("SELECT PreisGruppe FROM Kunden WHERE KundenNummer=?", {c.row[0]}).toInt(), c.gruppe)
                << c.row[0].toStdString();
        }
    }
    EXPECT_EQ(value("SELECT Count(*) FROM Kunden WHERE KundenNummer='P1'").toInt(), 0);
    EXPECT_EQ(value("SELECT Count(*) FROM Kunden WHERE KundenNummer='k-1'").toInt(), 1);
    vtr::db::Recordset rs = db().openRecordset("SELECT * FROM Kunden WHERE KundenNummer='K-1'", vtr::db::RecordsetType::Snapshot);
    EXPECT_EQ(rs.text("KundenNummer"), "K-1"); // the file's spelling
    EXPECT_EQ(rs.text("Name_1"), "Name");
    EXPECT_TRUE(rs.value("Gesperrt").toBool());
    EXPECT_TRUE(rs.value("EKPreis").toBool());
}

TEST_P(ImportRowsOnBoth, SupplierRowsSkipWhatExists)
{
    db().execute("INSERT INTO Lieferanten (KundenNummer, Name_1, Bank, BLZ, Konto) "
               "VALUES ('L-1', 'Alt', 'Bank', '100', '42')");
    const auto supplier = [](const QString &nummer, const QString &plz = "12345") {
        return QStringList{nummer, "Firma", "Neu", "", "Weg", plz, "Ort", "", "", QString(40, 'e'), ""};
    };
    std::vector<QStringList> rows = {supplier("N1"), supplier("N1"), supplier("l-1"), supplier(""), supplier("N2"),
                                     supplier("N3", "D-12345")};
    const ImportRunResult r = RunImport(db(), int(rows.size()), [&](int i) { return ImportSupplierRow(db(), rows[size_t(i)]); });
    EXPECT_EQ(r.rows, 6);
    EXPECT_EQ(r.failed, 2); // the empty number, the postcode longer than its column
    EXPECT_EQ(count("Lieferanten"), 3);
    vtr::db::Recordset rs = db().openRecordset("SELECT * FROM Lieferanten WHERE KundenNummer='L-1'",
                                             vtr::db::RecordsetType::Snapshot);
    EXPECT_EQ(rs.text("Name_1"), "Alt");
    EXPECT_EQ(rs.text("Konto"), "42");
    EXPECT_EQ(value("SELECT PLZ FROM Lieferanten WHERE KundenNummer='N1'").toString(), "12345");
    EXPECT_EQ(value("SELECT EMail FROM Lieferanten WHERE KundenNummer='N1'").toString().size(), 40);
}

// What the exports write, the imports read back as it was stored.
TEST_F(ImportRowsTest, ExportedTextsReadBackExactly)
{
    const QString awkward = QStringLiteral("Monitor 24\" Zoll; matt\r\nzweite Zeile");
    db().execute("INSERT INTO Artikel (Nummer, Name, LangText) VALUES ('A\"1', ?, ?)", {awkward, awkward});
    db().execute("INSERT INTO Kunden (KundenNummer, Name_1, LangText) VALUES ('K;1', 'O\"Brien', ?)", {awkward});
    const QString articles = dir.filePath("a.csv");
    const QString customers = dir.filePath("k.csv");
    ExportArtikel(db(), articles, ArtikelGruppen(db()), true);
    ExportKunden(db(), customers, true);

    std::vector<QStringList> read;
    ReadCsvRecords(articles, 1, 1, [&](const QStringList &f) { read.push_back(f); });
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].value(0), "A\"1");
    EXPECT_EQ(read[1].value(1), awkward);
    EXPECT_EQ(read[1].value(2), awkward);
    read.clear();
    ReadCsvRecords(customers, 1, 1, [&](const QStringList &f) { read.push_back(f); });
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].value(0), "K;1");
    EXPECT_EQ(read[1].value(2), "O\"Brien");
    EXPECT_EQ(read[1].last(), awkward);

    // The error list line of such a row reads back as its values.
    G().AppPfad = dir.path() + QLatin1Char('/');
    {
        ImportErrorList errors({"Nummer", "Name"});
        errors.writeRow({"A\"1", awkward});
        errors.close();
    }
    read.clear();
    ReadCsvRecords(ImportErrorList::path(), 1, 1, [&](const QStringList &f) { read.push_back(f); });
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1], (QStringList{"A\"1", awkward}));
    resetGlobalData();
}

// On a server the rows go in blocks (their keys read per block, their
// writes batched). A file naming numbers again (as they are and in another
// letter case, a stored one too), with a row the checks refuse and a number
// the server compares by more than letter case, and a file with a row the
// database refuses in the middle of a block give the rows, counts and
// errors of a row-by-row run, in blocks of four rows and in one block, for
// the mapped, the BNN and the fixed-column writer.
TEST_P(ImportRowsOnBoth, RowsInBlocksAreStoredAsRowByRow)
{
    db().execute("INSERT INTO Lieferanten (Name_1) VALUES ('L')");
    const int supplier = value("SELECT Max(LieferantID) FROM Lieferanten").toInt();
    // A rule only the database checks.
    db().execute("CREATE UNIQUE INDEX NameEinmal ON Artikel (Name);");
    ArticleImportSwitches s;
    s.supplierId = supplier;
    const auto row = [](const QString &nummer, const QString &name, const QString &ek = "10,00") {
        QStringList r = article(nummer, ek);
        r[1] = name;
        r[13] = "B-" + name;
        return r;
    };
    struct Case {
        const char *what;
        std::vector<QStringList> rows;
        QStringList errors; // the row-by-row run's, by their start
        int articles; // stored after the run, 0 where the backends differ
    };
    const Case cases[] = {
        {"numbers again",
         {row("A1", "N1"), row("A2", "N2"), row("a2", "N2b"), row("A3", "N3", "x"), row("A1", "N1b"),
          row("alt", "Alt neu"), row("Müsli", "N4"), row(QString("A") + QChar(0xad) + "7", "N7"), row("A5", "N5"),
          row("A6", "N6"), row("A5", "N5b"), row("A7", "N7b")},
         {"3: 13 "},
         0}, // a server takes "A7" for the one with the soft hyphen, the file does not
        {"a row the database refuses",
         {row("A1", "N1"), row("A2", "N2"), row("A3", "N3"), row("A4", "N4"), row("A5", "N1"), row("A6", "N6"),
          row("A7", "N7"), row("A8", "N3"), row("A9", "N9")},
         {"4: 3022 ", "7: 3022 "},
         8},
    };
    struct Outcome {
        ImportRunResult result;
        QStringList errors, articles, links;
    };
    // The article imports' writers, each taking its own cells made from a
    // mapped row, its number in cell `key`.
    BuschImportSwitches busch;
    busch.supplierId = supplier;
    struct Writer {
        const char *what;
        std::function<QStringList(const QStringList &mapped)> cells;
        std::function<void(const QStringList &cells)> write;
        int key;
    };
    const Writer writers[] = {
        {"mapped", [](const QStringList &r) { return r; },
         [&](const QStringList &c) { ImportArticleRow(db(), articleCellsOf(c), s); }, 0},
        {"BNN", [](const QStringList &r) { return QStringList{r[0], r[1], "lang", "Obst", r[13], r[7], "2,50", "kg", "7,0"}; },
         [&](const QStringList &c) { WriteBnnArticle(db(), c, supplier); }, 0},
        {"fixed-column",
         [](const QStringList &r) { return QStringList{r[13], r[0], r[1], "Gruppe", "1", "Stück", "19", r[7], "15,00", "Ja"}; },
         [&](const QStringList &c) { ImportBuschRow(db(), c, busch); }, 1},
    };
    const auto importInBlocksOf = [&](const Writer &writer, const std::vector<QStringList> &mapped, int blockRows) {
        std::vector<QStringList> rows;
        for (const QStringList &r : mapped)
            rows.push_back(writer.cells(r));
        db().execute("DELETE FROM ArtikelLieferanten");
        db().execute("DELETE FROM Artikel");
        db().execute("INSERT INTO Artikel (Nummer, Name, EKPreis) VALUES ('ALT', 'Alt', 1)");
        db().execute("INSERT INTO ArtikelLieferanten (ArtikelNummer, LieferantID, BestellNummer) VALUES ('ALT', ?, 'alt')",
                     {supplier});
        importFaults().blockRows = blockRows;
        importFaults().blocksWritten = 0;
        Outcome o;
        ImportRunHooks hooks;
        hooks.failed = [&](int index, const vtr::AppError &e) {
            o.errors << QString("%1: %2 %3").arg(index).arg(e.number()).arg(e.description());
        };
        o.result = RunImport(
            db(), int(rows.size()),
            [&](int i) {
                writer.write(rows[size_t(i)]);
                return RowOutcome::Written;
            },
            hooks, {[&](int i) { return rows[size_t(i)].value(writer.key); }, supplier});
        const auto dump = [&](const QString &sql, QStringList &out) {
            for (vtr::db::Recordset rs = db().openRecordset(sql, vtr::db::RecordsetType::Snapshot); !rs.eof();
                 rs.moveNext()) {
                QStringList cells;
                for (int c = 0; c < rs.fieldCount(); ++c)
                    cells << rs.value(c).toString();
                out << cells.join('|');
            }
        };
        dump("SELECT * FROM Artikel ORDER BY Nummer", o.articles);
        dump("SELECT ArtikelNummer, LieferantID, BestellNummer, EKPreis FROM ArtikelLieferanten ORDER BY ArtikelNummer",
             o.links);
        return o;
    };
    for (const Writer &w : writers)
        for (const Case &c : cases) {
            const std::string what = std::string(w.what) + ", " + c.what;
            const Outcome alone = importInBlocksOf(w, c.rows, 1);
            EXPECT_EQ(alone.result.rows, int(c.rows.size())) << what;
            EXPECT_EQ(alone.result.failed, c.errors.size()) << what;
            ASSERT_EQ(alone.errors.size(), c.errors.size()) << what;
            for (qsizetype e = 0; e < c.errors.size(); ++e)
                EXPECT_TRUE(alone.errors[e].startsWith(c.errors[e])) << what << ": " << alone.errors[e].toStdString();
            if (c.articles > 0) {
                EXPECT_EQ(alone.articles.size(), c.articles) << what;
                EXPECT_EQ(alone.links.size(), c.articles) << what;
            }
            EXPECT_EQ(importFaults().blocksWritten, 0);
            for (const int blockRows : {4, 0}) {
                const Outcome blocks = importInBlocksOf(w, c.rows, blockRows);
                EXPECT_EQ(blocks.result.rows, alone.result.rows) << what << blockRows;
                EXPECT_EQ(blocks.result.failed, alone.result.failed) << what << blockRows;
                EXPECT_EQ(blocks.errors, alone.errors) << what << blockRows;
                EXPECT_EQ(blocks.articles, alone.articles) << what << blockRows;
                EXPECT_EQ(blocks.links, alone.links) << what << blockRows;
                // The server wrote blocks of four; the file writes every row alone.
                if (blockRows == 4) {
                    EXPECT_EQ(importFaults().blocksWritten > 0, GetParam()) << what;
                }
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Backends, ImportRowsOnBoth, ::testing::Bool(), vtr::test::BackendName);

} // namespace
