/*
 * Exercises the staff window together with its detail dialog and the store beneath them. A test
 * usually puts rows into the Personal table, builds frmPersonal, which loads the list at once, and
 * then runs a command or sends keys. Commands that open the detail dialog block until it closes,
 * so a handler that fills and closes it is registered with a ModalScriptGuard beforehand. Results
 * are checked in the tree lists, the table, the picture files and the messages collected by the
 * fixture. Changes made to the table behind an open window show after a refresh or after a command
 * that reloads.
 */
#include "PersonalFixture.h"

#include "app/contacts/PersonalStore.h"
#include "app/core/PinHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include "platform/ui/ToolBar.h"
#include "platform/ui/Events.h"

#include <csignal>
#include <sys/resource.h>

using namespace contactstest;
using vtr::ui::Answer;

namespace {

// Fills the detail dialog's fields and saves, or cancels with an empty name.
vtr::ui::ModalHandler saveWith(const QString &name, const QString &vorname, const QString &pin,
                               bool removePicture = false)
{
    // Captures by value because the handler runs after saveWith has returned, when references to
    // its parameters would be dangling.
    return [=](QDialog &d) {
        // The cast is unchecked, so the handler may be registered for frmPersonalDetail only.
        auto *dialog = static_cast<frmPersonalDetail *>(&d);
        dialog->txtName->setText(name);
        dialog->txtVorName->setText(vorname);
        dialog->txtPIN->setText(pin);
        if (removePicture)
            dialog->cmdBildDelete->click();
        dialog->cmdOK->click();
    };
}

// ASSERT_TRUE needs a function returning void. On failure it leaves just this helper, and the
// calling test carries on.
void writePicture(const QString &file, Qt::GlobalColor colour)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(file));
}

int GetKeyIDFromItem(const frmPersonal &w)
{
    // The key is "ID" followed by the number, so "ID12" gives 12. An item must be current; without
    // one this would dereference null.
    return w.lvwDetail->currentItem()->data(0, Qt::UserRole).toString().mid(2).toInt();
}

} // namespace

class frmPersonalTest : public PersonalFixture {};

TEST_F(frmPersonalTest, ListsStaffByNameWithKeysIconsAndToolsAndAnEmptyTableDisablesTools)
{
    clearStaff();
    // Zander is added before Adler, so a list in insertion order would fail. He is also locked,
    // which the icon name below has to reflect.
    const int b = addStaff(QStringLiteral("Zander"), QStringLiteral("Paul"), {}, QStringLiteral("p@z.example"), true);
    const int a = addStaff(QStringLiteral("Adler"), QStringLiteral("Eva"));
    frmPersonal w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Mitarbeiter"));
    EXPECT_EQ(rows(w.lvwDetail), (QStringList{"Adler, Eva", "Zander, Paul"}));
    EXPECT_EQ(key(w.lvwDetail, 0), QStringLiteral("ID%1").arg(a));
    EXPECT_EQ(key(w.lvwDetail, 1), QStringLiteral("ID%1").arg(b));
    EXPECT_EQ(w.lvwDetail->topLevelItem(1)->text(6), QStringLiteral("p@z.example"));
    // UserRole holds the row's key and UserRole + 1 the name of its icon.
    EXPECT_EQ(w.lvwDetail->topLevelItem(0)->data(0, Qt::UserRole + 1).toString(), QStringLiteral("Kontakt"));
    EXPECT_EQ(w.lvwDetail->topLevelItem(1)->data(0, Qt::UserRole + 1).toString(), QStringLiteral("Gesperrt"));
    EXPECT_EQ(w.lvwDetail->currentItem(), w.lvwDetail->topLevelItem(0));
    EXPECT_EQ(w.sspBild->text(), QStringLiteral("Kein Mitarbeiterbild verfügbar"));
    EXPECT_TRUE(w.toolEnabled(QStringLiteral("FileOpen")));
    // Removing a picture is offered only if there is one, and Adler has none.
    EXPECT_FALSE(w.toolEnabled(QStringLiteral("EditDeleteGrafik")));

    clearStaff();
    // The rows were deleted behind the window's back; the refresh makes it read the table again.
    w.mainToolBar_ToolClick(QStringLiteral("EditRefresh"));
    EXPECT_EQ(w.lvwDetail->topLevelItemCount(), 0);
    for (const char *k : {"FileOpen", "FileEMail", "EditDelete", "EditAddGrafik", "EditDeleteGrafik"})
        EXPECT_FALSE(w.toolEnabled(QString::fromLatin1(k))) << k;
    // Adding must stay possible with an empty list, or the first member could not be entered here.
    EXPECT_TRUE(w.toolEnabled(QStringLiteral("FileNew")));
}

