// The one reader of sales rows: what a receipt's head and lines read back
// as, whether the query selected every column or a few.
#include "app/core/RechnungRows.h"
#include "app/documents/BelegLoeschen.h"
#include "app/till/receipt/Receipt.h"
#include "tests/app/till/TillFixture.h"

#include <QVariantMap>
#include <functional>

namespace {

// Holds one receipt with one line, enough to tell a column that was read from one that was left at
// its default.
class RechnungRowsTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        // A skip raised in the base SetUp leaves only that function, so it has to be asked for
        // here before the database is used.
        if (IsSkipped())
            return;
        db().execute(QStringLiteral("INSERT INTO Rechnung (Datum, Zeit, Maschine, PersonalNummer, KundenNummer, Kunde, "
                                    "ZahlArt, Betrag_Gesamt, Abschluss) VALUES (?, ?, 'Kasse1', 7, 12, 'Meier', "
                                    "'BAR', 2.38, False)"),
                     {tag, QTime(10, 15, 30)});
        id = db().scalar(QStringLiteral("SELECT MAX(RechnungID) FROM Rechnung")).toInt();
        // A net price of four places and a line without purchase price.
        db().execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID, Maschine, Datum, Zeit, ArtikelNummer, "
                                    "ArtikelName, Buchungs_Menge, Menge, Einheit, VKPreis_Brutto, VKPreis_Netto, "
                                    "EKPreis, SteuerSatz) VALUES (?, 'Kasse1', ?, ?, '111', 'Milch', 2, 1, 'Stk', "
                                    "1.19, 1.0001, NULL, 19)"),
                     {id, tag, QTime(10, 15, 1)});
    }

    // A fixed day, so that the lookup by day finds the receipt and the day after finds none,
    // whatever the clock says.
    const QDate tag{2026, 12, 17};
    qint32 id = 0;
};

// Raw currency values count ten-thousandths: 2.38 is 23800, and the net price 1.0001 is 10001,
// which keeps its fourth place. A NULL purchase price reads as zero, not as an error.
TEST_F(RechnungRowsTest, EveryColumnReadsWithMoneyAsCurrency)
{
    const std::optional<ReceiptHead> head = ReadReceiptHead(db(), id);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->RechnungID, id);
    EXPECT_EQ(head->PersonalNummer, 7);
    EXPECT_EQ(head->KundenNummer, 12);
    EXPECT_EQ(head->Kunde, "Meier");
    EXPECT_EQ(head->Datum, tag);
    EXPECT_EQ(head->Zeit, QTime(10, 15, 30));
    EXPECT_EQ(head->Betrag_Gesamt, vtr::Currency::fromRaw(23800));

    const std::vector<ReceiptLine> lines = ReadReceiptLines(db(), id);
    ASSERT_EQ(lines.size(), 1u);
    const ReceiptLine &l = lines[0];
    EXPECT_EQ(l.ArtikelNummer, "111");
    EXPECT_EQ(l.Buchungs_Menge, 2);
    EXPECT_EQ(l.VKPreis_Brutto, vtr::Currency::fromRaw(11900));
    EXPECT_EQ(l.VKPreis_Netto, vtr::Currency::fromRaw(10001));
    EXPECT_EQ(l.EKPreis, vtr::Currency()); // Null
    EXPECT_EQ(l.SteuerSatz, 19);
}

TEST_F(RechnungRowsTest, ANarrowListReadsItsColumnsAndLeavesTheRestEmpty)
{
    // The stored receipt has PersonalNummer 7 and till Kasse1, so the 0 and the empty string below
    // come from the narrow column list and not from the data. Without a day, receipts of all days
    // are read.
    const std::vector<RechnungRow> belege = LeseBelege(db(), tag);
    ASSERT_EQ(belege.size(), 1u);
    EXPECT_EQ(belege[0].ZahlArt, "BAR");
    EXPECT_EQ(belege[0].Betrag_Gesamt, vtr::Currency::fromRaw(23800));
    EXPECT_EQ(belege[0].PersonalNummer, 0); // not selected
    EXPECT_TRUE(belege[0].Maschine.isEmpty());
    EXPECT_TRUE(LeseBelege(db(), tag.addDays(1)).empty());
    EXPECT_EQ(LeseBelege(db(), std::nullopt).size(), 1u);

    const std::vector<RechnungsDetailRow> linien = LeseBelegLinien(db(), id);
    ASSERT_EQ(linien.size(), 1u);
    EXPECT_EQ(linien[0].ArtikelName, "Milch");
    EXPECT_EQ(linien[0].VKPreis_Brutto, vtr::Currency::fromRaw(11900));
    EXPECT_EQ(linien[0].VKPreis_Netto, vtr::Currency()); // not selected
    EXPECT_EQ(linien[0].SteuerSatz, 0);
}

