/*
 * Turns commands from menus, tool bar and keyboard into work on saved query files, on the result
 * grid and on the database behind them. A command travels as a text key from onToolClick to
 * mainToolBar_ToolClick, which calls one method per key and shows any AppError that method lets
 * through. Selecting a tree node reads its file into the editor; RunAbfrage takes the editor's
 * text, fills its placeholders and runs it on BerichtDatenbank, which OpenFiliale sets. Command
 * states tie the steps together: loading a query decides whether it can be run, and a run decides
 * whether its result can be copied, printed or exported. The constructor defines the bands before
 * it builds the bars from them, and calls Form_Load last because that fills the finished widgets.
 */
#include "app/shell/frmBerichte.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/shell/AbfrageErgebnis.h"
#include "app/kit/Abfragen.h"
#include "app/shell/Filialen.h"
#include "app/shell/ResultGrid.h"
#include "app/kit/WindowOpeners.h"
#include "app/kit/frmAbout.h"
#include "app/kit/frmBerichteDLG.h"
#include "app/shell/frmNewFiliale.h"
#include "components/bars/VTRNStatusBar.h"
#include "platform/base/AppError.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Printers.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

using vtr::ui::twips;

namespace {

// A QPointer becomes null by itself when the window is destroyed, so Instance() returns nullptr
// afterwards instead of a stale address.
QPointer<frmBerichte> g_instance;

const QString CrLf = QStringLiteral("\r\n");
// Both keys share one key space with the commands and the branch file names: mainToolBar_ToolClick
// receives them all as plain text, so they must differ from every command key and branch file
// name.
const QString LokalKey = QStringLiteral("FilialeLokal");
const QString NewKey = QStringLiteral("FilialeNew");

using WaitPointer = BusyPointer;
using Command = BackOfficeCommand;

// Every command once, with its caption in the Datei, Bearbeiten and ? menus.
const Command Commands[] = {
    {"FileNewAbfrage", "&Neue Abfrage"},
    {"FileSave", "Abfrage &speichern"},
    {"FileRun", "Abfrage &ausführen"},
    {"FileExport", "Ergebnis e&xportieren"},
    {"FilePrint", "&Drucken"},
    {"FileExit", "Programm b&eenden"},
    {"EditRenameAbfrage", "Abfrage &umbenennen"},
    {"EditDeleteAbfrage", "Abfrage &löschen"},
    {"EditCopy", "Kopieren"},
    {"EditSelectAll", "&Ergebnismenge auswählen"},
    {"EditRefresh", "&Aktualisieren"},
    {"EditInsertSQL", "SQL Platzhalter einfügen"},
    {"InsertInputDatum", "Dialog &Datum"},
    {"InsertInputBetween", "Dialog Datum &zwischen"},
    {"InsertInputNummer", "Dialog &Nummer"},
    {"HelpIndex", "Berichte &Hilfethemen"},
    {"HelpWeb", "Produktunterstützung im &Web"},
    {"HelpInfo", "Produkt&informationen"},
};

// The tool bar: key, caption, tip, icon.
const BackOfficeButton ToolButtons[] = {
    {"FileNewAbfrage", "Neu", "Neue Abfrage", QStyle::SP_FileIcon},
    {"FileSave", "Speichern", "Abfrage speichern", QStyle::SP_DialogSaveButton},
    {"EditDeleteAbfrage", "Löschen", "Abfrage löschen", QStyle::SP_TrashIcon},
    {"EditCopy", "Kopieren", "Kopieren", QStyle::SP_FileDialogContentsView},
    {"FileExport", "Exportieren", "Ergebnis exportieren", QStyle::SP_DriveFDIcon},
    {"FilePrint", "&Drucken", "Drucken", QStyle::SP_ComputerIcon},
    {"FileRun", "Abfrage ausführen", "Abfrage ausführen", QStyle::SP_MediaPlay},
    {"EditInsertSQL", "SQL Platzhalter", "SQL Platzhalter einfügen", QStyle::SP_FileDialogDetailedView},
    {"EditRefresh", "&Aktualisieren", "Akualisieren", QStyle::SP_BrowserReload},
    {"HelpIndex", "Hilfethemen", "Hilfethemen", QStyle::SP_DialogHelpButton},
};

QString s(const char *text)
{
    // The caption tables contain umlauts in narrow literals. Read as Latin-1, a UTF-8 "ü" would
    // turn into two characters.
    return QString::fromUtf8(text);
}

// The editor holds line feeds; the files hold CR LF.
QString toEditor(const QString &text)
{
    // Pairs go first, then single carriage returns: "a\r\nb\rc" becomes "a\nb\nc". In the opposite
    // order each CR LF would end up as two line feeds and double the lines.
    return QString(text).replace(CrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
QString fromEditor(const QString &text)
{
    // Expects text whose line breaks are line feeds alone, as toPlainText() delivers it; an
    // existing "\r\n" would come out as "\r\r\n".
    return QString(text).replace(QLatin1Char('\n'), CrLf);
}

} // namespace

frmBerichte *frmBerichte::Instance()
{
    return g_instance;
}

frmBerichte::frmBerichte(QWidget *parent) : BackOfficeWindow(QStringLiteral("frmBerichte"), parent)
{
    g_instance = this;

    // Must precede buildToolBar, which builds a menu from the popEinfuegen band defined here.
    defineBands();
    // The menu bar: one entry per menu band.
    const BackOfficeMenu menus[] = {{"mnu_popFile", "&Datei", "popFile"},
                                    {"mnu_popEdit", "&Bearbeiten", "popEdit"},
                                    {"mnu_popFilialen", "&Filialen", "popFilialen"},
                                    {"mnu_popHelp", "&?", "popHelp"}};
    mnuBar = addMenuBar(QStringLiteral("mnuBar"), QString(), menus);
    buildToolBar();

    addWorkArea(Qt::Horizontal);
    sspBG->setFrameShape(QFrame::StyledPanel);
    tvwAbfragen = new QTreeWidget(mainSplitter);
    tvwAbfragen->setObjectName(QStringLiteral("tvwAbfragen"));
    tvwAbfragen->setHeaderHidden(true);
    tvwAbfragen->setRootIsDecorated(false);
    // With all edit triggers off, a double click or F2 starts no label edit in the tree. Editing
    // begins through the explicit editItem call in RenameAbfrage, and the delegate below hands the
    // finished text to tvwAbfragen_AfterLabelEdit.
    tvwAbfragen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvwAbfragen->setItemDelegate(
        new LabelEditDelegate([this](const QString &text) { tvwAbfragen_AfterLabelEdit(text); }, tvwAbfragen));
    tvwAbfragen->setContextMenuPolicy(Qt::CustomContextMenu);

    // The detail panel and the result grid share the right side.
    auto *right = new QSplitter(Qt::Vertical, mainSplitter);
    right->setObjectName(QStringLiteral("mainSplitterRight"));
    sspBG_Detail = new QFrame(right);
    sspBG_Detail->setObjectName(QStringLiteral("sspBG_Detail"));
    sspTitle = new QLabel(sspBG_Detail);
    sspTitle->setObjectName(QStringLiteral("sspTitle"));
    sspTitle->setFrameShape(QFrame::Panel);
    sspTitle->setFrameShadow(QFrame::Raised);
    QFont bold = sspTitle->font();
    bold.setBold(true);
    sspTitle->setFont(bold);
    txtSQL = new QPlainTextEdit(sspBG_Detail);
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(10);
    txtSQL->setFont(arial);
    txtSQL->setContextMenuPolicy(Qt::CustomContextMenu);
    mainSpread = new ResultGrid(right);
    mainSpread->setObjectName(QStringLiteral("mainSpread"));
    mainSpread->setContextMenuPolicy(Qt::CustomContextMenu);
    // The factors share out later growth 1 to 4, the same ratio as the starting widths of 3000 and
    // 12000 twips set below.
    mainSplitter->setStretchFactor(0, 1);
    mainSplitter->setStretchFactor(1, 4);
    mainSplitter->setSizes({twips(3000), twips(12000)});
    right->setSizes({twips(3000), twips(5000)});

    addStatusBar(QStringLiteral("VTRNTLRA Kassensystem"));

    // A node is loaded when the user selects it, by mouse or keyboard, and
    // when the selected node is clicked again.
    connect(tvwAbfragen, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        // selecting_ is set while selectNode changes the current item; its callers load the file
        // themselves, so reacting here would read it twice. node is null when the tree is left
        // without a current item.
        if (selecting_ || !node)
            return;
        // The current item changes on the mouse press, and itemClicked follows on release. The
        // flag records that this click has already loaded the node. A change by keyboard has no
        // button down and leaves it false.
        clickPending_ = QApplication::mouseButtons() != Qt::NoButton;
        tvwAbfragen_NodeClick(node);
    });
    connect(tvwAbfragen, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        // Clears the flag and skips the second load for the same click. A click on the node that
        // is already current raises no currentItemChanged, finds the flag false and loads the file
        // again.
        if (std::exchange(clickPending_, false))
            return;
        tvwAbfragen_NodeClick(node);
    });
    connect(tvwAbfragen, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // A scroll area reports the position relative to its viewport, so the viewport has to map
        // it to the screen.
        mainToolBar->popupBand(QStringLiteral("popAbfragen"), tvwAbfragen->viewport()->mapToGlobal(p), this);
    });
    connect(txtSQL, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        mainToolBar->popupBand(QStringLiteral("popSQLCode"), txtSQL->mapToGlobal(p), this);
    });
    connect(mainSpread, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        mainToolBar->popupBand(QStringLiteral("popErgebnis"), mainSpread->viewport()->mapToGlobal(p), this);
    });
    // Filters see a key press before the widget does, so command keys work whichever of these
    // widgets has the focus.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(tvwAbfragen),
                       static_cast<QWidget *>(txtSQL), static_cast<QWidget *>(mainSpread)})
        w->installEventFilter(this);
    // These two panels are watched for their Resize events: their children are placed by
    // setGeometry, not by a layout, and would otherwise keep their old size.
    sspBG->installEventFilter(this);
    sspBG_Detail->installEventFilter(this);

    Form_Load();
}

