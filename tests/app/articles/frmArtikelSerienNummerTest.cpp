// The serial numbers of an article and their input dialog.
#include "ArtikelFixture.h"
#include "SideDialogSupport.h"

#include "app/articles/ArtikelSideDialog.h"
#include "app/articles/frmArtikelSerienNummer.h"

#include <QDate>
#include "platform/ui/ToolBar.h"

#include <QDateEdit>
#include <QPushButton>

using namespace articlestest;
using namespace sidetest;
using vtr::ui::Answer;

namespace {
// The input dialog types a number (when it may) and a date, then saves or cancels.
vtr::ui::ModalHandler enter(const QString &nummer, const QString &datum = {}, bool save = true)
{
    // The handler runs later, when the dialog opens, so it copies its arguments. Capturing
    // references would leave it with strings that no longer exist.
    return [=](QDialog &d) {
        auto &f = static_cast<frmArtikelSerienNummerInput &>(d);
        // When an existing number is changed this field is locked, so the given number is ignored
        // and callers pass {}.
        if (f.txtSNNummer->isEnabled())
            typeInto(f.txtSNNummer, nummer);
        // Without a date the dialog's preset one stays.
        if (!datum.isEmpty()) {
            f.dtEKDatum->setFocus();
            // Typing starts in the day section, and the editor moves on when a section is full.
            // "15062024" thus fills day, month and year and gives 15.06.2024.
            f.dtEKDatum->setSelectedSection(QDateTimeEdit::DaySection);
            QTest::keyClicks(f.dtEKDatum, datum);
        }
        press(save ? f.cmdOK : f.cmdCancel);
    };
}
} // namespace

// Each test starts with two articles, "7" and "8", listed in an article window. A serial number
// dialog takes its article from the row selected there, so selectRow has to come before the dialog
// is built. The dialog's buttons open the input dialog modally, and its handler is registered
// before the press. Results are checked in the dialog's list and, through stored, in the table.
class frmArtikelSerienNummerTest : public ArtikelFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since adding articles needs its database.
        ArtikelFixture::SetUp();
        addArtikel(QStringLiteral("7"), QStringLiteral("Geräte"), QStringLiteral("Handy"));
        addArtikel(QStringLiteral("8"), QStringLiteral("Geräte"), QStringLiteral("Tablet"));
        window = new frmArtikel;
        window->resize(1200, 800);
        // Fills the window's list after both articles were added, so that a test can select either
        // of them.
        window->FillArtikelList(true, QString(), 0, QString());
    }
    // Writes past the dialog, so a test can store what the dialog refuses, such as "b2" beside
    // "B2". By default the number is unsold: no sale date and 0 as RechnungID.
    void addRow(const QString &artikel, const QString &sn, const QString &ek, const QVariant &vk = QString(),
                const QVariant &beleg = 0)
    {
        db.execute(QStringLiteral("INSERT INTO ArtikelSerienNummern (ArtikelNummer, SNNummer, EKDatum, VKDatum, "
                                  "RechnungID) VALUES (?, ?, ?, ?, ?)"),
                   {artikel, sn, ek, vk, beleg}, vtr::db::ExecuteMode::FailOnError);
    }
    QStringList stored(const QString &artikel)
    {
        // One text per row in the form number|EKDatum|VKDatum|RechnungID, for example
        // "SN'1|01.02.2025||0" for an unsold number. Dates are stored as text and sorted as such,
        // so for the same number 09.09.2024 comes before 15.06.2024.
        QStringList out;
        vtr::db::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT * FROM ArtikelSerienNummern WHERE ArtikelNummer = ? ORDER BY SNNummer, EKDatum"),
            vtr::db::RecordsetType::Snapshot, {artikel});
        for (; !rs.eof(); rs.moveNext())
            out << rs.text(QStringLiteral("SNNummer")) + QLatin1Char('|') + rs.text(QStringLiteral("EKDatum")) +
                       QLatin1Char('|') + rs.text(QStringLiteral("VKDatum")) + QLatin1Char('|') +
                       rs.text(QStringLiteral("RechnungID"));
        return out;
    }
    frmArtikel *window = nullptr; // deleted by the fixture
};

