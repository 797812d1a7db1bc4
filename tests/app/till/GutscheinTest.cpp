// Selling a voucher at the till: the voucher dialog, the stored voucher,
// the printed voucher and the booked position, through the till window.
#include "PrintingTillFixture.h"

#include "app/layouts/Vorlagen.h"
#include "app/till/window/Gutschein.h"
#include "app/till/dialogs/frmKasseGutschein.h"
#include "app/till/window/frmKasse.h"
#include "platform/print/PrintSink.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Render.h"
#include "platform/proplist/PropertyList.h"
#include "platform/ui/ToolBar.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using vtr::print::Document;
using vtr::print::TextOp;

namespace {

// Returns the first text on any page that matches completely, or null. The pointer leads into the
// document and is no longer valid once the recorded job is cleared.
const TextOp *find(const Document &doc, const QString &text)
{
    for (const auto &page : doc.pages)
        for (const auto &op : page.ops)
            if (const auto *t = std::get_if<TextOp>(&op); t && t->text == text)
                return t;
    return nullptr;
}

} // namespace

class GutscheinTest : public PrintingTillFixture<> {
protected:
    void SetUp() override
    {
        PrintingTillFixture::SetUp();
        GlobalData &g = G();
        g.VollerSteuerSatz = 19;
        g.HalberSteuerSatz = 7;
        // These company lines and the tax number are what the printed header and info block are
        // compared with later, so they are set before the till is opened.
        g.FirmaRecord.Kopf1 = QStringLiteral("Getränke Lindner");
        g.FirmaRecord.Kopf2 = QStringLiteral("Hauptstraße 4");
        g.FirmaRecord.Kopf3 = QStringLiteral("12345 Musterstadt");
        g.FirmaRecord.USt = QStringLiteral("DE123456789");
        openTill();
    }

    // Changes the layout file itself, which is read again for the next voucher. Keys not named
    // keep their value, so a second call in the same test builds on the first.
    void changeLayout(const std::vector<std::pair<const char *, QVariant>> &values)
    {
        vtr::proplist::PropertyList l;
        const QString path = folder + QString::fromLatin1(GutscheinVorlage);
        ASSERT_TRUE(LoadVorlage(l, path));
        for (const auto &[key, value] : values)
            l.item(QString::fromLatin1(key)).setValue(value);
        ASSERT_TRUE(SaveVorlage(l, path));
    }

    // The cashier fills in the dialog and confirms it.
    void dialogEnters(const QString &gruppe, const QString &name, const QString &betrag, const QString &satz)
    {
        // Holds copies of the texts because the dialog opens only after this method has returned.
        // The script remains registered, so several sales can follow one call.
        modal.on(QStringLiteral("frmKasseGutschein"), [=](QDialog &d) {
            auto &f = static_cast<frmKasseGutschein &>(d);
            f.cboWarenGruppe->setEditText(gruppe);
            f.txtName->setText(name);
            f.txtBetrag->setText(betrag);
            f.cboSteuerSatz->setEditText(satz);
            f.cmdOK->click();
        });
    }
    // Goes through the toolbar like a click by the cashier, so the function switch, the dialog,
    // the printing and the booking are all included.
    void sell() { kasse->mainToolBar_ToolClick({QStringLiteral("popFunction"), QStringLiteral("FileNewGutschein"), {}}); }

    int gutscheine() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Gutscheine")).toInt(); }
    // Expects a single recorded job. A test that sells more than once has to clear the jobs in
    // between, which also ends the life of the reference returned here.
    const Document &lastDocument()
    {
        EXPECT_EQ(recorder->jobs.size(), 1u);
        return recorder->jobs.back().document;
    }
};

