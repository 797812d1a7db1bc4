/*
 * Runs the article window: a tree of goods groups and suppliers chooses what the article list
 * shows, with picture, search and label container below it. Choosing a node ends in
 * FillArtikelList, which selects the first row and so brings up its picture. Command keys arrive
 * in mainToolBar_ToolClick, which handles some itself and hands the rest to launch and its table
 * of dialogs. Articles are edited through the shared record G().ArtikelRecord: filled first, shown
 * in the detail dialog, written when OK is no longer 0. While filling_ is set, selection and check
 * signals are ignored, so code can change rows without starting their handlers.
 */
#include "app/articles/frmArtikel.h"

#include "app/articles/ArtikelDelete.h"
#include "app/articles/ArtikelLieferantPflege.h"
#include "app/articles/ArtikelListe.h"
#include "app/articles/ArtikelPrint.h"
#include "app/articles/frmArtikelPreisUpdate.h"
#include "app/articles/ArtikelStore.h"
#include "app/contacts/LieferantenStore.h"
#include "app/articles/frmArtikelDetail.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"
#include "platform/ui/Icons.h"
#include "platform/ui/ListRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {

// QPointer turns null by itself when the window is destroyed, so Instance() gives null afterwards
// and not a dangling pointer.
QPointer<frmArtikel> g_instance;

const QString NoPicture = QStringLiteral("Kein Artikelbild verfügbar");
// TagRole holds the kind of a tree node: ROOT, CHILD, ROOT_LIEF or CHILD_LIEF. KeyRole holds a key
// for the roots and the suppliers; goods groups have none and are known by their text.
constexpr int TagRole = Qt::UserRole;
constexpr int KeyRole = Qt::UserRole + 1;

// The command tables contain umlauts as UTF-8 bytes, so they have to be decoded as UTF-8 to reach
// the menus intact.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The table is a function static, filled with the defaults on the first call. It therefore exists
// whenever setArtikelDialog is called, even from start-up code that runs before any window is
// built.
QMap<QString, ArtikelDialog> &dialogs()
{
    static QMap<QString, ArtikelDialog> table = [] {
        QMap<QString, ArtikelDialog> t;
        t.insert(QStringLiteral("EditDeleteArtikel"), DeleteArtikel);
        t.insert(QStringLiteral("EditDeleteGruppe"), DeleteWarenGruppe);
        t.insert(QStringLiteral("EditDeleteAll"), DeleteAllArtikel);
        t.insert(QStringLiteral("EditAddGrafik"), InsertArtikelBild);
        t.insert(QStringLiteral("EditDeleteGrafik"), DeleteArtikelBild);
        // One function serves both commands; the flag tells a new supplier from the chosen one,
        // which is why these entries need a lambda.
        t.insert(QStringLiteral("LieferantNew"), [](frmArtikel &w) { EditLieferant(w, true); });
        t.insert(QStringLiteral("LieferantEdit"), [](frmArtikel &w) { EditLieferant(w, false); });
        t.insert(QStringLiteral("LieferantDelete"), DeleteLieferant);
        t.insert(QStringLiteral("LieferantNewVMP"), ShowVMPMeldung);
        t.insert(QStringLiteral("FilePrint"), PrintArtikelListe);
        t.insert(QStringLiteral("LieferantPrintVMP"), PrintVerkaufsbericht);
        t.insert(QStringLiteral("EditUpdatePreis"), [](frmArtikel &w) { ShowArtikelPreisUpdate(&w); });
        return t;
    }();
    return table;
}

struct ContainerHooks {
    std::function<void(frmArtikel &)> load, save;
};
// Both hooks are empty until setArtikelPrintContainerHooks is called, so Form_Load and closeEvent
// test them before calling; an empty std::function would throw.
ContainerHooks &containerHooks()
{
    static ContainerHooks hooks;
    return hooks;
}

// The key ties a command to its bands, its buttons, its enabling and its handler. A key changed
// here has to change in defineTools, in the tool lists below, in dialogs() and in
// mainToolBar_ToolClick as well, since they compare plain text and the compiler finds no mismatch.
const BackOfficeCommand Tools[] = {
    {"FileNewArtikel", "&Neuer Artikel"},
    {"FileOpenArtikel", "Artikel ö&ffnen"},
    {"FileLieferant", "Lieferanten"},
    {"FileImport", "Ex&terne Daten"},
    {"FileExport", "E&xportieren"},
    {"FileShortCut", "&Schnellwahltasten bearbeiten"},
    {"FileSNNummer", "Serien / &Vertragsnummern"},
    {"FileVerbundArtikel", "Verbundene Artikel"},
    {"FileAktionsPreis", "Aktionspreise"},
    {"FileInventur", "Inventur&liste"},
    {"FileBestellVorschlag", "Bestell&vorschlag"},
    {"FileWarenEingang", "&Wareneingang erfassen"},
    {"FileExit", "Programm b&eenden"},
    {"FilePrint", "Artikelliste drucken"},
    {"EditRenameGruppe", "Warengruppe &umbenennen"},
    {"EditDeleteGruppe", "Waren&gruppe löschen"},
    {"EditAddGrafik", "Grafik aus &Datei laden"},
    {"EditDeleteGrafik", "Grafi&k löschen"},
    {"EditDeleteArtikel", "&Löschen"},
    {"EditDeleteAll", "Alle Artikel löschen"},
    {"EditCopy", "Artikel &kopieren"},
    {"EditUpdatePreis", "Preispflege"},
    {"EditLieferantEKPreis", "Preispflege Lieferanten EK Preise"},
    {"EditSetRabatt", "Alle Artikel als rabattierbar kennzeichnen"},
    {"EditSetNoRabatt", "Alle Artikel als nicht rabattierbar kennzeichnen"},
    {"EditAddPrintContainer", "In Warenetikett Druckcontainer übernehmen"},
    {"EditAddAllPrintContainer", "Alle Artikel in den Warenetikett Druckcontainer übernehmen"},
    {"EditRefresh", "&Aktualisieren"},
    {"EditGoTo", "Gehe zu"},
    {"EditArtikel", "Artikel &bearbeiten"},
    {"EditResultAddPrintContainer", "In Warenetikett Druckcontainer übernehmen"},
    {"EditResultAddAllPrintContainer", "Alle Artikel in den Warenetikett Druckcontainer übernehmen"},
    {"EtikettDesigner", "Etikettvorlage bearbeiten"},
    {"EtikettClear", "Druckcontainer leeren"},
    {"EtikettDelete", "Ausgewählten Eintrag löschen"},
    {"EtikettPrint", "Etiketten drucken"},
    {"HelpIndex", "Artikelverwaltung &Hilfethemen"},
    {"HelpWeb", "Produktunterstützung im &Web"},
    {"HelpInfo", "Produkt&informationen"},
    {"LieferantNew", "&Neuer Lieferant"},
    {"LieferantEdit", "&Bearbeiten"},
    {"LieferantDelete", "&Löschen"},
    {"LieferantNewVMP", "&VMP Datei erzeugen"},
    {"LieferantPrintVMP", "Verkaufsbericht &drucken"},
    {"ImportLieferantenCSV", "Lieferantendaten - CSV Format"},
    {"ImportBNN", "BNN Schnittstelle"},
    {"ImportBuschData", "Artikel - Busch Data Format"},
    {"ImportCSV", "Sonstige Artikel - CSV Format"},
    {"ImportOwnCSV", "Artikel im eigenen CSV-Format"},
};