TEST_F(frmArtikelSerienNummerTest, AddsNumbersOncePerArticleFromTheArticleWindowsTool)
{
    SideDialogsRegistered tools;
    // A number of another article is no duplicate.
    selectRow(window->lvwDetail, QStringLiteral("8"));
    {
        // Built directly here, without the toolbar. The block ends its life before the window's
        // selection changes to the other article.
        frmArtikelSerienNummer other(window);
        EXPECT_EQ(other.artikelNummer(), "8");
        // The apostrophe checks that the number is stored as typed and does not break the
        // statement.
        dialogs.on(QStringLiteral("frmArtikelSerienNummerInput"),
                   enter(QStringLiteral("SN'1"), QStringLiteral("01022025")));
        press(other.cmdAdd);
    }
    EXPECT_EQ(stored(QStringLiteral("8")), QStringList{"SN'1|01.02.2025||0"});
    selectRow(window->lvwDetail, QStringLiteral("7"));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Counts the runs of the handler, because the checks inside it would pass unnoticed if the
    // dialog never opened.
    int shown = 0;
    dialogs.on(QStringLiteral("frmArtikelSerienNummer"), [&](QDialog &d) {
        ++shown;
        auto &f = static_cast<frmArtikelSerienNummer &>(d);
        EXPECT_EQ(f.windowTitle(), "Seriennummern");
        EXPECT_EQ(f.lvwDetail->topLevelItemCount(), 0);
        // An empty list leaves nothing to edit or remove, so both buttons stay off until the first
        // number is added.
        EXPECT_FALSE(f.cmdEdit->isEnabled());
        EXPECT_FALSE(f.cmdRemove->isEnabled());
        // The first number: today preset, blanks trimmed, edit and remove enabled.
        dialogs.on(QStringLiteral("frmArtikelSerienNummerInput"), [&](QDialog &in) {
            // Checks the dialog's presets first and then hands it to the common handler, which
            // types and saves.
            auto &i = static_cast<frmArtikelSerienNummerInput &>(in);
            EXPECT_TRUE(i.txtSNNummer->isEnabled());
            EXPECT_EQ(i.dtEKDatum->date(), QDate::currentDate());
            enter(QStringLiteral("  SN'1 "))(in);
        });
        press(f.cmdAdd);
        // The blanks around the number are gone. The same number on article 8 did not count as a
        // duplicate.
        EXPECT_EQ(column(f.lvwDetail, 0), QStringList{"SN'1"});
        EXPECT_EQ(f.lvwDetail->currentItem(), f.lvwDetail->topLevelItem(0));
        EXPECT_TRUE(f.cmdEdit->isEnabled());
        EXPECT_TRUE(f.cmdRemove->isEnabled());
        // The same number in other letters is refused; a cancelled entry adds nothing.
        dialogs.on(QStringLiteral("frmArtikelSerienNummerInput"), enter(QStringLiteral("sn'1")));
        // "sn'1" differs from the stored number in case alone and still counts as the same.
        press(f.cmdAdd);
        dialogs.on(QStringLiteral("frmArtikelSerienNummerInput"), enter(QStringLiteral("SN2"), {}, false));
        press(f.cmdAdd);
        press(f.cmdCancel);
    });
    // Does not return before the dialog has been closed by its Cancel press, so the results can be
    // read directly below.
    window->mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("FileSNNummer"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(messageTexts(), QStringList{"Diese Seriennummer wurde bereits vergeben."});
    EXPECT_EQ(ui.ui().messages.at(0).title, "Systemmeldung...");
    // Neither the refused nor the cancelled entry left a row. The saved one has today's date
    // because no date was typed.
    EXPECT_EQ(stored(QStringLiteral("7")), QStringList{QStringLiteral("SN'1|") + today + QStringLiteral("||0")});
    EXPECT_EQ(stored(QStringLiteral("8")).size(), 1);

}

TEST_F(frmArtikelSerienNummerTest, ChangeWritesOnlyTheDateAfterSaveAndRemoveAsksFirst)
{
    addRow(QStringLiteral("7"), QStringLiteral("A1"), QStringLiteral("01.01.2024"));
    // The sold number of this test: it has a sale date and the RechnungID 42, and both must
    // survive a change of the purchase date.
    addRow(QStringLiteral("7"), QStringLiteral("B2"), QStringLiteral("02.01.2024"), QStringLiteral("05.03.2024"), 42);
    addRow(QStringLiteral("7"), QStringLiteral("b2"), QStringLiteral("09.09.2024")); // written elsewhere
    addRow(QStringLiteral("8"), QStringLiteral("B2"), QStringLiteral("03.01.2024"));
    selectRow(window->lvwDetail, QStringLiteral("7"));
    frmArtikelSerienNummer f(window);
    // A number stored twice is shown once; null-free cells as stored.
    EXPECT_EQ(column(f.lvwDetail, 0), (QStringList{"A1", "B2"}));
    // The 42 shows that the row listed for the doubled number is "B2" and not "b2".
    EXPECT_EQ(column(f.lvwDetail, 3), (QStringList{"0", "42"}));

    clickRow(f.lvwDetail, f.lvwDetail->topLevelItem(1));
    dialogs.on(QStringLiteral("frmArtikelSerienNummerInput"), [](QDialog &in) {
        auto &i = static_cast<frmArtikelSerienNummerInput &>(in);
        EXPECT_FALSE(i.txtSNNummer->isEnabled());
        EXPECT_EQ(i.txtSNNummer->text(), "B2");
        EXPECT_EQ(i.dtEKDatum->date(), QDate(2024, 1, 2));
        // Types a new date but cancels, so the check that follows must find the old one.
        enter({}, QStringLiteral("15062024"), false)(in);
    });
    press(f.cmdEdit);
    EXPECT_EQ(stored(QStringLiteral("7")).at(1), "B2|02.01.2024|05.03.2024|42"); // cancelled: nothing written

    clickRow(f.lvwDetail, f.lvwDetail->topLevelItem(1));
    dialogs.on(QStringLiteral("frmArtikelSerienNummerInput"), enter({}, QStringLiteral("15062024")));
    press(f.cmdEdit);
    // Just the purchase date of "B2" on article 7 has changed. "b2" and the "B2" of article 8 keep
    // theirs, so the update must match more than the number without regard to case. "b2" now comes
    // first, as "09" sorts before "15".
    EXPECT_EQ(stored(QStringLiteral("7")), (QStringList{"A1|01.01.2024||0", "b2|09.09.2024||0",
                                                         "B2|15.06.2024|05.03.2024|42"}));
    EXPECT_EQ(stored(QStringLiteral("8")), QStringList{"B2|03.01.2024||0"});
    // Every rebuild puts the selection back on the first row, so the test clicks its row again
    // before each further action.
    EXPECT_EQ(f.lvwDetail->currentItem(), f.lvwDetail->topLevelItem(0)); // rebuilt, first selected

    // Remove: No keeps the sold number, Yes removes it.
    clickRow(f.lvwDetail, f.lvwDetail->topLevelItem(1));
    // The answer has to be ready before the press, because the question is asked during it.
    ui.ui().answers = {Answer::No};
    press(f.cmdRemove);
    EXPECT_EQ(stored(QStringLiteral("7")).size(), 3);
    clickRow(f.lvwDetail, f.lvwDetail->topLevelItem(1));
    ui.ui().answers = {Answer::Yes};
    press(f.cmdRemove);
    // Yes removes the one chosen row; "b2" is left although it differs from it in case alone.
    EXPECT_EQ(stored(QStringLiteral("7")), (QStringList{"A1|01.01.2024||0", "b2|09.09.2024||0"}));
    EXPECT_EQ(ui.ui().messages.at(0).icon, vtr::ui::Icon::Question);
    EXPECT_EQ(ui.ui().messages.at(0).text, "Möchten Sie diese Seriennummer wirklich löschen? Diese Aktion kann "
                                           "Auswirkungen auf bereits vorhandene Buchungen haben.");

    // A row removed by someone else: the notice and a rebuild, nothing written.
    db.execute(QStringLiteral("DELETE FROM ArtikelSerienNummern WHERE SNNummer = 'A1'"));
    ui.ui().messages.clear();
    dialogs.on(QStringLiteral("frmArtikelSerienNummerInput"), enter({}, QStringLiteral("15062024")));
    press(f.cmdEdit);
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts().at(0).startsWith("Das System konnte den Datensatz nicht finden."));
    // A1 is gone after the rebuild, and "b2" is now visible because no "B2" stands for it any
    // more.
    EXPECT_EQ(column(f.lvwDetail, 0), QStringList{"b2"});
}

