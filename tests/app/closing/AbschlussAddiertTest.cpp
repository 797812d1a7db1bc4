// Every sum of the printed closing report is the sum of what its receipts
// printed: by payment kind, by tax rate and by goods group, and the cash
// count's "Soll" is the cash the receipts took.
#include "ClosingFixture.h"

#include "app/closing/KassenAbrechnung.h"
#include "app/closing/KassenAbschluss.h"
#include "app/closing/frmKasseBestand.h"
#include "app/core/PrintedSums.h"
#include "app/till/receipt/ReceiptPrint.h"
#include "app/till/sale/SaleWriter.h"
#include "tests/support/PrintedClosingCheck.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>

namespace {

using L = QStringList;

// One position of the open order as the till books it: the charged unit
// price already rounded to the price decimals, a weighed line with its
// weight in `Menge` and the price for that weight.
struct Position {
    QString Nummer, WarenGruppe;
    double Anzahl = 1;
    double Liste = 0;   // list price
    double Preis = 0;   // charged unit price
    double Steuer = 19;
    double Menge = 1;
    QString Einheit = QStringLiteral("Stk");
};

class AbschlussAddiertTest : public ClosingFixture {
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        if (IsSkipped())
            return;
        G().Wechselgeld = vtr::Currency::fromUnits(100);
        G().RoundDecimal = true;
    }

    // A sale of `positionen` written by the till's sale writer.
    qint32 verkauf(const QString &zahlArt, const std::vector<Position> &positionen, const QString &kartenTyp = {})
    {
        vtr::Currency gesamt;
        for (const Position &p : positionen) {
            db().execute(QStringLiteral("INSERT INTO Bestellung (Maschine, KundenNummer, PersonalNummer, ArtikelNummer, "
                                        "ArtikelName, Buchungs_Menge, Menge, Einheit, EKPreis, VKPreis, VKPreis_Rabatt, "
                                        "SteuerSatz, IsRabatt, WarenGruppe) VALUES (?, 0, 1, ?, ?, ?, ?, ?, 0, ?, ?, ?, "
                                        "?, ?)"),
                         {maschine, p.Nummer, QStringLiteral("Artikel ") + p.Nummer, p.Anzahl, p.Menge, p.Einheit,
                          p.Liste, p.Preis, p.Steuer, p.Liste != p.Preis, p.WarenGruppe});
            gesamt += vtr::LineAmount(p.Anzahl, vtr::Currency::fromDouble(p.Preis), 2);
        }
        DocumentWriterInput in;
        in.db = db();
        in.Maschine = maschine;
        in.PersonalID = 1;
        in.Zahlung.ZahlArt = zahlArt;
        in.Zahlung.KartenTyp = kartenTyp;
        in.Zahlung.Betrag_Gesamt = gesamt;
        in.Zahlung.Betrag_Gegeben = gesamt;
        const qint32 id = WriteRechnung(in);
        EXPECT_GT(id, 0);
        return id;
    }

    // The till closing of this till's open sales; gives its number.
    qint32 abschliessen()
    {
        const qint32 nr = NeuerKassenAbschluss(db());
        StempleKassenAbschluss(db(), maschine, nr);
        return nr;
    }

    // Settles closing `nr` with the cash counted as (box index, number).
    QStringList abrechnen(qint32 nr, std::vector<std::pair<int, int>> zaehlung)
    {
        vtr::ui::ModalScriptGuard script;
        script.on("frmKasseBestand", [zaehlung](QDialog &d) {
            auto &dlg = static_cast<frmKasseBestand &>(d);
            for (auto [box, n] : zaehlung)
                dlg.txtZaehlung[size_t(box)]->setText(QString::number(n));
            dlg.cmdOK->click();
        });
        const size_t vorher = recorder->jobs.size();
        PrintKassenAbrechnung(nr, nullptr);
        EXPECT_EQ(recorder->jobs.size(), vorher + 1);
        return recorder->jobs.size() > vorher ? vtr::test::PrintedRows(recorder->jobs.back().document) : L();
    }

    ReceiptSettings bonSettings() const
    {
        ReceiptSettings s = ReceiptSettings::fromGlobalData();
        s.BonDrucker = QStringLiteral("Bon");
        return s;
    }
};

using AbschlussAddiertOn = OnBothBackends<AbschlussAddiertTest>;
INSTANTIATE_TEST_SUITE_P(Backends, AbschlussAddiertOn, ::testing::Bool(), vtr::test::BackendName);

