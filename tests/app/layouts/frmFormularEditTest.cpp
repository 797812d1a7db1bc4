// The layout editor: loading, completing and saving a layout, the closing
// question, and the live samples of the A4 and receipt layouts, read back as
// the texts and cell boxes of the document left on the editor's surface.
#include "app/core/GlobalData.h"
#include "tests/support/ScriptedUi.h"
#include "app/layouts/Vorlagen.h"
#include "app/layouts/Vorschau.h"
#include "app/layouts/frmFormularEdit.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Printers.h"
#include "platform/print/Render.h"
#include "platform/proplist/PropertyList.h"
#include "platform/proplist/PropertyListView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ToolBar.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vtr::print::TextOp;
using vtr::proplist::PropertyList;
using vtr::ui::Answer;

namespace {

const double Mm = 1440 / 25.4;

const TextOp *finde(const vtr::print::Document &doc, const QString &text, int nummer = 0)
{
    for (const auto &page : doc.pages)
        for (const auto &op : page.ops)
            if (const auto *t = std::get_if<TextOp>(&op); t && t->text == text && nummer-- == 0)
                return t;
    return nullptr;
}

class frmFormularEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        InstallVorlagen(dir.path());
        G().DBPfad = dir.path() + QLatin1Char('/');
        G().FirmaRecord = {QStringLiteral("DE 111 222 333"), QStringLiteral("Musterladen"),
                           QStringLiteral("Hauptstraße 1"), QStringLiteral("12345 Musterstadt"), QString(),
                           QStringLiteral("Tel. 01234 / 5678")};
        G().SteuerText = QStringLiteral("MwSt");
        G().WaehrungsSymbol = QStringLiteral("€");
        G().PrintBruttoToFormular = false;
        vtr::print::setPrinters(std::make_unique<vtr::print::FixedPrinterCatalog>(
            QStringList{QStringLiteral("PDF"), QStringLiteral("Bon")}, QStringLiteral("PDF")));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        vtr::print::setPrinters(nullptr);
        QLocale::setDefault(QLocale::system());
    }
    void oeffne(const char *vorlage, int art, const char *drucker = "PDF")
    {
        G().FormularEditRecord = {QString::fromUtf8(drucker), QString::fromUtf8(vorlage), art};
    }
    QString datei(const char *vorlage) const { return dir.filePath(QString::fromUtf8(vorlage)); }
    void aendere(const char *vorlage, std::initializer_list<std::pair<const char *, QVariant>> werte,
                 const char *ohne = nullptr)
    {
        PropertyList s;
        ASSERT_TRUE(LoadVorlage(s, datei(vorlage)));
        PropertyList neu;
        for (const auto *item : s.items()) {
            if (ohne && item->key() == QLatin1String(ohne))
                continue;
            neu.add(item->key(), item->caption(), item->type(), item->value(), item->description())
                .setFormat(item->format());
        }
        for (const auto &[k, v] : werte)
            neu.item(QString::fromUtf8(k)).setValue(v);
        ASSERT_TRUE(SaveVorlage(neu, datei(vorlage)));
    }
    QTemporaryDir dir;
    vtr::ui::ScriptedUiGuard guard;
};

