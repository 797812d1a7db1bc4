/*
 * Exercises adding a branch connection and switching the report window between the local database
 * and a branch. The fixture builds a second database whose article differs from the local one, so
 * the first row of a query tells which database is really in use. Saving in the dialog writes an
 * ini file under Filialen, the window lists it in its popFilialen band, and picking the entry
 * opens the database it points to. Prompts and messages run through the shared ui.ui() recorder:
 * answers must be queued before the action that asks, and the recorded lists must be cleared
 * before a new count is taken.
 */
#include "BerichteFixture.h"

#include "app/core/KeyStore.h"
#include "app/shell/Filialen.h"
#include "app/shell/ResultGrid.h"
#include "app/shell/frmNewFiliale.h"
#include "platform/base/AppError.h"

#include <QFileInfo>
#include <QTest>
#include <QPlainTextEdit>

using namespace shelltest;
using vtr::ui::Answer;
using vtr::ui::Icon;

namespace {

class Filialen : public BerichteFixture {
protected:
    void SetUp() override
    {
        BerichteFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(dir.filePath("nord")));
        // This database gets the legacy password, so it opens without a prompt; the tests that
        // need a prompt create one with another key.
        nordPath = dir.filePath("nord/VTRNTLRA.mdb");
        const QString legacy = vtr::core::ReadDatabasePasswords(G().AppPfad).older.first();
        vtr::core::NewShopDatabaseOptions options;
        options.administratorPin = "1";
        ASSERT_TRUE(vtr::core::CreateNewShopDatabase(nordPath, legacy, options).created);
        auto nord = vtr::db::Database::open(nordPath, false, false, legacy);
        addArtikel(nord, "N1", "Nordware", 3);
        nord.close();
        addArtikel(db, "L1", "Lokal", 1);
    }

    // Drives the new-branch dialog: fills the fields and presses Save, as
    // often as `saves` says, then Cancel when it is still open.
    void newFiliale(vtr::ui::ModalScriptGuard &guard, const QString &name, const QString &conn, int saves = 1)
    {
        // The handler runs only once the modal dialog is up, after newFiliale has returned, so it
        // copies name, conn and saves; captured references would dangle by then.
        guard.on("frmNewFiliale", [=](QDialog &d) {
            auto &f = static_cast<frmNewFiliale &>(d);
            f.txtName->setText(name);
            f.txtConn->setText(conn);
            // A successful save hides the dialog, which ends the loop early, so a larger count
            // never clicks on a closed form.
            for (int i = 0; i < saves && f.isVisible(); ++i)
                f.cmdSave->click();
            // After a refused save the dialog would otherwise stay open and the modal call would
            // not return to the test.
            if (f.isVisible())
                f.cmdCancel->click();
        });
    }

    // Runs a query through the window and returns the lowest article number, or an empty string
    // when the grid has no rows. Grid cells count from 1.
    QString runNummer(frmBerichte &w)
    {
        w.txtSQL->setPlainText("SELECT Nummer FROM Artikel ORDER BY Nummer");
        w.RunAbfrage();
        return w.mainSpread->MaxRows() > 0 ? w.mainSpread->text(1, 1) : QString();
    }

    QString nordPath;
};

} // namespace

