// The till float dialog and the cash deposit and withdrawal dialog.
#include "ClosingFixture.h"

#include "app/closing/frmKasseEinlage.h"
#include "app/closing/frmKasseWechselGeld.h"
#include "components/wizard/WizardPane.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The dialog leaves its amount in G().Wechselgeld, the value the till closing later writes into
// its row.
class WechselGeldDialog : public ClosingFixture {};

TEST_F(WechselGeldDialog, TheKeysTypeAtTheCaretAndTheCommaOnlyOnce)
{
    frmKasseWechselGeld dlg;
    dlg.show();
    EXPECT_EQ(dlg.wizPane->HeaderTitle(), "Wechselgeld...");
    // The whole text is selected on opening, so the first digit replaces it.
    EXPECT_EQ(dlg.txtInput->selectedText(), "0,00");
    dlg.cmdDecimal->click(); // the field holds a comma already
    EXPECT_EQ(dlg.txtInput->text(), "0,00");
    // The text goes from 0,00 to 1, then 15, then 150: the first key overwrites the selection and
    // the others are added at the caret.
    dlg.cmdNumber[1]->click();
    dlg.cmdNumber[5]->click();
    dlg.cmdNumber[0]->click();
    EXPECT_EQ(dlg.txtInput->text(), "150");
    dlg.cmdOK->click();
    EXPECT_EQ(G().Wechselgeld, vtr::Currency::fromUnits(150));
    EXPECT_FALSE(dlg.isVisible());

    frmKasseWechselGeld zwei;
    zwei.show();
    // The last comma is dropped because 12,5 already has one.
    for (QPushButton *k : {zwei.cmdNumber[1], zwei.cmdNumber[2], zwei.cmdDecimal, zwei.cmdNumber[5], zwei.cmdDecimal})
        k->click();
    EXPECT_EQ(zwei.txtInput->text(), "12,5");
    EXPECT_EQ(zwei.focusWidget(), zwei.txtInput); // the keys never take the focus
}

TEST_F(WechselGeldDialog, AnEmptyEntryIsRefusedAndZeroIsAFloat)
{
    // A float different from 0 shows whether a refused entry overwrites it.
    G().Wechselgeld = vtr::Currency::fromUnits(99);
    frmKasseWechselGeld dlg;
    dlg.show();
    dlg.cmdClear->click();
    dlg.cmdOK->click();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Bitte geben Sie ein gültigen Wechselgeld ein.");
    EXPECT_EQ(lastMessage().title, "Systemmeldung...");
    EXPECT_EQ(G().Wechselgeld, vtr::Currency::fromUnits(99));
    // The same dialog goes on after the refusal. An entered 0 is a valid amount, unlike an empty
    // field.
    dlg.cmdNumber[0]->click();
    dlg.cmdOK->click();
    EXPECT_EQ(G().Wechselgeld, vtr::Currency());
    // Closing the window writes nothing.
    G().Wechselgeld = vtr::Currency::fromUnits(7);
    frmKasseWechselGeld zu;
    zu.show();
    // The typed 9 must be lost, as only OK writes the float.
    zu.cmdNumber[9]->click();
    zu.close();
    EXPECT_EQ(G().Wechselgeld, vtr::Currency::fromUnits(7));
}

// The dialog reads its start values from G().EinlageRecord and writes the result back there. The
// caller has to fill the record before building the dialog and check OK afterwards.
class EinlageDialog : public ClosingFixture {
protected:
    void prepare(bool einlage)
    {
        EinlageRecordType &r = G().EinlageRecord;
        // Clears amount, rate and OK left by an earlier dialog before the kind and the two texts
        // are set.
        r = {};
        r.IstEinlage = einlage;
        r.WarenGruppe = r.Name = einlage ? "Einlage" : "Entnahme";
    }
};

