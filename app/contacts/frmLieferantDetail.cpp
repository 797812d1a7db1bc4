/*
 * Edits one supplier held in G().LieferantRecord, from a caller's filled record to a confirmed or
 * dropped result. ShowLieferantDetail runs the dialog modally; its constructor builds the fields,
 * then Form_Load clears OK, fills the two choice lists and shows the record. Saving checks three
 * required fields, writes the trimmed texts back and sets OK to 1, which is what
 * ShowLieferantDetail reports. The event filter selects a field's text on focus and keeps
 * non-digits out of the postcode.
 */
#include "app/contacts/frmLieferantDetail.h"
#include "app/contacts/Auswahllisten.h"
#include "app/kit/DialogControls.h"

#include "app/core/CIntelliCombo.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "components/wizard/WizardPane.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {


// The label array: caption by index; element 6 is the customer number.
const char *const Labels[] = {"Anrede",  "Name 1",  "Name 2", "Strasse",  "PLZ / Ort",
                              "Land",    "Kunden-Nr.", "Telefon / Telefax", "E-Mail", "Internet",
                              "Bankname", "BLZ",    "Konto"};

// Takes a line edit or a combo box and nothing else: whatever is not a QLineEdit is cast to
// QComboBox unchecked. A new required field in cmdOK_Click must be one of the two.
QString textOf(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return line->text();
    return static_cast<QComboBox *>(w)->currentText();
}

} // namespace

