/*
 * Drives the login window and the start of the till through their own widgets and checks the PIN
 * hashing underneath. A test adds staff rows, enters a PIN, and then looks at the collected
 * messages, the global record behind G() and the stored row, since a login touches all three. A
 * successful login ends in the main window or, in till-only mode, in an opener that the test plugs
 * in and counts. Messages and dialog runs add up within a test, so an unchanged count means that
 * nothing new was shown.
 */
#include "ShellFixture.h"

#include "app/core/Helpers.h"
#include "app/shell/ButtonBar.h"
#include "app/shell/OpenKasse.h"
#include "app/core/PinHash.h"
#include "app/closing/frmKasseWechselGeld.h"
#include "app/shell/frmLogin.h"
#include "components/wizard/WizardPane.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace shelltest;
using vtr::ui::Icon;

namespace {

const QString kInvalidPin = QStringLiteral("Sie haben eine ungültige PIN eingegeben.");

// Writes each entry as "name|key", the key being "ID" plus the number of the staff row. One
// comparison thus checks order, text and key together, and tells two members of the same name
// apart.
QStringList entries(const frmLogin &w)
{
    QStringList out;
    for (int i = 0; i < w.cboUser->count(); ++i)
        out << w.cboUser->itemText(i) + QLatin1Char('|') + w.cboUser->itemData(i).toString();
    return out;
}

} // namespace

// Covers both forms a stored PIN can have: a salted hash and the text as typed. Two hashes of one
// PIN differ, so comparing hashes proves nothing; a check has to go through PinMatches with the
// typed PIN first and the stored value second.
TEST(PinHash, HashesAreSaltedAndCheckedExactly)
{
    const QString a = HashPin(QStringLiteral("Geheim1"));
    const QString b = HashPin(QStringLiteral("Geheim1"));
    EXPECT_NE(a, b); // a salt of its own each time
    EXPECT_TRUE(IsPinHash(a));
    EXPECT_LE(a.size(), 128);
    EXPECT_FALSE(a.contains(QStringLiteral("Geheim1")));
    EXPECT_TRUE(PinMatches(QStringLiteral("Geheim1"), a));
    EXPECT_FALSE(PinMatches(QStringLiteral("geheim1"), a));
    EXPECT_FALSE(PinMatches(QString(), a));
    // A fresh hash asks for no rewrite; otherwise each login would write the row again.
    EXPECT_FALSE(PinNeedsRehash(a));
    // A PIN kept as typed: exact comparison, then it wants its hash.
    EXPECT_FALSE(IsPinHash(QStringLiteral("4711")));
    EXPECT_TRUE(PinMatches(QStringLiteral("Abc"), QStringLiteral("Abc")));
    EXPECT_FALSE(PinMatches(QStringLiteral("abc"), QStringLiteral("Abc")));
    EXPECT_TRUE(PinNeedsRehash(QStringLiteral("Abc")));
}

// Starts each test with an empty staff table, so that list indexes and counts come from the rows
// the test adds itself.
class Login : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The delivered administrator is not part of these lists.
        db.execute(QStringLiteral("DELETE FROM Personal;"));
    }
};

