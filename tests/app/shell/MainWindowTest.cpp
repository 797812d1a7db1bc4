/*
 * Presses the buttons of the main window and checks what each one asks, refuses or opens. The
 * rights are set directly in G().BenutzerRecord, without a login, and the areas are replaced by
 * small functions that record their calls, so no real area window is needed. Messages and input
 * boxes are collected, and the loops clear them before each step to count from zero. The later
 * tests follow the logout, which unloads the areas, destroys the main window and shows the login
 * again.
 */
#include "ShellFixture.h"

#include "app/shell/ButtonBar.h"
#include "app/shell/frmLogin.h"
#include "platform/base/AppError.h"
#include "platform/ui/Twips.h"
#include "tests/support/TestSupport.h"

#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace shelltest;
using vtr::ui::Icon;

namespace {

const QString kNoRights = QStringLiteral("Sie haben nicht die nötigen Rechte um diese Aktion auszuführen.");

// Every right of the user record.
void grantAll(BenutzerRecordType &u, bool value)
{
    // A right added to the user record has to be added to this chain too, or the tests would
    // neither grant nor withdraw it.
    u.R_Artikel = u.R_Kunden = u.R_Personal = u.R_Berichte = u.R_Setup = u.R_Rabatt = u.R_KassenAbschluss =
        u.R_RechnungEdit = u.R_SystemExit = value;
}

} // namespace

// Puts a name into the user record, since no login runs here and the bar takes its caption from
// it.
class MainWindow : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        G().BenutzerRecord.Vorname = "Anna";
        G().BenutzerRecord.Name = "Berg";
    }
    // Presses a bar item by its key. An ASSERT leaves only this helper, so after a missing item
    // the test itself still goes on to its next line.
    void click(frmMain &w, const QString &key)
    {
        QToolButton *b = w.mainButtonBar->item(key);
        ASSERT_NE(b, nullptr) << key.toStdString();
        b->click();
    }
};

TEST_F(MainWindow, TheBarHasNineItemsUnderTheUsersName)
{
    frmMain w;
    EXPECT_EQ(w.windowTitle(), "Schnellstart");
    EXPECT_EQ(w.mainButtonBar->groupCaption(), "Anna Berg");
    EXPECT_EQ(w.mainButtonBar->itemKeys(),
              (QStringList{"Kasse", "Artikel", "Personal", "Kunden", "Berichte", "KassenAbschluss", "KassenAbrechnung",
                           "Setup", "Logout"}));
    EXPECT_EQ(w.mainButtonBar->item("KassenAbschluss")->text(), "Kassenabschlüsse");
    EXPECT_EQ(w.mainButtonBar->item("Personal")->toolTip(),
              "Verwalten Sie Ihre Mitarbeiter und vergeben Sie Systemrechte");
    // Set before the second window is built, whose bar then lacks the till item: eight entries
    // instead of nine.
    G().OnlyKassenModus = true;
    frmMain till;
    EXPECT_EQ(till.mainButtonBar->itemKeys().size(), 8);
    EXPECT_EQ(till.mainButtonBar->item("Kasse"), nullptr);
}