// With four price decimals and RoundDecimal the voucher's value is an amount:
// two decimals on the voucher, in the list's line total and the till's
// total; the list's unit price keeps the price format.
TEST_F(GutscheinTest, FourPriceDecimalsPrintTheValueWithTwo)
{
    G().DecimalStellen = 4;
    G().VKPreisFormat = QStringLiteral("###0.0000");
    G().RoundDecimal = true;
    dialogEnters(QStringLiteral("Geschenke"), QStringLiteral("Geburtstagsgutschein"), QStringLiteral("25"),
                 QStringLiteral("7,0"));
    sell();
    ASSERT_EQ(gutscheine(), 1);
    EXPECT_TRUE(lastDocument().texts().contains(QStringLiteral("Im Wert von: 25,00 €")))
        << lastDocument().texts().join('\n').toStdString();
    ASSERT_EQ(kasse->lvwBestellung->topLevelItemCount(), 1);
    // Column 4 is the unit price in the four-decimal price format, column 5 the line total, which
    // is an amount and is shown with two.
    EXPECT_EQ(kasse->lvwBestellung->topLevelItem(0)->text(4), "25,0000");
    EXPECT_EQ(kasse->lvwBestellung->topLevelItem(0)->text(5), "25,00");
    EXPECT_EQ(kasse->lblGesamt->text(), "25,00");
}

TEST_F(GutscheinTest, ConfirmedVoucherIsStoredPrintedAndBooked)
{
    dialogEnters(QStringLiteral("Geschenke"), QStringLiteral("Geburtstagsgutschein"), QStringLiteral("25"),
                 QStringLiteral("7,0"));
    sell();
    ASSERT_EQ(gutscheine(), 1);
    vtr::db::Recordset v = db().openRecordset(QStringLiteral("SELECT * FROM Gutscheine"));
    // The number that ties everything together: the stored voucher, the position's serial number
    // and two places on the paper must all show it.
    const qint32 nummer = v.value(QStringLiteral("GutscheinID")).toInt();
    EXPECT_EQ(v.currency(QStringLiteral("Betrag")), vtr::Currency::fromDouble(25));
    EXPECT_EQ(v.value(QStringLiteral("SteuerSatz")).toDouble(), 7.0);
    EXPECT_EQ(v.text(QStringLiteral("WarenGruppe")), "Geschenke");
    EXPECT_EQ(v.text(QStringLiteral("Name")), "Geburtstagsgutschein");
    EXPECT_EQ(v.value(QStringLiteral("Datum")).toDate(), QDate::currentDate());

    ASSERT_EQ(offen(), 1);
    vtr::db::Recordset b = db().openRecordset(QStringLiteral("SELECT * FROM Bestellung"));
    EXPECT_EQ(b.text(QStringLiteral("ArtikelNummer")), "401-Gutschein");
    EXPECT_EQ(b.value(QStringLiteral("Buchungs_Menge")).toInt(), 1);
    EXPECT_EQ(b.text(QStringLiteral("Einheit")), "Stück");
    // The position carries the voucher's number in the serial number field, which leads from the
    // open order back to the Gutscheine row.
    EXPECT_EQ(b.text(QStringLiteral("SNNummer")), QString::number(nummer));
    EXPECT_EQ(b.text(QStringLiteral("WarenGruppe")), "Geschenke");
    EXPECT_EQ(b.text(QStringLiteral("ArtikelName")), "Geburtstagsgutschein");
    EXPECT_EQ(b.value(QStringLiteral("SteuerSatz")).toDouble(), 7.0);
    EXPECT_EQ(b.currency(QStringLiteral("VKPreis_Rabatt")), vtr::Currency::fromDouble(25));
    EXPECT_EQ(kasse->lvwBestellung->topLevelItemCount(), 1);
    EXPECT_EQ(kasse->lblGesamt->text(), "25,00");

    const Document &doc = lastDocument();
    EXPECT_EQ(recorder->jobs[0].printer, "Bondrucker");
    const QStringList t = doc.texts();
    const int row = t.indexOf(QStringLiteral("Gutschein Nr:"));
    // Stops here if the label is missing: indexOf would return -1, and the next line would compare
    // the very first text of the page.
    ASSERT_GE(row, 0);
    // The value of an info row is printed directly after its label, so it is the next entry in the
    // list of texts.
    EXPECT_EQ(t.value(row + 1), QString::number(nummer));
    EXPECT_TRUE(t.contains(QStringLiteral("Gutschein - Nr.") + QString::number(nummer)));
    EXPECT_TRUE(t.contains(QStringLiteral("Im Wert von: 25,00 €")));
    EXPECT_TRUE(t.contains(QStringLiteral("Geburtstagsgutschein")));
    EXPECT_TRUE(find(doc, QStringLiteral("Getränke Lindner"))->font.bold());
}

