// The one writer of the Artikel row and the article picture path.
#include "ArtikelFixture.h"

#include "app/articles/ArtikelAbfragen.h"
#include "app/articles/ArtikelStore.h"
#include "app/articles/SerienNummerStore.h"
#include "app/articles/WarenAnkauf.h"
#include "app/articles/WarenEingangStore.h"
#include "platform/base/AppError.h"
#include "tests/support/ScratchServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace articlestest;

// Adds two readers that go to the table itself, so a test compares what a writer stored and not
// what it was handed. The tests for both backends build on it too.
class ArtikelStoreTest : public ArtikelFixture {
protected:
    // The number must exist: a missing row is reported as a failure, but does not stop the reading
    // that follows.
    ArtikelRecordType read(const QString &nummer)
    {
        vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = ?"),
                                                 vtr::db::RecordsetType::Snapshot, {nummer});
        EXPECT_FALSE(rs.eof());
        ArtikelRecordType a;
        ReadArtikelRecord(rs, a);
        return a;
    }
    // A number without a row gives 0 as well, so a test that has to tell the two apart must look
    // at the count of changed rows.
    double stock(const QString &nummer)
    {
        return cell(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = ?"), {nummer}).toDouble();
    }
};

TEST_F(ArtikelStoreTest, PicturePathEncodesOnlySlashAndPercent)
{
    // The percent sign has to be encoded along with the slash, or two numbers could share a
    // picture: "a/b" becomes "a%2Fb", and an article really numbered "a%2Fb" becomes "a%252Fb".
    // Spaces and dots stay as they are.
    const struct {
        const char *nummer, *file;
    } cases[] = {{"4711", "artimg_4711.bmp"},
                 {"ABC 1", "artimg_ABC 1.bmp"},
                 {"a/b", "artimg_a%2Fb.bmp"},
                 {"50%", "artimg_50%25.bmp"},
                 {"%2F", "artimg_%252F.bmp"},
                 {"../../etc/x", "artimg_..%2F..%2Fetc%2Fx.bmp"}};
    for (const auto &c : cases) {
        const QString path = ArtikelBildPfad(QString::fromUtf8(c.nummer));
        // The name is appended to DBPfad without a separator, so DBPfad must end with one.
        EXPECT_EQ(path, G().DBPfad + QString::fromUtf8(c.file)) << c.nummer;
        // Whatever the number holds, the file lies directly in the data folder. With its slashes
        // encoded, "../../etc/x" is one file name and no longer a path.
        EXPECT_EQ(QFileInfo(path).absoluteDir(), QDir(G().DBPfad)) << c.nummer;
    }
}

TEST_F(ArtikelStoreTest, NullColumnsReadAsEmptyValuesNotAsThePreviousArticle)
{
    db.execute(QStringLiteral("INSERT INTO Artikel (Nummer) VALUES ('N1')"), vtr::db::ExecuteMode::FailOnError);
    // The record is filled beforehand, because a reader that skipped empty columns would pass a
    // test that starts from a fresh record.
    ArtikelRecordType a;
    a.Name = QStringLiteral("vorher");
    a.VKPreis = vtr::Currency::fromUnits(5);
    a.Aktiv = true;
    a.IstBestand = 9;
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Artikel WHERE Nummer = 'N1'"),
                                             vtr::db::RecordsetType::Snapshot);
    ReadArtikelRecord(rs, a);
    EXPECT_EQ(a.Nummer, "N1");
    EXPECT_EQ(a.Name, "");
    EXPECT_EQ(a.VKPreis, vtr::Currency());
    EXPECT_FALSE(a.Aktiv);
    EXPECT_EQ(a.IstBestand, 0);
}