TEST_F(frmPersonalTest, SearchTrimsDropsApostrophesFindsInAllFieldsAndReportsNoHits)
{
    clearStaff();
    addStaff(QStringLiteral("ONeil"), QStringLiteral("Sean"));
    const int m = addStaff(QStringLiteral("Meier"), QStringLiteral("Ute"), {}, QStringLiteral("ute@laden.example"), true);
    frmPersonal w;

    // "  O'Neil " is trimmed and loses its apostrophe, so it finds ONeil. "laden.exam" matches
    // inside the e-mail address. "e" occurs in both members, and the hits come back in name order.
    struct Case {
        const char *typed;
        QStringList hits;
    } cases[] = {{"  O'Neil ", {"ONeil, Sean"}}, {"laden.exam", {"Meier, Ute"}}, {"e", {"Meier, Ute", "ONeil, Sean"}}};
    for (const Case &c : cases) {
        w.txtSearchText->setText(QString::fromUtf8(c.typed));
        w.cmdSearch_Click();
        EXPECT_EQ(rows(w.lvwResult), c.hits) << c.typed;
        EXPECT_TRUE(w.txtSearchText->text().isEmpty());
        EXPECT_TRUE(w.cmdSearch->isEnabled());
    }
    // Meier is the first hit of the last case and is locked, but the hit list shows the ordinary
    // icon, unlike the main list.
    EXPECT_EQ(w.lvwResult->topLevelItem(0)->data(0, Qt::UserRole + 1).toString(), QStringLiteral("Kontakt"));
    EXPECT_TRUE(ui.ui().messages.empty());

    // Nothing is left once apostrophes and blanks are gone, so this counts as an empty search.
    w.txtSearchText->setText(QStringLiteral(" ' ' "));
    w.cmdSearch_Click();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Bitte geben Sie einen Suchbegriff ein."));
    w.txtSearchText->setText(QStringLiteral("Sch'midt"));
    w.cmdSearch_Click();
    // The message quotes the cleaned term, without the apostrophe that was typed.
    EXPECT_EQ(lastMessage().text,
              QStringLiteral("Es konnten keine Mitarbeiter mit dem Suchbegriff 'Schmidt' gefunden werden."));
    EXPECT_EQ(lastMessage().title, QStringLiteral("Systemmeldung..."));

    // Going to a hit; a hit whose staff member left the list gives the message.
    w.GoToPersonal(QStringLiteral("ID%1").arg(m));
    EXPECT_EQ(w.lvwDetail->currentItem()->text(0), QStringLiteral("Meier, Ute"));
    const size_t before = ui.ui().messages.size();
    // No row has this key, so going there must produce exactly one message.
    w.GoToPersonal(QStringLiteral("ID99999"));
    ASSERT_EQ(ui.ui().messages.size(), before + 1);
    EXPECT_TRUE(lastMessage().text.startsWith(QStringLiteral("Der von Ihnen angeforderte Datensatz")));
}