// The one writer of receipt lines, on the file and on a server: each kind
// of line stores the columns it names as the reader gives them back, and a
// column it leaves out holds what the table gives a row without it.
QVariantMap fieldsOf(const RechnungsDetailRow &r)
{
    // Money goes in as its raw integer, so the comparison is exact and needs no QVariant support
    // for the currency type. RechnungID is left out because the rows compared differ in it. A new
    // column is checked only once it is listed here.
    return {{"Maschine", r.Maschine}, {"Datum", r.Datum}, {"Zeit", r.Zeit}, {"PersonalNummer", r.PersonalNummer},
            {"KundenNummer", r.KundenNummer}, {"Kunde", r.Kunde}, {"ArtikelNummer", r.ArtikelNummer},
            {"ArtikelName", r.ArtikelName}, {"Buchungs_Menge", r.Buchungs_Menge}, {"Menge", r.Menge},
            {"Einheit", r.Einheit}, {"EKPreis", qlonglong(r.EKPreis.raw())}, {"VKPreis_Brutto", qlonglong(r.VKPreis_Brutto.raw())},
            {"VKPreis_Netto", qlonglong(r.VKPreis_Netto.raw())}, {"VKPreisOrg", qlonglong(r.VKPreisOrg.raw())},
            {"VKPreisEinheit", qlonglong(r.VKPreisEinheit.raw())}, {"SteuerSatz", r.SteuerSatz}, {"SNNummer", r.SNNummer},
            {"WarenGruppe", r.WarenGruppe}, {"LangText", r.LangText}, {"BestellNummer", r.BestellNummer},
            {"Zusatz1", r.Zusatz1}, {"Zusatz2", r.Zusatz2}, {"PreisInfo", r.PreisInfo}};
}

