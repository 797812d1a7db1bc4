/*
 * Shows the staff in a list, with a search pane on the left and the selected person's picture on
 * the right, and runs the commands on them. Menus, toolbar, double clicks and Enter lead to
 * mainToolBar_ToolClick, which picks the action by its key. Rows and search hits carry the same
 * key, ID plus the record number; GoToPersonal uses it to get from a hit to its row, and
 * lvwDetail_ItemClick to find the picture file. LoadPersonal rebuilds the list and sets which
 * commands are enabled.
 */
#include "app/contacts/frmPersonal.h"
#include "app/contacts/ContactWindow.h"
#include "app/contacts/PersonalStore.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/WindowOpeners.h"
#include "app/kit/frmAbout.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/db/Database.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Events.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"
#include "platform/ui/Icons.h"
#include "platform/ui/ListRows.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {

// QPointer turns null when the window is destroyed, so Instance() never returns a dangling
// pointer.
QPointer<frmPersonal> g_instance;

const QString NoPicture = QStringLiteral("Kein Mitarbeiterbild verfügbar");

// Being a static inside the function, the holder is built on first use, so setPersonalExport works
// however early it is called. Until then the function is empty.
PersonalExportFunction &exportFunction()
{
    static PersonalExportFunction f;
    return f;
}

// The keys tie the parts together: defineTools puts them into bands, the buttons refer to them and
// mainToolBar_ToolClick compares them. A renamed key has to be changed in all of these places.
const BackOfficeCommand Tools[] = {
    {"FileNew", "&Neuer Mitarbeiter"},
    {"FileOpen", "Ö&ffnen"},
    {"FileEMail", "E-&Mail an Mitarbeiter"},
    {"FileExport", "E&xportieren"},
    {"FileExit", "Programm &beenden"},
    {"EditAddGrafik", "Grafik aus &Datei laden"},
    {"EditDeleteGrafik", "Grafi&k löschen"},
    {"EditDelete", "&Löschen"},
    {"EditRefresh", "&Aktualisieren"},
    {"EditGoTo", "Gehe zu"},
    {"HelpIndex", "Mitarbeiterverwaltung &Hilfethemen"},
    {"HelpWeb", "Produktunterstützung  im &Web"},
    {"HelpInfo", "Produkt&informationen"},
};

// Each button's key also stands in Tools and so reaches the same branch as the menu entry.
const BackOfficeButton Buttons[] = {
    {"FileNew", "Neuer Mitarbeiter", "Neuer Mitarbeiter", QStyle::SP_FileIcon},
    {"FileOpen", "Öffnen", "Öffnen", QStyle::SP_DialogOpenButton},
    {"EditDelete", "Löschen", "Löschen", QStyle::SP_TrashIcon},
    {"FileEMail", "E-Mail senden", "E-Mail an Mitarbeiter", QStyle::SP_MessageBoxInformation},
    {"EditAddGrafik", "Grafik", "Grafik aus Datei laden", QStyle::SP_DirOpenIcon},
    {"EditRefresh", "&Aktualisieren", "Aktualisieren", QStyle::SP_BrowserReload},
    {"HelpIndex", "Mitarbeiterverwaltung &Hilfethemen", "Hilfethemen", QStyle::SP_DialogHelpButton},
};

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Replaces a function set earlier; FileExport uses the one that is current when the command runs.
void setPersonalExport(PersonalExportFunction open)
{
    exportFunction() = std::move(open);
}

frmPersonal *frmPersonal::Instance()
{
    return g_instance;
}

// The number makes the name unique: record 12 has persimg_12.bmp. DBPfad is put in front as it is,
// so it must end with its own separator.
QString frmPersonal::PictureFile(qint32 id)
{
    return G().DBPfad + QStringLiteral("persimg_") + QString::number(id) + QStringLiteral(".bmp");
}

