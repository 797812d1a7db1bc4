// The article window: bars, tree and list, search, create/edit/copy.
#include "ArtikelFixture.h"

#include "app/articles/ArtikelStore.h"
#include "app/transfer/ImportOpeners.h"
#include "platform/ui/Modal.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

using namespace articlestest;
using vtr::ui::Answer;

namespace {

// Drives the article window with mouse, keys and menu tools and checks what the lists show, which
// messages came up and what the tables hold. The window reads tree and list while it is being
// built, so articles it is to show at once are stored before that; rows changed later turn up
// after a re-read. Modal dialogs are answered by handlers registered beforehand, as the click that
// opens one returns when it has closed; saveDetail makes such a handler for the detail dialog. The
// search cases and the deletion at another PC run on two database backends.
const char *const ListTools[] = {"FileOpenArtikel", "FileSNNummer",     "EditAddGrafik",         "EditDeleteGrafik",
                                 "EditDeleteArtikel", "FileVerbundArtikel", "FileAktionsPreis", "EditCopy",
                                 "EditDeleteAll",   "EditAddPrintContainer", "EditAddAllPrintContainer"};

// Clicks a tree node or list row with the mouse as staff would.
void clickItem(QTreeWidget *tree, QTreeWidgetItem *item, Qt::MouseButton button = Qt::LeftButton)
{
    // An item's rectangle counts only once the window is laid out and exposed, so a hidden window
    // is shown first; on later clicks it is visible and this is skipped.
    if (!tree->window()->isVisible()) {
        tree->window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tree->window()));
    }
    // Scrolling comes before the rectangle is taken, because visualItemRect is relative to the
    // current scroll position and an item out of view could not be hit.
    tree->scrollToItem(item);
    const QPoint p = tree->visualItemRect(item).center();
    QTest::mousePress(tree->viewport(), button, {}, p);
    QTest::mouseRelease(tree->viewport(), button, {}, p);
}

// The detail dialog saves with the given changes.
vtr::ui::ModalHandler saveDetail(std::function<void(frmArtikelDetail &)> change = {})
{
    return [change](QDialog &d) {
        auto &f = static_cast<frmArtikelDetail &>(d);
        // With no change given, change is an empty function, and calling that would throw; the
        // dialog is then saved as it opened.
        if (change)
            change(f);
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    };
}

} // namespace

// Adds nothing to the fixture but its own suite name, and serves as the base that frmArtikelOnBoth
// runs on two backends.
class frmArtikelTest : public ArtikelFixture {};

TEST_F(frmArtikelTest, BandsKeysAndCaptionsStandAsTheTableSays)
{
    frmArtikel w;
    EXPECT_EQ(w.windowTitle(), "Artikelverwaltung");
    // Each band lists its tools in order, and the comparison is of whole lists, so a tool added,
    // removed or moved in the window needs the same change here.
    const struct {
        const char *band;
        QStringList keys;
    } bands[] = {
        {"mnuDefault", {"mnuFile", "mnuEdit", "mnuEtikett", "mnuHelp"}},
        {"tbDefault",
         {"FileNewArtikel", "FileOpenArtikel", "EditDeleteArtikel", "EditCopy", "FilePrint", "FileInventur",
          "FileBestellVorschlag", "FileWarenEingang", "FileShortCut", "FileSNNummer", "EditAddGrafik", "EditRefresh",
          "HelpIndex"}},
        {"popFile",
         {"FileNewArtikel", "FileOpenArtikel", "FileLieferant", "FileImport", "FileExport", "FileShortCut",
          "FileSNNummer", "FileVerbundArtikel", "FileAktionsPreis", "FileInventur", "FileBestellVorschlag",
          "FileWarenEingang", "FileExit"}},
        {"popEdit",
         {"EditRenameGruppe", "EditDeleteGruppe", "EditAddGrafik", "EditDeleteGrafik", "EditDeleteArtikel",
          "EditDeleteAll", "EditCopy", "EditUpdatePreis", "EditLieferantEKPreis", "EditSetRabatt", "EditSetNoRabatt",
          "EditAddPrintContainer", "EditRefresh"}},
        {"popPrintContainer", {"EtikettDesigner", "EtikettClear", "EtikettDelete", "EtikettPrint"}},
        {"popHelp", {"HelpIndex", "HelpWeb", "HelpInfo"}},
        {"popLieferant", {"LieferantNew", "LieferantEdit", "LieferantDelete", "LieferantNewVMP", "LieferantPrintVMP"}},
        {"popImport", {"ImportLieferantenCSV", "ImportBNN", "ImportBuschData", "ImportCSV", "ImportOwnCSV"}},
        {"popSearchResult", {"EditGoTo", "EditArtikel", "EditResultAddPrintContainer", "EditResultAddAllPrintContainer"}},
        {"popWarenGruppe",
         {"FileNewArtikel", "EditRenameGruppe", "EditDeleteGruppe", "FilePrint", "FileLieferant", "EditRefresh"}},
        {"popArtikel",
         {"FileNewArtikel", "FileOpenArtikel", "FileSNNummer", "FileVerbundArtikel", "FilePrint", "EditAddGrafik",
          "EditDeleteGrafik", "EditDeleteArtikel", "EditCopy", "EditAddPrintContainer", "EditAddAllPrintContainer",
          "EditRefresh"}},
        {"popGrafik", {"EditAddGrafik", "EditDeleteGrafik"}},
    };
    for (const auto &b : bands)
        EXPECT_EQ(w.mainToolBar->bandKeys(QString::fromLatin1(b.band)), b.keys) << b.band;
    // Menu captions and the tool bar's caption and description.
    const struct {
        const char *key, *menu, *button, *tip;
    } tools[] = {
        {"FileNewArtikel", "&Neuer Artikel", "Neu", "Neuer Artikel"},
        {"FileOpenArtikel", "Artikel ö&ffnen", "Öffnen", "Öffnen"},
        {"EditDeleteArtikel", "&Löschen", "Löschen", "Artikel löschen"},
        {"EditCopy", "Artikel &kopieren", "Kopieren", "Kopieren"},
        {"FilePrint", "Artikelliste drucken", "Artikelliste drucken", "Drucken"},
        {"FileInventur", "Inventur&liste", "Inventur&liste", "Inventurliste"},
        {"FileShortCut", "&Schnellwahltasten bearbeiten", "Schnellwahltasten", "Schnellwahltasten bearbeiten"},
        {"FileSNNummer", "Serien / &Vertragsnummern", "Seriennummern", "Serien / Vertragsnummern"},
        {"EditAddGrafik", "Grafik aus &Datei laden", "Grafik", "Grafik aus Datei laden"},
        {"EditRefresh", "&Aktualisieren", "&Aktualisieren", "Akualisieren"},
        {"HelpIndex", "Artikelverwaltung &Hilfethemen", "Hilfethemen", "Hilfethemen"},
        {"EditSetNoRabatt", "Alle Artikel als nicht rabattierbar kennzeichnen", nullptr, nullptr},
        {"ImportBuschData", "Artikel - Busch Data Format", nullptr, nullptr},
    };
    // One tool can serve several bands: its caption is the menu's, while the tool bar's action has
    // texts of its own, such as "Neu" against "&Neuer Artikel".
    for (const auto &t : tools) {
        const QString key = QString::fromLatin1(t.key);
        EXPECT_EQ(w.mainToolBar->tool(key)->caption, QString::fromUtf8(t.menu)) << t.key;
        // A null button text marks a tool that is not on the tool bar, so there is no action to
        // look for.
        if (!t.button)
            continue;
        auto *action = w.tbDefault->findChild<QAction *>(key);
        ASSERT_TRUE(action) << t.key;
        EXPECT_EQ(action->text(), QString::fromUtf8(t.button)) << t.key;
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(t.tip)) << t.key;
    }
    EXPECT_EQ(w.mainStatusBar->PanelDatabase(), QStringLiteral("Database: ") + vtr::db::Database::engineVersion());
    EXPECT_EQ(w.mainStatusBar->PanelMessage(), "VTRNTLRA Kassensystem");
    EXPECT_EQ(w.mainStatusBar->PanelUser(), "Anna Berg");
    EXPECT_EQ(w.mainTabStrip->tabText(0), "Suchen");
    EXPECT_EQ(w.mainTabStrip->tabData(1).toString(), "PrintContainer");
    // The window is not shown in this test, so isVisible would be false for anything; isVisibleTo
    // asks whether the list would show with its window.
    EXPECT_FALSE(w.lvwPrintContainer->isVisibleTo(&w));
    EXPECT_EQ(w.lvwResult->palette().color(QPalette::Base), QColor(255, 255, 237));
}

