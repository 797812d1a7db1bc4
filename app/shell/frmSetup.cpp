#include "app/shell/frmSetup.h"
#include "app/kit/DialogControls.h"

#include "app/core/DatabaseOpen.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/core/Settings.h"
#include "app/shell/ButtonBar.h"
#include "app/layouts/frmFormularEdit.h"
#include "app/shell/SetupCatalogue.h"
#include "app/kit/WindowOpeners.h"
#include "app/till/devices/CustomerDisplay.h"
#include "components/bars/VTRNTitleBar.h"
#include "components/wizard/ControlDesign.h"
#include "platform/ui/Events.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/print/Printers.h"
#include "platform/serial/CommControl.h"
#include "platform/serial/SerialErrors.h"
#include "platform/terminal/ZvtTerminal.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {

const QString kGlobal = QStringLiteral("GLOBAL");
const QString kService = QStringLiteral("SERVICE");
const QString kDrucker = QStringLiteral("DRUCKER");
const QString kFirma = QStringLiteral("FIRMA");
const QString kLCD = QStringLiteral("KundenLCD");
const QString kLade = QStringLiteral("KassenLade");
const QString kFunction = QStringLiteral("KassenFunction");
const QString kEC = QStringLiteral("ECTerminal");

std::function<void(QWidget *)> &formularEditOpener()
{
    static std::function<void(QWidget *)> opener;
    return opener;
}

template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QComboBox *list(QWidget *parent, const char *name, const QStringList &entries = {})
{
    auto *c = named(new QComboBox(parent), name);
    c->setEditable(false); // a fixed drop-down list
    c->addItems(entries);
    return c;
}

// Refuses a port number that the system does not have (stop icon).
void portNotAvailable(QWidget *owner)
{
    vtr::ui::msgBox(QStringLiteral("Sie haben eine Anschlußnummer gewählt, welche nicht in Ihrem System verfügbar "
                                   "ist."),
                    vtr::ui::Buttons::OK, vtr::ui::Icon::Critical, SystemMessageTitle, 1, owner);
}

// Shows the error box for an error that the step did not expect.
void unexpected(QWidget *owner, const std::exception &e)
{
    if (const auto *a = dynamic_cast<const vtr::AppError *>(&e))
        ShowErrorMessage(owner, *a);
    else
        ShowErrorMessage(owner, vtr::err::InvalidProcedureCall, owner->objectName(), QString::fromUtf8(e.what()));
}

// Runs a device test: a port number the system does not have is refused
// with its own message, any other failure shows the error box.
void runDeviceTest(QWidget *owner, const std::function<void()> &test)
{
    try {
        test();
    } catch (const vtr::AppError &e) {
        if (e.number() == vtr::serial::err::InvalidPortNumber)
            portNotAvailable(owner);
        else
            ShowErrorMessage(owner, e);
    } catch (const std::exception &e) {
        unexpected(owner, e);
    }
}

} // namespace

void frmSetup::setFormularEditOpener(std::function<void(QWidget *owner)> opener)
{
    formularEditOpener() = std::move(opener);
}

frmSetup::frmSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Konfiguration..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_mainCom = std::make_unique<vtr::serial::CommControl>(G().Geraete);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, twips(120), twips(120));
    mainButtonBar = named(new ButtonBar(this), "mainButtonBar");
    mainButtonBar->setGroupCaption(QStringLiteral("Ansicht"));
    mainButtonBar->setFixedWidth(twips(2700));
    // The item of the pane shown stands out.
    mainButtonBar->setStyleSheet(mainButtonBar->styleSheet()
                                 + QStringLiteral("QToolButton:checked { background: #6A6A6A; "
                                                  "border: 1px inset #404040; }"));
    const struct {
        const char *key, *caption;
        QStyle::StandardPixmap icon;
    } items[] = {
        {"Global", "Allgemeine Einstellungen", QStyle::SP_ComputerIcon},
        {"Firma", "Firmendaten", QStyle::SP_DirHomeIcon},
        {"Colors", "Farbschemen", QStyle::SP_DesktopIcon},
        {"Geraete", "Gerätesteuerung", QStyle::SP_DriveHDIcon},
        {"KassenFunction", "Kassenfunktionen", QStyle::SP_FileDialogListView},
    };
    for (const auto &i : items) {
        const QString key = QLatin1String(i.key);
        const QString caption = QString::fromUtf8(i.caption);
        mainButtonBar->addItem(key, caption, caption, style()->standardIcon(i.icon));
        mainButtonBar->item(key)->setCheckable(true);
        m_captions.insert(key, caption);
    }
    outer->addWidget(mainButtonBar);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(twips(120), twips(120), 0, 0);
    outer->addLayout(right, 1);
    sspTitle = named(new QLabel(this), "sspTitle");
    sspTitle->setFixedHeight(twips(420));
    sspTitle->setStyleSheet(QStringLiteral("QLabel { background: #808080; color: white; font-weight: bold; "
                                           "border: 1px inset #404040; }"));
    right->addWidget(sspTitle);

    sspGlobal = named(new QWidget(this), "sspGlobal");
    sspFirma = named(new QWidget(this), "sspFirma");
    sspColors = named(new QWidget(this), "sspColors");
    sspGeraete = named(new QWidget(this), "sspGeraete");
    sspKassenFunction = named(new QWidget(this), "sspKassenFunction");
    buildGlobal();
    buildFirma();
    buildColors();
    buildGeraete();
    buildKassenFunction();
    for (QWidget *p : {sspGlobal, sspFirma, sspColors, sspGeraete, sspKassenFunction}) {
        p->setMinimumSize(twips(7800), twips(5400));
        p->hide();
        right->addWidget(p, 1);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = named(new QPushButton(QStringLiteral("&Speichern"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("A&bbrechen"), this), "cmdCancel");
    for (QPushButton *b : {cmdOK, cmdCancel}) {
        b->setFixedSize(twips(1500), twips(375));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);

    connect(mainButtonBar, &ButtonBar::ItemClick, this, &frmSetup::mainButtonBar_ItemClick);
    connect(cmdDBPath, &QPushButton::clicked, this, &frmSetup::chooseDatabase);
    connect(cmdEditFormular, &QPushButton::clicked, this, &frmSetup::editFormular);
    connect(cmdLCDTest, &QPushButton::clicked, this, &frmSetup::lcdTest);
    connect(cmdLadeTest, &QPushButton::clicked, this, &frmSetup::ladeTest);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetup::save);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetup::cancel);
    // Choosing "LPT: 1" proposes the opening code of the usual drawers.
    connect(cboKassenLade, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index == 10)
            txtCodeLade->setText(QStringLiteral("112"));
    });
    // The gross-price switch changes the running setting at each click.
    connect(chkPrintBruttoToFormular, &QCheckBox::toggled, this,
            [](bool on) { G().PrintBruttoToFormular = on; });
    txtHalfSteuersatz->installEventFilter(this);
    txtFullSteuersatz->installEventFilter(this);
    for (QLineEdit *f : {txtHalfSteuersatz, txtFullSteuersatz, txtDecimalStellen, txtDecimalStellenEK})
        MakeAmountField(f, AmountKeys::Any); // keys filtered above or checked on saving

    // A fixed frame as large as the largest pane needs.
    QSize frame;
    const QList<QWidget *> panes{sspGlobal, sspFirma, sspColors, sspGeraete, sspKassenFunction};
    for (QWidget *shown : panes) {
        for (QWidget *p : panes)
            p->setVisible(p == shown);
        frame = frame.expandedTo(sizeHint());
    }
    for (QWidget *p : panes)
        p->hide();
    setFixedSize(frame);

    load();
}

