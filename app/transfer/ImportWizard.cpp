/*
 * Builds and drives the wizard that imports articles, customers or suppliers from a delimited
 * file. The first page reads the file into `Preview`. The mapped kinds then assign its columns to
 * fields on a mapping page, which turns `Preview` into `Result`; the own-format article import
 * skips this and writes `Preview` directly. The field tables tie it together: one table gives the
 * mapping page's controls, the result captions and the cell order the row writers expect. Finish
 * hands the rows to `RunImport` with hooks for progress, failed rows and the error list, and the
 * last page then shows the outcome.
 */
#include "app/transfer/ImportWizard.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/transfer/CsvPreview.h"
#include "app/transfer/ImportRows.h"
#include "app/kit/DialogControls.h"
#include "components/wizard/ControlDesign.h"
#include "components/wizard/WizardCtl.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

using vtr::ui::twips;

// One field of an import: its row on the mapping page, its combo and
// default box, its column in the result list and the message when no
// column is chosen for it.
struct ImportFieldDef {
    // The texts are UTF-8 literals and are converted with `fromUtf8` where they are shown; the
    // control names in `combo` and `box` go through `QLatin1String`, so those must stay plain
    // ASCII or Latin-1.
    const char *caption;
    const char *combo;
    // Ends up in `Result.captions`, so for the mapped article import it also heads the column in
    // the error list.
    const char *result;
    const char *message;
    // Independent of the entry's index in its table: the index decides the result column and the
    // cell the row writer reads, `row` only where the line stands on the page. The rows of one
    // table must run from 0 without gaps or duplicates, because `txtBezeichnung` is later indexed
    // by them.
    int row;                     // position on the mapping page
    // Null means that the field has no default; its combo then gets no "Standardwert" entry, which
    // shifts the meaning of the combo's indexes by one (see `BuildImportResult`).
    const char *box = nullptr;   // default box (article import only)
    const char *initial = "";    // its text at the start
    bool selectAll = false;      // the box selects its text on focus
    bool numeric = false;        // the box takes only numbers, and must hold one
};

