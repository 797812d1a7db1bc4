// The till's customer choice: listing, the three searches, vehicles,
// accepting, a customer gone since the fill, and creating a customer.
#include "app/till/dialogs/frmKasseKundenSuche.h"
#include "app/contacts/frmKundenDetail.h"
#include "app/till/window/frmKasse.h"
#include "app/till/sale/TillCustomers.h"
#include "tests/app/till/TillFixture.h"
#include "tests/support/ScratchServer.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QPixmap>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// The table starts with four customers, one of them locked, and the first has three vehicles. The
// tests rely on these rows: numbers that sort differently as text and as numbers, a quote in a
// name, and "Köln" as a whole place and as part of one.
class frmKasseKundenSucheTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        G().ShowKundenKFZInfo = true;
        // The ID is kept because the tests check that the session gets this customer and not
        // merely a matching number.
        mueller = add(QStringLiteral("10"), QStringLiteral("Müller"), QStringLiteral("Köln"), 5, 2);
        add(QStringLiteral("9"), QStringLiteral("Albers"), QStringLiteral("Bonn"), 0, 0);
        add(QStringLiteral("k7"), QStringLiteral("O'Neill"), QStringLiteral("Kölner Str"), 0, 1);
        // The locked customer shares the place "Köln" with Müller, so a place search that forgot
        // the lock would list one row too many.
        add(QStringLiteral("11"), QStringLiteral("Gesperrt GmbH"), QStringLiteral("Köln"), 0, 0, true);
        for (const char *plate : {"K-AB 1", "K-CD 2", "K-EF 3"})
            db().execute(QStringLiteral("INSERT INTO KundenKFZInfo (KundenID, Kennzeichen, Marke, Typ) "
                                        "VALUES (?, ?, 'VW', 'Golf')"),
                         {QVariant(mueller), QVariant(QString::fromLatin1(plate))});
        resetSitzung();
    }

    // Each customer gets 'Zweit' as second name and the postcode 50667; what differs comes from
    // the parameters.
    int add(const QString &nummer, const QString &name, const QString &ort, int rabatt, int gruppe,
            bool gesperrt = false)
    {
        db().execute(QStringLiteral("INSERT INTO Kunden (KundenNummer, Anrede, Name_1, Name_2, Strasse, PLZ, Ort, Land, "
                                    "Rabatt, Gesperrt, EKPreis, PreisGruppe) "
                                    "VALUES (?, 'Herr', ?, 'Zweit', 'Weg 1', '50667', ?, 'Deutschland', ?, ?, False, ?)"),
                     {nummer, name, ort, rabatt, gesperrt, gruppe});
        // The row just inserted has the highest ID, so the maximum is its key.
        return db().scalar(QStringLiteral("SELECT Max(KundenID) FROM Kunden")).toInt();
    }

    void resetSitzung()
    {
        SitzungRecordType &s = G().SitzungRecord;
        // The customer is reset first and the two fields below are set afterwards, so that the
        // reset cannot overwrite them.
        frmKasse::ResetKunde();
        // A marker: accepting a customer must leave this field alone, although the customers in
        // the table have 'Zweit' there.
        s.Name_2 = QStringLiteral("vom Öffner");
        // Zero means that no customer has been taken yet. The dialog sets it to 1 when one is,
        // which is how the tests tell the two apart.
        s.Status = 0;
    }

    int mueller = 0;

    // Reads the rows in the order shown, so comparing the result checks both the content and the
    // sorting. Column 0 holds the customer number.
    static QStringList column(const QTreeWidget *list, int c = 0)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
};

