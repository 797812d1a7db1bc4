/*
 * Drives the till window's quick keys against a small shop: articles and two key groups are
 * written straight into the database, a frmKasse is opened on them, and its buttons are worked by
 * click handlers or by key events. What was booked is read back from Bestellung, what is offered
 * from the captions and article numbers on the buttons. The window reads a group's keys when that
 * group is chosen, so a change by setKey shows only after the next Form_Load or cmdGruppe_Click.
 * Tests that depend on keyboard focus need openShown, the others get by with Form_Load.
 */
#include "TillFixture.h"

#include "app/till/window/InputLine.h"
#include "app/till/window/QuickKeys.h"
#include "app/till/window/frmKasse.h"
#include "components/bars/VTRNTitleBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

class QuickKeysTest : public TillFixture {
protected:
    void SetUp() override
    {
        TillFixture::SetUp();
        addArtikel(QStringLiteral("100"), QStringLiteral("Brötchen"), 0.35);
        addArtikel(QStringLiteral("101"), QStringLiteral("Laugenbrezel"), 0.80);
        addArtikel(QStringLiteral("200"), QStringLiteral("Kaffee to go"), 2.20);
        setKey(0, 0, "Brötchen", "100");
        setKey(0, 1, "Brezel", "101");
        setKey(0, 5, "Kaffee", "200");
        // The other keys of group 0 get a caption but no article: n = 7 becomes "Taste 8" with an
        // empty number. That gives the tests a key that books nothing, and on key 19 a caption,
        // "Taste 20", that a short group must leave alone.
        for (int n = 0; n < 20; ++n)
            if (n != 0 && n != 1 && n != 5)
                setKey(0, n, qPrintable(QStringLiteral("Taste %1").arg(n + 1)), "");
        db().execute(QStringLiteral("UPDATE ShortCutGroup SET GroupName = 'Backwaren' WHERE GroupNumber = 0"));
        db().execute(QStringLiteral("UPDATE ShortCutGroup SET GroupName = 'Getränke' WHERE GroupNumber = 1"));
        // The second group holds three keys only.
        db().execute(QStringLiteral("DELETE FROM ShortCut WHERE GroupNumber = 1 AND [Number] > 2"));
        // Only numbers 0 to 2 survive the DELETE above, so these are the keys that can still be
        // filled.
        setKey(1, 0, "Kaffee", "200");
        setKey(1, 1, "Tee", "");
        setKey(1, 2, "Wasser", "");
    }

    // Updates only: the row for group and number must exist already, otherwise the statement
    // matches nothing and the key is not created. An empty nummer makes a key without an article.
    void setKey(int group, int number, const char *name, const char *nummer)
    {
        db().execute(QStringLiteral("UPDATE ShortCut SET Name = ?, ArtikelNummer = ? WHERE GroupNumber = ? AND "
                                    "[Number] = ?"),
                     {QString::fromUtf8(name), QString::fromLatin1(nummer), group, number});
    }

    int positions() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung")).toInt(); }

    // A key stroke as the keyboard sends it, to whichever control has the focus.
    static void stroke(int key, Qt::KeyboardModifiers mods, const QString &text)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        // The focus is asked for again because the press may have moved it. After Shift+S it sits
        // on cmdGruppe[0], and the release has to arrive there, as it would from a real keyboard.
        QCoreApplication::sendEvent(QApplication::focusWidget(), &release);
    }

    // Focus needs a shown and active window, hence the order show, activate, setFocus. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void openShown(frmKasse &kasse)
    {
        ASSERT_TRUE(kasse.Form_Load());
        kasse.show();
        QApplication::setActiveWindow(&kasse);
        kasse.txtInput->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), kasse.txtInput);
    }
};

TEST_F(QuickKeysTest, GroupsFillTheButtonsAndAShortGroupLeavesTheRest)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    EXPECT_EQ(kasse.cmdGruppe[0]->text(), QStringLiteral("Backwaren"));
    // Group 2 was not renamed in SetUp, so it carries its number plus one.
    EXPECT_EQ(kasse.cmdGruppe[2]->text(), QStringLiteral("Gruppe 3"));
    EXPECT_TRUE(kasse.cmdGruppe[0]->isChecked());
    EXPECT_EQ(kasse.Title_Artikel->Caption(), QStringLiteral("Schnellwahltasten - Backwaren..."));
    EXPECT_EQ(kasse.cmdArtikel[5]->text(), QStringLiteral("Kaffee"));
    EXPECT_EQ(QuickKeyArtikelNummer(kasse.cmdArtikel[1]), QStringLiteral("101"));

    kasse.cmdGruppe_Click(1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(kasse.cmdGruppe[i]->isChecked(), i == 1) << i;
    EXPECT_EQ(kasse.Title_Artikel->Caption(), QStringLiteral("Schnellwahltasten - Getränke..."));
    // Key 0 was "Brötchen" in group 0, so this caption can only come from the new group.
    EXPECT_EQ(kasse.cmdArtikel[0]->text(), QStringLiteral("Kaffee"));
    // "Tee" has no article. The 101 that key 1 held in group 0 must go, or the button would book a
    // pretzel.
    EXPECT_EQ(QuickKeyArtikelNummer(kasse.cmdArtikel[1]), QString());
    // Keys 3 to 19 still show the bakery's.
    EXPECT_EQ(kasse.cmdArtikel[5]->text(), QStringLiteral("Kaffee"));
    EXPECT_EQ(QuickKeyArtikelNummer(kasse.cmdArtikel[5]), QStringLiteral("200"));
    EXPECT_EQ(kasse.cmdArtikel[19]->text(), QStringLiteral("Taste 20"));

    // A change made while the till is open shows the next time.
    setKey(0, 0, "Semmel", "100");
    kasse.cmdGruppe_Click(0);
    EXPECT_EQ(kasse.cmdArtikel[0]->text(), QStringLiteral("Semmel"));
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(QuickKeysTest, AKeyThatNamesNoButtonShowsTheErrorBox)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // Moves key 2 of the group to a number beyond the buttons 0 to 19.
    db().execute(QStringLiteral("UPDATE ShortCut SET [Number] = 25 WHERE GroupNumber = 1 AND [Number] = 2"));
    kasse.cmdGruppe_Click(1);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    // The group counts as chosen although one of its keys could not be placed.
    EXPECT_TRUE(kasse.cmdGruppe[1]->isChecked());
}