frmSetup::~frmSetup() = default;

void frmSetup::buildGlobal()
{
    auto *g = new QGridLayout(sspGlobal);
    g->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    g->addWidget(new QLabel(QStringLiteral("Datenbankpfad"), sspGlobal), 0, 0);
    auto *path = new QHBoxLayout;
    txtDBPath = makeField(sspGlobal, "txtDBPath");
    txtDBPath->setMinimumWidth(twips(4500));
    path->addWidget(txtDBPath, 1);
    cmdDBPath = named(new QPushButton(QStringLiteral("Durch&suchen"), sspGlobal), "cmdDBPath");
    path->addWidget(cmdDBPath);
    g->addLayout(path, 0, 1, 1, 3);

    txtHalfSteuersatz = makeField(sspGlobal, "txtHalfSteuersatz", 4);
    txtFullSteuersatz = makeField(sspGlobal, "txtFullSteuersatz", 4);
    txtSteuerText = makeField(sspGlobal, "txtSteuerText", 4);
    txtDecimalStellen = makeField(sspGlobal, "txtDecimalStellen", 3);
    txtDecimalStellenEK = makeField(sspGlobal, "txtDecimalStellenEK", 3);
    txtWaehrung = makeField(sspGlobal, "txtWaehrung", 3);
    cboEKPreis = list(sspGlobal, "cboEKPreis", setup::BruttoNettoEntries());
    cboVKPreis = list(sspGlobal, "cboVKPreis", setup::BruttoNettoEntries());
    const std::pair<const char *, QWidget *> left[] = {
        {"Halber Steuersatz", txtHalfSteuersatz}, {"Voller Steuersatz", txtFullSteuersatz},
        {"Steuerschlüssel", txtSteuerText},      {"Währungssymbol", txtWaehrung},
    };
    const std::pair<const char *, QWidget *> rightColumn[] = {
        {"Dezimalstellen VK", txtDecimalStellen}, {"Dezimalstellen EK", txtDecimalStellenEK},
        {"EK Preiseingabe in", cboEKPreis},       {"VK Preiseingabe in", cboVKPreis},
    };
    // A column of captions with their controls beside them, from row 1 down.
    const auto addColumn = [&](const auto &entries, int column) {
        int row = 1;
        for (const auto &[caption, w] : entries) {
            g->addWidget(new QLabel(QString::fromUtf8(caption), sspGlobal), row, column);
            w->setFixedWidth(twips(1200));
            g->addWidget(w, row++, column + 1);
        }
    };
    addColumn(left, 0);
    addColumn(rightColumn, 2);

    chkLoginProOrder = makeBox(sspGlobal, "chkLoginProOrder", QStringLiteral("Anmeldung nach jeden Kassiervorgang erforderlich"));
    chkSysExit = makeBox(sspGlobal, "chkSysExit", QStringLiteral("Beim Programm beenden, Berechtigung abfragen"));
    chkPresseUpdate = makeBox(sspGlobal, "chkPresseUpdate", QStringLiteral("Automatische Preisaktualisierung bei Presseartikeln"));
    chkKassenBestand = makeBox(sspGlobal, "chkKassenBestand", QStringLiteral("Kassenbestand / Wechselgeld abfragen"));
    chkShowLagerBestand = makeBox(sspGlobal, "chkShowLagerBestand", QStringLiteral("Lagerbestand im Kassenmodul anzeigen"));
    chkShowWechselGeldDialog = makeBox(sspGlobal, "chkShowWechselGeldDialog", QStringLiteral("Wechselgelddialog beim Abrechnen anzeigen"));
    chkOnlyKassenModus = makeBox(sspGlobal, "chkOnlyKassenModus", QStringLiteral("Diese Station nur im Kassenbetrieb verwenden"));
    chkEnabledCancelAbschluss = makeBox(sspGlobal, "chkEnabledCancelAbschluss", QStringLiteral("Abbrechen beim Kassenabschluss zulassen"));
    chkEnabledAutoClose = makeBox(sspGlobal, "chkEnabledAutoClose", QStringLiteral("Wechselgelddialog autm. nach 5 Sekunden schließen"));
    chkEnabledOrderSearch = makeBox(sspGlobal, "chkEnabledOrderSearch", QStringLiteral("Suche nach Bestell-Nr beim Kassieren aktivieren"));
    chkDisabledAskForNewArtikel = makeBox(sspGlobal, "chkDisabledAskForNewArtikel", QStringLiteral("Bei nicht Scannbaren Artikel Neuanlage abschalten"));
    chkIsSoundCardAktiv = makeBox(sspGlobal, "chkIsSoundCardAktiv", QStringLiteral("Warnton über Soundkarte ausgeben (Nicht Scannbare Artikel)"));
    int row = 5;
    for (QCheckBox *c : {chkLoginProOrder, chkSysExit, chkPresseUpdate, chkKassenBestand, chkShowLagerBestand,
                         chkShowWechselGeldDialog, chkOnlyKassenModus, chkEnabledCancelAbschluss, chkEnabledAutoClose,
                         chkEnabledOrderSearch, chkDisabledAskForNewArtikel, chkIsSoundCardAktiv})
        g->addWidget(c, row++, 0, 1, 4);
    g->setRowStretch(row, 1);
    g->setColumnStretch(4, 1);
}