TEST_F(Filialen, ANewConnectionIsWrittenListedAndOpenedReadOnly)
{
    auto *w = new frmBerichte;
    vtr::ui::ModalScriptGuard guard;
    newFiliale(guard, "Nord", nordPath);
    // The toolbar call blocks while the dialog is open, so the script has to be registered before
    // it.
    w->mainToolBar_ToolClick("FilialeNew");
    EXPECT_TRUE(ui.ui().messages.empty());
    // Compares raw bytes, which pins the CRLF line ends and the text encoding as well as the path.
    EXPECT_EQ(vtr::test::readFileBytes(dir.filePath("Filialen/Nord.ini")),
              vtr::text::encode("[CONN]\r\nDBPath=" + nordPath + "\r\n"));
    EXPECT_EQ(w->mainToolBar->bandKeys("popFilialen"), (QStringList{"FilialeNew", "FilialeLokal", "Nord.ini"}));
    const auto entry = w->mainToolBar->bandEntry("popFilialen", "Nord.ini");
    EXPECT_EQ(entry->caption, "Nord");
    EXPECT_EQ(entry->id, 400);
    EXPECT_TRUE(entry->beginGroup);
    // Adding a branch does not switch to it; the local database stays selected until the entry is
    // clicked.
    EXPECT_EQ(w->windowTitle(), "Berichte - [Lokale Datenbank]");

    EXPECT_TRUE(w->mainToolBar->click("popFilialen", "Nord.ini"));
    EXPECT_EQ(w->windowTitle(), "Berichte - [Nord]");
    EXPECT_TRUE(w->mainToolBar->bandEntry("popFilialen", "Nord.ini")->checked);
    EXPECT_FALSE(w->mainToolBar->bandEntry("popFilialen", "FilialeLokal")->checked);
    // Stops here on a null database, since the next lines dereference it.
    ASSERT_TRUE(w->BerichtDatenbank);
    EXPECT_TRUE(w->BerichtDatenbank->isReadOnly());
    EXPECT_FALSE(w->BerichtDatenbank->isExclusive());
    EXPECT_EQ(runNummer(*w), "N1");

    // The status bar keeps naming the main database's engine.
    EXPECT_EQ(w->mainStatusBar->PanelDatabase(), "Database: " + vtr::db::Database::engineVersion());

    // Cancelling a new connection ends on the local database too.
    guard.on("frmNewFiliale", [](QDialog &d) { static_cast<frmNewFiliale &>(d).cmdCancel->click(); });
    w->mainToolBar_ToolClick("FilialeNew");
    EXPECT_EQ(w->windowTitle(), "Berichte - [Lokale Datenbank]");
    // Compares the handles themselves: the window goes back to the main database already open in
    // G().
    EXPECT_EQ(w->BerichtDatenbank, G().Datenbank);
    EXPECT_EQ(runNummer(*w), "L1");
}

// A branch whose database carries its own key: asked once, masked, when the
// branch is added; kept in the key store, so opening it asks nothing.
TEST_F(Filialen, ABranchWithItsOwnKeyIsAskedOnceWhenAdded)
{
    const QString sued = dir.filePath("nord/sued.mdb");
    ASSERT_TRUE(vtr::core::CreateNewShopDatabase(sued, "schlüssel süd", {"1", {}}).created);
    {
        frmNewFiliale d;
        d.show();
        d.txtName->setText("Süd");
        d.txtConn->setText(sued);
        // An empty optional plays the user cancelling the password prompt.
        ui.ui().inputAnswers = {std::nullopt};
        QTest::mouseClick(d.cmdSave, Qt::LeftButton);
        ASSERT_EQ(ui.ui().inputs.size(), 1u);
        EXPECT_TRUE(ui.ui().inputs[0].masked);
        EXPECT_TRUE(d.isVisible()); // given up: nothing written, the dialog stays
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("Filialen/Süd.ini")));
    }
    auto *w = new frmBerichte;
    vtr::ui::ModalScriptGuard guard;
    newFiliale(guard, "Süd", sued);
    // The prompt from the cancelled attempt is still recorded; without this the count below would
    // be 2.
    ui.ui().inputs.clear();
    ui.ui().inputAnswers = {QString::fromUtf8("schlüssel süd")};
    w->mainToolBar_ToolClick("FilialeNew");
    EXPECT_EQ(ui.ui().inputs.size(), 1u);
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Filialen/Süd.ini")));
    // Cleared again so that an empty list after the click proves the stored key was used.
    ui.ui().inputs.clear();
    EXPECT_TRUE(w->mainToolBar->click("popFilialen", "Süd.ini"));
    EXPECT_TRUE(ui.ui().inputs.empty());
    EXPECT_EQ(w->windowTitle(), "Berichte - [Süd]");
    // Searches for the plain ASCII start of the password, so the check does not depend on how the
    // umlaut is encoded.
    EXPECT_FALSE(vtr::test::readFileBytes(dir.filePath("Filialen/Süd.ini")).contains("schl"));
}