TEST_F(frmKasseKundenSucheTest, OpensWithTheWalkInCustomerFirstAndAcceptsIt)
{
    // Discount and plate are left over from an earlier customer. Taking the walk-in customer must
    // clear both, or the next sale would carry them on.
    G().SitzungRecord.Rabatt = 9;
    G().SitzungRecord.Kennzeichen = QStringLiteral("alt");
    frmKasseKundenSuche d;
    // The walk-in customer "0" comes on top of the table's rows, and the locked "11" is missing.
    // "10" stands before "9".
    EXPECT_EQ(column(d.lvwKunde), (QStringList{"0", "10", "9", "k7"}));
    EXPECT_EQ(d.lvwKunde->topLevelItem(0)->text(1), QStringLiteral("Standardkunde"));
    EXPECT_EQ(d.lvwKunde->currentItem(), d.lvwKunde->topLevelItem(0));
    // The walk-in customer has no vehicles, so the second list stays empty while that line is
    // current.
    EXPECT_EQ(d.lvwKFZ->topLevelItemCount(), 0);
    EXPECT_TRUE(d.optSuche[0]->isChecked());
    EXPECT_TRUE(d.cmdOK->isEnabled());
    d.cmdOK_Click();
    const SitzungRecordType &s = G().SitzungRecord;
    EXPECT_EQ(s.Status, 1);
    EXPECT_EQ(s.KundenID, 0);
    EXPECT_EQ(s.KundenNummer, QStringLiteral("0"));
    EXPECT_EQ(s.Rabatt, 0);
    EXPECT_TRUE(s.Kennzeichen.isEmpty());
    EXPECT_EQ(s.Name_2, QStringLiteral("vom Öffner"));
}

TEST_F(frmKasseKundenSucheTest, NumberSearchIgnoresCaseAndBlanksAndSkipsLockedCustomers)
{
    {
        frmKasseKundenSuche d;
        d.txtKundenNummer->setText(QStringLiteral("  K7 "));
        // A hit in the number search takes the customer at once and closes the dialog, with no
        // need for OK.
        d.cmdSuche_Click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(G().SitzungRecord.Status, 1);
        EXPECT_EQ(G().SitzungRecord.Name_1, QStringLiteral("O'Neill"));
        EXPECT_EQ(G().SitzungRecord.PreisGruppe, 1);
    }
    // The first search left the status at 1, so it is set back to make the zero below mean
    // something.
    resetSitzung();
    frmKasseKundenSuche d;
    d.txtKundenNummer->setText(QStringLiteral("11"));
    // Return in the search field starts the search too. The locked "11" exists in the table but is
    // reported as not found.
    QTest::keyClick(d.txtKundenNummer, Qt::Key_Return);
    EXPECT_EQ(G().SitzungRecord.Status, 0);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text, QStringLiteral("Dieser Kunde konnte nicht gefunden werden."));
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Systemmeldung..."));
}

TEST_F(frmKasseKundenSucheTest, NameAndPlaceSearchesMatchPartsLiterallyByName)
{
    // In each expected list the walk-in customer comes first, even when nothing matches. The rows
    // after it are sorted by name: an empty text gives Albers (9), Müller (10), O'Neill (k7). A
    // quote or an asterisk is matched as a plain character.
    const struct {
        int option;
        const char *text;
        QStringList expected;
    } cases[] = {
        {1, "", {"0", "9", "10", "k7"}},    // every unlocked customer with a name, by Name_1
        {1, "ÜLL", {"0", "10"}},            // any case
        {1, "o'n", {"0", "k7"}},            // a quote is text
        {2, "köln", {"0", "10", "k7"}},     // by Name_1, not by place
        {2, "*", {"0"}},                    // pattern characters are text
        {2, "x' OR 'a'='a", {"0"}},
    };
    for (const auto &c : cases) {
        frmKasseKundenSuche d;
        d.optSuche[size_t(c.option)]->click();
        // The four rows are still those of the first fill. Only cmdSuche_Click narrows the list.
        EXPECT_EQ(column(d.lvwKunde).size(), 4) << "choosing the kind does not search";
        d.txtKundenNummer->setText(QString::fromUtf8(c.text));
        d.cmdSuche_Click();
        EXPECT_EQ(column(d.lvwKunde), c.expected) << c.text;
        // Name and place searches list their hits but do not take one, not even when a single
        // customer matches.
        EXPECT_EQ(G().SitzungRecord.Status, 0);
    }
}

