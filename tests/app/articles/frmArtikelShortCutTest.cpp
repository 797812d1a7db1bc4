// The quick-key editor of the till's key pages.
#include "ArtikelFixture.h"
#include "SideDialogSupport.h"

#include "app/articles/frmArtikelShortCut.h"
#include "app/articles/frmArtikelSuche.h"
#include "app/till/window/frmKasse.h"
#include "components/bars/VTRNTitleBar.h"

#include <QApplication>
#include <QPushButton>

using namespace articlestest;
using namespace sidetest;

// Tests the quick-key editor against a database whose page 0 and three keys are filled in SetUp.
// The editing tests press buttons and type in the dialog, then compare its fields and captions
// with the tables, read back through storedKey and storedPage. An edit lives first as caption and
// tag on its button; a save writes the shown page, and a page change fetches the keys anew and so
// drops what was not saved. The last test compares positions alone.
class frmArtikelShortCutTest : public ArtikelFixture {
protected:
    void SetUp() override
    {
        ArtikelFixture::SetUp();
        // GroupNumber counts from 0 while the default names count from 1, so page 1 keeps "Gruppe
        // 2" in the tests below.
        db.execute(QStringLiteral("UPDATE ShortCutGroup SET GroupName = 'Backwaren' WHERE GroupNumber = 0"));
        setKey(0, 0, QStringLiteral("Brötchen"), QStringLiteral("100"));
        setKey(0, 1, QStringLiteral("Brezel"), QStringLiteral("101"));
        setKey(1, 3, QStringLiteral("Milch"), QStringLiteral("200"));
    }
    // Updates a row that must already be there: for a missing key the UPDATE matches nothing,
    // which is no SQL error, so FailOnError would not report it. The values follow the order of
    // the question marks, name and number before page and key.
    void setKey(int page, int key, const QString &name, const QString &nummer)
    {
        db.execute(QStringLiteral("UPDATE ShortCut SET Name = ?, ArtikelNummer = ? WHERE GroupNumber = ? AND "
                                  "[Number] = ?"),
                   {name, nummer, page, key}, vtr::db::ExecuteMode::FailOnError);
    }
    // Joins name and number with a bar so that one comparison covers both; a key without a number
    // still gives "Croissant|", since & takes Null as empty text.
    QString storedKey(int page, int key)
    {
        return cell(QStringLiteral("SELECT Name & '|' & ArtikelNummer FROM ShortCut WHERE GroupNumber = ? AND "
                                   "[Number] = ?"),
                    {page, key})
            .toString();
    }
    QString storedPage(int page)
    {
        return cell(QStringLiteral("SELECT GroupName FROM ShortCutGroup WHERE GroupNumber = ?"), {page}).toString();
    }
};