TEST_F(frmFormularEditTest, OldA4LayoutGainsTheOrderNumberColumnOnceAndIsSavedAtOnce)
{
    aendere("Rechnung.pld", {}, "tabelle_bestellnummer_width");
    oeffne("Rechnung.pld", 0);
    {
        frmFormularEdit w;
        EXPECT_FALSE(w.changed());
        EXPECT_EQ(w.panelMessage->text(), datei("Rechnung.pld"));
        EXPECT_EQ(w.mainPropertyView->currentKey(), w.mainProperty->itemAt(2).key());
    }
    PropertyList s;
    ASSERT_TRUE(LoadVorlage(s, datei("Rechnung.pld")));
    ASSERT_TRUE(s.contains(QStringLiteral("tabelle_bestellnummer_width")));
    const auto items = s.items();
    int vor = -1, anz = -1;
    for (int i = 0; i < int(items.size()); ++i) {
        if (items[i]->key() == QLatin1String("tabelle_bestellnummer_width"))
            vor = i;
        if (items[i]->key() == QLatin1String("tabelle_anzahl_width"))
            anz = i;
    }
    EXPECT_EQ(vor + 1, anz);
    const auto &item = s.item(QStringLiteral("tabelle_bestellnummer_width"));
    EXPECT_EQ(item.caption(), QStringLiteral("Breite Bestell-Nr"));
    EXPECT_EQ(item.format(), QStringLiteral("0.0 cm"));
    const int count = s.count();
    { frmFormularEdit again; }
    ASSERT_TRUE(LoadVorlage(s, datei("Rechnung.pld")));
    EXPECT_EQ(s.count(), count);
    EXPECT_TRUE(guard.ui().messages.empty());

    // not for the goods-purchase form, nor for another letter case
    aendere("Warenankauf.pld", {}, "tabelle_bestellnummer_width");
    oeffne("Warenankauf.pld", 4);
    { frmFormularEdit w; }
    ASSERT_TRUE(LoadVorlage(s, datei("Warenankauf.pld")));
    EXPECT_FALSE(s.contains(QStringLiteral("tabelle_bestellnummer_width")));
    QFile::rename(datei("Angebot.pld"), datei("angebot.pld"));
    aendere("angebot.pld", {}, "tabelle_bestellnummer_width");
    oeffne("angebot.pld", 0);
    { frmFormularEdit w; }
    ASSERT_TRUE(LoadVorlage(s, datei("angebot.pld")));
    EXPECT_FALSE(s.contains(QStringLiteral("tabelle_bestellnummer_width")));
}

TEST_F(frmFormularEditTest, UnloadableLayoutDisablesSavingAndPrintingForGood)
{
    oeffne("Fehlt.pld", 0);
    frmFormularEdit w;
    ASSERT_EQ(guard.ui().messages.size(), 1u);
    EXPECT_EQ(guard.ui().messages[0].text, QStringLiteral("Die Druckvorlage konnte nicht geöffnet werden."));
    EXPECT_EQ(guard.ui().messages[0].title, QStringLiteral("Systemmeldung..."));
    EXPECT_FALSE(w.mainToolBar->toolEnabled(QStringLiteral("FileSave")));
    EXPECT_FALSE(w.mainToolBar->toolEnabled(QStringLiteral("FilePrint")));
    EXPECT_TRUE(w.mainToolBar->toolEnabled(QStringLiteral("FileBackup")));
    QFile::copy(datei("Rechnung.pld"), datei("Fehlt.pld"));
    w.mainToolBar->click(QStringLiteral("popDatei"), QStringLiteral("FileBackup"));
    EXPECT_GT(w.mainProperty->count(), 0);
    EXPECT_FALSE(w.mainToolBar->toolEnabled(QStringLiteral("FileSave")));
}

TEST_F(frmFormularEditTest, DamagedLayoutIsReportedAsDamagedNamingTheFile)
{
    ASSERT_TRUE(vtr::test::writeFileBytes(datei("Kaputt.pld"), "{\"format\": \"VTRNTLRA-Druckvorlage\", \"ite"));
    const QByteArray before = vtr::test::readFileBytes(datei("Kaputt.pld"));
    oeffne("Kaputt.pld", 0);
    frmFormularEdit w;
    ASSERT_EQ(guard.ui().messages.size(), 1u);
    const QString text = guard.ui().messages[0].text;
    EXPECT_TRUE(text.startsWith("Die Druckvorlage \"" + datei("Kaputt.pld") + "\" ist beschädigt")) << text.toStdString();
    EXPECT_FALSE(w.mainToolBar->toolEnabled(QStringLiteral("FileSave")));
    EXPECT_TRUE(vtr::test::readFileBytes(datei("Kaputt.pld")) == before);
}