TEST_F(QuickKeysTest, ArticleButtonsBookWithTheQuantityEnteredBefore)
{
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    // "2*" waits in the input line as the quantity; the click on key 1 then books article 101 with
    // Buchungs_Menge 2 in a single row.
    kasse.inputLine()->appendKey(u'2');
    kasse.inputLine()->appendKey(u'*');
    kasse.cmdArtikel_Click(1);
    ASSERT_EQ(positions(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Buchungs_Menge FROM Bestellung WHERE ArtikelNummer = '101'"))
                  .toInt(),
              2);
    // A key without an article books nothing and says nothing.
    kasse.cmdArtikel_Click(7);
    EXPECT_EQ(positions(), 1);
    EXPECT_TRUE(kasse.txtInput->text().isEmpty());
    kasse.cmdArtikel_Click(0);
    EXPECT_EQ(positions(), 2);
    EXPECT_EQ(kasse.lvwBestellung->topLevelItemCount(), 2);
    EXPECT_TRUE(ui.ui().messages.empty());
}

TEST_F(QuickKeysTest, ShiftSMovesTheKeyboardToTheQuickKeysAndBack)
{
    G().EnabledSWShortCut = true;
    frmKasse kasse;
    openShown(kasse);
    stroke(Qt::Key_S, Qt::ShiftModifier, QStringLiteral("S"));
    EXPECT_TRUE(kasse.inputLine()->IsShortCutMode);
    EXPECT_EQ(QApplication::focusWidget(), kasse.cmdGruppe[0]);
    // The S that switches over must not stay behind in the empty input line.
    EXPECT_TRUE(kasse.txtInput->text().isEmpty());

    // Over to the first article button and pressed with the keyboard: it
    // books and the input line has the keyboard again.
    kasse.cmdArtikel[0]->setFocus(Qt::TabFocusReason);
    // A Qt button clicks when Space is let go, so the release half of the stroke matters here.
    stroke(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(positions(), 1);
    EXPECT_EQ(QApplication::focusWidget(), kasse.txtInput);
    EXPECT_FALSE(kasse.inputLine()->IsShortCutMode);

    // Digits keep the typed "S" behind them; the second Shift+S comes back.
    kasse.txtInput->setText(QStringLiteral("12"));
    kasse.txtInput->end(false);
    stroke(Qt::Key_S, Qt::ShiftModifier, QStringLiteral("S"));
    EXPECT_EQ(QApplication::focusWidget(), kasse.cmdGruppe[0]);
    EXPECT_EQ(kasse.txtInput->text(), QStringLiteral("12S"));
    // This stroke goes to cmdGruppe[0], which has the focus, so the way back must work from there
    // and not only from the input line.
    stroke(Qt::Key_S, Qt::ShiftModifier, QStringLiteral("S"));
    EXPECT_EQ(QApplication::focusWidget(), kasse.txtInput);
    EXPECT_FALSE(kasse.inputLine()->IsShortCutMode);
    EXPECT_EQ(kasse.txtInput->text(), QStringLiteral("12S"));
}

TEST_F(QuickKeysTest, ShiftSOnlyTypesWhileTheKeyboardAccessIsOff)
{
    G().EnabledSWShortCut = false;
    frmKasse kasse;
    openShown(kasse);
    stroke(Qt::Key_S, Qt::ShiftModifier, QStringLiteral("S"));
    EXPECT_EQ(QApplication::focusWidget(), kasse.txtInput);
    EXPECT_EQ(kasse.txtInput->text(), QStringLiteral("S"));
    EXPECT_FALSE(kasse.inputLine()->IsShortCutMode);
}

TEST_F(QuickKeysTest, Screenshot)
{
    allSwitches(true);
    for (int g = 2; g < 5; ++g)
        db().execute(QStringLiteral("UPDATE ShortCutGroup SET GroupName = ? WHERE GroupNumber = ?"),
                     {QStringList{"", "", "Obst", "Zeitschriften", "Dienstleistung"}[g], g});
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    kasse.resize(1024, 768);
    kasse.show();
    kasse.cmdArtikel_Click(0);
    kasse.cmdArtikel_Click(5);
    QApplication::processEvents();
    EXPECT_TRUE(kasse.grab().save(vtr::test::reviewDir() + QStringLiteral("/frmKasse_QuickKeys.png")));
    EXPECT_TRUE(ui.ui().messages.empty());
}
