/*
 * Drives the till's login dialog with typed PINs, key presses and clicks, then checks who ends up
 * as the cashier. SetUp adds two staff members; a test picks a row with select, submits a PIN with
 * typeAndLogin and reads the outcome from the shared SitzungRecord and the recorded messages. The
 * dialog takes its starting state from G(), so session fields and switches have to be set before
 * it is built. The last test reaches the dialog through the till window instead, with a modal
 * script typing the login.
 */
#include "app/till/dialogs/frmDesktopLogin.h"

#include "app/core/PinHash.h"
#include "app/till/window/frmKasse.h"
#include "app/till/window/frmKasseBenutzerWechsel.h"
#include "components/bars/VTRNStatusBar.h"
#include "tests/app/till/TillFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

const QString kWrongPin = QStringLiteral("Sie haben eine falsche PIN eingeben.");
const QString kLocked = QStringLiteral("Das System konnte Sie nicht anmelden, da Ihr Konto im Moment gesperrt ist. "
                                       "Wenden Sie sich an den dafür zuständigen Mitarbeiter.");

// Staff: the delivered administrator (ID 1, PIN "1234" as typed), Anna
// Berg (hashed PIN "4711", without the returns right) and the locked Otto
// Sperr.
class DesktopLoginTest : public TillFixture {
protected:
    void SetUp() override
    {
        // The base setup comes first because the staff rows below are written through db().
        TillFixture::SetUp();
        anna = addStaff(QStringLiteral("Berg"), QStringLiteral("Anna"), HashPin(QStringLiteral("4711")), false);
        otto = addStaff(QStringLiteral("Sperr"), QStringLiteral("Otto"), QStringLiteral("0000"), true);
        // The starting cashier holds this right and Anna's row does not, so a cashier change shows
        // up as the right going from true to false.
        G().SitzungRecord.R_RechnungEdit = true;
    }
    // The PIN is stored exactly as passed, so the caller decides between a hash and plain text.
    // R_Rabatt is the one right granted. The new ID is read back as the highest one, which holds
    // as long as IDs grow and nothing else inserts in between.
    int addStaff(const QString &name, const QString &vorname, const QString &pin, bool locked)
    {
        db().execute(QStringLiteral("INSERT INTO Personal (Name, Vorname, PIN, Gesperrt, R_Artikel, R_Kunden, "
                                    "R_Personal, R_Berichte, R_Rabatt, R_Setup, R_KassenAbschluss, R_RechnungEdit, "
                                    "R_SystemExit) VALUES (?, ?, ?, ?, False, False, False, False, True, False, "
                                    "False, False, False)"),
                     {name, vorname, pin, locked});
        return db().openRecordset(QStringLiteral("SELECT MAX(ID) AS M FROM Personal")).value(QStringLiteral("M")).toInt();
    }
    // Rows are found by their key, "ID" plus the staff number, not by position. A failing
    // ASSERT_EQ leaves only this helper, and the calling test carries on.
    static void select(frmDesktopLogin &d, int id)
    {
        for (int i = 0; i < d.lvwUsers->topLevelItemCount(); ++i)
            if (d.lvwUsers->topLevelItem(i)->data(0, Qt::UserRole).toString() == QStringLiteral("ID%1").arg(id))
                d.lvwUsers->setCurrentItem(d.lvwUsers->topLevelItem(i));
        ASSERT_EQ(d.lvwUsers->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("ID%1").arg(id));
    }
    // Return in the PIN field submits the login, so no button is involved.
    static void typeAndLogin(frmDesktopLogin &d, const QString &pin)
    {
        d.txtPIN->setText(pin);
        QTest::keyClick(d.txtPIN, Qt::Key_Return);
    }
    int anna = 0, otto = 0;
};

TEST_F(DesktopLoginTest, ListsAllStaffAndPreselectsTheCashier)
{
    // Set before the dialog is built, because the constructor already fills the list and
    // preselects the cashier's row.
    G().SitzungRecord.PersonalID = anna;
    frmDesktopLogin d;
    EXPECT_EQ(d.lvwUsers->topLevelItemCount(), 3);
    ASSERT_TRUE(d.lvwUsers->currentItem());
    EXPECT_EQ(d.lvwUsers->currentItem()->text(0), QStringLiteral("Anna Berg"));
    EXPECT_EQ(d.lvwUsers->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("ID%1").arg(anna));
    // Preselecting a row is not a login, so the status stays 0.
    EXPECT_EQ(G().SitzungRecord.Status, 0);

    // A cashier without a row: the first entry.
    G().SitzungRecord.PersonalID = 999;
    d.FillUserList();
    EXPECT_EQ(d.lvwUsers->indexOfTopLevelItem(d.lvwUsers->currentItem()), 0);
}

