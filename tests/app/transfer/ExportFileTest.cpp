/*
 * Runs the article, customer and staff exports against a newly created shop database and compares
 * the bytes of the resulting files. Each test inserts its records, calls an export function with
 * the path in out, and reads the file back through written. The expected texts pin down the common
 * format: every field in quotes, inner quotes doubled, a decimal comma, -1 for true, single-byte
 * umlauts and CR LF after each record. The last test covers exports that fail.
 */
#include "app/core/NewDatabase.h"
#include "app/transfer/ExportFile.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vtr::transfer;

namespace {

class ExportFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QString::fromLatin1(vtr::core::ShopDatabaseFileName));
        // The database is created and opened with the same password; the two calls have to agree.
        vtr::core::CreateNewShopDatabase(path, QStringLiteral("geheim"), {QStringLiteral("1234"), {}});
        db = vtr::db::Database::open(path, false, false, QStringLiteral("geheim"));
        out = dir.filePath(QStringLiteral("export.csv"));
    }

    // Values are bound by position, so a list needs ten entries in the order of the columns named
    // here. Columns left out, such as Einheit or VKPreis2, get what the database supplies.
    void article(const QVariantList &values)
    {
        db.execute(QStringLiteral("INSERT INTO Artikel (Nummer, Name, LangText, WarenGruppe, Menge, "
                                  "SteuerSatz, VKPreis, Aktiv, SNAngabe, FreiFeld) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   values);
    }

    // Reads the file afresh on each call, so it reflects the latest export.
    QByteArray written() const { return vtr::test::readFileBytes(out); }

    // Declared before db, so it is destroyed after it and the database object is gone before its
    // folder is removed.
    QTemporaryDir dir;
    vtr::db::Database db;
    QString out;
};

// The order of the 22 captions is also the order of the fields in each article record.
const QByteArray ArtikelHeader =
    "\"Nummer\";\"Name\";\"LangText\";\"WarenGruppe\";\"Zusatz1\";\"Zusatz2\";\"Menge\";\"Einheit\";"
    "\"SteuerSatz\";\"EKPreis\";\"VKPreis\";\"VKPreis2\";\"VKPreis3\";\"SollBestand\";\"IstBestand\";"
    "\"Aktiv\";\"LagerAktiv\";\"Rabatt\";\"PreisAngabe\";\"VolumenAngabe\";\"SNAngabe\";\"FreiFeld\"\r\n";

TEST_F(ExportFileTest, ArticlesOfTheTickedGroupsByteExact)
{
    // Covers the difficult values in one record: quotes, a semicolon, a line break that stays
    // inside its field, an apostrophe in the group, a price with four decimals and a null.
    article({"A1", QStringLiteral("Käse \"alt\"; fein"), "Zeile 1\r\nZeile 2", "Mol'kerei", 2.5, 19.0,
             12.3456, true, false, QVariant()});
    article({"B1", "Brot", QVariant(), "Backwaren", 1.0, 7.0, 3.0, false, QVariant(), "frei"});
    article({"A2", "Milch", "", "Mol'kerei", 0.5, 7.0, 0.99, true, true, ""});

    // Each group is listed once and in sorted order: two articles share Mol'kerei, and Backwaren
    // comes first although it was inserted later.
    const QVariantList groups = ArtikelGruppen(db);
    ASSERT_EQ(groups, (QVariantList{"Backwaren", "Mol'kerei"}));

    std::vector<int> starts;
    // B1 is left out because its group is not passed, and a group without articles adds nothing.
    // The apostrophe in the group name must not disturb the selection. The second callback may be
    // empty.
    ExportArtikel(db, out, {"Mol'kerei", "Leer"}, true, {[&](int total) { starts.push_back(total); }, {}});
    const QByteArray expected = ArtikelHeader
        + "\"A1\";\"K\xE4se \"\"alt\"\"; fein\";\"Zeile 1\r\nZeile 2\";\"Mol'kerei\";\"\";\"\";\"2,5\";\"\";"
          "\"19\";\"\";\"12,3456\";\"0\";\"0\";\"\";\"\";\"-1\";\"0\";\"0\";\"0\";\"0\";\"0\";\"\"\r\n"
          "\"A2\";\"Milch\";\"\";\"Mol'kerei\";\"\";\"\";\"0,5\";\"\";"
          "\"7\";\"\";\"0,99\";\"0\";\"0\";\"\";\"\";\"-1\";\"0\";\"0\";\"0\";\"0\";\"-1\";\"\"\r\n";
    EXPECT_EQ(written().toStdString(), expected.toStdString());
    // The start callback ran once, with the number of records to be written: A1 and A2.
    EXPECT_EQ(starts, std::vector<int>{2});

    // Without the header line and without articles the file is empty.
    ExportArtikel(db, out, {"Leer"}, false);
    // The two records of the previous export are gone, so the file is replaced and not appended
    // to.
    EXPECT_EQ(written(), QByteArray());
}

TEST_F(ExportFileTest, CustomersByNameWithFreifeldHeader)
{
    // Zöller is inserted before Albers, so the order in the file cannot come from the order of
    // insertion.
    db.execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Name_1, Rabatt, PreisGruppe, Gesperrt, "
                              "FreiFeld, LangText) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {"K2", QStringLiteral("Zöller"), 5, 2, true, "frei", "a\r\nb"});
    db.execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Name_1, Rabatt, PreisGruppe, Gesperrt) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {"K1", "Albers", 0, 1, false});
    ExportKunden(db, out, true);
    const QByteArray text = written();
    // The caption reads Freifeld while the column is called FreiFeld; the comparison is
    // case-sensitive.
    const QByteArray header =
        "\"KundenNummer\";\"Anrede\";\"Name_1\";\"Name_2\";\"Strasse\";\"PLZ\";\"Ort\";\"Telefon\";"
        "\"Telefax\";\"Mobil\";\"EMail\";\"Rabatt\";\"PreisGruppe\";\"Gesperrt\";\"Freifeld\";\"Land\";"
        "\"LangText\"\r\n";
    ASSERT_TRUE(text.startsWith(header));
    const QByteArray records = text.mid(header.size());
    EXPECT_TRUE(records.startsWith("\"K1\";\"\";\"Albers\";")) << records.constData();
    // The price group as the customer dialog shows it: stored 1 is "Preisgruppe - 2".
    EXPECT_TRUE(records.contains(";\"0\";\"2\";\"0\";")) << records.constData();
    // Stored price group 2 is written as 3, and the locked flag as -1. Land was not inserted, yet
    // the record carries Deutschland.
    EXPECT_TRUE(records.endsWith("\"K2\";\"\";\"Z\xF6ller\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"5\";\"3\";"
                                 "\"-1\";\"frei\";\"Deutschland\";\"a\r\nb\"\r\n"))
        << records.constData();

    // An empty table leaves the header line alone.
    db.execute(QStringLiteral("DELETE FROM Kunden"));
    ExportKunden(db, out, true);
    EXPECT_EQ(written(), header);
}