TEST_F(frmFormularEditTest, ChangesShowSizeItemsRedrawAndAreAskedForOnClosing)
{
    oeffne("Rechnung.pld", 0);
    frmFormularEdit w;
    w.show();
    EXPECT_FALSE(w.mainProperty->item(QStringLiteral("page_width")).isVisible());
    w.mainProperty->setValue(QStringLiteral("page_size"), 3);
    EXPECT_TRUE(w.mainProperty->item(QStringLiteral("page_width")).isVisible());
    EXPECT_TRUE(w.mainProperty->item(QStringLiteral("page_height")).isVisible());
    w.mainProperty->setValue(QStringLiteral("page_size"), 1);
    EXPECT_FALSE(w.mainProperty->item(QStringLiteral("page_height")).isVisible());
    EXPECT_TRUE(w.changed());

    w.mainProperty->setValue(QStringLiteral("formulartitel_text"), QStringLiteral("Testrechnung"));
    ASSERT_TRUE(w.mainPrinter->document());
    EXPECT_TRUE(finde(*w.mainPrinter->document(), QStringLiteral("Testrechnung")));

    // FileBackup discards without a question
    w.mainToolBar->click(QStringLiteral("popDatei"), QStringLiteral("FileBackup"));
    EXPECT_FALSE(w.changed());
    EXPECT_FALSE(finde(*w.mainPrinter->document(), QStringLiteral("Testrechnung")));
    EXPECT_TRUE(guard.ui().messages.empty());

    // Yes on a write-protected file keeps the window; No then closes it unsaved
    w.mainProperty->setValue(QStringLiteral("formulartitel_text"), QStringLiteral("Testrechnung"));
    // a folder in the file's place cannot be written over
    const QString kopie = datei("Rechnung.pld") + QStringLiteral(".alt");
    ASSERT_TRUE(QFile::rename(datei("Rechnung.pld"), kopie));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Rechnung.pld")));
    guard.ui().answers = {Answer::Yes, Answer::OK};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(guard.ui().messages.size(), 2u);
    EXPECT_EQ(guard.ui().messages[0].title, QStringLiteral("Speichern..."));
    EXPECT_EQ(guard.ui().messages[1].text,
              QStringLiteral("Die von Ihnen vorgenommenen Änderungen konnten nicht gespeichert werden."));
    guard.ui().answers = {Answer::No};
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.changed());
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("Rechnung.pld")));
    ASSERT_TRUE(QFile::rename(kopie, datei("Rechnung.pld")));
    PropertyList s;
    ASSERT_TRUE(LoadVorlage(s, datei("Rechnung.pld")));
    EXPECT_NE(s.value(QStringLiteral("formulartitel_text")).toString(), QStringLiteral("Testrechnung"));

    // Save writes the change
    w.mainProperty->setValue(QStringLiteral("formulartitel_text"), QStringLiteral("Testrechnung"));
    w.mainToolBar->click(QStringLiteral("popDatei"), QStringLiteral("FileSave"));
    EXPECT_FALSE(w.changed());
    ASSERT_TRUE(LoadVorlage(s, datei("Rechnung.pld")));
    EXPECT_EQ(s.value(QStringLiteral("formulartitel_text")).toString(), QStringLiteral("Testrechnung"));
}

TEST_F(frmFormularEditTest, A4SampleFollowsWidthsAndPriceMode)
{
    const QString f = QStringLiteral("Rechnung.pld");
    aendere("Rechnung.pld", {{"tabelle_anzahl_width", 1.25}, {"tabelle_bestellnummer_width", 2.35}});
    oeffne("Rechnung.pld", 0);
    frmFormularEdit w;
    const auto *doc = w.mainPrinter->document();
    ASSERT_TRUE(doc && w.mainPrinter->isDocEnded());
    const TextOp *bestell = finde(*doc, QStringLiteral("BestellNr"));
    const TextOp *anz = finde(*doc, QStringLiteral("Anz"));
    const TextOp *einheit = finde(*doc, QStringLiteral("Einheit"));
    ASSERT_TRUE(bestell && anz && einheit);
    EXPECT_NEAR(anz->box.left() - bestell->box.left(), 24 * Mm, 2);
    EXPECT_NEAR(einheit->box.left() - anz->box.left(), 12 * Mm, 2);
    EXPECT_TRUE(finde(*doc, QStringLiteral("Zwischensumme Netto")));
    EXPECT_TRUE(finde(*doc, QStringLiteral("86,12 €"), 3)); // row twice, subtotal, net, tax line
    EXPECT_TRUE(finde(*doc, QStringLiteral("13,78 €")));
    EXPECT_TRUE(finde(*doc, QStringLiteral("99,90 €")));
    EXPECT_TRUE(finde(*doc, QStringLiteral("zzgl. 16,0 % MwSt auf")));

    G().PrintBruttoToFormular = true;
    w.RefreshPreview();
    doc = w.mainPrinter->document();
    EXPECT_TRUE(finde(*doc, QStringLiteral("Zwischensumme Brutto")));
    EXPECT_TRUE(finde(*doc, QStringLiteral("99,90 €"), 3));
    EXPECT_EQ(w.mainPrinter->textAlign(), 0);
    EXPECT_FALSE(w.mainPrinter->fontBold());

    // an overflowing width stops the run with the plain message
    w.mainProperty->setValue(QStringLiteral("tabelle_gpreis_width"), 3300.0);
    ASSERT_FALSE(guard.ui().messages.empty());
    EXPECT_TRUE(guard.ui().messages.back().text.startsWith(QStringLiteral("6 - ")));
    EXPECT_EQ(guard.ui().messages.back().icon, vtr::ui::Icon::None);
    EXPECT_FALSE(w.mainPrinter->isDocEnded());
    (void)f;
}

