// The receipt on the receipt printer: a stored sale printed through the
// print surface from the shipped receipt layout, read back as the texts and
// positions of the recorded documents.
#include "ReceiptTestFixture.h"
#include "tests/support/ScriptedUi.h"

#include "app/till/receipt/ReceiptPrint.h"
#include "platform/print/PrintSink.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Render.h"
#include "platform/proplist/PropertyList.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestSupport.h"

using namespace receipt_test;
using vtr::print::Document;
using vtr::print::RecordingSink;
using vtr::print::TextOp;

namespace {

// Puts a recorder in place of the real print sink for the length of one test. Settings are changed
// in memory, the layout in its file, and both count from the next Print_BON on.
class ReceiptPrintTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        auto sink = std::make_unique<RecordingSink>();
        // The pointer has to be taken before the move, which hands the sink over and leaves the
        // unique_ptr empty.
        recorder = sink.get();
        vtr::print::setPrintSink(std::move(sink));
    }
    void TearDown() override
    {
        // Takes the recorder out again, so that no later test prints into it. `recorder` must not
        // be used after this.
        vtr::print::setPrintSink(nullptr);
        ReceiptFixture::TearDown();
    }

    // Changes items of the installed receipt layout.
    void changeLayout(const std::vector<std::pair<const char *, QVariant>> &values)
    {
        // Loads the installed file, sets the values and saves it back, so several calls in one
        // test add up: items changed earlier keep their values. As Print_BON goes by the file, the
        // change reaches the next print without touching the `layout` member.
        vtr::proplist::PropertyList l;
        const QString path = dataFolder() + QString::fromLatin1(KassenbonVorlage);
        ASSERT_TRUE(LoadVorlage(l, path));
        for (const auto &[key, value] : values)
            l.item(QString::fromLatin1(key)).setValue(value);
        ASSERT_TRUE(SaveVorlage(l, path));
    }

    // Prints and gives the texts of the one document printed.
    QStringList print(qint32 id)
    {
        Print_BON(db, id, surface, layout, settings, nullptr);
        // Expects exactly one job on record. A test that prints more than once must therefore
        // clear recorder->jobs in between, and one that wants several copies calls Print_BON
        // itself.
        EXPECT_EQ(recorder->jobs.size(), 1u);
        if (recorder->jobs.empty())
            return {};
        return recorder->jobs.back().document.texts();
    }
    // Needs at least one job. The reference points into the jobs list and is void once the list is
    // cleared or printed into again, so take out the values to be compared later.
    const Document &lastDocument() const { return recorder->jobs.back().document; }

    // The text operation of the first text equal to `text`.
    const TextOp *find(const Document &doc, const QString &text) const
    {
        // Compares the whole text, blanks included: the payment label is found as "BAR " and not
        // as "BAR". The pointer belongs to the document and is null when nothing matches.
        for (const auto &page : doc.pages)
            for (const auto &op : page.ops)
                if (const auto *t = std::get_if<TextOp>(&op); t && t->text == text)
                    return t;
        return nullptr;
    }

    // The texts that follow `label` (its row's other cells).
    static QString after(const QStringList &texts, const QString &label, int n = 1)
    {
        const qsizetype i = texts.indexOf(label);
        return i >= 0 && i + n < texts.size() ? texts[i + n] : QStringLiteral("<none>");
    }

    vtr::ui::ScriptedUiGuard ui;
    // Not owned: setPrintSink has taken over the sink, and this pointer serves only to read its
    // jobs.
    RecordingSink *recorder = nullptr;
    // Shared by all prints of a test, so a print that fails must leave no document open on it.
    vtr::print::PrintSurface surface;
    vtr::proplist::PropertyList layout;
};

