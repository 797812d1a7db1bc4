// The linked articles of an article.
#include "ArtikelFixture.h"
#include "SideDialogSupport.h"

#include "app/articles/ArtikelSideDialog.h"
#include "app/articles/frmArtikelVerbund.h"
#include "components/wizard/sevText.h"
#include "platform/ui/ToolBar.h"

#include <QApplication>
#include <QPushButton>
#include <functional>

using namespace articlestest;
using namespace sidetest;
using vtr::ui::Answer;

namespace {
// The case table compares its expected message with these constants to choose which field state to
// check afterwards, so the texts must stay distinct from one another.
const QString NotFound = QStringLiteral("Das System konnte kein Artikel mit dieser Artikelnummer finden.");
const QString Listed = QStringLiteral("Dieser Artikel existiert bereits in der Liste.");
const QString Self = QStringLiteral("Dieser Artikel konnte nicht hinzugefügt werden, da er auf sich selbst verweist.");
const QString Count = QStringLiteral("Sie müssen die Menge mindestens auf 1 setzen.");
} // namespace

// Each test starts with articles 7, 8 and 9 and an article window whose selected row becomes the
// source of the links. The tests drive the dialog through its widgets and then compare the whole
// VerbundArtikel table, so a row written or deleted by mistake shows up too.
class frmArtikelVerbundTest : public ArtikelFixture {
protected:
    void SetUp() override
    {
        ArtikelFixture::SetUp();
        addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
        addArtikel(QStringLiteral("8"), QStringLiteral("Obst"), QStringLiteral("Birne"));
        addArtikel(QStringLiteral("9"), QStringLiteral("Obst"), QStringLiteral("Kiwi"));
        window = new frmArtikel;
        window->resize(1200, 800);
        // Filled after the inserts, because the tests select their source article from this list.
        window->FillArtikelList(true, QString(), 0, QString());
    }
    // Writes a link past the dialog. The name 'x' is no article's name, so a seeded row such as
    // "7>8|x|1" can be told from one the dialog stored, such as "7>9|Kiwi|2".
    void link(const QString &from, const QString &to, int anzahl)
    {
        db.execute(QStringLiteral("INSERT INTO VerbundArtikel (SourceArtikelNummer, DestArtikelNummer, ArtikelName, "
                                  "Anzahl) VALUES (?, ?, 'x', ?)"),
                   {from, to, anzahl}, vtr::db::ExecuteMode::FailOnError);
    }
    // Gives one string per row as source>destination|name|count. Sorting by both numbers makes the
    // result independent of the order in which the rows were inserted.
    QStringList stored()
    {
        QStringList out;
        vtr::db::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT * FROM VerbundArtikel ORDER BY SourceArtikelNummer, DestArtikelNummer"),
            vtr::db::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext())
            out << rs.text(QStringLiteral("SourceArtikelNummer")) + QLatin1String(">") +
                       rs.text(QStringLiteral("DestArtikelNummer")) + QLatin1Char('|') +
                       rs.text(QStringLiteral("ArtikelName")) + QLatin1Char('|') + rs.text(QStringLiteral("Anzahl"));
        return out;
    }
    static void search(frmArtikelVerbund &d, const QString &nummer)
    {
        typeInto(d.txtArtikelNummer, nummer);
        press(d.cmdSuchen);
    }
    frmArtikel *window = nullptr; // deleted by the fixture
};