frmBerichte::~frmBerichte()
{
    // filialeOpen_ separates a branch's database, which belongs to this window, from the shared
    // main database, which has to stay open after the window is gone.
    if (BerichtDatenbank && filialeOpen_)
        BerichtDatenbank->close();
}

void frmBerichte::defineBands()
{
    vtr::ui::ToolBar &bar = *mainToolBar;
    // Has to run before the lookup below, which dereferences the registered EditInsertSQL tool
    // without a check.
    defineCommands(Commands);
    vtr::ui::Tool insert = *bar.tool(QStringLiteral("EditInsertSQL"));
    // The tool is copied, given its sub-menu and defined again under the same key, so the bands
    // built below pick up the version with the sub-menu.
    insert.subBand = QStringLiteral("popEinfuegen");
    bar.defineTool(insert);
    auto band = [&](const char *name, const char *caption, std::initializer_list<const char *> keys) {
        addBand(name, caption, keys);
    };
    band("popFile", "Datei", {"FileNewAbfrage", "FileSave", "FileRun", "FileExport", "FilePrint", "FileExit"});
    band("popEdit", "Bearbeiten",
         {"EditRenameAbfrage", "EditCopy", "EditInsertSQL", "EditDeleteAbfrage", "EditSelectAll", "EditRefresh"});
    // Stays empty here; LoadFilialen fills it from the branch files and OpenFiliale rebuilds it
    // when the choice changes.
    band("popFilialen", "Filialen", {});
    band("popHelp", "?", {"HelpIndex", "HelpWeb", "HelpInfo"});
    band("popEinfuegen", "Einfügen", {"InsertInputDatum", "InsertInputBetween", "InsertInputNummer"});
    band("popAbfragen", "Abfragen", {"FileNewAbfrage", "EditRenameAbfrage", "EditDeleteAbfrage", "EditRefresh"});
    band("popSQLCode", "SQL Code", {"FileNewAbfrage", "FileSave", "FileRun"});
    // Its entries, and the placeholder entry of popSQLCode, come from refreshOwnBands, which also
    // runs again on each toolStateChanged.
    band("popErgebnis", "Ergebnismenge", {});
    refreshOwnBands();
}

