/*
 * These tests build the setup dialog, drive its widgets as a user would and compare the result
 * with the settings store, the Colors table and the shared state in G(). Plain conversion
 * functions are checked first, because the dialog shows and writes its values by the same rules.
 * Stored values are read when frmSetup is constructed, so a test writes its settings and rows
 * before that line. Message boxes, input boxes, printers and serial ports are replaced by scripted
 * or recorded ones, which must be prepared before the click that uses them.
 */
#include "ShellFixture.h"

#include "app/core/Helpers.h"
#include "app/core/Settings.h"
#include "app/core/Startup.h"
#include "app/shell/ButtonBar.h"
#include "app/shell/SetupCatalogue.h"
#include "app/shell/frmSetup.h"
#include "components/bars/VTRNTitleBar.h"
#include "platform/print/Printers.h"
#include "platform/serial/PseudoTerminal.h"
#include "platform/ui/Events.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace shelltest;

// ---- Display and write rules --------------------------------------------

TEST(SetupCatalogue, DisplayAndWriteRules)
{
    using namespace setup;
    // The second argument is the fallback rate. A whole number gains one decimal, so "19" becomes
    // "19,0" and the fallback "16,0" is ignored; text that is no number, or only blanks, gives the
    // fallback unchanged.
    EXPECT_EQ(ShownTaxRate("7", "7,0"), "7,0");
    EXPECT_EQ(ShownTaxRate("19", "16,0"), "19,0");
    EXPECT_EQ(ShownTaxRate("abc", "7,0"), "7,0");
    EXPECT_EQ(ShownTaxRate("  ", "16,0"), "16,0");
    // Writing is looser than showing: an empty field becomes the default, but "-5" is stored as
    // typed, without a sign check or an added decimal.
    EXPECT_EQ(WrittenTaxRate("", "7,0"), "7,0");
    EXPECT_EQ(WrittenTaxRate("-5", "7,0"), "-5");

    EXPECT_EQ(ShownWholeNumber("3", "2"), "3");
    EXPECT_EQ(ShownWholeNumber("4,5", "2"), "4"); // halves to even
    EXPECT_EQ(ShownWholeNumber("3,5", "2"), "4");
    EXPECT_EQ(ShownWholeNumber("x", "32"), "32");
    // low and high are inclusive bounds. value is what goes to the settings, replaceField says
    // whether the visible field must be overwritten as well. The two are separate because some
    // input is corrected in the store only.
    struct Case {
        const char *field;
        int low, high;
        const char *def;
        const char *written;
        bool replaced;
    } cases[] = {
        {"5", 2, 4, "2", "2", true},     {"x", 2, 4, "2", "2", false},   {"3,4", 2, 4, "2", "3,4", false},
        {"300", 0, 255, "32", "32", true}, {"-1", 0, 255, "32", "32", true}, {"255", 0, 255, "32", "255", false},
    };
    // Three outcomes are covered. "5" lies outside 2 to 4, so "2" is written and the field is
    // replaced. "x" is no number, so "2" is written but the field keeps "x". "3,4" lies inside the
    // range and is written unrounded, although showing a number rounds it.
    for (const Case &c : cases) {
        const WrittenNumber n = WrittenWholeNumber(c.field, c.low, c.high, c.def);
        EXPECT_EQ(n.value, c.written) << c.field;
        EXPECT_EQ(n.replaceField, c.replaced) << c.field;
    }

    // Three readings of a stored switch, not interchangeable. The first accepts anything except
    // "0" and empty text, even a word. The second trims and then wants "1". The third compares
    // without trimming, so " 1" counts as off.
    EXPECT_TRUE(ShownNotZeroNorEmpty("-1"));
    EXPECT_TRUE(ShownNotZeroNorEmpty("ja"));
    EXPECT_FALSE(ShownNotZeroNorEmpty("0"));
    EXPECT_FALSE(ShownNotZeroNorEmpty(""));
    EXPECT_TRUE(ShownTrimmedOne(" 1 "));
    EXPECT_FALSE(ShownExactlyOne(" 1"));
    EXPECT_EQ(ShownSteuerText("  "), "Ust");

    // Empty text means position 0, while an unknown number such as "2" gives -1, which leaves the
    // combo box without a selection. Writing does not hide that state: -1 goes out as "-1".
    EXPECT_EQ(ShownBruttoNetto(""), 0);
    EXPECT_EQ(ShownBruttoNetto("1"), 1);
    EXPECT_EQ(ShownBruttoNetto("2"), -1);
    EXPECT_EQ(WrittenListPosition(-1), "-1");
    // The printer type is trimmed before it is read, and an unknown number or a word falls back to
    // 0.
    EXPECT_EQ(ShownDruckerTyp(" 2 "), 2);
    EXPECT_EQ(ShownDruckerTyp("7"), 0);
    EXPECT_EQ(ShownDruckerTyp("Wort"), 0);
    // The second argument is the highest port the list offers. 10 is above 9 and falls back to 0,
    // while 13 with a limit of 13 is still accepted. Unlike the printer type, a leading blank is
    // not trimmed here, so " 3" also gives 0.
    EXPECT_EQ(ShownPort("10", 9), 0);
    EXPECT_EQ(ShownPort("13", 13), 13);
    EXPECT_EQ(ShownPort(" 3", 9), 0);

    // Without printers there is no selection. A blank name takes the first entry, an exact match
    // its own position, and an unknown name the last entry, so "b" among A, B and C gives 2.
    EXPECT_EQ(SelectedPrinter({}, "A"), -1);
    EXPECT_EQ(SelectedPrinter({"A", "B", "C"}, " "), 0);
    EXPECT_EQ(SelectedPrinter({"A", "B", "C"}, "B"), 1);
    EXPECT_EQ(SelectedPrinter({"A", "B", "C"}, "b"), 2); // exact, case included

    // The result has three states: on for "-1" and "1", off for "0", and no value for empty text.
    // A caller has to handle the missing value before using the bool.
    EXPECT_EQ(KassenFunctionValue("-1"), std::optional<bool>(true));
    EXPECT_EQ(KassenFunctionValue("1"), std::optional<bool>(true));
    EXPECT_EQ(KassenFunctionValue("0"), std::optional<bool>(false));
    EXPECT_EQ(KassenFunctionValue(""), std::nullopt);
    EXPECT_EQ(KassenFunctions().size(), 23u);

    // The function filters one typed character: it returns the character to insert, which may
    // differ from the key pressed, or nothing when the key is to be dropped. The minus sign
    // passes, which fits "-5" being writable as a rate.
    EXPECT_EQ(TaxRateKey('.'), std::optional<QChar>(','));
    EXPECT_EQ(TaxRateKey('a'), std::nullopt);
    EXPECT_EQ(TaxRateKey('-'), std::optional<QChar>('-'));

    // The file name alone decides two things: the kind number handed to the layout editor, and
    // which of the dialog's printer boxes supplies its printer.
    EXPECT_EQ(KindOfFormular("Warenankauf.pld").art, 4);
    EXPECT_EQ(KindOfFormular("Quittung.pld").printer, FormularPrinter::Formular);
    EXPECT_EQ(KindOfFormular("Gutschein.pld").art, 2);
    EXPECT_EQ(KindOfFormular("Gutschein.pld").printer, FormularPrinter::Bon);
    EXPECT_EQ(KindOfFormular("Kassenabschluss.pld").printer, FormularPrinter::Kassenabschluss);
}