TEST_F(Login, ListsTheUnlockedStaffAndSelectsByTypedName)
{
    const int anna = addStaff("Anna", "Berg", "1");
    addStaff("Bernd", "Gesperrt", "2", true);
    const int max1 = addStaff("Max", "Muster", "3");
    const int max2 = addStaff("Max", "Muster", "4");
    // The list is compared before show() is called, so building the window must already fill it.
    // Staff therefore have to be added before this line.
    frmLogin w;
    EXPECT_EQ(entries(w), (QStringList{"Anna Berg|ID" + QString::number(anna), "Max Muster|ID" + QString::number(max1),
                                       "Max Muster|ID" + QString::number(max2)}));
    EXPECT_EQ(w.cboUser->currentIndex(), 0);
    EXPECT_TRUE(w.cmdLogin->isEnabled());
    EXPECT_EQ(w.wizPane->objectName(), "wizPane");

    // Typing a name selects its first entry, letter case exactly; other
    // texts change nothing.
    w.cboUser->setEditText("max muster");
    EXPECT_EQ(w.cboUser->currentIndex(), 0);
    w.cboUser->setEditText("Max Muster");
    // Two rows carry this text, at index 1 and 2; the typed name picks the first of them. The
    // second can be told apart by its key alone.
    EXPECT_EQ(w.cboUser->currentIndex(), 1);
    // The beginning of a name is not enough: index 1 stays from the step before, although both
    // "Max Muster" entries start with this text.
    w.cboUser->setEditText("Max");
    EXPECT_EQ(w.cboUser->currentIndex(), 1);

    // Enter in the name box moves on to the PIN.
    w.show();
    w.cboUser->setFocus();
    QTest::keyClick(w.cboUser->lineEdit(), Qt::Key_Return);
    // The window is asked for its focus widget because hasFocus() would also require the window to
    // be the active one, which a test run does not guarantee.
    EXPECT_EQ(w.focusWidget(), w.txtPIN);
}

TEST_F(Login, WithoutUnlockedStaffNothingHappens)
{
    addStaff("Bernd", "Gesperrt", "2", true);
    // Till-only mode gives two ways in, Enter for the till and cmdMain for the main window; both
    // are tried below.
    G().OnlyKassenModus = true;
    frmLogin w;
    w.show();
    EXPECT_EQ(w.cboUser->count(), 0);
    EXPECT_FALSE(w.cmdLogin->isEnabled());
    // This is the locked member's correct PIN, so what stops the login is the empty list and not a
    // wrong entry. It ends silently, without even the message for an invalid PIN.
    w.txtPIN->setText("2");
    QTest::keyClick(w.txtPIN, Qt::Key_Return);
    w.cmdMain->click();
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(frmMainInstance(), nullptr);
}

TEST_F(Login, ClearPinIsCheckedExactlyAndRewrittenAsItsHash)
{
    const int id = addStaff("Anna", "Berg", "AbC9", false, {"R_Artikel", "R_SystemExit"});
    frmLogin w;
    w.show();

    // Letter case counts; the field is emptied and keeps the focus.
    w.txtPIN->setText("abc9");
    QTest::keyClick(w.txtPIN, Qt::Key_Return);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, kInvalidPin);
    EXPECT_EQ(lastMessage().title, "Systemmeldung...");
    EXPECT_EQ(lastMessage().icon, Icon::Critical);
    EXPECT_EQ(w.txtPIN->text(), "");
    EXPECT_EQ(w.focusWidget(), w.txtPIN);
    EXPECT_TRUE(w.isVisible());
    // The record holds whoever was tried last.
    EXPECT_EQ(G().BenutzerRecord.ID, id);
    // A refused attempt does not convert the stored PIN; the hash is written after a match.
    EXPECT_EQ(storedPin(id), "AbC9");

    w.txtPIN->setText("AbC9");
    w.cmdLogin->click();
    // Still the one message from the refused attempt, so the successful login showed none.
    EXPECT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.txtPIN->text(), "");
    ASSERT_NE(frmMainInstance(), nullptr);
    EXPECT_TRUE(frmMainInstance()->isVisible());
    EXPECT_EQ(frmMainInstance()->mainButtonBar->groupCaption(), "Anna Berg");
    const BenutzerRecordType &u = G().BenutzerRecord;
    EXPECT_EQ(u.ID, id);
    EXPECT_TRUE(u.R_Artikel);
    EXPECT_TRUE(u.R_SystemExit);
    // R_Kunden was not among the rights given to addStaff. Checking it beside the granted ones
    // shows that the rights are read from the row and not simply all switched on.
    EXPECT_FALSE(u.R_Kunden);
    EXPECT_EQ(u.PIN, ""); // the PIN is kept nowhere
    // The row now holds the hash, which the next login checks.
    const QString hash = storedPin(id);
    EXPECT_TRUE(IsPinHash(hash));
    EXPECT_TRUE(PinMatches("AbC9", hash));

    // Removes the first main window, so that the one found at the end must come from the second
    // login.
    delete frmMainInstance();
    w.show();
    // The row now holds a hash, so this wrong letter case tests the other way of comparing than
    // "abc9" did above.
    w.txtPIN->setText("ABC9");
    w.cmdLogin->click();
    EXPECT_EQ(lastMessage().text, kInvalidPin);
    w.txtPIN->setText("AbC9");
    w.cmdLogin->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_NE(frmMainInstance(), nullptr);
    // Every hash gets its own salt, so even hashing the same PIN again would change the text.
    // Equal text therefore proves that the row was not rewritten.
    EXPECT_EQ(storedPin(id), hash); // not written again
}