namespace {

const QString CrLf = QStringLiteral("\r\n");
const char *const VKMessage = "Sie müssen ein gültiges Feld für den VK Preis auswählen.";

// The entries must stay in the order of `ArticleField`, since `m_defaults`, `Result.captions` and
// the cells of a result row are indexed by that enum. The page order differs: VK Preis 2 is entry
// 9 but stands on row 14, and Soll Bestand is entry 11 on row 9.
const std::vector<ImportFieldDef> &articleFields()
{
    static const std::vector<ImportFieldDef> f = {
        {"Artikelnummer", "cboNummer", "Artikel-Nr", "Sie müssen ein gültiges Feld für die Artikelnummer auswählen.", 0},
        {"Artikelname", "cboName", "Artikelname", "Sie müssen ein gültiges Feld für den Artikelname auswählen.", 1},
        {"Langtext", "cboLangText", "Langtext", "Sie müssen ein gültiges Feld für den Langtext auswählen.", 2,
         "txtLangText", "", true},
        {"Warengruppe", "cboWarenGruppe", "Warengruppe", "Sie müssen ein gültiges Feld für die Warengruppe auswählen.",
         3, "txtWarengruppe", "Standard Gruppe", true},
        {"Menge", "cboMenge", "Menge", "Sie müssen ein gültiges Feld für die Menge auswählen.", 4, "txtMenge", "1", true,
         true},
        {"Einheit", "cboEinheit", "Einheit", "Sie müssen ein gültiges Feld für die Einheit auswählen.", 5, "txtEinheit",
         "Stück", true},
        {"Steuersatz %", "cboSteuerSatz", "St-Satz", "Sie müssen ein gültiges Feld für den Steuersatz auswählen.", 6,
         "txtSteuerSatz", "", true, true},
        {"EK Preis", "cboEKPreis", "EKPreis", "Sie müssen ein gültiges Feld für den EK Preis auswählen.", 7,
         "txtEKPreis", "0,00", true, true},
        {"VK Preis", "cboVKPreis", "VKPreis", VKMessage, 8, "txtVKPreis", "0,00", true, true},
        {"VK Preis 2", "cboVKPreis2", "VK Preis 2", VKMessage, 14, "txtVKPreis2", "0,00", true, true},
        {"VK Preis 3", "cboVKPreis3", "VK Preis 3", VKMessage, 15, "txtVKPreis3", "0,00", true, true},
        {"Soll Bestand", "cboSollBestand", "Soll-Best", "Sie müssen ein gültiges Feld für den Soll Bestand auswählen.",
         9, "txtSollBestand", "0", true, true},
        {"Ist Bestand", "cboIstBestand", "Ist-Best", "Sie müssen ein gültiges Feld für den Ist Bestand auswählen.", 10,
         "txtIstBestand", "0", true, true},
        {"Freifeld", "cboBestellNummer", "Freifeld", "Sie müssen ein gültiges Feld für die Bestellnummer auswählen.", 11,
         "txtBestellNummer", "", true},
        {"Zusatz 1", "cboZusatz1", "Zusatz1", "Sie müssen ein gültiges Feld für Zusatz 1 auswählen.", 12, "txtZusatz1"},
        {"Zusatz 2", "cboZusatz2", "Zusatz2", "Sie müssen ein gültiges Feld für Zusatz 2 auswählen.", 13, "txtZusatz2"},
    };
    return f;
}

// Entry index and page row are the same here. `ImportCustomerRow` takes its 16 cells in this
// order, so a new field cannot be put in between without changing that writer, and
// `supplierFields` picks entries from this table by position.
const std::vector<ImportFieldDef> &customerFields()
{
    static const std::vector<ImportFieldDef> f = {
        {"Kundennummer", "cboNummer", "Kunden-Nr", "Sie müssen ein gültiges Feld für die Kundennummer auswählen.", 0},
        {"Anrede", "cboAnrede", "Anrede", "Sie müssen ein gültiges Feld für die Anrede auswählen.", 1},
        {"Name 1", "cboName_1", "Name 1", "Sie müssen ein gültiges Feld für den Namen 1 auswählen.", 2},
        {"Name 2", "cboName_2", "Name 2", "Sie müssen ein gültiges Feld für den Namen 2 auswählen.", 3},
        {"Strasse", "cboStrasse", "Strasse", "Sie müssen ein gültiges Feld für die Strasse auswählen.", 4},
        {"PLZ", "cboPLZ", "PLZ", "Sie müssen ein gültiges Feld für die PLZ auswählen.", 5},
        {"Ort", "cboOrt", "Ort", "Sie müssen ein gültiges Feld für den Ort auswählen.", 6},
        {"Telefon", "cboTelefon", "Telefon", "Sie müssen ein gültiges Feld für die Telefonnummer auswählen.", 7},
        {"Telefax", "cboTelefax", "Telefax", "Sie müssen ein gültiges Feld für die Telefaxnummer auswählen.", 8},
        {"Mobil", "cboMobil", "Mobil", "Sie müssen ein gültiges Feld für die Mobilnummer auswählen.", 9},
        {"E-Mail", "cboEMail", "E-Mail", "Sie müssen ein gültiges Feld für die E-Mail auswählen.", 10},
        {"Rabatt", "cboRabatt", "Rabatt", "Sie müssen ein gültiges Feld für den Rabatt auswählen.", 11},
        {"Langtext", "cboLangText", "Langtext", "Sie müssen ein gültiges Feld für den Langtext auswählen.", 12},
        {"Freifeld", "cboFreiFeld", "Freifeld", "Sie müssen ein gültiges Feld für das Freifeld auswählen.", 13},
        {"Land", "cboLand", "Land", "Sie müssen ein gültiges Feld für das Land auswählen.", 14},
        {"Preisgruppe", "cboPreisGruppe", "Preisgruppe", "Sie müssen eine gültiges Feld für die Preisgruppe auswählen.",
         15},
    };
    return f;
}

// Gives the 11 cells of `ImportSupplierRow` in order. It depends on positions in the customer
// table: entries 0 to 8 are copied as they are, entry 9 (Mobil) is left out and entry 10 (E-Mail)
// follows.
const std::vector<ImportFieldDef> &supplierFields()
{
    // The customer's first nine fields, then e-mail and internet address.
    static const std::vector<ImportFieldDef> f = [] {
        std::vector<ImportFieldDef> fields(customerFields().begin(), customerFields().begin() + 9);
        ImportFieldDef email = customerFields()[10];
        // The copied entry still carries the customer page's row 10; moved to 9 it closes the gap
        // Mobil leaves, and Internet takes row 10.
        email.row = 9;
        fields.push_back(email);
        fields.push_back({"Internet", "cboInternet", "Internet",
                          "Sie müssen ein gültiges Feld für die Internet Adresse auswählen.", 10});
        return fields;
    }();
    return f;
}

// Both lists, the file's content and the result preview, get the same place and size. Uniform row
// heights let Qt measure one row instead of each, which matters for files with many rows.
QTreeWidget *makeList(QWidget *pane, const char *name)
{
    auto *list = new QTreeWidget(pane);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(false);
    vtr::controls::moveTwips(list, 240, 1140, 11040, 5640);
    return list;
}

// Position and size are in twips relative to `parent`, so a box inside `fraUpdate` is placed from
// the group's corner and not from the page's.
QCheckBox *check(QWidget *parent, const char *name, const QString &caption, bool on, int left, int top,
                 int width = 4200)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(on);
    vtr::controls::moveTwips(box, left, top, width, 255);
    return box;
}

QLabel *label(QWidget *pane, const QString &text, int left, int top, int width = 3600)
{
    auto *l = new QLabel(text, pane);
    vtr::controls::moveTwips(l, left, top, width, 255);
    return l;
}

} // namespace