// ---- The dialog -----------------------------------------------------------

namespace {

// The fixture gives each test a known printer list and enough company data for a save to pass. A
// test about refused saves has to blank FIRMA/USt or the currency itself.
class SetupDialog : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        G().AppPfad = ProgramFolder();
        // The order of the names matters to the expectations below: "PDF" is first and is chosen
        // when no printer is stored, "Laser" is last and is chosen when the stored printer is
        // unknown.
        vtr::print::setPrinters(std::make_unique<vtr::print::FixedPrinterCatalog>(
            QStringList{"PDF", "Bon 80mm", "Laser"}, "PDF"));
        // The values a shop has filled, so that saving is not refused.
        WriteKonfig("GLOBAL", "WaehrungsSymbol", "EUR");
        WriteKonfig("FIRMA", "USt", "DE123");
    }
    void TearDown() override
    {
        // The opener is static and may hold a lambda that refers to a test's local variables.
        // Clearing it here keeps it from being called after those variables are gone.
        frmSetup::setFormularEditOpener(nullptr);
        vtr::print::setPrinters(nullptr);
        ShellFixture::TearDown();
    }
    int schemeCount() { return db.scalar("SELECT COUNT(*) FROM Colors;").toInt(); }
    QVariant colorsValue(const QString &sql) { return db.scalar(sql); }
    void noDatabase()
    {
        // This drops the program's own connection. The fixture's db stays usable, so a test can
        // still query the tables afterwards to see what the dialog did without a database.
        G().Datenbank.reset();
    }
};

// The colour dialog, scripted: answers with `colour`, or cancels.
void answerColour(vtr::ui::ModalScriptGuard &script, std::optional<QColor> colour, QString *title = nullptr,
                  QColor *start = nullptr)
{
    // The handler captures by value, so title and start are copied as pointers and their targets
    // must outlive the script's use. It stays registered for later colour dialogs too, and
    // registering again replaces the answer. The cast is unchecked and relies on the name
    // belonging to a QColorDialog.
    script.on("mainDlg", [=](QDialog &d) {
        auto &c = static_cast<QColorDialog &>(d);
        if (title)
            *title = c.windowTitle();
        if (start)
            *start = c.currentColor();
        if (colour) {
            c.setCurrentColor(*colour);
            c.accept();
        } else {
            c.reject();
        }
    });
}

} // namespace