TEST_F(frmArtikelShortCutTest, OpensOnPageAndKeyZeroAndTypingSetsTrimmedCaptionsThatSaveStores)
{
    frmArtikelShortCut d;
    showWindow(&d);
    EXPECT_EQ(d.windowTitle(), "Schnellwahltasten");
    EXPECT_EQ(d.Title_Artikel->Caption(), "Artikelschnellwahltasten...");
    EXPECT_TRUE(d.cmdGruppe[0]->isChecked());
    EXPECT_FALSE(d.cmdGruppe[1]->isChecked());
    EXPECT_EQ(d.cmdGruppe[1]->text(), "Gruppe 2");
    EXPECT_EQ(d.txtEbeneName->text(), "Backwaren");
    EXPECT_TRUE(d.cmdArtikel[0]->isChecked());
    EXPECT_EQ(d.txtArtikelName->text(), "Brötchen");
    EXPECT_EQ(d.txtArtikelNummer->text(), "100");
    EXPECT_EQ(d.cmdArtikel[1]->text(), "Brezel");

    // Key 1: every keystroke reaches the caption, blanks at the ends never.
    press(d.cmdArtikel[1]);
    EXPECT_EQ(QApplication::focusWidget(), d.txtArtikelName);
    EXPECT_EQ(d.txtArtikelName->selectedText(), "Brezel"); // the focus selects the whole text
    // The first blank replaces the selected "Brezel" and trims to an empty caption. The comma
    // keeps typing and reading in one loop body, so seen gets one entry per keystroke: eight
    // characters, eight captions, the last blank repeating "Laugen".
    QStringList seen;
    for (const QChar c : QStringLiteral(" Laugen "))
        QTest::keyClicks(d.txtArtikelName, QString(c)), seen << d.cmdArtikel[1]->text();
    EXPECT_EQ(seen, (QStringList{"", "L", "La", "Lau", "Laug", "Lauge", "Laugen", "Laugen"}));
    typeInto(d.txtArtikelNummer, QStringLiteral(" 102 "));
    EXPECT_EQ(frmArtikelShortCut::tag(d.cmdArtikel[1]), "102");
    typeInto(d.txtEbeneName, QStringLiteral("Backstube  "));
    EXPECT_EQ(d.cmdGruppe[0]->text(), "Backstube");

    // A page name edited on page 1 stays on its button but is not stored by page 0's save.
    press(d.cmdGruppe[1]);
    typeInto(d.txtEbeneName, QStringLiteral("Getraenke"));
    EXPECT_EQ(d.txtArtikelName->text(), ""); // key 0 of page 1
    press(d.cmdGruppe[0]);
    EXPECT_EQ(d.cmdArtikel[1]->text(), "Brezel"); // the unsaved key edit of page 0 is gone
    EXPECT_EQ(d.cmdGruppe[1]->text(), "Getraenke");
    press(d.cmdArtikel[1]);
    typeInto(d.txtArtikelName, QStringLiteral(" Laugen "));
    press(d.cmdArtikel[2]);
    typeInto(d.txtArtikelName, QStringLiteral("Croissant"));
    press(d.cmdSave);
    EXPECT_EQ(storedPage(0), "Backstube");
    EXPECT_EQ(storedPage(1), "Gruppe 2");
    EXPECT_EQ(storedKey(0, 0), "Brötchen|100");
    // 102 was typed before the page change and went with it, so the number is again the stored
    // 101; the name was typed afresh and is saved without its blanks.
    EXPECT_EQ(storedKey(0, 1), "Laugen|101");
    EXPECT_EQ(storedKey(0, 2), "Croissant|");
    EXPECT_EQ(storedKey(1, 3), "Milch|200");
    EXPECT_TRUE(d.cmdArtikel[0]->isChecked()); // shown again with key 0
    EXPECT_FALSE(d.cmdArtikel[2]->isChecked());
    EXPECT_EQ(d.txtArtikelName->text(), "Brötchen");
    EXPECT_EQ(messageTexts(), QStringList{});

    // The till opened next shows the saved page.
    G().SitzungRecord.PersonalID = 1;
    frmKasse kasse;
    ASSERT_TRUE(kasse.Form_Load());
    EXPECT_EQ(kasse.cmdGruppe[0]->text(), "Backstube");
    // The till reads the table, where page 1 was not saved, so "Getraenke" does not reach it.
    EXPECT_EQ(kasse.cmdGruppe[1]->text(), "Gruppe 2");
    EXPECT_EQ(kasse.cmdArtikel[1]->text(), "Laugen");
    EXPECT_EQ(kasse.cmdArtikel[2]->text(), "Croissant");
}

TEST_F(frmArtikelShortCutTest, PageChangeDropsKeyEditsAndMissingRowsAreNeitherShownNorAdded)
{
    db.execute(QStringLiteral("DELETE FROM ShortCut WHERE GroupNumber = 1 AND [Number] = 5"));
    frmArtikelShortCut d;
    showWindow(&d);
    press(d.cmdGruppe[1]);
    press(d.cmdArtikel[3]);
    EXPECT_EQ(d.txtArtikelName->text(), "Milch");
    typeInto(d.txtArtikelName, QStringLiteral("Kakao"));
    press(d.cmdGruppe[2]);
    press(d.cmdGruppe[1]);
    EXPECT_EQ(d.cmdArtikel[3]->text(), "Milch");

    // Key 5 has no row: the notice; saving skips it and adds none.
    press(d.cmdArtikel[5]);
    EXPECT_EQ(messageTexts(), QStringList{"Die von Ihnen angeforderten Daten konnten nicht gefunden werden. "
                                          "Wahrscheinlich wurden diese durch einen anderen Benutzer gelöscht."});
    typeInto(d.txtArtikelName, QStringLiteral("Saft"));
    press(d.cmdSave);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM ShortCut WHERE GroupNumber = 1")).toInt(), 19);
    EXPECT_EQ(d.cmdArtikel[5]->text(), "Saft"); // not from the table

    // A missing page row: the notice, the keys stay as they were.
    db.execute(QStringLiteral("DELETE FROM ShortCutGroup WHERE GroupNumber = 4"));
    frmArtikelShortCut again;
    showWindow(&again);
    // The notice for key 5 is still in the list; without clearing it the count below would be 2.
    ui.ui().messages.clear();
    press(again.cmdGruppe[4]);
    EXPECT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(again.cmdArtikel[0]->text(), "Brötchen");
}