// The panes must exist before the page builders run, and the controls before `load()`, which fills
// the combos and sets the page texts. `m_kind` is set first because `articles()`, `mapped()`,
// `fields()` and `lastPage()` are needed from the first lines on.
ImportWizard::ImportWizard(QWidget *parent, Kind kind) : TransferWizard(parent), m_kind(kind)
{
    // The name is more than a label for the window: `onFinish` passes it on in the AppError it
    // builds for an unexpected exception.
    setObjectName(kind == Kind::Artikel        ? QStringLiteral("frmArtikelImportCSV")
                  : kind == Kind::ArtikelEigen ? QStringLiteral("frmArtikelImportOwnCSV")
                  : kind == Kind::Kunden       ? QStringLiteral("frmKundenImportCSV")
                                               : QStringLiteral("frmLieferantenImportCSV"));
    setWindowTitle(articles()            ? QStringLiteral("Artikelimport")
                   : kind == Kind::Kunden ? QStringLiteral("Kundenimport")
                                          : QStringLiteral("Lieferantenimport"));
    setFixedSize(twips(11520), twips(8400));

    mainWiz = createFrame("mainWiz", lastPage() + 1, wizPane);
    buildFilePage(wizPane[0]);
    wizPane[1]->setHeaderTitle(QStringLiteral("Inhalt der Importdatei..."));
    wizPane[1]->setHeaderDescription(
        QStringLiteral("Sie sehen hier den Inhalt der angegebenen Importdatei. Überprüfen Sie, ob es sich um die "
                       "richtige Datei handelt und klicken Sie auf Weiter..."));
    lvwDetail = makeList(wizPane[1], "lvwDetail");
    // The own-format import has no mapping and no result list, so `lvwResult` and
    // `Result.captions` are set up only in this branch. Code that touches them must stay behind
    // `mapped()` or a check of the kind.
    if (mapped()) {
        wizPane[2]->setHeaderTitle(QStringLiteral("Felder zuweisen..."));
        wizPane[2]->setHeaderDescription(
            kind == Kind::Artikel
                ? QStringLiteral("Verknüpfen Sie die zu importierenden Felder. Sie können für fast alle Felder auch "
                                 "Standardwerte eingeben. Diese werden dann automatisch den einzelnen Spalten "
                                 "zugeordnet.")
                : QStringLiteral("Verknüpfen Sie die zu importierenden Felder. Achten Sie darauf, dass Ihre zu "
                                 "importierende Datei über entsprechende Felder verfügt."));
        buildMappingPage(wizPane[2]);
        wizPane[3]->setHeaderTitle(QStringLiteral("Vorschau der Daten..."));
        wizPane[3]->setHeaderDescription(
            QStringLiteral("Sie sehen hier die Vorschau der Daten wie diese importiert werden. Klicken Sie auf Weiter, "
                           "um den Import zu starten..."));
        lvwResult = makeList(wizPane[3], "lvwResult");
        // One caption per field in table order, which is also the order of the cells
        // `MapImportRows` produces.
        for (const ImportFieldDef &f : fields())
            Result.captions << QString::fromUtf8(f.result);
        lvwResult->setColumnCount(int(Result.captions.size()));
        lvwResult->setHeaderLabels(Result.captions);
    }
    buildFinishPage(wizPane[lastPage()]);

    connect(mainWiz, &WizardCtl::NextClick, this, &ImportWizard::onNext);
    connect(mainWiz, &WizardCtl::PreviousClick, this, &ImportWizard::onPrevious);
    connect(mainWiz, &WizardCtl::FinishClick, this, &ImportWizard::onFinish);
    connect(mainWiz, &WizardCtl::CloseClick, this, &QDialog::reject);
    // A cancelled file dialog gives an empty path; the name already in the box is then kept.
    connect(cmdOpenFile, &QPushButton::clicked, this, [this] {
        const QString path = CsvOpenFileName(this);
        if (!path.isEmpty())
            txtFileName->setText(path);
    });
    load();
}

// The own-format import gets an empty table, as its columns are found by header name.
// `hasDefaultEntry` indexes this table without a check, so it may be called only with a valid
// field of a mapped kind.
const std::vector<ImportFieldDef> &ImportWizard::fields() const
{
    static const std::vector<ImportFieldDef> none;
    return m_kind == Kind::Artikel        ? articleFields()
           : m_kind == Kind::ArtikelEigen ? none
           : m_kind == Kind::Kunden       ? customerFields()
                                          : supplierFields();
}

bool ImportWizard::hasDefaultEntry(int field) const
{
    return fields()[size_t(field)].box != nullptr;
}

