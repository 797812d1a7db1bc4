/*
 * Builds the customer window and routes its input. Commands arrive in mainToolBar_ToolClick as
 * text keys and are mostly handed on to `ops`, which works back on the window through the
 * KundenHost methods. Double clicks on the lists and the Enter key caught by the event filter lead
 * to the same openSelected methods. The tab strip chooses between the search page and lvwStatus, a
 * single list that is emptied and given new columns for each history. The constructor has to build
 * and connect the widgets before Form_Load fills them.
 */
#include "app/contacts/frmKunden.h"
#include "app/contacts/ContactWindow.h"
#include "app/contacts/KundenLabels.h"
#include "app/contacts/KundenStore.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/WindowOpeners.h"
#include "app/kit/frmAbout.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/db/Database.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {

// Turns null by itself when the window is destroyed, so Instance() never hands out a dangling
// pointer.
QPointer<frmKunden> g_instance;

// The function-local static is created on first use, so a plug-in call made during the start-up of
// another source file already finds it constructed.
KundenImportFunction &importFunction()
{
    static KundenImportFunction f;
    return f;
}

// A slot of its own: import and export share the function type but are plugged in separately.
KundenImportFunction &exportFunction()
{
    static KundenImportFunction f;
    return f;
}

// The keys are the link between the tables and the code: the bands in defineTools, the buttons and
// the comparisons in mainToolBar_ToolClick use the same spelling. A key renamed here alone would
// leave its command without effect.
const BackOfficeCommand Commands[] = {
    {"FileNew", "&Neuer Kunde"},
    {"FileOpen", "Ö&ffnen"},
    {"FileEMail", "E-&Mail an Kunde"},
    {"FilePrintKundenKarte", "Kundenkarte drucken"},
    {"FilePrintEtikett", "Adressetikett drucken"},
    {"FileExport", "E&xportieren"},
    {"FileImport", "&Import aus CSV Datei"},
    {"FileExit", "Programm &beenden"},
    {"EditAddGrafik", "Grafik aus &Datei laden"},
    {"EditDeleteGrafik", "Grafi&k löschen"},
    {"EditDelete", "&Löschen"},
    {"EditDeleteAll", "Alle Kunden löschen"},
    {"EditKundenKarte", "Kundenkarte bearbeiten"},
    {"EditAdressEtikett", "Adressetikett bearbeiten"},
    {"EditRefresh", "&Aktualisieren"},
    {"EditGoTo", "Gehe zu"},
    {"EditAddGebucht", "Rechnung als Bezahlt markieren"},
    {"EditKFZNew", "Neuen KFZ Eintrag hinzufügen"},
    {"EditKFZEdit", "KFZ Eintrag bearbeiten"},
    {"EditKFZDelete", "KFZ Eintrag löschen"},
    {"HelpIndex", "Kundenverwaltung &Hilfethemen"},
    {"HelpWeb", "Produktunterstützung  im &Web"},
    {"HelpInfo", "Produkt&informationen"},
};

// The third text names a band that defineTools adds, so the two have to stay in step.
const BackOfficeMenu Menus[] = {
    {"mnuFile", "&Datei", "popFile"},
    {"mnuEdit", "&Bearbeiten", "popEdit"},
    {"mnuHelp", "&?", "popHelp"},
};

// Each key here also stands in Commands, so a button runs through the same branch of the
// dispatcher as the menu entry of that key.
const BackOfficeButton Buttons[] = {
    {"FileNew", "&Neuer Kunde", "Neuer Kunde", QStyle::SP_FileIcon},
    {"FileOpen", "Öffnen", "Öffnen", QStyle::SP_DialogOpenButton},
    {"EditDelete", "Löschen", "Löschen", QStyle::SP_TrashIcon},
    {"FileEMail", "E-Mail senden", "E-Mail an Kunde", QStyle::SP_MessageBoxInformation},
    {"FilePrintKundenKarte", "Kundenkarte", "Kundenkarte drucken", QStyle::SP_DriveFDIcon},
    {"FilePrintEtikett", "Adressetikett", "Adressetikett drucken", QStyle::SP_FileDialogDetailedView},
    {"EditAddGrafik", "Grafik", "Grafik aus Datei laden", QStyle::SP_DirOpenIcon},
    {"EditRefresh", "&Aktualisieren", "Aktualisieren", QStyle::SP_BrowserReload},
    {"HelpIndex", "Kundenverwaltung &Hilfethemen", "Hilfethemen", QStyle::SP_DialogHelpButton},
};