TEST_F(frmArtikelVerbundTest, AddCases)
{
    // One selection serves all cases: each pass builds its dialog from this window, so article 7
    // is the source throughout.
    selectRow(window->lvwDetail, QStringLiteral("7"));
    using Edit = std::function<void(frmArtikelVerbund &)>;
    // The count is passed as text so that it goes through the field's own input rules: "2,5" loses
    // its comma there and is stored as 25. Capturing the bare pointer is fine because the callers
    // pass string literals.
    const auto count = [](const char *n) -> Edit {
        return [n](frmArtikelVerbund &d) { typeInto(d.txtAnzahl->lineEdit(), QString::fromLatin1(n)); };
    };
    const Edit none = [](frmArtikelVerbund &) {};
    struct Case {
        const char *name;
        const char *search;
        // Runs between the search and the Add button, so a case can change what the search has
        // filled in.
        Edit edit;
        QString message; // empty: stored
        // The complete table after Add, including the seeded link from 7 to 8.
        QStringList rows;
    } cases[] = {
        {"new link", "9", count("2"), {}, {"7>8|x|1", "7>9|Kiwi|2"}},
        {"count 1 is stored", "9", count("1"), {}, {"7>8|x|1", "7>9|Kiwi|1"}},
        {"no comma in the count: stored as shown", "9", count("2,5"), {}, {"7>8|x|1", "7>9|Kiwi|25"}},
        {"count 0", "9", count("0"), Count, {"7>8|x|1"}},
        {"already linked", "8", none, Listed, {"7>8|x|1"}},
        {"the source itself, found by search", "7", none, Self, {"7>8|x|1"}},
        {"the source itself, typed", "9",
         [](frmArtikelVerbund &d) { typeInto(d.txtArtikelNummer, QStringLiteral("7")); }, Self, {"7>8|x|1"}},
        {"number changed after the search", "9",
         [](frmArtikelVerbund &d) { typeInto(d.txtArtikelNummer, QStringLiteral("10")); }, NotFound, {"7>8|x|1"}},
        {"number emptied after the search", "9",
         [](frmArtikelVerbund &d) { typeInto(d.txtArtikelNummer, QString()); }, NotFound, {"7>8|x|1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the single link 7>8. Without this, the 7>9 stored by the first case would make
        // the second one a duplicate.
        db.execute(QStringLiteral("DELETE FROM VerbundArtikel"));
        link(QStringLiteral("7"), QStringLiteral("8"), 1);
        ui.ui().messages.clear();
        // Built after the seeding, so that its list already holds the link to 8 when the search
        // starts.
        frmArtikelVerbund d(window);
        ASSERT_TRUE(d.loaded());
        search(d, QString::fromLatin1(c.search));
        c.edit(d);
        press(d.cmdAdd);
        EXPECT_EQ(messageTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(stored(), c.rows);
        if (c.message.isEmpty()) {
            EXPECT_EQ(column(d.lvwDetail, 0), (QStringList{"8", "9"}));
            // The new link to 9 is the second row and becomes the current one.
            EXPECT_EQ(d.lvwDetail->currentItem(), d.lvwDetail->topLevelItem(1));
        }
        // A refused count puts the field back to 1 and keeps the focus there for another try. A
        // stored link, a duplicate and a self reference all empty the number and return the focus
        // to it. For NotFound, the fields are not checked.
        if (c.message == Count) {
            EXPECT_EQ(d.txtAnzahl->Text(), "1");
            EXPECT_EQ(QApplication::focusWidget(), d.txtAnzahl->lineEdit());
        } else if (c.message != NotFound) {
            EXPECT_EQ(d.txtArtikelNummer->text(), "");
            EXPECT_EQ(QApplication::focusWidget(), d.txtArtikelNummer);
        }
    }
}

TEST_F(frmArtikelVerbundTest, MutualLinksSearchAndRemoveOfOnePair)
{
    SideDialogsRegistered tools;
    // Neither link starts at 7, so the dialog for article 7 must open with an empty list although
    // the table has two rows.
    link(QStringLiteral("8"), QStringLiteral("9"), 1);
    link(QStringLiteral("9"), QStringLiteral("8"), 1);
    selectRow(window->lvwDetail, QStringLiteral("7"));
    // Registered before the toolbar click that opens the dialog. The checks inside run while the
    // dialog is up, and the cancel at the end lets the click return.
    dialogs.on(QStringLiteral("frmArtikelVerbund"), [&](QDialog &dialog) {
        auto &d = static_cast<frmArtikelVerbund &>(dialog);
        EXPECT_EQ(d.windowTitle(), "Artikelverbund");
        EXPECT_EQ(d.lvwDetail->topLevelItemCount(), 0);
        EXPECT_FALSE(d.cmdRemove->isEnabled());
        // Blanks only: nothing; a failed search empties only the number.
        search(d, QStringLiteral("  "));
        // A hit moves the focus on to the count, ready for typing.
        search(d, QStringLiteral("8"));
        EXPECT_EQ(QApplication::focusWidget(), d.txtAnzahl->lineEdit());
        typeInto(d.txtAnzahl->lineEdit(), QStringLiteral("3"));
        // No article 88 exists. The name and count left by the search for 8 must survive the miss.
        search(d, QStringLiteral("88"));
        EXPECT_EQ(d.txtArtikelNummer->text(), "");
        EXPECT_EQ(d.txtArtikelName->text(), "Birne");
        EXPECT_EQ(d.txtAnzahl->Text(), "3");
        search(d, QStringLiteral("8"));
        press(d.cmdAdd);
        search(d, QStringLiteral("9"));
        press(d.cmdAdd);
        EXPECT_TRUE(d.cmdRemove->isEnabled());
        // The 3 typed before the failed search is still used for article 8, while the link to 9
        // gets 1 without any typing.
        EXPECT_EQ(column(d.lvwDetail, 2), (QStringList{"3", "1"}));
        press(d.cmdCancel);
    });
    window->mainToolBar->click(QStringLiteral("popFile"), QStringLiteral("FileVerbundArtikel"));
    // Only the search for 88 reports anything; the blank search is silent.
    EXPECT_EQ(messageTexts(), QStringList{NotFound});
    EXPECT_EQ(stored(), (QStringList{"7>8|Birne|3", "7>9|Kiwi|1", "8>9|x|1", "9>8|x|1"}));

    // Two articles linked to each other: both stored.
    selectRow(window->lvwDetail, QStringLiteral("8"));
    {
        frmArtikelVerbund d(window);
        // Links have a direction: with 8 as source only 8>9 is listed, not 9>8.
        EXPECT_EQ(column(d.lvwDetail, 0), QStringList{"9"});
        search(d, QStringLiteral("7"));
        press(d.cmdAdd);
        // Remove: No keeps, Yes deletes only the selected pair.
        clickRow(d.lvwDetail, d.lvwDetail->topLevelItem(0));
        ui.ui().answers = {Answer::No};
        press(d.cmdRemove);
        // Four rows from before plus the new 8>7; the answer No removes none.
        EXPECT_EQ(stored().size(), 5);
        ui.ui().answers = {Answer::Yes};
        press(d.cmdRemove);
        EXPECT_EQ(ui.ui().messages.back().text, "Möchten Sie diesen Verbundartikel wirklich löschen?");
        EXPECT_EQ(column(d.lvwDetail, 0), QStringList{"7"});
    }
    // Only 8>9 is gone. The reverse link 9>8 remains, so the deletion has to match both source and
    // destination.
    EXPECT_EQ(stored(), (QStringList{"7>8|Birne|3", "7>9|Kiwi|1", "8>7|Apfel|1", "9>8|x|1"}));
}

TEST_F(frmArtikelVerbundTest, WithoutASelectedArticleOnlyTheErrorBox)
{
    SideDialogsRegistered tools;
    window->lvwDetail->clearSelection();
    // Clearing the selection leaves the current item in place in Qt, so it is reset separately.
    window->lvwDetail->setCurrentItem(nullptr);
    dialogs.on(QStringLiteral("frmArtikelVerbund"), [](QDialog &) { ADD_FAILURE() << "opened"; });
    window->mainToolBar->click(QStringLiteral("popFile"), QStringLiteral("FileVerbundArtikel"));
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(ui.ui().messages.at(0).title, "Unerwarteter Fehler...");
    // The error must come before the dialog is run at all, not from inside it.
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmArtikelVerbund")), 0);
}