// `cboLieferant` is created only for the article imports; `onNext` tests the pointer before it
// reads the supplier.
void ImportWizard::buildFilePage(WizardPane *pane)
{
    label(pane, QStringLiteral("Dateiname"), 240, 1200);
    txtFileName = new QLineEdit(pane);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    vtr::controls::moveTwips(txtFileName, 240, 1500, 7200, 315);
    // The own-format import's file name box keeps the caret where it is.
    if (mapped())
        SelectAllOnFocus(txtFileName);
    cmdOpenFile = new QPushButton(QStringLiteral("Durchsuchen"), pane);
    cmdOpenFile->setObjectName(QStringLiteral("cmdOpenFile"));
    cmdOpenFile->setAutoDefault(false);
    vtr::controls::moveTwips(cmdOpenFile, 7560, 1470, 1560, 375);
    label(pane, QStringLiteral("Datensätze sind getrennt durch"), 240, 2040);
    cboTrennZeichen = new QComboBox(pane);
    cboTrennZeichen->setObjectName(QStringLiteral("cboTrennZeichen"));
    vtr::controls::moveTwips(cboTrennZeichen, 4080, 2000, 1800, 315);
    label(pane, QStringLiteral("Textbegrenzung ist gekennzeichnet durch"), 240, 2520, 3780);
    cboTextBegrenzung = new QComboBox(pane);
    cboTextBegrenzung->setObjectName(QStringLiteral("cboTextBegrenzung"));
    vtr::controls::moveTwips(cboTextBegrenzung, 4080, 2480, 1800, 315);
    if (articles()) {
        label(pane, QStringLiteral("Lieferant"), 240, 3000);
        // The supplier is the entry chosen; no text can be typed, so two
        // suppliers of one name stay apart.
        cboLieferant = new QComboBox(pane);
        cboLieferant->setObjectName(QStringLiteral("cboLieferant"));
        cboLieferant->setEditable(false);
        vtr::controls::moveTwips(cboLieferant, 4080, 2960, 5040, 315);
    }
}

// Creates one line per field: caption, equals sign, combo and, where the table names one, the
// default box. `m_combos` and `m_defaults` are parallel to the field table, with null in
// `m_defaults` for a field without a default.
void ImportWizard::buildMappingPage(WizardPane *pane)
{
    const auto &table = fields();
    m_combos.assign(table.size(), nullptr);
    m_defaults.assign(table.size(), nullptr);
    // The article page is set tighter, but both layouts have 16 possible lines: the last one, row
    // 15, starts at 1140 + 15 * 390 = 6990 twips for articles and at 1140 + 15 * 420 = 7440 for
    // customers, within the window's height of 8400.
    const int rowHeight = m_kind == Kind::Artikel ? 390 : 420;
    for (size_t i = 0; i < table.size(); ++i) {
        const ImportFieldDef &f = table[i];
        const int top = 1140 + f.row * rowHeight;
        auto *caption = new QLineEdit(QString::fromUtf8(f.caption), pane);
        caption->setObjectName(QStringLiteral("txtBezeichnung"));
        // Carries the page row, not the table index; the sorting loops at the end of this method
        // look the boxes up by it.
        vtr::controls::setControlIndex(caption, f.row);
        caption->setReadOnly(true);
        caption->setFocusPolicy(Qt::NoFocus);
        vtr::controls::moveTwips(caption, 240, top, 1740, 315);
        auto *eq = new QLabel(QStringLiteral("="), pane);
        eq->setObjectName(QStringLiteral("lblBezeichnung"));
        vtr::controls::setControlIndex(eq, f.row);
        eq->setAlignment(Qt::AlignCenter);
        vtr::controls::moveTwips(eq, 2000, top, 240, 315);
        auto *combo = new QComboBox(pane);
        combo->setObjectName(QLatin1String(f.combo));
        vtr::controls::moveTwips(combo, 2280, top, 2400, 315);
        m_combos[i] = combo;
        // Copied into the lambda by value, since the loop variable is gone when the signal
        // arrives. `activated` is sent only for a choice by the user, so `FillMappingCombos` can
        // reset the combos without showing or hiding default boxes.
        const int field = int(i);
        connect(combo, &QComboBox::activated, this, [this, field](int index) { onComboActivated(field, index); });
        if (f.box) {
            auto *box = new QLineEdit(QString::fromUtf8(f.initial), pane);
            box->setObjectName(QLatin1String(f.box));
            vtr::controls::moveTwips(box, 4740, top, 2040, 315);
            // Stays hidden until the user picks "Standardwert" (`onComboActivated`) or
            // `ValidateMapping` finds its number invalid. Its text counts as the field's value
            // only while that entry is chosen.
            box->hide();
            // A number default takes digits and "," ("." becomes ","), no sign.
            if (f.numeric)
                MakeAmountField(box, AmountKeys::Unsigned);
            else if (f.selectAll)
                SelectAllOnFocus(box);
            m_defaults[i] = box;
        }
    }
    // The caption boxes in page order, as the control array counts them.
    txtBezeichnung.clear();
    lblBezeichnung.clear();
    // The children are found in the order they were created, which is the table's, so they are
    // collected again row by row. For articles, `txtBezeichnung[11]` must be the Freifeld caption;
    // in creation order index 11 would be Soll Bestand and `FillMappingCombos` would rename the
    // wrong line.
    for (int row = 0; row < int(table.size()); ++row) {
        for (QLineEdit *box : pane->findChildren<QLineEdit *>(QStringLiteral("txtBezeichnung")))
            if (vtr::controls::controlIndex(box) == row)
                txtBezeichnung << box;
        for (QLabel *eq : pane->findChildren<QLabel *>(QStringLiteral("lblBezeichnung")))
            if (vtr::controls::controlIndex(eq) == row)
                lblBezeichnung << eq;
    }
    // What follows exists only for the mapped article import: the tax default, which relies on the
    // table following `ArticleField`, and the flags of a new article. `runFinish` reads these
    // check boxes only when the import is mapped, because an own-format file brings the flags in
    // its cells.
    if (m_kind != Kind::Artikel)
        return;
    // The tax rate proposes the full rate in force.
    m_defaults[size_t(vtr::transfer::ArticleField::SteuerSatz)]->setText(
        vtr::text::vbFormat(G().VollerSteuerSatz, QStringLiteral("0.0")));
    // To the right of the default boxes, which end at 4740 + 2040 = 6780 twips; with a width of
    // 4440 the check boxes end at 11400, just inside the window's 11520.
    const int left = 6960;
    const int wide = 4440;
    chkAktiv = check(pane, "chkAktiv", QStringLiteral("Artikel auf der Kasse aktivieren"), true, left, 1140, wide);
    chkLagerAktiv = check(pane, "chkLagerAktiv", QStringLiteral("Lagerhaltung aktivieren"), true, left, 1530, wide);
    chkRabatt = check(pane, "chkRabatt", QStringLiteral("Artikel kann rabattiert werden"), false, left, 1920, wide);
    chkPreisAngabe = check(pane, "chkPreisAngabe", QStringLiteral("Preisangabe auf der Kasse erforderlich"), false,
                           left, 2310, wide);
    chkVolumenAngabe = check(pane, "chkVolumenAngabe", QStringLiteral("Gewichts / Volumeneingabe erforderlich"), false,
                             left, 2700, wide);
    chkSNAngabe = check(pane, "chkSNAngabe", QStringLiteral("Serien- Vertragsnummer Angabe erforderlich"), false, left,
                        3090, wide);
}

