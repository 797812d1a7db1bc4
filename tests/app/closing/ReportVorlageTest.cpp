// The closing layout's page set-up, and one whole report rendered for review.
#include "ReportFixture.h"

#include "platform/base/AppError.h"
#include "platform/print/Render.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

using L = QStringList;

// Tests here change the layout file with setLayout() and must call lade() afterwards, because the
// set-up functions read `store` and not the file.
class ReportVorlageTest : public ReportFixture {
protected:
    void lade()
    {
        ASSERT_TRUE(LoadAbschlussLayout(store, folder));
    }
};

// Paper, margins, font and alignment as the layout gives them.
TEST_F(ReportVorlageTest, PageSetUpFromTheLayout)
{
    // Size 3 takes its measures from the layout: 21 * 480 = 10080 and 30 * 480 = 14400. Margins
    // use another factor, 544, so 2.5 becomes 1360.
    setLayout(QStringLiteral("page_size"), 3);
    setLayout(QStringLiteral("page_width"), 21.0);
    setLayout(QStringLiteral("page_height"), 30.0);
    setLayout(QStringLiteral("page_margintop"), 2.5);
    // Zero is a real margin here and must not fall back to the 1.5 that the untouched bottom and
    // right margins show.
    setLayout(QStringLiteral("page_marginleft"), 0.0);
    setLayout(QStringLiteral("page_align"), 2);
    lade();
    ApplyAbschlussVorlage(surface, store, QStringLiteral("Bon"), false);
    ASSERT_TRUE(surface.isDocOpen());
    const vtr::print::Document &doc = *surface.document();
    EXPECT_EQ(surface.device(), QStringLiteral("Bon"));
    EXPECT_EQ(doc.paperCode, 256);
    EXPECT_EQ(doc.paper, QSizeF(10080, 14400));
    EXPECT_DOUBLE_EQ(doc.margins.top, 2.5 * 544);
    EXPECT_DOUBLE_EQ(doc.margins.left, 0);
    EXPECT_DOUBLE_EQ(doc.margins.bottom, 1.5 * 544);
    EXPECT_DOUBLE_EQ(doc.margins.right, 1.5 * 544);
    EXPECT_EQ(surface.font().family(), QStringLiteral("Arial"));
    // The layout's alignment numbers differ from the surface's: 2 in the layout arrives as 1.
    EXPECT_EQ(surface.textAlign(), 1);
    EXPECT_GT(surface.currentY(), doc.margins.top); // the first, empty line

    // size 4 and alignment 0 set nothing: the previous document's stay
    setLayout(QStringLiteral("page_size"), 4);
    setLayout(QStringLiteral("page_align"), 0);
    lade();
    // The same surface is used again on purpose, since only then can paper code 256 and alignment
    // 1 be left over from the first call.
    ApplyAbschlussVorlage(surface, store, QStringLiteral("Laser"), false);
    EXPECT_EQ(surface.document()->paperCode, 256);
    EXPECT_EQ(surface.textAlign(), 1);

    // the printer font: name and size, the layout's font object unused
    setLayout(QStringLiteral("page_size"), 2);
    setLayout(QStringLiteral("page_fontname"), QStringLiteral("Courier New"));
    setLayout(QStringLiteral("page_fontsize"), 12.0);
    // Plain text in place of a font object. With the printer font switched on it must not be read,
    // so the next call succeeds; the last call, with the switch off, has to fail on it.
    setLayout(QStringLiteral("page_font"), QStringLiteral("keine Schrift"));
    lade();
    ApplyAbschlussVorlage(surface, store, QStringLiteral("Laser"), true);
    EXPECT_EQ(surface.document()->paperCode, 11);
    EXPECT_EQ(surface.font().family(), QStringLiteral("Courier New"));
    EXPECT_DOUBLE_EQ(surface.fontSize(), 12);

    // ... while without it a font item that holds no font fails
    EXPECT_THROW(ApplyAbschlussVorlage(surface, store, QStringLiteral("Laser"), false), vtr::AppError);
}

// The browser's list stops after StartDokument: an empty open document.
TEST_F(ReportVorlageTest, ListSetUpStopsAtTheDocumentStart)
{
    lade();
    // Set beforehand to a value that would show a change: the list's set-up has to leave the
    // alignment at 2, while the full set-up applies the layout's.
    surface.setTextAlign(2);
    AbschlussSeiteStarten(surface, store, QStringLiteral("Laser"));
    ASSERT_TRUE(surface.isDocOpen());
    EXPECT_EQ(surface.document()->paperCode, 9);
    EXPECT_TRUE(surface.document()->texts().isEmpty());
    EXPECT_EQ(surface.textAlign(), 2);
    // Still exactly at the top margin, because the empty first line that the full set-up prints is
    // not written here.
    EXPECT_DOUBLE_EQ(surface.currentY(), surface.document()->margins.top);
}