TEST_F(SetupDialog, OpensWithTheStoredValues)
{
    // The values mix valid, unknown, empty and unreadable entries so that the fallbacks show up in
    // the widgets. Port "10" is used twice on purpose: the display list ends before it and shows
    // "nicht aktiv", while the drawer list has it as "LPT: 1".
    const struct {
        const char *section, *key, *value;
    } stored[] = {
        {"GLOBAL", "AbfrageProgrammEnde", "-1"},   {"GLOBAL", "AutoPresseUpdate", "0"},
        {"GLOBAL", "HalberSteuerSatz", "abc"},     {"GLOBAL", "VollerSteuerSatz", "19"},
        {"GLOBAL", "DecimalStellen", "3"},         {"GLOBAL", "EKPreisNettoAngabe", "2"},
        {"GLOBAL", "VKPreisNettoAngabe", "1"},     {"DRUCKER", "Default", "2"},
        {"DRUCKER", "BonDrucker", "Bon 80mm"},     {"DRUCKER", "FormularDrucker", "Gone"},
        {"KundenLCD", "Port", "10"},               {"KassenLade", "Port", "10"},
        {"KassenLade", "OpenCode", "27"},          {"KassenFunction", "BenutzerWechsel", "0"},
        {"KassenFunction", "ZwischenBericht", "1"}, {"KassenFunction", "KassenBestand", ""},
        {"KassenFunction", "Gutschrift", "-1"},
    };
    // This has to happen before the dialog is constructed; a later write would not reach its
    // widgets.
    for (const auto &v : stored)
        WriteKonfig(v.section, v.key, v.value);
    G().DisabledAskForNewArtikel = true;

    frmSetup dlg;
    EXPECT_EQ(dlg.windowTitle(), "Konfiguration...");
    EXPECT_EQ(dlg.mainButtonBar->itemKeys(), QStringList({"Global", "Firma", "Colors", "Geraete", "KassenFunction"}));
    EXPECT_EQ(dlg.sspTitle->text(), " Allgemeine Einstellungen");
    EXPECT_FALSE(dlg.sspGlobal->isHidden());
    EXPECT_TRUE(dlg.sspFirma->isHidden());
    EXPECT_TRUE(dlg.chkSysExit->isChecked());
    EXPECT_FALSE(dlg.chkPresseUpdate->isChecked());
    EXPECT_EQ(dlg.txtHalfSteuersatz->text(), "7,0");
    EXPECT_EQ(dlg.txtFullSteuersatz->text(), "19,0");
    EXPECT_EQ(dlg.txtDecimalStellen->text(), "3");
    EXPECT_EQ(dlg.txtSteuerText->text(), "Ust");
    // The stored "2" is neither of the two known positions, so the box opens without a selection
    // instead of falling back to the first entry.
    EXPECT_EQ(dlg.cboEKPreis->currentIndex(), -1);
    EXPECT_EQ(dlg.cboVKPreis->currentText(), "Netto");
    EXPECT_EQ(dlg.txtSteuerNummer->text(), "DE123");
    EXPECT_EQ(dlg.cboDruckerTyp->currentText(), "Formulardrucker");
    EXPECT_EQ(dlg.cboBonDrucker->currentText(), "Bon 80mm");
    EXPECT_EQ(dlg.cboFormularDrucker->currentText(), "Laser"); // unknown name: the last printer
    EXPECT_EQ(dlg.cboKassenabschlussDrucker->currentText(), "PDF");
    EXPECT_EQ(dlg.cboPortLCD->currentText(), "nicht aktiv");
    EXPECT_EQ(dlg.txtKundenLCDClearCode->text(), "32");
    EXPECT_EQ(dlg.cboKassenLade->currentText(), "LPT: 1");
    EXPECT_EQ(dlg.txtCodeLade->text(), "27"); // the stored code, not the proposed 112
    EXPECT_EQ(dlg.cboFormulare->currentText(), "Kassenbon.pld");
    EXPECT_EQ(dlg.cboFormulare->count(), 8);
    EXPECT_TRUE(dlg.chkDisabledAskForNewArtikel->isChecked());
    ASSERT_EQ(dlg.lvwFunction->topLevelItemCount(), 23);
    // Items are addressed by row, so the expectations depend on the order of the function list:
    // the four rows match BenutzerWechsel, ZwischenBericht, KassenBestand and Gutschrift as stored
    // above.
    const auto ticked = [&](int i) { return dlg.lvwFunction->topLevelItem(i)->checkState(0) == Qt::Checked; };
    EXPECT_FALSE(ticked(0));
    EXPECT_TRUE(ticked(1));
    EXPECT_FALSE(ticked(2)); // empty: unticked, and the next entries are still read
    EXPECT_TRUE(ticked(3));
    EXPECT_EQ(dlg.lvwFunction->topLevelItem(22)->text(0), "Minusbuchungen (Diverser Artikel als Minus buchen)");

    // Pane switch; the drawer port proposes 112 for "LPT: 1".
    dlg.mainButtonBar->item("Geraete")->click();
    EXPECT_EQ(dlg.sspTitle->text(), " Gerätesteuerung");
    EXPECT_FALSE(dlg.sspGeraete->isHidden());
    EXPECT_TRUE(dlg.sspGlobal->isHidden());
    // The box already stands at 10 from the stored port, and setting the same index again would
    // signal no change. Moving to 0 first makes the step to 10 a real change, which then
    // overwrites the stored 27.
    dlg.cboKassenLade->setCurrentIndex(0);
    dlg.cboKassenLade->setCurrentIndex(10);
    EXPECT_EQ(dlg.txtCodeLade->text(), "112");

    // Tax-rate typing: "." becomes ",", letters are dropped.
    dlg.txtHalfSteuersatz->clear();
    // Real key events are needed here, because setText would put the text in without passing the
    // key filter. "7.5ab" arrives as "7,5".
    QTest::keyClicks(dlg.txtHalfSteuersatz, "7.5ab");
    EXPECT_EQ(dlg.txtHalfSteuersatz->text(), "7,5");
    EXPECT_EQ(dlg.txtWaehrung->maxLength(), 3);

    // Each pane rendered for review.
    dlg.show();
    for (const QString &key : dlg.mainButtonBar->itemKeys()) {
        dlg.mainButtonBar->item(key)->click();
        dlg.grab().save(vtr::test::reviewDir() + "/setup_" + key + ".png");
    }
}