TEST_F(ReceiptPrintTest, WalkInCustomerReceipt)
{
    // A copy taken before printing. The receipt shows the cashier of the sale, who differs from
    // the one logged in, and the end of the test checks that the session is unchanged by that.
    const SitzungRecordType before = G().SitzungRecord;
    const qint32 id = addReceipt({}, {{.name = QStringLiteral("Mineralwasser"), .preis = 11.90}});
    const QStringList t = print(id);

    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(recorder->jobs[0].printer, QStringLiteral("Bondrucker"));
    const Document &doc = lastDocument();
    EXPECT_EQ(doc.name, QStringLiteral("Kassenbon"));
    EXPECT_EQ(doc.paperCode, 256);
    // Two scales are in use: the paper size is checked in multiples of 480, margins and positions
    // in multiples of 544. They are not interchangeable.
    EXPECT_EQ(doc.paper, QSizeF(9 * 480, 30 * 480));
    EXPECT_DOUBLE_EQ(doc.margins.left, 0.2 * 544);

    // header, then the info block in its order
    const QStringList head{QStringLiteral("Getränke Lindner"), QStringLiteral("Marktplatz 3"),
                           QStringLiteral("12345 Musterstadt"), QStringLiteral("Tel. 01234 5678")};
    // Four texts in a row from the first header line on, so an extra or missing line fails as well
    // as a wrong one.
    EXPECT_EQ(t.mid(t.indexOf(head[0]), 4), head);
    EXPECT_TRUE(find(doc, head[0])->font.bold());
    EXPECT_EQ(after(t, QStringLiteral("Bon Nr:")), QString::number(id));
    // the cashier who made the sale, not the one logged in now
    EXPECT_EQ(after(t, QStringLiteral("Bearbeiter:")), QStringLiteral("Erika Muster"));
    EXPECT_EQ(after(t, QStringLiteral("Datum:")), QStringLiteral("01.03.2026"));
    EXPECT_FALSE(t.contains(QStringLiteral("Kunden Nr:")));
    EXPECT_FALSE(t.contains(QStringLiteral("Kd Rabatt:")));

    // line table, totals, payment and tax summary
    const QStringList body{QStringLiteral("Anz"), QStringLiteral("Artikelname"), QStringLiteral("Ust"),
                           QStringLiteral("G-Preis"), QStringLiteral("1"), QStringLiteral("Mineralwasser"),
                           QStringLiteral("19,0"), QStringLiteral("11,90 €"), QStringLiteral("Summe"),
                           QStringLiteral("11,90 €"), QStringLiteral("BAR "), QStringLiteral("11,90 €"),
                           QStringLiteral("Enthaltene Ust"), QStringLiteral("19,0 %"), QStringLiteral("1,90 €"),
                           QStringLiteral("10,00 €"), QStringLiteral("Netto"), QStringLiteral("10,00 €")};
    // Compared as one unbroken run from "Anz", which fixes the order of the blocks as well as
    // their contents. The tax row splits 11,90 at 19 %: 11,90 / 1,19 = 10,00 net and 1,90 tax.
    EXPECT_EQ(t.mid(t.indexOf(QStringLiteral("Anz")), body.size()), body);
    EXPECT_FALSE(t.contains(QStringLiteral("Rabattinfo")));
    EXPECT_FALSE(t.contains(QStringLiteral("Rückgeld")));
    EXPECT_TRUE(find(doc, QStringLiteral("Summe"))->font.bold());
    EXPECT_FALSE(find(doc, QStringLiteral("BAR "))->font.bold());
    // the column heads stand at the table's top
    EXPECT_NEAR(find(doc, QStringLiteral("Anz"))->box.top(), 6 * 544, 120);

    // the till keeps its own cashier and customer
    EXPECT_EQ(G().SitzungRecord.KundenID, before.KundenID);
    EXPECT_EQ(G().SitzungRecord.Name_1, before.Name_1);
    EXPECT_EQ(G().SitzungRecord.Name, before.Name);
}