// The fixture has emptied its staff table, so this test creates a second shop database, whose only
// member is the administrator with the PIN passed in the options.
TEST_F(Login, TheDeliveredAdministratorLogsInWithThePinItWasGiven)
{
    // Two handles lead to the database: db for the test and G().Datenbank for the program. Both
    // are released here and both are set to the new one below; if one stayed behind, the login and
    // the checks would look at different data.
    db.close();
    G().Datenbank.reset();
    QTemporaryDir other;
    const QString path = other.filePath("VTRNTLRA.mdb");
    vtr::core::NewShopDatabaseOptions options;
    options.administratorPin = "0815";
    ASSERT_TRUE(vtr::core::CreateNewShopDatabase(path, "pw", options).created);
    db = vtr::db::Database::open(path, vtr::db::OpenOptions{false, false, "pw"});
    G().Datenbank = std::make_shared<vtr::db::Database>(db);

    frmLogin w;
    ASSERT_EQ(w.cboUser->count(), 1);
    // The number after the two letters "ID" in the entry's key is the row's ID, which storedPin
    // needs.
    const int id = GetKeyID(w.cboUser->itemData(0).toString(), 2);
    w.txtPIN->setText("0815");
    w.cmdLogin->click();
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_NE(frmMainInstance(), nullptr);
    // Holds whether creating the database stored the hash or this login wrote it; a clear PIN must
    // not remain either way.
    EXPECT_TRUE(IsPinHash(storedPin(id)));
}

// A PIN that cannot be rewritten (here: a database that refuses the write)
// still logs in; the row keeps its PIN and the next login tries again.
TEST_F(Login, AFailedRewriteStillLogsIn)
{
    const int id = addStaff("Anna", "Berg", "1234");
    // The trigger aborts updates that touch the PIN column and leaves reading and other columns
    // alone, so only the rewrite fails. FailOnError reports a trigger that could not be created
    // here instead of at the last check.
    db.execute("CREATE TRIGGER keep_pin BEFORE UPDATE OF PIN ON Personal BEGIN SELECT RAISE(ABORT, 'read only'); END;",
               vtr::db::ExecuteMode::FailOnError);
    frmLogin w;
    w.show();
    w.txtPIN->setText("1234");
    w.cmdLogin->click();
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_NE(frmMainInstance(), nullptr);
    EXPECT_EQ(storedPin(id), "1234");
}

