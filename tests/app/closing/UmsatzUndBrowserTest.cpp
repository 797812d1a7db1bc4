// The revenue since the last closing and the closings browser.
#include "ClosingFixture.h"

#include "app/closing/Umsatz.h"
#include "app/closing/frmKassenAbschluesse.h"
#include "app/closing/frmKasseWechselGeld.h"
#include "app/kit/WindowOpeners.h"
#include "app/layouts/DruckSteuerung.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/ui/ToolBar.h"

#include <QLineEdit>
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// ShowUmsatz needs both the switch KassenBestand and the right R_Setup before it shows amounts.
// Both are set after the base class's SetUp, so that nothing there can overwrite them.
class UmsatzTest : public ClosingFixture {
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        G().KassenBestand = true;
        G().SitzungRecord.R_Setup = true;
    }
};

TEST_F(UmsatzTest, SumsThisTillsOpenReceiptsByKind)
{
    // Cash adds up over sales and returns: 30 - 10 = 20. The 99 below is booked as BAR but carries
    // the deposit article, so it must change neither the cash nor the deposit sum.
    addRechnung(maschine, "BAR", "A1", 10, 3);             // 30
    addRechnung(maschine, "RUECKGABE", "A1", 10, -1);      // -10
    addRechnung(maschine, "BAR", "401-Einlage", 99);       // a returned deposit: neither line
    addRechnung(maschine, "KARTE", "A2", 12.5, 2);         // 25
    // The article number decides here as well: without that exclusion the card sum would be 32
    // instead of 25.
    addRechnung(maschine, "KARTE", "401-Entnahme", 7);     // not card takings
    addRechnung(maschine, "ENTNAHME", "401-Entnahme", 50); // shown as stored
    addRechnung(maschine, "EINLAGE", "401-Einlage", 20);
    // Amounts that must not count are large, so that a lost condition on the closed flag or the
    // till shows at once in the sums.
    addRechnung(maschine, "BAR", "A1", 1000, 1, true, 3); // closed already
    addRechnung(andere, "BAR", "A1", 500);                 // another till
    addRechnung(andere, "EINLAGE", "401-Einlage", 500);

    const UmsatzSeitAbschluss u = LeseUmsatz(db(), maschine);
    EXPECT_EQ(u.Bar, vtr::Currency::fromUnits(20));
    EXPECT_EQ(u.Karte, vtr::Currency::fromUnits(25));
    EXPECT_EQ(u.Entnahme, vtr::Currency::fromUnits(50));
    EXPECT_EQ(u.Einlage, vtr::Currency::fromUnits(20));

    // Takes no till name, yet has to show the same four sums that LeseUmsatz gave for `maschine`.
    ShowUmsatz(nullptr);
    // An ASSERT, because lastMessage() is only meaningful once a message has been recorded.
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().title, "Umsatzabfrage...");
    EXPECT_EQ(lastMessage().icon, vtr::ui::Icon::Information);
    EXPECT_EQ(lastMessage().text, "Folgende Beträge wurden seit dem letzten Kassenabschluss gebucht:\r\n\r\n"
                                  "BAR:\t\t20,00 €\r\nKarte:\t\t25,00 €\r\n401-Entnahme:\t50,00 €\r\n"
                                  "401-Einlage:\t20,00 €");
}

TEST_F(UmsatzTest, LinesWithoutArticleNumberCountAsTheClosingReportCountsThem)
{
    // Both receipts exist before the first update runs, since the list is built completely before
    // the loop starts. In SQL a comparison with NULL is not true, so a plain "not equal to
    // 401-Einlage" would drop these lines; they must still count.
    for (const qint32 id : {addRechnung(maschine, "BAR", "X", 4), addRechnung(maschine, "KARTE", "X", 6)})
        db().execute("UPDATE RechnungsDetail SET ArtikelNummer = NULL WHERE RechnungID = ?", {id});
    // Shows that letting NULL through does not let the deposit article through as well: cash stays
    // 4 and does not become 103.
    addRechnung(maschine, "BAR", "401-Einlage", 99);
    const UmsatzSeitAbschluss u = LeseUmsatz(db(), maschine);
    EXPECT_EQ(u.Bar, vtr::Currency::fromUnits(4));
    EXPECT_EQ(u.Karte, vtr::Currency::fromUnits(6));
}