TEST_F(frmArtikelTest, CaptionsFollowSpecialReceiptAndSellerModeButNotInTheContainer)
{
    // Both switches are set before the window is built, because the captions are checked with no
    // later refresh.
    G().PrintSpecialBon = true;
    G().Torvik = true;
    frmArtikel w;
    for (QTreeWidget *list : {w.lvwDetail, w.lvwResult}) {
        EXPECT_EQ(list->headerItem()->text(3), "Größe");
        EXPECT_EQ(list->headerItem()->text(4), "Liefertermin");
        EXPECT_EQ(list->headerItem()->text(8), "Gebotspreis");
        EXPECT_EQ(list->headerItem()->text(15), "Verkäufer-Nr");
    }
    EXPECT_EQ(w.lvwPrintContainer->headerItem()->text(4), "Zusatz 1");
    EXPECT_EQ(w.lvwPrintContainer->headerItem()->text(8), "VK Preis 1");
    // textAlignment also carries the vertical flags, so AlignRight is tested alone. The two lists
    // differ here: column 16 is right-aligned in the search result and not in the article list.
    EXPECT_EQ(w.lvwDetail->headerItem()->textAlignment(16) & Qt::AlignRight, 0);
    EXPECT_NE(w.lvwResult->headerItem()->textAlignment(16) & Qt::AlignRight, 0);
}

TEST_F(frmArtikelTest, AnEmptyDatabaseSelectsTheSupplierRootAndDisablesTheRowTools)
{
    addLieferant(QStringLiteral("Meyer"));
    frmArtikel w;
    QTreeWidgetItem *groups = w.tvwGruppe->topLevelItem(0);
    QTreeWidgetItem *suppliers = w.tvwGruppe->topLevelItem(1);
    EXPECT_EQ(groups->text(0), "alle Warengruppen");
    EXPECT_EQ(groups->childCount(), 0);
    EXPECT_TRUE(groups->font(0).bold());
    EXPECT_EQ(suppliers->child(0)->text(0), "Meyer");
    // The window starts on the second node of the tree. That is the first group when there is one;
    // with no groups, as here, the supplier root comes second.
    EXPECT_EQ(w.tvwGruppe->currentItem(), suppliers);
    EXPECT_EQ(w.sspTitle->text(), "  alle Lieferanten");
    EXPECT_EQ(w.sspArtBild->text(), "Kein Artikelbild verfügbar");
    // ListTools names the tools that work on a chosen article or on the listed rows; with an empty
    // list all of them must be off.
    for (const char *k : ListTools) {
        EXPECT_FALSE(w.toolEnabled(QString::fromLatin1(k))) << k;
        // Not all of these tools have a button, FileVerbundArtikel for one, so a missing action is
        // no failure.
        if (auto *action = w.tbDefault->findChild<QAction *>(QString::fromLatin1(k))) {
            EXPECT_FALSE(action->isEnabled()) << k;
        }
    }
    for (const char *k : {"FileNewArtikel", "FilePrint", "EditRefresh"})
        EXPECT_TRUE(w.toolEnabled(QString::fromLatin1(k))) << k;
}