// The entries whose captions differ from the command's own: the placeholder
// entry of the SQL Code band and the whole result band. They follow the
// commands' state whenever it changes.
void frmBerichte::refreshOwnBands()
{
    vtr::ui::ToolBar &bar = *mainToolBar;
    // Clearing first keeps repeated calls from adding the same entry again; this method runs once
    // per state change.
    bar.clearBandItems(QStringLiteral("popSQLCode"));
    vtr::ui::Tool insert(QStringLiteral("EditInsertSQL"), QStringLiteral("&SQL Platzhalter einfügen"));
    insert.subBand = QStringLiteral("popEinfuegen");
    // The entry is a separate object with its own enabled flag, so the command's state is copied
    // by hand. The loop below does the same for the result band.
    insert.enabled = bar.toolEnabled(insert.key);
    bar.addBandItem(QStringLiteral("popSQLCode"), insert);

    bar.clearBandItems(QStringLiteral("popErgebnis"));
    const Command result[] = {{"EditCopy", "Ergebnis &kopieren"},
                              {"EditSelectAll", "&Ergebnismenge auswählen"},
                              {"FileExport", "Ergebnis e&xportieren"},
                              {"FilePrint", "&Drucken"}};
    for (const Command &c : result) {
        // The key stays that of the command and just the caption differs, so a click on "Ergebnis
        // &kopieren" is dispatched as EditCopy like any other.
        vtr::ui::Tool item(s(c.key), s(c.caption));
        item.enabled = bar.toolEnabled(item.key);
        bar.addBandItem(QStringLiteral("popErgebnis"), item);
    }
}

