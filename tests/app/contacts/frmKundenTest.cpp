/*
 * Runs the customer window against a small test database. The customer list lvwDetail sets the
 * current customer, the selected tab decides what lvwStatus shows for that customer, and the
 * Search tab replaces that list with a search field and its hits in lvwResult. Commands go through
 * mainToolBar_ToolClick with a key, and right clicks open a menu band that depends on the place.
 * Dialogs, import and messages are replaced by hooks, which a test must set before the action that
 * uses them.
 */
#include "KundenFixture.h"
#include "app/contacts/frmKunden.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/ui/ToolBar.h"
#include "tests/support/ScriptedUi.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>

using namespace contactstest;

namespace {

QString tabKey(const frmKunden &w)
{
    return w.selectedTabKey();
}

// The click goes to the viewport, which gets a list's mouse events, near its top left corner,
// where the first row lies if there is one.
void rightClick(QTreeWidget *list)
{
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(5, 5));
}

// The band that the last right click popped up, or "" when none; closes it.
QString poppedBand(frmKunden &w, QMenu *before)
{
    // The toolbar still reports an older popup after it closed, so callers fetch lastPopup()
    // before their click and pass it in; the same menu again counts as none.
    QMenu *menu = w.mainToolBar->lastPopup();
    if (!menu || menu == before)
        return QString();
    // The name is read first, so it does not depend on what closing does to the menu.
    const QString name = menu->objectName();
    menu->close();
    return name;
}

QStringList headers(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->columnCount(); ++i)
        out << list->headerItem()->text(i);
    return out;
}

} // namespace

class frmKundenTest : public KundenFixture {
protected:
    void TearDown() override
    {
        // Removes a window opened through OpenAreaWindow when its test stopped before closing it.
        // If there is none, deleting a null pointer does nothing.
        delete frmKunden::Instance();
        KundenFixture::TearDown();
    }
    // Two customers with receipts, an open invoice and a vehicle.
    void fill()
    {
        adler = addKunde(QStringLiteral("Adler"), QStringLiteral("100"), QStringLiteral("eva@adler.example"));
        berg = addKunde(QStringLiteral("Berg"), QStringLiteral("200"));
        addReceipt(adler, QStringLiteral("2026-03-02"), QStringLiteral("BAR"), 11.9,
                   {{QStringLiteral("4711"), QStringLiteral("Kaffee"), 1, 2, 5.0, 5.95}});
        // The order of the receipts matters: tests expect the paid one at open - 1 and the second
        // open invoice at open + 1.
        open = addReceipt(adler, QStringLiteral("2026-03-05"), QStringLiteral("RECHNUNG_OFFEN"), 20,
                          {{QStringLiteral("0815"), QStringLiteral("Tee"), 6, 1, 16.8067, 20.0}});
        addReceipt(adler, QStringLiteral("2026-03-06"), QStringLiteral("RECHNUNG_OFFEN"), 7.5);
        addVehicle(adler, QStringLiteral("AC-EA 1"));
    }
    int adler = 0, berg = 0, open = 0;
};