// Each guarded item refuses without its right, with its own wording, and
// opens its area with it; an area that this build lacks says so.
TEST_F(MainWindow, EachItemChecksItsRight)
{
    struct Case {
        const char *key;
        // A pointer to the member, so that one loop can withdraw a different right in each case.
        bool BenutzerRecordType::*right;
        Area area;
        QString text;
        Icon icon;
    };
    // Keys and rights do not always pair by name: KassenAbschluss needs R_Berichte, while
    // KassenAbrechnung needs R_KassenAbschluss. The area in the last case is not used, as the loop
    // leaves that case before it opens anything.
    const Case cases[] = {
        {"Artikel", &BenutzerRecordType::R_Artikel, Area::Artikel, kNoRights, Icon::Critical},
        {"Personal", &BenutzerRecordType::R_Personal, Area::Personal, kNoRights, Icon::Critical},
        {"Kunden", &BenutzerRecordType::R_Kunden, Area::Kunden, kNoRights, Icon::Critical},
        {"Berichte", &BenutzerRecordType::R_Berichte, Area::Berichte, kNoRights, Icon::Critical},
        {"KassenAbschluss", &BenutzerRecordType::R_Berichte, Area::KassenAbschluesse, kNoRights, Icon::Critical},
        {"Setup", &BenutzerRecordType::R_Setup, Area::Setup, kNoRights, Icon::Critical},
        {"KassenAbrechnung", &BenutzerRecordType::R_KassenAbschluss, Area::Setup,
         "Sie besitzen nicht die nötigen Rechte um diese Aktion auszuführen.", Icon::Information},
    };
    frmMain w;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        ui.ui().messages.clear();
        ui.ui().inputs.clear();
        // Every other right present: only this one decides.
        grantAll(G().BenutzerRecord, true);
        G().BenutzerRecord.*c.right = false;
        click(w, c.key);
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        EXPECT_EQ(lastMessage().text, c.text);
        EXPECT_EQ(lastMessage().title, "Systemmeldung...");
        EXPECT_EQ(lastMessage().icon, c.icon);
        // The right is checked before any question: the settlement must not ask for its number and
        // refuse afterwards.
        EXPECT_TRUE(ui.ui().inputs.empty());

        // With its right, the settlement asks for a number instead of opening a window; the next
        // test covers that.
        if (QString::fromLatin1(c.key) == "KassenAbrechnung")
            continue;
        // With the right and no window yet: the notice, nothing else.
        grantAll(G().BenutzerRecord, true);
        ui.ui().messages.clear();
        click(w, c.key);
        ASSERT_EQ(ui.ui().messages.size(), 1u);
        // Each area that gets this far occurs in one case only, so no earlier round has plugged in
        // its window.
        EXPECT_EQ(lastMessage().text, NotYetAvailableText());
        // With the window plugged in: it opens, owned by the main window.
        QWidget *owner = nullptr;
        setWindowOpener(c.area, {[&](QWidget *o) { owner = o; }, {}});
        ui.ui().messages.clear();
        click(w, c.key);
        EXPECT_TRUE(ui.ui().messages.empty());
        EXPECT_EQ(owner, &w);
    }
    // No right of R_Berichte: both the reports and the closings refuse.
    // The till checks no right of the back office.
    grantAll(G().BenutzerRecord, false);
    int tillOpened = 0;
    setKasseOpener({[&](QWidget *) { ++tillOpened; }, {}});
    ui.ui().messages.clear();
    click(w, "Kasse");
    EXPECT_EQ(tillOpened, 1);
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(MainWindow, SettlementAsksForTheClosingNumber)
{
    G().BenutzerRecord.R_KassenAbschluss = true;
    std::vector<qint32> settled;
    setKassenAbrechnung([&](qint32 n, QWidget *) { settled.push_back(n); });
    frmMain w;
    const QString invalid = "Sie haben eine ungültige Kassenabschluss Beleg-Nr. eingegeben. Das System kann den "
                            "Kassenabschlussdialog nicht starten.";
    struct Case {
        // No value means that the box was cancelled, which differs from an empty or blank answer.
        std::optional<QString> answer;
        std::optional<qint32> number; // settled, or a message when none
        bool message;
    };
    // Cancelled and blank answers end silently, while text that is no number brings the message.
    // The digits 99999999999 do so as well, being above the largest qint32, 2147483647. Spaces
    // around a number are ignored, and the comma starts the decimals: 12,5 becomes 12 and 13,5
    // becomes 14, each the even neighbour.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false}, // cancelled
        {QString("   "), std::nullopt, false},
        {QString("abc"), std::nullopt, true},
        {QString("12a"), std::nullopt, true},
        {QString("99999999999"), std::nullopt, true},
        {QString(" 42 "), 42, false},
        {QString("12,5"), 12, false}, // rounded half to even, as the conversion does
        {QString("13,5"), 14, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.value_or("<cancel>").toStdString());
        ui.ui().messages.clear();
        ui.ui().inputs.clear();
        settled.clear();
        ui.ui().inputAnswers = {c.answer};
        click(w, "KassenAbrechnung");
        ASSERT_EQ(ui.ui().inputs.size(), 1u);
        EXPECT_EQ(ui.ui().inputs[0].prompt, "Bitte geben Sie die Kassenabschluss Beleg-Nr. ein.");
        EXPECT_EQ(ui.ui().inputs[0].title, "Kasse abrechnen.");
        EXPECT_EQ(ui.ui().inputs[0].defaultText, "");
        if (c.message) {
            ASSERT_EQ(ui.ui().messages.size(), 1u);
            EXPECT_EQ(lastMessage().text, invalid);
            EXPECT_EQ(lastMessage().icon, Icon::Information);
        } else {
            EXPECT_TRUE(ui.ui().messages.empty());
        }
        EXPECT_EQ(settled, c.number ? std::vector<qint32>{*c.number} : std::vector<qint32>{});
    }
}

TEST_F(MainWindow, SettingsShowTheRestartNoticeOnlyAfterASave)
{
    G().BenutzerRecord.R_Setup = true;
    int saves = 0;
    setWindowOpener(Area::Setup, {[&](QWidget *) {
                                      // The leftover 1 set below must be gone by the time the
                                      // window opens. Otherwise an old save would bring up the
                                      // notice although nothing was saved this time.
                                      EXPECT_EQ(G().NeustartNoetig, 0);
                                      // The first opening finds saves at 0 and leaves the flag at
                                      // 0, as if closed without saving; the second finds 1 and
                                      // sets the flag.
                                      G().NeustartNoetig = saves++ == 0 ? 0 : 1;
                                  },
                                  {}});
    frmMain w;
    G().NeustartNoetig = 1;
    click(w, "Setup");
    EXPECT_TRUE(ui.ui().messages.empty());
    click(w, "Setup");
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Diese Einstellung werden erst nach einem Neustart der Kassensoftware aktiv.");
    EXPECT_EQ(lastMessage().icon, Icon::Information);
}