TEST_F(frmArtikelSerienNummerTest, ArticleComesFromTheGoodsReceiptWhileItsFlagIsSet)
{
    addRow(QStringLiteral("7"), QStringLiteral("S7"), QStringLiteral("01.01.2024"));
    addRow(QStringLiteral("8"), QStringLiteral("S8"), QStringLiteral("01.01.2024"));
    selectRow(window->lvwDetail, QStringLiteral("7"));
    // Article 7 is selected in the window, but while the flag is set the number comes from this
    // function, so the dialog must list the rows of article 8.
    setWarenEingangArtikelNummer([] { return QStringLiteral("8"); });
    G().SNAusWarenEingang = true;
    frmArtikelSerienNummer fromReceipt(window);
    // The article is settled when the dialog is built, so flag and function can be reset at once.
    // If they stayed set, the next dialog would not look at the window's selection.
    G().SNAusWarenEingang = false;
    setWarenEingangArtikelNummer({});
    EXPECT_EQ(column(fromReceipt.lvwDetail, 0), QStringList{"S8"});

    // Without a selected article row: the error box, nothing to add to.
    window->lvwDetail->clearSelection();
    // In Qt the current item is kept apart from the selection, so clearing the selection alone
    // would leave a current row.
    window->lvwDetail->setCurrentItem(nullptr);
    frmArtikelSerienNummer none(window);
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(ui.ui().messages.at(0).title, "Unerwarteter Fehler...");
    // With no article known there is nothing a number could belong to, so adding is off and the
    // list stays empty.
    EXPECT_FALSE(none.cmdAdd->isEnabled());
    EXPECT_EQ(none.lvwDetail->topLevelItemCount(), 0);

    // A stored date that is no date leaves only cancelling.
    G().SerienNummerRecord = {false, 0, QStringLiteral("S7"), QString()};
    // The input dialog reads the global record when it is built. It cannot show the missing date,
    // so OK is disabled and no made-up date can be saved.
    frmArtikelSerienNummerInput input(window);
    EXPECT_FALSE(input.cmdOK->isEnabled());
    // The messages were not cleared in between: one came from the dialog without an article and
    // one from this input dialog.
    EXPECT_EQ(messageTexts().size(), 2);
}
