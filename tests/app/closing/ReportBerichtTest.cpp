// The closing report's sections, read back from the document they draw.
#include "ReportFixture.h"

#include "app/closing/Umsatz.h"
#include "app/till/sale/SaleWriter.h"
#include "platform/base/AppError.h"

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

using L = QStringList;

class ReportBerichtTest : public ReportFixture {};

// Header, statistics and goods groups of a closing: every receipt of the
// closing counts, whatever its kind and till; receipts of other closings do not.
TEST_F(ReportBerichtTest, HeaderStatisticsAndGoodsGroupsOfAClosing)
{
    const qint32 id = abschluss();
    const qint32 andere = abschluss(QStringLiteral("KASSE2"));
    beleg("BAR", id, {{"A1", "Obst", 7, 2.5, 2}});
    beleg("BAR", id, {{"A2", "Getränke", 19, 3, 1}, {"A3", "", 19, 1, 1}});
    beleg("EINLAGE", id, {{"401-Einlage", "Einlage", 0, 4.5, 1}});
    beleg("RUECKGABE", id, {{"A1", "Obst", 7, 2.5, -1}}, QStringLiteral("KASSE2"));
    beleg("BAR", andere, {{"A1", "Obst", 7, 99, 1}});
    storno(id);
    storno(id);
    storno(andere);

    ASSERT_TRUE(vorschau(id));
    EXPECT_EQ(abschnitt("*Kassenabschluss Nr.: " + QString::number(id), "*Gesamt 401-Einlage"),
              L({"*Kassenabschluss Nr.: " + QString::number(id), "Erika Muster", "Kasse: KASSE1", "05.03.2024 - 14:07",
                 "*Statistik:", "--", "Stornos:|2", "Kundenanzahl:|4",
                 // (5 + 4 + 4.5 - 2.5) / 4
                 "Durchschnitt VK Preis:|2,75 EUR", "*Warengruppen:", "--", "|1,00 EUR", "Einlage|4,50 EUR",
                 "Getränke|3,00 EUR", "Obst|2,50 EUR"}));
}

// An empty closing prints every table with zero totals; the average is 0.
TEST_F(ReportBerichtTest, EmptyClosingPrintsEveryTableWithZeros)
{
    const qint32 id = abschluss(QStringLiteral("KASSE1"), 0, 0);
    ASSERT_TRUE(vorschau(id));
    const QString null3 = QStringLiteral("*|0,00 EUR|0,00 EUR|0,00 EUR");
    EXPECT_EQ(zeilen().mid(4),
              L({"*Statistik:", "--", "Stornos:|0", "Kundenanzahl:|0", "Durchschnitt VK Preis:|0,00 EUR",
                 "*Warengruppen:", "--",
                 "*Gesamt 401-Einlage", "--", null3, "--",
                 "*Gesamt 401-Entnahme", "--", null3, "--",
                 "*Gesamt BAR Buchungen", "--", null3, "--",
                 "*Gesamt Kasse", "--", "Barbuch.|0,00 EUR|0,00 EUR|0,00 EUR", "Einlage|0,00 EUR|0,00 EUR|0,00 EUR",
                 "Entnahme|0,00 EUR|0,00 EUR|0,00 EUR", "--", "*Summe|0,00 EUR|0,00 EUR|0,00 EUR", "--",
                 "Kassenbestand|0,00 EUR", "davon Wechselgeld|0,00 EUR", "--", "Soll|0,00 EUR", "Ist|0,00 EUR", "--",
                 "*Differenz|0,00 EUR", "--",
                 "*Gesamt KARTE", "--", null3, "--",
                 "*Gesamt Auf Rechnung", "--", null3, "--",
                 "*Gesamtsummen", "--", "*|Netto|Steuer|Brutto", "--", "Barbuch.|0,00 EUR|0,00 EUR|0,00 EUR", "--",
                 "Karte|0,00 EUR|0,00 EUR|0,00 EUR", "Rechn.|0,00 EUR|0,00 EUR|0,00 EUR",
                 "Einlage|0,00 EUR|0,00 EUR|0,00 EUR", "Entnahme|0,00 EUR|0,00 EUR|0,00 EUR", "--",
                 "*Summe|0,00 EUR|0,00 EUR|0,00 EUR", "--"}));
    EXPECT_TRUE(surface.isDocEnded());
    EXPECT_TRUE(jobs->jobs.empty()); // the preview prints nothing
}