void frmSetup::buildFirma()
{
    auto *g = new QGridLayout(sspFirma);
    g->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    g->addWidget(new QLabel(QStringLiteral("Steuer / USt-IdNr"), sspFirma), 0, 0);
    txtSteuerNummer = makeField(sspFirma, "txtSteuerNummer");
    g->addWidget(txtSteuerNummer, 0, 1);
    for (int i = 0; i < 5; ++i) {
        txtKopf[i] = new QLineEdit(sspFirma);
        txtKopf[i]->setObjectName(QStringLiteral("txtKopf_%1").arg(i + 1));
        g->addWidget(new QLabel(QStringLiteral("Kopfzeile %1").arg(i + 1), sspFirma), i + 1, 0);
        g->addWidget(txtKopf[i], i + 1, 1);
    }
    g->setRowStretch(6, 1);
    g->setColumnStretch(1, 1);
}

void frmSetup::buildGeraete()
{
    auto *g = new QGridLayout(sspGeraete);
    g->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    int row = 0;
    chkPrintBruttoToFormular = makeBox(sspGeraete, "chkPrintBruttoToFormular",
                                     QStringLiteral("Einzelpreise in Brutto drucken (Angebot, Lieferschein Rechnung)"));
    g->addWidget(chkPrintBruttoToFormular, row++, 0, 1, 3);
    cboDruckerTyp = list(sspGeraete, "cboDruckerTyp");
    cboBonDrucker = list(sspGeraete, "cboBonDrucker");
    cboFormularDrucker = list(sspGeraete, "cboFormularDrucker");
    cboKassenabschlussDrucker = list(sspGeraete, "cboKassenabschlussDrucker");
    const std::pair<const char *, QComboBox *> printers[] = {
        {"Standard Belegdruck", cboDruckerTyp},
        {"Bon Drucker", cboBonDrucker},
        {"Formulardrucker", cboFormularDrucker},
        {"Kassenabschluss Drucker", cboKassenabschlussDrucker},
    };
    for (const auto &[caption, c] : printers) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), sspGeraete), row, 0);
        g->addWidget(c, row++, 1, 1, 2);
    }
    // A row: the caption, the control and the button beside it, if any.
    const auto addRow = [&](const QString &caption, QWidget *control, QPushButton *button = nullptr) {
        g->addWidget(new QLabel(caption, sspGeraete), row, 0);
        g->addWidget(control, row, 1);
        if (button)
            g->addWidget(button, row, 2);
        ++row;
    };
    cboFormulare = list(sspGeraete, "cboFormulare");
    cmdEditFormular = named(new QPushButton(QStringLiteral("&Bearbeiten"), sspGeraete), "cmdEditFormular");
    addRow(QStringLiteral("Formulare"), cboFormulare, cmdEditFormular);

    cboPortLCD = list(sspGeraete, "cboPortLCD");
    cmdLCDTest = named(new QPushButton(QStringLiteral("Testen"), sspGeraete), "cmdLCDTest");
    addRow(QStringLiteral("Kundendisplay"), cboPortLCD, cmdLCDTest);
    txtKundenLCDClearCode = makeField(sspGeraete, "txtKundenLCDClearCode");
    addRow(QStringLiteral("CLS Befehl"), txtKundenLCDClearCode);
    cboKassenLade = list(sspGeraete, "cboKassenLade");
    cmdLadeTest = named(new QPushButton(QStringLiteral("Testen"), sspGeraete), "cmdLadeTest");
    addRow(QStringLiteral("Kassenlade"), cboKassenLade, cmdLadeTest);
    txtCodeLade = makeField(sspGeraete, "txtCodeLade");
    addRow(QStringLiteral("Öffnungscode"), txtCodeLade);
    txtZVTHost = makeField(sspGeraete, "txtZVTHost", 255);
    addRow(QStringLiteral("EC-Terminal Adresse"), txtZVTHost);
    txtZVTPort = makeField(sspGeraete, "txtZVTPort", 5);
    addRow(QStringLiteral("EC-Terminal Port"), txtZVTPort);
    txtZVTPasswort = makeField(sspGeraete, "txtZVTPasswort", 6);
    txtZVTPasswort->setEchoMode(QLineEdit::Password);
    addRow(QStringLiteral("EC-Terminal Passwort"), txtZVTPasswort);
    txtZVTWaehrung = makeField(sspGeraete, "txtZVTWaehrung", 3);
    addRow(QStringLiteral("EC-Terminal Währung"), txtZVTWaehrung);
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);
}

void frmSetup::buildKassenFunction()
{
    auto *v = new QVBoxLayout(sspKassenFunction);
    v->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    v->addWidget(new QLabel(QStringLiteral("Aktivieren Sie die gewünschten Funktionen für das Kassensystem"),
                            sspKassenFunction));
    lvwFunction = named(new QTreeWidget(sspKassenFunction), "lvwFunction");
    lvwFunction->setColumnCount(1);
    lvwFunction->setHeaderLabels({QStringLiteral("Kassenfunktion")});
    lvwFunction->setRootIsDecorated(false);
    v->addWidget(lvwFunction, 1);
}

// Opening: every step in its order; an unexpected error shows the error box
// and leaves the controls not yet filled empty.
void frmSetup::load()
{
    try {
        m_printBruttoAtOpening = G().PrintBruttoToFormular;
        m_databaseOpen = G().Datenbank && G().Datenbank->isOpen();
        if (!m_databaseOpen) {
            for (const char *key : {"Colors", "Geraete", "Firma", "KassenFunction"})
                mainButtonBar->removeItem(QLatin1String(key));
        } else {
            LoadColorSchemes();
        }
        LoadKassenFunctions();
        if (QAbstractButton *b = mainButtonBar->item(QStringLiteral("Global")))
            b->setChecked(true);
        mainButtonBar_ItemClick(QStringLiteral("Global"));
        cboFormulare->addItems(setup::Formulare());
        cboFormulare->setCurrentIndex(0);
        showValues();
    } catch (const std::exception &e) {
        unexpected(this, e);
    }
}