TEST_F(ArtikelStoreTest, StockIsWrittenRelativeToWhatWasRead)
{
    addArtikel(QStringLiteral("100"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 1.0, 10);
    ArtikelRecordType a = read(QStringLiteral("100"));
    // Keeps the number and the stock as read. WriteArtikelRow compares with it later, so it must
    // be taken before the record is edited.
    const ArtikelRead before = ArtikelReadFrom(a);
    // A till sells three while the dialog is open.
    db.execute(QStringLiteral("UPDATE Artikel SET IstBestand = IstBestand - 3 WHERE Nummer = '100'"),
               vtr::db::ExecuteMode::FailOnError);
    a.Name = QStringLiteral("Apfel rot");
    ASSERT_TRUE(WriteArtikelRow(db, a, before));
    // The record still says 10, as does the state read, so the difference is 0 and the 7 left by
    // the till stays. Writing the record's own figure would bring the three sold pieces back.
    EXPECT_EQ(stock(QStringLiteral("100")), 7);
    EXPECT_EQ(read(QStringLiteral("100")).Name, "Apfel rot");

    // A figure typed in the dialog is a correction on top of the sales.
    a = read(QStringLiteral("100"));
    // The state must be taken anew after each read. Against the old one with its 10, the 12 typed
    // below would count as 2 more instead of 5.
    const ArtikelRead again = ArtikelReadFrom(a);
    db.execute(QStringLiteral("UPDATE Artikel SET IstBestand = IstBestand - 1 WHERE Nummer = '100'"),
               vtr::db::ExecuteMode::FailOnError);
    a.IstBestand = 12; // counted five more than the 7 read
    ASSERT_TRUE(WriteArtikelRow(db, a, again));
    // The 12 typed less the 7 read is 5, added to the 6 that the second sale left.
    EXPECT_EQ(stock(QStringLiteral("100")), 11);
}

TEST_F(ArtikelStoreTest, NewRowAndVanishedRow)
{
    ArtikelRecordType a;
    ArtikelRecordDefaults(a, 19, QStringLiteral("Obst"));
    a.Nummer = QStringLiteral("200");
    a.Name = QStringLiteral("Birne");
    a.IstBestand = 4;
    // Without an earlier state the writer inserts a row, and the stock goes in as it stands, there
    // being nothing to take a difference from.
    ASSERT_TRUE(WriteArtikelRow(db, a, std::nullopt));
    const ArtikelRecordType stored = read(QStringLiteral("200"));
    EXPECT_EQ(stored.Einheit, "Stück");
    EXPECT_EQ(stored.SteuerSatz, vtr::Currency::fromUnits(19));
    EXPECT_TRUE(stored.LagerAktiv);
    EXPECT_EQ(stored.IstBestand, 4);

    db.execute(QStringLiteral("DELETE FROM Artikel"), vtr::db::ExecuteMode::FailOnError);
    // With an earlier state the writer may only update. A row deleted meanwhile gives false and
    // must not come back as a new one, which the count below confirms.
    EXPECT_FALSE(WriteArtikelRow(db, a, ArtikelReadFrom(a)));
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM Artikel")).toInt(), 0);
}

TEST_F(ArtikelStoreTest, RenumberingMovesSideRowsAndPictureButNotSalesLines)
{
    addArtikel(QStringLiteral("100"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    // The second article is the other end of the two bundle rows below, which hold 100 once as the
    // source and once as the target; both columns have to follow the new number.
    addArtikel(QStringLiteral("300"), QStringLiteral("Obst"), QStringLiteral("Korb"));
    const int lief = addLieferant(QStringLiteral("Großhandel"));
    link(QStringLiteral("100"), lief, QStringLiteral("ALT"), 0.4);
    const auto exec = [this](const char *sql) {
        db.execute(QString::fromUtf8(sql), vtr::db::ExecuteMode::FailOnError);
    };
    exec("INSERT INTO AktionsPreise (ArtikelNummer, ArtikelName) VALUES ('100', 'Apfel')");
    exec("INSERT INTO VerbundArtikel (SourceArtikelNummer, DestArtikelNummer, ArtikelName) VALUES ('100', '300', 'x')");
    exec("INSERT INTO VerbundArtikel (SourceArtikelNummer, DestArtikelNummer, ArtikelName) VALUES ('300', '100', 'y')");
    exec("INSERT INTO ArtikelSerienNummern (ArtikelNummer, SNNummer) VALUES ('100', 'SN1')");
    exec("INSERT INTO ShortCut (GroupNumber, Number, Name, ArtikelNummer) VALUES (1, 1, 'Apfel', '100')");
    exec("INSERT INTO RechnungsDetail (ArtikelNummer) VALUES ('100')");
    // The content does not matter here, as the test asks only whether a file is there.
    ASSERT_TRUE(vtr::test::writeFileBytes(ArtikelBildPfad(QStringLiteral("100")), QByteArray("BM")));

    ArtikelRecordType a = read(QStringLiteral("100"));
    // Holds the old number 100, by which the writer finds the row and its side rows once the
    // record says 200.
    const ArtikelRead before = ArtikelReadFrom(a);
    a.Nummer = QStringLiteral("200");
    // The list given replaces the supplier links, so ALT must be gone and NEU be there under the
    // new number, not both.
    a.Lieferanten = std::vector<ArtikelLieferantZeile>{{lief, QStringLiteral("NEU"), vtr::Currency::fromDouble(0.4)}};
    ASSERT_TRUE(WriteArtikelRow(db, a, before));

    const auto count = [this](const char *sql) { return cell(QString::fromUtf8(sql)).toInt(); };
    EXPECT_EQ(count("SELECT Count(*) FROM Artikel WHERE Nummer = '200'"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM Artikel WHERE Nummer = '100'"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM AktionsPreise WHERE ArtikelNummer = '200'"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM VerbundArtikel WHERE SourceArtikelNummer = '200'"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM VerbundArtikel WHERE DestArtikelNummer = '200'"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM ArtikelSerienNummern WHERE ArtikelNummer = '200'"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM ShortCut WHERE ArtikelNummer = '200'"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM ArtikelLieferanten WHERE ArtikelNummer = '100'"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM ArtikelLieferanten WHERE ArtikelNummer = '200' AND BestellNummer = 'NEU'"), 1);
    // A sales line records what was sold at the time, so it keeps the old number.
    EXPECT_EQ(count("SELECT Count(*) FROM RechnungsDetail WHERE ArtikelNummer = '100'"), 1);
    EXPECT_FALSE(QFile::exists(ArtikelBildPfad(QStringLiteral("100"))));
    EXPECT_TRUE(QFile::exists(ArtikelBildPfad(QStringLiteral("200"))));
}

// A sale, a return or a delivery note moves only the stock of an article
// that keeps stock; goods-in, stock-taking and delivery files move every
// article's figure.
TEST_F(ArtikelStoreTest, StockMovesByRuleAndStockTakingSetsTheFigure)
{
    addArtikel(QStringLiteral("100"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 1.0, 10);
    addArtikel(QStringLiteral("101"), QStringLiteral("Obst"), QStringLiteral("Dienst"), 1.0, 10);
    db.execute(QStringLiteral("UPDATE Artikel SET LagerAktiv = False WHERE Nummer = '101'"),
               vtr::db::ExecuteMode::FailOnError);
    // The cases build on each other, as the stock is not reset between them: article 100 goes from
    // 10 to 7 and then to 9.5, article 101 stays at 10 and then goes to 12.5. A new case in the
    // middle shifts the figures after it.
    const struct {
        const char *nummer;
        StockRule rule;
        double delta;
        int changed;
        double after;
    } cases[] = {
        {"100", StockRule::StockKeepingOnly, -3, 1, 7},
        {"101", StockRule::StockKeepingOnly, -3, 0, 10},
        {"100", StockRule::AnyArticle, 2.5, 1, 9.5},
        {"101", StockRule::AnyArticle, 2.5, 1, 12.5},
        {"999", StockRule::AnyArticle, 1, 0, 0},
    };
    for (const auto &c : cases) {
        const QString nummer = QString::fromLatin1(c.nummer);
        // The result is the number of rows changed. It is 0 both for an article that keeps no
        // stock under StockKeepingOnly and for an unknown number, and neither is an error.
        EXPECT_EQ(MoveStock(db, nummer, c.delta, c.rule), c.changed) << c.nummer;
        EXPECT_EQ(stock(nummer), c.after) << c.nummer;
    }

    // Article 101 keeps no stock and is set all the same; negative figures are accepted as well.
    EXPECT_EQ(SetStock(db, QStringLiteral("101"), -4), 1);
    EXPECT_EQ(SetStock(db, QStringLiteral("999"), 4), 0);
    EXPECT_EQ(stock(QStringLiteral("101")), -4);
    // Lifts negative figures to 0 and leaves the others alone, as the 9.5 of article 100 shows.
    ZeroNegativeStock(db);
    EXPECT_EQ(stock(QStringLiteral("101")), 0);
    EXPECT_EQ(stock(QStringLiteral("100")), 9.5);
}

// The writers of the article row and of its serial numbers, on the file and
// on a server: the goods purchase writes its article through WriteArtikelRow
// and its number through AddSerienNummer, every column as the reader gives
// it back; the imports' batched statement names only the writer's columns.
using ArtikelRowWritersOn = vtr::test::OnBothBackends<ArtikelStoreTest>;
INSTANTIATE_TEST_SUITE_P(Backends, ArtikelRowWritersOn, ::testing::Bool(), vtr::test::BackendName);
TEST_P(ArtikelRowWritersOn, GoodsPurchaseWritesTheArticleAndSerialNumberRowsThroughTheirWriters)
{
    // The figures are texts as typed, with a decimal comma, and WarenAnkaufZeileVon turns them
    // into a line. Menge is the content of one piece, 1,5 here, and Anzahl the number of pieces
    // bought.
    WarenAnkaufArtikel in;
    in.ArtikelNummer = QStringLiteral("W-1");
    in.ArtikelName = QStringLiteral("Kamera");
    in.Zusatz1 = QStringLiteral("gebraucht");
    in.Zusatz2 = QStringLiteral("mit Tasche");
    in.Menge = QStringLiteral("1,5");
    in.Einheit = QStringLiteral("Stück");
    in.FreiFeld = QStringLiteral("Regal 3");
    in.LangText = QStringLiteral("Spiegelreflex");
    in.WarenGruppe = QStringLiteral("Foto");
    in.SteuerSatz = QStringLiteral("7");
    in.EK = QStringLiteral("12,50");
    in.VK = QStringLiteral("19,90");
    in.Anzahl = QStringLiteral("2");
    in.SN = QStringLiteral("SN-77");
    in.Rabatt = false;
    in.SNAngabe = true;
    in.LagerHaltung = true;
    WarenAnkaufListe liste;
    liste.append(WarenAnkaufZeileVon(in));
    const int lieferant = addLieferant(QStringLiteral("Verkäufer"));
    ArtikelRecordType staging;
    ResetWarenAnkaufArtikelRecord(staging, 19);
    const WarenAnkaufGespeichert out =
        SpeichereWarenAnkauf(db, {}, lieferant, liste, staging, QDate(2026, 12, 27));
    // The field names a number that was already taken; empty means that the purchase was stored.
    ASSERT_TRUE(out.VorhandeneNummer.isEmpty());

    const ArtikelRecordType a = read(QStringLiteral("W-1"));
    EXPECT_EQ(a.Name, "Kamera");
    EXPECT_EQ(a.WarenGruppe, "Foto");
    EXPECT_EQ(a.FreiFeld, "Regal 3");
    EXPECT_EQ(a.LangText, "Spiegelreflex");
    EXPECT_EQ(a.Zusatz1, "gebraucht");
    EXPECT_EQ(a.Zusatz2, "mit Tasche");
    EXPECT_EQ(a.Menge, 1.5);
    EXPECT_EQ(a.Einheit, "Stück");
    // A raw currency value counts ten-thousandths, so 12,50 is 125000 and 19,90 is 199000.
    // Comparing raw values keeps floating point out of it.
    EXPECT_EQ(a.EKPreis, vtr::Currency::fromRaw(125000));
    // The one selling price entered goes into all three price columns.
    for (const vtr::Currency vk : {a.VKPreis, a.VKPreis2, a.VKPreis3})
        EXPECT_EQ(vk, vtr::Currency::fromRaw(199000));
    EXPECT_EQ(a.SteuerSatz, vtr::Currency::fromUnits(7));
    // The stock comes from the 2 pieces bought and not from the content of 1.5.
    EXPECT_EQ(a.IstBestand, 2);
    EXPECT_EQ(a.SollBestand, 0);
    EXPECT_TRUE(a.Aktiv && a.SNAngabe && a.LagerAktiv);
    EXPECT_FALSE(a.Rabatt || a.PreisAngabe || a.VolumenAngabe);

    const std::vector<SerienNummerRow> sn = ReadSerienNummern(db, QStringLiteral("W-1"));
    ASSERT_EQ(sn.size(), 1u);
    EXPECT_EQ(sn[0].snNummer, "SN-77");
    // A receipt number of 0 together with an empty sale date marks a serial number that is not
    // sold.
    EXPECT_EQ(sn[0].rechnungID, std::optional<qint64>(0));
    EXPECT_EQ(sn[0].vkDatum, "");
    EXPECT_EQ(sn[0].ekDatum, "27.12.2026");
    // Sold and returned: the same row carries the receipt, then is free again.
    MarkSerienNummerVerkauft(db, QStringLiteral("W-1"), QStringLiteral("SN-77"), 5, QStringLiteral("28.12.2026"));
    const std::vector<SerienNummerRow> sold = ReadSerienNummern(db, QStringLiteral("W-1"));
    ASSERT_EQ(sold.size(), 1u);
    EXPECT_EQ(sold[0].rechnungID, std::optional<qint64>(5));
    EXPECT_EQ(sold[0].vkDatum, "28.12.2026");
    // Freeing takes back the receipt and the sale date, but must keep the purchase date, which
    // belongs to the goods and not to the sale.
    GibSerienNummerFrei(db, QStringLiteral("W-1"), QStringLiteral("SN-77"));
    const std::vector<SerienNummerRow> frei = ReadSerienNummern(db, QStringLiteral("W-1"));
    ASSERT_EQ(frei.size(), 1u);
    EXPECT_EQ(frei[0].rechnungID, std::optional<qint64>(0));
    EXPECT_EQ(frei[0].vkDatum, "");
    EXPECT_EQ(frei[0].ekDatum, "27.12.2026");

    // No order number was entered, so the link to the supplier carries the article's own number.
    EXPECT_EQ(cell(QStringLiteral("SELECT BestellNummer FROM ArtikelLieferanten WHERE ArtikelNummer = 'W-1' AND "
                                  "LieferantID = ?"),
                   {lieferant})
                  .toString(),
              "W-1");

    // Every column the writer names is one the reader reads back; a name
    // it does not know stops a batched writer before any statement.
    EXPECT_EQ(ArtikelRowColumns().size(), 22u);
    // A known name comes back unchanged, so a statement can be put together from checked names.
    for (const char *column : ArtikelRowColumns())
        EXPECT_EQ(ArtikelRowColumn(column), column);
    EXPECT_THROW(ArtikelRowColumn("Preis"), vtr::AppError);
}

// The search lists: a row chosen later is checked against the table as it is
// then, under the search's own condition; an edited row's listed copy shows
// what was written. On both backends, where the condition is translated.
class ArtikelSucheOnBoth : public vtr::test::OnBothBackends<ArtikelStoreTest> {};
INSTANTIATE_TEST_SUITE_P(Backends, ArtikelSucheOnBoth, ::testing::Bool(), vtr::test::BackendName);

TEST_P(ArtikelSucheOnBoth, AListedArticleIsFoundOnlyWhileTheSearchStillHoldsIt)
{
    // A listed article is lost when its row is gone, when its number has changed, or when its name
    // no longer meets the search. A new price touches none of these, so the article is still found
    // at place 1.
    const struct {
        const char *name;
        const char *change; // what another user does after the listing
        int found;          // the place of "200" in the listing, -1 for none
    } cases[] = {
        {"unchanged", "", 1},
        {"price changed", "UPDATE Artikel SET VKPreis = 9 WHERE Nummer = '200'", 1},
        {"deleted", "DELETE FROM Artikel WHERE Nummer = '200'", -1},
        {"renumbered", "UPDATE Artikel SET Nummer = '201' WHERE Nummer = '200'", -1},
        {"no longer named so", "UPDATE Artikel SET Name = 'Birne' WHERE Nummer = '200'", -1},
    };
    for (const auto &c : cases) {
        // Each case starts from the same two articles, since the change made by the one before is
        // still in the table.
        db.execute(QStringLiteral("DELETE FROM Artikel"), vtr::db::ExecuteMode::FailOnError);
        addArtikel(QStringLiteral("100"), QStringLiteral("Obst"), QStringLiteral("Apfel grün"), 1.0, 4);
        addArtikel(QStringLiteral("200"), QStringLiteral("Obst"), QStringLiteral("Apfel rot"), 2.5, 6);
        const ArtikelSuchListe liste = LeseArtikelSuche(db, QStringLiteral("Apfel"));
        ASSERT_EQ(liste.Zeilen.size(), 2u) << c.name;
        EXPECT_EQ(liste.Zeilen[1].Artikel.Nummer, "200") << c.name;
        EXPECT_EQ(liste.Zeilen[1].Artikel.VKPreis, vtr::Currency::fromDouble(2.5)) << c.name;
        EXPECT_EQ(liste.Zeilen[1].IstBestand.toDouble(), 6) << c.name;
        // The empty text of the first case stands for no change, and no statement is run.
        if (*c.change)
            db.execute(QString::fromUtf8(c.change), vtr::db::ExecuteMode::FailOnError);
        // The question goes to the table as it is now, while the answer is a place in the old
        // listing. The number asked for is the listed one, which is why the renumbered article is
        // not found.
        const std::optional<std::size_t> at = FindeArtikelSuche(db, liste, QStringLiteral("200"));
        EXPECT_EQ(at ? int(*at) : -1, c.found) << c.name;
        // The listing keeps the values of its fill.
        EXPECT_EQ(liste.Zeilen[1].Artikel.VKPreis, vtr::Currency::fromDouble(2.5)) << c.name;
    }
    // Every article: only a deletion takes it out.
    const ArtikelSuchListe alle = LeseArtikelListe(db);
    ASSERT_EQ(alle.Zeilen.size(), 2u);
    EXPECT_EQ(FindeArtikelSuche(db, alle, QStringLiteral("200")), std::optional<std::size_t>(1));
    EXPECT_EQ(FindeArtikelSuche(db, alle, QStringLiteral("999")), std::nullopt);
}

TEST_P(ArtikelSucheOnBoth, AnEditedListedRowShowsTheWrittenColumnsAndItsListedStock)
{
    addArtikel(QStringLiteral("100"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 1.0, 10);
    ArtikelSuchListe liste = LeseArtikelListe(db);
    ASSERT_EQ(liste.Zeilen.size(), 1u);
    // A copy, so that the edits below do not touch the listing before the writer does.
    ArtikelRecordType a = liste.Zeilen[0].Artikel;
    const ArtikelRead before = ArtikelReadFrom(a);
    db.execute(QStringLiteral("UPDATE Artikel SET IstBestand = IstBestand - 3 WHERE Nummer = '100'"),
               vtr::db::ExecuteMode::FailOnError);
    a.Nummer = QStringLiteral("101");
    a.Name = QStringLiteral("Apfel rot");
    a.VKPreis = vtr::Currency::fromDouble(1.25);
    a.IstBestand = 12;
    // The last argument is the listed copy, which the writer brings up to date after the row is
    // written. Without it the listing would go on showing the old number, and the search by 101
    // below would find nothing.
    ASSERT_TRUE(WriteArtikelRow(db, a, before, &liste.Zeilen[0].Artikel));
    // A reference into the listing and not a copy, so the checks see what the writer does to the
    // listed row, in the second half of the test too.
    const ArtikelRecordType &listed = liste.Zeilen[0].Artikel;
    EXPECT_EQ(listed.Nummer, "101");
    EXPECT_EQ(listed.Name, "Apfel rot");
    EXPECT_EQ(listed.VKPreis, vtr::Currency::fromDouble(1.25));
    EXPECT_EQ(listed.IstBestand, 10); // as listed
    EXPECT_EQ(stock(QStringLiteral("101")), 9); // 10 - 3 sold + 2 counted more
    EXPECT_EQ(FindeArtikelSuche(db, liste, QStringLiteral("101")), std::optional<std::size_t>(0));

    // A row gone since the listing: nothing written, the copy untouched.
    db.execute(QStringLiteral("DELETE FROM Artikel"), vtr::db::ExecuteMode::FailOnError);
    // The state to compare with is again that of the listed row, so the writer looks for number
    // 101, which no longer exists.
    ArtikelRecordType b = listed;
    b.Name = QStringLiteral("weg");
    EXPECT_FALSE(WriteArtikelRow(db, b, ArtikelReadFrom(listed), &liste.Zeilen[0].Artikel));
    EXPECT_EQ(listed.Name, "Apfel rot");
}

// A goods-in booking writes the stock and the changed prices of the article
// in one statement: the quantity is added to the figure as stored at the
// booking (a sale booked after the dialog opened stays counted), only the
// prices given change, and the supplier link the lookup found, and no other,
// gets the new purchase price.
TEST_P(ArtikelRowWritersOn, GoodsInBooksStockAndChangedPricesOfTheRow)
{
    addArtikel(QStringLiteral("100"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 1.0, 10, 0.5);
    addArtikel(QStringLiteral("101"), QStringLiteral("Obst"), QStringLiteral("Dienst"), 1.0, 4, 0.5);
    db.execute(QStringLiteral("UPDATE Artikel SET LagerAktiv = False WHERE Nummer = '101'"),
               vtr::db::ExecuteMode::FailOnError);
    const int gross = addLieferant(QStringLiteral("Grosshandel")), farm = addLieferant(QStringLiteral("Hof"));
    link(QStringLiteral("100"), gross, QStringLiteral("B-100"), 0.5);
    // A second supplier of the same article: an update that went by the article number alone would
    // change this price as well.
    link(QStringLiteral("100"), farm, QStringLiteral("H-100"), 0.6);

    WarenEingangStore store;
    // The store is opened before the sale below, as a dialog would be, so a figure remembered from
    // here would be 10 and no longer true at the booking.
    store.open(db);
    MoveStock(db, QStringLiteral("100"), -2, StockRule::StockKeepingOnly); // a sale meanwhile
    // The store remembers the link found, and book uses it when told to change the link too. The
    // lookup therefore has to come before the first booking.
    ASSERT_TRUE(store.findLink(gross, QStringLiteral("B-100")));

    const auto money = [](double v) { return vtr::Currency::fromDouble(v); };
    // The bookings follow one another on the stored figures: article 100 stands at 8 after the
    // sale, then at 8 + 3 = 11 and 11 + 1 = 12, and article 101 goes from 4 to 6. An empty price
    // leaves the stored one, so the second case still shows the 0.8 and 2.5 of the first.
    const struct {
        const char *nummer;
        double menge;
        std::optional<double> ek, vk;
        bool linkToo;
        double ist, ekAfter, vkAfter;
    } cases[] = {
        {"100", 3, 0.8, 2.5, true, 11, 0.8, 2.5},          // both prices and the link
        {"100", 1, std::nullopt, std::nullopt, false, 12, 0.8, 2.5}, // the quantity alone
        {"101", 2, std::nullopt, 3.25, false, 6, 0.5, 3.25},  // no stock kept: it moves all the same
    };
    for (const auto &c : cases) {
        const QString nummer = QString::fromLatin1(c.nummer);
        // Both prices start empty and are filled only where the case gives one, because an empty
        // price means no change and a 0 would be a price.
        WarenEingangBuchung b{nummer, c.menge, std::nullopt, std::nullopt};
        if (c.ek)
            b.EKPreis = money(*c.ek);
        if (c.vk)
            b.VKPreis = money(*c.vk);
        store.book(db, b, c.linkToo);
        // Read from the table again, so the check does not rest on anything the store holds in
        // memory.
        const std::optional<WarenEingangArtikel> stored = WarenEingangStore::read(db, nummer);
        ASSERT_TRUE(stored) << c.nummer;
        EXPECT_EQ(stored->Artikel.IstBestand, c.ist) << c.nummer;
        EXPECT_EQ(stored->Artikel.EKPreis, money(c.ekAfter)) << c.nummer;
        EXPECT_EQ(stored->Artikel.VKPreis, money(c.vkAfter)) << c.nummer;
    }
    // The supplier alone identifies the link here, as each of the two has just one.
    const auto linkPreis = [this](int lieferant) {
        return cell(QStringLiteral("SELECT EKPreis FROM ArtikelLieferanten WHERE LieferantID = ?"), {lieferant})
            .toDouble();
    };
    EXPECT_EQ(linkPreis(gross), 0.8);
    EXPECT_EQ(linkPreis(farm), 0.6);
}