using RechnungsDetailWriterOn = vtr::test::OnBothBackends<RechnungRowsTest>;
// Bool() runs the TEST_P below once per backend; the TEST_F tests above belong to the plain
// fixture and run once.
INSTANTIATE_TEST_SUITE_P(Backends, RechnungsDetailWriterOn, ::testing::Bool(), vtr::test::BackendName);
TEST_P(RechnungsDetailWriterOn, EachKindOfLineWritesItsColumnsAndLeavesTheRestToTheTable)
{
    const auto readLine = [this](qint32 rechnungID) {
        vtr::db::Recordset rs = db().openRecordset(QStringLiteral("SELECT * FROM RechnungsDetail WHERE RechnungID = ?"),
                                                   vtr::db::RecordsetType::Snapshot, {rechnungID});
        // EXPECT and not ASSERT, since a fatal assertion cannot return from a lambda that yields a
        // value. Without a row an empty one is returned, so nothing is read past the end.
        EXPECT_FALSE(rs.eof());
        return rs.eof() ? RechnungsDetailRow{} : ReadRechnungsDetailRow(rs);
    };
    // A row with nothing but its number shows the defaults of this backend's table. Comparing with
    // it avoids writing down defaults that might differ between the backends.
    db().execute(QStringLiteral("INSERT INTO RechnungsDetail (RechnungID) VALUES (900)"));
    const QVariantMap leer = fieldsOf(readLine(900));

    // The values are neither empty nor zero, so a dropped column stands out. They also fit
    // together: 5.99 gross at 19 % is 5.0336 net at four places, and 5.99 for 0.5 kg makes 11.98
    // per kg.
    RechnungsDetailRow row;
    row.Maschine = QStringLiteral("Kasse2");
    row.Datum = tag;
    row.Zeit = QTime(9, 8, 7);
    row.PersonalNummer = 3;
    row.KundenNummer = 44;
    row.Kunde = QStringLiteral("Schulz");
    row.ArtikelNummer = QStringLiteral("4711");
    row.ArtikelName = QStringLiteral("Kaffee");
    row.Buchungs_Menge = -2;
    row.Menge = 0.5;
    row.Einheit = QStringLiteral("kg");
    row.EKPreis = vtr::Currency::fromRaw(31000);
    row.VKPreis_Brutto = vtr::Currency::fromRaw(59900);
    row.VKPreis_Netto = vtr::Currency::fromRaw(50336);
    row.VKPreisOrg = vtr::Currency::fromRaw(64900);
    row.VKPreisEinheit = vtr::Currency::fromRaw(119800);
    row.SteuerSatz = 19;
    row.SNNummer = QStringLiteral("SN-1");
    row.WarenGruppe = QStringLiteral("Kaffee");
    row.LangText = QStringLiteral("Bohnen");
    row.BestellNummer = QStringLiteral("B-9");
    row.Zusatz1 = QStringLiteral("fair");
    row.Zusatz2 = QStringLiteral("bio");
    row.PreisInfo = QStringLiteral("1 kg = 11,98");
    const QVariantMap voll = fieldsOf(row);

    const QStringList kopf{"Maschine", "Datum", "Zeit", "PersonalNummer", "KundenNummer", "Kunde"};
    // The writer is held as a function, so each one is built only when its turn comes in the loop.
    // leftOut names the columns that must keep the table's default.
    struct Fall {
        const char *name;
        std::function<RechnungsDetailWriter()> writer;
        QStringList leftOut;
    };
    const Fall faelle[] = {
        {"sale", [this] { return RechnungsDetailWriter(db(), RechnungsDetailArt::Verkauf); }, {}},
        {"offer or delivery note line",
         [this] { return RechnungsDetailWriter(db(), QStringLiteral("RechnungsDetail"), QStringLiteral("RechnungID")); },
         kopf + QStringList{"VKPreisOrg"}},
        {"return payout", [this] { return RechnungsDetailWriter(db(), RechnungsDetailArt::Rueckgabe); },
         {"LangText", "Zusatz1", "Zusatz2", "BestellNummer", "PreisInfo", "VKPreisEinheit", "VKPreisOrg"}},
        {"invoice of delivery notes",
         [this] { return RechnungsDetailWriter(db(), RechnungsDetailArt::AusLieferscheinen); },
         {"PreisInfo", "VKPreisEinheit", "VKPreisOrg"}},
    };
    // Each case gets its own receipt number, 1001 to 1004, so readLine finds exactly the row just
    // written.
    qint32 rechnungID = 1000;
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        row.RechnungID = ++rechnungID;
        f.writer().add(row);
        const QVariantMap stored = fieldsOf(readLine(rechnungID));
        // Going through all fields checks both directions: a named column must hold the given
        // value, and a left-out one must not. If the return payout wrote VKPreisOrg, for example,
        // 64900 would show up in place of the default.
        for (auto it = voll.cbegin(); it != voll.cend(); ++it)
            EXPECT_EQ(stored[it.key()], f.leftOut.contains(it.key()) ? leer[it.key()] : it.value())
                << it.key().toStdString();
    }

    // A net price given as computed is stored as it is, not at four places.
    row.RechnungID = ++rechnungID;
    // The second argument takes the place of the row's 5.0336: 5.99 / 1.19 is about 5.033613. It
    // is read with a plain query as a double, since the row reader's currency holds only four
    // places.
    RechnungsDetailWriter(db(), RechnungsDetailArt::Verkauf).add(row, 5.99 / 1.19);
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT VKPreis_Netto FROM RechnungsDetail WHERE RechnungID = ?"),
                                 {rechnungID})
                         .toDouble(),
                     5.99 / 1.19);
}

} // namespace