// Deposits and withdrawals by tax rate: only their own article on their own
// receipt kind; withdrawals and voucher payouts stay positive.
TEST_F(ReportBerichtTest, DepositAndWithdrawalTables)
{
    const qint32 id = abschluss();
    beleg("EINLAGE", id, {{"401-Einlage", "Einlage", 19, 50, 1}});
    beleg("EINLAGE", id, {{"401-Einlage", "Einlage", 7, 20, 1}});
    beleg("EINLAGE", id, {{"X9", "Einlage", 7, 1000, 1}});       // another article: not a deposit
    beleg("BAR", id, {{"401-Einlage", "Einlage", 7, 1000, 1}});   // another receipt kind: neither
    beleg("ENTNAHME", id, {{"401-Entnahme", "Gutscheinauszahlung", 0, 30, 1}});
    beleg("ENTNAHME", id, {{"401-Entnahme", "Entnahme", 0, 20, 1}}, QStringLiteral("KASSE2"));

    ASSERT_TRUE(vorschau(id));
    EXPECT_EQ(abschnitt("*Gesamt 401-Einlage", "*Gesamt BAR Buchungen"),
              L({"*Gesamt 401-Einlage", "--", "7,0%|18,69 EUR|1,31 EUR|20,00 EUR",
                 "19,0%|42,02 EUR|7,98 EUR|50,00 EUR", "*|60,71 EUR|9,29 EUR|70,00 EUR", "--",
                 "*Gesamt 401-Entnahme", "--", "0,0%|50,00 EUR|0,00 EUR|50,00 EUR",
                 "*|50,00 EUR|0,00 EUR|50,00 EUR", "--"}));
    EXPECT_EQ(abschnitt("*Gesamt BAR Buchungen", "*Gesamt Kasse"),
              L({"*Gesamt BAR Buchungen", "--", "*|0,00 EUR|0,00 EUR|0,00 EUR", "--"}));
}

// Cash sales less cash refunds, and sales on account open or paid; cash
// movements never count here, lines without article number do.
TEST_F(ReportBerichtTest, CashAndOnAccountTables)
{
    const qint32 id = abschluss();
    beleg("BAR", id, {{"A1", "Obst", 7, 10, 3}, {"A2", "Getränke", 19, 11.9, 1}});
    beleg("RUECKGABE", id, {{"A1", "Obst", 7, 10, -1}, {"401-Einlage", "Einlage", 0, 5, -1}});
    beleg("RUECKGABE", id, {{"A2", "Getränke", 19, 11.9, -1}});
    beleg("BAR", id, {{QString(), "Frei", 7, 1.07, 1}});
    beleg("RECHNUNG_OFFEN", id, {{"A2", "Getränke", 19, 119, 1}});
    beleg("RECHNUNG", id, {{"A2", "Getränke", 19, 11.9, 1}, {"A1", "Obst", 7, 10.7, 1}});

    ASSERT_TRUE(vorschau(id));
    // 19 %: sold and returned within the closing, the row stays with zeros
    EXPECT_EQ(abschnitt("*Gesamt BAR Buchungen", "*Gesamt Kasse"),
              L({"*Gesamt BAR Buchungen", "--", "7,0%|19,69 EUR|1,38 EUR|21,07 EUR",
                 "19,0%|0,00 EUR|0,00 EUR|0,00 EUR", "*|19,69 EUR|1,38 EUR|21,07 EUR", "--"}));
    EXPECT_EQ(abschnitt("*Gesamt Auf Rechnung", "*Gesamtsummen"),
              L({"*Gesamt Auf Rechnung", "--", "7,0%|10,00 EUR|0,70 EUR|10,70 EUR",
                 "19,0%|110,00 EUR|20,90 EUR|130,90 EUR", "*|120,00 EUR|21,60 EUR|141,60 EUR", "--"}));
}