TEST_F(MainWindow, LogoutClosesTheAreaWindowsAndShowsTheLogin)
{
    std::vector<QString> unloaded;
    // Plugs in an area whose closing function notes its name and, if asked to, throws afterwards.
    // The failing area still appears in the list.
    const auto track = [&](Area area, const QString &name, bool fails) {
        setWindowOpener(area, {[](QWidget *) {}, [&unloaded, name, fails] {
                                   unloaded.push_back(name);
                                   if (fails)
                                       throw vtr::AppError{91, "frm", "kaputt"};
                               }});
    };
    // The first area to be unloaded is the one that fails, so the four after it show that an error
    // neither stops the logout nor reaches the user.
    track(Area::Artikel, "frmArtikel", true);
    track(Area::Personal, "frmPersonal", false);
    track(Area::Kunden, "frmKunden", false);
    track(Area::Berichte, "frmBerichte", false);
    setKasseOpener({[](QWidget *) {}, [&] { unloaded.push_back("frmKasse"); }});
    // The login has to exist, hidden, before the logout, which shows this window again.
    frmLogin login;
    login.hide();
    ShowMainWindow();
    frmMain *w = frmMainInstance();
    ASSERT_NE(w, nullptr);
    click(*w, "Logout");
    // Carries out the pending deletion of the main window, as no event loop runs here;
    // frmMainInstance() is null afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(unloaded, (std::vector<QString>{"frmArtikel", "frmPersonal", "frmKunden", "frmBerichte", "frmKasse"}));
    EXPECT_EQ(frmMainInstance(), nullptr);
    EXPECT_TRUE(login.isVisible());
    EXPECT_TRUE(ui.ui().messages.empty());

    // The close box does the same.
    unloaded.clear();
    login.hide();
    ShowMainWindow();
    frmMainInstance()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(unloaded.size(), 5u);
    EXPECT_TRUE(login.isVisible());
}

TEST_F(MainWindow, LogoutWithABackOfficeWindowOpenKeepsTheProgramRunning)
{
    // A real window stands for the article window: it is the last visible
    // one once the start page hides, and closing it must not end the program.
    std::unique_ptr<QWidget> artikel;
    setWindowOpener(Area::Artikel, {[&artikel](QWidget *) {
                                        // Has no parent, so Qt counts it as a top-level window of
                                        // its own when it looks for the last one.
                                        artikel = std::make_unique<QWidget>();
                                        artikel->show();
                                    },
                                    [&artikel] {
                                        if (artikel)
                                            artikel->close();
                                    }});
    grantAll(G().BenutzerRecord, true);
    frmLogin login;
    login.hide();
    ShowMainWindow();
    frmMain *w = frmMainInstance();
    ASSERT_NE(w, nullptr);
    click(*w, "Artikel");
    ASSERT_TRUE(artikel && artikel->isVisible());
    // The program's own event loop decides whether closing the last window
    // ends it: log out from inside it, and end it ourselves a moment later.
    {
        QObject guard;
        // Runs as soon as exec() starts. The guard ends both timers at the close of the block, so
        // neither can fire into a later test.
        QTimer::singleShot(0, &guard, [&] {
            click(*w, "Logout");
            QTimer::singleShot(200, &guard, [] { qApp->exit(7); });
        });
        // A program ended by its last window leaves exec() with 0, before the timer's 7 after 200
        // ms. The number thus tells which of the two stopped the loop.
        EXPECT_EQ(qApp->exec(), 7) << "the program ended at the logout";
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(artikel->isVisible());
    EXPECT_TRUE(login.isVisible());
}

TEST_F(MainWindow, TheBarFollowsTheWindowHeight)
{
    frmMain w;
    w.show();
    w.resize(w.width(), 400);
    // Measured from the outer frame including the title bar, not from the inner height of 400. The
    // value is kept for the second check, where the bar must not have changed.
    const int bar = w.frameGeometry().height() - vtr::ui::twips(465);
    EXPECT_EQ(w.mainButtonBar->height(), bar);
    // Shorter than what the bar leaves: the bar keeps its height.
    w.resize(w.width(), 20);
    // Makes sure that the window really became that small; if it had kept a larger height, the
    // check below would prove nothing.
    ASSERT_LT(w.frameGeometry().height(), vtr::ui::twips(465));
    EXPECT_EQ(w.mainButtonBar->height(), bar);
}

TEST_F(MainWindow, ScreenshotOfTheMainWindow)
{
    frmMain w;
    // The bar takes its height from the window, so this size decides how much of it the picture
    // shows.
    w.resize(w.width(), 620);
    w.show();
    QCoreApplication::processEvents();
    const QImage picture = w.grab().toImage();
    EXPECT_TRUE(picture.save(vtr::test::reviewDir() + "/main_window.png"));
    EXPECT_TRUE(vtr::test::showsChild(w, picture, QStringLiteral("mainButtonBar")));
}