// Each key here also stands in Tools. defineTools adds the buttons to the toolbar band in this
// order.
const BackOfficeButton Buttons[] = {
    {"FileNewArtikel", "Neu", "Neuer Artikel", QStyle::SP_FileIcon},
    {"FileOpenArtikel", "Öffnen", "Öffnen", QStyle::SP_DialogOpenButton},
    {"EditDeleteArtikel", "Löschen", "Artikel löschen", QStyle::SP_TrashIcon},
    {"EditCopy", "Kopieren", "Kopieren", QStyle::SP_FileDialogContentsView},
    {"FilePrint", "Artikelliste drucken", "Drucken", QStyle::SP_ComputerIcon},
    {"FileInventur", "Inventur&liste", "Inventurliste", QStyle::SP_FileDialogListView},
    {"FileBestellVorschlag", "Bestell&vorschlag", "Bestellvorschlag", QStyle::SP_FileDialogDetailedView},
    {"FileWarenEingang", "&Wareneingang erfassen", "Wareneingang erfassen", QStyle::SP_ArrowDown},
    {"FileShortCut", "Schnellwahltasten", "Schnellwahltasten bearbeiten", QStyle::SP_DesktopIcon},
    {"FileSNNummer", "Seriennummern", "Serien / Vertragsnummern", QStyle::SP_FileDialogInfoView},
    {"EditAddGrafik", "Grafik", "Grafik aus Datei laden", QStyle::SP_DirOpenIcon},
    {"EditRefresh", "&Aktualisieren", "Akualisieren", QStyle::SP_BrowserReload},
    {"HelpIndex", "Hilfethemen", "Hilfethemen", QStyle::SP_DialogHelpButton},
};

// The eleven tools that need a row of the article list.
const char *const ListTools[] = {"FileOpenArtikel", "FileSNNummer",     "EditAddGrafik",         "EditDeleteGrafik",
                                 "EditDeleteArtikel", "FileVerbundArtikel", "FileAktionsPreis", "EditCopy",
                                 "EditDeleteAll",   "EditAddPrintContainer", "EditAddAllPrintContainer"};
// These are switched just before the result menu opens, by whether the hit list has rows;
// setListTools does not touch them.
const char *const ResultTools[] = {"EditGoTo", "EditArtikel", "EditResultAddPrintContainer",
                                   "EditResultAddAllPrintContainer"};

// What a launcher brings up to date after its dialog.
enum Refresh { Nothing, List, Tree };
// Inventory, goods-in and the two price commands reload the article list. ImportBNN rebuilds the
// whole tree, which loads the list as well. Any other key refreshes nothing, so a dialog that
// changes shown data has to update the window itself or get an entry here.
Refresh refreshAfter(const QString &key)
{
    if (key == QLatin1String("FileInventur") || key == QLatin1String("FileWarenEingang")
        || key == QLatin1String("EditUpdatePreis") || key == QLatin1String("EditLieferantEKPreis"))
        return List;
    if (key == QLatin1String("ImportBNN"))
        return Tree;
    return Nothing;
}

} // namespace

// Sets or replaces the dialog of a command, the defaults of dialogs() included. An empty function
// removes the entry, and launch then answers the command with its notice.
void setArtikelDialog(const QString &toolKey, ArtikelDialog open)
{
    if (open)
        dialogs().insert(toolKey, std::move(open));
    else
        dialogs().remove(toolKey);
}

// Replaces both hooks together. Form_Load runs inside the constructor, so a load hook set after a
// window was built has no effect on that window, while its save hook still runs on closing.
void setArtikelPrintContainerHooks(std::function<void(frmArtikel &)> load, std::function<void(frmArtikel &)> save)
{
    containerHooks() = {std::move(load), std::move(save)};
}

// Null before the first window is built and again once it is destroyed, so callers have to test
// the result.
frmArtikel *frmArtikel::Instance()
{
    return g_instance;
}

// The order counts: the menus name bands that defineTools builds, and Form_Load fills lists that
// buildPanes creates. g_instance is set first, so Instance() already answers while the window
// fills itself.
frmArtikel::frmArtikel(QWidget *parent) : BackOfficeWindow(QStringLiteral("frmArtikel"), parent)
{
    g_instance = this;
    defineTools();
    const BackOfficeMenu menus[] = {{"mnuFile", "&Datei", "popFile"},
                                    {"mnuEdit", "&Bearbeiten", "popEdit"},
                                    {"mnuEtikett", "&Warenetikett", "popPrintContainer"},
                                    {"mnuHelp", "&?", "popHelp"}};
    mnuDefault = addMenuBar(QStringLiteral("mnuDefault"), QStringLiteral("Standard"), menus);
    tbDefault = addToolBar(QStringLiteral("tbDefault"), Buttons);
    addWorkArea(Qt::Horizontal);
    buildPanes();
    addStatusBar(QStringLiteral("VTRNTLRA Kassensystem"));
    resize(twips(13500), twips(8400)); // the design size until maximised
    Form_Load();
}

frmArtikel::~frmArtikel() = default;