TEST_F(SetupDialog, SavingWritesEveryKeyInItsForm)
{
    // "Gone" is not in the printer list, so the dialog opens on the last printer. Saving then
    // stores "Laser", although the user never touched that box.
    WriteKonfig("DRUCKER", "BonDrucker", "Gone");
    WriteKonfig("KassenFunction", "Rabatt", "0");
    frmSetup dlg;
    dlg.txtDBPath->setText("  /daten/  ");
    dlg.chkLoginProOrder->setChecked(true);
    dlg.txtDecimalStellen->setText("5");
    dlg.txtDecimalStellenEK->setText("x");
    dlg.txtHalfSteuersatz->setText("");
    dlg.txtKundenLCDClearCode->setText("300");
    dlg.txtSteuerNummer->setText("  DE999 ");
    dlg.cboPortLCD->setCurrentIndex(3);
    // Port first, code second: choosing a port can put a proposed code in the field, which would
    // overwrite a code typed earlier.
    dlg.cboKassenLade->setCurrentIndex(13);
    dlg.txtCodeLade->setText("abc");
    dlg.lvwFunction->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    // The flag is cleared so that the 1 expected after the click can come only from this save.
    G().NeustartNoetig = 0;
    dlg.cmdOK->click();
    EXPECT_EQ(G().NeustartNoetig, 1);
    EXPECT_TRUE(ui.ui().messages.empty());
    // The table covers touched and untouched fields. Text is trimmed, as "  /daten/  " shows;
    // check boxes become "1" or "0"; ports are stored as list positions. The decimal places "5"
    // and "x" both end as "2", and the clear code 300 becomes 32. The drawer code "abc" is stored
    // as typed, since its range is checked by the drawer test and not by saving.
    const struct {
        const char *section, *key, *value;
    } written[] = {
        {"GLOBAL", "DBPath", "/daten/"},
        {"GLOBAL", "AbfrageLoginProOrder", "1"},
        {"GLOBAL", "AbfrageProgrammEnde", "0"},
        {"GLOBAL", "DecimalStellen", "2"},
        {"GLOBAL", "DecimalStellenEKPreis", "2"},
        {"GLOBAL", "HalberSteuerSatz", "7,0"},
        // The fresh file had no full rate: the dialog shows and keeps the
        // 19 % that start-up uses, never an old 16 %.
        {"GLOBAL", "VollerSteuerSatz", "19,0"},
        {"GLOBAL", "SteuerText", "Ust"},
        {"GLOBAL", "EKPreisNettoAngabe", "0"},
        {"FIRMA", "USt", "DE999"},
        {"DRUCKER", "Default", "0"},
        {"DRUCKER", "BonDrucker", "Laser"},
        {"DRUCKER", "KassenabschlussDrucker", "PDF"},
        {"KundenLCD", "Port", "3"},
        {"KundenLCD", "ClearCode", "32"},
        {"KassenLade", "Port", "13"},
        {"KassenLade", "OpenCode", "abc"},
        {"KassenFunction", "BenutzerWechsel", "0"},
        {"KassenFunction", "Rabatt", "0"},
        {"KassenFunction", "MinusBuchung", "0"},
        {"SERVICE", "EnabledOrderSearch", "0"},
        {"DRUCKER", "PrintBruttoToFormular", "0"},
    };
    for (const auto &w : written)
        EXPECT_EQ(ReadKonfig(w.section, w.key), w.value) << w.section << "/" << w.key;
    // Replaced values show in their fields too.
    EXPECT_EQ(dlg.txtDecimalStellen->text(), "2");
    EXPECT_EQ(dlg.txtFullSteuersatz->text(), "19,0");
    EXPECT_EQ(dlg.txtKundenLCDClearCode->text(), "32");
}

TEST_F(SetupDialog, SaveChecksTaxNumberAndCurrency)
{
    WriteKonfig("FIRMA", "USt", "");
    {
        frmSetup dlg;
        dlg.show();
        dlg.txtDBPath->setText("/neu/");
        ui.ui().answers = {vtr::ui::Answer::No};
        // Starting from 1 shows that a refused save actively sets the flag back to 0 and does not
        // merely leave it alone.
        G().NeustartNoetig = 1;
        dlg.cmdOK->click();
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        EXPECT_EQ(lastMessage().title, "Systemmeldung...");
        EXPECT_EQ(lastMessage().icon, vtr::ui::Icon::Question);
        EXPECT_EQ(lastMessage().buttons, vtr::ui::Buttons::YesNo);
        EXPECT_TRUE(lastMessage().text.endsWith("verpflichtet.\r\n\r\nMöchten Sie dennoch ohne diese Eingaben fortfahren?"));
        EXPECT_EQ(G().NeustartNoetig, 0);
        EXPECT_TRUE(dlg.isVisible());
        // The edited path is still unwritten: the checks run before the first key is stored, so a
        // refusal leaves no half-saved settings.
        EXPECT_EQ(ReadKonfig("GLOBAL", "DBPath"), "");

        // Yes goes on to the currency check: blanks only are refused.
        dlg.txtWaehrung->setText("  ");
        ui.ui().answers = {vtr::ui::Answer::Yes};
        dlg.cmdOK->click();
        // The message list is not cleared in between. One question came from the first click, and
        // the second click adds the same question, now answered Yes, and the currency notice: 1 +
        // 2 = 3.
        ASSERT_EQ(ui.ui().messages.size(), 3u);
        EXPECT_EQ(lastMessage().text, "Sie müssen ein gültiges Währungssymbol eingeben.");
        EXPECT_EQ(lastMessage().icon, vtr::ui::Icon::Information);
        EXPECT_EQ(G().NeustartNoetig, 0);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(ReadKonfig("GLOBAL", "DBPath"), "");
    }
}