TEST_F(frmArtikelShortCutTest, AFailingSaveLeavesThePageAsStored)
{
    frmArtikelShortCut d;
    showWindow(&d);
    typeInto(d.txtEbeneName, QStringLiteral("Neu"));
    typeInto(d.txtArtikelName, QStringLiteral("Semmel"));
    // Set on the button itself, where the save takes the caption from. It is the last key of the
    // page while the edits checked below are the page name and key 0, so writes left behind by a
    // failed save would show there.
    d.cmdArtikel[19]->setText(QString(101, QLatin1Char('x'))); // longer than the column takes
    press(d.cmdSave);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages.at(0).title, "Unerwarteter Fehler...");
    EXPECT_EQ(storedPage(0), "Backwaren");
    EXPECT_EQ(storedKey(0, 0), "Brötchen|100");
    EXPECT_EQ(d.cmdArtikel[0]->text(), "Semmel"); // the working copy stays for another try
    d.cmdArtikel[19]->setText(QStringLiteral("kurz"));
    press(d.cmdSave);
    EXPECT_EQ(storedPage(0), "Neu");
    EXPECT_EQ(storedKey(0, 0), "Semmel|100");
    EXPECT_EQ(storedKey(0, 19), "kurz|");
}

TEST_F(frmArtikelShortCutTest, SearchTakesTheChosenArticleOrChangesNothing)
{
    addArtikel(QStringLiteral("4711"), QStringLiteral("Backwaren"), QStringLiteral("Brötchen hell"));
    frmArtikelShortCut d;
    showWindow(&d);
    QString started;
    // Must be registered before the click, because cmdSearch returns when the search is closed.
    // The lambda notes the term the search began with and cancels, so caption and tag have to
    // stay.
    dialogs.on(QStringLiteral("frmArtikelSuche"), [&](QDialog &dialog) {
        auto &s = static_cast<frmArtikelSuche &>(dialog);
        started = s.txtSuchBegriff->text();
        press(s.cmdCancel);
    });
    press(d.cmdSearch);
    EXPECT_EQ(started, "Brötchen");
    EXPECT_EQ(d.cmdArtikel[0]->text(), "Brötchen");
    EXPECT_EQ(frmArtikelShortCut::tag(d.cmdArtikel[0]), "100");

    // This time OK is pressed at once: the search starts with "Brötchen", finds "Brötchen hell"
    // and has its first row already chosen.
    dialogs.on(QStringLiteral("frmArtikelSuche"),
               [](QDialog &dialog) { press(static_cast<frmArtikelSuche &>(dialog).cmdOK); });
    press(d.cmdSearch);
    EXPECT_EQ(d.cmdArtikel[0]->text(), "Brötchen hell");
    EXPECT_EQ(d.txtArtikelNummer->text(), "4711");
    // Asks the dialog for its own focus child, which holds even when the window is not the active
    // one.
    EXPECT_EQ(d.focusWidget(), d.txtArtikelName);
    press(d.cmdSave);
    EXPECT_EQ(storedKey(0, 0), "Brötchen hell|4711");
}

// The editor shows the keys where the till shows them: four columns of five,
// key 0 to 4 down the first column, 5 to 9 down the second.
TEST_F(frmArtikelShortCutTest, KeysStandWhereTheTillShowsThem)
{
    frmArtikelShortCut d;
    showWindow(&d);
    const auto at = [&d](int key) { return d.cmdArtikel[key]->mapTo(&d, QPoint(0, 0)); };
    for (int key = 0; key < 20; ++key) {
        SCOPED_TRACE(key);
        // Key 7 gives column 1 and row 2: its x must equal that of key 5, the top of its column,
        // and its y that of key 2, the same row in the first column.
        const int column = key / 5, row = key % 5;
        EXPECT_EQ(at(key).x(), at(column * 5).x());
        EXPECT_EQ(at(key).y(), at(row).y());
        // Row 0 has no key above it in its column and column 0 none to its left; the guards also
        // keep the index from going below 0.
        if (row > 0) {
            EXPECT_GT(at(key).y(), at(key - 1).y());
        }
        if (column > 0) {
            EXPECT_GT(at(key).x(), at(key - 5).x());
        }
    }
}