TEST_F(ReceiptPrintTest, CustomerWithDiscountMovesTheTableDown)
{
    changeLayout({{"infofeld_kundenrabatt_visible", true}});
    // Stored now but printed second, as the measure of where the table stands without customer
    // rows.
    const qint32 walkIn = addReceipt({}, {{.preis = 5}});
    const qint32 id = addReceipt({.kunde = kunde}, {{.preis = 5}});
    const QStringList t = print(id);
    // Kept as a number, since the document it comes from is gone after jobs.clear().
    const double customerTop = find(lastDocument(), QStringLiteral("Anz"))->box.top();
    EXPECT_EQ(after(t, QStringLiteral("Kunden Nr:")), QStringLiteral("K-1001"));
    EXPECT_EQ(after(t, QStringLiteral("Kunde:")), QStringLiteral("Hans Beispiel"));
    EXPECT_EQ(after(t, QStringLiteral("Strasse:")), QStringLiteral("Hauptstraße 5"));
    EXPECT_EQ(after(t, QStringLiteral("PLZ/Ort:")), QStringLiteral("12345 Musterstadt"));
    EXPECT_EQ(after(t, QStringLiteral("Kd Rabatt:")), QStringLiteral("10,0 %"));
    EXPECT_EQ(G().SitzungRecord.KundenID, 4711);

    recorder->jobs.clear();
    print(walkIn);
    // The customer rows push the table down by 1,5 x 544 = 816.
    EXPECT_DOUBLE_EQ(customerTop - find(lastDocument(), QStringLiteral("Anz"))->box.top(), 1.5 * 544);

    // the discount row alone does not move the table
    changeLayout({{"infofeld_kundennr_visible", false}});
    // With the customer rows hidden the discount row still prints, yet the table is back at the
    // walk-in height: the shift hangs on infofeld_kundennr_visible and not on the discount. The
    // discount switched on at the start is still in the file.
    recorder->jobs.clear();
    const QStringList alone = print(id);
    EXPECT_FALSE(alone.contains(QStringLiteral("Kunden Nr:")));
    EXPECT_EQ(after(alone, QStringLiteral("Kd Rabatt:")), QStringLiteral("10,0 %"));
    EXPECT_DOUBLE_EQ(find(lastDocument(), QStringLiteral("Anz"))->box.top(), customerTop - 1.5 * 544);

    // a customer deleted since prints no customer rows
    db.execute(QStringLiteral("DELETE FROM Kunden WHERE KundenID = ?"), {kunde});
    recorder->jobs.clear();
    // The sale still holds the customer's ID, but the record behind it is gone. Printing must go
    // through and leave the rows out.
    EXPECT_FALSE(print(id).contains(QStringLiteral("Kd Rabatt:")));
}

TEST_F(ReceiptPrintTest, LineTexts)
{
    settings.ShowWechselgeldDialog = true;
    // The total given is the sum of the lines: 5,00 + 27,00 + 6,00 - 3,00 + 10,00 = 45,00, and
    // 50,00 paid leaves 5,00 change.
    const qint32 id = addReceipt(
        {.gesamt = 45, .gegeben = 50, .zurueck = 5},
        {{.name = QStringLiteral("Kaffee"), .anzahl = 2, .preis = 2.50, .steuer = 7},
         {.name = QStringLiteral("Saft"), .anzahl = 3, .preis = 9, .listenpreis = 10},
         {.name = QStringLiteral("Kiste"), .preis = 6, .menge = 6},
         {.name = QStringLiteral("Leergut"), .anzahl = -1, .preis = 3},
         {.name = QStringLiteral("Gutschein"), .preis = 10, .steuer = 0, .nummer = QStringLiteral("401-Gutschein"),
          .sn = QStringLiteral("G-77"), .langText = QStringLiteral("Einlösbar ein Jahr")}});
    const QStringList t = print(id);

    // Above a count of one the unit price joins the name, and the amount two cells on is 2 x 2,50.
    EXPECT_EQ(after(t, QStringLiteral("Kaffee (je 2,50)"), 2), QStringLiteral("5,00 €"));
    EXPECT_EQ(after(t, QStringLiteral("Saft (je 9,00)"), 2), QStringLiteral("27,00 €"));
    // A menge of 6 with a count of one is a pack: the name gets "6 Stück", while the amount stays
    // 6,00 and is not multiplied by six.
    EXPECT_EQ(after(t, QStringLiteral("Kiste 6 Stück"), 2), QStringLiteral("6,00 €"));
    // A return keeps its plain name without "(je ...)"; the minus shows in both count and amount.
    EXPECT_EQ(after(t, QStringLiteral("Leergut"), 2), QStringLiteral("-3,00 €"));
    EXPECT_EQ(after(t, QStringLiteral("Leergut"), -1), QStringLiteral("-1"));
    // For the voucher the sn is printed as "Gutschein Nr.:", where the drill in ArticleAdditions
    // gets "SN:".
    EXPECT_EQ(t.mid(t.indexOf(QStringLiteral("Gutschein")), 3),
              (QStringList{QStringLiteral("Gutschein"), QStringLiteral("Gutschein Nr.: G-77"),
                           QStringLiteral("Einlösbar ein Jahr")}));
    // three units listed at 10,00 sold at 9,00
    EXPECT_EQ(after(t, QStringLiteral("Rabattinfo")), QStringLiteral("3,00 €"));
    EXPECT_EQ(after(t, QStringLiteral("Rückgeld")), QStringLiteral("5,00 €"));
    EXPECT_EQ(after(t, QStringLiteral("Summe")), QStringLiteral("45,00 €"));
}