// Table widths: centimetres times 10, halves to even; empty counts 0; the
// flag reads an empty value as false; a missing key fails.
TEST_F(ReportVorlageTest, WidthsAndFlag)
{
    // Both values land on a half: 4.25 gives 42.5 and goes down to 42, 4.75 gives 47.5 and goes up
    // to 48. Rounding halves up would give 43 for the first.
    setLayout(QStringLiteral("table_steuer"), 4.25);
    setLayout(QStringLiteral("table_ust"), 4.75);
    // The key stays in the layout with an empty value, which is different from the missing key
    // tested further down.
    setLayout(QStringLiteral("table_netto"), QVariant());
    // Text with a decimal comma has to be read as 2.5, hence 25.
    setLayout(QStringLiteral("table_brutto"), QStringLiteral("2,5"));
    setLayout(QStringLiteral("page_useprinterfont"), QVariant());
    lade();
    const AbschlussVorlagenWerte w = ReadAbschlussVorlagenWerte(store);
    EXPECT_FALSE(w.UsePrinterFont);
    EXPECT_EQ(w.Breiten.ST, 42);
    EXPECT_EQ(w.Breiten.UST, 48);
    EXPECT_EQ(w.Breiten.NE, 0);
    EXPECT_EQ(w.Breiten.BR, 25);
    // These two widths were not changed above and come from the shipped layout.
    EXPECT_EQ(w.Breiten.WGN, 60);
    EXPECT_EQ(w.Breiten.WGS, 30);

    // Empties the list, so that the first width looked up is already missing.
    store.reset();
    // Written out instead of EXPECT_THROW because the error number is checked too; FAIL is reached
    // only if nothing was thrown.
    try {
        ReadSpaltenBreiten(store);
        FAIL();
    } catch (const vtr::AppError &e) {
        EXPECT_EQ(e.number(), vtr::proplist::ErrKeyNotFound);
    }
    // A folder without a layout is reported by the return value, not by an exception.
    EXPECT_FALSE(LoadAbschlussLayout(store, folder + QStringLiteral("fehlt/")));
}

// A whole closing report, printed to PDF and drawn as PNG for review.
TEST_F(ReportVorlageTest, WholeReportRendersToPdfAndPng)
{
    // The float of 150 is part of the expected cash, see the counted amount below.
    const qint32 id = abschluss(QStringLiteral("KASSE1"), 150, 0);
    beleg("BAR", id, {{"1001", "Obst", 7, 2.49, 4}, {"2001", "Getränke", 19, 1.19, 6}});
    beleg("BAR", id, {{"3001", "Haushalt", 19, 12.99, 1}, {"1002", "Obst", 7, 0.99, 3}});
    beleg("RUECKGABE", id, {{"2001", "Getränke", 19, 1.19, -2}});
    // Three card receipts with different card types, the last with none, so that the report also
    // meets a card payment without a type.
    beleg("KARTE", id, {{"3002", "Haushalt", 19, 24.95, 1}}, "KASSE1", QStringLiteral("VISA"));
    beleg("KARTE", id, {{"1003", "Obst", 7, 5.35, 2}}, "KASSE1", QStringLiteral("girocard"));
    beleg("KARTE", id, {{"1003", "Obst", 7, 3.21, 1}}, "KASSE1", QString());
    beleg("RECHNUNG_OFFEN", id, {{"3003", "Haushalt", 19, 119.0, 1}});
    beleg("EINLAGE", id, {{"401-Einlage", "Einlage", 0, 50, 1}});
    beleg("ENTNAHME", id, {{"401-Entnahme", "Gutscheinauszahlung", 0, 20, 1}});
    storno(id);

    ASSERT_TRUE(store.load(VorlagenPfad(folder, AbschlussVorlagenName())));
    AbschlussBerichtAuftrag auftrag;
    auftrag.Modus = BerichtModus::Abrechnung;
    auftrag.AbschlussID = id;
    // Exactly the cash the rows above lead to: 150 float + 17.10 + 15.96 - 2.38 returned + 50 paid
    // in - 20 paid out = 210.68. Card payments and the open invoice do not count. Changing a cash
    // row means changing this number, or the difference below is no longer 0,00.
    auftrag.GezaehlterBestand = vtr::Currency::fromDouble(210.68);
    AbschlussBerichtDokument(surface, store, auftrag);
    ASSERT_TRUE(surface.isDocEnded());
    const vtr::print::Document &doc = *surface.document();
    EXPECT_TRUE(zeilen().contains("*Differenz|0,00 EUR")) << zeilen().join(QLatin1Char(10)).toStdString();

    // The files keep fixed names in the review folder and are meant to be looked at; the checks
    // below only prove that the page counts agree and that no page is blank.
    const QDir review(vtr::test::reviewDir());
    const QString pdf = review.filePath(QStringLiteral("Kassenabschluss.pdf"));
    ASSERT_TRUE(vtr::print::writePdf(doc, pdf));
    EXPECT_EQ(vtr::test::pdfPageCount(pdf), doc.pageCount());
    for (int page = 0; page < doc.pageCount(); ++page) {
        const QImage png = vtr::print::renderPageImage(doc, page, 96);
        // Stops the test at a failed rendering, before the null image is examined and saved.
        ASSERT_FALSE(png.isNull());
        EXPECT_TRUE(vtr::test::showsSomething(png, png.rect())) << "page " << page + 1;
        EXPECT_TRUE(png.save(review.filePath(QStringLiteral("Kassenabschluss-%1.png").arg(page + 1))));
    }
}