TEST_F(frmArtikelTest, TreeListsGroupsAsStoredAndSuppliersWithTheirLinks)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 11.90, 5);
    // Empty, blank and Null group names make no node of their own: five articles give two groups,
    // Gemüse and Obst. The three articles are still found under the group root.
    addArtikel(QStringLiteral("2"), QStringLiteral(""), QStringLiteral("Leer"));
    addArtikel(QStringLiteral("3"), QStringLiteral("   "), QStringLiteral("Blank"));
    addArtikel(QStringLiteral("4"), QVariant(), QStringLiteral("Ohne"));
    addArtikel(QStringLiteral("5"), QStringLiteral("Gemüse"), QStringLiteral("Zucchini"));
    const int meyer = addLieferant(QStringLiteral("Meyer"));
    addLieferant(QStringLiteral("Albers"));
    link(QStringLiteral("1"), meyer, QStringLiteral("M-1"), 0.7);
    link(QStringLiteral("1"), meyer, QStringLiteral("M-2"), 0.8);
    db.execute(QStringLiteral("UPDATE Artikel SET LangText = 'lang' WHERE Nummer = '1'"));

    frmArtikel w;
    QTreeWidgetItem *groups = w.tvwGruppe->topLevelItem(0);
    ASSERT_EQ(groups->childCount(), 2);
    EXPECT_EQ(groups->child(0)->text(0), "Gemüse");
    EXPECT_EQ(groups->child(0)->data(0, Qt::UserRole).toString(), "CHILD");
    EXPECT_EQ(w.tvwGruppe->currentItem(), groups->child(0)); // the second node
    EXPECT_EQ(rows(w.lvwDetail), QStringList{"5"});
    EXPECT_EQ(w.lvwDetail->currentItem(), w.lvwDetail->topLevelItem(0));

    clickItem(w.tvwGruppe, groups);
    EXPECT_EQ(rows(w.lvwDetail), (QStringList{"1", "3", "2", "4", "5"})); // by name
    QTreeWidgetItem *apfel = w.lvwDetail->topLevelItem(0);
    EXPECT_EQ(apfel->text(6), "1 Stück");
    EXPECT_EQ(apfel->text(7), "19,0 %");
    EXPECT_EQ(apfel->text(8), "11,90");
    EXPECT_EQ(apfel->text(12), "5 Stück");
    // In the group view the supplier columns show a slash although article 1 has two links, and
    // the purchase price 0,50 is the article's own, not the 0,70 or 0,80 of a link.
    EXPECT_EQ(apfel->text(13), "/");
    EXPECT_EQ(apfel->text(14), "0,50");
    EXPECT_EQ(apfel->text(15), "/");
    EXPECT_EQ(apfel->text(16), "lang");
    EXPECT_EQ(apfel->checkState(0), Qt::Checked);

    QTreeWidgetItem *suppliers = w.tvwGruppe->topLevelItem(1);
    EXPECT_EQ(suppliers->child(0)->text(0), "Albers");
    clickItem(w.tvwGruppe, suppliers->child(0));
    EXPECT_EQ(w.lvwDetail->topLevelItemCount(), 0);
    EXPECT_FALSE(w.toolEnabled(QStringLiteral("FileOpenArtikel")));
    clickItem(w.tvwGruppe, suppliers->child(1));
    EXPECT_EQ(w.sspTitle->text(), "  Meyer");
    // The supplier view has one row per link, so article 1 appears twice, each time with the price
    // and order number of its own link.
    ASSERT_EQ(rows(w.lvwDetail), (QStringList{"1", "1"}));
    EXPECT_EQ(rows(w.lvwDetail, 13), (QStringList{"Meyer", "Meyer"}));
    // Both rows have the same name and so no fixed order between them; sorting the two columns
    // keeps the checks independent of it.
    QStringList prices = rows(w.lvwDetail, 14), orders = rows(w.lvwDetail, 15);
    prices.sort();
    orders.sort();
    EXPECT_EQ(prices, (QStringList{"0,70", "0,80"}));
    EXPECT_EQ(orders, (QStringList{"M-1", "M-2"}));
    EXPECT_EQ(rows(w.lvwDetail, 16), (QStringList{"", ""}));

    // Net display: 11,90 at 19 % shows 10,00.
    G().VKPreisNettoAngabe = true;
    // The switch was changed with the window open; the click fills the list anew and so brings it
    // into effect.
    clickItem(w.tvwGruppe, groups->child(1));
    EXPECT_EQ(rows(w.lvwDetail, 8), QStringList{"10,00"});
}

