/*
 * Edits one supplier row of an article, held in G().ArtikelLieferantRecord. The constructor builds
 * the widgets and ends in Form_Load, which fills them from the record; cmdOK_Click writes the
 * input back and sets OK to 1. The record must be filled before ShowArtikelLieferant, and its OK
 * field carries the outcome, since that function returns nothing. Each supplier in the combo box
 * carries the key "ID" plus its number, and preselecting, saving and picking a new supplier all
 * rely on that form.
 */
#include "app/articles/frmArtikelLieferant.h"
#include "app/articles/ArtikelAbfragen.h"
#include "app/kit/DialogControls.h"

#include "app/articles/frmArtikelDetail.h"
#include "app/contacts/frmLieferantDetail.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/core/NumberKeys.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Events.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {
constexpr int KeyRole = Qt::UserRole;
} // namespace

frmArtikelLieferant::frmArtikelLieferant(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArtikelLieferant"));
    setWindowTitle(QStringLiteral("Bestelldaten"));
    auto *layout = AddDialogHeader(this, QStringLiteral("Bestellinformationen..."),
                                   QStringLiteral("Wählen Sie den Lieferanten aus, oder erstellen Sie ein neuen "
                                                  "Lieferant und tragen Sie die Bestellnummer sowie den EK Preis "
                                                  "ein."),
                                   &wizPane);
    const char *labels[7] = {"Bestell-Nr.", "EK Preis Netto", "", "", "", "", "Lieferant"};
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(QString::fromUtf8(labels[i]), this);
        l->setObjectName(QStringLiteral("lblBezeichnung_%1").arg(i));
        // An entry without text stays hidden but keeps its place in the list, so the fixed indices
        // 0, 1 and 6 used by the grid and Form_Load stay right.
        l->setVisible(labels[i][0] != '\0');
        lblBezeichnung << l;
    }
    cboLieferant = new QComboBox(this);
    cboLieferant->setObjectName(QStringLiteral("cboLieferant"));
    txtBestellNr = new QLineEdit(this);
    txtBestellNr->setObjectName(QStringLiteral("txtBestellNr"));
    txtBestellNr->setMaxLength(50);
    txtEKPreis = new QLineEdit(this);
    txtEKPreis->setObjectName(QStringLiteral("txtEKPreis"));
    txtEKPreis->setMaxLength(10);
    txtEKPreis->setAlignment(Qt::AlignRight);
    cmdNew = makeButton(this, "cmdNew", QStringLiteral("Neuer Lieferant"));
    cmdOK = makeButton(this, "cmdOK", QStringLiteral("&Speichern"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("A&bbrechen"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(240), twips(180), twips(240), twips(120));
    grid->addWidget(lblBezeichnung[6], 0, 0);
    grid->addWidget(cboLieferant, 0, 1);
    grid->addWidget(cmdNew, 0, 2);
    grid->addWidget(lblBezeichnung[0], 1, 0);
    grid->addWidget(txtBestellNr, 1, 1, 1, 2);
    grid->addWidget(lblBezeichnung[1], 2, 0);
    grid->addWidget(txtEKPreis, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    AddDialogFoot(layout, {cmdOK, cmdCancel});
    resize(twips(6600), twips(3600));

    txtEKPreis->installEventFilter(new NumberKeyFilter(false, this));
    MakeAmountField(txtEKPreis, AmountKeys::Any); // keys filtered above
    SelectAllOnFocus(txtBestellNr);
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Must come last: Form_Load writes to the fields and buttons created above.
    Form_Load();
}

// Fills the dialog from the record. If this fails, the error is shown and saving and adding
// suppliers are disabled, which leaves cancelling as the way out.
void frmArtikelLieferant::Form_Load()
{
    try {
        const ArtikelLieferantRecordType &r = G().ArtikelLieferantRecord;
        if (G().Torvik) {
            lblBezeichnung[6]->setText(QStringLiteral("Verkäufer"));
            lblBezeichnung[0]->setText(QStringLiteral("Verkäufer Nr"));
            cmdNew->setText(QStringLiteral("Neuer Verkäufer"));
        }
        LoadLieferanten();
        txtBestellNr->setText(r.BestellNummer);
        txtEKPreis->setText(vtr::text::vbFormat(r.EKPreis, G().EKPreisFormat));
        // For an existing row the supplier is fixed and only order number and price can change.
        // LieferantID 12 is looked up as "ID12"; a supplier that is not in the list raises the
        // error handled below.
        if (!r.New) {
            const int index = cboLieferant->findData(QStringLiteral("ID") + QString::number(r.LieferantID), KeyRole);
            if (index < 0)
                throw vtr::AppError(35601, objectName(), QStringLiteral("Element nicht gefunden"));
            cboLieferant->setCurrentIndex(index);
            cboLieferant->setEnabled(false);
            cmdNew->setEnabled(false);
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
        cmdOK->setEnabled(false);
        cmdNew->setEnabled(false);
    }
}

// Rebuilds the list from the database. The old selection is lost and the first supplier becomes
// current, so callers that want another one must select it afterwards.
void frmArtikelLieferant::LoadLieferanten()
{
    cboLieferant->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon); // "Kontakt"
    for (const LieferantName &l : LieferantenNamen(*G().Datenbank))
        cboLieferant->addItem(icon, l.Name_1, QStringLiteral("ID") + QString::number(l.LieferantID));
    // An empty list gets index -1, which cmdOK_Click refuses.
    cboLieferant->setCurrentIndex(cboLieferant->count() > 0 ? 0 : -1);
}

// Creates a supplier and selects it for this row. The reference l points at the global record, so
// what ShowLieferantDetail leaves there is what AddLieferantRow stores.
void frmArtikelLieferant::cmdNew_Click()
{
    try {
        LieferantRecordType &l = G().LieferantRecord;
        // Resets the record first so that no field of a supplier handled earlier carries over into
        // the new one.
        l = LieferantRecordType();
        l.New = true;
        l.Anrede = QStringLiteral("Firma");
        l.Land = QStringLiteral("Deutschland");
        if (!ShowLieferantDetail(this))
            return;
        vtr::ui::doEvents();
        // The returned number has to be kept, because the reloaded list is searched for it two
        // lines below.
        l.LieferantID = AddLieferantRow(*G().Datenbank, l);
        LoadLieferanten();
        // findData searches Qt::UserRole by default, the same role as KeyRole.
        cboLieferant->setCurrentIndex(cboLieferant->findData(QStringLiteral("ID") + QString::number(l.LieferantID)));
        txtBestellNr->setFocus();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelLieferant::cmdOK_Click()
{
    ArtikelLieferantRecordType &r = G().ArtikelLieferantRecord;
    try {
        // Cleared before any check, so the early return on a bad price leaves the row marked as
        // not accepted, although supplier and order number are already overwritten by then.
        r.OK = 0;
        // Without a selected supplier there is no key to read; the handler below shows the error
        // and the dialog stays open.
        if (cboLieferant->currentIndex() < 0)
            throw vtr::AppError(91, objectName(), QStringLiteral("Objektvariable nicht festgelegt"));
        // The 2 is the length of the "ID" prefix, so "ID12" stands for supplier 12.
        r.LieferantID = GetKeyID(cboLieferant->currentData().toString(), 2);
        r.Lieferant = cboLieferant->currentText();
        r.BestellNummer = txtBestellNr->text().trimmed();
        // Text that is no number gives an empty optional. The field is then reset to 0,00 and
        // focused, and EKPreis in the record keeps its old value.
        const std::optional<double> price = vtr::text::parseGermanNumber(txtEKPreis->text());
        if (!price) {
            ShowNotice(this, QStringLiteral("Sie müssen ein gültigen EK Netto Preis eingeben."));
            txtEKPreis->setText(QStringLiteral("0,00"));
            txtEKPreis->setFocus();
            return;
        }
        r.EKPreis = vtr::Currency::fromDouble(*price);
        r.OK = 1;
        accept();
    } catch (const std::exception &e) {
        r.OK = 0;
        ShowErrorMessage(this, e, objectName());
    }
}

void frmArtikelLieferant::cmdCancel_Click()
{
    G().ArtikelLieferantRecord.OK = 0;
    reject();
}

// The dialog lives only for this call, so the caller reads the result from the record.
void ShowArtikelLieferant(QWidget *owner)
{
    frmArtikelLieferant dialog(owner);
    vtr::ui::runModal(dialog);
}
