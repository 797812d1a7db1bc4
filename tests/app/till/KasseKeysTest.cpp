/*
 * Sends key releases and toolbar clicks to the till window and checks which operation each one
 * reaches. KeyedKasse replaces the operations with recorders, so a key leaves a name in a list
 * instead of touching orders, drawer or payments. press() clears that list, runs the handler and
 * returns the names as one string, with a newly opened menu given by its first entry. The switches
 * sit in the shared G() settings, and tests that need them set them before Form_Load.
 */
#include "TillFixture.h"

#include "app/till/window/KasseKeys.h"
#include "app/till/window/frmKasse.h"
#include "platform/terminal/FakeTerminal.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <stdexcept>
#include <QPushButton>

namespace {

// A till that notes which of its operations a key reached, and which menu
// popped up.
class KeyedKasse : public frmKasse {
public:
    QStringList calls;
    void PayBar() override { calls << "PayBar"; }
    void PayKarte(const QString &t) override { calls << "PayKarte:" + t; }
    void ParkBestellung() override { calls << "ParkBestellung"; }
    void LoadParkedBestellung() override { calls << "LoadParkedBestellung"; }
    // With this set, the closing still notes its call before it throws, so a closing that failed
    // can be told from one that was not reached.
    bool failing = false;
    void DoKassenAbschluss() override
    {
        calls << "DoKassenAbschluss";
        if (failing)
            throw std::runtime_error("Datenträger voll");
    }
    void BookPfand() override { calls << "BookPfand"; }
    void OpenKassenLade() override { calls << "OpenKassenLade"; }
    void EditLangText() override { calls << "EditLangText"; }
    void SelectKunde() override { calls << "SelectKunde"; }
    void SetFreierPreis() override { calls << "SetFreierPreis"; }
    void SetRabatt() override { calls << "SetRabatt"; }
    void StornoPosition() override { calls << "StornoPosition"; }
    void ShowArtikelSuche() override { calls << "ShowArtikelSuche"; }
    void ShowReklamation() override { calls << "ShowReklamation"; }
    void ShowBonHistorie() override { calls << "ShowBonHistorie"; }
    void ShowAngebote() override { calls << "ShowAngebote"; }
    void ShowLieferscheine() override { calls << "ShowLieferscheine"; }
    // The close is refused, so a table of keys can go on with the same till after F12 or Key_Less.
    bool QueryCloseBestellung() override
    {
        calls << "Close";
        return false;
    }

    // What one key release did: the operations reached, then the first
    // entry of a menu that popped up.
    QString press(int key, int shift)
    {
        calls.clear();
        // lastPopup() can still return the menu of an earlier key, so the menu is compared with
        // the one from before the press. Otherwise F9's menu could be reported again for a key
        // that opens none.
        QMenu *before = mainToolBar->lastPopup();
        frmKasse::Form_KeyUp(key, shift);
        QMenu *menu = mainToolBar->lastPopup();
        if (menu && menu != before) {
            const QList<QAction *> actions = menu->actions();
            calls << "Menu:" + (actions.isEmpty() ? QString() : actions.first()->text());
            menu->close();
        }
        return calls.join(QLatin1Char('|'));
    }
};

// Shift states are bits that can be combined: Ctrl | ShiftKey is 2 | 1 = 3. The key table shows
// that F1 with 3 acts like plain F1, while 2 opens the drawer.
constexpr int None = 0, ShiftKey = 1, Ctrl = 2, Alt = 4;

} // namespace

class KasseKeysTest : public TillFixture {};