TEST_F(frmArtikelTest, HeaderClicksFlipTheListsOneDirection)
{
    // The list starts by name, which reads C, B, A by number. The first header click thus has to
    // change the order to pass.
    addArtikel(QStringLiteral("B"), QStringLiteral("Obst"), QStringLiteral("Birne"));
    addArtikel(QStringLiteral("A"), QStringLiteral("Obst"), QStringLiteral("Zitrone"));
    addArtikel(QStringLiteral("C"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    frmArtikel w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QHeaderView *header = w.lvwDetail->header();
    auto clickHeader = [&](int c) {
        // The middle of the section in viewport coordinates, clear of the edges, where a press
        // would resize the column instead of sorting.
        const QPoint p(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, p);
    };
    clickHeader(0);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(rows(w.lvwDetail), (QStringList{"A", "B", "C"}));
    // The direction belongs to the list, not to the column: ascending at first, descending here,
    // then ascending again when column 2 is clicked.
    clickHeader(0);
    EXPECT_EQ(rows(w.lvwDetail), (QStringList{"C", "B", "A"}));
    clickHeader(2); // another column flips on
    EXPECT_EQ(rows(w.lvwDetail, 2), (QStringList{"Apfel", "Birne", "Zitrone"}));
}

TEST_F(frmArtikelTest, RenamingAGroupTrimsCutsRefusesRootsAndListsTheRenamedArticles)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    addArtikel(QStringLiteral("2"), QStringLiteral("Obst"), QStringLiteral("Birne"));
    const int lief = addLieferant(QStringLiteral("Meyer"));
    Q_UNUSED(lief);
    frmArtikel w;
    QTreeWidgetItem *groups = w.tvwGruppe->topLevelItem(0);
    // The three kinds of node that are no group: both roots and a supplier. For each the edit is
    // refused with a message and nothing is renamed.
    for (QTreeWidgetItem *n : {groups, w.tvwGruppe->topLevelItem(1), w.tvwGruppe->topLevelItem(1)->child(0)}) {
        w.tvwGruppe->setCurrentItem(n);
        EXPECT_FALSE(w.tvwGruppe_AfterLabelEdit(QStringLiteral("Neu")));
        EXPECT_EQ(messageTexts().last(), "Dieses Element kann nicht umbenannt werden.");
    }
    EXPECT_EQ(groups->text(0), "alle Warengruppen");

    QTreeWidgetItem *obst = groups->child(0);
    w.tvwGruppe->setCurrentItem(obst);
    // A name of blanks trims to nothing and is refused; without that, both articles would lose
    // their group and its node, as blank groups are not listed.
    EXPECT_FALSE(w.tvwGruppe_AfterLabelEdit(QStringLiteral("   ")));
    EXPECT_EQ(obst->text(0), "Obst");
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM Artikel WHERE WarenGruppe = 'Obst'")).toInt(), 2);

    // Two blanks and 60 letters: trimmed first, then cut to 50, which leaves 50 letters. Cutting
    // first would leave only 48.
    const QString longName = QStringLiteral("  ") + QString(60, QLatin1Char('F'));
    EXPECT_TRUE(w.tvwGruppe_AfterLabelEdit(longName));
    const QString stored = QString(50, QLatin1Char('F'));
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM Artikel WHERE WarenGruppe = ?"), {stored}).toInt(), 2);
    EXPECT_EQ(obst->text(0), stored);
    // The node's list is fetched by the shortened name now stored, so both articles must turn up
    // under it.
    clickItem(w.tvwGruppe, obst);
    EXPECT_EQ(rows(w.lvwDetail), (QStringList{"1", "2"}));
}

TEST_F(frmArtikelTest, TickingTheActiveBoxWritesTheFlag)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    frmArtikel w;
    // Ticking the box is the whole action: the change of state writes Aktiv at once, with no save
    // to press.
    w.lvwDetail->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(cell(QStringLiteral("SELECT Aktiv FROM Artikel WHERE Nummer = '1'")).toBool());
}

// On a server too, where the order number's hits tie on the name and stay
// in the order their links were made.
class frmArtikelOnBoth : public vtr::test::OnBothBackends<frmArtikelTest> {};
INSTANTIATE_TEST_SUITE_P(Backends, frmArtikelOnBoth, ::testing::Bool(), vtr::test::BackendName);

TEST_P(frmArtikelOnBoth, SearchCases)
{
    // The number has to match in full while names match in part: "4711" finds article 4711 and
    // "Flakon 4711" but not article 14711.
    addArtikel(QStringLiteral("4711"), QStringLiteral("Duft"), QStringLiteral("Kölnisch Wasser"));
    addArtikel(QStringLiteral("14711"), QStringLiteral("Duft"), QStringLiteral("Andere Nummer"));
    addArtikel(QStringLiteral("20"), QStringLiteral("Duft"), QStringLiteral("Flakon 4711"));
    addArtikel(QStringLiteral("30"), QStringLiteral("Musik"), QStringLiteral("ONeil Live"));
    addArtikel(QStringLiteral("40"), QStringLiteral("Musik"), QStringLiteral("Jazz"));
    addArtikel(QStringLiteral("50"), QStringLiteral("Musik"), QVariant()); // a Null name
    db.execute(QStringLiteral("UPDATE Artikel SET Zusatz1 = 'A*B' WHERE Nummer = '40'"));
    db.execute(QStringLiteral("UPDATE Artikel SET FreiFeld = 'Jazz extra' WHERE Nummer = '50'"));
    const int a = addLieferant(QStringLiteral("Albers"));
    const int m = addLieferant(QStringLiteral("Meyer"));
    // Both suppliers use the same order number, so one term must give article 40 twice.
    link(QStringLiteral("40"), a, QStringLiteral("X-9"), 3);
    link(QStringLiteral("40"), m, QStringLiteral("X-9"), 4);
    frmArtikel w;
    // Each case holds the typed text, the state of the order-number box, the expected hits and the
    // expected message; a null message means the search must pass without one. Apostrophes are
    // dropped from the term, so "O'Neil" finds "ONeil Live" and a term of two apostrophes counts
    // as empty.
    const struct {
        const char *typed;
        bool bestell;
        QStringList hits;
        const char *message;
    } cases[] = {
        {"4711", false, {"20", "4711"}, nullptr},
        {"   ", false, {}, "Bitte geben Sie einen Suchtext, Artikelnummer oder einen EAN Code ein."},
        {" '' ", false, {}, "Bitte geben Sie einen Suchtext, Artikelnummer oder einen EAN Code ein."},
        {"O'Neil", false, {"30"}, nullptr},
        {"Nichts", false, {}, "Es konnten keine Artikel mit dem Suchbegriff 'Nichts' gefunden werden."},
        {"A?B", false, {"40"}, nullptr},      // wildcards keep their meaning
        {"Jaz*", false, {"50", "40"}, nullptr}, // the Null name sorts first and does not stop the search
        {"X-9", true, {"40", "40"}, nullptr},
    };
    for (const auto &c : cases) {
        ui.ui().messages.clear();
        w.chkBestellNr->setChecked(c.bestell);
        w.txtSearchText->setText(QString::fromUtf8(c.typed));
        QTest::mouseClick(w.cmdSearch, Qt::LeftButton);
        // The field is cleared in all the cases, also when the term was refused or found nothing.
        EXPECT_EQ(w.txtSearchText->text(), "") << c.typed;
        if (c.message) {
            EXPECT_EQ(messageTexts(), QStringList{QString::fromUtf8(c.message)}) << c.typed;
            continue;
        }
        EXPECT_TRUE(messageTexts().isEmpty()) << c.typed;
        EXPECT_EQ(rows(w.lvwResult), c.hits) << c.typed;
    }
    // The order-number search: one row per supplier with its price and number.
    EXPECT_EQ(rows(w.lvwResult, 13), (QStringList{"Albers", "Meyer"}));
    // These checks rely on the X-9 case being the last in the table, as the list still holds its
    // result. The prices are those of the links, not of the article.
    EXPECT_EQ(rows(w.lvwResult, 14), (QStringList{"3,00", "4,00"}));
    EXPECT_EQ(rows(w.lvwResult, 15), (QStringList{"X-9", "X-9"}));
}