TEST_F(UmsatzTest, AnApostropheInTheTillNameAndAFreshTillGiveZeros)
{
    // An apostrophe would end a text literal if the name were pasted into the statement.
    G().SitzungRecord.Maschine = "O'BRIEN";
    addRechnung("O'BRIEN", "BAR", "A1", 4);
    EXPECT_EQ(LeseUmsatz(db(), "O'BRIEN").Bar, vtr::Currency::fromUnits(4));
    // This till has no receipts at all. SUM over no rows is NULL in SQL, and the result still has
    // to be zero in all four amounts.
    const UmsatzSeitAbschluss leer = LeseUmsatz(db(), maschine);
    EXPECT_EQ(UmsatzText(leer), "Folgende Beträge wurden seit dem letzten Kassenabschluss gebucht:\r\n\r\n"
                                "BAR:\t\t0,00 €\r\nKarte:\t\t0,00 €\r\n401-Entnahme:\t0,00 €\r\n401-Einlage:\t0,00 €");
}

TEST_F(UmsatzTest, TheSwitchAndTheRight)
{
    // With both off nothing is shown, not even the refusal: the switch is decided before the
    // right. Once the switch is on, the missing right gives the message.
    G().KassenBestand = false;
    G().SitzungRecord.R_Setup = false;
    ShowUmsatz(nullptr);
    EXPECT_TRUE(ui.ui().messages.empty());
    G().KassenBestand = true;
    ShowUmsatz(nullptr);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Sie haben nicht die nötigen Rechte um diese Aktion auszuführen.");
    EXPECT_EQ(lastMessage().title, "Systemmeldung...");
}

class BrowserTest : public ClosingFixture {
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        // The name that the browser's status bar shows as its user, "Anna Berg".
        G().BenutzerRecord.Vorname = "Anna";
        G().BenutzerRecord.Name = "Berg";
    }
    // The closing the preview shows; 0 for none.
    qint32 previewed(const frmKassenAbschluesse &dlg)
    {
        const vtr::print::PrintSurface &p = dlg.druck.mainPrinter;
        // An open document that was never ended counts as no preview, which is how an empty list
        // is recognised. A finished one without the heading also gives 0, because an empty capture
        // converts to 0.
        if (!p.isDocEnded())
            return 0;
        const QRegularExpression nr("Kassenabschluss Nr\\.: (\\d+)");
        return nr.match(p.dump()).captured(1).toInt();
    }
};

TEST_F(BrowserTest, ListsTodaysClosingsAndPreviewsTheFirst)
{
    const QString heute = QDate::currentDate().toString("yyyy-MM-dd");
    // Inserted first and therefore number 1, which the text check after cmdAll relies on. Its old
    // date keeps it out of the list the window opens with.
    addAbschluss("ALT", true, 0, "2007-11-23");
    const qint32 a = addAbschluss(maschine, true, 150, heute);
    // Belongs to another till and is not settled: it has to be listed all the same, but in bold.
    const qint32 b = addAbschluss(andere, false, 150, heute);
    // Gives every row the same time, so that the list text can be compared exactly.
    db().execute("UPDATE KassenAbschluss SET Zeit = '09:31:00'");

    // Constructing the window already fills the list for the current day and previews its first
    // entry; no button is pressed before the checks.
    frmKassenAbschluesse dlg;
    EXPECT_EQ(dlg.windowTitle(), "Berichte");
    EXPECT_EQ(dlg.mainStatusBar->PanelUser(), "Anna Berg");
    EXPECT_TRUE(dlg.mainStatusBar->PanelDatabase().startsWith("Database: SQLCipher"));
    EXPECT_EQ(dlg.dtDatum->date(), QDate::currentDate());
    ASSERT_EQ(dlg.lvwAbschluss->topLevelItemCount(), 2);
    QTreeWidgetItem *first = dlg.lvwAbschluss->topLevelItem(0);
    // The number fills %1 first, then till and date are put in together. The two blanks at the end
    // are part of the expected text.
    EXPECT_EQ(first->text(0), QStringLiteral("%1 - %2 (%3 / 09:31:00 Erika Muster)  ")
                                  .arg(a)
                                  .arg(maschine, QDate::currentDate().toString("dd.MM.yyyy")));
    EXPECT_EQ(first->data(0, Qt::UserRole).toString(), QStringLiteral("ID_%1").arg(a));
    EXPECT_FALSE(first->font(0).bold());
    EXPECT_TRUE(dlg.lvwAbschluss->topLevelItem(1)->font(0).bold()); // not settled
    EXPECT_EQ(dlg.lvwAbschluss->currentItem(), first);
    EXPECT_EQ(previewed(dlg), a);
    EXPECT_EQ(dlg.druck.mainPrinter.device(), "Bericht");

    // Calls the handler directly instead of simulating a mouse click; the preview must change from
    // the first closing to the second.
    dlg.lvwAbschluss_ItemClick(dlg.lvwAbschluss->topLevelItem(1));
    EXPECT_EQ(previewed(dlg), b);

    // Drops the restriction to one day, so the old closing joins the two of today and comes first.
    dlg.cmdAll->click();
    ASSERT_EQ(dlg.lvwAbschluss->topLevelItemCount(), 3);
    EXPECT_TRUE(dlg.lvwAbschluss->topLevelItem(0)->text(0).startsWith("1 - ALT (23.11.2007 / "));

    dlg.dtDatum->setDate(QDate(2007, 11, 23));
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.lvwAbschluss->topLevelItemCount(), 1);
    // One day after the only old closing: the filter takes the exact day and not everything from a
    // date on or up to it.
    dlg.dtDatum->setDate(QDate(2007, 11, 24));
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.lvwAbschluss->topLevelItemCount(), 0);
    EXPECT_EQ(previewed(dlg), 0); // an empty document, open
    EXPECT_TRUE(dlg.druck.mainPrinter.isDocOpen());
    EXPECT_TRUE(ui.ui().messages.empty());
    // The month comes first in the literal, unlike the day-first dates in the list. Day 23 makes a
    // swap visible.
    EXPECT_EQ(frmKassenAbschluesse::DatumLiteral(QDate(2007, 11, 23)), "#11/23/2007#");
}