// Three receipts of the worked kinds: cash (5 % off 2 x 2,49, 0,35 kg at
// 19,90 EUR/kg, 7 % and 19 % mixed), card (3 x 3,33 with 15 % off) and on
// account (10 x 2,37 and 1,99 with 5 % on everything). Every row of the
// printed report is the sum of the receipts' rows.
TEST_P(AbschlussAddiertOn, TheWorkedReceiptsAddUpInThePrintedReport)
{
    const qint32 bar = verkauf("BAR", {{"A01", "Backwaren", 2, 2.49, 2.37, 19},
                                       {"K01", "Käse", 1, 6.965, 6.965, 7, 0.35, "kg"},
                                       {"B01", "Getränke", 1, 1.99, 1.99, 7}});
    const qint32 karte = verkauf("KARTE", {{"C01", "Backwaren", 3, 3.33, 2.83, 19}}, "VISA");
    const qint32 rechnung = verkauf("RECHNUNG_OFFEN", {{"A01", "Backwaren", 10, 2.37, 2.25, 19},
                                                       {"B01", "Getränke", 1, 1.99, 1.89, 7}});
    const qint32 nr = abschliessen();

    // counted: 100 + 10 + 2 + 1 + 0,50 + 0,20 = float 100,00 and 13,70 of sales
    const QStringList bericht = abrechnen(nr, {{12, 1}, {9, 1}, {7, 1}, {6, 1}, {5, 1}, {4, 1}});
    EXPECT_EQ(vtr::test::PrintedSection(bericht, "*Statistik:", "*Gesamt 401-Einlage"),
              L({"*Statistik:", "--", "Stornos:|0", "Kundenanzahl:|3",
                 "Durchschnitt VK Preis:|15,53 €", // 46,58 / 3
                 "*Warengruppen:", "--", "Backwaren|35,73 €", "Getränke|3,88 €", "Käse|6,97 €"}));
    EXPECT_EQ(vtr::test::PrintedSection(bericht, "*Gesamt BAR Buchungen", "*Gesamt KARTE"),
              L({"*Gesamt BAR Buchungen", "--", "7,0%|8,37 €|0,59 €|8,96 €", "19,0%|3,98 €|0,76 €|4,74 €",
                 "*|12,35 €|1,35 €|13,70 €", "--",
                 "*Gesamt Kasse", "--", "Barbuch.|12,35 €|1,35 €|13,70 €", "Einlage|0,00 €|0,00 €|0,00 €",
                 "Entnahme|0,00 €|0,00 €|0,00 €", "--", "*Summe|12,35 €|1,35 €|13,70 €", "--",
                 "Kassenbestand|113,70 €", "davon Wechselgeld|100,00 €", "--", "Soll|13,70 €", "Ist|13,70 €", "--",
                 "*Differenz|0,00 €", "--"}));
    EXPECT_EQ(vtr::test::PrintedSection(bericht, "*Gesamt KARTE", "*Gesamtsummen"),
              L({"*Gesamt KARTE", "--", "VISA:", "  19,0%|7,13 €|1,36 €|8,49 €", "*|7,13 €|1,36 €|8,49 €", "--",
                 "*Gesamt Auf Rechnung", "--", "7,0%|1,77 €|0,12 €|1,89 €", "19,0%|18,91 €|3,59 €|22,50 €",
                 "*|20,68 €|3,71 €|24,39 €", "--"}));
    EXPECT_EQ(vtr::test::PrintedSection(bericht, "*Gesamtsummen"),
              L({"*Gesamtsummen", "--", "*|Netto|Steuer|Brutto", "--", "Barbuch.|12,35 €|1,35 €|13,70 €", "--",
                 "Karte|7,13 €|1,36 €|8,49 €", "Rechn.|20,68 €|3,71 €|24,39 €", "Einlage|0,00 €|0,00 €|0,00 €",
                 "Entnahme|0,00 €|0,00 €|0,00 €", "--", "*Summe|40,16 €|6,42 €|46,58 €", "--"}));

    // and the same against what the receipts themselves print
    EXPECT_EQ(vtr::test::CheckClosingAgainstReceipts(db(), bericht, {bar, karte, rechnung}, bonSettings())
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              "");

    // The check itself sees a report that does not add up: a tax row one
    // cent off, and a goods group that is not its lines' sum.
    QStringList falsch = bericht;
    falsch.replaceInStrings(QStringLiteral("19,0%|3,98 €|0,76 €|4,74 €"), QStringLiteral("19,0%|3,97 €|0,77 €|4,74 €"));
    falsch.replaceInStrings(QStringLiteral("Käse|6,97 €"), QStringLiteral("Käse|6,96 €"));
    const QString fehler =
        vtr::test::CheckClosingAgainstReceipts(db(), falsch, {bar, karte, rechnung}, bonSettings()).join('\n');
    EXPECT_TRUE(fehler.contains(QStringLiteral("Gesamt BAR Buchungen 19.0%: printed 3.9700|0.7700|4.7400, receipts "
                                               "3.9800|0.7600|4.7400")))
        << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(QStringLiteral("is not the sum of its rows"))) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(QStringLiteral("goods groups printed"))) << fehler.toStdString();
}