TEST_F(DesktopLoginTest, ArrowKeysMoveWithinTheList)
{
    // No row has ID 999, so the selection starts at index 0.
    G().SitzungRecord.PersonalID = 999;
    frmDesktopLogin d;
    auto index = [&] { return d.lvwUsers->indexOfTopLevelItem(d.lvwUsers->currentItem()); };
    // The keys go to the PIN field, yet the list selection moves. Up at index 0 stays at 0; three
    // times Down would reach 3, but with three rows it stops at 2, and one Up then gives 1.
    QTest::keyClick(d.txtPIN, Qt::Key_Up);
    EXPECT_EQ(index(), 0);
    QTest::keyClick(d.txtPIN, Qt::Key_Down);
    QTest::keyClick(d.txtPIN, Qt::Key_Down);
    QTest::keyClick(d.txtPIN, Qt::Key_Down);
    EXPECT_EQ(index(), 2);
    QTest::keyClick(d.txtPIN, Qt::Key_Up);
    EXPECT_EQ(index(), 1);
}

TEST_F(DesktopLoginTest, NumberPadTypesIntoThePinFieldAfterATouchOnTheList)
{
    frmDesktopLogin d;
    d.show();
    QTest::mouseClick(d.lvwUsers->viewport(), Qt::LeftButton, {},
                      d.lvwUsers->visualItemRect(d.lvwUsers->topLevelItem(1)).center());
    EXPECT_EQ(d.lvwUsers->indexOfTopLevelItem(d.lvwUsers->currentItem()), 1);
    // The touch selected a row in the list, and the buttons must still write to the PIN field.
    // Buttons are indexed by their digit, so 4 and 7 give "47".
    d.cmdNumber[4]->click();
    d.cmdNumber[7]->click();
    EXPECT_EQ(d.txtPIN->text(), QStringLiteral("47"));
    EXPECT_EQ(d.txtPIN->echoMode(), QLineEdit::Password);
    d.cmdClear->click();
    EXPECT_TRUE(d.txtPIN->text().isEmpty());
}

TEST_F(DesktopLoginTest, RefusedAttemptsKeepTheCashier)
{
    // Raised before construction, since the dialog then comes up with its cancel button disabled.
    G().BenutzerWechselAktiv = true;
    frmDesktopLogin d;
    EXPECT_FALSE(d.cmdCancel->isEnabled());
    struct Case {
        int who;
        QString pin, message;
    };
    // An empty PIN counts as a wrong one. Otto's "0000" is the PIN stored for him, so the lock
    // message appears even when the PIN is right.
    const Case cases[] = {
        {anna, QStringLiteral("4712"), kWrongPin},
        {anna, QString(), kWrongPin},
        {otto, QStringLiteral("0000"), kLocked},
        {1, QStringLiteral("1234 "), kWrongPin}, // a PIN kept as typed must match exactly
    };
    for (const Case &c : cases) {
        select(d, c.who);
        typeAndLogin(d, c.pin);
        // Messages pile up over the passes, so the newest one is at the back.
        ASSERT_FALSE(ui.ui().messages.empty());
        EXPECT_EQ(ui.ui().messages.back().text, c.message);
        EXPECT_EQ(ui.ui().messages.back().icon, vtr::ui::Icon::Critical);
        EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Systemmeldung..."));
        EXPECT_TRUE(d.txtPIN->text().isEmpty());
        EXPECT_EQ(G().SitzungRecord.Status, 0);
        // Selecting somebody else and failing leaves the fixture's cashier, ID 1, in place.
        EXPECT_EQ(G().SitzungRecord.PersonalID, 1);
        EXPECT_EQ(G().SitzungRecord.Vorname, QStringLiteral("Erika"));
    }
    // No way out but a login.
    d.show();
    // Neither reject nor close may hide the dialog while the switch is raised.
    d.reject();
    d.close();
    EXPECT_TRUE(d.isVisible());
    G().BenutzerWechselAktiv = false;
}

