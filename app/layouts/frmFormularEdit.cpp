/*
 * Lets the user edit a print layout in a property list on the left while a sample document on the
 * right follows each change. The store mainProperty is the centre: LoadFormular fills it from the
 * file, the property view edits it, and its valueChanged signal leads through
 * mainProperty_ValueChanged to RefreshPreview, which draws on mainPrinter for the preview to show.
 * Which file, kind of layout and printer are meant comes from the global FormularEditRecord, which
 * must be filled in before the dialog is built. m_changed records unsaved edits, and queryClose
 * asks about them on every way out.
 */
#include "app/layouts/frmFormularEdit.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/layouts/Vorlagen.h"
#include "app/layouts/Vorschau.h"
#include "platform/ui/Events.h"
#include "platform/base/AppError.h"
#include "platform/print/PrintPreview.h"
#include "platform/print/PrintSurface.h"
#include "platform/print/Printers.h"
#include "platform/proplist/PropertyList.h"
#include "platform/proplist/PropertyListView.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Twips.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using vtr::ui::Answer;
using vtr::ui::Buttons;
using vtr::ui::Icon;

namespace {

// Shared by the save command and queryClose, so a failed save reads the same in both.
const QString NichtGespeichert =
    QStringLiteral("Die von Ihnen vorgenommenen Änderungen konnten nicht gespeichert werden.");

// The A4 layouts that gain the order-number column when it is missing
// (exact letter case, as the catalogue names them).
bool istA4Beleg(const QString &vorlage)
{
    for (const char *name : {"Rechnung.pld", "Angebot.pld", "Lieferschein.pld", "Quittung.pld"})
        if (vorlage == QLatin1String(name))
            return true;
    return false;
}

} // namespace