void frmArtikel::defineTools()
{
    defineCommands(Tools);
    vtr::ui::ToolBar &bar = *mainToolBar;
    // These two commands open a sub-menu instead of a dialog. The tool is copied, given the name
    // of its band and defined again under the same key. The dereference relies on defineCommands
    // having created both tools just before.
    for (const auto &[key, band] : {std::pair{"FileLieferant", "popLieferant"}, std::pair{"FileImport", "popImport"}}) {
        vtr::ui::Tool t = *bar.tool(s(key));
        t.subBand = s(band);
        bar.defineTool(t);
    }
    addBand("popFile", "Datei",
            {"FileNewArtikel", "FileOpenArtikel", "FileLieferant", "FileImport", "FileExport", "FileShortCut",
             "FileSNNummer", "FileVerbundArtikel", "FileAktionsPreis", "FileInventur", "FileBestellVorschlag",
             "FileWarenEingang", "FileExit"});
    addBand("popEdit", "Bearbeiten",
            {"EditRenameGruppe", "EditDeleteGruppe", "EditAddGrafik", "EditDeleteGrafik", "EditDeleteArtikel",
             "EditDeleteAll", "EditCopy", "EditUpdatePreis", "EditLieferantEKPreis", "EditSetRabatt",
             "EditSetNoRabatt", "EditAddPrintContainer", "EditRefresh"});
    addBand("popPrintContainer", "Druckcontainer", {"EtikettDesigner", "EtikettClear", "EtikettDelete", "EtikettPrint"});
    addBand("popHelp", "Hilfe", {"HelpIndex", "HelpWeb", "HelpInfo"});
    addBand("popLieferant", "Lieferanten",
            {"LieferantNew", "LieferantEdit", "LieferantDelete", "LieferantNewVMP", "LieferantPrintVMP"});
    addBand("popImport", "Import", {"ImportLieferantenCSV", "ImportBNN", "ImportBuschData", "ImportCSV", "ImportOwnCSV"});
    // The label commands for search hits have keys of their own, apart from those in popArtikel,
    // so they can be enabled by the hit list while the others follow the article list.
    addBand("popSearchResult", "Suche",
            {"EditGoTo", "EditArtikel", "EditResultAddPrintContainer", "EditResultAddAllPrintContainer"});
    addBand("popWarenGruppe", "Warengruppe",
            {"FileNewArtikel", "EditRenameGruppe", "EditDeleteGruppe", "FilePrint", "FileLieferant", "EditRefresh"});
    addBand("popArtikel", "Artikel",
            {"FileNewArtikel", "FileOpenArtikel", "FileSNNummer", "FileVerbundArtikel", "FilePrint", "EditAddGrafik",
             "EditDeleteGrafik", "EditDeleteArtikel", "EditCopy", "EditAddPrintContainer", "EditAddAllPrintContainer",
             "EditRefresh"});
    addBand("popGrafik", "Grafik", {"EditAddGrafik", "EditDeleteGrafik"});
    // The band is filled straight from Buttons, so a new button needs an entry there and in Tools
    // but no further list here.
    bar.addBand(QStringLiteral("tbDefault"), QStringLiteral("Standard"), vtr::ui::BandKind::ToolBar);
    for (const BackOfficeButton &b : Buttons)
        bar.addToolToBand(QStringLiteral("tbDefault"), s(b.key));
}