// The update switches are children of `fraUpdate` and vanish with it, while the two net price
// boxes sit on the page itself; that is why `runFinish` hides three controls. The stock switches
// start off, so a repeated import leaves the stock of existing articles alone unless the user asks
// for it.
void ImportWizard::buildFinishPage(WizardPane *pane)
{
    if (articles()) {
        fraUpdate = new QGroupBox(QStringLiteral("Bei vorhandenen Artikeln..."), pane);
        fraUpdate->setObjectName(QStringLiteral("fraUpdate"));
        vtr::controls::moveTwips(fraUpdate, 240, 2640, 4560, 2280);
        chkVKUpdate = check(fraUpdate, "chkVKUpdate", QStringLiteral("VK Preis 1 aktualisieren"), true, 180, 360);
        chkVK2Update = check(fraUpdate, "chkVK2Update", QStringLiteral("VK Preis 2 aktualisieren"), true, 180, 720);
        chkVK3Update = check(fraUpdate, "chkVK3Update", QStringLiteral("VK Preis 3 aktualisieren"), true, 180, 1080);
        chkSollBestandUpdate =
            check(fraUpdate, "chkSollBestandUpdate", QStringLiteral("Soll Bestand aktualisieren"), false, 180, 1440);
        chkIstBestandUpdate =
            check(fraUpdate, "chkIstBestandUpdate", QStringLiteral("Ist Bestand aktualisieren"), false, 180, 1800);
        chkVKNetto = check(pane, "chkVKNetto", QStringLiteral("VK Preise sind Netto Werte..."), false, 5040, 3000);
        chkEKNetto = check(pane, "chkEKNetto", QStringLiteral("EK Preise sind Netto Werte..."), false, 5040, 3360);
    }
    createRunStatus(pane, lblStatus, mainProgressBar);
}