// Builds tool bar, store, surface, the two views and the status bar, and loads the layout last,
// because LoadFormular uses all of them.
frmFormularEdit::frmFormularEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFormularEdit"));
    setWindowTitle(QStringLiteral("Formulareditor"));
    // Naming the flags replaces the default set: the window can be maximised but gets no minimise
    // button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    mainToolBar = new vtr::ui::ToolBar(this);
    mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    struct T { const char *key, *caption; };
    // Runs on through all tools: 1 to 4 for the commands, 5 for the file menu.
    int id = 1;
    for (const T &t : {T{"FileBackup", "&Zurücksetzen"}, T{"FileSave", "&Speichern"},
                       T{"FilePrint", "Testseite &drucken"}, T{"FileExit", "Programm b&eenden"}})
        mainToolBar->defineTool(vtr::ui::Tool(QString::fromUtf8(t.key), QString::fromUtf8(t.caption), id++));
    vtr::ui::Tool datei(QStringLiteral("mnuDatei"), QStringLiteral("&Datei"), id++);
    // Links the menu entry to the band that opens below it; the text must match the key of the
    // popup band added further down.
    datei.subBand = QStringLiteral("popDatei");
    mainToolBar->defineTool(datei);
    mainToolBar->addBand(QStringLiteral("mnuBar"), QStringLiteral("Menüs"), vtr::ui::BandKind::Menu);
    mainToolBar->addBand(QStringLiteral("popDatei"), QStringLiteral("Datei"), vtr::ui::BandKind::Popup);
    mainToolBar->addBand(QStringLiteral("Standard"), QStringLiteral("Datei"), vtr::ui::BandKind::ToolBar);
    mainToolBar->addToolToBand(QStringLiteral("mnuBar"), datei.key);
    for (const char *key : {"FileBackup", "FileSave", "FilePrint", "FileExit"})
        mainToolBar->addToolToBand(QStringLiteral("popDatei"), QString::fromUtf8(key));
    // The tool bar shows the captions without their access keys.
    for (const char *key : {"FileBackup", "FileSave", "FilePrint"})
        mainToolBar->addToolToBand(QStringLiteral("Standard"), QString::fromUtf8(key));
    // A QDialog has no menu bar of its own, so the layout holds it above the other widgets.
    outer->setMenuBar(mainToolBar->createMenuBar(QStringLiteral("mnuBar"), this));
    QToolBar *standard = mainToolBar->createToolBar(QStringLiteral("Standard"), this);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_BrowserReload, QStyle::SP_DialogSaveButton,
                                            QStyle::SP_FileIcon};
    const QStringList kurz = {QStringLiteral("Zurücksetzen"), QStringLiteral("Speichern"), QStringLiteral("Drucken")};
    // The icons and short names are matched to the actions by position, in the order the
    // "Standard" band was filled. The limit of 3 is the length of both lists; a further tool needs
    // an entry in each and a higher limit.
    for (int i = 0; i < standard->actions().size() && i < 3; ++i) {
        standard->actions()[i]->setIcon(style()->standardIcon(icons[i]));
        standard->actions()[i]->setToolTip(kurz[i]);
    }
    standard->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    outer->addWidget(standard);
    connect(mainToolBar, &vtr::ui::ToolBar::toolClick, this, &frmFormularEdit::mainToolBar_ToolClick);

    mainProperty = new vtr::proplist::PropertyList(this);
    mainProperty->setObjectName(QStringLiteral("mainProperty"));
    mainPrinter = new vtr::print::PrintSurface(this);
    mainPrinter->setObjectName(QStringLiteral("mainPrinter"));

    mainSplitter = new QSplitter(Qt::Horizontal, this);
    mainSplitter->setObjectName(QStringLiteral("mainSplitter"));
    mainPropertyView = new vtr::proplist::PropertyListView(mainSplitter);
    mainPropertyView->setObjectName(QStringLiteral("mainPropertyView"));
    mainPropertyView->setStore(mainProperty);
    mainPropertyView->setSeparatorKeys(VorlagenTrennlinieNach());
    mainPropertyView->setMultiLineKeys({QStringLiteral("schlusstext_text")});
    mainPrinterView = new vtr::print::PrintPreview(mainSplitter);
    mainPrinterView->setObjectName(QStringLiteral("mainPrinterView"));
    mainPrinterView->setSurface(mainPrinter);
    // Extra width goes to the preview when the dialog grows; the property list keeps its size.
    mainSplitter->setStretchFactor(0, 0);
    mainSplitter->setStretchFactor(1, 1);
    // The two widths add up to the 14400 twips the dialog is resized to below, a split of 3 to 5.
    mainSplitter->setSizes({vtr::ui::twips(5400), vtr::ui::twips(9000)});
    outer->addWidget(mainSplitter, 1);
    connect(mainSplitter, &QSplitter::splitterMoved, this, [this] { mainPrinter->refresh(); });

    mainStatusBar = new QStatusBar(this);
    mainStatusBar->setObjectName(QStringLiteral("mainStatusBar"));
    panelMessage = new QLabel(mainStatusBar);
    panelMessage->setObjectName(QStringLiteral("Message"));
    panelDate = new QLabel(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), mainStatusBar);
    panelDate->setObjectName(QStringLiteral("Date"));
    panelTime = new QLabel(QTime::currentTime().toString(QStringLiteral("HH:mm")), mainStatusBar);
    panelTime->setObjectName(QStringLiteral("Time"));
    mainStatusBar->addWidget(panelMessage, 1);
    mainStatusBar->addPermanentWidget(panelDate);
    mainStatusBar->addPermanentWidget(panelTime);
    outer->addWidget(mainStatusBar);

    // Connected before the first load, so changes signalled while loading also reach the handler
    // and mark the layout as edited; LoadFormular clears that mark at its end.
    connect(mainProperty, &vtr::proplist::PropertyList::valueChanged, this,
            &frmFormularEdit::mainProperty_ValueChanged);
    resize(vtr::ui::twips(14400), vtr::ui::twips(10000));

    // An exception leaving the constructor would destroy the half-built dialog, so it is shown
    // here and the window still opens.
    try {
        LoadFormular();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

frmFormularEdit::~frmFormularEdit() = default;

// Worked out from the global record on each call. Load, save and messages agree on one file only
// as long as nobody changes that record while the editor is open.
QString frmFormularEdit::pfad() const { return VorlagenPfad(G().DBPfad, G().FormularEditRecord.Vorlage); }

void frmFormularEdit::LoadFormular()
{
    // The normal pointer afterwards, also when the settings dialog set the
    // busy one before it opened the editor.
    vtr::ui::HourglassScope zeiger;
    // A reference to the live record, not a copy.
    const FormularEditRecordType &r = G().FormularEditRecord;
    try {
        // This is also the way "Zurücksetzen" works: unsaved edits are dropped without a question
        // and the file is read again.
        mainProperty->reset();
        if (!LoadVorlage(*mainProperty, pfad())) {
            // The view has to follow the store after a failed load too, or it would go on showing
            // rows of the previous state.
            mainPropertyView->rebuild();
            vtr::ui::msgBox(VorlageLadeFehler(pfad(), QStringLiteral("Die Druckvorlage konnte nicht geöffnet werden.")),
                            Buttons::OK,
                            Icon::Critical, SystemMessageTitle, 1, this);
            // Without a loaded layout, saving would write the store as it stands over the file,
            // and there is no sample page to print.
            mainToolBar->setToolEnabled(QStringLiteral("FileSave"), false);
            mainToolBar->setToolEnabled(QStringLiteral("FilePrint"), false);
            return;
        }
        // Brings older A4 layouts up to date. The new column starts with width 0.0 and is saved at
        // once, so the next load finds the key and skips this step. Should that save fail, the
        // item still exists in memory and the next load adds it again.
        if (istA4Beleg(r.Vorlage) && !mainProperty->contains(QStringLiteral("tabelle_bestellnummer_width"))) {
            vtr::proplist::Item &item = mainProperty->add(
                QStringLiteral("tabelle_bestellnummer_width"), QStringLiteral("Breite Bestell-Nr"),
                vtr::proplist::ItemType::Number, 0.0, QStringLiteral("Breite des Feldes Bestellnummer"),
                QStringLiteral("tabelle_anzahl_width"));
            item.setDefaultValue(0.0);
            item.setFormat(QStringLiteral("0.0 cm"));
            SaveFormular();
            vtr::ui::doEvents();
        }
        // Comes after the possible new item, so its row is in the view as well.
        mainPropertyView->rebuild();
        panelMessage->setText(pfad());
        RefreshPreview();
        // Placed after the preview on purpose: fillPrinterFonts throws when the printer is not
        // installed, and the sample page is drawn by then. The steps below are skipped in that
        // case and the error is shown.
        if (r.Art >= 1 && r.Art <= 3)
            fillPrinterFonts();
        if (mainProperty->count() >= 2)
            mainPropertyView->select(mainProperty->itemAt(2).key());
        mainPropertyView->setFocus();
        // Done last, so changes signalled during loading do not count as edits by the user.
        m_changed = false;
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Offers the font families as choices for page_fontname. The old choices are cleared before the
// printer is checked, so a printer that is not installed leaves an empty list rather than an
// outdated one.
void frmFormularEdit::fillPrinterFonts()
{
    vtr::proplist::Item &item = mainProperty->item(QStringLiteral("page_fontname"));
    item.clearChoices();
    mainPropertyView->refresh();
    const QString drucker = G().FormularEditRecord.Drucker;
    if (!vtr::print::printers().printerNames().contains(drucker))
        throw vtr::AppError(vtr::err::DeviceUnavailable, objectName(),
                            QStringLiteral("Der Drucker \"%1\" ist nicht installiert.").arg(drucker));
    // Our printers draw with the fonts of the system, so those are the
    // printer's fonts.
    for (const QString &family : QFontDatabase::families())
        item.addChoice(family, family);
    mainPropertyView->refresh();
}

// Reports failure as false whether SaveVorlage returns it or throws; the reason is dropped, and
// telling the user is left to the caller.
bool frmFormularEdit::SaveFormular()
{
    try {
        return SaveVorlage(*mainProperty, pfad());
    } catch (const std::exception &) {
        return false;
    }
}

// Picks the drawing by the kind of layout. An unknown kind draws nothing, and the surface keeps
// what it had.
void frmFormularEdit::RefreshPreview()
{
    switch (G().FormularEditRecord.Art) {
    case VorlageA4: PreviewFormular(); break;
    case VorlageKassenbon: PreviewKassenbon(); break;
    case VorlageGutschein: PreviewGutschein(); break;
    case VorlageKassenabschluss: PreviewKassenabschluss(); break;
    case VorlageWarenankauf: PreviewWarenankauf(); break;
    default: break;
    }
}

// These two drawings take no printer-font flag, so they share one signature and can be passed to
// meldeSchlicht as function pointers. The other three also fill in PrinterFont and have their own
// methods.
void frmFormularEdit::PreviewFormular() { meldeSchlicht(&ZeichneFormularVorschau); }
void frmFormularEdit::PreviewWarenankauf() { meldeSchlicht(&ZeichneWarenankaufVorschau); }

// Runs one drawing and shows a failure as "number - text" in a plain box instead of through
// ShowErrorMessage.
void frmFormularEdit::meldeSchlicht(void (*zeichne)(const vtr::proplist::PropertyList &, vtr::print::PrintSurface &,
                                                    const VorschauDaten &))
{
    // The factors are globals that the drawing code multiplies lengths by, so they are set before
    // each drawing rather than relied on: 2 cm become 1088 units.
    CmFaktor = 544.0f;
    CmFaktorPapier = 480.0f;
    try {
        zeichne(*mainProperty, *mainPrinter, VorschauDaten::fromGlobalData());
    } catch (const vtr::AppError &e) {
        // An AppError brings its own number; other exceptions have none and are shown below with
        // that of InvalidProcedureCall.
        vtr::ui::msgBox(QString::number(e.number()) + QStringLiteral(" - ") + e.description(), Buttons::OK,
                        Icon::None, QString(), 1, this);
    } catch (const std::exception &e) {
        vtr::ui::msgBox(QString::number(vtr::err::InvalidProcedureCall) + QStringLiteral(" - ")
                            + QString::fromUtf8(e.what()),
                        Buttons::OK, Icon::None, QString(), 1, this);
    }
}

void frmFormularEdit::PreviewKassenbon()
{
    CmFaktor = 544.0f;
    CmFaktorPapier = 480.0f;
    try {
        // The sample data is gathered anew for each drawing. PrinterFont goes in by reference and
        // is set by the drawing from the layout.
        ZeichneKassenbonVorschau(*mainProperty, *mainPrinter, VorschauDaten::fromGlobalData(), PrinterFont);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmFormularEdit::PreviewGutschein()
{
    CmFaktor = 544.0f;
    CmFaktorPapier = 480.0f;
    try {
        ZeichneGutscheinVorschau(*mainProperty, *mainPrinter, VorschauDaten::fromGlobalData(), PrinterFont);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmFormularEdit::PreviewKassenabschluss()
{
    CmFaktor = 544.0f;
    CmFaktorPapier = 480.0f;
    try {
        ZeichneKassenabschlussVorschau(*mainProperty, *mainPrinter, VorschauDaten::fromGlobalData(), PrinterFont);
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}


// Reacts to any edited value: first adjusts which rows are visible, then marks the layout as
// changed and redraws.
void frmFormularEdit::mainProperty_ValueChanged(const QString &key)
{
    try {
        const QVariant wert = mainProperty->value(key);
        if (key == QLatin1String("page_size")) {
            // Width and height are shown for page size 3 and hidden for the others. Layouts
            // without these keys are passed over.
            const bool frei = VorlageZahl(wert) == 3;
            for (const char *k : {"page_width", "page_height"})
                if (mainProperty->contains(QString::fromUtf8(k)))
                    mainProperty->item(QString::fromUtf8(k)).setVisible(frei);
            mainPropertyView->refresh();
        } else if (key == QLatin1String("page_useprinterfont")) {
            const bool drucker = VorlageJa(wert);
            // Shows the rows that the till drawings read: page_font without a printer font, name
            // and size with one.
            mainProperty->item(QStringLiteral("page_font")).setVisible(!drucker);
            mainProperty->item(QStringLiteral("page_fontname")).setVisible(drucker);
            mainProperty->item(QStringLiteral("page_fontsize")).setVisible(drucker);
            mainPropertyView->refresh();
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
    // Outside the try block, so the edit counts and the preview is redrawn even if adjusting the
    // rows failed.
    m_changed = true;
    RefreshPreview();
}

// Menu and tool bar both arrive here; the keys must match those defined in the constructor.
void frmFormularEdit::mainToolBar_ToolClick(const vtr::ui::ToolClick &click)
{
    try {
        if (click.key == QLatin1String("FileBackup")) {
            LoadFormular();
        } else if (click.key == QLatin1String("FileSave")) {
            // The mark is cleared on success only. After a failed save it stays set, and closing
            // asks again.
            if (SaveFormular())
                m_changed = false;
            else
                vtr::ui::msgBox(NichtGespeichert, Buttons::OK, Icon::Critical, SystemMessageTitle, 1, this);
        } else if (click.key == QLatin1String("FilePrint")) {
            // Prints the sample document as the last preview left it on the surface; nothing is
            // redrawn here.
            mainPrinter->printDoc();
        } else if (click.key == QLatin1String("FileExit")) {
            // Goes through closeEvent and therefore asks about unsaved changes.
            close();
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

// Returns true when the dialog may close: nothing changed, the user declined to save, or the save
// succeeded.
bool frmFormularEdit::queryClose()
{
    if (!m_changed)
        return true;
    const Answer a = vtr::ui::msgBox(
        QStringLiteral("Sie haben Änderungen an der Vorlage vorgenommen. Möchten Sie diese jetzt speichern?"),
        Buttons::YesNo, Icon::Question, QStringLiteral("Speichern..."), 1, this);
    if (a != Answer::Yes) {
        // Declining drops the edits, and clearing the mark keeps a later call from asking again.
        m_changed = false;
        return true;
    }
    if (SaveFormular())
        return true;
    vtr::ui::msgBox(NichtGespeichert, Buttons::OK, Icon::Critical, SystemMessageTitle, 1, this);
    // Keeps the dialog open so the edits are not lost with it.
    return false;
}

void frmFormularEdit::closeEvent(QCloseEvent *event)
{
    if (queryClose())
        event->accept();
    else
        event->ignore();
}

// Escape reaches a QDialog through reject rather than through a close event, so the question has
// to be asked here as well.
void frmFormularEdit::reject()
{
    if (queryClose())
        QDialog::reject();
}

void frmFormularEdit::keyPressEvent(QKeyEvent *event)
{
    // The tool bar gets first choice for its shortcuts. What it does not take goes to QDialog,
    // which handles Escape.
    if (mainToolBar->offerKey(*event))
        return;
    QDialog::keyPressEvent(event);
}

// The editor lives on the stack, so it is destroyed as soon as runModal returns.
// FormularEditRecord must be set before the call, since the constructor loads the layout at once.
void OpenFormularEdit(QWidget *owner)
{
    frmFormularEdit editor(owner);
    vtr::ui::runModal(editor);
}