// A refused save shows the pane of the field that refused it, with the
// focus in that field, whichever pane the user was on.
TEST_F(SetupDialog, RefusedSaveGoesToTheFieldOnItsPane)
{
    WriteKonfig("FIRMA", "USt", "");
    frmSetup dlg;
    dlg.show();
    // Keyboard focus is given to widgets of the active window, so the dialog is activated before
    // focus is examined.
    QApplication::setActiveWindow(&dlg);
    dlg.mainButtonBar->item("KassenFunction")->click();
    ui.ui().answers = {vtr::ui::Answer::No};
    // A simulated mouse click can move the focus to the button, which click() does not. The focus
    // found afterwards must therefore have been set by the refusal.
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(dlg.sspFirma->isVisible());
    EXPECT_FALSE(dlg.sspKassenFunction->isVisible());
    EXPECT_EQ(dlg.focusWidget(), dlg.txtSteuerNummer);

    // With a tax number present the question is skipped, and the save reaches the currency check
    // directly. Empty text is refused there just like blanks.
    dlg.txtSteuerNummer->setText("DE123");
    dlg.txtWaehrung->setText("");
    dlg.mainButtonBar->item("Colors")->click();
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(lastMessage().text, "Sie müssen ein gültiges Währungssymbol eingeben.");
    EXPECT_TRUE(dlg.sspGlobal->isVisible());
    EXPECT_EQ(dlg.focusWidget(), dlg.txtWaehrung);
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(SetupDialog, CardTerminalFieldsShowCheckAndWriteTheirKeys)
{
    WriteKonfig("ECTerminal", "Host", "192.168.1.20");
    WriteKonfig("ECTerminal", "Port", "20007");
    WriteKonfig("ECTerminal", "Passwort", "123456");
    WriteKonfig("ECTerminal", "Waehrung", "978");
    frmSetup dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.mainButtonBar->item("Geraete")->click();
    EXPECT_EQ(dlg.txtZVTHost->text(), "192.168.1.20");
    EXPECT_EQ(dlg.txtZVTPasswort->text(), "123456");
    EXPECT_EQ(dlg.txtZVTPasswort->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dlg.grab().save(vtr::test::reviewDir() + "/setup_Geraete_terminal.png"));

    // Each case breaks one field: a port above 65535, a password with a letter and too few
    // characters, and a currency given as letters instead of a number.
    struct Case {
        QLineEdit *field;
        const char *typed;
        const char *message;
    };
    const Case refused[] = {
        {dlg.txtZVTPort, "70000", "Bitte geben Sie für das EC-Terminal einen Port zwischen 1 und 65535 ein."},
        {dlg.txtZVTPasswort, "12a4", "Das Passwort des EC-Terminals muss aus sechs Ziffern bestehen."},
        {dlg.txtZVTWaehrung, "EUR", "Bitte geben Sie für das EC-Terminal die Währung als Zahl ein (zum Beispiel 978 "
                                    "für Euro)."},
    };
    for (const Case &c : refused) {
        // The valid value is put back at the end of each round. Otherwise the next case could be
        // refused because of the previous field and show the wrong message.
        const QString before = c.field->text();
        c.field->selectAll();
        QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
        ui.ui().messages.clear();
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        ASSERT_EQ(ui.ui().messages.size(), 1u) << c.typed;
        EXPECT_EQ(lastMessage().text, QString::fromUtf8(c.message));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), c.field) << c.typed;
        EXPECT_EQ(ReadKonfig("ECTerminal", "Host"), "192.168.1.20"); // nothing written
        c.field->setText(before);
    }

    // Selecting everything first makes the typed text replace the old value instead of being added
    // to it. The blanks around the host are removed on saving, and the password and currency,
    // restored by the loop, are written back unchanged.
    dlg.txtZVTHost->selectAll();
    QTest::keyClicks(dlg.txtZVTHost, " 10.0.0.7 ");
    dlg.txtZVTPort->selectAll();
    QTest::keyClicks(dlg.txtZVTPort, "22000");
    ui.ui().messages.clear();
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(ReadKonfig("ECTerminal", "Host"), "10.0.0.7");
    EXPECT_EQ(ReadKonfig("ECTerminal", "Port"), "22000");
    EXPECT_EQ(ReadKonfig("ECTerminal", "Passwort"), "123456");
    EXPECT_EQ(ReadKonfig("ECTerminal", "Waehrung"), "978");
}

TEST_F(SetupDialog, GrossPriceSwitchFollowsEachClickAndCancelRestoresIt)
{
    // A known starting value is needed because the check box acts on this shared flag at once,
    // before any save. Cancel has to bring back the value from when the dialog opened, while text
    // edits such as the path are simply dropped.
    G().PrintBruttoToFormular = false;
    {
        frmSetup dlg;
        dlg.chkPrintBruttoToFormular->click();
        EXPECT_TRUE(G().PrintBruttoToFormular);
        dlg.txtDBPath->setText("/nie/");
        dlg.cmdCancel->click();
        EXPECT_FALSE(G().PrintBruttoToFormular);
        EXPECT_EQ(G().NeustartNoetig, 0);
        EXPECT_EQ(ReadKonfig("GLOBAL", "DBPath"), "");
    }
    {
        // The second dialog takes the other way out: OK keeps the changed flag and also stores it
        // as "1".
        frmSetup dlg;
        dlg.chkPrintBruttoToFormular->click();
        dlg.cmdOK->click();
        EXPECT_TRUE(G().PrintBruttoToFormular);
        EXPECT_EQ(ReadKonfig("DRUCKER", "PrintBruttoToFormular"), "1");
    }
}

TEST_F(SetupDialog, WithoutDatabaseOnlyTheGeneralPaneAndAllKeysWritten)
{
    // These two belong to panes that are not offered without a database. They must come through
    // the save with their stored values, so the hidden fields have to be loaded as well; an
    // unloaded field would overwrite them.
    WriteKonfig("FIRMA", "Kopf2", "Hauptstraße 1");
    WriteKonfig("KassenLade", "OpenCode", "7");
    // Start-up's call only points at the data folder: no tax number or
    // currency is asked for there.
    WriteKonfig("FIRMA", "USt", "");
    WriteKonfig("GLOBAL", "WaehrungsSymbol", "");
    const int before = schemeCount();
    // With no scheme active, a save that still touched the table would become visible, because
    // saving normally makes one scheme active. The update must run before the connection is
    // dropped.
    db.execute("UPDATE Colors SET Aktiv=0;");
    noDatabase();
    frmSetup dlg;
    EXPECT_EQ(dlg.mainButtonBar->itemKeys(), QStringList({"Global"}));
    EXPECT_EQ(dlg.cboColors->count(), 0);
    dlg.cmdOK->click();
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(G().NeustartNoetig, 1);
    EXPECT_EQ(ReadKonfig("FIRMA", "Kopf2"), "Hauptstraße 1");
    EXPECT_EQ(ReadKonfig("KassenLade", "OpenCode"), "7");
    // This key was not stored by the test, yet saving writes it as "0" although its pane is
    // missing.
    EXPECT_EQ(ReadKonfig("KassenFunction", "Auftrag"), "0");
    EXPECT_EQ(schemeCount(), before);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Colors WHERE Aktiv=True;").toInt(), 0);
}