// The list is a snapshot, while the login reads the chosen row again. Both cases use the correct
// PIN, so the present state of the row decides and not the entry.
TEST_F(Login, ARowChangedSinceTheListWasFilledDecides)
{
    const int anna = addStaff("Anna", "Berg", "1");
    const int bernd = addStaff("Bernd", "Brot", "2");
    frmLogin w;
    w.show();
    ASSERT_EQ(w.cboUser->count(), 2);

    // Locked on another till: still listed, refused with the lock message.
    db.execute("UPDATE Personal SET Gesperrt = True WHERE ID = ?;", {anna});
    w.txtPIN->setText("1");
    w.cmdLogin->click();
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Das System konnte Sie nicht anmelden, da Ihr Konto im Moment gesperrt ist. Wenden "
                                  "Sie sich an den dafür zuständigen Mitarbeiter.");
    EXPECT_EQ(lastMessage().icon, Icon::Critical);
    EXPECT_EQ(w.txtPIN->text(), "");
    EXPECT_TRUE(G().BenutzerRecord.Gesperrt);
    // A refusal for a lock does not read the list again, so Anna stays listed until the deleted
    // row forces a refresh further down.
    EXPECT_EQ(w.cboUser->count(), 2);

    // Deleted: the vanished-row message, and the list is read again.
    w.cboUser->setCurrentIndex(1);
    db.execute("DELETE FROM Personal WHERE ID = ?;", {bernd});
    w.txtPIN->setText("2");
    w.cmdLogin->click();
    ASSERT_EQ(ui.ui().messages.size(), 2u);
    EXPECT_EQ(lastMessage().text, "Die angeforderten Daten konnten nicht gefunden werden. Wahrscheinlich wurden diese "
                                  "durch einen anderen Benutzer gelöscht.\r\n\r\nDas System aktualisiert jetzt Ihre "
                                  "Ansicht.");
    EXPECT_EQ(lastMessage().title, "Systemmeldung...");
    EXPECT_EQ(lastMessage().icon, Icon::Information);
    EXPECT_EQ(entries(w), QStringList{}); // Anna is locked, Bernd gone
    // An emptied list disables the button again, just as a window that opens without unlocked
    // staff does.
    EXPECT_FALSE(w.cmdLogin->isEnabled());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(frmMainInstance(), nullptr);
}

TEST_F(Login, TillOnlyModeOpensTheTillOrTheMainWindow)
{
    addStaff("Anna", "Berg", "1", false, {"R_Kunden", "R_Setup"});
    G().OnlyKassenModus = true;
    int tillOpened = 0;
    // The opener is a pair of functions, one to open the till and one to close it. Nothing closes
    // the till here, so the second stays empty. The login hides itself and passes no owner.
    setKasseOpener({[&](QWidget *owner) {
                        ++tillOpened;
                        EXPECT_EQ(owner, nullptr);
                    },
                    {}});
    frmLogin w;
    w.show();
    EXPECT_EQ(w.cmdLogin->text(), "&Kassenbetrieb");
    w.txtPIN->setText("1");
    w.cmdLogin->click();
    EXPECT_EQ(tillOpened, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(frmMainInstance(), nullptr);
    // The till's cashier is the logged-in user, with the rights in order.
    const SitzungRecordType &s = G().SitzungRecord;
    EXPECT_EQ(s.PersonalID, G().BenutzerRecord.ID);
    EXPECT_EQ(s.Status, 0);
    EXPECT_EQ(s.Vorname, "Anna");
    EXPECT_TRUE(s.R_Kunden && s.R_Setup);
    EXPECT_FALSE(s.R_Artikel);

    w.show();
    w.txtPIN->setText("1");
    w.cmdMain->click();
    // The count stays at 1: cmdMain leads to the main window even in till-only mode, without
    // opening the till on the way.
    EXPECT_EQ(tillOpened, 1);
    ASSERT_NE(frmMainInstance(), nullptr);
    EXPECT_EQ(frmMainInstance()->mainButtonBar->itemKeys(),
              (QStringList{"Artikel", "Personal", "Kunden", "Berichte", "KassenAbschluss", "KassenAbrechnung", "Setup",
                           "Logout"}));
}

// No opener is plugged in, so the till cannot start after the PIN was accepted. The login window
// must come back, or the user would be left with no window at all.
TEST_F(Login, TillOnlyModeWithoutATillWindowBringsTheLoginBack)
{
    addStaff("Anna", "Berg", "1");
    G().OnlyKassenModus = true;
    frmLogin w;
    w.show();
    w.txtPIN->setText("1");
    QTest::keyClick(w.txtPIN, Qt::Key_Return);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, NotYetAvailableText());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtPIN->text(), "");
    EXPECT_EQ(frmMainInstance(), nullptr);
}