// The dialog shows the presets and checks its entries before it confirms.
TEST_F(GutscheinTest, DialogPresetsAndChecks)
{
    G().WaehrungsSymbol = QStringLiteral("EUR");
    std::vector<QString> seen;
    modal.on(QStringLiteral("frmKasseGutschein"), [&](QDialog &d) {
        auto &f = static_cast<frmKasseGutschein &>(d);
        // The presets are read before the cases below overwrite the fields, and compared only
        // after the sale has returned.
        seen = {f.cboWarenGruppe->currentText(), f.txtName->text(), f.txtBetrag->text(),
                f.cboSteuerSatz->currentText(), f.lblWaehrung->text()};
        struct Case {
            QString gruppe, name, betrag, satz, message;
        };
        // Each row has one wrong field and three good ones, so the message shows which check
        // answered. Blanks count as empty, and a text that is no number gets a different message
        // from 0 or a negative amount.
        const Case cases[] = {
            {" ", "X", "5", "19", "Sie müssen eine Warengruppe für diesen Gutschein eingeben."},
            {"Gutschein", "  ", "5", "19", "Sie müssen eine Bezeichnung für diesen Gutschein eingeben."},
            {"Gutschein", "X", "abc", "19", "Sie müssen ein gültigen Betrag für diesen Gutschein eingeben."},
            {"Gutschein", "X", "0", "19", "Sie müssen ein Betrag größer 0,00 für den Gutschein eingeben."},
            {"Gutschein", "X", "-5", "19", "Sie müssen ein Betrag größer 0,00 für den Gutschein eingeben."},
            {"Gutschein", "X", "5", "viel", "Sie müssen ein gültigen Steuersatz für diesen Gutschein eingeben."},
        };
        for (const Case &c : cases) {
            f.cboWarenGruppe->setEditText(c.gruppe);
            f.txtName->setText(c.name);
            f.txtBetrag->setText(c.betrag);
            f.cboSteuerSatz->setEditText(c.satz);
            // One more message than before means that a click reports a single fault and stops
            // there.
            const size_t before = ui.ui().messages.size();
            f.cmdOK->click();
            ASSERT_EQ(ui.ui().messages.size(), before + 1) << c.message.toStdString();
            EXPECT_EQ(ui.ui().messages.back().text, c.message);
            EXPECT_EQ(ui.ui().messages.back().title, "Systemmeldung...");
            // A refused entry keeps the dialog open, which is why the loop can go on in the same
            // dialog.
            EXPECT_TRUE(f.isVisible());
        }
        // Escape cancels
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    sell();
    // The group is preset, the name is empty, the amount is zero, and the tax rate shows the full
    // rate of 19 with one decimal. The currency label follows the symbol set above.
    EXPECT_EQ(seen, (std::vector<QString>{"Gutschein", "", "0,00", "19,0", "EUR"}));
    // cancelled: nothing written, printed or booked
    EXPECT_EQ(gutscheine(), 0);
    EXPECT_EQ(offen(), 0);
    EXPECT_TRUE(recorder->jobs.empty());
}

// The function stays silent when switched off: no dialog, no voucher and no message.
TEST_F(GutscheinTest, SwitchedOffDoesNothing)
{
    G().GutscheinErstellen = false;
    sell();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmKasseGutschein")), 0);
    EXPECT_EQ(gutscheine(), 0);
    EXPECT_TRUE(ui.ui().messages.empty());
}

// Customer rules never change a voucher's value.
TEST_F(GutscheinTest, EveryCustomerPaysTheFullValue)
{
    struct Kunde {
        int preisGruppe;
        int rabatt;
        bool ek;
    };
    // One rule at a time: price group 1, price group 2, ten percent discount, and sale at purchase
    // price. If the rules applied, the third would make 36 out of 40, and the last would take the
    // voucher's purchase price, which is zero.
    for (const Kunde k : {Kunde{1, 0, false}, Kunde{2, 0, false}, Kunde{0, 10, false}, Kunde{0, 0, true}}) {
        SitzungRecordType &s = G().SitzungRecord;
        s.PreisGruppe = k.preisGruppe;
        s.Rabatt = k.rabatt;
        s.EKPreis = k.ek;
        dialogEnters(QStringLiteral("Gutschein"), QStringLiteral("Gutschein"), QStringLiteral("40"),
                     QStringLiteral("19"));
        sell();
    }
    EXPECT_EQ(offen(), 4);
    // Counts the positions by their price after discount, so a single changed one brings the
    // number below 4.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE VKPreis_Rabatt = 40")).toInt(), 4);
    // four numbers, none twice
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT SNNummer) FROM Bestellung")).toInt(), 4);
}

// The voucher's position keeps nothing of the article booked before it:
// one piece without stock, texts, serial number or discount, at its value.
TEST_F(GutscheinTest, PositionKeepsNothingOfTheLastArticle)
{
    // Fills the global record with values that differ from those expected below. Whatever the
    // voucher's position took over from it would show up in a check, and that is why Aktiv is
    // false here while the others are true.
    ArtikelRecordType &last = G().ArtikelRecord;
    last.Nummer = QStringLiteral("4711");
    last.LangText = QStringLiteral("lang");
    last.Einheit = QStringLiteral("kg");
    last.Menge = 0.5;
    last.Buchungs_Menge = 3;
    last.EKPreis = vtr::Currency::fromDouble(1.5);
    last.Rabatt = last.PreisAngabe = last.VolumenAngabe = last.SNAngabe = last.LagerAktiv = true;
    last.Aktiv = false;
    last.SollBestand = 5;
    last.IstBestand = 2;
    last.SNNummer = QStringLiteral("SN-1");
    last.Zusatz1 = QStringLiteral("Z1");
    last.Zusatz2 = QStringLiteral("Z2");

    GutscheinRecordType v;
    v.Name = QStringLiteral("Geburtstagsgutschein");
    v.WarenGruppe = QStringLiteral("Geschenke");
    v.Betrag = vtr::Currency::fromDouble(25.5);
    v.SteuerSatz = 7;
    // Builds the position from the voucher and its number alone, without a window or a database.
    // The 12 has to replace the old "SN-1" as serial number.
    const ArtikelRecordType a = GutscheinArtikel(v, 12);
    EXPECT_EQ(a.Nummer, "401-Gutschein");
    EXPECT_EQ(a.Name, "Geburtstagsgutschein");
    EXPECT_EQ(a.WarenGruppe, "Geschenke");
    EXPECT_EQ(a.Buchungs_Menge, 1);
    EXPECT_EQ(a.Menge, 1.0);
    EXPECT_EQ(a.Einheit, "Stück");
    EXPECT_EQ(a.VKPreis, vtr::Currency::fromDouble(25.5));
    // All three sales prices hold the voucher's value, so it makes no difference which price group
    // the customer belongs to.
    EXPECT_EQ(a.VKPreis2, vtr::Currency::fromDouble(25.5));
    EXPECT_EQ(a.VKPreis3, vtr::Currency::fromDouble(25.5));
    EXPECT_EQ(a.EKPreis, vtr::Currency());
    EXPECT_EQ(a.SteuerSatz, vtr::Currency::fromDouble(7));
    EXPECT_EQ(a.SNNummer, "12");
    EXPECT_TRUE(a.Aktiv);
    // With these off, the position is excluded from discount and stock, and nothing asks for a
    // price, a volume or a serial number.
    EXPECT_FALSE(a.Rabatt || a.PreisAngabe || a.VolumenAngabe || a.SNAngabe || a.LagerAktiv);
    EXPECT_EQ(a.SollBestand, 0);
    EXPECT_EQ(a.IstBestand, 0);
    EXPECT_TRUE(a.LangText.isEmpty() && a.Zusatz1.isEmpty() && a.Zusatz2.isEmpty());
}

// A voucher that cannot be printed is not left behind with its balance,
// and its number is not given to the next voucher.
TEST_F(GutscheinTest, MissingLayoutRemovesTheVoucher)
{
    dialogEnters(QStringLiteral("Gutschein"), QStringLiteral("Erster"), QStringLiteral("10"), QStringLiteral("19"));
    sell();
    const qint32 erster = db().scalar(QStringLiteral("SELECT MAX(GutscheinID) FROM Gutscheine")).toInt();
    // voiding the position removes the row; the number is not reused
    db().execute(QStringLiteral("DELETE FROM Gutscheine"));
    db().execute(QStringLiteral("DELETE FROM Bestellung"));

    // From here the layout is missing. The voucher has already been given its number when this is
    // noticed, so its row has to be taken out again.
    ASSERT_TRUE(QFile::remove(folder + QString::fromLatin1(GutscheinVorlage)));
    recorder->jobs.clear();
    sell();
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text,
              "Der Gutschein kann nicht gedruckt werden, da das System die Druckvorlage nicht finden oder öffnen "
              "konnte.");
    EXPECT_EQ(ui.ui().messages[0].title, "Systemmeldung...");
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
    EXPECT_EQ(gutscheine(), 0);
    EXPECT_EQ(offen(), 0);
    EXPECT_TRUE(recorder->jobs.empty());

    // Puts the layout file back, so the same sale can now succeed.
    InstallVorlagen(folder);
    sell();
    const qint32 dritter = db().scalar(QStringLiteral("SELECT MAX(GutscheinID) FROM Gutscheine")).toInt();
    // If the first voucher has number 1, the failed one used 2 and the third gets 3. The gap shows
    // that a number once given out is not used again.
    EXPECT_EQ(dritter, erster + 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SNNummer FROM Bestellung")).toString(), QString::number(dritter));
}

// A voucher whose position could not be booked does not stay.
TEST_F(GutscheinTest, UnbookedVoucherIsRemoved)
{
    dialogEnters(QStringLiteral("Gutschein"), QStringLiteral("Gutschein"), QStringLiteral("10"), QStringLiteral("19"));
    vtr::print::PrintSurface printer;
    vtr::proplist::PropertyList layout;
    // Called directly with a booking step that does nothing. The voucher is printed, no position
    // follows, and the row must be gone afterwards: printing comes before booking, and the missing
    // position decides about the removal.
    CreateGutschein({kasse, &printer, &layout, [] {}});
    EXPECT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(gutscheine(), 0);
}

// The layout's font switches: the page font throughout, or the layout's
// sizes and bold for title and value, back to the page size afterwards.
TEST_F(GutscheinTest, PrinterFontAndLayoutFont)
{
    QImage logo = BeispielLogo();
    // Title and value get sizes of their own, 18 and 14, to tell them apart from the page font.
    // [SUMME] in the closing text is replaced by the value with its currency sign.
    changeLayout({{"kopfzeile_logo", logo}, {"formulartitel_fontsize", 18}, {"gutschein_fontsize", 14},
                  {"schlusstext_text", QStringLiteral("Wert [SUMME]")}});
    dialogEnters(QStringLiteral("Gutschein"), QStringLiteral("Für Anna"), QStringLiteral("25"), QStringLiteral("19"));
    sell();
    {
        // The reference lives only in this block, because the recorded jobs are cleared further
        // down.
        const Document &doc = lastDocument();
        const qint32 nr = db().scalar(QStringLiteral("SELECT MAX(GutscheinID) FROM Gutscheine")).toInt();
        const TextOp *titel = find(doc, QStringLiteral("Gutschein - Nr.") + QString::number(nr));
        ASSERT_TRUE(titel);
        EXPECT_TRUE(titel->font.bold());
        EXPECT_DOUBLE_EQ(titel->font.pointSizeF(), 18);
        const TextOp *wert = find(doc, QStringLiteral("Im Wert von: 25,00 €"));
        ASSERT_TRUE(wert);
        EXPECT_TRUE(wert->font.bold());
        EXPECT_DOUBLE_EQ(wert->font.pointSizeF(), 14);
        const TextOp *schluss = find(doc, QStringLiteral("Wert 25,00 €"));
        ASSERT_TRUE(schluss);
        EXPECT_FALSE(schluss->font.bold());
        // The date label is printed in the page font, so equal sizes show that the closing text
        // went back to it after the larger value line.
        EXPECT_DOUBLE_EQ(schluss->font.pointSizeF(), find(doc, QStringLiteral("Datum:"))->font.pointSizeF());
        bool picture = false;
        for (const auto &op : doc.pages[0].ops)
            picture = picture || std::holds_alternative<vtr::print::PictureOp>(op);
        EXPECT_TRUE(picture);
    }

    // Logo, 18 and 14 are still in the file from the first change. The printer font setting has to
    // override all of them: plain text of size 9 throughout and no picture.
    changeLayout({{"page_useprinterfont", true}, {"page_fontname", QStringLiteral("Courier")}, {"page_fontsize", 9}});
    recorder->jobs.clear();
    sell();
    const Document &doc = lastDocument();
    for (const auto &op : doc.pages[0].ops) {
        EXPECT_FALSE(std::holds_alternative<vtr::print::PictureOp>(op));
        if (const auto *t = std::get_if<TextOp>(&op)) {
            EXPECT_FALSE(t->font.bold()) << t->text.toStdString();
            EXPECT_DOUBLE_EQ(t->font.pointSizeF(), 9) << t->text.toStdString();
        }
    }
}

// Without the header the info block still starts left aligned; empty
// header lines keep their place; without info rows the title follows
// two lines below the info block's top.
TEST_F(GutscheinTest, HeaderAndInfoBlockSwitches)
{
    // The second of three header lines is empty, to see whether the third one moves up.
    G().FirmaRecord.Kopf2.clear();
    changeLayout({{"kopfzeile_visible", true}, {"infofeld_auftragnr_visible", true},
                  {"infofeld_bearbeiter_visible", true}, {"infofeld_datum_visible", true},
                  {"infofeld_ust_visible", true}, {"infofeld_ust_text", QStringLiteral("USt-IdNr.:")}});
    // Clears the jobs first so that exactly one document is there after the sale. The texts are
    // returned as a copy and outlast the next clearing; pointers from find() do not.
    const auto textsOf = [this] {
        recorder->jobs.clear();
        sell();
        return lastDocument().texts();
    };
    dialogEnters(QStringLiteral("Gutschein"), QStringLiteral("Für Anna"), QStringLiteral("25"), QStringLiteral("19"));
    QStringList t = textsOf();
    // Kopf1, the empty Kopf2 as an empty line, Kopf3
    const TextOp *kopf1 = find(lastDocument(), QStringLiteral("Getränke Lindner"));
    const TextOp *kopf3 = find(lastDocument(), QStringLiteral("12345 Musterstadt"));
    ASSERT_TRUE(kopf1 && kopf3);
    // Two line heights lie between the first and the third header line, so the empty one still
    // takes up its row. The 2 allows for rounding of the positions.
    EXPECT_NEAR(kopf3->box.top() - kopf1->box.top(), 2 * kopf3->box.height(), 2);
    EXPECT_EQ(t.value(t.indexOf(QStringLiteral("Bearbeiter:")) + 1), "Erika Muster");
    EXPECT_EQ(t.value(t.indexOf(QStringLiteral("Datum:")) + 1), QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_EQ(t.value(t.indexOf(QStringLiteral("USt-IdNr.:")) + 1), "DE123456789");

    // Header and info rows are all off, while the header alignment is set to 3. The blank line
    // checked below still has to start at the info block's top.
    changeLayout({{"kopfzeile_visible", false}, {"kopfzeile_align", 3}, {"infofeld_auftragnr_visible", false},
                  {"infofeld_bearbeiter_visible", false}, {"infofeld_datum_visible", false},
                  {"infofeld_ust_visible", false}, {"infofeld_top", 4.0}});
    t = textsOf();
    EXPECT_FALSE(t.contains(QStringLiteral("Getränke Lindner")));
    EXPECT_FALSE(t.contains(QStringLiteral("Datum:")));
    const Document &doc = lastDocument();
    const qint32 nr = db().scalar(QStringLiteral("SELECT MAX(GutscheinID) FROM Gutscheine")).toInt();
    const TextOp *titel = find(doc, QStringLiteral("Gutschein - Nr.") + QString::number(nr));
    ASSERT_TRUE(titel);
    // the blank line and the empty line before the title
    const TextOp *blank = find(doc, QStringLiteral(" "));
    ASSERT_TRUE(blank);
    // The top of 4.0 from the layout corresponds to 4.0 * 544 = 2176 in the document's units.
    EXPECT_NEAR(blank->box.top(), 4.0 * 544, 2);
    // The title stands two line heights below the blank line: one for the blank line itself and
    // one for the empty line after it.
    EXPECT_NEAR(titel->box.top() - blank->box.top(), 2 * blank->box.height(), 2);
}

// A sold voucher as PDF and PNG for a reviewer.
TEST_F(GutscheinTest, RenderedForReview)
{
    QImage logo = BeispielLogo();
    // Sets the resolution so that the logo prints 3 cm wide: 300 pixels would give 10000 dots per
    // metre. The height uses the width as well, which keeps the pixels square and the picture
    // undistorted.
    logo.setDotsPerMeterX(qRound(logo.width() / 0.03));
    logo.setDotsPerMeterY(qRound(logo.width() / 0.03));
    changeLayout({{"kopfzeile_logo", logo}, {"kopfzeile_logo_left", 2.3}, {"kopfzeile_top", 2.6}, {"infofeld_top", 5.0}});
    dialogEnters(QStringLiteral("Gutschein"), QStringLiteral("Geschenkgutschein für Anna"), QStringLiteral("25"),
                 QStringLiteral("19"));
    sell();
    const Document &doc = lastDocument();
    const QString pdf = vtr::test::reviewDir() + QStringLiteral("/Gutschein.pdf");
    ASSERT_TRUE(vtr::print::writePdf(doc, pdf));
    const QImage page = vtr::print::renderPageImage(doc, 0, 200);
    ASSERT_FALSE(page.isNull());
    ASSERT_TRUE(page.save(vtr::test::reviewDir() + QStringLiteral("/Gutschein.png")));
    // The PDF must have as many pages as the recorded document, so none is lost or added in
    // writing it.
    EXPECT_EQ(vtr::test::pdfPageCount(pdf), doc.pageCount());
    const QString shown = doc.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("Geschenkgutschein für Anna"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("25,00"))) << shown.toStdString();
    // Looks at the middle third of the page's top eighth; a page of 900 by 1600 pixels would give
    // the area from x 300, 300 wide and 200 high. The text checks cannot notice a missing picture,
    // this one looks at the pixels.
    EXPECT_TRUE(vtr::test::showsSomething(page, QRect(page.width() / 3, 0, page.width() / 3, page.height() / 8)));
}