TEST_F(SetupDialog, LayoutEditorGetsKindAndShownPrinter)
{
    FormularEditRecordType seen;
    QWidget *owner = nullptr;
    bool enabledWhileOpen = true;
    vtr::ui::Pointer pointerWhileOpen = vtr::ui::Pointer::Normal;
    frmSetup dlg;
    // The opener stands in for the editor and runs inside the click. It copies the record and
    // notes button and pointer at that moment, since both are back to normal once the click
    // returns.
    frmSetup::setFormularEditOpener([&](QWidget *o) {
        seen = G().FormularEditRecord;
        owner = o;
        enabledWhileOpen = dlg.cmdEditFormular->isEnabled();
        pointerWhileOpen = vtr::ui::pointer();
    });
    dlg.cboFormulare->setCurrentText("Warenankauf.pld");
    dlg.cboFormularDrucker->setCurrentText("Bon 80mm"); // changed, not saved
    dlg.cmdEditFormular->click();
    EXPECT_EQ(seen.Vorlage, "Warenankauf.pld");
    EXPECT_EQ(seen.Art, 4);
    // The printer comes from the box as it is shown, not from the stored setting, which still
    // holds the old choice.
    EXPECT_EQ(seen.Drucker, "Bon 80mm");
    EXPECT_EQ(owner, &dlg);
    EXPECT_FALSE(enabledWhileOpen);
    EXPECT_TRUE(dlg.cmdEditFormular->isEnabled());
    // The hourglass while the editor opens, through the program's one pointer.
    EXPECT_EQ(pointerWhileOpen, vtr::ui::Pointer::Hourglass);
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    // Qt's override cursor is a stack, so a leftover entry would keep a wrong cursor on screen.
    // None may remain after the editor call.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    dlg.cboFormulare->setCurrentText("Kassenabschluss.pld");
    dlg.cmdEditFormular->click();
    EXPECT_EQ(seen.Art, 3);
    EXPECT_EQ(seen.Drucker, dlg.cboKassenabschlussDrucker->currentText());
}

TEST_F(SetupDialog, DisplayAndDrawerTests)
{
    vtr::serial::PseudoTerminal display;
    vtr::serial::PseudoTerminal drawer;
    // List positions 2 and 3 are tied to pseudo terminals whose output can be read back, and
    // position 5 to a path that does not exist, so that opening it fails.
    G().Geraete.setComPath(2, display.devicePath());
    G().Geraete.setComPath(3, drawer.devicePath());
    G().Geraete.setComPath(5, dir.filePath("no-such-port"));
    frmSetup dlg;

    dlg.cboPortLCD->setCurrentIndex(0);
    dlg.cmdLCDTest->click();
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Sie müssen ein gültigen Anschluß auswählen.");
    EXPECT_EQ(lastMessage().icon, vtr::ui::Icon::Information);

    dlg.cboPortLCD->setCurrentIndex(2);
    dlg.txtKundenLCDClearCode->setText("12");
    G().EnabledIMDisplayModus = true;
    dlg.cmdLCDTest->click();
    EXPECT_EQ(ui.ui().messages.size(), 1u);
    // The typed clear code 12 appears as the byte 0x0c after the second ESC. The explicit length
    // adds up as 5 control bytes, 20 characters, a carriage return, 20 characters and 3 closing
    // bytes, 49 in total.
    EXPECT_EQ(display.takeOutput(),
              QByteArray("\x1b=\x02\x1b\x0c    Vielen Dank     \r fuer Ihren Einkauf \x1b=\x01", 49));

    dlg.cboPortLCD->setCurrentIndex(5);
    dlg.cmdLCDTest->click();
    EXPECT_EQ(lastMessage().text, "Sie haben eine Anschlußnummer gewählt, welche nicht in Ihrem System verfügbar ist.");
    EXPECT_EQ(lastMessage().icon, vtr::ui::Icon::Critical);

    // The drawer test: refusals send nothing.
    const struct {
        int position;
        const char *code;
        const char *text;
    } refusals[] = {
        {0, "112", "Sie müssen ein gültigen Anschluß auswählen."},
        {12, "112", "In diesem Modus steht kein Test zur Verfügung. Die Kassenlade wird über die Schriftart Control "
                    "direkt von Ihrem Bondrucker geöffnet."},
        {3, "256", "Sie müssen ein gültigen Steuercode eingeben. Dieser liegt im Bereich zwischen 0 und 255."},
        {3, "-1", "Sie müssen ein gültigen Steuercode eingeben. Dieser liegt im Bereich zwischen 0 und 255."},
        {3, "abc", "Sie müssen ein gültigen Steuercode eingeben. Dieser liegt im Bereich zwischen 0 und 255."},
    };
    for (const auto &r : refusals) {
        dlg.cboKassenLade->setCurrentIndex(r.position);
        dlg.txtCodeLade->setText(r.code);
        dlg.cmdLadeTest->click();
        EXPECT_EQ(lastMessage().text, QString::fromUtf8(r.text)) << r.code;
        EXPECT_EQ(lastMessage().title, "Systemmeldung...");
    }
    EXPECT_TRUE(drawer.takeOutput().isEmpty());
    const size_t shown = ui.ui().messages.size();
    // The loop before left position 3 selected, so these codes go to the drawer terminal. 0 and
    // 255 are the accepted limits, and success shows no message.
    for (const char *code : {"112", "0", "255"}) {
        dlg.txtCodeLade->setText(code);
        dlg.cmdLadeTest->click();
    }
    EXPECT_EQ(ui.ui().messages.size(), shown);
    // Each code sends five bytes: ESC, the code, a zero byte, CR and LF. 112 is the letter p. The
    // length 15 must be given because the data contains zero bytes, at which a plain C string
    // would end.
    EXPECT_EQ(drawer.takeOutput(), QByteArray("\x1bp\x00\r\n\x1b\x00\x00\r\n\x1b\xff\x00\r\n", 15));

    dlg.cboKassenLade->setCurrentIndex(5);
    dlg.txtCodeLade->setText("112");
    dlg.cmdLadeTest->click();
    EXPECT_EQ(lastMessage().text, "Sie haben eine Anschlußnummer gewählt, welche nicht in Ihrem System verfügbar ist.");
}

