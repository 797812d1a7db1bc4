// The one reader of sales rows: what a receipt's head and lines read back
// as, whether the query selected every column or a few.
#include "app/core/RechnungRows.h"
#include "app/documents/BelegLoeschen.h"
#include "app/till/receipt/Receipt.h"
#include "tests/app/till/TillFixture.h"

namespace {

class RechnungRowsTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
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

    const QDate tag{2026, 12, 17};
    qint32 id = 0;
};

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

} // namespace