TEST_F(frmFormularEditTest, ReceiptSampleFormatsAndPrinterFont)
{
    aendere("Kassenbon.pld", {{"tabelle_anzahl_width", 1.0},
                              {"tabelle_artikelname_width", 6.1},
                              {"tabelle_steuer_width", 2.0},
                              {"tabelle_gpreis_width", 3.0}});
    oeffne("Kassenbon.pld", 1, "Bon");
    frmFormularEdit w;
    const auto *doc = w.mainPrinter->document();
    ASSERT_TRUE(doc && w.mainPrinter->isDocEnded());
    const TextOp *anz = finde(*doc, QStringLiteral("Anz"));
    const TextOp *name = finde(*doc, QStringLiteral("Artikelname"));
    const TextOp *steuer = finde(*doc, QStringLiteral("MwSt"));
    ASSERT_TRUE(anz && name && steuer);
    EXPECT_NEAR(name->box.left() - anz->box.left(), 10 * Mm, 2);
    EXPECT_NEAR(steuer->box.right() - name->box.left(), (61 + 20) * Mm - 2 * vtr::print::PrintSurface::CellPadX, 3);
    const TextOp *summe = finde(*doc, QStringLiteral("Summe"));
    ASSERT_TRUE(summe);
    EXPECT_TRUE(summe->font.bold());
    EXPECT_NEAR(summe->box.width() + 2 * vtr::print::PrintSurface::CellPadX, 71 * Mm, 3);
    for (const char *t : {"99,90 €", "100,00 €", "0,10 €", "16,0 %", "13,78 €", "86,12 €", "Netto", "Rückgeld",
                          "Enthaltene MwSt"})
        EXPECT_TRUE(finde(*doc, QString::fromUtf8(t))) << t;
    EXPECT_FALSE(w.mainProperty->item(QStringLiteral("page_fontname")).choices().isEmpty());

    w.mainProperty->setValue(QStringLiteral("page_useprinterfont"), true);
    EXPECT_TRUE(w.PrinterFont);
    EXPECT_FALSE(w.mainProperty->item(QStringLiteral("page_font")).isVisible());
    EXPECT_TRUE(w.mainProperty->item(QStringLiteral("page_fontname")).isVisible());
    summe = finde(*w.mainPrinter->document(), QStringLiteral("Summe"));
    ASSERT_TRUE(summe);
    EXPECT_FALSE(summe->font.bold());

    // a printer nobody has: the font list stays empty, the common box tells
    oeffne("Kassenbon.pld", 1, "Unbekannt");
    frmFormularEdit u;
    EXPECT_TRUE(u.mainProperty->item(QStringLiteral("page_fontname")).choices().isEmpty());
    EXPECT_FALSE(guard.ui().messages.empty());
    EXPECT_TRUE(u.mainPrinter->isDocEnded());
}