// A rate row is the sum of the receipts' rows, each as its receipt prints
// it: two receipts of 1,00 at 7 % print 0,93 net each, so the row is 1,86
// net (not 2,00 / 1,07 = 1,87); a line is its printed amount (2 x 2,3655
// prints 4,73), a weighed line its charged price rounded once (6,965 prints
// 6,97). The revenue query shows the same cash the interim report does.
TEST_F(ReportBerichtTest, RateRowsAreTheSumOfTheReceiptsPrintedRows)
{
    beleg("BAR", 0, {{"A1", "Obst", 7, 1, 1}});
    beleg("BAR", 0, {{"A1", "Obst", 7, 1, 1}});
    beleg("BAR", 0, {{"A2", "Brot", 19, 2.3655, 2}, {"K1", "Käse", 7, 6.965, 1}});
    ASSERT_TRUE(PrintZwischenBericht(nullptr, store, surface));
    ASSERT_EQ(jobs->jobs.size(), 1u);
    const QStringList z = zeilen(jobs->jobs[0].document);
    const auto bar = z.indexOf("*Gesamt BAR Buchungen");
    ASSERT_GE(bar, 0);
    // 7 %: 0,93 + 0,93 + 6,51 net, 0,07 + 0,07 + 0,46 tax; 19 %: 4,73 = 3,97 + 0,76
    EXPECT_EQ(z.mid(bar, 5), L({"*Gesamt BAR Buchungen", "--", "7,0%|8,37 EUR|0,60 EUR|8,97 EUR",
                                "19,0%|3,97 EUR|0,76 EUR|4,73 EUR", "*|12,34 EUR|1,36 EUR|13,70 EUR"}));
    EXPECT_TRUE(z.contains("Brot|4,73 EUR"));
    EXPECT_TRUE(z.contains("Käse|6,97 EUR"));
    EXPECT_EQ(LeseUmsatz(db(), QStringLiteral("KASSE1")).Bar, vtr::Currency::fromDouble(13.70));
}

// Card sales by card type and rate: a card-type line before every rate row;
// a sale without card type (empty, blanks, none) is "Sonstige Kreditkarte".
TEST_F(ReportBerichtTest, CardSalesByCardType)
{
    const qint32 id = abschluss();
    beleg("KARTE", id, {{"A1", "Obst", 16, 11.6, 1}}, "KASSE1", QString());
    beleg("KARTE", id, {{"A1", "Obst", 7, 10.7, 2}}, "KASSE1", QStringLiteral("VISA"));
    beleg("KARTE", id, {{"A1", "Obst", 16, 5.8, 1}, {"401-Entnahme", "Entnahme", 16, 100, 1}}, "KASSE1",
          QStringLiteral("VISA"));
    beleg("KARTE", id, {{"A1", "Obst", 7, 1.07, -1}}, "KASSE1", QStringLiteral(" Maestro "));

    ASSERT_TRUE(vorschau(id));
    EXPECT_EQ(abschnitt("*Gesamt KARTE", "*Gesamt Auf Rechnung"),
              L({"*Gesamt KARTE", "--", "Sonstige Kreditkarte:", "  16,0%|10,00 EUR|1,60 EUR|11,60 EUR",
                 " Maestro :", "  7,0%|-1,00 EUR|-0,07 EUR|-1,07 EUR", "VISA:", "  7,0%|20,00 EUR|1,40 EUR|21,40 EUR",
                 "VISA:", "  16,0%|5,00 EUR|0,80 EUR|5,80 EUR", "*|34,00 EUR|3,73 EUR|37,73 EUR", "--"}));

    // blanks only, and no card type at all, are the same "other" card
    db().execute(QStringLiteral("UPDATE Rechnung SET KartenTyp = '   ' WHERE KartenTyp = ' Maestro '"));
    db().execute(QStringLiteral("UPDATE Rechnung SET KartenTyp = NULL WHERE KartenTyp = ''"));
    ASSERT_TRUE(vorschau(id));
    const QStringList karten = abschnitt("*Gesamt KARTE", "*Gesamt Auf Rechnung");
    EXPECT_EQ(karten.count("Sonstige Kreditkarte:"), 2) << karten.join('\n').toStdString();
}