void frmSetup::showValues()
{
    const auto read = [](const QString &section, const char *key) {
        return ReadKonfig(section, QLatin1String(key));
    };
    txtDBPath->setText(read(kGlobal, "DBPath"));
    chkLoginProOrder->setChecked(setup::ShownExactlyOne(read(kGlobal, "AbfrageLoginProOrder")));
    chkSysExit->setChecked(setup::ShownNotZeroNorEmpty(read(kGlobal, "AbfrageProgrammEnde")));
    chkPresseUpdate->setChecked(setup::ShownNotZeroNorEmpty(read(kGlobal, "AutoPresseUpdate")));
    chkKassenBestand->setChecked(setup::ShownTrimmedOne(read(kGlobal, "AbfrageKassenBestand")));
    chkShowLagerBestand->setChecked(setup::ShownTrimmedOne(read(kGlobal, "ShowLagerBestand")));
    chkShowWechselGeldDialog->setChecked(setup::ShownTrimmedOne(read(kGlobal, "ShowWechselgeldDialog")));
    chkOnlyKassenModus->setChecked(setup::ShownTrimmedOne(read(kGlobal, "OnlyKassenModus")));
    chkEnabledCancelAbschluss->setChecked(setup::ShownTrimmedOne(read(kGlobal, "EnabledCancelAbschluss")));
    chkEnabledAutoClose->setChecked(setup::ShownTrimmedOne(read(kService, "EnabledAutoClose")));
    chkEnabledOrderSearch->setChecked(setup::ShownTrimmedOne(read(kService, "EnabledOrderSearch")));
    txtHalfSteuersatz->setText(setup::ShownTaxRate(read(kGlobal, "HalberSteuerSatz"), QStringLiteral("7,0")));
    txtFullSteuersatz->setText(setup::ShownTaxRate(read(kGlobal, "VollerSteuerSatz"), QStringLiteral("19,0")));
    txtDecimalStellen->setText(setup::ShownWholeNumber(read(kGlobal, "DecimalStellen"), QStringLiteral("2")));
    txtDecimalStellenEK->setText(setup::ShownWholeNumber(read(kGlobal, "DecimalStellenEKPreis"), QStringLiteral("2")));
    txtSteuerText->setText(setup::ShownSteuerText(read(kGlobal, "SteuerText")));
    cboEKPreis->setCurrentIndex(setup::ShownBruttoNetto(read(kGlobal, "EKPreisNettoAngabe")));
    cboVKPreis->setCurrentIndex(setup::ShownBruttoNetto(read(kGlobal, "VKPreisNettoAngabe")));
    txtWaehrung->setText(read(kGlobal, "WaehrungsSymbol"));
    txtSteuerNummer->setText(read(kFirma, "USt"));
    for (int i = 0; i < 5; ++i)
        txtKopf[i]->setText(ReadKonfig(kFirma, QStringLiteral("Kopf%1").arg(i + 1)));
    chkPrintBruttoToFormular->setChecked(G().PrintBruttoToFormular);

    const QStringList printers = vtr::print::printers().printerNames();
    for (QComboBox *c : {cboBonDrucker, cboFormularDrucker, cboKassenabschlussDrucker})
        c->addItems(printers);
    cboDruckerTyp->addItems(setup::DruckerTypEntries());
    cboDruckerTyp->setCurrentIndex(setup::ShownDruckerTyp(read(kDrucker, "Default")));
    cboBonDrucker->setCurrentIndex(setup::SelectedPrinter(printers, read(kDrucker, "BonDrucker")));
    cboFormularDrucker->setCurrentIndex(setup::SelectedPrinter(printers, read(kDrucker, "FormularDrucker")));
    // Read under this spelling, written as "KassenabschlussDrucker": key
    // names do not depend on letter case.
    cboKassenabschlussDrucker->setCurrentIndex(
        setup::SelectedPrinter(printers, read(kDrucker, "KassenAbschlussDrucker")));

    cboPortLCD->addItems(setup::LCDPortEntries());
    cboPortLCD->setCurrentIndex(setup::ShownPort(read(kLCD, "Port"), 9));
    txtKundenLCDClearCode->setText(setup::ShownWholeNumber(read(kLCD, "ClearCode"), QStringLiteral("32")));
    cboKassenLade->addItems(setup::KassenLadeEntries());
    cboKassenLade->setCurrentIndex(setup::ShownPort(read(kLade, "Port"), 13));
    txtCodeLade->setText(read(kLade, "OpenCode"));
    txtZVTHost->setText(read(kEC, "Host").trimmed());
    txtZVTPort->setText(read(kEC, "Port").trimmed());
    txtZVTPasswort->setText(read(kEC, "Passwort").trimmed());
    txtZVTWaehrung->setText(read(kEC, "Waehrung").trimmed());

    chkDisabledAskForNewArtikel->setChecked(G().DisabledAskForNewArtikel);
    chkIsSoundCardAktiv->setChecked(G().IsSoundCardAktiv);
}