TEST_F(frmFormularEditTest, ReviewImages)
{
    oeffne("Rechnung.pld", 0);
    {
        frmFormularEdit w;
        w.resize(1200, 800);
        w.show();
        QCoreApplication::processEvents();
        const QImage window = w.grab().toImage();
        EXPECT_TRUE(window.save(QDir(vtr::test::reviewDir()).filePath(QStringLiteral("frmFormularEdit_Rechnung.png"))));
        EXPECT_TRUE(vtr::test::showsChild(w, window, QStringLiteral("mainPropertyView")));
        EXPECT_TRUE(vtr::test::showsChild(w, window, QStringLiteral("mainPrinterView")));
        const QImage page = vtr::print::renderPageImage(*w.mainPrinter->document(), 0, 100);
        EXPECT_TRUE(page.save(QDir(vtr::test::reviewDir()).filePath(QStringLiteral("Vorschau_Rechnung.png"))));
        EXPECT_TRUE(vtr::test::showsSomething(page, QRect(0, 0, page.width(), page.height() / 3)));
        EXPECT_TRUE(w.mainPrinter->document()->texts().join(QLatin1Char(' ')).contains(QStringLiteral("Musterartikel")));
    }
    oeffne("Kassenbon.pld", 1, "Bon");
    frmFormularEdit w;
    w.resize(1200, 800);
    w.show();
    QCoreApplication::processEvents();
    const QImage window = w.grab().toImage();
    EXPECT_TRUE(window.save(QDir(vtr::test::reviewDir()).filePath(QStringLiteral("frmFormularEdit_Kassenbon.png"))));
    EXPECT_TRUE(vtr::test::showsChild(w, window, QStringLiteral("mainPrinterView")));
    const QImage page = vtr::print::renderPageImage(*w.mainPrinter->document(), 0, 100);
    EXPECT_TRUE(page.save(QDir(vtr::test::reviewDir()).filePath(QStringLiteral("Vorschau_Kassenbon.png"))));
    EXPECT_TRUE(vtr::test::showsSomething(page, page.rect()));
    EXPECT_TRUE(w.mainPrinter->document()->texts().join(QLatin1Char(' ')).contains(QStringLiteral("Musterartikel")));
}

} // namespace

namespace {

TEST_F(frmFormularEditTest, VoucherSampleTitleValueAndSizes)
{
    oeffne("Gutschein.pld", 2, "Bon");
    frmFormularEdit w;
    const auto *doc = w.mainPrinter->document();
    ASSERT_TRUE(doc && w.mainPrinter->isDocEnded());
    PropertyList s;
    ASSERT_TRUE(LoadVorlage(s, datei("Gutschein.pld")));
    const QString titel = s.value(QStringLiteral("formulartitel_text")).toString() + QStringLiteral(" - Nr.1");
    const TextOp *t = finde(*doc, titel);
    const TextOp *g = finde(*doc, QStringLiteral("Warengutschein"));
    ASSERT_TRUE(t && g);
    EXPECT_TRUE(t->font.bold());
    EXPECT_DOUBLE_EQ(t->font.pointSizeF(), VorlageZahl(s.value(QStringLiteral("formulartitel_fontsize"))));
    EXPECT_DOUBLE_EQ(g->font.pointSizeF(), VorlageZahl(s.value(QStringLiteral("gutschein_fontsize"))));
    // centred between the margins
    EXPECT_NEAR(g->box.center().x(), (doc->paper.width() + doc->margins.left - doc->margins.right) / 2, 30);
    EXPECT_TRUE(finde(*doc, QStringLiteral("im Wert von: 20,00 €")));
    EXPECT_FALSE(finde(*doc, QStringLiteral("Kunden Nr:")));
    EXPECT_DOUBLE_EQ(w.mainPrinter->fontSize(), s.value(QStringLiteral("page_font")).value<QFont>().pointSizeF());
    EXPECT_TRUE(guard.ui().messages.empty());
    vtr::print::renderPageImage(*doc, 0, 100)
        .save(QDir(vtr::test::reviewDir()).filePath(QStringLiteral("Vorschau_Gutschein.png")));
}

} // namespace