// Tabs are recognised by `key`, not by position, because positions shift when the vehicle tab is
// removed: MonatsUmsatz then moves from index 4 to 3.
struct Tab {
    const char *caption;
    const char *key;
};
// The order is the order on screen. Search has to stay first: the first tab added becomes the
// current one, and the constructor leaves the search page visible and the history list hidden to
// match.
const Tab Tabs[] = {
    {"Suchen", "Search"},
    {"Gekaufte Artikel", "Artikel"},
    {"Gekaufte Artikel nach Datum", "ArtikelDatum"},
    {"KFZ Info's", "KFZInfo"},
    {"monatlicher Umsatz", "MonatsUmsatz"},
    {"Verbuchte Rechnungen", "Reg_Gebucht"},
    {"Offene Rechnungen", "Reg_Offen"},
};

// Qt reports the main Enter key and the one of the number pad as different keys.
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

void setKundenImport(KundenImportFunction open)
{
    // A later call replaces the earlier function. The dispatcher reads the slot at the moment of
    // the command, so plugging in works while the window is already open.
    importFunction() = std::move(open);
}

void setKundenExport(KundenImportFunction open)
{
    exportFunction() = std::move(open);
}

frmKunden *frmKunden::Instance()
{
    return g_instance;
}

// The commands and bands are defined first, since the menus and buttons refer to them by key.
frmKunden::frmKunden(QWidget *parent) : BackOfficeWindow(QStringLiteral("frmKunden"), parent), ops(*this)
{
    // Set at the very start, so code run during the construction can already find the window
    // through Instance().
    g_instance = this;
    defineTools();
    mnuDefault = addMenuBar(QStringLiteral("mnuDefault"), QStringLiteral("Menü"), Menus);
    tbDefault = addToolBar(QStringLiteral("tbDefault"), Buttons);
    addWorkArea(Qt::Horizontal);

    sspBG_Detail = new QFrame(mainSplitter);
    sspBG_Detail->setObjectName(QStringLiteral("sspBG_Detail"));
    sspTitle = makeTitlePanel(sspBG_Detail, QStringLiteral("sspTitle"), QStringLiteral(" Kunden..."));
    lvwDetail = contacts::MakeList(sspBG_Detail, "lvwDetail",
                         {{"Name", 2200}, {"Kd-Nummer", 1200}, {"Strasse", 2100}, {"PLZ", 800}, {"Ort", 2100},
                          {"Telefon", 1500}, {"Telefax", 1500}, {"Mobil", 1500}, {"E-Mail", 2100}});

    sspBG_Status = new QFrame(mainSplitter);
    sspBG_Status->setObjectName(QStringLiteral("sspBG_Status"));
    mainTabStrip = new QTabBar(sspBG_Status);
    mainTabStrip->setObjectName(QStringLiteral("mainTabStrip"));
    mainTabStrip->setExpanding(false);
    mainTabStrip->setDrawBase(true);
    // The first addTab makes its tab current and emits currentChanged. That signal is connected
    // only further down, so no tab switch runs while lvwStatus does not exist yet.
    for (const Tab &t : Tabs) {
        const int i = mainTabStrip->addTab(QString::fromUtf8(t.caption));
        mainTabStrip->setTabData(i, QString::fromLatin1(t.key));
    }
    mainTabStrip->resize(mainTabStrip->sizeHint());
    picBG_Search = new QFrame(sspBG_Status);
    picBG_Search->setObjectName(QStringLiteral("picBG_Search"));
    const SearchFields search = makeSearchFields(picBG_Search, 4000);
    lblBeschreibung = search.caption;
    txtSearchText = search.field;
    cmdSearch = search.button;
    lvwResult = contacts::MakeList(picBG_Search, "lvwResult", {{"Name", 2000}, {"Strasse", 2100}, {"PLZ", 800}, {"Ort", 2100}});
    lvwStatus = new QTreeWidget(sspBG_Status);
    lvwStatus->setObjectName(QStringLiteral("lvwStatus"));
    lvwStatus->setRootIsDecorated(false);
    lvwStatus->setUniformRowHeights(true);
    lvwStatus->setAllColumnsShowFocus(true);
    lvwStatus->setColumnCount(0);
    // The history list has no sorting by header: the window keeps sort states only for the
    // customer list and the hit list.
    lvwStatus->header()->setSectionsClickable(false);
    lvwStatus->header()->setStretchLastSection(false);
    // Hidden because the strip starts on the search tab; mainTabStrip_Click shows it for the other
    // tabs.
    lvwStatus->hide();
    // Context menus open when the right button is released (event filter).
    for (QTreeWidget *list : {lvwDetail, lvwResult, lvwStatus})
        list->setContextMenuPolicy(Qt::PreventContextMenu);

    const PicturePanel bild = makePicturePanel(mainSplitter, QStringLiteral("sspBildTitle"),
                                               QStringLiteral("  Kundenbild..."), QStringLiteral("sspBild"));
    picArtBildBG = bild.frame;
    sspBildTitle = bild.title;
    sspBild = bild.picture;
    sspBild->setMinimumSize(185, 160);
    sspBild->setWordWrap(true);
    // The starting widths stand in the ratio 8000 : 12000 : 3200. Only the first two panes get a
    // stretch factor here, so extra width goes to the lists and not to the picture.
    mainSplitter->setSizes({twips(8000), twips(12000), twips(3200)});
    mainSplitter->setStretchFactor(0, 1);
    mainSplitter->setStretchFactor(1, 1);

    addStatusBar(frmAbout::CopyrightText());

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    // The user's choice (click or keys); the operations show the customers
    // they select themselves.
    connect(lvwDetail, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // The item is null when the list loses its current row, for example when it is cleared.
        // Without focus the change came from code, and a second load of picture and history would
        // follow the one the operation does itself.
        if (item && lvwDetail->hasFocus())
            ShowKundenStatus(item);
    });
    connect(lvwDetail, &QTreeWidget::itemDoubleClicked, this, [this] { openSelectedCustomer(); });
    connect(lvwResult, &QTreeWidget::itemDoubleClicked, this, [this] { openSelectedHit(); });
    connect(lvwStatus, &QTreeWidget::itemDoubleClicked, this, [this] { openSelectedVehicle(); });
    connect(lvwDetail->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(lvwDetail, c); });
    connect(lvwResult->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(lvwResult, c); });
    // Fires for a click, for the keyboard and for selectTab alike, so every change of tab runs the
    // same switch.
    connect(mainTabStrip, &QTabBar::currentChanged, this, [this] { mainTabStrip_Click(); });
    // These filters serve the keys, the focus and the right click on the picture, which is a plain
    // label without a viewport.
    for (QWidget *w : {static_cast<QWidget *>(txtSearchText), static_cast<QWidget *>(cmdSearch),
                       static_cast<QWidget *>(lvwDetail), static_cast<QWidget *>(lvwResult),
                       static_cast<QWidget *>(lvwStatus), static_cast<QWidget *>(mainTabStrip),
                       static_cast<QWidget *>(sspBild)})
        w->installEventFilter(this);
    // Mouse events of a list arrive at its viewport, not at the list itself, so the right click
    // needs a filter there too.
    for (QWidget *w : {lvwDetail->viewport(), lvwResult->viewport(), lvwStatus->viewport()})
        w->installEventFilter(this);
    relayoutOnResize({sspBG, sspBG_Detail, sspBG_Status, picBG_Search});

    // Last, because it removes a tab, paints the lists and loads the customers, all of which need
    // the finished widgets and connections.
    Form_Load();
}