TEST_F(frmPersonalTest, HeaderClicksFlipTheOrderAndRefreshRestoresNameOrder)
{
    clearStaff();
    addStaff(QStringLiteral("Berg"), QStringLiteral("Anna"));
    addStaff(QStringLiteral("Adler"), QStringLiteral("Eva"));
    addStaff(QStringLiteral("Cohn"), QStringLiteral("Ida"));
    frmPersonal w;
    // The first click on a column sorts ascending although the list is in name order already; the
    // second click on the same column flips it.
    w.sortByColumn(w.lvwDetail, 0);
    EXPECT_EQ(rows(w.lvwDetail), (QStringList{"Adler, Eva", "Berg, Anna", "Cohn, Ida"}));
    w.sortByColumn(w.lvwDetail, 0);
    EXPECT_EQ(rows(w.lvwDetail), (QStringList{"Cohn, Ida", "Berg, Anna", "Adler, Eva"}));
    // Switching to another column starts ascending again rather than carrying over the descending
    // order.
    w.sortByColumn(w.lvwDetail, 1);
    EXPECT_EQ(w.lvwDetail->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    w.mainToolBar_ToolClick(QStringLiteral("EditRefresh"));
    EXPECT_EQ(rows(w.lvwDetail), (QStringList{"Adler, Eva", "Berg, Anna", "Cohn, Ida"}));
}

TEST_F(frmPersonalTest, CreatingStoresAHashedPinTheDefaultsAndThePictureFile)
{
    frmPersonal w;
    // The table is not cleared here, so the new row is counted relative to what the fixture
    // supplies.
    const int before = w.lvwDetail->topLevelItemCount();
    vtr::ui::ModalScriptGuard guard;
    // Collected inside the handler and checked after EditPersonal returns. If the dialog is not
    // shown, it stays false and the test fails.
    bool defaults = false;
    guard.on(QStringLiteral("frmPersonalDetail"), [&](QDialog &d) {
        auto *dialog = static_cast<frmPersonalDetail *>(&d);
        // A new member starts with the discount and system exit rights but without staff
        // administration, and with an empty PIN.
        defaults = dialog->windowTitle() == QStringLiteral("Neuer Mitarbeiter...") &&
                   !dialog->chkPersonal->isChecked() && dialog->chkRabatt->isChecked() &&
                   dialog->chkSystemExit->isChecked() && dialog->txtPIN->text().isEmpty();
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString source = dir.filePath(QStringLiteral("neu.png"));
        image.save(source);
        // The answer has to be queued before the click, because the click asks for the file at
        // once.
        ui.ui().fileAnswers = {source};
        dialog->cmdBildOpen->click();
        // saveWith returns a handler, which is called right here on the dialog that is already
        // open. The blanks around the PIN test the trimming.
        saveWith(QStringLiteral("Neu"), QStringLiteral("Nina"), QStringLiteral(" 2468 "))(d);
    });
    w.EditPersonal(true);
    EXPECT_TRUE(defaults);
    ASSERT_EQ(w.lvwDetail->topLevelItemCount(), before + 1);
    EXPECT_EQ(w.lvwDetail->currentItem()->text(0), QStringLiteral("Neu, Nina"));
    // This works because the new row has just been made the current one.
    const int id = GetKeyIDFromItem(w);
    const QString stored = db.scalar(QStringLiteral("SELECT PIN FROM Personal WHERE ID = ?;"), {id}).toString();
    // The table must hold a hash that matches the trimmed "2468", and the readable PIN must be
    // gone from the global record once it has been stored.
    EXPECT_TRUE(IsPinHash(stored));
    EXPECT_TRUE(PinMatches(QStringLiteral("2468"), stored));
    EXPECT_TRUE(G().PersonalRecord.PIN.isEmpty());
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT R_Rabatt FROM Personal WHERE ID = ?;"), {id}).toBool());
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT R_Personal FROM Personal WHERE ID = ?;"), {id}).toBool());
    EXPECT_TRUE(QFile::exists(frmPersonal::PictureFile(id)));
    EXPECT_TRUE(w.toolEnabled(QStringLiteral("EditDeleteGrafik")));
}

TEST_F(frmPersonalTest, EditingWithAnEmptyPinKeepsItAndRemovingThePictureDeletesTheFile)
{
    clearStaff();
    const int id = addStaff(QStringLiteral("Adler"), QStringLiteral("Eva"), {QStringLiteral("R_Personal")});
    // A second manager of the staff, so that Eva may give the right away.
    addStaff(QStringLiteral("Berg"), QStringLiteral("Ole"), {QStringLiteral("R_Personal")});
    db.execute(QStringLiteral("UPDATE Personal SET PIN = ? WHERE ID = ?;"), {HashPin(QStringLiteral("1357")), id},
               vtr::db::ExecuteMode::FailOnError);
    // Written before the window is built, since the window looks for the file when it shows the
    // first member.
    writePicture(frmPersonal::PictureFile(id), Qt::blue);
    frmPersonal w;
    EXPECT_TRUE(w.toolEnabled(QStringLiteral("EditDeleteGrafik")));
    EXPECT_TRUE(w.sspBild->text().isEmpty());
    vtr::ui::ModalScriptGuard guard;
    // The marker is replaced when the handler runs; an empty string afterwards proves that the
    // dialog opened and showed no PIN.
    QString shownPin = QStringLiteral("?");
    guard.on(QStringLiteral("frmPersonalDetail"), [&](QDialog &d) {
        auto *dialog = static_cast<frmPersonalDetail *>(&d);
        shownPin = dialog->txtPIN->text();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Adler, Eva"));
        EXPECT_FALSE(dialog->picture().isNull());
        dialog->chkPersonal->setChecked(false);
        // An empty PIN on an existing member means keep the old one, so "1357" has to match
        // afterwards.
        saveWith(QStringLiteral("Adler"), QStringLiteral("Eva-Maria"), QString(), true)(d);
    });
    w.EditPersonal(false);
    EXPECT_TRUE(shownPin.isEmpty());
    EXPECT_TRUE(PinMatches(QStringLiteral("1357"),
                           db.scalar(QStringLiteral("SELECT PIN FROM Personal WHERE ID = ?;"), {id}).toString()));
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT R_Personal FROM Personal WHERE ID = ?;"), {id}).toBool());
    EXPECT_EQ(w.lvwDetail->currentItem()->text(0), QStringLiteral("Adler, Eva-Maria"));
    EXPECT_FALSE(QFile::exists(frmPersonal::PictureFile(id)));
    EXPECT_EQ(w.sspBild->text(), QStringLiteral("Kein Mitarbeiterbild verfügbar"));
}

// The last staff member who may open the staff window can neither untick
// that right on themselves nor lock themselves: OK is refused with the
// delete's reason, the dialog stays open with what was typed, and nothing is
// stored. A locked second holder does not count; an unlocked one does.
TEST_F(frmPersonalTest, TheLastStaffManagerCannotGiveUpTheRightOrBeLocked)
{
    clearStaff();
    const int chef = addStaff(QStringLiteral("Adler"), QStringLiteral("Eva"), {QStringLiteral("R_Personal")});
    const int other = addStaff(QStringLiteral("Berg"), QStringLiteral("Ole"), {QStringLiteral("R_Personal")}, {}, true);
    frmPersonal w;
    w.show();
    // A column name cannot be bound as a parameter, so it is put into the text; the ID is bound.
    // The lambda reads the table afresh on each call.
    const auto stored = [&](const char *column) {
        return db.scalar(QStringLiteral("SELECT %1 FROM Personal WHERE ID = ?;").arg(QLatin1String(column)), {chef});
    };
    // A pointer to member lets both cases share the same steps: dialog->*c.box picks the checkbox
    // of whichever dialog is open.
    struct Case {
        const char *what;
        QCheckBox *frmPersonalDetail::*box;
    };
    const Case cases[] = {{"unticks the right", &frmPersonalDetail::chkPersonal},
                          {"locks herself", &frmPersonalDetail::chkGesperrt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui.ui().messages.clear();
        bool refusedAndOpen = false;
        vtr::ui::ModalScriptGuard guard;
        guard.on(QStringLiteral("frmPersonalDetail"), [&](QDialog &d) {
            auto *dialog = static_cast<frmPersonalDetail *>(&d);
            dialog->txtVorName->clear();
            QTest::keyClicks(dialog->txtVorName, QStringLiteral("Eva-Maria"));
            QTest::keyClicks(dialog->txtPIN, QStringLiteral("9753"));
            QCheckBox *box = dialog->*c.box;
            // Clicks near the left edge at half height, where the tick box sits. The middle of a
            // wide checkbox may lie beyond its label and miss.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
            // Evaluated while the dialog is still open, as the typed name and PIN can be seen only
            // then. OK must be 0, so the caller does not take the refusal for a save.
            refusedAndOpen = !ui.ui().messages.empty() && ui.ui().messages.back().text == LetzterVerwalterText &&
                             G().PersonalRecord.OK == 0 && dialog->txtVorName->text() == "Eva-Maria" &&
                             dialog->txtPIN->text() == "9753";
            // The refusal keeps the dialog open, so it has to be cancelled or EditPersonal would
            // not return.
            QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
        });
        w.GoToPersonal(QStringLiteral("ID%1").arg(chef));
        w.EditPersonal(false);
        EXPECT_TRUE(refusedAndOpen) << ui.ui().texts().join(" | ").toStdString();
        EXPECT_TRUE(stored("R_Personal").toBool());
        EXPECT_FALSE(stored("Gesperrt").toBool());
        // The name edit was valid in itself but must not be stored either: a refused save writes
        // none of the fields.
        EXPECT_EQ(stored("Vorname").toString(), "Eva");
        EXPECT_EQ(lastMessage().title, "Systemmeldung...");
    }

    // With a second manager who can log in, Eva may give the right away.
    db.execute(QStringLiteral("UPDATE Personal SET Gesperrt = False WHERE ID = ?;"), {other},
               vtr::db::ExecuteMode::FailOnError);
    ui.ui().messages.clear();
    // The guards of the loop ended with their passes, so this dialog needs a new handler.
    vtr::ui::ModalScriptGuard guard;
    guard.on(QStringLiteral("frmPersonalDetail"), [&](QDialog &d) {
        auto *dialog = static_cast<frmPersonalDetail *>(&d);
        QTest::mouseClick(dialog->chkPersonal, Qt::LeftButton, {}, QPoint(4, dialog->chkPersonal->height() / 2));
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    w.GoToPersonal(QStringLiteral("ID%1").arg(chef));
    w.EditPersonal(false);
    // No message at all: with Berg unlocked there is a second holder, and the same click now goes
    // through.
    EXPECT_TRUE(ui.ui().messages.empty()) << ui.ui().texts().join(" | ").toStdString();
    EXPECT_FALSE(stored("R_Personal").toBool());
}

// The guard and the write are one: a store asked to take the right from
// the last manager (another PC took it from the others meanwhile) writes
// nothing.
TEST_F(frmPersonalTest, TheWriteItselfRefusesToTakeTheRightFromTheLastManager)
{
    clearStaff();
    const int chef = addStaff(QStringLiteral("Adler"), QStringLiteral("Eva"), {QStringLiteral("R_Personal")});
    std::optional<PersonalRecordType> r = LadePersonal(db, chef);
    ASSERT_TRUE(r);
    // Locking the last manager is treated like taking the right away. The changed first name is
    // there to reveal a partial write.
    r->Gesperrt = true;
    r->Vorname = QStringLiteral("Evi");
    EXPECT_EQ(SpeicherePersonal(db, *r), PersonalGespeichert::LetzterVerwalter);
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT Gesperrt FROM Personal WHERE ID = ?;"), {chef}).toBool());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Vorname FROM Personal WHERE ID = ?;"), {chef}).toString(), "Eva");
    // The refusal has to close its transaction as well; a depth above 0 would leave later writes
    // inside it.
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(frmPersonalTest, EditingAStaffMemberDeletedElsewhereReloadsWithoutTheDialog)
{
    clearStaff();
    const int id = addStaff(QStringLiteral("Adler"), QStringLiteral("Eva"));
    addStaff(QStringLiteral("Berg"), QStringLiteral("Ole"));
    frmPersonal w;
    // Adler is still in the list and selected, but the row behind the entry is gone when the edit
    // starts.
    db.execute(QStringLiteral("DELETE FROM Personal WHERE ID = ?;"), {id}, vtr::db::ExecuteMode::FailOnError);
    vtr::ui::ModalScriptGuard guard;
    // Runs only if the dialog opens, which would mean the missing row went unnoticed.
    guard.on(QStringLiteral("frmPersonalDetail"), [](QDialog &) { FAIL() << "dialog shown"; });
    w.EditPersonal(false);
    EXPECT_EQ(lastMessage().text, QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. "
                                                 "Wahrscheinlich wurden diese durch einen anderen Benutzer "
                                                 "gelöscht.\r\n\r\nDas System aktualisiert jetzt Ihre Ansicht..."));
    EXPECT_EQ(rows(w.lvwDetail), (QStringList{"Berg, Ole"}));
}

TEST_F(frmPersonalTest, DeleteGuardsTheLastStaffManagerAndBookedStaffAndRemovesThePicture)
{
    clearStaff();
    const int chef = addStaff(QStringLiteral("Adler"), QStringLiteral("Eva"), {QStringLiteral("R_Personal")});
    const int booked = addStaff(QStringLiteral("Berg"), QStringLiteral("Ole"));
    const int plain = addStaff(QStringLiteral("Cohn"), QStringLiteral("Ida"));
    // An invoice naming Berg as its member is what makes him undeletable.
    db.execute(QStringLiteral("INSERT INTO Rechnung (PersonalNummer) VALUES (?);"), {booked},
               vtr::db::ExecuteMode::FailOnError);
    writePicture(frmPersonal::PictureFile(plain), Qt::green);
    frmPersonal w;

    w.GoToPersonal(QStringLiteral("ID%1").arg(chef));
    w.DeletePersonal();
    EXPECT_TRUE(lastMessage().text.startsWith(QStringLiteral("ACHTUNG: Dies ist der letzte Mitarbeiter")));
    // Exactly one message: the last manager is refused outright, without the question.
    EXPECT_EQ(ui.ui().messages.size(), 1u);

    // The question comes first, the refusal after Yes.
    w.GoToPersonal(QStringLiteral("ID%1").arg(booked));
    w.DeletePersonal();
    // One message from Adler's refusal plus the question and the refusal for Berg. No answer was
    // queued, so the question was taken as Yes.
    ASSERT_EQ(ui.ui().messages.size(), 3u);
    EXPECT_EQ(ui.ui().messages[1].text,
              QStringLiteral("Möchten Sie diesen Mitarbeiter wirklich löschen?\r\n\r\nACHTUNG: Diese Aktion kann "
                             "unerwünschte Auswirkungen bei den Berichten haben.Wenn Sie sich nicht sicher sind, "
                             "deaktivieren Sie diesen Mitarbeiter."));
    EXPECT_TRUE(lastMessage().text.startsWith(QStringLiteral("Sie können diesen Mitarbeiter nicht löschen")));

    // Used up by the next question. The second attempt on Cohn then gets the Yes again and deletes
    // her row and her picture file.
    ui.ui().answers = {Answer::No};
    w.GoToPersonal(QStringLiteral("ID%1").arg(plain));
    w.DeletePersonal();
    EXPECT_EQ(rows(w.lvwDetail).size(), 3);

    w.GoToPersonal(QStringLiteral("ID%1").arg(plain));
    w.DeletePersonal();
    EXPECT_EQ(rows(w.lvwDetail), (QStringList{"Adler, Eva", "Berg, Ole"}));
    EXPECT_FALSE(QFile::exists(frmPersonal::PictureFile(plain)));
}

TEST_F(frmPersonalTest, PictureCommandsAndEMail)
{
    clearStaff();
    const int id = addStaff(QStringLiteral("Adler"), QStringLiteral("Eva"), {}, QStringLiteral(" eva@x.example "));
    // An address of blanks alone must be treated as no address.
    addStaff(QStringLiteral("Berg"), QStringLiteral("Ole"), {}, QStringLiteral("   "));
    frmPersonal w;

    // Cancelling the file dialog changes nothing and shows nothing.
    w.AddPersonalBild();
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_FALSE(QFile::exists(frmPersonal::PictureFile(id)));
    const QString source = dir.filePath(QStringLiteral("bild.png"));
    writePicture(source, Qt::red);
    ui.ui().fileAnswers = {source};
    w.AddPersonalBild();
    EXPECT_EQ(ui.ui().files.back().title, QStringLiteral("Grafik aus Datei einfügen"));
    // Read back from the stored file, not from the window, so this shows that the picture reached
    // the disk.
    EXPECT_TRUE(QImage(frmPersonal::PictureFile(id)).pixelColor(1, 1) == QColor(Qt::red));
    EXPECT_TRUE(w.toolEnabled(QStringLiteral("EditDeleteGrafik")));

    w.DeletePersonalBild();
    EXPECT_EQ(lastMessage().title, QStringLiteral("Löschen..."));
    EXPECT_FALSE(QFile::exists(frmPersonal::PictureFile(id)));
    EXPECT_EQ(w.sspBild->text(), QStringLiteral("Kein Mitarbeiterbild verfügbar"));

    w.SendPersonalEMail();
    EXPECT_EQ(opened, (QStringList{"mailto:eva@x.example"})); // the address as typed, without the blanks around it
    w.lvwDetail->setCurrentItem(w.lvwDetail->topLevelItem(1));
    w.SendPersonalEMail();
    EXPECT_EQ(lastMessage().text, QStringLiteral("Für diesen Mitarbeiter ist keine E-Mail Adresse eingetragen."));
}

TEST_F(frmPersonalTest, RendersForReview)
{
    clearStaff();
    const int id = addStaff(QStringLiteral("Adler"), QStringLiteral("Eva"), {}, QStringLiteral("eva@x.example"));
    addStaff(QStringLiteral("Berg"), QStringLiteral("Ole"), {}, QString(), true);
    writePicture(frmPersonal::PictureFile(id), Qt::darkCyan);
    frmPersonal w;
    w.resize(1400, 700);
    w.show();
    // Fills the hit list too, so that the rendered image shows both lists with content.
    w.txtSearchText->setText(QStringLiteral("e"));
    w.cmdSearch_Click();
    QCoreApplication::processEvents();
    const QImage picture = w.grab().toImage();
    EXPECT_TRUE(picture.save(vtr::test::reviewDir() + QStringLiteral("/frmPersonal.png")));
    EXPECT_TRUE(vtr::test::showsChild(w, picture, QStringLiteral("lvwDetail")));
    // The selected staff member's picture stands in its panel.
    const QRect bild(w.sspBild->mapTo(&w, QPoint(0, 0)), w.sspBild->size());
    // The picture is one colour throughout, so the middle of the panel must have exactly that
    // colour.
    EXPECT_EQ(picture.pixelColor(bild.center()), QColor(Qt::darkCyan));
}

TEST_F(frmPersonalTest, F3EnterAndTheHitListPopup)
{
    clearStaff();
    addStaff(QStringLiteral("Adler"), QStringLiteral("Eva"));
    const int b = addStaff(QStringLiteral("Berg"), QStringLiteral("Ole"));
    frmPersonal w;
    w.show();
    // Focus is reported for the active window, so without this focusWidget() would not be reliable
    // below.
    QApplication::setActiveWindow(&w);
    // Starts from the list, so that F3 has to move the focus to the search field.
    w.lvwDetail->setFocus();
    QTest::keyClick(w.lvwDetail, Qt::Key_F3);
    EXPECT_EQ(QApplication::focusWidget(), w.txtSearchText);
    QTest::keyClicks(w.txtSearchText, QStringLiteral("Berg"));
    QTest::keyClick(w.txtSearchText, Qt::Key_Return);
    ASSERT_EQ(rows(w.lvwResult), (QStringList{"Berg, Ole"}));
    EXPECT_EQ(QApplication::focusWidget(), w.lvwResult);
    // Enter in the hit list selects the same member in the main list and hands the focus over, so
    // the keyboard alone suffices from F3 to the record.
    QTest::keyClick(w.lvwResult, Qt::Key_Return);
    EXPECT_EQ(key(w.lvwDetail, w.lvwDetail->indexOfTopLevelItem(w.lvwDetail->currentItem())),
              QStringLiteral("ID%1").arg(b));
    EXPECT_EQ(QApplication::focusWidget(), w.lvwDetail);

    // Emits the signal a right click would cause, without depending on where the mouse is. The
    // tool's state is set as the popup opens, so it is read before the popup is closed.
    emit w.lvwResult->customContextMenuRequested(QPoint(1, 1));
    EXPECT_TRUE(w.toolEnabled(QStringLiteral("EditGoTo")));
    w.mainToolBar->lastPopup()->close();
    // Without hits there is nothing to go to, and the same popup must switch the command off.
    w.lvwResult->clear();
    emit w.lvwResult->customContextMenuRequested(QPoint(1, 1));
    EXPECT_FALSE(w.toolEnabled(QStringLiteral("EditGoTo")));
    w.mainToolBar->lastPopup()->close();
    EXPECT_EQ(w.mnuDefault->actions().at(2)->text(), QStringLiteral("&?"));
}

TEST_F(frmPersonalTest, CreatingIntoAnEmptyListRebuildsItAndCancelWritesNothing)
{
    clearStaff();
    frmPersonal w;
    vtr::ui::ModalScriptGuard guard;
    guard.on(QStringLiteral("frmPersonalDetail"), [](QDialog &d) {
        static_cast<frmPersonalDetail *>(&d)->cmdCancel->click();
    });
    w.mainToolBar_ToolClick(QStringLiteral("FileNew"));
    // Cancel must leave no trace, not even an empty row created ahead of the dialog.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Personal;")).toInt(), 0);
    EXPECT_EQ(w.lvwDetail->topLevelItemCount(), 0);

    // Registering the same name again puts the saving handler in place of the cancelling one.
    guard.on(QStringLiteral("frmPersonalDetail"), saveWith(QStringLiteral("Erst"), QStringLiteral("Ina"), QString()));
    w.mainToolBar_ToolClick(QStringLiteral("FileNew"));
    // With no rows there was no current item to build on, so the list and the tools must recover
    // from the empty state.
    EXPECT_EQ(rows(w.lvwDetail), (QStringList{"Erst, Ina"}));
    EXPECT_TRUE(w.toolEnabled(QStringLiteral("FileOpen")));
    // An empty PIN on a new member is stored as nothing, not as the hash of an empty text. Qt
    // compares null and empty strings as equal, so NULL passes too.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PIN FROM Personal;")).toString(), QString());
}

// A new picture that cannot be written (the file-size limit makes every
// write past 8 KB fail, even for root) leaves the old picture as it was and
// no temporary file; the failure goes to the error box.
TEST_F(frmPersonalTest, AFailedPictureWriteKeepsTheOldPicture)
{
    clearStaff();
    const int id = addStaff(QStringLiteral("Adler"), QStringLiteral("Eva"), {}, QString());
    const QString file = frmPersonal::PictureFile(id);
    writePicture(file, Qt::red);
    const QByteArray before = vtr::test::readFileBytes(file);
    ASSERT_LT(before.size(), 8192);
    frmPersonal w;
    QImage big(300, 300, QImage::Format_RGB32);
    big.fill(Qt::blue);
    const QString source = dir.filePath(QStringLiteral("gross.png"));
    // Saved before the limit is lowered, so the write that fails is the one into the picture file.
    ASSERT_TRUE(big.save(source));
    ui.ui().fileAnswers = {source};

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error, which is
    // the path under test.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. A process without privileges could not raise the hard limit
    // again, and the rest of the run would stay restricted.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    w.AddPersonalBild();
    // Restored before the checks, because a failing ASSERT leaves the test at once and would pass
    // the limit on to the following tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_EQ(vtr::test::readFileBytes(file), before);
    ASSERT_FALSE(ui.ui().messages.empty());
    EXPECT_TRUE(lastMessage().text.contains(QStringLiteral("75"))) << lastMessage().text.toStdString();
    // The filter keeps names that contain the picture's file name, so a temporary file made by
    // adding to that name would appear as a second entry.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).filter(QFileInfo(file).fileName()),
              QStringList{QFileInfo(file).fileName()});
    // The failed write must not leave the wait pointer showing.
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
}