namespace {

TEST_F(frmFormularEditTest, ClosingReportSampleWidthsAndGroups)
{
    aendere("Kassenabschluss.pld", {{"table_warengruppe_visible", true},
                                    {"table_warengruppe_name", 5.0},
                                    {"table_warengruppe_summe", 3.0},
                                    {"table_steuer", 2.0},
                                    {"table_netto", 2.5},
                                    {"table_ust", 2.5},
                                    {"table_brutto", 2.5}});
    oeffne("Kassenabschluss.pld", 3, "Bon");
    frmFormularEdit w;
    const auto *doc = w.mainPrinter->document();
    ASSERT_TRUE(doc && w.mainPrinter->isDocEnded());
    EXPECT_TRUE(guard.ui().messages.empty());
    const double pad = 2 * vtr::print::PrintSurface::CellPadX;
    const TextOp *kopf = finde(*doc, QStringLiteral("Warengruppen:"));
    const TextOp *afg = finde(*doc, QStringLiteral("AfG"));
    const TextOp *bar = finde(*doc, QStringLiteral("Gesamt BAR"));
    const TextOp *bestand = finde(*doc, QStringLiteral("Kassenbestand"));
    ASSERT_TRUE(kopf && afg && bar && bestand);
    EXPECT_NEAR(kopf->box.width() + pad, 80 * Mm, 3);
    EXPECT_NEAR(afg->box.width() + pad, 50 * Mm, 3);
    EXPECT_NEAR(bar->box.width() + pad, 95 * Mm, 3);
    EXPECT_NEAR(bestand->box.width() + pad, 45 * Mm, 3);
    EXPECT_TRUE(bar->font.bold());
    EXPECT_TRUE(finde(*doc, QStringLiteral("Gesamt Auf Rechnung")));
    EXPECT_TRUE(finde(*doc, QStringLiteral("27,26 €"), 2));
    vtr::print::renderPageImage(*doc, 0, 100)
        .save(QDir(vtr::test::reviewDir()).filePath(QStringLiteral("Vorschau_Kassenabschluss.png")));

    w.mainProperty->setValue(QStringLiteral("table_warengruppe_visible"), false);
    EXPECT_FALSE(finde(*w.mainPrinter->document(), QStringLiteral("Warengruppen:")));
    w.mainProperty->setValue(QStringLiteral("page_useprinterfont"), true);
    bar = finde(*w.mainPrinter->document(), QStringLiteral("Gesamt BAR"));
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->font.bold());
}

} // namespace

namespace {

TEST_F(frmFormularEditTest, GoodsPurchaseSampleColumnsTotalAndOverflow)
{
    aendere("Warenankauf.pld", {{"tabelle_anzahl_width", 1.0},
                                {"tabelle_einheit_width", 3.0},
                                {"tabelle_artikelname_width", 6.1},
                                {"tabelle_epreis_width", 2.5},
                                {"tabelle_gpreis_width", 3.0},
                                {"adressfenster_visible", true}});
    oeffne("Warenankauf.pld", 4);
    frmFormularEdit w;
    const auto *doc = w.mainPrinter->document();
    ASSERT_TRUE(doc && w.mainPrinter->isDocEnded());
    EXPECT_TRUE(guard.ui().messages.empty());
    const TextOp *anz = finde(*doc, QStringLiteral("Anz"));
    const TextOp *einheit = finde(*doc, QStringLiteral("Einheit"));
    const TextOp *name = finde(*doc, QStringLiteral("Artikelname"));
    const TextOp *gesamt = finde(*doc, QStringLiteral("Gesamtbetrag des Ankaufs"));
    ASSERT_TRUE(anz && einheit && name && gesamt);
    EXPECT_NEAR(einheit->box.left() - anz->box.left(), 10 * Mm, 2);
    EXPECT_NEAR(name->box.left() - einheit->box.left(), 30 * Mm, 2);
    EXPECT_NEAR(gesamt->box.width() + 2 * vtr::print::PrintSurface::CellPadX, (10 + 30 + 61 + 25) * Mm, 3);
    EXPECT_TRUE(finde(*doc, QStringLiteral("50,00 €"), 2)) << doc->texts().join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(finde(*doc, QStringLiteral("SN Nummer: 1232456643")));
    EXPECT_FALSE(finde(*doc, QStringLiteral("Deutschland")));
    const TextOp *ort = finde(*doc, QStringLiteral("12345 Musterstadt"), 1); // after the letterhead's
    ASSERT_TRUE(ort);
    EXPECT_TRUE(ort->font.bold());
    vtr::print::renderPageImage(*doc, 0, 100)
        .save(QDir(vtr::test::reviewDir()).filePath(QStringLiteral("Vorschau_Warenankauf.png")));

    // a first-four sum beyond 16 bits: the rows are drawn, then the plain message
    w.mainProperty->setValue(QStringLiteral("tabelle_artikelname_width"), 3275.0);
    ASSERT_EQ(guard.ui().messages.size(), 1u);
    EXPECT_TRUE(guard.ui().messages[0].text.startsWith(QStringLiteral("6 - ")));
    EXPECT_TRUE(finde(*w.mainPrinter->document(), QStringLiteral("SN Nummer: 1232456643")));
    EXPECT_FALSE(w.mainPrinter->isDocEnded());
}

} // namespace