TEST_F(SetupDialog, OpensThroughTheMainWindowsAreaTable)
{
    // Registration has to come first, as it puts the opener for the setup area into the table that
    // OpenAreaWindow uses.
    RegisterSetupWindow();
    ASSERT_TRUE(hasWindowOpener(Area::Setup));
    vtr::ui::ModalScriptGuard script;
    // The dialog runs modally inside OpenAreaWindow, so the click must be scripted beforehand;
    // without it the call would wait for a user. The restart flag then shows that the save really
    // ran.
    script.on("frmSetup", [](QDialog &d) { d.findChild<QPushButton *>("cmdOK")->click(); });
    G().NeustartNoetig = 0;
    OpenAreaWindow(Area::Setup, nullptr);
    EXPECT_EQ(G().NeustartNoetig, 1);
}

// ---- Colour schemes -------------------------------------------------------

TEST_F(SetupDialog, EmptyTableGetsTheActiveSchemeSilver)
{
    db.execute("DELETE FROM Colors;");
    frmSetup dlg;
    ASSERT_EQ(dlg.cboColors->count(), 1);
    EXPECT_EQ(dlg.cboColors->currentText(), "Silver");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Colors WHERE Name='Silver' AND Aktiv=True AND BC=13813442 AND "
                        "FC=16777215 AND PBC=16118256 AND TBC=9533303;")
                  .toInt(),
              1);
    // The preview maps the row's columns to widgets: BC is the title's background, TBC its shape,
    // FC its text. On the number buttons PBC is the first colour and TBC the second.
    EXPECT_EQ(dlg.Title->BackColor(), 13813442u);
    EXPECT_EQ(dlg.Title->ShapeColor(), 9533303u);
    EXPECT_EQ(dlg.Title->ForeColor(), 16777215u);
    EXPECT_EQ(dlg.Title->Caption(), "Nummernblock...");
    EXPECT_EQ(dlg.cmdNumber[14]->property("FirstColor").toUInt(), 16118256u);
    EXPECT_EQ(dlg.cmdNumber[14]->property("SecondColor").toUInt(), 9533303u);
}

// On a server too, where the schemes come in the order they were written
// although a change has moved a row.
class SetupDialogOnBoth : public vtr::test::OnBothBackends<SetupDialog> {};
// The bool parameter chooses the backend, so each TEST_P of this suite runs twice.
INSTANTIATE_TEST_SUITE_P(Backends, SetupDialogOnBoth, ::testing::Bool(), vtr::test::BackendName);

TEST_P(SetupDialogOnBoth, SelectionFollowsTheActiveRows)
{
    db.execute("DELETE FROM Colors;");
    for (const char *name : {"A", "B", "C"})
        db.execute("INSERT INTO Colors (Name, BC, FC, PBC, TBC, Aktiv) VALUES (?, 1, 2, 3, 4, False);",
                   {QString(name)});
    {
        frmSetup dlg; // none active: the first
        EXPECT_EQ(dlg.cboColors->currentText(), "A");
        // Saving while nothing is selected makes the first scheme active.
        dlg.cboColors->setCurrentIndex(-1);
        // Opening the dialog only selects "A" on screen. It is this save that marks the row
        // active, even with the box at -1.
        dlg.cmdOK->click();
        EXPECT_EQ(db.scalar("SELECT Name FROM Colors WHERE Aktiv=True;").toString(), "A");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Colors WHERE Aktiv=True;").toInt(), 1);
    }
    db.execute("UPDATE Colors SET Aktiv=True WHERE Name IN ('A', 'C');");
    {
        frmSetup dlg; // two active: the later one
        EXPECT_EQ(dlg.cboColors->currentText(), "C");
        dlg.cboColors->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so
        // the signal is sent by hand. Saving then has to clear both A and C, leaving B as the
        // single active row.
        emit dlg.cboColors->activated(1);
        dlg.cmdOK->click();
        EXPECT_EQ(db.scalar("SELECT Name FROM Colors WHERE Aktiv=True;").toString(), "B");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Colors WHERE Aktiv=True;").toInt(), 1);
    }
}