TEST_F(frmKasseKundenSucheTest, TheChosenVehicleGoesWithTheCustomer)
{
    for (bool shown : {true, false}) {
        G().ShowKundenKFZInfo = shown;
        resetSitzung();
        frmKasseKundenSuche d;
        d.lvwKunde->setCurrentItem(d.lvwKunde->topLevelItem(1));
        // The vehicles are loaded even when the list is hidden, because a plate still goes with
        // the customer in that case.
        EXPECT_EQ(column(d.lvwKFZ), (QStringList{"K-AB 1", "K-CD 2", "K-EF 3"}));
        EXPECT_EQ(d.lvwKFZ->topLevelItem(0)->text(3), QStringLiteral("VW"));
        EXPECT_EQ(d.lvwKFZ->topLevelItem(0)->text(4), QStringLiteral("Golf"));
        // isHidden() reads the widget's own flag. isVisible() would be false in both runs here, as
        // the dialog itself has not been shown yet.
        EXPECT_EQ(d.lvwKFZ->isHidden(), !shown);
        if (shown) {
            d.lvwKFZ->setCurrentItem(d.lvwKFZ->topLevelItem(1));
            d.show();
            d.grab().save(vtr::test::reviewDir() + QStringLiteral("/frmKasseKundenSuche.png"));
        }
        d.cmdOK_Click();
        const SitzungRecordType &s = G().SitzungRecord;
        EXPECT_EQ(s.Status, 1);
        EXPECT_EQ(s.KundenID, mueller);
        EXPECT_EQ(s.KundenNummer, QStringLiteral("10"));
        EXPECT_EQ(s.Rabatt, 5);
        EXPECT_EQ(s.PreisGruppe, 2);
        EXPECT_EQ(s.Ort, QStringLiteral("Köln"));
        // With the list shown, the second vehicle was picked and its plate is taken. With the list
        // hidden there is no choice to make, and the first plate is used.
        EXPECT_EQ(s.Kennzeichen, shown ? QStringLiteral("K-CD 2") : QStringLiteral("K-AB 1"));
        EXPECT_EQ(s.Name_2, QStringLiteral("vom Öffner"));
    }
}

TEST_F(frmKasseKundenSucheTest, CustomerGoneSinceTheFillIsNotTaken)
{
    frmKasseKundenSuche d;
    d.lvwKunde->setCurrentItem(d.lvwKunde->topLevelItem(2)); // "9"
    // Changing the number makes customer "9" vanish from the dialog's point of view while the row
    // itself stays in the table.
    db().execute(QStringLiteral("UPDATE Kunden SET KundenNummer = '99' WHERE KundenNummer = '9'"));
    d.cmdOK_Click();
    EXPECT_EQ(G().SitzungRecord.Status, 0);
    // Zero is the result of a dialog that has not been finished, so it stays open for another
    // choice.
    EXPECT_EQ(d.result(), 0);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Systemmedlung..."));
    EXPECT_TRUE(ui.ui().messages[0].text.endsWith(QStringLiteral("gelöscht.\r\n\r\nDas System aktualisiert jetzt Ihre Ansicht.")));
    // The list has been read again: the renumbered customer now appears as "99".
    EXPECT_EQ(column(d.lvwKunde), (QStringList{"0", "10", "99", "k7"}));
}

TEST_F(frmKasseKundenSucheTest, HeaderClicksReverseOneSharedDirection)
{
    frmKasseKundenSuche d;
    // Each click sorts by the clicked column and turns the direction round: ascending, descending,
    // then ascending again, even though the third click is on another column. The walk-in customer
    // is sorted along with the rest and loses its place at the top.
    d.lvwKunde_ColumnClick(1);
    EXPECT_EQ(column(d.lvwKunde, 1), (QStringList{"Albers", "Müller", "O'Neill", "Standardkunde"}));
    d.lvwKunde_ColumnClick(1);
    EXPECT_EQ(column(d.lvwKunde, 1), (QStringList{"Standardkunde", "O'Neill", "Müller", "Albers"}));
    d.lvwKunde_ColumnClick(0);
    EXPECT_EQ(column(d.lvwKunde), (QStringList{"0", "10", "9", "k7"}));
}