void frmBerichte::buildToolBar()
{
    tlbStandard = addToolBar(QStringLiteral("tlbStandard"), ToolButtons);
    // The placeholder button opens the placeholder sub-menu.
    QAction *action = tlbStandard->findChild<QAction *>(QStringLiteral("EditInsertSQL"));
    // Cuts the action's link to this window, so pressing the button opens the sub-menu without
    // also sending the command.
    disconnect(action, &QAction::triggered, this, nullptr);
    auto *button = new QToolButton(tlbStandard);
    button->setObjectName(QStringLiteral("cmdEditInsertSQL"));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button takes caption, icon and enabled state from the action, so it keeps following the
    // command after the action itself leaves the bar.
    button->setDefaultAction(action);
    button->setMenu(mainToolBar->buildMenu(QStringLiteral("popEinfuegen"), this));
    button->setPopupMode(QToolButton::InstantPopup);
    // The action marks the position, so the button is inserted before it first and the action is
    // taken off afterwards. removeAction does not delete the action, which the button still uses.
    tlbStandard->insertWidget(action, button);
    tlbStandard->removeAction(action);
}

void frmBerichte::setCommandEnabled(const QString &key, bool enabled)
{
    setToolEnabled(key, enabled);
}

bool frmBerichte::commandEnabled(const QString &key) const
{
    return toolEnabled(key);
}