TEST_F(frmArtikelTest, GoToSelectsTheGroupAndRowAndTheResultMenuFollowsItsRows)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    addArtikel(QStringLiteral("2"), QStringLiteral("Zubehör"), QStringLiteral("Korb"));
    addArtikel(QStringLiteral("3"), QStringLiteral("Zubehör"), QStringLiteral("Apfelschäler"));
    frmArtikel w;
    w.show();
    QApplication::setActiveWindow(&w);
    // The signal stands in for a right click. Opening the menu is what sets its tools to match the
    // rows, so it is sent again once the search has a hit.
    emit w.lvwResult->customContextMenuRequested(QPoint(2, 2));
    EXPECT_FALSE(w.toolEnabled(QStringLiteral("EditGoTo")));
    EXPECT_FALSE(w.toolEnabled(QStringLiteral("EditArtikel")));
    // An open popup takes mouse and keys for itself, so it is closed before the test goes on
    // typing.
    w.mainToolBar->lastPopup()->close();

    w.txtSearchText->setText(QStringLiteral("schäler"));
    QTest::keyClick(w.txtSearchText, Qt::Key_Return);
    ASSERT_EQ(rows(w.lvwResult), QStringList{"3"});
    emit w.lvwResult->customContextMenuRequested(QPoint(2, 2));
    EXPECT_TRUE(w.toolEnabled(QStringLiteral("EditGoTo")));
    w.mainToolBar->lastPopup()->close();
    // The hit is in a group that is not selected, so the jump takes two steps: select the group,
    // which fills the list, then find article 3 in it.
    ASSERT_TRUE(w.mainToolBar->click(QStringLiteral("popSearchResult"), QStringLiteral("EditGoTo")));
    EXPECT_EQ(w.tvwGruppe->currentItem()->text(0), "Zubehör");
    EXPECT_EQ(w.lvwDetail->currentItem()->text(0), "3");
    EXPECT_EQ(QApplication::focusWidget(), w.lvwDetail);

    // F3 from the container tab goes back to the search field.
    w.mainTabStrip->setCurrentIndex(1);
    EXPECT_TRUE(w.lvwPrintContainer->isVisibleTo(&w));
    // The key goes to the article list, not to the search field: F3 must work with the focus
    // outside the search panel.
    QTest::keyClick(w.lvwDetail, Qt::Key_F3);
    EXPECT_EQ(w.mainTabStrip->currentIndex(), 0);
    EXPECT_TRUE(w.picBG_Search->isVisibleTo(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.txtSearchText);
}