TEST_F(ReceiptPrintTest, ArticleAdditions)
{
    settings.PrintSpecialBon = true;
    settings.PrintZusatzInfo = true;
    changeLayout({{"tabelle_printlangtext", true}});
    const qint32 id = addReceipt({}, {{.name = QStringLiteral("Bohrer"), .nummer = QStringLiteral("B-8"),
                                       .sn = QStringLiteral("SN123"), .langText = QStringLiteral("8 mm Stein"),
                                       .zusatz1 = QStringLiteral("rot"), .preisInfo = QStringLiteral(" 1 kg = 9,99 ")}});
    const QStringList t = print(id);
    const QStringList cell{QStringLiteral("Bohrer"), QStringLiteral("1 kg = 9,99 rot"), QStringLiteral("ArtNr. B-8 rot "),
                           QStringLiteral("SN: SN123"), QStringLiteral("8 mm Stein")};
    // Each addition is a text of its own below the name. The price info loses its outer blanks and
    // takes zusatz1 behind it, whereas the article number line repeats zusatz1 and ends in a
    // blank, which the comparison needs.
    EXPECT_EQ(t.mid(t.indexOf(cell[0]), cell.size()), cell);
}

// With more than two price decimals line amounts come from the net price,
// rounded to cents when so set.
TEST_F(ReceiptPrintTest, ThreePriceDecimals)
{
    settings.DecimalStellen = 3;
    // The format has to grow along with the decimals, or the unit price could not show as 0,125.
    settings.VKPreisFormat = QStringLiteral("###0.000");
    const qint32 id = addReceipt({}, {{.name = QStringLiteral("Schrauben"), .anzahl = 3, .preis = 0.125}});
    // 3 x 0,125 = 0,375 is printed as 0,38 or as 0,375. The same stored sale serves both rounds,
    // so the rounding belongs to the print and not to the booking; the unit price in the name is
    // never rounded.
    for (const auto &[round, amount, je] : {std::tuple{true, "0,38 €", "Schrauben (je 0,125)"},
                                            std::tuple{false, "0,375 €", "Schrauben (je 0,125)"}}) {
        settings.RoundDecimal = round;
        recorder->jobs.clear();
        const QStringList t = print(id);
        EXPECT_EQ(after(t, QString::fromUtf8(je), 2), QString::fromUtf8(amount)) << round;
    }
}

TEST_F(ReceiptPrintTest, HiddenZeroRateStillCountsInNet)
{
    const qint32 id = addReceipt({}, {{.preis = 11.90}, {.preis = 5, .steuer = 0}});
    QStringList t = print(id);
    EXPECT_FALSE(t.contains(QStringLiteral("0,0 %")));
    EXPECT_EQ(after(t, QStringLiteral("19,0 %"), 2), QStringLiteral("10,00 €"));
    // 10,00 from 11,90 at 19 % plus the 5,00 of the zero rate, whose row is missing above. The
    // switch below adds the row and leaves this sum as it is.
    EXPECT_EQ(after(t, QStringLiteral("Netto")), QStringLiteral("15,00 €"));

    settings.PrintSteuerNull = true;
    recorder->jobs.clear();
    t = print(id);
    EXPECT_EQ(after(t, QStringLiteral("0,0 %"), 2), QStringLiteral("5,00 €"));
    EXPECT_EQ(after(t, QStringLiteral("Netto")), QStringLiteral("15,00 €"));
}

TEST_F(ReceiptPrintTest, HeaderAndClosingText)
{
    // The first header line turns "&&" into a single "&", the third prints it as it stands. Both
    // are pinned here, so the lines cannot be run through one common path without notice.
    settings.FirmaRecord.Kopf1 = QStringLiteral("Müller && Söhne");
    settings.FirmaRecord.Kopf3 = QStringLiteral("Bier && Wein");
    changeLayout({{"schlusstext_text", QStringLiteral("Umtausch bis DateAdd[14], Summe [SUMME]")}});
    const QStringList t = print(addReceipt({}, {{.preis = 12.5}}));
    EXPECT_TRUE(t.contains(QStringLiteral("Müller & Söhne")));
    EXPECT_TRUE(t.contains(QStringLiteral("Bier && Wein")));
    // The date counts from the day of the sale, 01.03.2026 plus 14 days, and not from today, which
    // keeps the test stable. The closing text is the last thing on the receipt.
    EXPECT_EQ(t.last(), QStringLiteral("Umtausch bis 15.03.2026, Summe 12,50 €"));
}