// The lists come from the articles in the database, while the fields show the record. The two
// articles differ in group and rate to tell these sources apart.
TEST_F(EinlageDialog, OpensWithTheRecordAndTheArticlesLists)
{
    addArtikel("A1", "Brot", 2);
    addArtikel("A2", "Milch", 1);
    // An article without a goods group must not add a blank entry to the list.
    db().execute("UPDATE Artikel SET WarenGruppe = '' WHERE Nummer = 'A2'");
    db().execute("UPDATE Artikel SET SteuerSatz = 7 WHERE Nummer = 'A2'");
    prepare(true);
    frmKasseEinlage dlg;
    EXPECT_EQ(dlg.windowTitle(), "Einlage");
    EXPECT_EQ(dlg.cmdOK->text(), "Einlage buchen");
    EXPECT_EQ(dlg.wizPane->HeaderTitle(), "Einlage buchen...");
    EXPECT_EQ(dlg.wizPane->HeaderDescription(),
              "Bitte geben Sie die nötigen Daten, ein Steuersatz und den Betrag für die Kasseneinlage ein.");
    // This text is not among the list entries; the editable box shows the record's value all the
    // same.
    EXPECT_EQ(dlg.cboWarenGruppe->currentText(), "Einlage");
    EXPECT_EQ(dlg.txtName->text(), "Einlage");
    EXPECT_EQ(dlg.txtBetrag->text(), "0,00");
    EXPECT_EQ(dlg.cboSteuerSatz->currentText(), "0,0");
    EXPECT_EQ(dlg.lblBezeichnung[4]->text(), "€");
    ASSERT_EQ(dlg.cboWarenGruppe->count(), 1); // no empty entry
    EXPECT_EQ(dlg.cboWarenGruppe->itemText(0), "Allgemein");
    ASSERT_EQ(dlg.cboSteuerSatz->count(), 2);
    // The rates are listed in rising order, although the article with 19 was added first.
    EXPECT_EQ(dlg.cboSteuerSatz->itemText(0), "7,0");
    EXPECT_EQ(dlg.cboSteuerSatz->itemText(1), "19,0");

    // The record's IstEinlage alone switches title, button and description to the withdrawal.
    prepare(false);
    frmKasseEinlage ent;
    EXPECT_EQ(ent.windowTitle(), "Entnahme");
    EXPECT_EQ(ent.cmdOK->text(), "Entnahme buchen");
    EXPECT_EQ(ent.wizPane->HeaderDescription(),
              "Bitte geben Sie die nötigen Daten, ein Steuersatz und den Betrag für die Kassenentnahme ein.");

    dlg.show();
    EXPECT_TRUE(dlg.grab().save(QDir(vtr::test::reviewDir()).filePath("frmKasseEinlage.png")));
}

TEST_F(EinlageDialog, TheKeyFiltersTurnThePointIntoACommaAndDropLetters)
{
    prepare(true);
    frmKasseEinlage dlg;
    dlg.show();
    dlg.txtBetrag->clear();
    // The amount keeps its minus sign; a negative value is refused later, on confirming.
    QTest::keyClicks(dlg.txtBetrag, "-12.5x");
    EXPECT_EQ(dlg.txtBetrag->text(), "-12,5");
    dlg.cboSteuerSatz->clearEditText();
    // The rate drops the minus as well as the letter, so 7.5-a becomes 7,5.
    QTest::keyClicks(dlg.cboSteuerSatz->lineEdit(), "7.5-a");
    EXPECT_EQ(dlg.cboSteuerSatz->currentText(), "7,5");
    dlg.txtName->clear();
    // The name has no such filter, so its point stays a point.
    QTest::keyClicks(dlg.txtName, "Wechsel 1.");
    EXPECT_EQ(dlg.txtName->text(), "Wechsel 1.");
}

TEST_F(EinlageDialog, TheRateListItselfTakesOnlyTheRateKeysAndSelectsOnFocus)
{
    prepare(false);
    frmKasseEinlage dlg;
    dlg.show();
    dlg.activateWindow();
    // Keyboard focus is only real in an active window, so the test stops here if the window does
    // not get it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Tab from the amount: the list is the focus widget of the keyboard.
    dlg.txtBetrag->setFocus();
    // The focus lands on the box itself and not on its inner line edit, so the key filter has to
    // work for keys sent to either of them.
    QTest::keyClick(dlg.txtBetrag, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), dlg.cboSteuerSatz);
    EXPECT_EQ(dlg.cboSteuerSatz->lineEdit()->selectedText(), "0,0"); // typing replaces it
    // The first key replaces the selected 0,0; the letter and the minus are dropped and the point
    // turns into a comma.
    QTest::keyClicks(dlg.cboSteuerSatz, "1a9.5-");
    EXPECT_EQ(dlg.cboSteuerSatz->currentText(), "19,5");
    // The goods group selects its text when the list gets the focus.
    dlg.cboWarenGruppe->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.cboWarenGruppe->lineEdit()->selectedText(), "Entnahme");
}