// Without customers the commands that need one are off, while FileNew stays on.
TEST_F(frmKundenTest, AnEmptyTableOpensOnTheSearchPageWithTheRecordToolsOff)
{
    frmKunden w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kunden"));
    EXPECT_EQ(tabKey(w), QStringLiteral("Search"));
    EXPECT_EQ(w.mainTabStrip->count(), 7);
    EXPECT_TRUE(w.picBG_Search->isVisible());
    EXPECT_FALSE(w.lvwStatus->isVisible());
    EXPECT_EQ(w.sspBild->text(), QStringLiteral("Kein Kundenbild verfügbar"));
    for (const char *k : {"FileOpen", "FileEMail", "EditDelete", "EditDeleteAll", "EditDeleteGrafik", "EditAddGrafik"})
        EXPECT_FALSE(w.toolEnabled(QString::fromLatin1(k))) << k;
    EXPECT_TRUE(w.toolEnabled(QStringLiteral("FileNew")));
    EXPECT_EQ(w.sspTitle->text(), QStringLiteral(" Kunden..."));
    EXPECT_EQ(w.sspBildTitle->text(), QStringLiteral("  Kundenbild..."));
    EXPECT_EQ(w.lblBeschreibung->text(), QStringLiteral("Suchbegriff (F3)"));
    EXPECT_EQ(w.mainStatusBar->PanelUser(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(w.mainStatusBar->PanelDatabase(), QStringLiteral("Database: ") + vtr::db::Database::engineVersion());
    bool dialogShown = false;
    // Stands in for the detail dialog; neither Return nor a double click may reach it, as there is
    // no row to open.
    SetKundenDetailOpener([&](QWidget *) { dialogShown = true; });
    QTest::keyClick(w.lvwDetail, Qt::Key_Return);
    QTest::mouseDClick(w.lvwDetail->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dialogShown);
    QStringList menus;
    for (QAction *a : w.mnuDefault->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&Datei", "&Bearbeiten", "&?"}));
    EXPECT_EQ(w.mainToolBar->visibleCaptions(QStringLiteral("popHelp")),
              (QStringList{"Kundenverwaltung &Hilfethemen", "Produktunterstützung  im &Web", "Produkt&informationen"}));
    w.mainToolBar_ToolClick(QStringLiteral("HelpIndex"));
    w.mainToolBar_ToolClick(QStringLiteral("HelpWeb"));
    // The fixture's list holds what was launched in order, first the help file and then the web
    // address.
    EXPECT_EQ(opened, (QStringList{G().AppPfad + QStringLiteral("VTRNTLRA40.chm"), G().DefaultUrl}));
}

TEST_F(frmKundenTest, WithoutTheVehicleSettingSixTabsAndNoVehicleCommandPopsUp)
{
    // Set before the window is built, because the tabs are counted right after it opens.
    G().ShowKundenKFZInfo = false;
    fill();
    frmKunden w;
    w.show();
    ASSERT_EQ(w.mainTabStrip->count(), 6);
    for (int i = 0; i < w.mainTabStrip->count(); ++i) {
        EXPECT_NE(w.mainTabStrip->tabData(i).toString(), QStringLiteral("KFZInfo"));
        w.mainTabStrip->setCurrentIndex(i);
        // Fetched anew for each tab, so a menu left from the tab before is not taken for a new
        // one.
        QMenu *before = w.mainToolBar->lastPopup();
        rightClick(w.lvwStatus);
        EXPECT_NE(poppedBand(w, before), QStringLiteral("popKFZInfo"));
    }
}

// Visits the six history tabs in turn and checks captions, widths and alignment, then follows a
// change of customer on a history tab and on Search.
TEST_F(frmKundenTest, TabsLayTheirColumnsOutAndSelectingACustomerOnSearchReadsNoHistory)
{
    fill();
    frmKunden w;
    w.show();
    QApplication::setActiveWindow(&w);
    // One row per tab, with a caption, a width in twips and an alignment for each column at the
    // same position.
    struct Layout {
        const char *tab;
        QStringList captions;
        QList<int> widths;
        QList<Qt::Alignment> aligns;
    };
    constexpr Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;
    const Layout layouts[] = {
        {"Artikel", {"Artikelnummer", "Artikelname", "Menge", "Netto Gesamt", "Ust Gesamt", "Brutto Gesamt"},
         {1800, 3000, 2000, 1600, 1600, 1600}, {L, L, L, R, R, R}},
        {"ArtikelDatum", {"Datum", "Artikelnummer", "Artikelname", "Menge", "Netto Gesamt", "Ust Gesamt", "Brutto Gesamt"},
         {1200, 1800, 3000, 2000, 1200, 1200, 1400}, {L, L, L, L, R, R, R}},
        {"KFZInfo", {"Kennzeichen", "TÜV Termin", "AU Termin", "Schl. zu 2", "Schl. zu 3", "Marke", "Typ",
                     "Fahrgestell-Nr.", "PS / KW", "Hubraum", "Erstzulassung"},
         {1500, 1100, 1000, 1500, 1500, 2100, 2100, 1800, 900, 900, 1200}, {L, R, R, R, R, L, L, L, L, R, R}},
        {"MonatsUmsatz", {"Monat", "Netto Gesamt", "Ust Gesamt", "Brutto Gesamt"}, {2400, 1600, 1600, 1600},
         {L, R, R, R}},
        {"Reg_Gebucht", {"Reg-Nummer", "Datum / Zeit", "Kunde", "Zahlart", "Betrag"}, {1800, 2000, 3000, 2000, 1600},
         {L, L, L, C, R}},
        {"Reg_Offen", {"Reg-Nummer", "Datum / Zeit", "Kunde", "Betrag"}, {1800, 2000, 3000, 1600}, {L, L, L, R}},
    };
    for (const Layout &l : layouts) {
        w.selectTab(QString::fromLatin1(l.tab));
        EXPECT_TRUE(w.lvwStatus->isVisible()) << l.tab;
        EXPECT_FALSE(w.picBG_Search->isVisible()) << l.tab;
        EXPECT_EQ(headers(w.lvwStatus), l.captions) << l.tab;
        // Each column has its designed width or, where its header text needs
        // more, that room; the widest column gives up what the others gain,
        // so the list keeps its designed width.
        const int widest = int(std::max_element(l.widths.begin(), l.widths.end()) - l.widths.begin());
        int total = 0, designed = 0;
        for (int i = 0; i < l.widths.size(); ++i) {
            const int width = w.lvwStatus->columnWidth(i);
            const int need = w.lvwStatus->header()->sectionSizeHint(i);
            total += width;
            // Each width is converted to pixels by itself, since converting the sum could round
            // differently from the columns.
            designed += vtr::ui::twips(l.widths[i]);
            EXPECT_GE(width, need) << l.tab << " " << i;
            // The widest column is left out because it shrinks when others grow. With equal widths
            // the first one counts: on KFZInfo, Marke and Typ both have 2100, so Marke gives up
            // the room.
            if (i != widest) {
                EXPECT_EQ(width, std::max(vtr::ui::twips(l.widths[i]), need)) << l.tab << " " << i;
            }
            // The mask takes out vertical flags, so just left, right or centre is compared.
            EXPECT_EQ(Qt::Alignment(w.lvwStatus->headerItem()->textAlignment(i)) & Qt::AlignHorizontal_Mask, l.aligns[i])
                << l.tab << " " << i;
        }
        EXPECT_EQ(total, designed) << l.tab;
        EXPECT_GT(w.lvwStatus->topLevelItemCount(), 0) << l.tab;
    }
    // A history tab follows the selected customer.
    w.selectTab(QStringLiteral("Reg_Offen"));
    // Adler is current, and the three rows are the invoices over 20 and 7,50 plus their total.
    EXPECT_EQ(w.lvwStatus->topLevelItemCount(), 3);
    w.lvwDetail->setFocus();
    QTest::keyClick(w.lvwDetail, Qt::Key_Down);
    EXPECT_EQ(w.lvwStatus->topLevelItemCount(), 0) << "Berg has no open invoices";

    // Written while Berg is current, so the picture can appear only after the selection moves back
    // to Adler.
    writeImage(kunden::PictureFile(adler), Qt::green, "BMP");
    w.selectTab(QStringLiteral("Search"));
    EXPECT_EQ(w.lvwStatus->columnCount(), 0);
    QTest::keyClick(w.lvwDetail, Qt::Key_Up);
    EXPECT_FALSE(w.sspBild->pixmap().isNull());
    EXPECT_TRUE(w.toolEnabled(QStringLiteral("EditDeleteGrafik")));
    // Adler has receipts, yet no row or column appears: on the Search tab a new selection updates
    // the picture and the tools but reads no history.
    EXPECT_EQ(w.lvwStatus->topLevelItemCount(), 0);
    EXPECT_EQ(w.lvwStatus->columnCount(), 0);
}

TEST_F(frmKundenTest, F3SwitchesToTheSearchPageAndFocusesTheField)
{
    fill();
    frmKunden w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.selectTab(QStringLiteral("Artikel"));
    ASSERT_GT(w.lvwStatus->topLevelItemCount(), 0);
    // The focus starts in the customer list to show that F3 works from outside the search field.
    w.lvwDetail->setFocus();
    QTest::keyClick(w.lvwDetail, Qt::Key_F3);
    EXPECT_EQ(tabKey(w), QStringLiteral("Search"));
    EXPECT_EQ(w.lvwStatus->topLevelItemCount(), 0);
    EXPECT_FALSE(w.lvwStatus->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.txtSearchText);
    w.lvwDetail->setFocus();
    // The window is already on Search here, so this checks that Shift+F3 still moves the focus.
    QTest::keyClick(w.lvwDetail, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(tabKey(w), QStringLiteral("Search"));
    EXPECT_EQ(QApplication::focusWidget(), w.txtSearchText);
}

// The sort direction belongs to the window and not to a column. It flips with each header click,
// so the third click, on another column, sorts upwards again.
TEST_F(frmKundenTest, HeaderClicksSortOnceEachWayAndAnotherColumnReversesAgain)
{
    addKunde(QStringLiteral("Berg"), QStringLiteral("1"));
    addKunde(QStringLiteral("Adler"), QStringLiteral("3"));
    addKunde(QStringLiteral("Christ"), QStringLiteral("2"));
    frmKunden w;
    w.show();
    auto clickHeader = [&](int column) {
        QHeaderView *h = w.lvwDetail->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    };
    EXPECT_EQ(texts(w.lvwDetail), (QStringList{"Adler", "Berg", "Christ"}));
    clickHeader(1);
    // The numbers are Berg 1, Christ 2 and Adler 3, so this order is ascending and the next click
    // turns it round.
    EXPECT_EQ(texts(w.lvwDetail), (QStringList{"Berg", "Christ", "Adler"}));
    clickHeader(1);
    EXPECT_EQ(texts(w.lvwDetail), (QStringList{"Adler", "Christ", "Berg"}));
    clickHeader(0);
    EXPECT_EQ(texts(w.lvwDetail), (QStringList{"Adler", "Berg", "Christ"}));
    // A reload shows the query's order again.
    w.mainToolBar_ToolClick(QStringLiteral("EditRefresh"));
    clickHeader(1);
    // The reload restored the row order but not the direction: this is the fourth click, so it
    // sorts downwards, 3, 2, 1.
    EXPECT_EQ(texts(w.lvwDetail), (QStringList{"Adler", "Christ", "Berg"}));
}

TEST_F(frmKundenTest, RightClicksPopTheBandOfTheirPlace)
{
    fill();
    // With no vehicles the KFZInfo tab is empty; its menu must still open, but with edit and
    // delete switched off.
    db.execute(QStringLiteral("DELETE FROM KundenKFZInfo;"));
    frmKunden w;
    w.show();
    const struct {
        const char *tab;
        const char *band;
    } cases[] = {{"Artikel", ""},      {"ArtikelDatum", ""},           {"MonatsUmsatz", ""},
                 {"Reg_Gebucht", ""},  {"Reg_Offen", "popRechnung"},   {"KFZInfo", "popKFZInfo"}};
    // An empty band name means that a right click on that tab opens no menu.
    for (const auto &c : cases) {
        w.selectTab(QString::fromLatin1(c.tab));
        QMenu *before = w.mainToolBar->lastPopup();
        rightClick(w.lvwStatus);
        EXPECT_EQ(poppedBand(w, before), QString::fromLatin1(c.band)) << c.tab;
    }
    EXPECT_FALSE(w.toolEnabled(QStringLiteral("EditKFZEdit")));
    EXPECT_FALSE(w.toolEnabled(QStringLiteral("EditKFZDelete")));
    QMenu *before = w.mainToolBar->lastPopup();
    rightClick(w.lvwResult);
    EXPECT_EQ(poppedBand(w, before), QStringLiteral("popResult"));
    // No search has run, so there is no hit to go to.
    EXPECT_FALSE(w.toolEnabled(QStringLiteral("EditGoTo")));
    before = w.mainToolBar->lastPopup();
    rightClick(w.lvwDetail);
    EXPECT_EQ(poppedBand(w, before), QStringLiteral("popKontakt"));
    before = w.mainToolBar->lastPopup();
    QTest::mouseClick(w.sspBild, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(poppedBand(w, before), QStringLiteral("popGrafik"));
}

// Marking an invoice as paid changes its ZahlArt in the table and reloads the list. The total row
// and an invoice settled in the meantime must stay as they are.
TEST_F(frmKundenTest, MarkingPaidMovesTheInvoiceAndLeavesTotalsAndSettledInvoicesAlone)
{
    fill();
    frmKunden w;
    w.show();
    w.selectTab(QStringLiteral("Reg_Offen"));
    ASSERT_EQ(w.lvwStatus->topLevelItemCount(), 3);
    EXPECT_EQ(w.lvwStatus->topLevelItem(2)->text(3), QStringLiteral("27,50 EUR"));
    // Row 2 is the total, 20 + 7,50 = 27,50, and has no invoice behind it, so the command has to
    // leave all three rows.
    w.lvwStatus->setCurrentItem(w.lvwStatus->topLevelItem(2));
    w.mainToolBar_ToolClick(QStringLiteral("EditAddGebucht"));
    EXPECT_EQ(w.lvwStatus->topLevelItemCount(), 3);
    w.lvwStatus->setCurrentItem(w.lvwStatus->topLevelItem(0));
    w.mainToolBar_ToolClick(QStringLiteral("EditAddGebucht"));
    ASSERT_EQ(w.lvwStatus->topLevelItemCount(), 2);
    // The invoice over 20 has gone, so the total now equals the one that is left.
    EXPECT_EQ(w.lvwStatus->topLevelItem(1)->text(3), QStringLiteral("7,50 EUR"));
    w.selectTab(QStringLiteral("Reg_Gebucht"));
    // The last, empty text belongs to the total row. The invoice joins the cash receipt with
    // RECHNUNG in place of RECHNUNG_OFFEN.
    EXPECT_EQ(texts(w.lvwStatus), (QStringList{QString::number(open - 1), QString::number(open), ""}));
    EXPECT_EQ(w.lvwStatus->topLevelItem(1)->text(3), QStringLiteral("RECHNUNG"));

    w.selectTab(QStringLiteral("Reg_Offen"));
    // Settles the second invoice behind the window's back, so the list still shows a row that the
    // table no longer counts as open.
    db.execute(QStringLiteral("UPDATE Rechnung SET ZahlArt = 'BAR' WHERE RechnungID = ?;"), {open + 1});
    w.lvwStatus->setCurrentItem(w.lvwStatus->topLevelItem(0));
    w.mainToolBar_ToolClick(QStringLiteral("EditAddGebucht"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ZahlArt FROM Rechnung WHERE RechnungID = ?;"), {open + 1}).toString(),
              QStringLiteral("BAR"));
    // The stale row disappears, and without any invoice there is no total row either.
    EXPECT_EQ(w.lvwStatus->topLevelItemCount(), 0);
}

TEST_F(frmKundenTest, ReopeningKeepsTabAndSelectionImportReloadsNothingAndExitClosesOnlyThisWindow)
{
    fill();
    RegisterKundenWindow();
    OpenAreaWindow(Area::Kunden, nullptr);
    frmKunden *w = frmKunden::Instance();
    ASSERT_NE(w, nullptr);
    w->selectTab(QStringLiteral("MonatsUmsatz"));
    // Tab and row are moved away from where the window starts, so a second opening that rebuilt or
    // reset it would be noticed.
    w->lvwDetail->setCurrentItem(w->lvwDetail->topLevelItem(1));
    OpenAreaWindow(Area::Kunden, nullptr);
    EXPECT_EQ(frmKunden::Instance(), w);
    EXPECT_EQ(w->selectedTabKey(), QStringLiteral("MonatsUmsatz"));
    EXPECT_EQ(w->lvwDetail->currentItem(), w->lvwDetail->topLevelItem(1));

    bool imported = false;
    // The hook takes the place of the real import. It checks that it gets this window as owner and
    // adds a third customer.
    setKundenImport([&](QWidget *owner) {
        imported = owner == w;
        addKunde(QStringLiteral("Import"), QStringLiteral("900"));
    });
    w->mainToolBar_ToolClick(QStringLiteral("FileImport"));
    EXPECT_TRUE(imported);
    // Still two customers, as the import command does not reload; the row appears after
    // EditRefresh.
    EXPECT_EQ(w->lvwDetail->topLevelItemCount(), 2);
    w->mainToolBar_ToolClick(QStringLiteral("EditRefresh"));
    EXPECT_EQ(w->lvwDetail->topLevelItemCount(), 3);
    // The hook refers to local variables of this test, so it must be gone before they are.
    setKundenImport({});

    QWidget other;
    other.show();
    w->mainToolBar_ToolClick(QStringLiteral("FileExit"));
    // Deferred deletes wait for the event loop, which does not run here, so they are sent by hand.
    // From here on w must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmKunden::Instance(), nullptr);
    EXPECT_TRUE(other.isVisible());
}

TEST_F(frmKundenTest, PictureOfTheWindowOnAHistoryTab)
{
    fill();
    writeImage(kunden::PictureFile(adler), Qt::darkCyan, "BMP");
    frmKunden w;
    w.resize(1600, 800);
    w.show();
    w.selectTab(QStringLiteral("ArtikelDatum"));
    ASSERT_EQ(w.lvwStatus->topLevelItemCount(), 3);
    // Row 1 is the older coffee receipt, with quantity 2 and pack size 1, so the newer tea comes
    // before it. The invoice over 7,50 has no items and adds no row.
    EXPECT_EQ(w.lvwStatus->topLevelItem(1)->text(3), QStringLiteral("2 x 1 Stück"));
    EXPECT_TRUE(w.grab().save(vtr::test::reviewDir() + QStringLiteral("/frmKunden.png")));
}

// Takes over the fixture and its clean-up under a second suite name; the search test adds its own
// customers and does not call fill().
class frmKundenSearchTest : public frmKundenTest {};

TEST_F(frmKundenSearchTest, TermsAgainstAFixtureOfCustomers)
{
    const int baecker = addKunde(QStringLiteral("Bäckerei Korn"), QStringLiteral("10025"));
    const int zahl = addKunde(QStringLiteral("Zahlmann"), QStringLiteral("88"));
    const int apo = addKunde(QStringLiteral("Apotheke 100% \"Sonne\""), QStringLiteral("5"));
    // Each value stands in just one column that the hit list does not show by name, so a hit
    // proves that the search looks into that column.
    const struct {
        const char *column;
        const char *value;
    } hidden[] = {{"Name_2", "zweitname"}, {"EMail", "post@mailer.example"}, {"Telefon", "0241-555"},
                  {"Telefax", "0241-666"}, {"Mobil", "0171-777"},           {"FreiFeld", "Stammtisch"}};
    for (const auto &h : hidden) {
        const int id = addKunde(QStringLiteral("Versteckt %1").arg(QString::fromLatin1(h.column)), QStringLiteral("x"));
        // A column name cannot be bound as a parameter, so it is put into the statement, while the
        // value and the ID are bound.
        db.execute(QStringLiteral("UPDATE Kunden SET %1 = ? WHERE KundenID = ?;").arg(QString::fromLatin1(h.column)),
                   {QString::fromLatin1(h.value), id});
    }
    frmKunden w;
    w.show();
    QApplication::setActiveWindow(&w);
    // Runs one search by mouse, checks that the field is emptied afterwards, whether there were
    // hits or not, and returns the names found.
    auto search = [&](const QString &term) {
        w.txtSearchText->setText(term);
        QTest::mouseClick(w.cmdSearch, Qt::LeftButton);
        EXPECT_TRUE(w.txtSearchText->text().isEmpty()) << term.toStdString();
        return texts(w.lvwResult);
    };
    EXPECT_EQ(search(QStringLiteral("bäckerei")), (QStringList{"Bäckerei Korn"}));
    // A hit carries its customer as "ID" plus the KundenID, not merely as a name.
    EXPECT_EQ(w.lvwResult->topLevelItem(0)->data(0, kunden::KeyRole).toString(), QStringLiteral("ID%1").arg(baecker));
    EXPECT_EQ(w.lvwResult->topLevelItem(0)->data(0, kunden::IconRole).toString(), QStringLiteral("Kontakt"));
    EXPECT_EQ(QApplication::focusWidget(), w.lvwResult);
    // Quotes are taken out of the term first, so "'''" ends up as empty as the blanks and gets the
    // same message.
    for (const char *term : {"   ", "'''"}) {
        ui.ui().messages.clear();
        EXPECT_EQ(search(QString::fromLatin1(term)), (QStringList{"Bäckerei Korn"})) << "the old hits stay";
        EXPECT_EQ(messageTexts(), (QStringList{"Bitte geben Sie einen Suchbegriff ein."}));
    }
    ui.ui().messages.clear();
    bool waiting = false;
    // The hook runs while the message is being shown, the one moment at which the hourglass and
    // the disabled button can be observed.
    ui.ui().onMessage = [&](const vtr::ui::ScriptedUi::Message &) {
        waiting = vtr::ui::pointer() == vtr::ui::Pointer::Hourglass && !w.cmdSearch->isEnabled();
    };
    EXPECT_TRUE(search(QStringLiteral("Rock'n'Roll")).isEmpty());
    // The message names the term without its quotes, the form that was really searched for.
    EXPECT_EQ(messageTexts(), (QStringList{"Es konnten keine Kunden mit dem Suchbegriff 'RocknRoll' gefunden werden."}));
    EXPECT_EQ(ui.ui().messages.back().title, QStringLiteral("Systemmeldung..."));
    EXPECT_TRUE(waiting) << "the no-hit message comes while the search still runs";
    EXPECT_TRUE(w.cmdSearch->isEnabled());
    ui.ui().onMessage = {};
    EXPECT_EQ(QApplication::focusWidget(), w.txtSearchText);

    // The customer number counts only when it is equal.
    EXPECT_EQ(search(QStringLiteral("88")), (QStringList{"Zahlmann"}));
    // "002" is part of number 10025 and still finds nothing, whereas "88" above equals a whole
    // number.
    EXPECT_TRUE(search(QStringLiteral("002")).isEmpty());
    for (const auto &h : hidden)
        EXPECT_EQ(search(QString::fromLatin1(h.value)), (QStringList{QStringLiteral("Versteckt %1").arg(QString::fromLatin1(h.column))}))
            << h.column;
    EXPECT_EQ(search(QStringLiteral("100%")), (QStringList{"Apotheke 100% \"Sonne\""}));
    EXPECT_EQ(search(QStringLiteral("\"Sonne")), (QStringList{"Apotheke 100% \"Sonne\""}));
    // Nine hits are all customers of this test, three with names of their own and six from the
    // hidden table. They come sorted by name, so the Apotheke is first.
    EXPECT_EQ(search(QStringLiteral("Weg")).size(), 9);
    EXPECT_EQ(search(QStringLiteral("Weg")).first(), QStringLiteral("Apotheke 100% \"Sonne\""));
    EXPECT_EQ(w.lvwResult->currentItem(), w.lvwResult->topLevelItem(0));
    w.resize(1600, 700);
    EXPECT_TRUE(w.grab().save(vtr::test::reviewDir() + QStringLiteral("/frmKunden_Suchen.png")));
    (void)zahl;
    (void)apo;

    // Enter runs exactly one search and types nothing.
    ui.ui().messages.clear();
    w.txtSearchText->setFocus();
    QTest::keyClicks(w.txtSearchText, QStringLiteral("Zahl"));
    QTest::keyClick(w.txtSearchText, Qt::Key_Return);
    EXPECT_EQ(texts(w.lvwResult), (QStringList{"Zahlmann"}));
    EXPECT_TRUE(w.txtSearchText->text().isEmpty());
    // A second search would have met the emptied field and asked for a term, so no message means a
    // single run.
    EXPECT_TRUE(messageTexts().isEmpty());
    // Enter on a hit selects its customer in the list.
    QTest::keyClick(w.lvwResult, Qt::Key_Return);
    // Return on the hit leads back to the customer list, with the row and the focus moved there.
    EXPECT_EQ(w.lvwDetail->currentItem()->text(0), QStringLiteral("Zahlmann"));
    EXPECT_EQ(QApplication::focusWidget(), w.lvwDetail);
}

// Counts the dialogs opened by Return. Each hook replaces a real dialog, so the counters show
// which one the window asked for.
TEST_F(frmKundenTest, EnterOpensTheCustomerTheVehicleOnlyOnItsTabAndNothingOnOtherHistoryRows)
{
    fill();
    frmKunden w;
    w.show();
    QApplication::setActiveWindow(&w);
    int customers = 0, vehicles = 0;
    SetKundenDetailOpener([&](QWidget *) { ++customers; });
    kunden::SetKundenKFZInfoOpener([&](QWidget *) { ++vehicles; });
    QTest::keyClick(w.lvwDetail, Qt::Key_Return);
    EXPECT_EQ(customers, 1);
    w.selectTab(QStringLiteral("Reg_Gebucht"));
    w.lvwStatus->setCurrentItem(w.lvwStatus->topLevelItem(0));
    QTest::keyClick(w.lvwStatus, Qt::Key_Return);
    // A booked receipt has no dialog of its own, and its row must not open the vehicle dialog that
    // the same list serves on KFZInfo.
    EXPECT_EQ(vehicles, 0);
    w.selectTab(QStringLiteral("KFZInfo"));
    QTest::keyClick(w.lvwStatus, Qt::Key_Return);
    EXPECT_EQ(vehicles, 1);
    // Still 1 from the customer list, so Return in the lower list never opened the customer.
    EXPECT_EQ(customers, 1);
}