// Nests three splitters: the tree at the left, the article list at the upper right, and below it
// the picture beside the tab pages. The signals are connected and the event filters installed
// after all controls exist, because the handlers reach across panes; a tree click, for instance,
// writes the title and fills the article list.
void frmArtikel::buildPanes()
{
    tvwGruppe = new QTreeWidget(mainSplitter);
    tvwGruppe->setObjectName(QStringLiteral("tvwGruppe"));
    tvwGruppe->setHeaderHidden(true);
    // No click or key starts an edit by itself. EditRenameGruppe makes the node editable and calls
    // editItem.
    tvwGruppe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvwGruppe->setItemDelegate(
        new LabelEditDelegate([this](const QString &text) { tvwGruppe_AfterLabelEdit(text); }, tvwGruppe));
    tvwGruppe->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *right = new QSplitter(Qt::Vertical, mainSplitter);
    right->setObjectName(QStringLiteral("mainSplitterRight"));
    sspBG_Detail = new QFrame(right);
    sspBG_Detail->setObjectName(QStringLiteral("sspBG_Detail"));
    sspTitle = makeTitlePanel(sspBG_Detail, QStringLiteral("sspTitle"), QString());
    lvwDetail = makeReportList(sspBG_Detail, QStringLiteral("lvwDetail"), ArtikelSpaltenTitel());

    auto *bottom = new QSplitter(Qt::Horizontal, right);
    bottom->setObjectName(QStringLiteral("mainSplitterBottom"));
    const PicturePanel bild = makePicturePanel(bottom, QStringLiteral("sspArtBildTitle"),
                                               QStringLiteral("  Artikelbild..."), QStringLiteral("sspArtBild"));
    picArtBildBG = bild.frame;
    sspArtBildTitle = bild.title;
    sspArtBild = bild.picture;

    sspBG_Status = new QFrame(bottom);
    sspBG_Status->setObjectName(QStringLiteral("sspBG_Status"));
    mainTabStrip = new QTabBar(sspBG_Status);
    mainTabStrip->setObjectName(QStringLiteral("mainTabStrip"));
    mainTabStrip->addTab(QStringLiteral("Suchen"));
    // The pages are told apart by this data and not by caption, so captions can change freely. F3
    // does switch to index 0, so the search page has to stay the first tab.
    mainTabStrip->setTabData(0, QStringLiteral("Search"));
    mainTabStrip->addTab(QStringLiteral("Druckcontainer Warenetikett"));
    mainTabStrip->setTabData(1, QStringLiteral("PrintContainer"));
    picBG_Search = new QFrame(sspBG_Status);
    picBG_Search->setObjectName(QStringLiteral("picBG_Search"));
    const SearchFields search = makeSearchFields(picBG_Search, 2400);
    lblBeschreibung = search.caption;
    txtSearchText = search.field;
    cmdSearch = search.button;
    chkBestellNr = new QCheckBox(QStringLiteral("nach Bestellnummer"), picBG_Search);
    chkBestellNr->setObjectName(QStringLiteral("chkBestellNr"));
    chkBestellNr->setGeometry(twips(2580), twips(390), twips(2200), twips(315));
    setTabOrder(txtSearchText, chkBestellNr); // the box beside the field comes before the button
    setTabOrder(chkBestellNr, cmdSearch);
    lvwResult = makeReportList(picBG_Search, QStringLiteral("lvwResult"), ArtikelSpaltenTitel());
    lvwPrintContainer = makeReportList(
        sspBG_Status, QStringLiteral("lvwPrintContainer"),
        {QStringLiteral("Anzahl"), QStringLiteral("Artikel-Nr"), QStringLiteral("Warengruppe"),
         QStringLiteral("Artikelname"), QStringLiteral("Zusatz 1"), QStringLiteral("Zusatz 2"),
         QStringLiteral("Freifeld"), QStringLiteral("Einheit"), QStringLiteral("VK Preis 1"),
         QStringLiteral("VK Preis 2"), QStringLiteral("VK Preis 3"), QStringLiteral("Etikett Nummer"),
         QStringLiteral("Langtext")});
    // The first tab is current at the start, so its page shows and the container list waits hidden
    // until mainTabStrip_Click swaps the two.
    lvwPrintContainer->hide();

    // The design sizes: splitter 13215 x 6075 twips, tree 3015 wide, list
    // panel 2505 high, picture panel 2835 wide.
    mainSplitter->setHandleWidth(twips(60));
    right->setHandleWidth(twips(60));
    bottom->setHandleWidth(twips(60));
    // Each second size is what the first pane and the 60 twips of the handle leave over: 13215 -
    // 3015 - 60 gives 10140 for the right side, 6075 - 2505 - 60 gives 3510 below the list. Two
    // handles lie across the bottom row, so 120 go off there and 7245 remain for the tab pages.
    mainSplitter->setSizes({twips(3015), twips(13215 - 3015 - 60)});
    right->setSizes({twips(2505), twips(6075 - 2505 - 60)});
    bottom->setSizes({twips(2835), twips(13215 - 3015 - 2835 - 120)});
    // With the stretch on the second pane of each splitter, extra room in a larger window goes to
    // that pane, while tree, article list and picture keep their size.
    mainSplitter->setStretchFactor(1, 1);
    right->setStretchFactor(1, 1);
    bottom->setStretchFactor(1, 1);

    // This signal also comes for the node that is already current, so clicking it again loads its
    // list anew.
    connect(tvwGruppe, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        if (!filling_)
            tvwGruppe_NodeClick(node);
    });
    // A mouse click on another node raises this signal and itemClicked. The button still held down
    // keeps this one out, so the list is loaded once. Arrow keys hold no button and are served
    // here.
    connect(tvwGruppe, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        if (!filling_ && node && !QApplication::mouseButtons())
            tvwGruppe_NodeClick(node);
    });
    connect(tvwGruppe, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        vtr::ui::doEvents();
        popup(QStringLiteral("popWarenGruppe"), tvwGruppe->viewport(), p);
    });
    // The item is null when the list loses its current row, for example on clear().
    connect(lvwDetail, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!filling_ && item)
            lvwDetail_ItemClick(item);
    });
    // Qt raises itemChanged for text, icon and alignment as well as for the check box. The column
    // test lets changes to column 0 through, the article number included, so any code that writes
    // such a row has to set filling_ first. Otherwise lvwDetail_ItemCheck would store the check
    // state while the row is still being filled.
    connect(lvwDetail, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (!filling_ && column == 0)
            lvwDetail_ItemCheck(item);
    });
    // True writes the edited article back into the current row of lvwDetail. Hits are opened with
    // false, because that current row may well be another article.
    connect(lvwDetail, &QTreeWidget::itemDoubleClicked, this, [this] { openSelected(lvwDetail, true); });
    connect(lvwResult, &QTreeWidget::itemDoubleClicked, this, [this] { openSelected(lvwResult, false); });
    connect(lvwDetail->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(lvwDetail, c); });
    connect(lvwResult->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(lvwResult, c); });
    connect(lvwDetail, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { popup(QStringLiteral("popArtikel"), lvwDetail->viewport(), p); });
    connect(lvwResult, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // Tools keep their state from one menu to the next, so it is set anew each time this one
        // opens.
        const bool any = lvwResult->topLevelItemCount() > 0;
        for (const char *k : ResultTools)
            setToolEnabled(s(k), any);
        popup(QStringLiteral("popSearchResult"), lvwResult->viewport(), p);
    });
    connect(lvwPrintContainer, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        popup(QStringLiteral("popPrintContainer"), lvwPrintContainer->viewport(), p);
    });
    // The picture is no scroll area, so it is passed itself, where the lists pass their viewport.
    connect(sspArtBild, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { popup(QStringLiteral("popGrafik"), sspArtBild, p); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    // Connected after the tabs were added, since the first addTab makes a tab current and would
    // already call the handler.
    connect(mainTabStrip, &QTabBar::currentChanged, this, [this] { mainTabStrip_Click(); });

    // A key press goes to the control that has the focus, so F3, Enter and the shortcuts of the
    // bar are caught on these controls before they handle the key themselves.
    for (QWidget *w : {static_cast<QWidget *>(txtSearchText), static_cast<QWidget *>(lvwDetail),
                       static_cast<QWidget *>(lvwResult), static_cast<QWidget *>(tvwGruppe),
                       static_cast<QWidget *>(cmdSearch), static_cast<QWidget *>(chkBestellNr),
                       static_cast<QWidget *>(lvwPrintContainer)})
        w->installEventFilter(this);
    // The right button opens a menu for the current selection without moving it.
    for (QTreeWidget *w : {tvwGruppe, lvwDetail, lvwResult})
        w->viewport()->installEventFilter(this);
    relayoutOnResize({sspBG, sspBG_Detail, sspBG_Status, picBG_Search});
}

void frmArtikel::Form_Load()
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        setWindowTitle(QStringLiteral("Artikelverwaltung"));
        // Column 16 is set to the right for the hit list alone, matching what addListItem does
        // with its rows. For the other columns ArtikelSpalteRechts decides, in both lists.
        lvwResult->headerItem()->setTextAlignment(16, Qt::AlignRight | Qt::AlignVCenter);
        for (QTreeWidget *list : {lvwDetail, lvwResult})
            for (int c = 0; c < ArtikelSpalten; ++c)
                if (ArtikelSpalteRechts(c))
                    list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // Counted from 0 these are Einheit, the three VK prices and Etikett Nummer. A column
        // inserted before them shifts the range.
        for (int c = 7; c <= 11; ++c)
            lvwPrintContainer->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        vtr::ui::doEvents();
        for (QWidget *w : {static_cast<QWidget *>(chkBestellNr), static_cast<QWidget *>(lvwResult),
                           static_cast<QWidget *>(lvwPrintContainer), static_cast<QWidget *>(picBG_Search)})
            paintSearchColour(w, {QPalette::Base, QPalette::Window, QPalette::Button});
        // This reports its own errors and does not pass them on, so the container below is still
        // loaded when the tree could not be filled.
        FillGruppenTree();
        // FillGruppenTree ends with the normal pointer, so the hourglass has to be set again for
        // the hook.
        vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
        if (containerHooks().load)
            containerHooks().load(*this);
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        // The pointer goes back before the message, or the box would stand open under an
        // hourglass.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

// Gives the save hook its chance while the lists still exist, then accepts the close in any case.
// A failed save is reported but does not keep the window open.
void frmArtikel::closeEvent(QCloseEvent *event)
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        if (containerHooks().save)
            containerHooks().save(*this);
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    vtr::ui::doEvents();
    event->accept();
}

// ---------------------------------------------------------------------------
// Commands

void frmArtikel::onToolClick(const vtr::ui::ToolClick &click)
{
    if (click.key == QLatin1String("FileLieferant") || click.key == QLatin1String("FileImport"))
        return; // they only open their sub-menus
    BackOfficeWindow::onToolClick(click);
}