frmLieferantDetail::frmLieferantDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLieferantDetail"));
    auto *layout = AddDialogHeader(this, QStringLiteral("Lieferantendaten..."),
                                   QStringLiteral("Geben Sie hier die Daten für den Lieferant ein. Im Feld Kunden-Nr. "
                                                  "tragen Sie bitte die Nummer ein, welche der Lieferant Ihnen "
                                                  "zugeordnet hat."),
                                   &wizPane);

    // The position in Labels becomes the element number in lblBezeichnung. The layout below and
    // Form_Load address labels by that number, so inserting a caption in the middle shifts them.
    for (int i = 0; i < int(std::size(Labels)); ++i) {
        auto *l = new QLabel(QString::fromUtf8(Labels[i]), this);
        l->setObjectName(QStringLiteral("lblBezeichnung_%1").arg(i));
        lblBezeichnung << l;
    }
    // Creates the shared address, e-mail and bank fields, so it has to come before the layout, the
    // tab order and the event filters that use them.
    makeAddressFields(this, {.numberLength = 30, .eMail = true, .bank = true});
    txtInternet = makeField(this, "txtInternet", 255);
    // No default button: Enter saves nothing.
    cmdOK = makeButton(this, "cmdOK", QStringLiteral("&Speichern"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("A&bbrechen"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(twips(240), twips(180), twips(240), twips(120));
    int row = 0;
    // The customer number, element 6, comes first on screen although it stands in the middle of
    // the array.
    addAddressRows(grid, row,
                   {lblBezeichnung[6], lblBezeichnung[0], lblBezeichnung[1], lblBezeichnung[2], lblBezeichnung[3],
                    lblBezeichnung[4], lblBezeichnung[5], lblBezeichnung[7]});
    // Puts a label and its field in the same row; row moves on only with the field, which spans
    // columns 1 and 2.
    auto put = [&](int label, QWidget *field) {
        grid->addWidget(lblBezeichnung[label], row, 0);
        grid->addWidget(field, row++, 1, 1, 2);
    };
    put(8, txtEMail);
    put(9, txtInternet);
    put(10, txtBank);
    put(11, txtBLZ);
    put(12, txtKonto);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    AddDialogFoot(layout, {cmdOK, cmdCancel});
    resize(twips(7200), twips(6600));

    // Keep this in step with the rows on screen, which start with the customer number.
    QWidget *order[] = {txtKundenNummer, cboAnrede, txtName_1,   txtName_2,   txtStrasse, txtPLZ,
                        txtOrt,          cboLand,   txtTelefon,  txtTelefax,  txtEMail,   txtInternet,
                        txtBank,         txtBLZ,    txtKonto,    cmdOK,       cmdCancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Only widgets listed here reach eventFilter. The digit check for the postcode therefore
    // depends on txtPLZ being in the list. The casts give the list one common element type.
    for (QWidget *w : {static_cast<QWidget *>(txtKundenNummer), static_cast<QWidget *>(cboAnrede),
                       static_cast<QWidget *>(txtName_1), static_cast<QWidget *>(txtName_2),
                       static_cast<QWidget *>(txtStrasse), static_cast<QWidget *>(txtPLZ),
                       static_cast<QWidget *>(txtOrt), static_cast<QWidget *>(txtTelefon),
                       static_cast<QWidget *>(txtTelefax), static_cast<QWidget *>(txtEMail),
                       static_cast<QWidget *>(txtInternet)})
        w->installEventFilter(this);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    Form_Load();
}

frmLieferantDetail::~frmLieferantDetail() = default;

void frmLieferantDetail::Form_Load()
{
    LieferantRecordType &r = G().LieferantRecord;
    if (G().Torvik)
        lblBezeichnung[6]->setText(QStringLiteral("Verkäufer Nr."));
    // Escape and the close box do not pass through cmdCancel_Click, so the 0 set here is what the
    // caller sees after them.
    r.OK = 0;
    setWindowTitle(r.New ? QStringLiteral("Neuer Lieferant...") : r.Name_1);
    try {
        const std::pair<QComboBox *, QVariantList (*)(vtr::db::Database &)> lists[] = {
            {cboAnrede, LieferantenAnreden}, {cboLand, LieferantenLaender}};
        for (const auto &[box, values] : lists) {
            // One helper per combo box, owned by the dialog.
            auto *intelli = new CIntelliCombo(this);
            intelli->setCombo(box);
            intelli->setEnabled(true);
            m_intelli << intelli;
            AddChoices(box, values(*G().Datenbank));
        }
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
        // If the choice lists can't be read, the record is still shown below, but it can't be
        // saved.
        cmdOK->setEnabled(false);
    }
    // Runs after the lists are filled, because adding items to an empty combo box can make the
    // first one current and so replace a text set earlier.
    loadAddress(r);
    txtInternet->setText(r.Internet);
}

void frmLieferantDetail::cmdOK_Click()
{
    LieferantRecordType &r = G().LieferantRecord;
    try {
        const struct {
            QWidget *control;
            const char *text;
        } required[] = {{txtKundenNummer, "Sie müssen eine Kundennummer eingeben."},
                        {cboAnrede, "Sie müssen eine Anrede für den Lieferant eingeben."},
                        {txtName_1, "Sie müssen ein Namen für den Lieferant eingeben."}};
        // Checks in list order and stops at the first gap, with the focus in that field. A text of
        // blanks counts as empty. Up to here the record's texts are untouched.
        for (const auto &c : required)
            if (textOf(c.control).trimmed().isEmpty()) {
                r.OK = 0;
                ShowNotice(this, QString::fromUtf8(c.text));
                c.control->setFocus();
                return;
            }
        storeAddress(r, AddressTexts::Trimmed);
        r.Internet = txtInternet->text().trimmed();
        // Set only after all texts are stored, so 1 stands for a complete record.
        r.OK = 1;
        accept();
    } catch (const std::exception &e) {
        r.OK = 0;
        ShowErrorMessage(this, e, objectName());
    }
}

void frmLieferantDetail::cmdCancel_Click()
{
    G().LieferantRecord.OK = 0;
    reject();
}

bool frmLieferantDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *w = qobject_cast<QWidget *>(watched))
            SelectAllText(w);
    } else if (event->type() == QEvent::KeyPress && watched == txtPLZ) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Swallows a single printable character that is not 0 to 9, for example the D of D-12345.
        // Arrow keys bring no text and control keys no printable one, so they pass, as does
        // Backspace.
        if (key->key() != Qt::Key_Backspace && text.size() == 1 && text.at(0).isPrint()
            && !(text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')))
            return true;
    }
    // Focus events go on to the base class after the selection, so the field still receives them.
    return QDialog::eventFilter(watched, event);
}

bool ShowLieferantDetail(QWidget *owner)
{
    frmLieferantDetail dialog(owner);
    vtr::ui::runModal(dialog);
    // The answer comes from the record, not from the dialog's result code.
    return G().LieferantRecord.OK != 0;
}