frmKunden::~frmKunden() = default;

void frmKunden::defineTools()
{
    defineCommands(Commands);
    addBand("popFile", "&Datei",
            {"FileNew", "FileOpen", "FileEMail", "FilePrintKundenKarte", "FilePrintEtikett", "FileExport", "FileImport",
             "FileExit"});
    addBand("popEdit", "&Bearbeiten",
            {"EditAddGrafik", "EditDeleteGrafik", "EditDelete", "EditDeleteAll", "EditKundenKarte", "EditAdressEtikett",
             "EditRefresh"});
    addBand("popHelp", "&?", {"HelpIndex", "HelpWeb", "HelpInfo"});
    // This band and the four after it hang in no menu of the menu bar; eventFilter and
    // popupStatusBand open them at the mouse position.
    addBand("popKontakt", "Kunde",
            {"FileNew", "FileOpen", "EditAddGrafik", "EditDeleteGrafik", "FileEMail", "FilePrintKundenKarte",
             "FilePrintEtikett", "EditDelete", "EditRefresh"});
    addBand("popGrafik", "Grafik", {"EditAddGrafik", "EditDeleteGrafik"});
    addBand("popResult", "Suche", {"EditGoTo"});
    addBand("popRechnung", "Rechnung", {"EditAddGebucht"});
    addBand("popKFZInfo", "KFZ", {"EditKFZNew", "EditKFZEdit", "EditKFZDelete"});
}