frmPersonal::frmPersonal(QWidget *parent) : BackOfficeWindow(QStringLiteral("frmPersonal"), parent)
{
    // Set first, so Instance() already finds the window while the rest of the constructor runs.
    g_instance = this;

    // The menus below refer to popFile, popEdit and popHelp by name, so the bands are defined
    // before them.
    defineTools();
    // The menu bar shows its menus under their bands' captions.
    const BackOfficeMenu menus[] = {
        {"mnuFile", "&Datei", "popFile"}, {"mnuEdit", "&Bearbeiten", "popEdit"}, {"mnuHelp", "&?", "popHelp"}};
    mnuDefault = addMenuBar(QStringLiteral("mnuDefault"), QStringLiteral("Standard"), menus);
    tbDefault = addToolBar(QStringLiteral("tbDefault"), Buttons);
    addWorkArea(Qt::Horizontal);

    // A splitter shows its children in the order they are created: search, staff list, picture.
    // The sizes and the stretch index further down rely on that order.
    picBG_Search = new QFrame(mainSplitter);
    picBG_Search->setObjectName(QStringLiteral("picBG_Search"));
    const SearchFields search = makeSearchFields(picBG_Search, 2400);
    lblBeschreibung = search.caption;
    txtSearchText = search.field;
    cmdSearch = search.button;
    lvwResult = contacts::MakeList(picBG_Search, "lvwResult", {{"Name, Vorname", 2000}, {"Strasse", 2100}, {"PLZ", 800},
                                                      {"Ort", 2100}});

    sspBG_Detail = new QFrame(mainSplitter);
    sspBG_Detail->setObjectName(QStringLiteral("sspBG_Detail"));
    sspTitle = makeTitlePanel(sspBG_Detail, QStringLiteral("sspTitle"), QStringLiteral(" Mitarbeiter..."));
    // fillItem writes its texts by column number, so these headings and its array must keep the
    // same order.
    lvwDetail = contacts::MakeList(sspBG_Detail, "lvwDetail",
                         {{"Name, Vorname", 2200}, {"Strasse", 2100}, {"PLZ", 800}, {"Ort", 2100},
                          {"Telefon", 1500}, {"Mobil", 1500}, {"E-Mail", 2100}});

    const PicturePanel bild = makePicturePanel(mainSplitter, QStringLiteral("sspBildTitle"),
                                               QStringLiteral("  Mitarbeiterbild..."), QStringLiteral("sspBild"));
    picArtBildBG = bild.frame;
    sspBildTitle = bild.title;
    sspBild = bild.picture;
    sspBild->setMinimumSize(185, 160);
    mainSplitter->setSizes({twips(4200), twips(9000), twips(3000)});
    // Only the middle pane, the staff list, has a stretch factor, so it takes up the extra width
    // when the window grows.
    mainSplitter->setStretchFactor(1, 1);

    addStatusBar(frmAbout::CopyrightText());

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(lvwDetail, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { lvwDetail_ItemClick(item); });
    // Covers moves with the arrow keys, which send no click. The item is null when the list is
    // emptied. After a mouse click the handler can run twice, which only shows the same picture
    // again.
    connect(lvwDetail, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && item->isSelected())
            lvwDetail_ItemClick(item);
    });
    connect(lvwDetail, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (lvwDetail->topLevelItemCount() > 0)
            mainToolBar_ToolClick(QStringLiteral("FileOpen"));
    });
    connect(lvwResult, &QTreeWidget::itemDoubleClicked, this, [this] { openSelectedHit(); });
    connect(lvwDetail->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(lvwDetail, c); });
    connect(lvwResult->header(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(lvwResult, c); });
    // A list reports the position relative to its viewport, so the viewport does the mapping;
    // mapping from the list itself would be off by the header's height.
    connect(lvwDetail, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        mainToolBar->popupBand(QStringLiteral("popKontakt"), lvwDetail->viewport()->mapToGlobal(p), this);
    });
    connect(lvwResult, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The state is worked out just before the menu opens, so no other place has to follow the
        // number of hits.
        setToolEnabled(QStringLiteral("EditGoTo"), lvwResult->topLevelItemCount() > 0);
        mainToolBar->popupBand(QStringLiteral("popResult"), lvwResult->viewport()->mapToGlobal(p), this);
    });
    connect(sspBild, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        mainToolBar->popupBand(QStringLiteral("popGrafik"), sspBild->mapToGlobal(p), this);
    });
    // The Enter, F3 and shortcut handling in eventFilter works only while one of these four has
    // the focus.
    for (QWidget *w : {static_cast<QWidget *>(txtSearchText), static_cast<QWidget *>(cmdSearch),
                       static_cast<QWidget *>(lvwDetail), static_cast<QWidget *>(lvwResult)})
        w->installEventFilter(this);
    relayoutOnResize({sspBG, sspBG_Detail, picBG_Search});

    Form_Load();
}