// Fills what the builders have created, so it runs once at the end of the constructor. The closing
// page's description set here is replaced by the result or the error text after a run.
void ImportWizard::load()
{
    mainWiz->setPaneNumber(0);
    const QString what = articles()             ? QStringLiteral("Artikeldaten")
                         : m_kind == Kind::Kunden ? QStringLiteral("Kundendaten")
                                                  : QStringLiteral("Lieferantendaten");
    wizPane[0]->setHeaderTitle(QStringLiteral("Willkommen..."));
    wizPane[0]->setHeaderDescription(
        QStringLiteral("Dieser Assistent hilft Ihnen beim Importieren Ihrer ") + what + QStringLiteral(". ")
        + QStringLiteral("Dabei werden Sie aufgefordert, die einzelnen Spalten der Tabelle zuzuordnen.") + CrLf + CrLf
        + QStringLiteral("Wählen Sie die CSV Datei aus, welche Sie importieren möchten und klicken Sie auf Weiter.")
        + CrLf + CrLf + QStringLiteral("Achten Sie darauf, dass die erste Zeile die Feldnamen enthält."));
    FillTrennZeichen(cboTrennZeichen);
    FillTextBegrenzung(cboTextBegrenzung, m_kind == Kind::Lieferanten ? 0 : 1);
    const QString things = articles()             ? QStringLiteral("Artikel")
                           : m_kind == Kind::Kunden ? QStringLiteral("Kunden")
                                                    : QStringLiteral("Lieferanten");
    QString finish = QStringLiteral("Der Assistent hat nun alle benötigten Daten.") + CrLf + CrLf
        + QStringLiteral("Klicken Sie auf Fertigstellen, ") + QStringLiteral("um die ausgewählten ") + things
        + QStringLiteral(" zu imporieren. Doppelte ") + things
        + QStringLiteral(" und fehlerhafte Daten werden nicht importiert.");
    // Only the article imports have a supplier combo and price boxes, so the filling and the extra
    // hint on net or gross prices belong to them.
    if (articles()) {
        FillSupplierCombo();
        finish += CrLf + CrLf + CrLf
            + QStringLiteral("Legen Sie fest, wie Ihre Preise hinterlegt sind, damit der Assistent diese richtig "
                             "konvertieren kann.");
    }
    wizPane[lastPage()]->setHeaderTitle(QStringLiteral("Fertigstellen..."));
    wizPane[lastPage()]->setHeaderDescription(finish);
}

void ImportWizard::FillSupplierCombo()
{
    FillLieferantenChoice(cboLieferant);
}

// Rebuilds each combo from the captions of the file just read, so it has to run after page 0 has
// filled `Preview`. Each time the user goes on from the content page the earlier assignments are
// dropped, as they may point at columns of another file.
void ImportWizard::FillMappingCombos()
{
    for (size_t i = 0; i < m_combos.size(); ++i) {
        QComboBox *combo = m_combos[i];
        combo->clear();
        // Must be the first entry: `onComboActivated` and `BuildImportResult` take index 0 of such
        // a combo for the default. Preview column 0 is then entry 1, while without a default it is
        // entry 0.
        if (hasDefaultEntry(int(i)))
            combo->addItem(QStringLiteral("Standardwert"));
        combo->addItems(Preview.captions);
        // Qt selects the first entry by itself when items are added to an empty combo. Clearing
        // that choice makes `ValidateMapping` ask for each field instead of accepting a column
        // nobody picked.
        combo->setCurrentIndex(-1);
    }
    // One field serves two purposes, an order number with a supplier and a free field without. The
    // caption boxes are indexed by page row, hence the detour through `row` instead of the enum
    // value.
    if (m_kind == Kind::Artikel) {
        const int row = fields()[size_t(vtr::transfer::ArticleField::BestellNummer)].row;
        txtBezeichnung[row]->setText(SupplierId != 0 ? QStringLiteral("Bestell Nummer") : QStringLiteral("Freifeld"));
    }
}

// Stops at the first field that is not settled, tells the user and puts the focus there. The check
// follows the table, so for articles VK Preis 2 is asked for before Soll Bestand although it
// stands further down the page.
bool ImportWizard::ValidateMapping()
{
    const auto &table = fields();
    // The notice comes first and the focus after it, so that the control has the focus once the
    // message is closed. The result is always false, so a check can return it directly.
    const auto refuse = [this](const QString &text, QWidget *focus) {
        ShowNotice(this, text);
        focus->setFocus();
        return false;
    };
    for (size_t i = 0; i < table.size(); ++i) {
        if (m_combos[i]->currentIndex() < 0)
            return refuse(QString::fromUtf8(table[i].message), m_combos[i]);
        // A number default is checked whatever the combo's entry is; the
        // box is shown so the user sees what to correct.
        if (table[i].numeric && !vtr::text::parseGermanNumber(m_defaults[i]->text())) {
            m_defaults[i]->show();
            return refuse(QStringLiteral("Sie müssen ein gültigen Wert eingeben."), m_defaults[i]);
        }
    }
    return true;
}

// Expects that `ValidateMapping` has passed: an unassigned combo (-1) would give a source that is
// no valid column. The rows are replaced as a whole, so going back and changing the mapping does
// not add to the earlier result.
void ImportWizard::BuildImportResult()
{
    if (m_kind == Kind::Artikel) {
        const int column = int(vtr::transfer::ArticleField::BestellNummer);
        // Changed in `Result` as well as in the list's header, because the error list of the run
        // takes its captions from `Result`.
        Result.captions[column] = SupplierId < 1 ? QStringLiteral("Freifeld") : QStringLiteral("BestellNr");
        lvwResult->headerItem()->setText(column, Result.captions[column]);
    }
    // Each field from its chosen column; the entry "Standardwert" (first
    // where a field has a default) takes the default box's text.
    std::vector<vtr::transfer::FieldSource> sources(m_combos.size());
    // Turns the combo index into a preview column. Choice 3 is column 3 for a field without a
    // default, such as the article name, but column 2 for one with a default, such as the long
    // text, where "Standardwert" takes entry 0.
    for (size_t i = 0; i < m_combos.size(); ++i) {
        const int choice = m_combos[i]->currentIndex();
        if (!hasDefaultEntry(int(i)))
            sources[i].column = choice;
        else if (choice == 0)
            sources[i].fallback = TrimBlanks(m_defaults[i]->text());
        else
            sources[i].column = choice - 1;
    }
    Result.rows = vtr::transfer::MapImportRows(Preview.rows, sources);
    ShowImportRows(lvwResult, Result.rows);
}