TEST_F(ExportFileTest, StaffNeverCarriesThePin)
{
    // Leaves only the two people inserted below, so that the whole file can be compared.
    db.execute(QStringLiteral("DELETE FROM Personal"));
    db.execute(QStringLiteral("INSERT INTO Personal (Name, Vorname, PIN, Gesperrt) VALUES (?, ?, ?, ?)"),
               {"Zahn", "Udo", "4711", true});
    db.execute(QStringLiteral("INSERT INTO Personal (Name, Vorname, PIN, Gesperrt) VALUES (?, ?, ?, ?)"),
               {"Adam", "Eva", "9999", false});
    // The database assigns the IDs, so the expected text takes them from there.
    const QVariant zahn = db.scalar(QStringLiteral("SELECT ID FROM Personal WHERE Name = ?"), {"Zahn"});
    const QVariant adam = db.scalar(QStringLiteral("SELECT ID FROM Personal WHERE Name = ?"), {"Adam"});
    ExportPersonal(db, out, true);
    // The PIN caption stays in the header, but the field below it is empty for both people,
    // although each has one stored. Adam precedes Zahn despite being inserted second.
    const QByteArray expected =
        "\"ID\";\"Name\";\"Vorname\";\"Strasse\";\"PLZ\";\"Ort\";\"Telefon\";\"Mobil\";\"EMail\";\"PIN\";"
        "\"Gesperrt\"\r\n\"" + adam.toString().toLatin1() + "\";\"Adam\";\"Eva\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"0\"\r\n\""
        + zahn.toString().toLatin1() + "\";\"Zahn\";\"Udo\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"-1\"\r\n";
    EXPECT_EQ(written().toStdString(), expected.toStdString());
}

TEST_F(ExportFileTest, FailureLeavesTheOldFileUntouched)
{
    // Existing content makes it visible whether a failed export touches the target.
    vtr::test::writeFileBytes(out, "alt\r\n");
    article({"X1", "x", QVariant(), "X", 1.0, 7.0, 1.0, true, false, QVariant()});
    // The error is thrown from the progress callback, while the export is running, and must reach
    // the caller.
    EXPECT_THROW(ExportArtikel(db, out, {"X"}, true,
                               {[](int) {}, [](int) { throw vtr::AppError(57, "t", "kaputt"); }}),
                 vtr::AppError);
    EXPECT_EQ(written(), QByteArray("alt\r\n"));
    // The folder does not exist; the export throws and does not create it.
    EXPECT_THROW(ExportKunden(db, dir.filePath(QStringLiteral("fehlt/k.csv")), true), vtr::AppError);
}

} // namespace