TEST_F(SetupDialog, NewSchemes)
{
    frmSetup dlg;
    const int before = schemeCount();
    // One answer is used per click, in this order: blanks only, cancelled, and the same name
    // twice. The first two must add no row.
    ui.ui().inputAnswers = {QString("   "), std::nullopt, QString("  Meer  "), QString("  Meer  ")};
    dlg.cmdNew->click();
    dlg.cmdNew->click();
    EXPECT_EQ(schemeCount(), before);
    ASSERT_FALSE(ui.ui().inputs.empty());
    EXPECT_EQ(ui.ui().inputs[0].title, "Farbschema erstellen...");
    EXPECT_EQ(ui.ui().inputs[0].prompt, "Geben Sie einen Namen für das neue Schema ein.");
    dlg.cmdNew->click();
    dlg.cmdNew->click(); // the same name again is another scheme
    EXPECT_EQ(schemeCount(), before + 2);
    // The highest ID is the row added last. Its name keeps the surrounding blanks, because blanks
    // are considered only when deciding whether a name was entered at all.
    const int id = db.scalar("SELECT MAX(ID) FROM Colors;").toInt();
    EXPECT_EQ(db.scalar("SELECT Name FROM Colors WHERE ID=?;", {id}).toString(), "  Meer  ");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Colors WHERE ID=? AND Aktiv=False AND BC=13813442 AND "
                        "PBC=16118256;",
                        {id})
                  .toInt(),
              1);
    // Entries carry "ID" plus the row number as their data. With two schemes of the same name,
    // this is what tells them apart.
    EXPECT_EQ(dlg.cboColors->currentData().toString(), QString("ID%1").arg(id));
    EXPECT_EQ(dlg.Title->BackColor(), 13813442u);
}

TEST_F(SetupDialog, ColourButtonsWriteAtOnce)
{
    db.execute("DELETE FROM Colors;");
    // Four different colours are stored so that a button writing to the wrong column would be
    // noticed.
    db.execute("INSERT INTO Colors (Name, BC, FC, PBC, TBC, Aktiv) VALUES ('Blau', ?, ?, ?, ?, True);",
               {0xC0D0E0, 0xFFFFFF, 0xF8F0E8, 0x906040});
    const int id = db.scalar("SELECT ID FROM Colors;").toInt();
    vtr::ui::ModalScriptGuard script;
    QString title;
    QColor start;
    {
        frmSetup dlg;
        dlg.mainButtonBar->item("Colors")->click();
        dlg.show();
        dlg.grab().save(vtr::test::reviewDir() + "/setup_colors_scheme.png");
        answerColour(script, std::nullopt, &title, &start);
        dlg.cmdBC->click(); // cancelled: nothing changes
        EXPECT_EQ(title, "Hintergrundfarbe auswählen");
        // Colours are stored with red in the lowest byte and blue in the highest. 0xC0D0E0 is
        // therefore red E0, green D0, blue C0, the reverse of how the hex number reads.
        EXPECT_EQ(start, QColor(0xE0, 0xD0, 0xC0)); // the colour the preview shows
        EXPECT_EQ(db.scalar("SELECT BC FROM Colors;").toInt(), 0xC0D0E0);

        // This answer replaces the cancelling one and serves the remaining colour buttons too. Red
        // 10, green 20, blue 30 is stored as 0x302010.
        answerColour(script, QColor(0x10, 0x20, 0x30), &title, &start);
        dlg.cmdBC->click();
        EXPECT_EQ(db.scalar("SELECT BC FROM Colors WHERE ID=?;", {id}).toInt(), 0x302010);
        EXPECT_EQ(dlg.Title->BackColor(), 0x302010u);
        EXPECT_EQ(dlg.sspBG->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));

        dlg.cmdTBC->click();
        EXPECT_EQ(title, "Panel Hintergrundfarbe auswählen");
        // The start colour is still the stored 0x906040, read as red 40, green 60, blue 90. The
        // background change before it must not have leaked into this column.
        EXPECT_EQ(start, QColor(0x40, 0x60, 0x90));
        EXPECT_EQ(dlg.Title->ShapeColor(), 0x302010u);
        EXPECT_EQ(dlg.cmdNumber[0]->property("SecondColor").toUInt(), 0x302010u);
        EXPECT_EQ(db.scalar("SELECT TBC FROM Colors;").toInt(), 0x302010);

        dlg.cmdPBC->click();
        EXPECT_EQ(title, "Panel Hintergrundfarbe auswählen");
        EXPECT_EQ(dlg.cmdNumber[3]->property("FirstColor").toUInt(), 0x302010u);
        dlg.cmdFC->click();
        EXPECT_EQ(title, "Fordergrundfarbe auswählen");
        EXPECT_EQ(dlg.Title->ForeColor(), 0x302010u);
        EXPECT_EQ(db.scalar("SELECT FC FROM Colors;").toInt(), 0x302010);

        dlg.grab().save(vtr::test::reviewDir() + "/setup_colors_edited.png");
        dlg.cmdCancel->click();
    }
    // Cancelling the dialog keeps what the colour buttons wrote.
    EXPECT_EQ(db.scalar("SELECT PBC FROM Colors;").toInt(), 0x302010);
}

TEST_F(SetupDialog, ASchemeDeletedMeanwhileRebuildsTheList)
{
    db.execute("INSERT INTO Colors (Name, BC, FC, PBC, TBC, Aktiv) VALUES ('Weg', 1, 2, 3, 4, False);");
    // The dialog has to be built before the row is deleted, so that its list still offers a scheme
    // the table no longer has.
    frmSetup dlg;
    const int count = dlg.cboColors->count();
    const int last = count - 1;
    db.execute("DELETE FROM Colors WHERE Name='Weg';");
    // 'Weg' was inserted last and is therefore the last entry. Choosing it makes the dialog look
    // the row up again; finding none, it reports this and reloads the list, which is then one
    // entry shorter.
    dlg.cboColors->setCurrentIndex(last);
    emit dlg.cboColors->activated(last);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Der angeforderte Datensatz konnte nicht gefunden werden. Wahrscheinlich wurde "
                                  "dieser durch einen anderen Benutzer gelöscht.\r\n\r\nDas System aktualisiert jetzt "
                                  "Ihre Ansicht.");
    EXPECT_EQ(dlg.cboColors->count(), count - 1);
}