// The worked example of the cash block: Soll holds no float, Ist is the
// counted cash less the float; the settlement uses the counted cash.
TEST_F(ReportBerichtTest, CashBlockAndGrandTotals)
{
    const qint32 id = abschluss(QStringLiteral("KASSE1"), 150, 777, true); // settled: the preview shows it alike
    beleg("BAR", id, {{"A1", "Obst", 0, 500, 1}});
    beleg("EINLAGE", id, {{"401-Einlage", "Einlage", 0, 100, 1}});
    beleg("ENTNAHME", id, {{"401-Entnahme", "Entnahme", 0, 50, 1}});
    beleg("KARTE", id, {{"A1", "Obst", 0, 200, 1}}, "KASSE1", QStringLiteral("VISA"));
    beleg("RECHNUNG_OFFEN", id, {{"A1", "Obst", 0, 300, 1}});

    ASSERT_TRUE(store.load(VorlagenPfad(folder, AbschlussVorlagenName())));
    AbschlussBerichtAuftrag auftrag;
    auftrag.Modus = BerichtModus::Abrechnung;
    auftrag.AbschlussID = id;
    auftrag.GezaehlterBestand = vtr::Currency::fromUnits(690);
    const AbschlussSummen s = AbschlussBerichtDokument(surface, store, auftrag);
    EXPECT_EQ(s.Entnahme.Brutto, vtr::Currency::fromUnits(50));
    EXPECT_EQ(s.Karte.Brutto, vtr::Currency::fromUnits(200));
    EXPECT_TRUE(surface.isDocEnded());

    EXPECT_EQ(abschnitt("*Gesamt Kasse", "*Gesamt KARTE"),
              L({"*Gesamt Kasse", "--", "Barbuch.|500,00 EUR|0,00 EUR|500,00 EUR",
                 "Einlage|100,00 EUR|0,00 EUR|100,00 EUR", "Entnahme|-50,00 EUR|0,00 EUR|-50,00 EUR", "--",
                 "*Summe|550,00 EUR|0,00 EUR|550,00 EUR", "--", "Kassenbestand|690,00 EUR",
                 "davon Wechselgeld|150,00 EUR", "--", "Soll|550,00 EUR", "Ist|540,00 EUR", "--",
                 "*Differenz|-10,00 EUR", "--"}));
    EXPECT_EQ(abschnitt("*Gesamtsummen"),
              L({"*Gesamtsummen", "--", "*|Netto|Steuer|Brutto", "--", "Barbuch.|500,00 EUR|0,00 EUR|500,00 EUR", "--",
                 "Karte|200,00 EUR|0,00 EUR|200,00 EUR", "Rechn.|300,00 EUR|0,00 EUR|300,00 EUR",
                 "Einlage|100,00 EUR|0,00 EUR|100,00 EUR", "Entnahme|-50,00 EUR|0,00 EUR|-50,00 EUR", "--",
                 "*Summe|1050,00 EUR|0,00 EUR|1050,00 EUR", "--"}));

    // the preview of the same closing shows the stored cash instead
    ASSERT_TRUE(vorschau(id));
    EXPECT_TRUE(zeilen().contains("Kassenbestand|777,00 EUR"));
    EXPECT_TRUE(zeilen().contains("*Differenz|77,00 EUR"));
}

// The interim report: this till's receipts that no closing has taken; its
// statistics leave out deposits and withdrawals, its goods groups do not;
// no voids row, no cash block; printed on the closing-report printer.
TEST_F(ReportBerichtTest, InterimReportSelectsThisTillsOpenReceipts)
{
    G().SitzungRecord.Maschine = QStringLiteral("O'BRIEN");
    const qint32 id = abschluss(QStringLiteral("O'BRIEN"));
    beleg("BAR", 0, {{"A1", "Obst", 7, 10.7, 1}}, QStringLiteral("O'BRIEN"));
    beleg("BAR", 0, {{"A1", "Obst", 7, 21.4, 1}}, QStringLiteral("O'BRIEN"));
    beleg("EINLAGE", 0, {{"401-Einlage", "Einlage", 0, 10, 1}}, QStringLiteral("O'BRIEN"));
    beleg("BAR", 0, {{"A1", "Obst", 7, 1000, 1}}, QStringLiteral("OBRIEN"));   // another till
    beleg("BAR", id, {{"A1", "Obst", 7, 1000, 1}}, QStringLiteral("O'BRIEN")); // already closed
    storno(0, QStringLiteral("O'BRIEN"));

    ASSERT_TRUE(PrintZwischenBericht(nullptr, store, surface, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59))));
    ASSERT_EQ(jobs->jobs.size(), 1u);
    EXPECT_EQ(jobs->jobs[0].printer, QStringLiteral("Laser"));
    const QStringList z = zeilen(jobs->jobs[0].document);
    const QString kasse = QStringLiteral("Kasse: ") + CSystem().ComputerName();
    EXPECT_EQ(z.mid(0, 16),
              L({"*Zwischenbericht", "Erika Muster", kasse, "05.03.2024 - 14:07", "*Kundenstatistik:", "--",
                 "Kundenanzahl:|2", "Durchschnitt VK Preis:|16,05 EUR", "*Warengruppen:", "--", "Einlage|10,00 EUR",
                 "Obst|32,10 EUR", "*Gesamt 401-Einlage", "--", "0,0%|10,00 EUR|0,00 EUR|10,00 EUR",
                 "*|10,00 EUR|0,00 EUR|10,00 EUR"}));
    const auto kasseAb = z.indexOf("*Gesamt Kasse");
    ASSERT_GE(kasseAb, 0);
    EXPECT_EQ(z.mid(kasseAb, 9),
              L({"*Gesamt Kasse", "--", "Barbuch.|30,00 EUR|2,10 EUR|32,10 EUR", "Einlage|10,00 EUR|0,00 EUR|10,00 EUR",
                 "Entnahme|0,00 EUR|0,00 EUR|0,00 EUR", "--", "*Summe|40,00 EUR|2,10 EUR|42,10 EUR", "--",
                 "*Gesamt KARTE"}));
    for (const char *fehlt : {"Stornos:", "Kassenbestand", "Soll", "Differenz"})
        EXPECT_FALSE(z.join('\n').contains(QString::fromLatin1(fehlt))) << fehlt;
}