frmPersonal::~frmPersonal() = default;

void frmPersonal::defineTools()
{
    // The commands come first because the bands below refer to them by key.
    defineCommands(Tools);
    // The menu bar shows its menus under their bands' captions, so the
    // three menu bands carry the menu bar's captions.
    addBand("popFile", "&Datei", {"FileNew", "FileOpen", "FileEMail", "FileExport", "FileExit"});
    addBand("popEdit", "&Bearbeiten", {"EditAddGrafik", "EditDeleteGrafik", "EditDelete", "EditRefresh"});
    addBand("popHelp", "&?", {"HelpIndex", "HelpWeb", "HelpInfo"});
    // This band and the next two are opened by name from the context menu handlers in the
    // constructor.
    addBand("popKontakt", "Mitarbeiter",
            {"FileNew", "FileOpen", "EditAddGrafik", "EditDeleteGrafik", "FileEMail", "EditDelete", "EditRefresh"});
    addBand("popGrafik", "Grafik", {"EditAddGrafik", "EditDeleteGrafik"});
    addBand("popResult", "Suche", {"EditGoTo"});
}

void frmPersonal::Form_Load()
{
    try {
        setWindowTitle(QStringLiteral("Mitarbeiter"));
        QPalette pal = lvwResult->palette();
        // The hit list gets the same colour as the pane around it, painted two lines below.
        pal.setColor(QPalette::Base, SearchPageColour);
        lvwResult->setPalette(pal);
        paintSearchColour(picBG_Search, {QPalette::Window});
        setToolEnabled(QStringLiteral("EditGoTo"), false);
        // LoadPersonal reports its own errors, so a failed read leaves the window open with an
        // empty list.
        LoadPersonal();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// ---------------------------------------------------------------------------
// Commands

void frmPersonal::mainToolBar_ToolClick(const QString &key)
{
    try {
        // Double clicks and Enter call this directly with FileOpen, past any greyed button, so the
        // enabled state has to be checked here.
        if (!toolEnabled(key))
            return;
        if (key == QLatin1String("FileNew"))
            EditPersonal(true);
        else if (key == QLatin1String("FileOpen"))
            EditPersonal(false);
        else if (key == QLatin1String("FileEMail"))
            SendPersonalEMail();
        else if (key == QLatin1String("FileExport"))
            openPlugged(exportFunction());
        else if (key == QLatin1String("FileExit"))
            close();
        else if (key == QLatin1String("EditAddGrafik"))
            AddPersonalBild();
        else if (key == QLatin1String("EditDeleteGrafik"))
            DeletePersonalBild();
        else if (key == QLatin1String("EditDelete"))
            DeletePersonal();
        else if (key == QLatin1String("EditRefresh"))
            LoadPersonal();
        else if (key == QLatin1String("EditGoTo"))
            openSelectedHit();
        else
            runHelpCommand(key);
    } catch (const std::exception &e) {
        // A command may have set the hourglass before it threw.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

// ---------------------------------------------------------------------------
// The staff list

void frmPersonal::fillItem(QTreeWidgetItem *item, const PersonalRecordType &r)
{
    // Column 0 joins surname and first name; the six texts below go to columns 1 to 6, hence i +
    // 1.
    item->setText(0, r.Name + QStringLiteral(", ") + r.Vorname);
    const QString texts[] = {r.Strasse, r.PLZ, r.Ort, r.Telefon, r.Mobil, r.EMail};
    for (int i = 0; i < 6; ++i)
        item->setText(i + 1, texts[i]);
    const QString icon = r.Gesperrt ? QStringLiteral("Gesperrt") : QStringLiteral("Kontakt");
    // The name of the icon is kept beside the row's key. The key in Qt::UserRole is not touched
    // here; whoever creates the row sets it.
    item->setData(0, Qt::UserRole + 1, icon);
    item->setIcon(0, vtr::ui::standardIcon(r.Gesperrt ? QStyle::SP_MessageBoxCritical : QStyle::SP_FileIcon));
}

// Rebuilds the staff list from the database and selects its first row. The hit list is not
// touched, so older hits may point to people who are no longer in the staff list.
void frmPersonal::LoadPersonal()
{
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    try {
        lvwDetail->clear();
        // The new rows come in the order PersonalListe returns them, so the former sort column and
        // its arrow no longer apply.
        detailSortColumn_ = -1;
        lvwDetail->header()->setSortIndicatorShown(false);
        clearPicture(NoPicture);
        // Lets the emptied list be drawn before the query holds up the window.
        vtr::ui::doEvents();
        vtr::ui::PendingRows rows{lvwDetail, {}};
        for (const PersonalRecordType &r : PersonalListe(*G().Datenbank)) {
            QTreeWidgetItem *item = rows.add();
            item->setData(0, Qt::UserRole, QStringLiteral("ID") + QString::number(r.ID));
            fillItem(item, r);
        }
        // The rows are collected first and reach the list here, so the count below is right only
        // after this call.
        rows.flush();
        const bool any = lvwDetail->topLevelItemCount() > 0;
        // These five commands need a person to work on, so an empty list switches them all off.
        for (const char *k : {"FileOpen", "FileEMail", "EditDelete", "EditDeleteGrafik", "EditAddGrafik"})
            setToolEnabled(s(k), any);
        if (any) {
            QTreeWidgetItem *first = lvwDetail->topLevelItem(0);
            lvwDetail->setCurrentItem(first);
            // Called explicitly, so that the picture is shown and EditDeleteGrafik, just enabled
            // for any non-empty list, is corrected to whether this person has a picture.
            lvwDetail_ItemClick(first);
        }
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e, objectName());
    }
}

void frmPersonal::clearPicture(const QString &caption)
{
    sspBild->setText(caption); // also drops a shown picture
}

void frmPersonal::showPicture(const QString &file)
{
    contacts::ShowPictureFile(sspBild, file, objectName());
}

// Shows the person's picture and enables deleting it only if the file exists on disk. The file is
// looked up at each call, so a picture added or removed meanwhile is noticed.
void frmPersonal::lvwDetail_ItemClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    try {
        // The 2 skips the prefix ID of the row's key, so ID12 leads to persimg_12.bmp.
        const QString file = PictureFile(GetKeyID(item->data(0, Qt::UserRole).toString(), 2));
        if (QFileInfo::exists(file)) {
            // Enabled before the file is loaded, so a picture that can't be displayed can still be
            // deleted.
            setToolEnabled(QStringLiteral("EditDeleteGrafik"), true);
            showPicture(file);
        } else {
            clearPicture(NoPicture);
            setToolEnabled(QStringLiteral("EditDeleteGrafik"), false);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Compares whole keys row by row and stops at the first match. A hit whose person is missing from
// the staff list ends in the notice.
void frmPersonal::GoToPersonal(const QString &key)
{
    try {
        for (int i = 0; i < lvwDetail->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvwDetail->topLevelItem(i);
            if (item->data(0, Qt::UserRole).toString() != key)
                continue;
            lvwDetail->setCurrentItem(item);
            lvwDetail->scrollToItem(item);
            // If the row was current already, Qt sends no change signal, so the picture is
            // refreshed by hand.
            lvwDetail_ItemClick(item);
            lvwDetail->setFocus();
            return;
        }
        ShowNotice(this, QStringLiteral("Der von Ihnen angeforderte Datensatz konnte nicht gefunden werden. "
                                        "Wahrscheinlich wurde dieser durch einen anderen Benutzer gelöscht."));
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmPersonal::openSelectedHit()
{
    if (lvwResult->topLevelItemCount() == 0)
        return;
    // Without a selected hit nothing happens.
    if (QTreeWidgetItem *hit = lvwResult->currentItem())
        GoToPersonal(hit->data(0, Qt::UserRole).toString());
}

void frmPersonal::cmdSearch_Click()
{
    // Apostrophes are dropped, and the second trim removes blanks they had enclosed: ' Meier '
    // becomes Meier. A lone apostrophe leaves nothing and counts as no input.
    const QString term = txtSearchText->text().trimmed().remove(QLatin1Char('\'')).trimmed();
    // The field is emptied in either case; the search goes on with the copy in term.
    txtSearchText->clear();
    if (term.isEmpty()) {
        ShowNotice(this, QStringLiteral("Bitte geben Sie einen Suchbegriff ein."));
        return;
    }
    // The last argument fills the hit list. It captures term by reference, so it is meant to run
    // within this call and not to be kept.
    runSearch(cmdSearch, lvwResult, txtSearchText,
              QStringLiteral("Es konnten keine Mitarbeiter mit dem Suchbegriff '") + term +
                  QStringLiteral("' gefunden werden."),
              [&] {
                  vtr::ui::PendingRows hits{lvwResult, {}};
                  // Hits get the same form of key as the staff rows; without that GoToPersonal
                  // could not match them.
                  for (const PersonalRecordType &r : SuchePersonal(*G().Datenbank, term))
                      contacts::AddHit(hits, QStringLiteral("ID") + QString::number(r.ID),
                                       {r.Name + QStringLiteral(", ") + r.Vorname, r.Strasse, r.PLZ, r.Ort});
                  hits.flush();
                  // New hits take on the order chosen earlier by a click on a heading; a negative
                  // column stands for no choice.
                  if (resultSortColumn_ >= 0)
                      lvwResult->sortItems(resultSortColumn_, resultOrder_);
              });
}

// Each list has its own column and order, so sorting one leaves the other alone. The hit list's
// column is remembered for the next search, while LoadPersonal resets that of the staff list.
void frmPersonal::sortByColumn(QTreeWidget *list, int column)
{
    (list == lvwDetail ? detailSortColumn_ : resultSortColumn_) = column;
    sortListByColumn(list, column, list == lvwDetail ? detailOrder_ : resultOrder_);
}

// ---------------------------------------------------------------------------
// Keys and layout

bool frmPersonal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == txtSearchText) {
        SelectAllText(txtSearchText);
        // Not consumed, because the field still has to process its own focus event.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The bar gets each key press first, so a shortcut defined there wins over the handling
        // below.
        if (offerKeyToBar(key))
            return true;
        // Return is the main key, Enter the one on the number pad; both count.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == txtSearchText) {
            cmdSearch_Click();
            return true;
        }
        if (enter && watched == lvwDetail) {
            // The key is consumed even when the list is empty, so it does nothing further there.
            if (lvwDetail->topLevelItemCount() > 0)
                mainToolBar_ToolClick(QStringLiteral("FileOpen"));
            return true;
        }
        if (enter && watched == lvwResult) {
            openSelectedHit();
            return true;
        }
        if (key->key() == Qt::Key_F3)
            return true; // handled when the key is released
    }
    // Acting on the release means that the press swallowed above has to come first; both events
    // arrive from the same four watched widgets.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        txtSearchText->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The panes follow the window; a size a control cannot take is skipped.
void frmPersonal::layoutPanes()
{
    placeSplitter(120);
    placeTitled(sspBG_Detail, sspTitle, lvwDetail);
    placeHitList(picBG_Search, lvwResult, 1110, true);
    // The search field fills its pane less 120 twips, but never gets narrower than 600, so a pane
    // pushed almost shut gives no negative width.
    txtSearchText->resize(qMax(twips(600), picBG_Search->width() - twips(120)), txtSearchText->height());
}

void RegisterPersonalWindow()
{
    // Ties the staff area to an opener for this window class; it has to run before that area is
    // first opened.
    setWindowOpener(Area::Personal, backOfficeOpener<frmPersonal>());
}