TEST_F(KasseKeysTest, EveryKeyReachesItsOperation)
{
    allSwitches(true);
    // Without a card terminal F11 opens the card menu; with one it pays at once, and the F11 row
    // would not match.
    G().ZVTEnabled = false;
    KeyedKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.show();
    struct Case {
        int key;
        int shift;
        const char *reached;
    };
    // An empty string means that the key reached no operation and opened no menu. One key can
    // differ by shift state: Key_Less asks to close, with Shift it opens a menu, and with Ctrl or
    // Alt it does nothing.
    const Case cases[] = {
        {Qt::Key_F1, None, "SetFreierPreis"},
        {Qt::Key_F1, ShiftKey, "SetFreierPreis"},
        {Qt::Key_F1, Ctrl | ShiftKey, "SetFreierPreis"}, // not Ctrl alone
        {Qt::Key_F1, Ctrl, "OpenKassenLade"},
        {Qt::Key_F2, None, "SetRabatt"},
        {Qt::Key_F2, Ctrl, "EditLangText"},
        {Qt::Key_F3, None, "ShowArtikelSuche"},
        {Qt::Key_F3, Ctrl, "ShowArtikelSuche"},
        {Qt::Key_F4, None, "SelectKunde"},
        {Qt::Key_F4, Ctrl, "EditLangText"},
        {Qt::Key_F5, None, "StornoPosition"},
        {Qt::Key_F5, Ctrl, "StornoPosition"},
        {Qt::Key_F6, Ctrl, "ParkBestellung"},
        {Qt::Key_F7, None, "LoadParkedBestellung"},
        {Qt::Key_F8, None, "BookPfand"},
        {Qt::Key_F8, Ctrl, "ShowBonHistorie"},
        {Qt::Key_F9, None, "Menu:Auf Rechnung"},
        {Qt::Key_F9, Ctrl, "ShowReklamation"},
        {Qt::Key_F10, Ctrl, "PayBar"},
        {Qt::Key_F11, None, "Menu:sonstige Kreditkarte"},
        {Qt::Key_F11, Ctrl, "ShowAngebote"},
        {Qt::Key_F12, None, "Close"},
        {Qt::Key_F12, Ctrl, "ShowLieferscheine"},
        {Qt::Key_Less, None, "Close"},
        {Qt::Key_Less, ShiftKey, "Menu:Benutzerwechsel"},
        {Qt::Key_Greater, ShiftKey, "Menu:Benutzerwechsel"},
        {Qt::Key_Less, Ctrl, ""},
        {Qt::Key_Less, Alt, ""},
        {Qt::Key_A, None, ""},
        {Qt::Key_Return, None, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kasse.press(c.key, c.shift), QString::fromLatin1(c.reached)) << c.key << "/" << c.shift;
}

TEST_F(KasseKeysTest, SwitchesTheKeyTestsItselfMakeItDoNothing)
{
    allSwitches(true);
    // All switches go on first and four go off again, so a key that does nothing below does so
    // because of its own switch.
    G().Kassenlade = false;
    G().RechnungsHistorie = false;
    G().Auftrag = false;
    G().Rabatt = false;
    KeyedKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    EXPECT_EQ(kasse.press(Qt::Key_F1, Ctrl), QString());
    EXPECT_EQ(kasse.press(Qt::Key_F8, Ctrl), QString());
    EXPECT_EQ(kasse.press(Qt::Key_F9, None), QString()); // the order menu stays shut
    // The discount key still runs its button's operation, which tests its
    // switch itself (and does nothing with it off).
    EXPECT_EQ(kasse.press(Qt::Key_F2, None), QStringLiteral("SetRabatt"));
    EXPECT_FALSE(kasse.cmdRabatt->isEnabled());
    EXPECT_FALSE(kasse.mainToolBar->visibleCaptions(QStringLiteral("popFunction"))
                     .contains(QStringLiteral("Kassenlade öffnen")));
}

TEST_F(KasseKeysTest, DiscountKeyWithTheSwitchOffChangesNoPosition)
{
    allSwitches(true);
    G().Rabatt = false;
    // The cashier holds the discount right, which leaves the switch as the thing that stops the
    // discount.
    G().SitzungRecord.R_Rabatt = true;
    addBestellung(maschine, QStringLiteral("1001"), QStringLiteral("Kaffee"), 1, 4.99);
    // A plain frmKasse, since KeyedKasse would replace SetRabatt and the operation's own test of
    // the switch would not run.
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.Form_KeyUp(Qt::Key_F2, None);
    EXPECT_TRUE(ui.ui().messages.empty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT VKPreis_Rabatt FROM Bestellung")).toDouble(), 4.99);
}

TEST_F(KasseKeysTest, F8ReadsItsSettingAtEveryPress)
{
    allSwitches(true);
    KeyedKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // The file is written after Form_Load and again between the two presses, with no reload. A
    // value read once at loading would fail one of the two expectations: "1" sends F8 to
    // SetFreierPreis, "0" sends it to BookPfand.
    const QString konfig = folder + QStringLiteral("konfig.ini");
    CSystem().WriteProfileString(QStringLiteral("SERVICE"), QStringLiteral("F8Preis"), QStringLiteral("1"), konfig);
    EXPECT_EQ(kasse.press(Qt::Key_F8, None), QStringLiteral("SetFreierPreis"));
    CSystem().WriteProfileString(QStringLiteral("SERVICE"), QStringLiteral("F8Preis"), QStringLiteral("0"), konfig);
    EXPECT_EQ(kasse.press(Qt::Key_F8, None), QStringLiteral("BookPfand"));
}

TEST_F(KasseKeysTest, CardKeyWithATerminalPaysAtOnce)
{
    allSwitches(true);
    G().ZVTEnabled = true;
    KeyedKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    EXPECT_EQ(kasse.press(Qt::Key_F11, None), QStringLiteral("PayKarte:"));
}

TEST_F(KasseKeysTest, EscEmptiesInputAndQuantity)
{
    KeyedKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.txtMal->setText(QStringLiteral("3"));
    kasse.txtInput->setText(QStringLiteral("4711"));
    EXPECT_EQ(kasse.press(Qt::Key_Escape, None), QString());
    EXPECT_TRUE(kasse.txtInput->text().isEmpty());
    EXPECT_TRUE(kasse.txtMal->text().isEmpty());
}

TEST_F(KasseKeysTest, TerminalEntriesCallTheTerminalOnlyWhileItIsInUse)
{
    allSwitches(true);
    G().SitzungRecord.R_Rabatt = G().SitzungRecord.R_RechnungEdit = true; // the refund's and the void's rights
    // The test and the fake terminal share this list, and the terminal notes its calls there. The
    // terminal object is present in both passes; with ZVTEnabled off it must still stay silent.
    auto calls = std::make_shared<QStringList>();
    G().ZVTObjekt = std::make_shared<vtr::terminal::FakeTerminal>(
        std::make_shared<vtr::terminal::FakeTerminal::Script>(), calls);
    for (bool inUse : {false, true}) {
        G().ZVTEnabled = inUse;
        calls->clear();
        KeyedKasse kasse;
        ASSERT_TRUE(kasse.Form_Load());
        // Four entries are clicked but three calls are expected with the terminal in use:
        // FileECFunction adds none.
        for (const char *key : {"ECKassenSchnitt", "ECStorno", "ECGutschrift", "FileECFunction"})
            kasse.mainToolBar_ToolClick({QStringLiteral("popECTerminal"), QString::fromLatin1(key), QString()});
        const QStringList expected = inUse ? QStringList{"Kassenschnitt", "Storno", "Gutschrift"} : QStringList{};
        EXPECT_EQ(*calls, expected) << inUse;
        // The terminal's end of day leaves the till's closing alone.
        EXPECT_TRUE(kasse.calls.isEmpty()) << kasse.calls.join(',').toStdString();
        EXPECT_EQ(kasse.mainToolBar->visibleCaptions(QStringLiteral("popFunction"))
                      .contains(QStringLiteral("EC Terminal Funktionen")),
                  inUse);
    }
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(KasseKeysTest, AFailingMenuEntryShowsTheErrorBoxAndTheTillGoesOn)
{
    KeyedKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.failing = true;
    // mainToolBar_ToolClick has to turn the exception into one error box with its text; if it got
    // out, the test would fail here. The F10 press afterwards shows that the till still takes
    // keys.
    kasse.mainToolBar_ToolClick({QStringLiteral("popFunction"), QStringLiteral("FileKassenAbschluss"), QString()});
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_TRUE(ui.ui().texts().join(QLatin1Char('|')).contains(QStringLiteral("Datenträger voll")));
    EXPECT_EQ(kasse.press(Qt::Key_F10, None), QStringLiteral("PayBar"));
}