TEST_F(ReceiptPrintTest, PrinterFontAndCopies)
{
    changeLayout({{"page_useprinterfont", true}, {"page_fontname", QStringLiteral("Courier")}, {"page_fontsize", 8.0}});
    settings.Kopies = 2;
    const qint32 id = addReceipt({}, {{.preis = 1}});
    // Called directly, because print() would object to two jobs.
    Print_BON(db, id, surface, layout, settings, nullptr);
    ASSERT_EQ(recorder->jobs.size(), 2u);
    EXPECT_EQ(recorder->jobs[0].document.dump(), recorder->jobs[1].document.dump());
    const Document &doc = recorder->jobs[0].document;
    // With the printer's own font nothing is set bold, not even the header line and the total,
    // which WalkInCustomerReceipt finds bold.
    EXPECT_FALSE(find(doc, QStringLiteral("Getränke Lindner"))->font.bold());
    EXPECT_FALSE(find(doc, QStringLiteral("Summe"))->font.bold());
    EXPECT_EQ(find(doc, QStringLiteral("Summe"))->font.family(), QStringLiteral("Courier"));

    // fewer than one copy still prints one
    for (qint16 kopies : {0, -3}) {
        // Zero and a negative count are both tried, so the lower limit must hold for any value
        // below one.
        settings.Kopies = kopies;
        recorder->jobs.clear();
        Print_BON(db, id, surface, layout, settings, nullptr);
        EXPECT_EQ(recorder->jobs.size(), 1u) << kopies;
    }
}

TEST_F(ReceiptPrintTest, Failures)
{
    const qint32 id = addReceipt({}, {{.preis = 1}});
    Print_BON(db, id + 1, surface, layout, settings, nullptr);
    // The messages pile up over the whole test: each print that fails adds exactly one, and the
    // counts 1 to 4 below show that none reports twice.
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text, QString::fromUtf8(ReceiptNotFoundText));
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Critical);

    // a layout without one of its keys ends in the common error box
    {
        vtr::proplist::PropertyList full, l;
        // Starts from the standard layout and copies every item but the width of the price column,
        // so that the file loads well and the failure comes only when the key is asked for.
        StandardVorlage(QString::fromLatin1(KassenbonVorlage), full);
        for (const auto *i : full.items())
            if (i->key() != QStringLiteral("tabelle_gpreis_width"))
                l.add(i->key(), i->caption(), i->type(), i->value());
        ASSERT_TRUE(SaveVorlage(l, dataFolder() + QString::fromLatin1(KassenbonVorlage)));
    }
    Print_BON(db, id, surface, layout, settings, nullptr);
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(ui.ui().messages[1].title, QStringLiteral("Unerwarteter Fehler..."));
    // The failure must close the document it had begun, since the prints below use the same
    // surface.
    EXPECT_FALSE(surface.isDocOpen());

    QFile::remove(dataFolder() + QString::fromLatin1(KassenbonVorlage));
    Print_BON(db, id, surface, layout, settings, nullptr);
    ASSERT_EQ(ui.ui().messages.size(), 3u);
    EXPECT_EQ(ui.ui().messages[2].text,
              QStringLiteral("Der Bon kann nicht gedruckt werden, da das System die Druckvorlage für den Kassenbon "
                             "nicht finden konnte."));
    EXPECT_EQ(ui.ui().messages[2].title, QStringLiteral("Systemmeldung..."));
    EXPECT_EQ(ui.ui().messages[2].icon, vtr::ui::Icon::Information);
    // None of the failed prints so far has sent anything to the printer, not even the one that
    // broke off over the missing key.
    EXPECT_TRUE(recorder->jobs.empty());

    // A damaged layout is no missing one: the text says so and names it.
    ASSERT_TRUE(vtr::test::writeFileBytes(dataFolder() + QString::fromLatin1(KassenbonVorlage), "kaputt"));
    Print_BON(db, id, surface, layout, settings, nullptr);
    ASSERT_EQ(ui.ui().messages.size(), 4u);
    EXPECT_TRUE(ui.ui().messages[3].text.contains(QStringLiteral("Kassenbon.pld\" ist beschädigt")))
        << ui.ui().messages[3].text.toStdString();
    EXPECT_TRUE(recorder->jobs.empty());
}