// Deposits, a voucher paid out, a sale paid partly with a voucher and a
// cash refund: the deposit and withdrawal tables and "Soll" are what these
// receipts printed.
TEST_P(AbschlussAddiertOn, CashMovementsVouchersAndRefundsAddUpToTheSoll)
{
    const QList<qint32> ids = {
        verkauf("EINLAGE", {{"401-Einlage", "Einlage", 1, 50, 50, 19}}),
        verkauf("ENTNAHME", {{"401-Entnahme", "Entnahme", 1, 12.5, 12.5, 0}}),
        verkauf("BAR", {{"A01", "Backwaren", 3, 1.99, 1.99, 7}, {"G01", "Gutschein", 1, -5, -5, 0}}),
        verkauf("RUECKGABE", {{"A01", "Backwaren", -1, 1.99, 1.99, 7}}),
    };
    const qint32 nr = abschliessen();
    vtr::print::PrintSurface surface;
    vtr::proplist::PropertyList store;
    ASSERT_TRUE(ZeigeAbschlussVorschau(nullptr, store, surface, nr));
    const QStringList bericht = vtr::test::PrintedRows(*surface.document());
    EXPECT_EQ(vtr::test::PrintedSection(bericht, "*Gesamt 401-Einlage", "*Gesamt Kasse"),
              L({"*Gesamt 401-Einlage", "--", "19,0%|42,02 €|7,98 €|50,00 €", "*|42,02 €|7,98 €|50,00 €", "--",
                 "*Gesamt 401-Entnahme", "--", "0,0%|12,50 €|0,00 €|12,50 €", "*|12,50 €|0,00 €|12,50 €", "--",
                 "*Gesamt BAR Buchungen", "--", "0,0%|-5,00 €|0,00 €|-5,00 €", "7,0%|3,72 €|0,26 €|3,98 €",
                 "*|-1,28 €|0,26 €|-1,02 €", "--"}));
    EXPECT_TRUE(bericht.contains("Soll|36,48 €")); // 50,00 - 12,50 + 0,97 - 1,99
    EXPECT_EQ(vtr::test::CheckClosingAgainstReceipts(db(), bericht, ids, bonSettings()).join('\n').toStdString(), "");
}

} // namespace

// With four price decimals and RoundDecimal the cash count and every amount
// of the report show the amounts' two decimals; the closing still adds up to
// what the receipts printed.
TEST_P(AbschlussAddiertOn, FourPriceDecimalsShowAmountsWithTwo)
{
    G().DecimalStellen = 4;
    G().VKPreisFormat = QStringLiteral("###0.0000");
    const qint32 bar = verkauf("BAR", {{"A01", "Backwaren", 3, 2.3712, 2.3712, 19}}); // 7,11
    const qint32 nr = abschliessen();

    // counted: float 100,00 and 7,11 of sales
    QString gezaehlt;
    vtr::ui::ModalScriptGuard script;
    script.on("frmKasseBestand", [&gezaehlt](QDialog &d) {
        auto &dlg = static_cast<frmKasseBestand &>(d);
        for (auto [box, n] : std::vector<std::pair<int, int>>{{12, 1}, {8, 1}, {7, 1}, {3, 1}, {0, 1}})
            dlg.txtZaehlung[size_t(box)]->setText(QString::number(n));
        gezaehlt = dlg.txtSumme->text();
        dlg.cmdOK->click();
    });
    PrintKassenAbrechnung(nr, nullptr);
    ASSERT_FALSE(recorder->jobs.empty());
    const QStringList bericht = vtr::test::PrintedRows(recorder->jobs.back().document);
    EXPECT_EQ(gezaehlt, QStringLiteral("107,11 €"));
    EXPECT_TRUE(bericht.contains(QStringLiteral("Kassenbestand|107,11 €"))) << bericht.join('\n').toStdString();
    EXPECT_TRUE(bericht.contains(QStringLiteral("Ist|7,11 €"))) << bericht.join('\n').toStdString();
    static const QRegularExpression betrag(QStringLiteral("(-?[0-9.]+,([0-9]+)) €"));
    int betraege = 0;
    for (const QString &zeile : bericht)
        for (auto it = betrag.globalMatch(zeile); it.hasNext(); ++betraege)
            EXPECT_EQ(it.next().captured(2).size(), 2) << zeile.toStdString();
    EXPECT_GT(betraege, 20);
    EXPECT_EQ(vtr::test::CheckClosingAgainstReceipts(db(), bericht, {bar}, bonSettings()).join('\n').toStdString(), "");
}