// An error while loading is shown and the window stays open, since nothing leaves the constructor
// as an exception from here.
void frmKunden::Form_Load()
{
    try {
        setWindowTitle(QStringLiteral("Kunden"));
        // With the vehicle option off the tab disappears altogether. The key KFZInfo can then no
        // longer be the selected one, which also closes the ways to the vehicle menu and the
        // vehicle double click.
        if (!G().ShowKundenKFZInfo)
            for (int i = 0; i < mainTabStrip->count(); ++i)
                if (mainTabStrip->tabData(i).toString() == QLatin1String("KFZInfo"))
                    mainTabStrip->removeTab(i);
        paintSearchColour(lvwResult, {QPalette::Base});
        paintSearchColour(lvwStatus, {QPalette::Base});
        paintSearchColour(picBG_Search, {QPalette::Window});
        ops.LoadKunden();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// With no current tab the index is -1 and the result is the empty text, which equals none of the
// tab keys.
QString frmKunden::selectedTabKey() const
{
    return mainTabStrip->tabData(mainTabStrip->currentIndex()).toString();
}

// setCurrentIndex runs mainTabStrip_Click before it returns, but only when the index really
// changes. A key without a tab, such as KFZInfo after its removal, leaves the selection as it is.
void frmKunden::selectTab(const QString &key)
{
    for (int i = 0; i < mainTabStrip->count(); ++i)
        if (mainTabStrip->tabData(i).toString() == key)
            mainTabStrip->setCurrentIndex(i);
}

// ---------------------------------------------------------------------------
// Commands

void frmKunden::mainToolBar_ToolClick(const QString &key)
{
    try {
        // Checked here as well as on the bar, because keys also come from code: a double click on
        // a customer sends FileOpen even while that tool is disabled.
        if (!toolEnabled(key))
            return;
        // The flag tells the variants of one operation apart: true means new for EditKunde and
        // EditKFZInfo, the address label instead of the customer card for the print and design
        // calls, and all customers instead of the selection for DeleteKunden. Swapping the last
        // one would turn a single delete into a delete of everything.
        if (key == QLatin1String("FileNew"))
            ops.EditKunde(true);
        else if (key == QLatin1String("FileOpen"))
            ops.EditKunde(false);
        else if (key == QLatin1String("FileEMail"))
            ops.SendKundenEMail();
        else if (key == QLatin1String("FileExport"))
            openPlugged(exportFunction());
        else if (key == QLatin1String("FileImport"))
            openPlugged(importFunction());
        else if (key == QLatin1String("FileExit"))
            close();
        else if (key == QLatin1String("FilePrintEtikett"))
            kunden::PrintKundenEtikett(*this, true);
        else if (key == QLatin1String("FilePrintKundenKarte"))
            kunden::PrintKundenEtikett(*this, false);
        else if (key == QLatin1String("EditAdressEtikett"))
            kunden::DesignKundenEtikett(*this, true);
        else if (key == QLatin1String("EditKundenKarte"))
            kunden::DesignKundenEtikett(*this, false);
        else if (key == QLatin1String("EditDelete"))
            ops.DeleteKunden(false);
        else if (key == QLatin1String("EditDeleteAll"))
            ops.DeleteKunden(true);
        else if (key == QLatin1String("EditDeleteGrafik"))
            ops.DeleteKundenBild();
        else if (key == QLatin1String("EditAddGrafik"))
            ops.AddKundenBild();
        else if (key == QLatin1String("EditRefresh"))
            ops.LoadKunden();
        else if (key == QLatin1String("EditGoTo"))
            openSelectedHit();
        else if (key == QLatin1String("EditAddGebucht"))
            ops.MarkPaid();
        else if (key == QLatin1String("EditKFZNew"))
            ops.EditKFZInfo(true);
        else if (key == QLatin1String("EditKFZEdit"))
            ops.EditKFZInfo(false);
        else if (key == QLatin1String("EditKFZDelete"))
            ops.DeleteKFZInfo();
        else
            runHelpCommand(key);
    } catch (const std::exception &e) {
        // An operation may have thrown while the busy pointer was on; it is put back before the
        // message box waits for the user.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

void frmKunden::ShowKundenStatus(QTreeWidgetItem *item)
{
    ops.ShowKundenStatus(item);
}

void frmKunden::mainTabStrip_Click()
{
    try {
        // Rows and columns of the previous tab go first, otherwise old rows would stand under the
        // new headings until the history is loaded.
        lvwStatus->clear();
        lvwStatus->setColumnCount(0);
        // Painted at once; queued input waits until the switch is complete.
        lvwStatus->repaint();
        const QString key = selectedTabKey();
        // The search page needs no history, so the switch ends here with lvwStatus empty and
        // hidden.
        if (key == QLatin1String("Search")) {
            picBG_Search->show();
            lvwStatus->hide();
            return;
        }
        lvwStatus->show();
        picBG_Search->hide();
        // The columns depend on the tab and must stand before LoadStatus adds rows to them.
        kunden::SetStatusColumns(lvwStatus, key);
        // Shows the new headings at once, before the load that may take a while.
        if (key != QLatin1String("KFZInfo"))
            lvwStatus->repaint();
        ops.LoadStatus(key);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Sends the command through the dispatcher instead of calling `ops`, so a disabled FileOpen stays
// without effect and errors are shown there.
void frmKunden::openSelectedCustomer()
{
    // With customers listed but none selected nothing happens.
    if (lvwDetail->topLevelItemCount() > 0 && lvwDetail->currentItem())
        mainToolBar_ToolClick(QStringLiteral("FileOpen"));
}

// Called by double click, by Enter and by the EditGoTo command. The last can come without a
// current row, hence the second test.
void frmKunden::openSelectedHit()
{
    if (lvwResult->topLevelItemCount() == 0)
        return;
    // Only the key stored with the hit is passed on; GotoKunde needs nothing else from the hit
    // list.
    if (QTreeWidgetItem *hit = lvwResult->currentItem())
        ops.GotoKunde(hit->data(0, kunden::KeyRole).toString());
}

// lvwStatus serves all histories, so the tab is tested too: a double click on a purchased article
// or an invoice must not open the vehicle dialog.
void frmKunden::openSelectedVehicle()
{
    if (lvwStatus->topLevelItemCount() > 0 && selectedTabKey() == QLatin1String("KFZInfo"))
        ops.EditKFZInfo(false);
}

// Only open invoices and vehicles have commands of their own. On the other history tabs the right
// click opens nothing, but eventFilter still consumes it.
void frmKunden::popupStatusBand(const QPoint &globalPos)
{
    const QString key = selectedTabKey();
    if (key == QLatin1String("Reg_Offen"))
        mainToolBar->popupBand(QStringLiteral("popRechnung"), globalPos, this);
    else if (key == QLatin1String("KFZInfo"))
        mainToolBar->popupBand(QStringLiteral("popKFZInfo"), globalPos, this);
}

// ---------------------------------------------------------------------------
// The search

void frmKunden::cmdSearch_Click()
{
    // Handed to RunSearch as the step that queries and fills the list for a term. Each hit gets
    // the text "ID" plus its number as key, so customer 42 becomes ID42.
    const auto fill = [this](const QString &term) {
        vtr::ui::PendingRows hits{lvwResult, {}};
        for (const KundenRecordType &k : SucheKunden(*G().Datenbank, term))
            contacts::AddHit(hits, QStringLiteral("ID") + QString::number(k.KundenID),
                             {k.Name_1, k.Strasse, k.PLZ, k.Ort});
    };
    // The search frame is shared; this window supplies its controls, the sort state of the hit
    // list, the filling and the text for a search without hits.
    contacts::RunSearch({this, txtSearchText, cmdSearch, lvwResult, &resultSort_}, fill, [](const QString &term) {
        return QStringLiteral("Es konnten keine Kunden mit dem Suchbegriff '") + term +
               QStringLiteral("' gefunden werden.");
    });
}

// ---------------------------------------------------------------------------
// Sorting

void frmKunden::sortByColumn(QTreeWidget *list, int column)
{
    (list == lvwDetail ? detailSort_ : resultSort_).click(list, column);
}

// Whatever is not the customer list is taken for the hit list, here as in sortByColumn and resort.
// Passing lvwStatus would disturb the sort state of the hits.
void frmKunden::sortingOff(QTreeWidget *list)
{
    (list == lvwDetail ? detailSort_ : resultSort_).off(list);
}

void frmKunden::resort(QTreeWidget *list)
{
    (list == lvwDetail ? detailSort_ : resultSort_).apply(list);
}

// ---------------------------------------------------------------------------
// Keys, mouse and layout

bool frmKunden::eventFilter(QObject *watched, QEvent *event)
{
    // Returns false so that the field still handles the focus event itself; only the selection of
    // the old term is added.
    if (event->type() == QEvent::FocusIn && watched == txtSearchText) {
        SelectAllText(txtSearchText);
        return false;
    }
    // Acts on the release, matching the suppressed context menus of the lists. A handled click
    // returns true and goes no further; one on any other watched widget takes the normal way.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (watched == lvwDetail->viewport())
            mainToolBar->popupBand(QStringLiteral("popKontakt"), global, this);
        else if (watched == lvwResult->viewport()) {
            // Set just before the menu opens, as the number of hits changes with each search and
            // nothing else in this window updates the tool.
            setToolEnabled(QStringLiteral("EditGoTo"), lvwResult->topLevelItemCount() > 0);
            mainToolBar->popupBand(QStringLiteral("popResult"), global, this);
        } else if (watched == lvwStatus->viewport())
            popupStatusBand(global);
        else if (watched == sspBild)
            mainToolBar->popupBand(QStringLiteral("popGrafik"), global, this);
        else
            return QWidget::eventFilter(watched, event);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The bar is asked first, so a key it takes never reaches the Enter and F3 handling below.
        if (offerKeyToBar(key))
            return true;
        // Enter is consumed for the search field and the three lists. On the button, the tab strip
        // and the picture it falls through to the normal handling.
        if (isEnter(key)) {
            if (watched == txtSearchText) {
                cmdSearch_Click();
                return true;
            }
            if (watched == lvwDetail) {
                openSelectedCustomer();
                return true;
            }
            if (watched == lvwResult) {
                openSelectedHit();
                return true;
            }
            if (watched == lvwStatus) {
                openSelectedVehicle();
                return true;
            }
        }
        // The press is swallowed, so the focused control does not react to it before the release
        // makes the jump.
        if (key->key() == Qt::Key_F3)
            return true; // handled when the key is released
    }
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        // The tab is switched first, so the search page is visible when its field gets the focus.
        if (selectedTabKey() != QLatin1String("Search"))
            selectTab(QStringLiteral("Search"));
        // Taking the focus runs the FocusIn branch above, which selects the old term, so typing
        // replaces it.
        txtSearchText->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The panes follow their containers; a size a control cannot take is
// skipped.
void frmKunden::layoutPanes()
{
    placeSplitter(120);
    placeTitled(sspBG_Detail, sspTitle, lvwDetail);
    // Both pages are placed in the same area below the tabs; mainTabStrip_Click decides which of
    // them is visible.
    placeTabPages(sspBG_Status, mainTabStrip, mainTabStrip->height(), {picBG_Search, lvwStatus});
    placeHitList(picBG_Search, lvwResult, 1110, true);
}

// Has to run before the first request for the customer area, since the main window reaches this
// class only through the opener.
void RegisterKundenWindow()
{
    setWindowOpener(Area::Kunden, backOfficeOpener<frmKunden>());
}