TEST_F(frmArtikelTest, NewArticleTakesTheGroupOnlyFromAGroupNode)
{
    addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    addLieferant(QStringLiteral("Meyer"));
    frmArtikel w;
    QStringList seen;
    // Registered once and run for each of the four opens below; it collects the group offered and
    // cancels. The number 8 comes up each time, because cancelling stores nothing and 7 stays the
    // highest.
    dialogs.on(QStringLiteral("frmArtikelDetail"), [&](QDialog &d) {
        auto &f = static_cast<frmArtikelDetail &>(d);
        seen << f.cboWarenGruppe->currentText();
        EXPECT_EQ(f.windowTitle(), "Neuer Artikel...");
        EXPECT_EQ(f.txtArtikelNummer->text(), "8");
        EXPECT_EQ(f.cboEinheit->currentText(), "Stück");
        EXPECT_EQ(f.cboSteuerSatz->currentText(), "19,0");
        EXPECT_TRUE(f.chkAktiv->isChecked());
        EXPECT_TRUE(f.chkLagerAktiv->isChecked());
        EXPECT_FALSE(f.chkRabatt->isChecked());
        QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    });
    QTreeWidgetItem *groups = w.tvwGruppe->topLevelItem(0);
    // A group node, the group root, the supplier root and a supplier; the texts of the last three
    // are no group names, so the group must come up empty for them.
    for (QTreeWidgetItem *n : {groups->child(0), groups, w.tvwGruppe->topLevelItem(1),
                               w.tvwGruppe->topLevelItem(1)->child(0)}) {
        clickItem(w.tvwGruppe, n);
        w.mainToolBar->click(QStringLiteral("popFile"), QStringLiteral("FileNewArtikel"));
    }
    EXPECT_EQ(seen, (QStringList{"Obst", "", "", ""}));
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM Artikel")).toInt(), 1); // Cancel wrote nothing

    // Saved from the group node: a new row, selected.
    clickItem(w.tvwGruppe, groups->child(0));
    dialogs.on(QStringLiteral("frmArtikelDetail"),
               saveDetail([](frmArtikelDetail &f) { f.txtArtikelName->setText(QStringLiteral("Banane")); }));
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("FileNewArtikel"));
    EXPECT_EQ(cell(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer = '8'")).toString(), "Banane");
    // The list is by name, Apfel before Banane, so the new row stands last and still has to be the
    // selected one.
    ASSERT_EQ(rows(w.lvwDetail), (QStringList{"7", "8"}));
    EXPECT_EQ(w.lvwDetail->currentItem()->text(2), "Banane");
    EXPECT_EQ(w.lvwDetail->currentItem()->text(13), "/");
}

TEST_F(frmArtikelTest, CopyProposesANumberKeepsValuesButNotStockOrSupplierRows)
{
    addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 2.5, 6);
    // A target stock of 12 beside a stock of 6 lets the checks tell the two apart: the copy takes
    // over the 12 and starts with 0 goods.
    db.execute(QStringLiteral("UPDATE Artikel SET SollBestand = 12 WHERE Nummer = '7'"), {},
               vtr::db::ExecuteMode::FailOnError);
    link(QStringLiteral("7"), addLieferant(QStringLiteral("Meyer")), QStringLiteral("M"), 1);
    frmArtikel w;
    clickItem(w.tvwGruppe, w.tvwGruppe->topLevelItem(0)->child(0));
    // These checks run before saveDetail presses OK, so they see the copy as proposed, not yet
    // stored.
    dialogs.on(QStringLiteral("frmArtikelDetail"), saveDetail([](frmArtikelDetail &f) {
                   EXPECT_EQ(f.windowTitle(), "Neuer Artikel...");
                   EXPECT_EQ(f.txtArtikelNummer->text(), "8");
                   EXPECT_EQ(f.txtArtikelName->text(), "Apfel");
                   EXPECT_EQ(f.txtVKPreis->text(), "2,50");
                   EXPECT_EQ(f.txtSollBestand->text(), "12");
                   EXPECT_EQ(f.txtIstBestand->text(), "0"); // the source's goods are not the copy's
                   EXPECT_EQ(f.lvwLieferant->topLevelItemCount(), 0);
               }));
    w.mainToolBar->click(QStringLiteral("popEdit"), QStringLiteral("EditCopy"));
    EXPECT_EQ(cell(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '8'")).toDouble(), 0);
    EXPECT_EQ(cell(QStringLiteral("SELECT SollBestand FROM Artikel WHERE Nummer = '8'")).toDouble(), 12);
    EXPECT_EQ(cell(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '7'")).toDouble(), 6);
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM ArtikelLieferanten WHERE ArtikelNummer = '8'")).toInt(), 0);
    EXPECT_EQ(w.lvwDetail->currentItem()->text(0), "8");
}

TEST_F(frmArtikelTest, EditCountsASaleBookedMeanwhileAndUpdatesTheRow)
{
    addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"), 2.5, 10);
    frmArtikel w;
    // The dialog opens with a stock of 10, then 2 are sold behind it. The save must not write the
    // 10 back: 10 less 2 leaves 8, found under the new number 70.
    dialogs.on(QStringLiteral("frmArtikelDetail"), saveDetail([this](frmArtikelDetail &f) {
                   // The till books two pieces through its writer while the dialog is open.
                   db.execute(QStringLiteral("UPDATE Artikel SET IstBestand = IstBestand - 2 WHERE Nummer = '7'"));
                   f.txtArtikelName->setText(QStringLiteral("Apfel rot"));
                   f.txtArtikelNummer->setText(QStringLiteral("70"));
               }));
    // Return in the list opens the current row, which the window selected by itself when it filled
    // the list.
    QTest::keyClick(w.lvwDetail, Qt::Key_Return);
    EXPECT_EQ(cell(QStringLiteral("SELECT IstBestand FROM Artikel WHERE Nummer = '70'")).toDouble(), 8);
    EXPECT_EQ(w.lvwDetail->currentItem()->text(0), "70");
    EXPECT_EQ(w.lvwDetail->currentItem()->text(2), "Apfel rot");
}

// The article and its supplier rows are one write: the rows the dialog
// collected are stored only with the article row.
TEST_P(frmArtikelOnBoth, AnArticleDeletedAtAnotherPcWhileEditedGetsNoSupplierRowsBack)
{
    addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    addArtikel(QStringLiteral("8"), QStringLiteral("Obst"), QStringLiteral("Birne"));
    const int meyer = addLieferant(QStringLiteral("Meyer"));
    link(QStringLiteral("7"), meyer, QStringLiteral("M-7"), 1);
    // A second connection to the same database plays the other PC; only the server run passes a
    // password.
    vtr::db::Database otherPc = vtr::db::Database::open(
        db.path(), false, false, onServer ? vtr::test::ScratchServerDatabase::password() : QString());
    frmArtikel w;
    dialogs.on(QStringLiteral("frmArtikelDetail"), saveDetail([&](frmArtikelDetail &f) {
                   // A failed ASSERT leaves just this lambda, so saveDetail still presses OK and
                   // the dialog closes instead of holding up the test.
                   ASSERT_EQ(f.lvwLieferant->topLevelItemCount(), 1);
                   f.txtArtikelName->setText(QStringLiteral("Apfel rot"));
                   // The other PC deletes the article with its supplier rows meanwhile.
                   otherPc.execute(QStringLiteral("DELETE FROM ArtikelLieferanten WHERE ArtikelNummer = '7'"), {},
                                   vtr::db::ExecuteMode::FailOnError);
                   otherPc.execute(QStringLiteral("DELETE FROM Artikel WHERE Nummer = '7'"), {},
                                   vtr::db::ExecuteMode::FailOnError);
               }));
    // Article 7 is picked by its number, not by its position; findItems looks in column 0, and
    // value(0) gives null if nothing matches.
    w.lvwDetail->setCurrentItem(w.lvwDetail->findItems(QStringLiteral("7"), Qt::MatchExactly).value(0));
    QTest::keyClick(w.lvwDetail, Qt::Key_Return);
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmArtikelDetail")), 1);
    EXPECT_EQ(messageTexts().size(), 1); // the vanished-row message
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM Artikel WHERE Nummer = '7'")).toInt(), 0);
    // The dialog held Meyer's row in its own list. Written apart from the article it would come
    // back here as a link to an article 7 that is gone, so the count runs over the whole table.
    EXPECT_EQ(cell(QStringLiteral("SELECT Count(*) FROM ArtikelLieferanten")).toInt(), 0);
    EXPECT_EQ(rows(w.lvwDetail), QStringList{"8"});
    otherPc.close();
}

// Saving an article leaves the purchase prices of supplier rows nobody
// touched exactly as they are stored, whatever the list shows of them.
TEST_F(frmArtikelTest, SavingKeepsUntouchedSupplierPricesAsStored)
{
    // With net entry the list shows the stored gross price without 19 % tax: 1,00 / 1,19 = 0,84
    // and 11,90 / 1,19 = 10,00. Reading the shown text back would turn 0.1234 into 0.12 and 1.0
    // into 0.84 × 1.19 = 0.9996, so a save that did this would fail the check below.
    const struct {
        bool netEntry;
        double stored;
        const char *shown;
    } cases[] = {
        {false, 0.1234, "0,12"},
        {true, 1.0, "0,84"},
        {true, 11.9, "10,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        G().EKPreisNettoAngabe = c.netEntry;
        // Each case starts with a single article and link. The links go first, so that none is
        // left naming a deleted article.
        db.execute(QStringLiteral("DELETE FROM ArtikelLieferanten"), {}, vtr::db::ExecuteMode::FailOnError);
        db.execute(QStringLiteral("DELETE FROM Artikel"), {}, vtr::db::ExecuteMode::FailOnError);
        addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
        link(QStringLiteral("7"), addLieferant(QStringLiteral("Meyer")), QStringLiteral("M-7"), c.stored);
        frmArtikel w;
        dialogs.on(QStringLiteral("frmArtikelDetail"), saveDetail([&](frmArtikelDetail &f) {
                       EXPECT_EQ(f.lvwLieferant->topLevelItem(0)->text(2), QString::fromLatin1(c.shown));
                       // Gives the save something to write. The check of the name further down
                       // shows that it ran; without it an unchanged price would prove nothing.
                       f.txtArtikelName->setText(QStringLiteral("Apfel rot"));
                   }));
        QTest::keyClick(w.lvwDetail, Qt::Key_Return);
        EXPECT_EQ(cell(QStringLiteral("SELECT Name FROM Artikel WHERE Nummer = '7'")).toString(), "Apfel rot");
        EXPECT_DOUBLE_EQ(cell(QStringLiteral("SELECT EKPreis FROM ArtikelLieferanten WHERE ArtikelNummer = '7'"))
                             .toDouble(),
                         c.stored);
    }
}

TEST_F(frmArtikelTest, AVanishedArticleIsReportedAndTheListReread)
{
    addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    addArtikel(QStringLiteral("8"), QStringLiteral("Obst"), QStringLiteral("Birne"));
    frmArtikel w;
    // Deleted after the window has filled its list, so the row is still shown and selected when
    // the tool is clicked.
    db.execute(QStringLiteral("DELETE FROM Artikel WHERE Nummer = '7'"));
    w.mainToolBar->click(QStringLiteral("popArtikel"), QStringLiteral("FileOpenArtikel"));
    EXPECT_EQ(messageTexts(),
              QStringList{"Die von Ihnen angeforderten Daten konnten nicht gefunden werden. Wahrscheinlich wurden "
                          "diese durch einen anderen Benutzer gelöscht.\r\n\r\nDas System aktualisiert jetzt Ihre "
                          "Ansicht..."});
    EXPECT_EQ(vtr::ui::modalRunCount(QStringLiteral("frmArtikelDetail")), 0);
    EXPECT_EQ(rows(w.lvwDetail), QStringList{"8"});
}

TEST_F(frmArtikelTest, BulkDiscountLaunchersAndHelp)
{
    frmArtikel w;
    // Run with no article in the table: the message comes all the same, which is why the
    // "rabattierbar" text is expected twice.
    w.mainToolBar->click(QStringLiteral("popEdit"), QStringLiteral("EditSetRabatt"));
    // Added after the window was built, so the list shows article 7 only after a re-read: still
    // absent after the discount tools, present after the launcher.
    addArtikel(QStringLiteral("7"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    w.mainToolBar->click(QStringLiteral("popEdit"), QStringLiteral("EditSetRabatt"));
    EXPECT_TRUE(cell(QStringLiteral("SELECT Rabatt FROM Artikel")).toBool());
    w.mainToolBar->click(QStringLiteral("popEdit"), QStringLiteral("EditSetNoRabatt"));
    EXPECT_FALSE(cell(QStringLiteral("SELECT Rabatt FROM Artikel")).toBool());
    EXPECT_EQ(messageTexts(), (QStringList{"Alle Artikel wurden als rabattierbar gekennzeichnet.",
                                           "Alle Artikel wurden als rabattierbar gekennzeichnet.",
                                           "Alle Artikel wurden als NICHT rabattierbar gekennzeichnet."}));
    EXPECT_EQ(ui.ui().messages.at(0).title, "Datenupdate");
    EXPECT_EQ(rows(w.lvwDetail), QStringList{}); // no re-read

    // A launcher without its dialog says so and still re-reads the list.
    ui.ui().messages.clear();
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("FileInventur"));
    EXPECT_EQ(messageTexts(), QStringList{NotYetAvailableText()});
    EXPECT_EQ(rows(w.lvwDetail), QStringList{"7"});
    int launched = 0;
    // The lambda holds a reference to the local launched, so the entry is emptied again right
    // after the click; left in place it would outlive the variable.
    setArtikelDialog(QStringLiteral("FileShortCut"), [&](frmArtikel &) { ++launched; });
    w.mainToolBar->click(QStringLiteral("popFile"), QStringLiteral("FileShortCut"));
    setArtikelDialog(QStringLiteral("FileShortCut"), {});
    EXPECT_EQ(launched, 1);

    w.mainToolBar->click(QStringLiteral("popHelp"), QStringLiteral("HelpIndex"));
    w.mainToolBar->click(QStringLiteral("popHelp"), QStringLiteral("HelpWeb"));
    EXPECT_EQ(opened, (QStringList{G().AppPfad + QStringLiteral("VTRNTLRA40.chm"), G().DefaultUrl}));
}

TEST_F(frmArtikelTest, OpenerKeepsOneInstanceAndFileExitClosesOnlyIt)
{
    // Tells OpenAreaWindow how to open the article window, so it has to come first.
    RegisterArtikelWindow();
    OpenAreaWindow(Area::Artikel, nullptr);
    frmArtikel *first = frmArtikel::Instance();
    ASSERT_TRUE(first);
    OpenAreaWindow(Area::Artikel, nullptr);
    EXPECT_EQ(frmArtikel::Instance(), first);
    EXPECT_EQ(vtr::ui::pointer(), vtr::ui::Pointer::Normal);
    first->mainToolBar->click(QStringLiteral("popFile"), QStringLiteral("FileExit"));
    // Closing deletes the window later, through the event loop. The test runs no loop of its own,
    // and processEvents may leave deferred deletes waiting, so they are sent by hand before the
    // check for null.
    QApplication::processEvents();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmArtikel::Instance(), nullptr);
}

TEST_F(frmArtikelTest, RendersTheFilledWindowAndTheDetailDialog)
{
    addArtikel(QStringLiteral("1001"), QStringLiteral("Obst"), QStringLiteral("Apfel Elstar"), 2.49, 40);
    addArtikel(QStringLiteral("1002"), QStringLiteral("Obst"), QStringLiteral("Birne Williams"), 2.99, 25);
    addArtikel(QStringLiteral("2001"), QStringLiteral("Gemüse"), QStringLiteral("Zucchini"), 1.79, 12);
    addArtikel(QStringLiteral("3001"), QStringLiteral("Getränke"), QStringLiteral("Apfelsaft 1 l"), 1.29, 60);
    link(QStringLiteral("1001"), addLieferant(QStringLiteral("Obsthof Meyer")), QStringLiteral("OM-17"), 1.10);
    addLieferant(QStringLiteral("Großhandel Albers"));
    frmArtikel w;
    w.resize(1280, 760);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    clickItem(w.tvwGruppe, w.tvwGruppe->topLevelItem(0));
    w.txtSearchText->setText(QStringLiteral("Apfel"));
    QTest::mouseClick(w.cmdSearch, Qt::LeftButton);
    const QImage shot = w.grab().toImage();
    ASSERT_TRUE(shot.save(vtr::test::reviewDir() + QStringLiteral("/frmArtikel.png")));
    // The list shows the four articles, the search its two hits, on the search panel's colour.
    EXPECT_EQ(w.lvwDetail->topLevelItemCount(), 4);
    EXPECT_EQ(rows(w.lvwResult), (QStringList{"1001", "3001"}));
    const QPoint panel = w.picBG_Search->mapTo(&w, QPoint(w.picBG_Search->width() - 4, 4));
    // The picture is in device pixels, while the point is in logical ones; at a scale of 2 the
    // point (100, 4) is pixel (200, 8).
    EXPECT_EQ(shot.pixelColor(panel * shot.devicePixelRatio()), QColor(255, 255, 237));

    // Runs when the tool at the end of the test opens the dialog. It cancels, so the article is
    // not changed and the click can return.
    dialogs.on(QStringLiteral("frmArtikelDetail"), [](QDialog &d) {
        d.resize(1100, 560);
        const QImage dialog = d.grab().toImage();
        EXPECT_TRUE(dialog.save(vtr::test::reviewDir() + QStringLiteral("/frmArtikelDetail.png")));
        auto &f = static_cast<frmArtikelDetail &>(d);
        EXPECT_EQ(f.txtArtikelName->text(), "Apfel Elstar");
        EXPECT_EQ(f.lvwLieferant->topLevelItem(0)->text(0), "Obsthof Meyer");
        QTest::mouseClick(f.cmdCancel, Qt::LeftButton);
    });
    // Row 0 is Apfel Elstar, first by name, which the handler above expects in the dialog.
    w.lvwDetail->setCurrentItem(w.lvwDetail->topLevelItem(0));
    w.mainToolBar->click(QStringLiteral("tbDefault"), QStringLiteral("FileOpenArtikel"));
}

TEST_F(frmArtikelTest, RenameToolEditsTheSelectedGroupInPlace)
{
    addArtikel(QStringLiteral("1"), QStringLiteral("Obst"), QStringLiteral("Apfel"));
    frmArtikel w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    QTreeWidgetItem *obst = w.tvwGruppe->topLevelItem(0)->child(0);
    ASSERT_EQ(w.tvwGruppe->currentItem(), obst);
    ASSERT_TRUE(w.mainToolBar->click(QStringLiteral("popEdit"), QStringLiteral("EditRenameGruppe")));
    // The item view puts its in-place editor into the viewport as a line edit, so finding one
    // proves that the tool started editing.
    auto *editor = w.tvwGruppe->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    // All text is selected so that typing replaces "Obst"; the blanks around "Frisch" must be gone
    // in node and table.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral(" Frisch "));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the item view commits a finished edit queued
    EXPECT_EQ(obst->text(0), "Frisch");
    EXPECT_EQ(cell(QStringLiteral("SELECT WarenGruppe FROM Artikel WHERE Nummer = '1'")).toString(), "Frisch");
}

namespace {

// The import tools open their wizards; each runs modally over the window.
TEST_F(frmArtikelTest, ImportToolsOpenTheirWizards)
{
    // Fills the slots of the import tools; without a dialog in its slot a tool would bring the
    // not-yet-available message instead.
    RegisterImportWizards();
    // A guard of this test's own for the modal dialogs; the handlers below reject each wizard, as
    // a click returns only when its wizard has closed.
    vtr::ui::ModalScriptGuard modal;
    for (const char *name : {"frmArtikelImportCSV", "frmArtikelImportOwnCSV", "frmArtikelImportBNN",
                             "frmArtikelImportBuschData", "frmLieferantenImportCSV", "frmLieferantPreisUpdate"})
        modal.on(QString::fromLatin1(name), [](QDialog &d) { d.reject(); });
    frmArtikel w;
    for (const char *key : {"ImportCSV", "ImportOwnCSV", "ImportBNN", "ImportBuschData", "ImportLieferantenCSV"})
        w.mainToolBar->click(QStringLiteral("popImport"), QString::fromLatin1(key));
    w.mainToolBar->click(QStringLiteral("popEdit"), QStringLiteral("EditLieferantEKPreis"));
    for (const char *name : {"frmArtikelImportCSV", "frmArtikelImportOwnCSV", "frmArtikelImportBNN",
                             "frmArtikelImportBuschData", "frmLieferantenImportCSV", "frmLieferantPreisUpdate"})
        EXPECT_EQ(vtr::ui::modalRunCount(QString::fromLatin1(name)), 1) << name;
    EXPECT_TRUE(ui.ui().messages.empty());
    // The entries are not tied to this window and would stay for the tests that follow; an empty
    // function takes each one out.
    for (const char *key : {"ImportCSV", "ImportOwnCSV", "ImportBNN", "ImportBuschData", "ImportLieferantenCSV",
                            "EditLieferantEKPreis"})
        setArtikelDialog(QString::fromLatin1(key), {});
}

} // namespace