// The interim report's switch and right, and the messages of the preview.
TEST_F(ReportBerichtTest, RefusalsEndTheRunBeforeTheDocument)
{
    auto &boxes = ui.ui().messages;
    G().ZwischenBericht = false;
    EXPECT_FALSE(PrintZwischenBericht(nullptr, store, surface));
    EXPECT_TRUE(boxes.empty());

    G().ZwischenBericht = true;
    G().SitzungRecord.R_Setup = false;
    EXPECT_FALSE(PrintZwischenBericht(nullptr, store, surface));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Sie haben nicht die nötigen Rechte um diese Aktion auszuführen."));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Systemmeldung..."));
    EXPECT_EQ(boxes[0].icon, vtr::ui::Icon::Information);

    EXPECT_FALSE(ZeigeAbschlussVorschau(nullptr, store, surface, QStringLiteral("ID_4711")));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Das System konnte den Kassenabschluss mit der Beleg-Nr.: 4711 nicht finden."));
    EXPECT_EQ(boxes[1].icon, vtr::ui::Icon::Critical);

    const qint32 id = abschluss();
    QFile::remove(VorlagenPfad(folder, AbschlussVorlagenName()));
    EXPECT_FALSE(ZeigeAbschlussVorschau(nullptr, store, surface, QStringLiteral("ID_") + QString::number(id)));
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, QStringLiteral("Der Kassenabschluss kann nicht gedruckt werden, da das System die "
                                            "Druckvorlage nicht finden oder öffnen konnte."));
    EXPECT_EQ(boxes[2].icon, vtr::ui::Icon::Information);
    EXPECT_EQ(surface.document(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The printer font: the same content without any bold; the goods groups
// switched off: the statistics are followed by the deposit table.
TEST_F(ReportBerichtTest, PrinterFontAndHiddenGoodsGroups)
{
    const qint32 id = abschluss();
    beleg("BAR", id, {{"A1", "Obst", 7, 10.7, 1}});
    ASSERT_TRUE(vorschau(id));
    QStringList fett = zeilen();

    setLayout(QStringLiteral("page_useprinterfont"), true);
    setLayout(QStringLiteral("page_fontname"), QStringLiteral("Courier New"));
    setLayout(QStringLiteral("table_warengruppe_visible"), false);
    ASSERT_TRUE(vorschau(id));
    const QStringList normal = zeilen();
    EXPECT_FALSE(normal.join('\n').contains('*'));
    EXPECT_FALSE(surface.dump().contains(QStringLiteral(" bold ")));
    EXPECT_TRUE(surface.dump().contains(QStringLiteral("\"Courier New\" 10")));

    fett.replaceInStrings(QRegularExpression(QStringLiteral("^\\*")), QString());
    const auto wg = fett.indexOf("Warengruppen:");
    ASSERT_GE(wg, 0);
    fett.erase(fett.begin() + wg, fett.begin() + wg + 3); // title, its rule, one group
    EXPECT_EQ(normal, fett);
    EXPECT_EQ(normal.at(normal.indexOf("Durchschnitt VK Preis:|10,70 EUR") + 1), QStringLiteral("Gesamt 401-Einlage"));
}

// Number texts: the average is rounded only when printed; an empty currency
// symbol leaves one blank after each amount.
TEST_F(ReportBerichtTest, AverageAndAmountTexts)
{
    G().WaehrungsSymbol.clear();
    const qint32 id = abschluss();
    beleg("BAR", id, {{"A1", "Obst", 19, 5, 1}});
    beleg("BAR", id, {{"A1", "Obst", 19, 3, 1}});
    beleg("BAR", id, {{"A1", "Obst", 19, 2, 1}});
    ASSERT_TRUE(vorschau(id));
    EXPECT_TRUE(zeilen().contains("Durchschnitt VK Preis:|3,33 ")) << zeilen().join('\n').toStdString();
}

// A failure inside the report (here a width sum beyond 16 bits) shows the
// common error box and leaves the document unended.
TEST_F(ReportBerichtTest, FailureShowsTheErrorBoxAndLeavesTheDocumentOpen)
{
    const qint32 id = abschluss();
    setLayout(QStringLiteral("table_steuer"), 3000.0);
    setLayout(QStringLiteral("table_netto"), 3000.0);
    EXPECT_FALSE(vorschau(id));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Unerwarteter Fehler..."));
    EXPECT_TRUE(ui.ui().messages[0].text.contains(QStringLiteral("6 - ")));
    EXPECT_TRUE(surface.isDocOpen());
    EXPECT_TRUE(zeilen().contains("*Statistik:")); // it stopped at the first tax-rate table
    EXPECT_FALSE(zeilen().contains("*Gesamt 401-Einlage"));
}

// A line without quantity prints an amount of 0 on its receipt, so its rate
// row in the closing is 0 too and the report still completes.
TEST_F(ReportBerichtTest, LinesWithoutQuantityCountAsNothing)
{
    const qint32 id = abschluss();
    beleg("BAR", id, {{"A1", "Obst", 7, 10.7, 1}});
    const qint32 leer = beleg("BAR", id, {{"A2", "Obst", 19, 5, 1}});
    db().execute(QStringLiteral("UPDATE RechnungsDetail SET Buchungs_Menge = NULL WHERE RechnungID = ?"), {leer});
    ASSERT_TRUE(vorschau(id));
    EXPECT_EQ(abschnitt("*Gesamt BAR Buchungen", "*Gesamt Kasse"),
              L({"*Gesamt BAR Buchungen", "--", "7,0%|10,00 EUR|0,70 EUR|10,70 EUR", "19,0%|0,00 EUR|0,00 EUR|0,00 EUR",
                 "*|10,00 EUR|0,70 EUR|10,70 EUR", "--"}));
    EXPECT_TRUE(surface.isDocEnded());
}

// Sales as the till's sale writer books them go into the interim report.
TEST_F(ReportBerichtTest, InterimReportOfSalesBookedByTheTill)
{
    db().execute(QStringLiteral("INSERT INTO Bestellung (Maschine, KundenNummer, PersonalNummer, ArtikelNummer, "
                                "ArtikelName, Buchungs_Menge, Menge, Einheit, EKPreis, VKPreis, VKPreis_Rabatt, "
                                "SteuerSatz, IsRabatt, WarenGruppe) "
                                "VALUES ('KASSE1', 0, 1, 'A1', 'Apfel', 3, 1, 'Stk', 0, 1.07, 1.07, 7, False, 'Obst')"));
    DocumentWriterInput in;
    in.db = db();
    in.Maschine = QStringLiteral("KASSE1");
    in.PersonalID = 1;
    in.Zahlung.ZahlArt = QStringLiteral("KARTE");
    in.Zahlung.KartenTyp = QStringLiteral("VISA");
    in.Zahlung.Betrag_Gesamt = vtr::Currency::fromDouble(3.21);
    ASSERT_GT(WriteRechnung(in), 0);

    ASSERT_TRUE(PrintZwischenBericht(nullptr, store, surface));
    ASSERT_EQ(jobs->jobs.size(), 1u);
    const QStringList z = zeilen(jobs->jobs[0].document);
    EXPECT_TRUE(z.contains("Kundenanzahl:|1"));
    EXPECT_TRUE(z.contains("Obst|3,21 EUR"));
    const auto karte = z.indexOf("*Gesamt KARTE");
    ASSERT_GE(karte, 0);
    EXPECT_EQ(z.mid(karte, 5), L({"*Gesamt KARTE", "--", "VISA:", "  7,0%|3,00 EUR|0,21 EUR|3,21 EUR",
                                  "*|3,00 EUR|0,21 EUR|3,21 EUR"}));
}