void frmBerichte::Form_Load()
{
    try {
        setWindowTitle(QStringLiteral("Berichte"));
        // Everything that needs a query or a result starts disabled. This has to come before
        // LoadAbfragen, which enables FileSave when files exist and, by loading the first one, may
        // enable FileRun.
        for (const char *k : {"FileExport", "FileSave", "FilePrint", "FileRun", "EditCopy", "EditSelectAll"})
            setCommandEnabled(s(k), false);
        mainSpread->setMaxRows(0);
        mainSpread->setMaxCols(0);
        // The branch entries have to exist before OpenFiliale, which sets the check mark on them.
        LoadFilialen();
        LoadAbfragen();
        OpenFiliale(LokalKey);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

// ---------------------------------------------------------------------------
// Commands

void frmBerichte::onToolClick(const vtr::ui::ToolClick &click)
{
    // Top-level menu entries such as mnu_popFile merely open their menus. Passed on, their keys
    // would match no command and be taken for a branch name.
    if (click.bandItem && click.band == QLatin1String("mnuBar"))
        return;
    // A click on the entry that holds the placeholder sub-menu only opens it.
    if (click.key == QLatin1String("EditInsertSQL"))
        return;
    mainToolBar_ToolClick(click.key);
}

// A key that matches no command is taken as a branch file name and goes to OpenFiliale, because
// LoadFilialen uses those names as keys. A new command therefore needs its own test before the
// final else.
void frmBerichte::mainToolBar_ToolClick(const QString &key)
{
    try {
        if (key == QLatin1String("FileNewAbfrage"))
            NewAbfrage();
        else if (key == QLatin1String("FileSave"))
            SaveAbfrage();
        else if (key == QLatin1String("FileRun"))
            RunAbfrage();
        else if (key == QLatin1String("FileExport"))
            ExportErgebnis();
        else if (key == QLatin1String("FilePrint"))
            PrintErgebnis();
        else if (key == QLatin1String("FileExit"))
            close();
        else if (key == QLatin1String("EditRenameAbfrage"))
            RenameAbfrage();
        else if (key == QLatin1String("EditDeleteAbfrage"))
            DeleteAbfrage();
        else if (key == QLatin1String("EditCopy"))
            CopyErgebnis();
        else if (key == QLatin1String("EditSelectAll"))
            SelectAllErgebnis();
        else if (key == QLatin1String("EditRefresh"))
            LoadAbfragen();
        else if (key == QLatin1String("EditInsertSQL"))
            mainToolBar->popupBand(QStringLiteral("popEinfuegen"), QCursor::pos(), this);
        else if (key == QLatin1String("InsertInputDatum"))
            InsertPlaceholder(QString::fromLatin1(PlaceholderDatum) + QLatin1Char(' '));
        else if (key == QLatin1String("InsertInputBetween"))
            InsertPlaceholder(QString::fromLatin1(PlaceholderBetween) + QLatin1Char(' '));
        else if (key == QLatin1String("InsertInputNummer"))
            InsertPlaceholder(QString::fromLatin1(PlaceholderWert) + QLatin1Char(' '));
        else if (runHelpCommand(key)) {
        } else if (key == NewKey) {
            frmNewFiliale dialog(this);
            vtr::ui::runModal(dialog);
            // The list is read again to pick up a branch the dialog may have added. The dialog's
            // result is not asked for, so the window returns to the local database even when the
            // user cancelled.
            LoadFilialen();
            OpenFiliale(LokalKey);
        } else {
            OpenFiliale(key);
        }
    } catch (const vtr::AppError &e) {
        // Puts the normal pointer back before the message box waits for the user.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e);
    }
}

// ---------------------------------------------------------------------------
// Query files

void frmBerichte::selectNode(QTreeWidgetItem *node)
{
    if (tvwAbfragen->currentItem() == node)
        return;
    // setCurrentItem raises currentItemChanged before it returns, and the flag mutes that handler.
    // The earlier value is restored rather than false, so a call made while the flag is already
    // set does not end the muting early.
    const bool was = std::exchange(selecting_, true);
    tvwAbfragen->setCurrentItem(node);
    selecting_ = was;
}

QString frmBerichte::currentAbfrage() const
{
    const QTreeWidgetItem *node = tvwAbfragen->currentItem();
    return node ? node->text(0) : QString();
}

void frmBerichte::LoadAbfragen()
{
    WaitPointer wait;
    try {
        // clear() deletes all nodes, so a QTreeWidgetItem pointer held by a caller is invalid once
        // this method has run.
        tvwAbfragen->clear();
        txtSQL->clear();
        const QStringList files = ListAbfrageFiles(G().DBPfad);
        QIcon icon;
        // The tree draws a selected row in the Selected mode, so the folder opens and closes with
        // the selection without further code.
        icon.addPixmap(style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal);
        icon.addPixmap(style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
        for (const QString &f : files) {
            auto *node = new QTreeWidgetItem(tvwAbfragen, {f});
            node->setIcon(0, icon);
            // editItem works on editable items alone; without this flag RenameAbfrage could not
            // open the label.
            node->setFlags(node->flags() | Qt::ItemIsEditable);
        }
        const bool any = !files.isEmpty();
        // FileRun is absent here because it depends on the text of the loaded query, which
        // tvwAbfragen_NodeClick examines.
        for (const char *k : {"EditRenameAbfrage", "EditDeleteAbfrage", "FileSave"})
            setCommandEnabled(s(k), any);
        if (any) {
            QTreeWidgetItem *first = tvwAbfragen->topLevelItem(0);
            // Made current silently, then loaded once by the explicit call below. The order lets
            // currentAbfrage() name this file by the time its text is shown.
            selectNode(first);
            tvwAbfragen->scrollToItem(first);
            tvwAbfragen_NodeClick(first);
        }
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

// Loads the node's file into the editor. It and LoadAbfragen call each other: a missing file leads
// to a new list, whose first entry is loaded through here again.
void frmBerichte::tvwAbfragen_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    selectNode(node);
    try {
        sspTitle->setText(QLatin1Char(' ') + node->text(0));
        QString text;
        try {
            text = ReadAbfrageFile(G().DBPfad + node->text(0));
        } catch (const vtr::AppError &e) {
            // A missing file alone is handled here; other errors are rethrown to the outer
            // handler, which shows them and leaves the editor's text as it was.
            if (e.number() != vtr::err::FileNotFoundVb)
                throw;
            ShowNotice(this, QStringLiteral("Diese Datei konnte nicht gefunden werden. Wahrscheinlich wurde diese "
                                            "durch ein anderen Benutzer gelöscht.")
                                 + CrLf + CrLf + QStringLiteral("Das System aktualisiert jetzt Ihre Ansicht."));
            // Deletes node along with the rest of the tree, so the method has to return at once
            // without touching it.
            LoadAbfragen();
            return;
        }
        txtSQL->setPlainText(toEditor(TrimBlanks(text)));
        // A file holding nothing but blanks leaves the run command disabled.
        setCommandEnabled(QStringLiteral("FileRun"), !TrimBlanks(txtSQL->toPlainText()).isEmpty());
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

void frmBerichte::NewAbfrage()
{
    const QString name = QString::fromUtf8(NeueAbfrageName);
    // A false result means the fixed file name is already taken; the method ends before the tree
    // is changed.
    if (!CreateNeueAbfrage(G().DBPfad)) {
        vtr::ui::msgBox(QStringLiteral("Es konnte keine Datei mit dem Namen 'Neue Abfrage.sql' erstellt werden, da "
                                       "diese bereits vorhanden ist. Benennen Sie diese um und wiederholen Sie den "
                                       "Vorgang."),
                        vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, QStringLiteral("Aktion nicht möglich..."), 1,
                        this);
        return;
    }
    QIcon icon;
    icon.addPixmap(style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal);
    icon.addPixmap(style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    auto *node = new QTreeWidgetItem(tvwAbfragen, {name});
    node->setIcon(0, icon);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    selectNode(node);
    tvwAbfragen->scrollToItem(node);
    // The count includes the node just added. With an earlier query present, loading the new one
    // is enough. A count of 1 means the list was empty and LoadAbfragen had disabled rename,
    // delete and save, so the full reload is needed to enable them.
    if (tvwAbfragen->topLevelItemCount() >= 2)
        tvwAbfragen_NodeClick(node);
    else
        LoadAbfragen();
    // Works on the tree's current item, not on node, which LoadAbfragen may have deleted by now.
    RenameAbfrage();
}

void frmBerichte::SaveAbfrage()
{
    const QString name = currentAbfrage();
    if (name.isEmpty())
        return;
    // Blanks are trimmed while the text still has the editor's line feeds, and CR LF is restored
    // last. Errors pass up to mainToolBar_ToolClick.
    WriteAbfrageFile(G().DBPfad + name, fromEditor(TrimBlanks(txtSQL->toPlainText())));
}

// Opens the label for editing and returns; the file itself is renamed in
// tvwAbfragen_AfterLabelEdit once the edit ends.
void frmBerichte::RenameAbfrage()
{
    QTreeWidgetItem *node = tvwAbfragen->currentItem();
    if (!node)
        return;
    tvwAbfragen->setFocus();
    tvwAbfragen->editItem(node, 0);
}

bool frmBerichte::tvwAbfragen_AfterLabelEdit(const QString &newLabel)
{
    QTreeWidgetItem *node = tvwAbfragen->currentItem();
    // An emptied label counts as a cancelled edit: a file named ".sql" alone
    // would be hidden on this system and drop out of the list.
    if (!node || newLabel.isEmpty())
        return false;
    try {
        const QString name = AbfrageFileName(newLabel);
        // The node's text must still be the old name here, since it tells which file to rename.
        // The file goes first and the label follows on success, so a refused name or an error
        // leaves tree and folder in agreement.
        if (!RenameAbfrageFile(G().DBPfad, node->text(0), name)) {
            ShowNotice(this, QStringLiteral("Es existiert bereits eine Abfrage mit diesen Namen."));
            return false;
        }
        node->setText(0, name);
        // The heading names the query shown, under its new name.
        sspTitle->setText(QLatin1Char(' ') + name);
        return true;
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
        return false;
    }
}

void frmBerichte::DeleteAbfrage()
{
    const QString name = currentAbfrage();
    if (name.isEmpty())
        return;
    if (vtr::ui::msgBox(QStringLiteral("Möchten Sie diese Abfrage wirklich löschen?"), vtr::ui::Buttons::YesNo,
                        vtr::ui::Icon::Question, SystemMessageTitle, 1, this)
        != vtr::ui::Answer::Yes)
        return;
    const QString path = G().DBPfad + name;
    // A file that is already gone counts as deleted. An existing one that cannot be removed raises
    // error 75, which mainToolBar_ToolClick shows, and the list is not reloaded.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw vtr::AppError(75, QStringLiteral("frmBerichte"),
                            QStringLiteral("Fehler beim Zugriff auf Pfad/Datei: ") + path);
    LoadAbfragen();
}

// ---------------------------------------------------------------------------
// Runs and results

void frmBerichte::RunAbfrage()
{
    // Runs what the editor holds, saved or not; the query file is not read.
    const QString text = TrimBlanks(txtSQL->toPlainText());
    if (!IstAuswahlAbfrage(text)) {
        ShowNotice(this, QStringLiteral("Dieser Abfragetyp kann nicht verarbeitet werden. Es sind nur Auswahlabfragen "
                                        "zulässig."));
        return;
    }
    // The lambda asks the user for the values through a dialog. No statement comes back when the
    // run is to be dropped, and since the grid has not been cleared yet, the previous result stays
    // visible.
    const std::optional<AbfrageStatement> statement =
        FillPlaceholders(fromEditor(text), [this](int modus) { return AskBerichteDialog(modus, this); });
    if (!statement)
        return;
    // Created after the placeholder dialogs, so they do not appear under the wait pointer.
    WaitPointer wait;
    try {
        // Emptied before the query runs, so a failed run cannot be mistaken for the previous
        // result.
        mainSpread->setMaxCols(0);
        mainSpread->setMaxRows(0);
        // BerichtDatenbank is null after a branch could not be opened. Throwing here sends that
        // case through the same message as a failing query.
        if (!BerichtDatenbank || !BerichtDatenbank->isOpen())
            throw vtr::AppError(91, QStringLiteral("frmBerichte"),
                                QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        FillResultGrid(*mainSpread, LeseAbfrageErgebnis(*BerichtDatenbank, *statement), G().DecimalStellen,
                       G().VKPreisFormat);
        // A query that succeeds without finding rows disables the result commands, as there is
        // nothing to export, print or copy.
        const bool rows = mainSpread->MaxRows() > 0;
        for (const char *k : {"FileExport", "FilePrint", "EditCopy", "EditSelectAll"})
            setCommandEnabled(s(k), rows);
    } catch (const vtr::AppError &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        vtr::ui::msgBox(QStringLiteral("Fehlercode: ") + QString::number(e.number()) + CrLf + CrLf
                            + AbfrageFehlerText(e.number(), e.description()),
                        vtr::ui::Buttons::OK, vtr::ui::Icon::Information, QStringLiteral("Abfragefehler..."), 1, this);
    }
}

void frmBerichte::ExportErgebnis()
{
    vtr::ui::FileRequest request;
    request.mode = vtr::ui::FileDialogMode::Save;
    request.title = QStringLiteral("Exportiern");
    request.filter = QStringLiteral("Excel Datei    (*.xls)|*.xls|Html Datei (*.html)|*.html");
    request.fileName = QStringLiteral("unbenannt");
    request.initDir = G().DBPfad;
    request.owner = this;
    QString file;
    try {
        file = vtr::ui::fileDialog(request);
    } catch (const vtr::AppError &e) {
        // Cancelling the dialog arrives as an exception and ends the export quietly; other errors
        // go on to mainToolBar_ToolClick.
        if (e.number() == vtr::err::DialogCancelled)
            return;
        throw;
    }
    WaitPointer wait;
    const QString log = G().DBPfad + QStringLiteral("export.log");
    // The dialog tells the name only: a name ending in ".html" or ".htm" is
    // the HTML choice, every other the spreadsheet.
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The suffix is already in lower case, so "Umsatz.HTM" is exported as HTML, while "Umsatz.xls"
    // and a bare "Umsatz" go to the spreadsheet export.
    const bool html = suffix == QLatin1String("html") || suffix == QLatin1String("htm");
    const bool ok = html ? mainSpread->exportToHTML(file, false, log)
                         : mainSpread->exportToExcel(file, QStringLiteral("Tabelle 1"), log);
    if (!ok) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        vtr::ui::msgBox(QStringLiteral("Beim Speichern der Ergebnismenge ist ein Fehler aufgetreten."),
                        vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, SystemMessageTitle, 1, this);
    }
}

void frmBerichte::PrintErgebnis()
{
    vtr::print::PrintSurface surface;
    // Prints on the default printer without asking. The text passed along is the current query's
    // file name, or "Berichte" when no node is current.
    surface.setDevice(vtr::print::printers().defaultPrinterName());
    mainSpread->print(surface, currentAbfrage().isEmpty() ? QStringLiteral("Berichte") : currentAbfrage());
}

void frmBerichte::CopyErgebnis()
{
    mainSpread->clipboardCopy();
}

void frmBerichte::SelectAllErgebnis()
{
    // Coordinates are column before row and start at 1: a result of 3 columns and 10 rows is
    // selected as (1, 1, 3, 10).
    mainSpread->selectBlock(1, 1, mainSpread->MaxCols(), mainSpread->MaxRows());
    mainSpread->setFocus();
}

void frmBerichte::InsertPlaceholder(const QString &placeholder)
{
    txtSQL->setFocus();
    // Inserts at the cursor and replaces selected text. The trailing blank added by
    // mainToolBar_ToolClick separates the placeholder from what follows.
    txtSQL->insertPlainText(placeholder);
}

// ---------------------------------------------------------------------------
// Branches

void frmBerichte::LoadFilialen()
{
    QStringList files;
    try {
        // The folder is ensured before it is listed. Both calls come ahead of clearBandItems, so
        // an error leaves the menu usable.
        EnsureFilialenFolder(G().AppPfad);
        files = ListFilialen(G().AppPfad);
    } catch (const vtr::AppError &e) {
        // The menu keeps what it held.
        ShowErrorMessage(this, e);
        return;
    }
    const QString band = QStringLiteral("popFilialen");
    mainToolBar->clearBandItems(band);
    vtr::ui::Tool item(NewKey, QStringLiteral("Verbindung mit neuer Filiale herstellen"), 300);
    item.checked = filialeChecked_ == NewKey;
    mainToolBar->addBandItem(band, item);
    vtr::ui::Tool lokal(LokalKey, QStringLiteral("Lokale Datenbank verwenden"), 301);
    lokal.beginGroup = true;
    lokal.checked = filialeChecked_ == LokalKey;
    mainToolBar->addBandItem(band, lokal);
    for (int i = 0; i < files.size(); ++i) {
        // The key is the full file name, which OpenFiliale needs, while the caption drops the last
        // four characters. The last argument counts up from 400, so the second branch gets 401.
        // chopped() requires names of at least four characters.
        vtr::ui::Tool branch(files.at(i), files.at(i).chopped(4), 400 + i);
        branch.beginGroup = i == 0;
        // The entries are built anew, so the check mark is restored from filialeChecked_.
        branch.checked = filialeChecked_ == files.at(i);
        mainToolBar->addBandItem(band, branch);
    }
}

void frmBerichte::OpenFiliale(const QString &key)
{
    WaitPointer wait;
    // Release the report database; a branch's closes with it, the main
    // database stays open in the global data block.
    if (BerichtDatenbank && filialeOpen_)
        BerichtDatenbank->close();
    // Pointer and flag are reset before the new database is tried. If the password is cancelled or
    // opening fails, no database is left, and RunAbfrage reports that instead of querying the
    // previous one.
    BerichtDatenbank.reset();
    filialeOpen_ = false;
    QString caption;
    try {
        if (key == LokalKey) {
            // Shares the main database. filialeOpen_ stays false, which keeps this window from
            // closing it later.
            BerichtDatenbank = G().Datenbank;
            caption = QStringLiteral("Berichte - [Lokale Datenbank]");
        } else {
            const QString path = FilialeDBPath(G().AppPfad, key);
            const std::optional<QString> password = FilialePassword(G().AppPfad, key, path, this);
            // No password means the user gave up: the method returns without an error message.
            if (!password)
                return;
            BerichtDatenbank = OpenFilialeDatabase(path, *password);
            // Set after the open succeeded, so the flag is never true without a branch database to
            // close.
            filialeOpen_ = true;
            // The title shows the key without its last four characters. std::min keeps the length
            // valid: a key of two characters gives an empty name instead of breaking the
            // precondition of chopped().
            caption = QStringLiteral("Berichte - [") + key.chopped(std::min<qsizetype>(4, key.size())) +
                      QLatin1Char(']');
        }
    } catch (const vtr::AppError &e) {
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowErrorMessage(this, e);
        return;
    }
    setWindowTitle(caption);
    filialeChecked_ = key;
    const QString band = QStringLiteral("popFilialen");
    // Copies of the entries are gathered first, because clearing the band removes the originals.
    // Adding them back in the same order leaves the menu unchanged apart from the check mark,
    // which just the entry with this key receives.
    QList<vtr::ui::Tool> items;
    for (const QString &k : mainToolBar->bandKeys(band))
        if (auto entry = mainToolBar->bandEntry(band, k)) {
            entry->checked = k == key;
            items << *entry;
        }
    mainToolBar->clearBandItems(band);
    for (const vtr::ui::Tool &t : items)
        mainToolBar->addBandItem(band, t);
}

// ---------------------------------------------------------------------------
// Window events

bool frmBerichte::eventFilter(QObject *watched, QEvent *event)
{
    // A key the bar accepts is swallowed here, so the editor or tree does not act on it as well.
    if (event->type() == QEvent::KeyPress && offerKeyToBar(static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::Resize) {
        if (watched == sspBG)
            sspBG_Resize();
        else if (watched == sspBG_Detail)
            sspBG_Detail_Resize();
    }
    // Resize events are passed on after the children have been placed, so the watched panels still
    // handle them normally.
    return QWidget::eventFilter(watched, event);
}

void frmBerichte::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Needed besides the filter on sspBG because the splitter's width is derived from the width of
    // the window itself.
    sspBG_Resize();
}

void frmBerichte::sspBG_Resize()
{
    // Width comes from the window, height from the panel. With the offset of 60 twips used below,
    // 180 leaves 120 on the right and the 120 taken from the height leaves 60 at the bottom. A
    // size of zero or less keeps the last geometry.
    const int w = width() - twips(180);
    const int h = sspBG->height() - twips(120);
    if (w > 0 && h > 0)
        mainSplitter->setGeometry(twips(60), twips(60), w, h);
}

void frmBerichte::sspBG_Detail_Resize()
{
    const int w = sspBG_Detail->width();
    const int h = sspBG_Detail->height() - twips(450);
    // The title gets 420 of the top 450 twips, which leaves a gap of 30 above the editor. In a
    // panel of 450 twips or less the editor keeps its last geometry.
    sspTitle->setGeometry(0, 0, w, twips(450) - twips(30));
    if (h > 0)
        txtSQL->setGeometry(0, twips(450), w, h);
}

// ---------------------------------------------------------------------------

void RegisterBerichteWindow()
{
    setWindowOpener(Area::Berichte, backOfficeOpener<frmBerichte>());
}