TEST_F(Filialen, SaveChecksTheFieldsInOrder)
{
    // One bad input per row, with the message expected and the object name of the field that must
    // receive the focus.
    struct Case {
        const char *name;
        QString conn;
        const char *message;
        const char *focus;
    };
    // The two-space values show that blanks alone count as an empty field.
    const Case cases[] = {
        {"  ", nordPath, "Sie müssen ein Namen für diese Filiale eingeben.", "txtName"},
        {"Nord", "  ", "Sie müssen eine Datenbank auswählen.", "txtConn"},
        {"Nord", dir.filePath("fehlt.mdb"),
         "Die von Ihnen angegebene Datenbank konnte nicht gefunden werden, oder Sie haben nicht die Berechtigung um "
         "darauf zuzugreifen.",
         "txtConn"},
    };
    for (const Case &c : cases) {
        ui.ui().messages.clear();
        frmNewFiliale d;
        d.show();
        d.txtName->setText(QString::fromUtf8(c.name));
        d.txtConn->setText(c.conn);
        d.cmdSave->click();
        ASSERT_EQ(ui.ui().messages.size(), 1u) << c.message;
        EXPECT_EQ(lastMessage().text, QString::fromUtf8(c.message));
        EXPECT_EQ(lastMessage().icon, Icon::Information);
        EXPECT_EQ(lastMessage().title, "Systemmeldung...");
        EXPECT_TRUE(d.isVisible());
        // With no focused widget this yields an empty string, so the check fails instead of
        // crashing.
        EXPECT_EQ(d.focusWidget() ? d.focusWidget()->objectName() : QString(),
                  QString::fromLatin1(c.focus));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Filialen/Nord.ini")));

    // A name that would put the file elsewhere: the error box, nothing written.
    ui.ui().messages.clear();
    frmNewFiliale d;
    d.show();
    d.grab().save(vtr::test::reviewDir() + "/frmNewFiliale.png");
    // Seen from the Filialen folder, this name leads to Nord.ini one level up, the path checked
    // below.
    d.txtName->setText("../Nord");
    d.txtConn->setText(nordPath);
    d.cmdSave->click();
    EXPECT_EQ(lastMessage().title, "Unerwarteter Fehler...");
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Nord.ini")));
}

TEST_F(Filialen, AnExistingNameIsReplacedOnlyAfterYes)
{
    EnsureFilialenFolder(G().AppPfad);
    WriteFiliale(G().AppPfad, "Nord", dir.filePath("alt.mdb"));
    const QString other = dir.filePath(vtr::core::ShopDatabaseFileName);
    // No must come first: it leaves alt.mdb in the entry, so the Yes round still has an old value
    // to replace. In the reverse order the No round would already find the new path.
    for (const Answer a : {Answer::No, Answer::Yes}) {
        ui.ui().answers = {a};
        frmNewFiliale d;
        d.show();
        d.txtName->setText("Nord");
        d.txtConn->setText(other);
        d.cmdSave->click();
        EXPECT_EQ(lastMessage().text, "Es besteht bereits eine Verbindung mit diesem Namen. Möchten Sie diese überschreiben?");
        EXPECT_EQ(lastMessage().defaultButton, 2);
        EXPECT_EQ(d.isVisible(), a == Answer::No);
        EXPECT_EQ(FilialeDBPath(G().AppPfad, "Nord.ini"), a == Answer::No ? dir.filePath("alt.mdb") : other);
    }
}

TEST_F(Filialen, ABranchThatCannotBeOpenedLeavesNoReportDatabase)
{
    EnsureFilialenFolder(G().AppPfad);
    // A branch whose password is no longer the legacy one, and one that is no database.
    const QString changed = dir.filePath("nord/anders.mdb");
    ASSERT_TRUE(vtr::core::CreateNewShopDatabase(changed, "geändert", {"1", {}}).created);
    WriteFiliale(G().AppPfad, "Anders", changed);
    // The file exists but holds plain text, so the failure comes from opening it and not from a
    // missing path.
    ASSERT_TRUE(vtr::test::writeFileBytes(dir.filePath("nord/kaputt.mdb"), "keine Datenbank"));
    WriteFiliale(G().AppPfad, "Kaputt", dir.filePath("nord/kaputt.mdb"));
    WriteFiliale(G().AppPfad, "Nord", nordPath);

    auto *w = new frmBerichte;
    EXPECT_EQ(w->mainToolBar->bandKeys("popFilialen"),
              (QStringList{"FilialeNew", "FilialeLokal", "Anders.ini", "Kaputt.ini", "Nord.ini"}));
    // Opens a working branch first, so the failed attempts below have an earlier title and check
    // mark to keep.
    w->OpenFiliale("Nord.ini");
    ASSERT_EQ(w->windowTitle(), "Berichte - [Nord]");
    // No key this PC knows fits: the password is asked (masked); giving up
    // leaves no report database and no message.
    for (const char *key : {"Anders.ini", "Kaputt.ini"}) {
        ui.ui().messages.clear();
        ui.ui().inputs.clear();
        ui.ui().inputAnswers = {std::nullopt};
        w->OpenFiliale(QString::fromLatin1(key));
        ASSERT_EQ(ui.ui().inputs.size(), 1u) << key;
        EXPECT_TRUE(ui.ui().inputs[0].masked);
        EXPECT_TRUE(ui.ui().messages.empty());
        // The old database is gone although the title and the check mark still name Nord.
        EXPECT_FALSE(w->BerichtDatenbank);
        EXPECT_EQ(w->windowTitle(), "Berichte - [Nord]");
        EXPECT_TRUE(w->mainToolBar->bandEntry("popFilialen", "Nord.ini")->checked);
    }
    // Ensures that the message examined next comes from the query.
    ui.ui().messages.clear();
    EXPECT_EQ(runNummer(*w), "");
    EXPECT_EQ(lastMessage().title, "Abfragefehler...");
    EXPECT_TRUE(lastMessage().text.startsWith("Fehlercode: 91"));

    // Choosing the entry in use again reopens it.
    w->OpenFiliale("Nord.ini");
    // The first call recovers from having no database, the second picks the branch already open.
    w->OpenFiliale("Nord.ini");
    EXPECT_EQ(runNummer(*w), "N1");

    // A wrong password is told and asked again; the right one opens the
    // branch and is kept for it, so the next opening asks nothing.
    ui.ui().inputs.clear();
    ui.ui().messages.clear();
    // Used in order: "falsch" brings the one message and a second prompt, then "geändert" opens
    // the branch, hence two inputs and one message.
    ui.ui().inputAnswers = {QString("falsch"), QString::fromUtf8("geändert")};
    w->OpenFiliale("Anders.ini");
    EXPECT_EQ(ui.ui().inputs.size(), 2u);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Das Kennwort passt nicht zu dieser Datenbank.");
    EXPECT_EQ(w->windowTitle(), "Berichte - [Anders]");
    EXPECT_EQ(vtr::core::BranchDatabaseKey(G().AppPfad, "Anders.ini"), std::optional<QString>(QString::fromUtf8("geändert")));
    // Switches away first, so that the next call has to open Anders anew with the kept key.
    w->OpenFiliale("Nord.ini");
    ui.ui().inputs.clear();
    w->OpenFiliale("Anders.ini");
    EXPECT_TRUE(ui.ui().inputs.empty());
    EXPECT_EQ(w->windowTitle(), "Berichte - [Anders]");
}