// Shows the default box for "Standardwert" and hides it for a file column; its text is kept while
// hidden. For a field without a default, index 0 is an ordinary column, so the missing box has to
// end the method before the index is looked at.
void ImportWizard::onComboActivated(int field, int index)
{
    QLineEdit *box = m_defaults[size_t(field)];
    if (!box)
        return;
    if (index == 0) {
        box->show();
        box->setFocus();
    } else {
        box->hide();
    }
}

// `page` is the page being left. Each case finishes that page's work before `NextPane`, because
// the next page shows its outcome; returning without `NextPane` keeps the user where he is.
void ImportWizard::onNext(short page)
{
    switch (page) {
    case 0: {
        // Read before the page changes, as the mapping caption, the result caption and the run
        // itself all go by `SupplierId`. The combo is null for customers and suppliers.
        if (cboLieferant)
            SupplierId = GetKeyID(cboLieferant->currentData().toString(), 2);
        // Fills `Preview` and the content list. When it returns false the wizard stays on the file
        // page.
        if (!LeaveCsvFilePage(this, txtFileName, lvwDetail, cboTrennZeichen, cboTextBegrenzung, &Preview))
            return;
        vtr::ui::doEvents();
        mainWiz->NextPane();
        return;
    }
    case 1:
        if (mapped())
            FillMappingCombos();
        else
            vtr::ui::doEvents();
        mainWiz->NextPane();
        return;
    case 2:
        if (!mapped())
            return;
        // An exception during the check counts as not passed, and the mapping page stays open.
        try {
            if (!ValidateMapping())
                return;
        } catch (const std::exception &) {
            return;
        }
        try {
            BuildImportResult();
        } catch (const vtr::AppError &e) {
            ShowErrorMessage(this, e);
        }
        vtr::ui::doEvents();
        mainWiz->NextPane();
        return;
    // The result rows were already built on leaving the mapping page, so nothing is left to check
    // here.
    case 3:
        if (mapped())
            mainWiz->NextPane();
        return;
    default:
        return;
    }
}

void ImportWizard::onPrevious(short page)
{
    if (page > 0)
        mainWiz->PreviousPane();
}

// Runs the import and turns an exception into the last page's error text. Both handlers end in
// `Finished()`, as a successful run does, and swallow the exception, so `setWriting(false)` is
// reached after a failure too.
void ImportWizard::onFinish()
{
    setWriting(true);
    WizardPane *last = wizPane[lastPage()];
    try {
        runFinish();
    } catch (const vtr::AppError &e) {
        lblStatus->hide();
        mainProgressBar->hide();
        last->setHeaderTitle(QStringLiteral("Fehler..."));
        last->setHeaderDescription(vtr::transfer::ImportFailureText(e));
        // The AppError handler stands before the general one so that the error keeps its own
        // number and text. Other standard exceptions are wrapped as number 5 with the window's
        // name, since `ImportFailureText` takes only an AppError.
        mainWiz->Finished();
    } catch (const std::exception &e) {
        lblStatus->hide();
        mainProgressBar->hide();
        last->setHeaderTitle(QStringLiteral("Fehler..."));
        last->setHeaderDescription(vtr::transfer::ImportFailureText(vtr::AppError(5, objectName(), QString::fromLocal8Bit(e.what()))));
        mainWiz->Finished();
    }
    setWriting(false);
}