TEST_F(frmKasseKundenSucheTest, NewCustomerIsStoredAndTakenOrListed)
{
    // Without this right the button gives a critical message and no customer is created.
    G().SitzungRecord.R_Kunden = false;
    {
        frmKasseKundenSuche d;
        d.cmdNew_Click();
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        EXPECT_EQ(ui.ui().messages[0].title, QStringLiteral("Systemmeldung"));
        EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Critical);
    }
    G().SitzungRecord.R_Kunden = true;
    int opened = 0;
    bool confirm = false;
    bool withPicture = false;
    // Stands in for the detail dialog: it fills in the shared KundenRecord and sets OK as the
    // current step wants it. The lambda holds references to locals of this test.
    SetKundenDetailOpener([&](QWidget *) {
        ++opened;
        KundenRecordType &k = G().KundenRecord;
        EXPECT_TRUE(k.New);
        // A new customer is offered its own ID as its number.
        EXPECT_EQ(k.KundenNummer, QString::number(k.KundenID));
        EXPECT_EQ(k.Land, QStringLiteral("Deutschland"));
        k.Name_1 = QStringLiteral("Neumann");
        k.Ort = QStringLiteral("Aachen");
        k.OK = confirm ? 1 : 0;
        // The picture is emptied on every call, so the one from an earlier step cannot slip into a
        // later one.
        k.Bild = QPixmap();
        if (withPicture) {
            k.Bild = QPixmap(8, 8);
            k.Bild.fill(Qt::red);
        }
    });
    const int before = db().scalar(QStringLiteral("SELECT Count(*) FROM Kunden")).toInt();
    {
        frmKasseKundenSuche d;
        d.cmdNew_Click(); // cancelled
        // OK was 0, so no row may have been added.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT Count(*) FROM Kunden")).toInt(), before);
    }
    confirm = true;
    withPicture = true;
    {
        frmKasseKundenSuche d;
        d.optSuche[1]->click();
        // With the name search selected, the new customer is searched for and listed instead of
        // taken, and the cashier still has to accept it.
        d.cmdNew_Click(); // by name: listed, dialog open
        EXPECT_EQ(d.txtKundenNummer->text(), QStringLiteral("Neumann"));
        EXPECT_EQ(column(d.lvwKunde, 1), (QStringList{"Standardkunde", "Neumann"}));
        EXPECT_EQ(G().SitzungRecord.Status, 0);
        // The picture is stored under the customer's ID, and loading it shows that the file can be
        // read as an image.
        EXPECT_FALSE(QPixmap(folder + QStringLiteral("kundimg_%1.bmp").arg(G().KundenRecord.KundenID)).isNull());
    }
    withPicture = false;
    const QString stale = folder + QStringLiteral("kundimg_%1.bmp");
    {
        frmKasseKundenSuche d;
        // The test works out the next ID in advance, so that it can put a file under the name the
        // new customer's picture would have.
        const int next = db().scalar(QStringLiteral("SELECT Max(KundenID) FROM Kunden")).toInt() + 1;
        // A leftover under that name would show a foreign picture for the new customer if it were
        // not removed.
        vtr::test::writeFileBytes(stale.arg(next), "alt");
        d.cmdNew_Click(); // by number: taken at once
        // The number search is the dialog's default, and with it the new customer is taken and the
        // dialog closes.
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(G().SitzungRecord.Status, 1);
        EXPECT_EQ(G().SitzungRecord.KundenID, next);
        EXPECT_EQ(G().SitzungRecord.Name_1, QStringLiteral("Neumann"));
        EXPECT_FALSE(QFile::exists(stale.arg(next))); // no picture: the old file is gone
    }
    // The three calls are the cancelled, the listed and the taken customer. The refused click came
    // before the opener was set and is not counted.
    EXPECT_EQ(opened, 3);
    // The cancelled attempt adds nothing, so two rows are new.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Count(*) FROM Kunden")).toInt(), before + 2);
    // The opener is cleared before the locals it refers to go out of scope. A later call would
    // otherwise use dangling references.
    SetKundenDetailOpener({});
}