// Answers the commands the window handles itself, then lets runHelpCommand try, which does its
// work inside the condition and so has an empty branch. What remains goes to launch with its
// refresh. A key the toolbar does not know is dropped without a message, while a known one without
// a dialog gets the notice of launch.
void frmArtikel::mainToolBar_ToolClick(const QString &key)
{
    try {
        // Gives the article number, which stands in column 0 of both lists. Without a current row
        // the text is empty and goes to the lookup like that.
        auto selectedText = [](QTreeWidget *list) {
            QTreeWidgetItem *item = list->currentItem();
            return item ? item->text(0) : QString();
        };
        if (key == QLatin1String("FileNewArtikel"))
            OpenArtikel(true, QString(), true);
        else if (key == QLatin1String("FileOpenArtikel"))
            OpenArtikel(false, selectedText(lvwDetail), true);
        else if (key == QLatin1String("FileExit"))
            close();
        else if (key == QLatin1String("EditRenameGruppe")) {
            tvwGruppe->setFocus();
            if (QTreeWidgetItem *node = tvwGruppe->currentItem()) {
                // Tree nodes are not editable by default. The flag is given for this one edit, and
                // tvwGruppe_AfterLabelEdit takes it away again.
                node->setFlags(node->flags() | Qt::ItemIsEditable);
                tvwGruppe->editItem(node, 0);
            }
        } else if (key == QLatin1String("EditRefresh"))
            FillGruppenTree();
        else if (key == QLatin1String("EditGoTo")) {
            if (QTreeWidgetItem *hit = lvwResult->currentItem())
                GoToArtikel(hit->text(0), hit->text(1));
        } else if (key == QLatin1String("EditArtikel"))
            OpenArtikel(false, selectedText(lvwResult), false);
        else if (key == QLatin1String("EditCopy"))
            CopyArtikel(selectedText(lvwDetail), true);
        else if (key == QLatin1String("EditSetRabatt"))
            SetAllArtikelRabatt(true);
        else if (key == QLatin1String("EditSetNoRabatt"))
            SetAllArtikelRabatt(false);
        else if (runHelpCommand(key)) {
        } else if (mainToolBar->hasTool(key))
            launch(key, refreshAfter(key));
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

// Runs the dialog registered for the key, or shows the notice when there is none. Its errors are
// caught here and not by the caller, so the refresh below still runs and shows whatever the dialog
// changed before it failed.
void frmArtikel::launch(const QString &key, int refresh)
{
    try {
        const auto it = dialogs().constFind(key);
        if (it != dialogs().constEnd() && *it)
            (*it)(*this);
        else
            ShowNotYetAvailable(this);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    // The parameter is a plain int because the Refresh enum is local to this source and the header
    // cannot name it.
    if (refresh == List)
        RefreshList();
    else if (refresh == Tree) {
        vtr::ui::doEvents();
        FillGruppenTree();
    }
}

void frmArtikel::SetAllArtikelRabatt(bool rabatt)
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        SetRabattAllerArtikel(*G().Datenbank, rabatt);
        // Reached when the update came back without an error, so the confirmation does not appear
        // for a failed one.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        vtr::ui::msgBox(rabatt ? QStringLiteral("Alle Artikel wurden als rabattierbar gekennzeichnet.")
                               : QStringLiteral("Alle Artikel wurden als NICHT rabattierbar gekennzeichnet."),
                        vtr::ui::Buttons::OK, vtr::ui::Icon::Information, QStringLiteral("Datenupdate"), 1, this);
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

// Switches the commands that act on a row of the article list. With rows present EditDeleteGrafik
// is still turned off, because it depends on the picture of the current row and not on the row
// itself; showPicture turns it on when there is one.
void frmArtikel::setListTools(bool any)
{
    for (const char *k : ListTools)
        setToolEnabled(s(k), any);
    if (any)
        setToolEnabled(QStringLiteral("EditDeleteGrafik"), false);
    // Suppliers are not tied to an article row, so their menu stays usable with an empty list.
    setToolEnabled(QStringLiteral("FileLieferant"), true);
}

// pos has to be in the coordinates of `on`. A tree widget reports its menu position relative to
// the viewport, so callers pass that and not the widget, or the menu would be off by the height of
// the header.
void frmArtikel::popup(const QString &band, QWidget *on, const QPoint &pos)
{
    mainToolBar->popupBand(band, on->mapToGlobal(pos), this);
    vtr::ui::doEvents();
}

void frmArtikel::mainTabStrip_Click()
{
    try {
        // Whatever tab does not carry the Search tag shows the container, so a third page would
        // need a case of its own.
        const bool search = mainTabStrip->tabData(mainTabStrip->currentIndex()).toString() == QLatin1String("Search");
        picBG_Search->setVisible(search);
        lvwPrintContainer->setVisible(!search);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// ---------------------------------------------------------------------------
// Tree and article list

void frmArtikel::showGroupInTree(const QString &group)
{
    // Adds the group of a saved article without rebuilding the tree, so selection and list stay as
    // they are. A blank name gets no node, just as FillGruppenTree skips it.
    if (group.trimmed().isEmpty())
        return;
    QTreeWidgetItem *groups = nullptr;
    for (int i = 0; i < tvwGruppe->topLevelItemCount() && !groups; ++i)
        if (tvwGruppe->topLevelItem(i)->data(0, TagRole).toString() == QLatin1String("ROOT"))
            groups = tvwGruppe->topLevelItem(i);
    // The node is missing when an earlier fill failed before creating it; there is then nothing to
    // add to.
    if (!groups)
        return;
    // Relies on the groups standing in the order of compareGerman: the first greater neighbour
    // marks the place. With Brot, Obst and Wein in the tree, Milch stops at Obst and goes in at
    // index 1, while Zucker finds no greater one and keeps childCount, index 3, the end.
    int at = groups->childCount();
    for (int i = 0; i < groups->childCount(); ++i) {
        const int order = vtr::db::compareGerman(groups->child(i)->text(0), group);
        if (order == 0)
            return; // the tree shows it already, as the engine groups it
        if (order > 0) {
            at = i;
            break;
        }
    }
    // The former value is put back afterwards and not simply false, so a call from within a fill
    // does not let the handlers loose too early.
    const bool was = std::exchange(filling_, true);
    auto *node = new QTreeWidgetItem(QStringList{group});
    node->setData(0, TagRole, QStringLiteral("CHILD"));
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    groups->insertChild(at, node);
    filling_ = was;
}

// Rebuilds both branches from the database, then selects the first goods group and loads its
// articles. Without any group the supplier root is selected, which lists all articles. The node
// chosen before is not restored.
void frmArtikel::FillGruppenTree()
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        filling_ = true;
        tvwGruppe->clear();
        sspArtBild->setText(QString());
        filling_ = false;
        vtr::ui::doEvents();
        filling_ = true;
        auto root = [this](const QString &text, const QString &key) {
            auto *node = new QTreeWidgetItem(tvwGruppe, {text});
            node->setData(0, TagRole, key);
            node->setData(0, KeyRole, key);
            node->setIcon(0, vtr::ui::standardIcon(QStyle::SP_DirClosedIcon));
            QFont f = node->font(0);
            f.setBold(true);
            node->setFont(0, f);
            node->setExpanded(true);
            return node;
        };
        // The groups root has to be the first top level node, because GoToArtikel takes index 0
        // for it without looking at the tag.
        QTreeWidgetItem *groups = root(QStringLiteral("alle Warengruppen"), QStringLiteral("ROOT"));
        tvwGruppe->setCurrentItem(groups);
        QTreeWidgetItem *second = nullptr;
        for (const QString &group : ArtikelWarenGruppen(*G().Datenbank)) {
            // Blank names are passed over before `second` is set, so the node selected at the end
            // is the first group that really shows.
            if (group.trimmed().isEmpty())
                continue;
            auto *node = new QTreeWidgetItem(groups, {group});
            node->setData(0, TagRole, QStringLiteral("CHILD"));
            node->setIcon(0, vtr::ui::standardIcon(QStyle::SP_DirClosedIcon));
            if (!second)
                second = node;
        }
        groups->setExpanded(true);
        QTreeWidgetItem *suppliers = root(QStringLiteral("alle Lieferanten"), QStringLiteral("ROOT_LIEF"));
        if (!second)
            second = suppliers;
        for (const LieferantName &lief : LieferantenNamen(*G().Datenbank)) {
            auto *node = new QTreeWidgetItem(suppliers, {lief.Name_1});
            node->setData(0, TagRole, QStringLiteral("CHILD_LIEF"));
            // The id travels behind a prefix, as in LIEF27 for supplier 27, and
            // tvwGruppe_NodeClick hands the key to GetKeyID with 4, the length of that prefix. The
            // shown name would not do, as two suppliers may share one.
            node->setData(0, KeyRole, QStringLiteral("LIEF") + QString::number(lief.LieferantID));
            node->setIcon(0, vtr::ui::standardIcon(QStyle::SP_DirClosedIcon));
        }
        suppliers->setExpanded(true);
        tvwGruppe->setCurrentItem(second);
        tvwGruppe->scrollToItem(second);
        filling_ = false;
        // The setCurrentItem calls above ran with filling_ set and loaded nothing, so the list is
        // filled once, by this direct call.
        tvwGruppe_NodeClick(tvwGruppe->currentItem());
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        // Without this an error would leave the window ignoring selections and check boxes from
        // then on.
        filling_ = false;
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

// Turns the tag of the node into a filter: both roots ask for all articles, a group passes its
// name, a supplier its id and name. A null node, as from an empty tree, changes nothing.
void frmArtikel::tvwGruppe_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    try {
        sspTitle->setText(QStringLiteral("  ") + node->text(0));
        const QString tag = node->data(0, TagRole).toString();
        if (tag == QLatin1String("ROOT") || tag == QLatin1String("ROOT_LIEF"))
            FillArtikelList(true, QString(), 0, QString());
        else if (tag == QLatin1String("CHILD"))
            FillArtikelList(false, node->text(0), 0, QString());
        else if (tag == QLatin1String("CHILD_LIEF"))
            FillArtikelList(false, QString(), GetKeyID(node->data(0, KeyRole).toString(), 4), node->text(0));
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Reads the list again for the current node. The row selected before is lost, since
// FillArtikelList goes back to the first one.
void frmArtikel::RefreshList()
{
    tvwGruppe_NodeClick(tvwGruppe->currentItem());
}

// Makes a row with icon, check box and alignment but no texts. Detached rows raise no signals and
// have to be handed to the list by the caller. With attach set the row is live at once, so
// filling_ should stand during the call.
QTreeWidgetItem *frmArtikel::addListItem(QTreeWidget *list, bool attach)
{
    auto *item = attach ? new QTreeWidgetItem(list) : new QTreeWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setIcon(0, vtr::ui::standardIcon(QStyle::SP_FileIcon));
    for (int c = 0; c < ArtikelSpalten; ++c)
        if (ArtikelSpalteRechts(c) || (list == lvwResult && c == 16))
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

namespace {
using vtr::ui::PendingRows;

// Writes texts and check box from the first column up to, not including, `columns`; cells beyond
// that keep what they had. On a row already in lvwDetail filling_ has to be set, or the check
// state would be written to the database.
void setRow(QTreeWidgetItem *item, const ArtikelZeile &z, bool aktiv, int columns = ArtikelSpalten)
{
    for (int c = 0; c < columns; ++c)
        item->setText(c, z[c]);
    item->setCheckState(0, aktiv ? Qt::Checked : Qt::Unchecked);
}
} // namespace

// Replaces the whole list by the articles that match the filter, selects the first one and sets
// the row commands. Parts of the filter that do not apply come as an empty text or 0. It reports
// its own errors, so callers go on after a failure.
void frmArtikel::FillArtikelList(bool All, const QString &WarenGruppe, int LieferantID, const QString &LieferantName)
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    filling_ = true;
    try {
        // Rows stay in the order read until the next header click (the
        // list is sorted only by its header clicks).
        lvwDetail->clear();
        lvwDetail->header()->setSortIndicatorShown(false);
        sspArtBild->setText(QString());
        vtr::ui::doEvents();
        setToolEnabled(QStringLiteral("FileLieferant"), true);
        const std::vector<ArtikelListenZeile> found =
            ArtikelListe(*G().Datenbank, {All, WarenGruppe, LieferantID, LieferantName});
        // The rows are built outside the list and handed over in one flush, while filling_ still
        // stands, so their check boxes store nothing.
        PendingRows rows{lvwDetail, {}};
        for (const ArtikelListenZeile &z : found) {
            rows.items << addListItem(lvwDetail, false);
            setRow(rows.items.back(), z.Zeile, z.Aktiv);
        }
        rows.flush();
        // Lowered before the first row is selected, so that selection reaches lvwDetail_ItemClick
        // and shows the picture.
        filling_ = false;
        const bool any = lvwDetail->topLevelItemCount() > 0;
        // Comes before the selection as well: it turns EditDeleteGrafik off, and showPicture then
        // turns it on again if the first article has a picture.
        setListTools(any);
        if (!any)
            sspArtBild->setText(NoPicture);
        else {
            sspArtBild->setText(QString());
            lvwDetail->setCurrentItem(lvwDetail->topLevelItem(0));
        }
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        filling_ = false;
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikel::lvwDetail_ItemClick(QTreeWidgetItem *item)
{
    try {
        showPicture(item->text(0));
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikel::showPicture(const QString &nummer)
{
    // A file that exists but cannot be loaded counts as no picture, so the text shows and there is
    // nothing offered for deletion.
    const QString file = ArtikelBildPfad(nummer);
    QPixmap picture;
    if (QFile::exists(file) && picture.load(file)) {
        // Fits the picture into the label without distorting it: 800 x 600 in a space of 200 x 200
        // becomes 200 x 150.
        sspArtBild->setPixmap(
            picture.scaled(sspArtBild->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        setToolEnabled(QStringLiteral("EditDeleteGrafik"), true);
    } else {
        sspArtBild->setText(NoPicture);
        setToolEnabled(QStringLiteral("EditDeleteGrafik"), false);
    }
}

// Stores a tick as soon as the user sets or clears it; column 0 names the article. Fills do not
// get here, as they run with filling_ set.
void frmArtikel::lvwDetail_ItemCheck(QTreeWidgetItem *item)
{
    try {
        SetArtikelAktiv(*G().Datenbank, item->text(0), item->checkState(0) == Qt::Checked);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Each list has its own sort state, so sorting the hits does not turn the order of the article
// list. filling_ keeps signals raised while the rows move from reaching the handlers.
void frmArtikel::sortByColumn(QTreeWidget *list, int column)
{
    const bool was = std::exchange(filling_, true);
    sortListByColumn(list, column, list == lvwDetail ? detailOrder_ : resultOrder_);
    filling_ = was;
}

// Receives the typed name from the delegate, stores it and then shows it in the node. True comes
// back just when the rename went through; otherwise the node keeps its old text.
bool frmArtikel::tvwGruppe_AfterLabelEdit(const QString &newText)
{
    QTreeWidgetItem *node = tvwGruppe->currentItem();
    if (!node)
        return false;
    // Taken away before the checks, so whichever way the method ends from here, the node is locked
    // until the next rename command.
    node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    // The rename command opens the editor on any current node, so the roots and the suppliers are
    // refused here.
    if (node->data(0, TagRole).toString() != QLatin1String("CHILD")) {
        ShowNotice(this, QStringLiteral("Dieses Element kann nicht umbenannt werden."));
        return false;
    }
    // Trimmed before the cut, so leading blanks do not use up the 50 characters. An input of
    // blanks alone becomes empty and is dropped without a message.
    const QString name = newText.trimmed().left(50);
    if (name.isEmpty())
        return false;
    try {
        RenameWarenGruppe(*G().Datenbank, node->text(0), name);
        // The node shows the name as stored, so choosing it lists the articles.
        node->setText(0, name);
        return true;
    } catch (const vtr::AppError &) {
        // An AppError shows this fixed text in place of its own; other standard exceptions go
        // through ShowErrorMessage.
        vtr::ui::msgBox(QStringLiteral("Beim Speichern Ihrer Daten ist ein Datenbankfehler aufgetreten."),
                        vtr::ui::Buttons::OK, vtr::ui::Icon::Exclamation, SystemMessageTitle, 1, this);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    return false;
}

void frmArtikel::openSelected(QTreeWidget *list, bool updateList)
{
    // Serves double click and Enter. With no rows or no current row nothing is opened, so an empty
    // number does not end in the message about vanished data.
    if (list->topLevelItemCount() == 0)
        return;
    if (QTreeWidgetItem *item = list->currentItem())
        OpenArtikel(false, item->text(0), updateList);
}

// ---------------------------------------------------------------------------
// Search

void frmArtikel::cmdSearch_Click()
{
    // Apostrophes are taken out before the term is used, so Müller's is searched as Müllers and a
    // lone apostrophe counts as no input.
    const QString term = txtSearchText->text().trimmed().remove(QLatin1Char('\''));
    txtSearchText->clear();
    if (term.isEmpty()) {
        ShowNotice(this, QStringLiteral("Bitte geben Sie einen Suchtext, Artikelnummer oder einen EAN Code ein."));
        return;
    }
    const bool bestell = chkBestellNr->isChecked();
    // The filler captures term and bestell by reference, so runSearch has to call it before it
    // returns. It gets the message for an empty result ready made, with the term in it.
    runSearch(cmdSearch, lvwResult, txtSearchText,
              QStringLiteral("Es konnten keine Artikel mit dem Suchbegriff '") + term +
                  QStringLiteral("' gefunden werden."),
              [&] {
                  const std::vector<ArtikelListenZeile> found = ArtikelSuche(*G().Datenbank, term, bestell);
                  PendingRows rows{lvwResult, {}};
                  for (const ArtikelListenZeile &z : found) {
                      rows.items << addListItem(lvwResult, false);
                      setRow(rows.items.back(), z.Zeile, z.Aktiv);
                  }
              });
}

// Brings a search hit up in the main view: finds the node of its group, loads that group and
// selects the row with the number. When the group or the number is not there, the method ends
// without a message.
void frmArtikel::GoToArtikel(const QString &Nummer, const QString &WarenGruppe)
{
    try {
        QTreeWidgetItem *groups = tvwGruppe->topLevelItem(0);
        for (int i = 0; groups && i < groups->childCount(); ++i) {
            QTreeWidgetItem *node = groups->child(i);
            if (node->data(0, TagRole).toString() != QLatin1String("CHILD")
                || node->text(0).compare(WarenGruppe, Qt::CaseSensitive) != 0)
                continue;
            // The node is made current with filling_ set and the list then loaded by a direct
            // call, so it is read once.
            filling_ = true;
            tvwGruppe->setCurrentItem(node);
            tvwGruppe->scrollToItem(node);
            filling_ = false;
            tvwGruppe_NodeClick(node);
            vtr::ui::doEvents();
            for (int r = 0; r < lvwDetail->topLevelItemCount(); ++r) {
                QTreeWidgetItem *row = lvwDetail->topLevelItem(r);
                if (row->text(0) == Nummer) {
                    // filling_ is down again here, so selecting the row also shows its picture.
                    lvwDetail->setCurrentItem(row);
                    lvwDetail->scrollToItem(row);
                    lvwDetail->setFocus();
                    return;
                }
            }
        }
    } catch (const std::exception &e) {
        filling_ = false;
        ShowErrorMessage(this, e, objectName());
    }
}

// ---------------------------------------------------------------------------
// Create, edit, copy

void frmArtikel::vanished()
{
    // The message comes before the reload, so the user has read the reason when the row disappears
    // from the list.
    ShowNotice(this, QStringLiteral("Die von Ihnen angeforderten Daten konnten nicht gefunden werden. Wahrscheinlich "
                                    "wurden diese durch einen anderen Benutzer gelöscht.\r\n\r\nDas System "
                                    "aktualisiert jetzt Ihre Ansicht..."));
    RefreshList();
    vtr::ui::doEvents();
}

// Puts the shared record into a row already in the list, so it has to run while G().ArtikelRecord
// still holds the saved article. The 16 limits the write to columns 0 to 15. filling_ keeps the
// check box from being stored a second time through lvwDetail_ItemCheck.
void frmArtikel::writeListRow(QTreeWidgetItem *item)
{
    const bool was = std::exchange(filling_, true);
    setRow(item, ArtikelZeileAus(G().ArtikelRecord), G().ArtikelRecord.Aktiv, 16);
    filling_ = was;
}

// Creates or edits one article. The record is prepared, shown in the dialog and written to the
// database; tree and list are changed after that, so they show what was saved. Every early return
// before the write leaves the stored row untouched.
void frmArtikel::OpenArtikel(bool IsNew, const QString &Nummer, bool UpdateList)
{
    try {
        ArtikelRecordType &a = G().ArtikelRecord;
        // Keeps what ArtikelReadFrom took from the record before the dialog could change it, and
        // goes to WriteArtikelRow with the edited record. It stays empty for a new article.
        std::optional<ArtikelRead> read;
        if (!IsNew) {
            if (!ReadArtikel(*G().Datenbank, Nummer, a)) {
                vanished();
                return;
            }
            a.New = false;
            // The record is shared between articles, so the picture and OK left by the last one
            // are reset. OK has to be 0 before the dialog opens, because 0 afterwards means that
            // nothing is to be saved.
            a.Bild = QPixmap();
            a.OK = 0;
            read = ArtikelReadFrom(a);
        } else {
            // A new article starts in the group chosen in the tree. On a root or a supplier it
            // starts without one.
            QTreeWidgetItem *node = tvwGruppe->currentItem();
            const bool group = node && node->data(0, TagRole).toString() == QLatin1String("CHILD");
            ArtikelRecordDefaults(a, G().VollerSteuerSatz, group ? node->text(0) : QString());
        }
        ShowArtikelDetail(this);
        if (a.OK == 0)
            return;
        // False is treated like a row that was deleted while the dialog stood open: message,
        // reload, and no change to tree or list from here. a.New is asked and not IsNew, so the
        // record decides as the dialog left it.
        if (!WriteArtikelRow(*G().Datenbank, a, a.New ? std::nullopt : read)) {
            vanished();
            return;
        }
        // The dialog may have given the article a group the tree does not show yet.
        showGroupInTree(a.WarenGruppe);
        if (!UpdateList)
            return;
        QTreeWidgetItem *item = nullptr;
        if (IsNew) {
            // The row is attached at once, and setting its icon and alignment would raise
            // itemChanged for it.
            const bool was = std::exchange(filling_, true);
            item = addListItem(lvwDetail);
            filling_ = was;
        } else
            item = lvwDetail->currentItem();
        if (!item)
            return;
        writeListRow(item);
        if (IsNew) {
            lvwDetail->setCurrentItem(item);
            lvwDetail->scrollToItem(item);
            // The first article in an empty list makes the row commands usable.
            setListTools(true);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Reads the source into the shared record, turns that into a new article and then goes the way
// OpenArtikel goes for one. The source row itself is not written.
void frmArtikel::CopyArtikel(const QString &Nummer, bool UpdateList)
{
    try {
        ArtikelRecordType &a = G().ArtikelRecord;
        if (!ReadArtikel(*G().Datenbank, Nummer, a)) {
            vanished();
            return;
        }
        a.New = true;
        // The number is what identifies the source, so it is cleared before the dialog opens.
        a.Nummer.clear();
        // The copy is a new article: the goods on the shelf are the source's.
        a.IstBestand = 0;
        a.Bild = QPixmap();
        a.OK = 0;
        ShowArtikelDetail(this);
        if (a.OK == 0)
            return;
        WriteArtikelRow(*G().Datenbank, a, std::nullopt);
        showGroupInTree(a.WarenGruppe);
        if (!UpdateList)
            return;
        const bool was = std::exchange(filling_, true);
        // The copy goes to the end of the list as it stands, whatever its number. The next fill or
        // header click puts it in order.
        QTreeWidgetItem *item = addListItem(lvwDetail);
        filling_ = was;
        writeListRow(item);
        lvwDetail->setCurrentItem(item);
        lvwDetail->scrollToItem(item);
        setListTools(true);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// ---------------------------------------------------------------------------
// Keys and layout

bool frmArtikel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == txtSearchText) {
        // Selecting the old text lets the next key replace it. False passes the event on, so the
        // field still takes the focus in its normal way.
        SelectAllText(txtSearchText);
        return false;
    }
    // The context menu arrives as an event of its own, so it still opens when the mouse events of
    // the right button are swallowed here.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
         || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton
        && (watched == tvwGruppe->viewport() || watched == lvwDetail->viewport() || watched == lvwResult->viewport()))
        return true;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The bar is asked first, so a shortcut defined there wins over F3 and Enter below.
        if (offerKeyToBar(key))
            return true;
        if (key->key() == Qt::Key_F3) {
            // Changing the tab runs mainTabStrip_Click at once, so the search field is visible by
            // the time it gets the focus.
            if (mainTabStrip->tabData(mainTabStrip->currentIndex()).toString() != QLatin1String("Search"))
                mainTabStrip->setCurrentIndex(0);
            txtSearchText->setFocus();
            return true;
        }
        // Qt reports the main key as Return and the one on the number pad as Enter; both count.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == txtSearchText) {
            cmdSearch_Click();
            return true;
        }
        if (enter && watched == lvwDetail) {
            openSelected(lvwDetail, true);
            return true;
        }
        if (enter && watched == lvwResult) {
            openSelected(lvwResult, false);
            return true;
        }
    }
    return BackOfficeWindow::eventFilter(watched, event);
}

// The panes follow the window; a size a control cannot take is skipped.
void frmArtikel::layoutPanes()
{
    placeSplitter(150);
    placeTitled(sspBG_Detail, sspTitle, lvwDetail);
    // Both pages are passed, the hidden one too, so it already has its place when its tab is
    // chosen.
    placeTabPages(sspBG_Status, mainTabStrip, mainTabStrip->sizeHint().height(), {picBG_Search, lvwPrintContainer});
    placeHitList(picBG_Search, lvwResult, 1104, false);
}

// Ties this window to Area::Artikel, so that it can be opened by area without the caller knowing
// the class.
void RegisterArtikelWindow()
{
    setWindowOpener(Area::Artikel, backOfficeOpener<frmArtikel>());
}