// A customer's receipt with a logo, as PDF and PNG for a reviewer; its total
// is the sum of its lines, as the till stores it.
TEST_F(ReceiptPrintTest, RenderedForReview)
{
    // the sample logo at 3 cm wide, centred above the header
    QImage logo = BeispielLogo();
    // The printed size follows from the image's resolution: width in pixels over 0,03 m. An image
    // 300 pixels wide would get 10000 dots per metre. The height uses the same figure, taken from
    // the width, which keeps the proportions.
    logo.setDotsPerMeterX(qRound(logo.width() / 0.03));
    logo.setDotsPerMeterY(qRound(logo.width() / 0.03));
    // Header, info block and table are all moved down together to make room for the logo; moving
    // only one would let the blocks overlap.
    changeLayout({{"kopfzeile_logo", logo}, {"kopfzeile_logo_left", 2.3}, {"kopfzeile_top", 2.6},
                  {"infofeld_top", 5.8}, {"tabelle_top", 9.0}, {"infofeld_kundenrabatt_visible", true}});
    settings.ShowWechselgeldDialog = true;
    // 4,74 + 4,98 + 6,99 + 0,90 + 22,53 = 40,14, and 50,00 less that is the 9,86 of change. The
    // checks below look for both figures, so new prices or counts need a new zurueck.
    const qint32 id = addReceipt(
        {.kunde = kunde, .gegeben = 50, .zurueck = 9.86},
        {{.name = QStringLiteral("Mineralwasser 0,7 l"), .anzahl = 6, .preis = 0.79},
         {.name = QStringLiteral("Apfelsaft naturtrüb"), .anzahl = 2, .preis = 2.49, .listenpreis = 2.99},
         {.name = QStringLiteral("Kaffee gemahlen"), .preis = 6.99, .steuer = 7},
         {.name = QStringLiteral("Pfand"), .anzahl = 6, .preis = 0.15, .steuer = 0},
         {.name = QStringLiteral("Weinpräsent"), .preis = 22.53}});
    print(id);
    const Document &doc = lastDocument();
    const QString pdf = vtr::test::reviewDir() + QStringLiteral("/Kassenbon.pdf");
    ASSERT_TRUE(vtr::print::writePdf(doc, pdf));
    const QImage page = vtr::print::renderPageImage(doc, 0, 200);
    ASSERT_FALSE(page.isNull());
    ASSERT_TRUE(page.save(vtr::test::reviewDir() + QStringLiteral("/Kassenbon.png")));
    EXPECT_EQ(vtr::test::pdfPageCount(pdf), doc.pageCount());
    const QString shown = doc.texts().join(QLatin1Char('\n'));
    for (const char *text : {"Mineralwasser 0,7 l", "Apfelsaft naturtrüb", "Weinpräsent", "40,14 €", "9,86 €"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    // The logo above the header, centred: ink in the top band's middle, none at its edges.
    const int top = page.height() / 8;
    // Looks for ink in the middle third of the page's top eighth, which the header has left free.
    EXPECT_TRUE(vtr::test::showsSomething(page, QRect(page.width() / 3, 0, page.width() / 3, top)));
    EXPECT_FALSE(vtr::test::showsSomething(page, QRect(0, 0, page.width() / 12, top)));
}

} // namespace

TEST(GetFussZeile, ReadsTheFooterFileAndExpandsItsDate)
{
    // The folder is removed with this object, so the footer files leave nothing behind.
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    const QDate day(2026, 3, 1);
    // Day plus 7 gives 08.03.2026. The first marker decides: its repeats are replaced in any case
    // of letters, a marker with another number stays as text. Without a number nothing is
    // replaced, and 40000, above the 32767 of a signed 16-bit number, empties the whole text. In
    // the Windows-1252 case the literal is split before the e, which would otherwise count as a
    // digit of \xdf.
    struct Case { const char *name; QByteArray bytes; QString expected; } cases[] = {
        {"lower case", "Zahlbar bis dateadd[7].", "Zahlbar bis 08.03.2026."},
        {"each occurrence of the first", "DateAdd[7] / DATEADD[7] / DateAdd[3]", "08.03.2026 / 08.03.2026 / DateAdd[3]"},
        {"no number", "Bis DateAdd[x]", "Bis DateAdd[x]"},
        {"Windows-1252 text", "Gr\xfc\xdf" "e \x80", QString::fromUtf8("Grüße €")},
        {"beyond 16 bits", "DateAdd[40000]", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vtr::test::writeFileBytes(folder + "fuss.txt", c.bytes));
        const QVariant text = GetFussZeile(folder, "fuss.txt", day);
        // Valid even where the text comes out empty, as for 40000; only a file that is not there
        // gives an invalid value. Callers can tell the two apart.
        ASSERT_TRUE(text.isValid());
        EXPECT_EQ(text.toString(), c.expected);
    }
    EXPECT_FALSE(GetFussZeile(folder, "fehlt.txt", day).isValid());
}