TEST_F(frmKasseKundenSucheTest, TheTillShowsTheChosenCustomer)
{
    G().Kunden = true;
    vtr::ui::ModalScriptGuard modal;
    // The script has to be in place before SelectKunde(), which opens the search. It finds number
    // "10", and that closes the dialog by itself.
    modal.on(QStringLiteral("frmKasseKundenSuche"), [](QDialog &d) {
        auto &s = static_cast<frmKasseKundenSuche &>(d);
        s.txtKundenNummer->setText(QStringLiteral("10"));
        s.cmdSuche_Click();
    });
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.SelectKunde();
    EXPECT_EQ(G().SitzungRecord.KundenID, mueller);
    // The line is built from the session and not from the table, so it shows that the choice
    // arrived there: salutation, name and the discount of 5.
    EXPECT_EQ(frmKasse::KundenZeile(), QStringLiteral("Herr Müller  -  Rabatt: 5/100"));
}

// The search's rows, and a customer chosen later checked against the table
// as it is then under the search's own condition; on both backends, where
// the condition and the upper-case comparison are translated.
using KundenSucheOn = vtr::test::OnBothBackends<frmKasseKundenSucheTest>;
INSTANTIATE_TEST_SUITE_P(Backends, KundenSucheOn, ::testing::Bool(), vtr::test::BackendName);

TEST_P(KundenSucheOn, AListedCustomerIsFoundOnlyWhileTheSearchStillHoldsIt)
{
    const KundenSuchListe alle = ReadKundenSuche(db(), KundenSuchFeld::Alle, QString());
    QStringList numbers;
    for (const KundenSuchZeile &z : alle.Zeilen)
        numbers << z.KundenNummer;
    // The walk-in customer is not among these rows; the dialog adds it for display.
    EXPECT_EQ(numbers, (QStringList{"10", "9", "k7"}));
    EXPECT_EQ(alle.Zeilen[0].KundenID, mueller);
    EXPECT_EQ(alle.Zeilen[0].Ort, QStringLiteral("Köln"));
    EXPECT_EQ(alle.Zeilen[0].PLZ, QStringLiteral("50667"));

    const KundenSuchListe koeln = ReadKundenSuche(db(), KundenSuchFeld::Ort, QStringLiteral("Köln"));
    // The count is asserted because the lines below index the second row, which would be out of
    // range in a shorter list.
    ASSERT_EQ(koeln.Zeilen.size(), 2u); // by name: Müller, O'Neill; the locked one left out
    EXPECT_EQ(koeln.Zeilen[1].KundenNummer, QStringLiteral("k7"));
    EXPECT_EQ(FindeKundeInSuche(db(), koeln, QStringLiteral("K7")), koeln.Zeilen[1].KundenID); // any case
    // Customer "9" exists but lives in Bonn, so the lookup under the search for "Köln" has to come
    // back empty.
    EXPECT_EQ(FindeKundeInSuche(db(), koeln, QStringLiteral("9")), std::nullopt); // not in this search

    const struct {
        const char *name;
        const char *change;
    } gone[] = {
        {"moved away", "UPDATE Kunden SET Ort = 'Bonn' WHERE KundenNummer = '10'"},
        {"locked", "UPDATE Kunden SET Gesperrt = True WHERE KundenNummer = '10'"},
        {"deleted", "DELETE FROM Kunden WHERE KundenNummer = '10'"},
    };
    for (const auto &c : gone) {
        // Each case changes customer "10" within its own transaction. Without the rollback the
        // customer would already be gone when the next case starts.
        vtr::db::Transaction undone(db()); // rolled back at the end of the case
        // A statement that failed quietly would leave the customer in place and make the checks
        // below misleading.
        db().execute(QString::fromUtf8(c.change), vtr::db::ExecuteMode::FailOnError);
        EXPECT_EQ(FindeKundeInSuche(db(), koeln, QStringLiteral("10")), std::nullopt) << c.name;
        // Moving to Bonn breaks the place search but not the search without a condition, so `alle`
        // still finds the customer then. Locked or deleted, the customer is found by neither. The
        // name is wrapped in std::string because comparing two char pointers would compare
        // addresses.
        EXPECT_EQ(FindeKundeInSuche(db(), alle, QStringLiteral("10")).has_value(),
                  std::string(c.name) == "moved away")
            << c.name;
    }
}

} // namespace