TEST_F(Login, TheFloatIsAskedOnceAndThenLoaded)
{
    addStaff("Anna", "Berg", "1");
    G().AbfrageKassenBestand = true;
    // The float is stored per machine under the computer name, so the row is looked up by it
    // below.
    const QString maschine = G().SystemObjekt->ComputerName();
    int tillOpened = 0;
    setKasseOpener({[&](QWidget *) { ++tillOpened; }, {}});
    vtr::ui::ModalScriptGuard script;
    // The dialog runs modally and would block the test, so its steps are registered beforehand
    // under its name and run once it opens.
    script.on("frmKasseWechselGeld", [](QDialog &d) {
        auto &dlg = static_cast<frmKasseWechselGeld &>(d);
        EXPECT_EQ(dlg.txtInput->text(), "0,00");
        EXPECT_EQ(dlg.txtInput->selectedText(), "0,00"); // the first key replaces it
        // Types 1, 5, the decimal key and 5, giving 15.5. Currency counts in ten-thousandths, so
        // the raw value expected below is 15.5 * 10000 = 155000.
        dlg.cmdNumber[1]->click();
        dlg.cmdNumber[5]->click();
        dlg.cmdDecimal->click();
        dlg.cmdNumber[5]->click();
        dlg.cmdOK->click();
    });
    OpenKasse(nullptr, OpenKasseCaller::Login);
    EXPECT_EQ(vtr::ui::modalRunCount("frmKasseWechselGeld"), 1);
    EXPECT_EQ(G().Wechselgeld, vtr::Currency::fromRaw(155000));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM KassenBestand WHERE Maschine = ?;", {maschine}).toInt(), 1);
    EXPECT_DOUBLE_EQ(db.scalar("SELECT Bestand FROM KassenBestand;").toDouble(), 15.5);
    EXPECT_EQ(tillOpened, 1);

    // Sets the float back to zero, so that the value checked next can only have been loaded from
    // the stored row.
    G().Wechselgeld = vtr::Currency();
    OpenKasse(nullptr, OpenKasseCaller::Login);
    EXPECT_EQ(vtr::ui::modalRunCount("frmKasseWechselGeld"), 1);
    EXPECT_EQ(G().Wechselgeld, vtr::Currency::fromRaw(155000));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM KassenBestand;").toInt(), 1);
    EXPECT_EQ(tillOpened, 2);

    // Switched off: no question, no row, the float left alone.
    db.execute("DELETE FROM KassenBestand;");
    G().AbfrageKassenBestand = false;
    OpenKasse(nullptr, OpenKasseCaller::Login);
    EXPECT_EQ(vtr::ui::modalRunCount("frmKasseWechselGeld"), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM KassenBestand;").toInt(), 0);
    EXPECT_EQ(tillOpened, 3);
}

TEST_F(Login, TheFloatDialogCannotBeCancelledAndRefusesNoNumber)
{
    // Shown with show() and not run modally, so the test can press keys and read the state between
    // the steps.
    frmKasseWechselGeld dlg;
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    dlg.txtInput->setText("zehn");
    dlg.cmdOK->click();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Bitte geben Sie ein gültigen Wechselgeld ein.");
    // German notation: the dot groups thousands and the comma starts the decimals. That is
    // 1250.75, or 12507500 in ten-thousandths.
    dlg.txtInput->setText("1.250,75");
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(G().Wechselgeld, vtr::Currency::fromRaw(12507500));
}

TEST_F(Login, FromTheMainWindowALockedUserGetsNoTill)
{
    int tillOpened = 0;
    setKasseOpener({[&](QWidget *) { ++tillOpened; }, {}});
    // With the float question switched on, the empty table at the end shows that the lock is
    // checked before the float is asked for.
    G().AbfrageKassenBestand = true;
    G().BenutzerRecord.Gesperrt = true;
    OpenKasse(nullptr, OpenKasseCaller::Main);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text,
              "Ihr Konto ist im Moment gesperrt. Wenden Sie sich an den dafür zuständigen Mitarbeiter.");
    EXPECT_EQ(lastMessage().title, "Systemmedlung...");
    EXPECT_EQ(lastMessage().icon, Icon::Information);
    EXPECT_EQ(tillOpened, 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM KassenBestand;").toInt(), 0);
}

TEST_F(Login, ScreenshotOfTheLogin)
{
    addStaff("Anna", "Berg", "1");
    addStaff("Max", "Muster", "2");
    frmLogin w;
    w.show();
    // Lets pending layout and paint events run before the window is grabbed.
    QCoreApplication::processEvents();
    const QImage picture = w.grab().toImage();
    EXPECT_TRUE(picture.save(vtr::test::reviewDir() + "/login.png"));
    for (const char *child : {"cboUser", "txtPIN", "cmdLogin", "cmdCancel"})
        EXPECT_TRUE(vtr::test::showsChild(w, picture, QString::fromLatin1(child)));
    EXPECT_EQ(w.findChild<QComboBox *>("cboUser")->count(), 2);
}

// The login reads the staff each time it shows: after "Abmelden" a member
// added meanwhile is listed and logs in, one locked meanwhile is gone, and
// the entry chosen before stays chosen.
TEST_F(Login, AfterALogoutTheListShowsTheStaffAsTheyAreNow)
{
    addStaff("Anna", "Berg", "1", false, {"R_Personal"});
    const int bernd = addStaff("Bernd", "Kurz", "2");
    frmLogin w;
    w.show();
    w.cboUser->setCurrentIndex(1);
    // Sends real key and mouse events instead of setting the text, so the whole way through the
    // widgets is covered.
    QTest::keyClicks(w.txtPIN, "2");
    QTest::mouseClick(w.cmdLogin, Qt::LeftButton);
    ASSERT_NE(frmMainInstance(), nullptr);
    EXPECT_FALSE(w.isVisible());

    // Meanwhile, in the staff window: a new member, and Anna locked.
    const int cora = addStaff("Cora", "Neu", "3");
    db.execute(QStringLiteral("UPDATE Personal SET Gesperrt = True WHERE Vorname = 'Anna';"));
    QTest::mouseClick(frmMainInstance()->mainButtonBar->item("Logout"), Qt::LeftButton);
    // A widget released with deleteLater() is destroyed only once an event loop handles the
    // request. No loop runs here, so the request is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(entries(w),
              (QStringList{"Bernd Kurz|ID" + QString::number(bernd), "Cora Neu|ID" + QString::number(cora)}));
    // Bernd moved from index 1 to index 0 when Anna dropped out, so the choice is kept by entry
    // and not by position.
    EXPECT_EQ(w.cboUser->currentText(), "Bernd Kurz");

    // Selects the old name so that the typed one replaces it instead of being added to it.
    w.cboUser->lineEdit()->selectAll();
    QTest::keyClicks(w.cboUser->lineEdit(), "Cora Neu");
    QTest::keyClicks(w.txtPIN, "3");
    QTest::keyClick(w.txtPIN, Qt::Key_Return);
    ASSERT_NE(frmMainInstance(), nullptr) << ui.ui().texts().join(" | ").toStdString();
    EXPECT_EQ(G().BenutzerRecord.ID, cora);
    EXPECT_EQ(frmMainInstance()->mainButtonBar->groupCaption(), "Cora Neu");
}