void frmSetup::LoadKassenFunctions()
{
    lvwFunction->clear();
    try {
        for (const auto &entry : setup::KassenFunctions()) {
            auto *item = new QTreeWidgetItem(lvwFunction, {QString::fromUtf8(entry.caption)});
            item->setData(0, Qt::UserRole, QLatin1String(entry.key));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
        for (int i = 0; i < lvwFunction->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvwFunction->topLevelItem(i);
            const auto on = setup::KassenFunctionValue(ReadKonfig(kFunction, item->data(0, Qt::UserRole).toString()));
            if (on && *on)
                item->setCheckState(0, Qt::Checked);
        }
    } catch (const std::exception &) {
        // Any other error ends the filling without a message.
    }
}

void frmSetup::mainButtonBar_ItemClick(const QString &key)
{
    try {
        sspTitle->setText(QLatin1Char(' ') + m_captions.value(key));
        const std::pair<const char *, QWidget *> panes[] = {
            {"Global", sspGlobal}, {"Firma", sspFirma}, {"Colors", sspColors},
            {"Geraete", sspGeraete}, {"KassenFunction", sspKassenFunction},
        };
        bool known = false;
        for (const auto &p : panes)
            known = known || key == QLatin1String(p.first);
        if (!known)
            return;
        for (const auto &[name, pane] : panes)
            pane->setVisible(key == QLatin1String(name));
        for (const QString &k : mainButtonBar->itemKeys())
            mainButtonBar->item(k)->setChecked(k == key);
    } catch (const std::exception &e) {
        unexpected(this, e);
    }
}

bool frmSetup::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == txtHalfSteuersatz || watched == txtFullSteuersatz) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys without a character (arrows, Delete) and Tab, Enter and Escape
        // are no typing.
        if (text.isEmpty() || text == QLatin1String("\t") || text == QLatin1String("\r")
            || text == QLatin1String("\x1b"))
            return QDialog::eventFilter(watched, event);
        const auto passed = setup::TaxRateKey(text.at(0));
        if (!passed || text.size() != 1)
            return true;
        if (*passed != text.at(0)) {
            QKeyEvent replaced(QEvent::KeyPress, Qt::Key_Comma, key->modifiers(), QString(*passed));
            QApplication::sendEvent(watched, &replaced);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSetup::chooseDatabase()
{
    vtr::ui::FileRequest r;
    r.mode = vtr::ui::FileDialogMode::Open;
    r.title = QStringLiteral("Datenbank auswählen");
    r.filter = QStringLiteral("Kassen-Datenbank   (*.mdb)|*.mdb");
    r.fileName = QStringLiteral("VTRNTLRA.mdb");
    r.initDir = G().DBPfad;
    r.owner = this;
    try {
        const QString path = vtr::ui::fileDialog(r);
        QString folder = QFileInfo(path).absolutePath();
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        txtDBPath->setText(folder);
    } catch (const vtr::AppError &e) {
        if (e.number() != vtr::err::DialogCancelled)
            ShowErrorMessage(this, e);
    } catch (const std::exception &e) {
        unexpected(this, e);
    }
}

void frmSetup::editFormular()
{
    try {
        FormularEditRecordType &r = G().FormularEditRecord;
        r.Vorlage = cboFormulare->currentText();
        const setup::FormularKind kind = setup::KindOfFormular(r.Vorlage);
        r.Art = kind.art;
        switch (kind.printer) {
        case setup::FormularPrinter::Bon: r.Drucker = cboBonDrucker->currentText(); break;
        case setup::FormularPrinter::Formular: r.Drucker = cboFormularDrucker->currentText(); break;
        case setup::FormularPrinter::Kassenabschluss: r.Drucker = cboKassenabschlussDrucker->currentText(); break;
        }
        const auto opener = formularEditOpener();
        if (!opener) {
            ShowNotYetAvailable(this);
            return;
        }
        vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
        cmdEditFormular->setEnabled(false);
        struct Restore {
            QPushButton *button;
            ~Restore()
            {
                button->setEnabled(true);
                // The editor restores the pointer once it has loaded; one
                // that failed to load leaves it to us.
                vtr::ui::setPointer(vtr::ui::Pointer::Normal);
            }
        } restore{cmdEditFormular};
        opener(this);
    } catch (const std::exception &e) {
        unexpected(this, e);
    }
}

void frmSetup::lcdTest()
{
    const int port = cboPortLCD->currentIndex();
    if (port <= 0) {
        ShowNotice(this, QStringLiteral("Sie müssen ein gültigen Anschluß auswählen."));
        cboPortLCD->setFocus();
        return;
    }
    runDeviceTest(this, [&] {
        m_mainCom->setDeviceMap(G().Geraete);
        CustomerDisplay::SendTestText(*m_mainCom, port, txtKundenLCDClearCode->text(), G().EnabledIMDisplayModus);
    });
}

void frmSetup::ladeTest()
{
    runDeviceTest(this, [&] {
        const auto refusal = setup::KassenLadeTest(G().Geraete, cboKassenLade->currentIndex(), txtCodeLade->text());
        if (refusal) {
            ShowNotice(this, refusal->text);
            if (refusal->focusCode)
                txtCodeLade->setFocus();
            else
                cboKassenLade->setFocus();
        }
    });
}

void frmSetup::activateColorScheme()
{
    vtr::db::Database &db = *G().Datenbank;
    DeaktiviereFarbSchemata(db);
    if (cboColors->currentIndex() < 0) {
        // No scheme chosen: every row is inactive now, so the reloaded list
        // selects its first scheme, which becomes the active one.
        LoadColorSchemes();
        DeaktiviereFarbSchemata(db);
        if (cboColors->currentIndex() < 0)
            return;
    }
    AktiviereFarbSchema(db, GetKeyID(cboColors->currentData().toString(), 2));
}

void frmSetup::save()
{
    using namespace vtr::ui;
    // Start-up's call without a database only points the program at its data
    // folder: the firm pane cannot be reached there, so neither the tax
    // number nor the currency is asked for; the full dialog asks for both.
    if (m_databaseOpen && txtSteuerNummer->text().trimmed().isEmpty()) {
        const QString crlf = QStringLiteral("\r\n");
        const Answer a = msgBox(QStringLiteral("Sie haben keine Steuernummer bzw. Umsatzsteueridentifikationsnummer "
                                               "eingegeben. Sie sind laut § 27a Umsatzsteuergesetz dazu verpflichtet.")
                                    + crlf + crlf + QStringLiteral("Möchten Sie dennoch ohne diese Eingaben fortfahren?"),
                                Buttons::YesNo, Icon::Question, SystemMessageTitle, 1, this);
        if (a == Answer::No) {
            // The field that stopped the save, on its own pane.
            mainButtonBar_ItemClick(QStringLiteral("Firma"));
            txtSteuerNummer->setFocus();
            G().NeustartNoetig = 0;
            return;
        }
    }
    if (m_databaseOpen && txtWaehrung->text().trimmed().isEmpty()) {
        ShowNotice(this, QStringLiteral("Sie müssen ein gültiges Währungssymbol eingeben."));
        mainButtonBar_ItemClick(QStringLiteral("Global"));
        txtWaehrung->setFocus();
        G().NeustartNoetig = 0;
        return;
    }
    // The terminal's fields are checked before anything is written (where
    // their pane can be reached to mend them).
    const std::pair<QLineEdit *, bool> zvtChecks[] = {
        {txtZVTPort, txtZVTPort->text().trimmed().isEmpty() || vtr::terminal::settingsPort(txtZVTPort->text())},
        {txtZVTPasswort,
         txtZVTPasswort->text().trimmed().isEmpty() || vtr::terminal::validPassword(txtZVTPasswort->text().trimmed())},
        {txtZVTWaehrung,
         txtZVTWaehrung->text().trimmed().isEmpty() || vtr::terminal::settingsCurrency(txtZVTWaehrung->text())},
    };
    const QString zvtProblems[] = {
        QStringLiteral("Bitte geben Sie für das EC-Terminal einen Port zwischen 1 und 65535 ein."),
        QStringLiteral("Das Passwort des EC-Terminals muss aus sechs Ziffern bestehen."),
        QStringLiteral("Bitte geben Sie für das EC-Terminal die Währung als Zahl ein (zum Beispiel 978 für Euro)."),
    };
    for (int i = 0; i < 3 && m_databaseOpen; ++i) {
        if (!zvtChecks[i].second) {
            ShowNotice(this, zvtProblems[i]);
            mainButtonBar_ItemClick(QStringLiteral("Geraete"));
            zvtChecks[i].first->setFocus();
            G().NeustartNoetig = 0;
            return;
        }
    }
    // Another PC's database: its password, asked once, goes into the key store.
    if (!LearnDatabaseKey(txtDBPath->text(), this)) {
        G().NeustartNoetig = 0;
        return;
    }
    try {
        const auto write = [](const QString &section, const char *key, const QString &value) {
            WriteKonfig(section, QLatin1String(key), value);
        };
        const auto sw = [](QCheckBox *c) { return setup::WrittenSwitch(c->isChecked()); };
        const auto decimals = [](QLineEdit *f) {
            const setup::WrittenNumber n = setup::WrittenWholeNumber(f->text(), 2, 4, QStringLiteral("2"));
            if (n.replaceField)
                f->setText(n.value);
            return n.value;
        };
        write(kGlobal, "AbfrageLoginProOrder", sw(chkLoginProOrder));                  // 1
        write(kGlobal, "AbfrageProgrammEnde", sw(chkSysExit));                          // 2
        write(kGlobal, "DBPath", txtDBPath->text().trimmed());                          // 3
        write(kGlobal, "AbfrageKassenBestand", sw(chkKassenBestand));                   // 4
        write(kGlobal, "AutoPresseUpdate", sw(chkPresseUpdate));                        // 5
        write(kGlobal, "ShowLagerBestand", sw(chkShowLagerBestand));                    // 6
        write(kGlobal, "ShowWechselgeldDialog", sw(chkShowWechselGeldDialog));          // 7
        write(kGlobal, "EnabledCancelAbschluss", sw(chkEnabledCancelAbschluss));        // 8
        write(kGlobal, "OnlyKassenModus", sw(chkOnlyKassenModus));                      // 9
        write(kGlobal, "DisabledAskForNewArtikel", sw(chkDisabledAskForNewArtikel));    // 10
        write(kGlobal, "IsSoundCardAktiv", sw(chkIsSoundCardAktiv));                    // 11
        write(kGlobal, "SteuerText", txtSteuerText->text());                            // 12
        write(kService, "EnabledAutoClose", sw(chkEnabledAutoClose));                   // 13
        write(kService, "EnabledOrderSearch", sw(chkEnabledOrderSearch));               // 14
        write(kDrucker, "PrintBruttoToFormular", sw(chkPrintBruttoToFormular));         // 15
        write(kGlobal, "HalberSteuerSatz", setup::WrittenTaxRate(txtHalfSteuersatz->text(), QStringLiteral("7,0")));
        write(kGlobal, "VollerSteuerSatz", setup::WrittenTaxRate(txtFullSteuersatz->text(), QStringLiteral("19,0")));
        write(kGlobal, "DecimalStellen", decimals(txtDecimalStellen));                  // 18
        write(kGlobal, "DecimalStellenEKPreis", decimals(txtDecimalStellenEK));         // 19
        write(kGlobal, "EKPreisNettoAngabe", setup::WrittenListPosition(cboEKPreis->currentIndex()));
        write(kGlobal, "VKPreisNettoAngabe", setup::WrittenListPosition(cboVKPreis->currentIndex()));
        write(kGlobal, "WaehrungsSymbol", txtWaehrung->text());                         // 22
        write(kFirma, "USt", txtSteuerNummer->text().trimmed());                        // 23
        for (int i = 0; i < 5; ++i)                                                     // 24..28
            WriteKonfig(kFirma, QStringLiteral("Kopf%1").arg(i + 1), txtKopf[i]->text());

        if (m_databaseOpen)
            activateColorScheme();

        write(kDrucker, "Default", setup::WrittenListPosition(cboDruckerTyp->currentIndex())); // 29
        const std::pair<const char *, QComboBox *> printers[] = {
            {"BonDrucker", cboBonDrucker},
            {"FormularDrucker", cboFormularDrucker},
            {"KassenabschlussDrucker", cboKassenabschlussDrucker},
        };
        for (const auto &[key, c] : printers)                                           // 30..32
            if (c->count() > 0)
                write(kDrucker, key, c->currentText().trimmed());
        write(kLCD, "Port", setup::WrittenListPosition(cboPortLCD->currentIndex()));   // 33
        const setup::WrittenNumber clear =
            setup::WrittenWholeNumber(txtKundenLCDClearCode->text(), 0, 255, QStringLiteral("32"));
        if (clear.replaceField)
            txtKundenLCDClearCode->setText(clear.value);
        write(kLCD, "ClearCode", clear.value);                                          // 34
        write(kLade, "Port", setup::WrittenListPosition(cboKassenLade->currentIndex())); // 35
        write(kLade, "OpenCode", txtCodeLade->text());                                  // 36
        // An emptied field is written empty: start-up then writes its default.
        write(kEC, "Host", txtZVTHost->text().trimmed());
        write(kEC, "Port", txtZVTPort->text().trimmed());
        write(kEC, "Passwort", txtZVTPasswort->text().trimmed());
        write(kEC, "Waehrung", txtZVTWaehrung->text().trimmed());
        for (int i = 0; i < lvwFunction->topLevelItemCount(); ++i) {                     // 37
            const QTreeWidgetItem *item = lvwFunction->topLevelItem(i);
            WriteKonfig(kFunction, item->data(0, Qt::UserRole).toString(),
                        item->checkState(0) == Qt::Checked ? QStringLiteral("-1") : QStringLiteral("0"));
        }
    } catch (const std::exception &e) {
        unexpected(this, e);
        return;
    }
    G().NeustartNoetig = 1;
    accept();
}

void frmSetup::cancel()
{
    G().PrintBruttoToFormular = m_printBruttoAtOpening;
    G().NeustartNoetig = 0;
    reject();
}

// ---- Colour schemes ------------------------------------------------------

namespace {

quint32 oleColor(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

quint32 backgroundOf(const QWidget *w)
{
    return oleColor(w->palette().color(QPalette::Window));
}

// A button in the two colours of a scheme: the first fills it, the second
// shades it towards the bottom and draws its border. The two colours stay
// readable as the properties "FirstColor" and "SecondColor".
void colourButton(QPushButton *b, std::optional<quint32> first, std::optional<quint32> second)
{
    if (first)
        b->setProperty("FirstColor", *first);
    if (second)
        b->setProperty("SecondColor", *second);
    const QString c1 = vtr::controls::toQColor(b->property("FirstColor").toUInt()).name();
    const QString c2 = vtr::controls::toQColor(b->property("SecondColor").toUInt()).name();
    b->setStyleSheet(QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
                                    "stop:1 %2); border: 1px solid %2; border-radius: 3px; font-weight: bold; }")
                         .arg(c1, c2));
}

} // namespace

void frmSetup::buildColors()
{
    auto *g = new QGridLayout(sspColors);
    g->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    g->addWidget(new QLabel(QStringLiteral("Farbschema"), sspColors), 0, 0);
    cboColors = list(sspColors, "cboColors");
    g->addWidget(cboColors, 0, 1);
    auto *buttons = new QVBoxLayout;
    cmdBC = named(new QPushButton(QStringLiteral("Hintergrund"), sspColors), "cmdBC");
    cmdTBC = named(new QPushButton(QStringLiteral("Hintergrund Titel"), sspColors), "cmdTBC");
    cmdFC = named(new QPushButton(QStringLiteral("Textfarbe Titel"), sspColors), "cmdFC");
    cmdPBC = named(new QPushButton(QStringLiteral("Hintergrund Panel"), sspColors), "cmdPBC");
    cmdNew = named(new QPushButton(QStringLiteral("Neues Farbschema"), sspColors), "cmdNew");
    for (QPushButton *b : {cmdBC, cmdTBC, cmdFC, cmdPBC}) {
        b->setFixedWidth(twips(2000));
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    cmdNew->setFixedWidth(twips(2000));
    buttons->addWidget(cmdNew);
    g->addLayout(buttons, 1, 0);

    // The preview: a number pad window in the colours of the scheme.
    sspBG = named(new QWidget(sspColors), "sspBG");
    sspBG->setAutoFillBackground(true);
    sspBG->setFixedSize(twips(3600), twips(4300));
    auto *bg = new QVBoxLayout(sspBG);
    bg->setContentsMargins(twips(90), twips(90), twips(90), twips(90));
    bg->setSpacing(0);
    Title = named(new VTRNTitleBar(sspBG), "Title");
    Title->setCaption(QStringLiteral("Nummernblock..."));
    bg->addWidget(Title);
    sspBG_Panel = named(new QWidget(sspBG), "sspBG_Panel");
    sspBG_Panel->setAutoFillBackground(true);
    bg->addWidget(sspBG_Panel, 1);
    auto *pad = new QGridLayout(sspBG_Panel);
    pad->setContentsMargins(twips(90), twips(90), twips(90), twips(90));
    pad->setSpacing(twips(45));
    for (int i = 0; i < 2; ++i) {
        txtText[i] = named(new QLineEdit(sspBG_Panel), "txtText");
        vtr::controls::setControlIndex(txtText[i], i);
        txtText[i]->setReadOnly(true);
        pad->addWidget(txtText[i], i, 0, 1, 4);
    }
    txtText[0]->setText(QStringLiteral("Artikel-Nr."));
    txtText[1]->setText(QStringLiteral("0,00"));
    const char *captions[15] = {"7", "8", "9", "C", "4", "5", "6", "*", "1", "2", "3", "-", "0", ",", "OK"};
    for (int i = 0; i < 15; ++i) {
        cmdNumber[i] = named(new QPushButton(QLatin1String(captions[i]), sspBG_Panel), "cmdNumber");
        vtr::controls::setControlIndex(cmdNumber[i], i);
        cmdNumber[i]->setFocusPolicy(Qt::NoFocus);
        cmdNumber[i]->setFixedSize(twips(720), twips(540));
        if (i == 14)
            pad->addWidget(cmdNumber[i], 2 + i / 4, i % 4, 1, 2);
        else
            pad->addWidget(cmdNumber[i], 2 + i / 4, i % 4);
    }
    g->addWidget(sspBG, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    g->setColumnStretch(2, 1);
    g->setRowStretch(2, 1);

    connect(cboColors, &QComboBox::activated, this, [this] { cboColors_Click(); });
    connect(cmdBC, &QPushButton::clicked, this, &frmSetup::cmdBC_Click);
    connect(cmdFC, &QPushButton::clicked, this, &frmSetup::cmdFC_Click);
    connect(cmdPBC, &QPushButton::clicked, this, &frmSetup::cmdPBC_Click);
    connect(cmdTBC, &QPushButton::clicked, this, &frmSetup::cmdTBC_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmSetup::cmdNew_Click);
}

void frmSetup::LoadColorSchemes()
{
    try {
        vtr::db::Database &db = *G().Datenbank;
        for (;;) {
            cboColors->clear();
            m_colors = FarbSchemata(db);
            m_colorsRead = true;
            m_currentColors.reset();
            int selected = -1;
            for (const FarbSchema &f : m_colors) {
                cboColors->addItem(f.Name, QStringLiteral("ID") + QString::number(f.ID));
                if (f.Aktiv)
                    selected = cboColors->count() - 1;
            }
            if (cboColors->count() == 0) {
                NeuesFarbSchema(db, QStringLiteral("Silver"), true);
                continue;
            }
            cboColors->setCurrentIndex(selected >= 0 ? selected : 0);
            break;
        }
    } catch (const std::exception &e) {
        unexpected(this, e);
        return;
    }
    cboColors_Click();
}

void frmSetup::cboColors_Click()
{
    try {
        const int id = GetKeyID(cboColors->currentData().toString(), 2);
        // The row may have gone since the list was filled (another PC).
        bool found = false;
        if (m_colorsRead) {
            for (std::size_t i = 0; i < m_colors.size() && !found; ++i) {
                if (m_colors[i].ID == id) {
                    m_currentColors = i;
                    found = true;
                }
            }
        }
        const bool exists = found && FarbSchemaVorhanden(*G().Datenbank, id);
        if (!exists) {
            const QString crlf = QStringLiteral("\r\n");
            ShowNotice(this, QStringLiteral("Der angeforderte Datensatz konnte nicht gefunden werden. Wahrscheinlich "
                                            "wurde dieser durch einen anderen Benutzer gelöscht.")
                                 + crlf + crlf + QStringLiteral("Das System aktualisiert jetzt Ihre Ansicht."));
            LoadColorSchemes();
            return;
        }
        sspBG->hide();
        const FarbSchema &f = m_colors[*m_currentColors];
        applyPreview(SchemeColor::BC, f.BC);
        applyPreview(SchemeColor::FC, f.FC);
        applyPreview(SchemeColor::PBC, f.PBC);
        applyPreview(SchemeColor::TBC, f.TBC);
        sspBG->show();
    } catch (const std::exception &e) {
        unexpected(this, e);
    }
}

void frmSetup::applyPreview(SchemeColor which, quint32 colour)
{
    switch (which) {
    case SchemeColor::BC:
        vtr::controls::setBackground(sspBG, colour);
        Title->setBackColor(colour);
        break;
    case SchemeColor::FC:
        Title->setForeColor(colour);
        break;
    case SchemeColor::PBC:
        vtr::controls::setBackground(sspBG_Panel, colour);
        for (QLineEdit *t : txtText)
            t->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }")
                                 .arg(vtr::controls::toQColor(colour).name()));
        for (QPushButton *b : cmdNumber)
            colourButton(b, colour, std::nullopt);
        break;
    case SchemeColor::TBC:
        Title->setShapeColor(colour);
        for (QPushButton *b : cmdNumber)
            colourButton(b, std::nullopt, colour);
        break;
    }
}

void frmSetup::chooseColor(SchemeColor which)
{
    try {
        QString title;
        quint32 start = 0;
        FarbSchemaFarbe column = FarbSchemaFarbe::BC;
        quint32 FarbSchema::*field = &FarbSchema::BC;
        switch (which) {
        case SchemeColor::BC:
            title = QStringLiteral("Hintergrundfarbe auswählen");
            start = backgroundOf(sspBG);
            column = FarbSchemaFarbe::BC;
            field = &FarbSchema::BC;
            break;
        case SchemeColor::FC:
            title = QStringLiteral("Fordergrundfarbe auswählen");
            start = Title->ForeColor();
            column = FarbSchemaFarbe::FC;
            field = &FarbSchema::FC;
            break;
        case SchemeColor::PBC:
            title = QStringLiteral("Panel Hintergrundfarbe auswählen");
            start = backgroundOf(sspBG_Panel);
            column = FarbSchemaFarbe::PBC;
            field = &FarbSchema::PBC;
            break;
        case SchemeColor::TBC:
            title = QStringLiteral("Panel Hintergrundfarbe auswählen");
            start = Title->ShapeColor();
            column = FarbSchemaFarbe::TBC;
            field = &FarbSchema::TBC;
            break;
        }
        QColorDialog dlg(this);
        dlg.setObjectName(QStringLiteral("mainDlg"));
        dlg.setWindowTitle(title);
        dlg.setOption(QColorDialog::DontUseNativeDialog);
        dlg.setCurrentColor(vtr::controls::toQColor(start));
        if (vtr::ui::runModal(dlg) != QDialog::Accepted)
            return;
        const quint32 chosen = oleColor(dlg.selectedColor());
        applyPreview(which, chosen);
        if (!m_colorsRead || !m_currentColors)
            return;
        FarbSchema &f = m_colors[*m_currentColors];
        SetzeFarbSchemaFarbe(*G().Datenbank, f.ID, column, chosen);
        f.*field = chosen;
    } catch (const std::exception &e) {
        unexpected(this, e);
    }
}

void frmSetup::cmdBC_Click() { chooseColor(SchemeColor::BC); }
void frmSetup::cmdFC_Click() { chooseColor(SchemeColor::FC); }
void frmSetup::cmdPBC_Click() { chooseColor(SchemeColor::PBC); }
void frmSetup::cmdTBC_Click() { chooseColor(SchemeColor::TBC); }

void frmSetup::cmdNew_Click()
{
    try {
        const QString name = vtr::ui::inputBox(QStringLiteral("Geben Sie einen Namen für das neue Schema ein."),
                                               QStringLiteral("Farbschema erstellen..."), QString(), this);
        if (name.trimmed().isEmpty())
            return;
        const QString key = QStringLiteral("ID") + QString::number(NeuesFarbSchema(*G().Datenbank, name, false));
        LoadColorSchemes();
        const int index = cboColors->findData(key);
        if (index >= 0)
            cboColors->setCurrentIndex(index);
        cboColors_Click();
        cboColors->setFocus();
    } catch (const std::exception &e) {
        unexpected(this, e);
    }
}

void RegisterSetupWindow()
{
    WindowOpener opener;
    opener.open = [](QWidget *owner) {
        frmSetup dlg(owner);
        vtr::ui::runModal(dlg);
    };
    setWindowOpener(Area::Setup, std::move(opener));
}

void RegisterFormularEditWindow() { frmSetup::setFormularEditOpener(&OpenFormularEdit); }