// Breaks one field after the other and reads from each message which check spoke first. The record
// counts as a booking only once OK is 1.
TEST_F(EinlageDialog, ConfirmChecksInOrderAndWritesBack)
{
    prepare(false);
    frmKasseEinlage dlg;
    dlg.show();
    EinlageRecordType &r = G().EinlageRecord;

    dlg.cmdOK->click(); // amount 0,00
    EXPECT_EQ(lastMessage().text, "Bitte geben Sie einen Betrag > Null ein.");
    EXPECT_EQ(r.OK, 0);
    dlg.txtBetrag->setText("-5");
    dlg.cmdOK->click();
    EXPECT_EQ(lastMessage().text, "Bitte geben Sie einen Betrag > Null ein.");

    // The amount is still -5 here, yet the goods group is reported, so the group and, below, the
    // name are checked before the amount.
    dlg.cboWarenGruppe->setEditText("   ");
    dlg.cmdOK->click();
    EXPECT_EQ(lastMessage().text, "Sie müssen eine Warengruppe für diesen Vorgang eingeben.");
    // Ten characters too long on purpose: the record receives only the first 50.
    dlg.cboWarenGruppe->setEditText(QString(60, 'W'));
    dlg.txtName->setText("  ");
    dlg.cmdOK->click();
    EXPECT_EQ(lastMessage().text, "Sie müssen eine Bezeichnung für diesen Vorgang eingeben.");
    // The blanks around the name are cut off before it is stored.
    dlg.txtName->setText("  Bank  ");
    dlg.txtBetrag->setText("zwölf");
    dlg.cmdOK->click();
    EXPECT_EQ(lastMessage().text, "Sie müssen ein gültigen Betrag für diesen Vorgang eingeben.");
    dlg.txtBetrag->setText("12,50");
    dlg.cboSteuerSatz->setEditText("");
    dlg.cmdOK->click();
    EXPECT_EQ(lastMessage().text, "Sie müssen ein gültigen Steuersatz für diesen Vorgang eingeben.");
    // Some fields are already filled at this point, so a caller must go by OK and not by the
    // amount.
    EXPECT_EQ(r.OK, 0);
    EXPECT_EQ(r.Betrag, vtr::Currency::fromRaw(125000)); // written before the rate failed
    EXPECT_TRUE(dlg.isVisible());

    // The last missing value is mended; this confirm passes all checks and closes the dialog.
    dlg.cboSteuerSatz->setEditText("19,0");
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(r.OK, 1);
    EXPECT_EQ(r.WarenGruppe, QString(50, 'W'));
    EXPECT_EQ(r.Name, "Bank");
    EXPECT_DOUBLE_EQ(r.SteuerSatz, 19);
    for (const auto &m : ui.ui().messages) {
        EXPECT_EQ(m.title, "Systemmeldung...");
        EXPECT_EQ(m.icon, vtr::ui::Icon::Information);
    }
}

TEST_F(EinlageDialog, CancelAndEscapeGiveNoBooking)
{
    prepare(true);
    frmKasseEinlage dlg;
    dlg.show();
    dlg.cmdOK->click(); // refused
    // Planted so that the 0 below can only come from Cancel itself.
    G().EinlageRecord.OK = 1;
    dlg.cmdCancel->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(G().EinlageRecord.OK, 0);
    G().EinlageRecord.OK = 1;
    frmKasseEinlage esc;
    esc.show();
    // Escape has to reset OK just as the button does, or an old 1 would be taken for a new
    // booking.
    QTest::keyClick(&esc, Qt::Key_Escape);
    EXPECT_FALSE(esc.isVisible());
    EXPECT_EQ(G().EinlageRecord.OK, 0);
}

} // namespace