TEST_F(BrowserTest, PrintsThePreviewAndTheColumnFollowsThePane)
{
    addAbschluss(maschine);
    frmKassenAbschluesse dlg;
    // Lists the closing whatever date addAbschluss gave it, so that there is a preview to print.
    dlg.cmdAll->click();
    dlg.mainToolBar->click("popFile", "FilePrint");
    ASSERT_EQ(recorder->jobs.size(), 1u);
    EXPECT_EQ(recorder->jobs[0].printer, "Bericht");
    // At 15 twips to the pixel, 200 pixels are 3000 twips. The column is kept 20 pixels narrower
    // than the list, hence 180. The handler is called by hand because resizing the list does not
    // move the splitter.
    dlg.lvwAbschluss->resize(200, 300); // 3000 twips
    dlg.mainSplitter_ResizePane();
    EXPECT_EQ(dlg.lvwAbschluss->columnWidth(0), 180);
    dlg.show();
    // Puts the window into its normal state first, so that the size set next applies to the
    // picture.
    dlg.setWindowState(Qt::WindowNoState);
    dlg.resize(1100, 700);
    // Lets the pending resize and layout events run before the picture is taken.
    QApplication::processEvents();
    EXPECT_TRUE(dlg.grab().save(QDir(vtr::test::reviewDir()).filePath("frmKassenAbschluesse.png")));
    dlg.mainToolBar->click("popFile", "FileExit");
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(BrowserTest, TheFloatDialogForReview)
{
    frmKasseWechselGeld dlg;
    dlg.show();
    // One picture serves both the file and the check that the three controls are visible in it.
    const QImage picture = dlg.grab().toImage();
    EXPECT_TRUE(picture.save(QDir(vtr::test::reviewDir()).filePath("frmKasseWechselGeld.png")));
    EXPECT_EQ(dlg.findChild<QLineEdit *>("txtInput")->text(), QStringLiteral("0,00"));
    for (const char *child : {"txtInput", "cmdOK", "cmdClear"})
        EXPECT_TRUE(vtr::test::showsChild(dlg, picture, QString::fromLatin1(child)));
}

} // namespace

namespace {

TEST_F(BrowserTest, TheMainWindowsEntriesReachTheBrowserAndTheSettlement)
{
    // Has to come before OpenAreaWindow, which reaches the browser through the openers registered
    // here.
    RegisterClosingWindows();
    vtr::ui::ModalScriptGuard script;
    int shown = 0;
    // The script handles the modal window in place of a user. It counts its calls, so that a
    // window that never opened, or opened twice, fails the test.
    script.on("frmKassenAbschluesse", [&](QDialog &d) {
        ++shown;
        EXPECT_EQ(d.windowTitle(), "Berichte");
    });
    OpenAreaWindow(Area::KassenAbschluesse, nullptr);
    EXPECT_EQ(shown, 1);
    // No closing has number 99, so the settlement ends with this one message.
    RunKassenAbrechnung(99, nullptr);
    ASSERT_EQ(ui.ui().messages.size(), 1u);
    EXPECT_EQ(lastMessage().text, "Das System konnte den Kassenabschluss mit der Beleg-Nr.: 99 nicht finden.");
    // Takes the registered openers out again, so that later tests do not find them.
    resetWindowOpeners();
}

} // namespace