TEST_F(DesktopLoginTest, DeletedStaffMemberRebuildsTheList)
{
    frmDesktopLogin d;
    select(d, anna);
    // Deleted after the dialog has listed it, so the selected row points to a staff member that no
    // longer exists when the PIN is submitted.
    db().execute(QStringLiteral("DELETE FROM Personal WHERE ID=?"), {anna});
    typeAndLogin(d, QStringLiteral("4711"));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages[0].text,
              QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. Wahrscheinlich "
                             "wurden diese durch einen anderen Benutzer gelöscht.\r\n\r\nDas System aktualisiert "
                             "jetzt Ihre Ansicht."));
    EXPECT_EQ(ui.ui().messages[0].icon, vtr::ui::Icon::Information);
    // Three rows were listed before; the rebuilt list lacks Anna.
    EXPECT_EQ(d.lvwUsers->topLevelItemCount(), 2);
    EXPECT_EQ(d.lvwUsers->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("ID1"));
}

TEST_F(DesktopLoginTest, LoginMakesTheCashierAndHashesAPinKeptAsTyped)
{
    frmDesktopLogin d;
    select(d, anna);
    typeAndLogin(d, QStringLiteral("4711"));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // A reference, so the checks below read the record as the login left it.
    const SitzungRecordType &s = G().SitzungRecord;
    EXPECT_EQ(s.Status, 1);
    EXPECT_EQ(s.PersonalID, anna);
    EXPECT_EQ(s.Vorname, QStringLiteral("Anna"));
    // Rights come from the staff row: addStaff grants R_Rabatt and withholds R_Setup.
    EXPECT_TRUE(s.R_Rabatt);
    EXPECT_FALSE(s.R_Setup);
    EXPECT_TRUE(ui.ui().messages.empty());

    // The administrator's PIN, still as typed, is stored as a hash afterwards.
    frmDesktopLogin again;
    select(again, 1);
    typeAndLogin(again, QStringLiteral("1234"));
    EXPECT_EQ(G().SitzungRecord.PersonalID, 1);
    const QString stored = db().openRecordset(QStringLiteral("SELECT PIN FROM Personal WHERE ID=1")).text(QStringLiteral("PIN"));
    EXPECT_TRUE(IsPinHash(stored));
}

TEST_F(DesktopLoginTest, TillChangesTheCashierOnlyWithItsSwitch)
{
    vtr::ui::ModalScriptGuard modal;
    bool raised = false;
    modal.on(QStringLiteral("frmDesktopLogin"), [&](QDialog &dlg) {
        auto &d = static_cast<frmDesktopLogin &>(dlg);
        // Read while the dialog is open, because ChangeBenutzer has lowered the switch again by
        // the time it returns.
        raised = G().BenutzerWechselAktiv;
        EXPECT_FALSE(d.cmdCancel->isEnabled());
        select(d, anna);
        typeAndLogin(d, QStringLiteral("4711"));
    });
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());

    // With the switch off the call must not open the dialog, so the run count stays 0.
    G().BenutzerWechsel = false;
    kasse.ChangeBenutzer();
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmDesktopLogin")), 0);

    G().BenutzerWechsel = true;
    kasse.ChangeBenutzer();
    EXPECT_TRUE(raised);
    EXPECT_FALSE(G().BenutzerWechselAktiv);
    EXPECT_EQ(kasse.mainStatusBar->PanelUser(), QStringLiteral("Anna Berg"));
    EXPECT_FALSE(G().SitzungRecord.R_RechnungEdit);

    // The invoice from delivery notes asks for the cashier only with
    // AbfrageLoginProOrder; the new cashier lacks the returns right.
    int invoices = 0;
    modal.on(QStringLiteral("frmRechnungFromLieferschein"), [&](QDialog &d) {
        EXPECT_EQ(d.parentWidget(), &kasse);
        ++invoices;
    });
    G().AbfrageLoginProOrder = false;
    kasse.ShowRechnungFromLieferschein();
    // Run counts add up over the whole test: the 1 is still the login from ChangeBenutzer, and the
    // second invoice call below raises it to 2.
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmDesktopLogin")), 1);
    G().AbfrageLoginProOrder = true;
    kasse.ShowRechnungFromLieferschein();
    EXPECT_EQ(invoices, 2);
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmDesktopLogin")), 2);
}

} // namespace