// Collects the switches once, wires the hooks and hands the rows to `RunImport`. An exception
// leaves this method from there, skipping the closing text; `onFinish` then reports it, and the
// error list object is released by its `unique_ptr`.
void ImportWizard::runFinish()
{
    using namespace vtr::transfer;
    if (articles()) {
        chkEKNetto->hide();
        chkVKNetto->hide();
        fraUpdate->hide();
    }
    vtr::ui::doEvents();
    // The mapped imports write their result rows, the own-format import the
    // file's rows as they were read.
    const ImportTable &source = mapped() ? Result : Preview;
    // Progress, hooks, keys and row writer all address `source.rows` by index during the run, so
    // neither `Preview` nor `Result` may change before `RunImport` returns.
    const int total = int(source.rows.size());
    mainProgressBar->setRange(0, total);
    mainProgressBar->setValue(0);
    mainProgressBar->show();
    lblStatus->show();
    // Starts again at 0 for each run and is raised by the `failed` hook; the closing text and the
    // question about the error list both use it.
    FailedRowCount = 0;

    // Stays null for customers and suppliers, which have no error list: their failed rows are only
    // counted. The later uses test the pointer for this reason.
    std::unique_ptr<ImportErrorList> errors;
    ArticleImportSwitches switches;
    if (articles()) {
        errors = std::make_unique<ImportErrorList>(source.captions);
        switches.supplierId = SupplierId;
        switches.ekNetto = chkEKNetto->isChecked();
        switches.vkNetto = chkVKNetto->isChecked();
        switches.vkUpdate = chkVKUpdate->isChecked();
        switches.vk2Update = chkVK2Update->isChecked();
        switches.vk3Update = chkVK3Update->isChecked();
        switches.sollBestandUpdate = chkSollBestandUpdate->isChecked();
        switches.istBestandUpdate = chkIstBestandUpdate->isChecked();
        switches.fromOwnFormat = !mapped();
        // These check boxes are created only on the article mapping page. In an own-format import
        // the pointers must not be used; there `fromOwnFormat` makes the writer take the flags
        // from the row.
        if (mapped()) {
            switches.aktiv = chkAktiv->isChecked();
            switches.lagerAktiv = chkLagerAktiv->isChecked();
            switches.rabatt = chkRabatt->isChecked();
            switches.preisAngabe = chkPreisAngabe->isChecked();
            switches.volumenAngabe = chkVolumenAngabe->isChecked();
            switches.snAngabe = chkSNAngabe->isChecked();
        }
    }
    vtr::ui::doEvents();

    vtr::db::Database &db = *G().Datenbank;
    // The lambdas capture locals by reference, which holds because `RunImport` calls them before
    // it returns. They must not be stored beyond this method.
    ImportRunHooks hooks;
    hooks.progress = runProgress(lblStatus, mainProgressBar);
    // Writes the refused row with its original cells. The own-format list puts the reason in
    // front, so a row without an article number starts with "(3315)" and the description; the
    // mapped list has the cells alone, matching its captions.
    hooks.failed = [&](int index, const vtr::AppError &why) {
        ++FailedRowCount;
        if (!errors)
            return;
        const QStringList &cells = source.rows[size_t(index)];
        if (mapped())
            errors->writeRow(cells);
        else
            errors->writeRow(QStringLiteral("(%1) %2").arg(why.number()).arg(why.description()), cells);
    };
    hooks.beforeCommit = [&] {
        if (errors)
            errors->close();
    };
    // The header is searched once here rather than for each row. Only the own-format import uses
    // the outcome.
    const OwnFormatColumns ownColumns = FindOwnFormatColumns(Preview.captions);
    ImportKeys keys;
    // Customers and suppliers leave `keys` without a number function, so the run does not read
    // article keys ahead for them.
    if (m_kind == Kind::Artikel || m_kind == Kind::ArtikelEigen) {
        keys.supplierId = switches.supplierId;
        // Must name the same cell the row writer below uses as article number; otherwise the keys
        // read ahead for a block would belong to other articles. A row too short for the column
        // gives an empty text through `value`, not an error.
        keys.articleNumber = [&](int index) {
            const QStringList &row = source.rows[size_t(index)];
            return m_kind == Kind::Artikel ? row.value(int(ArticleField::Nummer))
                                           : OwnFormatCells(ownColumns, row)(ArticleField::Nummer);
        };
    }
    // The writer passed here picks the row function by kind. It lets AppError through on purpose,
    // as `RunImport` catches it to count and report the row; catching it here would make a failed
    // row look written.
    const ImportRunResult result = RunImport(
        db, total,
        [&](int index) {
            const QStringList &row = source.rows[size_t(index)];
            switch (m_kind) {
            case Kind::Artikel:
                ImportArticleRow(db, articleCellsOf(row), switches);
                return RowOutcome::Written;
            case Kind::ArtikelEigen:
                ImportArticleRow(db, OwnFormatCells(ownColumns, row), switches);
                return RowOutcome::Written;
            case Kind::Kunden:
                ImportCustomerRow(db, row);
                return RowOutcome::Written;
            // The one kind that can skip a row: a supplier whose number exists is left as it is,
            // so the outcome is passed on instead of a fixed `Written`.
            case Kind::Lieferanten:
                return ImportSupplierRow(db, row);
            }
            return RowOutcome::Skipped;
        },
        hooks, keys);

    // Reached only when the run has been committed. `result.rows` includes the failed rows, so 100
    // rows with 3 failures are reported to `ImportClosingText` as 100 and 3.
    lblStatus->hide();
    mainProgressBar->hide();
    WizardPane *last = wizPane[lastPage()];
    last->setHeaderTitle(QStringLiteral("Vorgang abgeschlossen..."));
    last->setHeaderDescription(ImportClosingText(result.rows, FailedRowCount));
    vtr::ui::doEvents();
    mainWiz->Finished();
    // Asked last, when the page already shows the counts, and only if there is a list with at
    // least one row in it.
    if (errors && FailedRowCount > 0)
        AskOpenImportErrorList(this, QStringLiteral("wuden"));
}
