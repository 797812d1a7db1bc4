/*
 * Edits one customer's master data in a modal dialog, with G().KundenRecord as both input and
 * result. Form_Load copies the record into the controls; cmdOK_Click checks the input, copies it
 * back and sets `OK` to 1, while a refusal, an error or a cancel sets it to 0. The dialog only
 * reads from the database, for the choice lists and the check of the customer number, and leaves
 * saving to its caller. RunKundenDetailDialog is the entry and can be redirected to another
 * opener.
 */
#include "app/contacts/frmKundenDetail.h"
#include "app/contacts/ContactWindow.h"
#include "app/contacts/Auswahllisten.h"
#include "app/contacts/KundenStore.h"
#include "app/kit/DialogControls.h"

#include "app/core/CIntelliCombo.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vtr::ui::twips;

namespace {

// One text for the three ways a discount can fail: not a whole number, below 0 or above 100.
const QString BadDiscount = QStringLiteral("Sie müssen ein gültigen Rabatt für diesen Kunden eingeben.");

} // namespace

frmKundenDetail::frmKundenDetail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKundenDetail"));
    QVBoxLayout *layout = AddDialogHeader(
        this, QStringLiteral("Kundendaten..."),
        QStringLiteral("Geben Sie hier die Stammdaten für den Kunden ein. Verwenden Sie für die Kundennummer "
                       "gegebenenfalls die Nummer der Kundenkarte. Optional können Sie ein Bild, sowie eine Notiz "
                       "hinterlegen."),
        &wizPane);

    // Creates the address controls, from txtKundenNummer to txtEMail, so it has to come before the
    // layout, the tab order and the filters that use them.
    makeAddressFields(this, {.numberLength = 30, .eMail = true});
    txtMobil = makeField(this, "txtMobil", 20);
    txtRabatt = makeField(this, "txtRabatt", 20, true);
    txtFreiFeld = makeField(this, "txtFreiFeld", 100);
    chkGesperrt = makeBox(this, "chkGesperrt", QStringLiteral("Kunde ist momentan gesperrt..."));
    chkEKPreis = makeBox(this, "chkEKPreis", QStringLiteral("Kunde erhält alle Waren zum EK Preis"));
    cboPreisGruppe = new QComboBox(this);
    cboPreisGruppe->setObjectName(QStringLiteral("cboPreisGruppe"));
    for (QComboBox *c : {cboAnrede, cboLand})
        c->setCompleter(nullptr); // their type-ahead is the dialog's own
    txtLangText = new QPlainTextEdit(this);
    txtLangText->setObjectName(QStringLiteral("txtLangText"));
    txtLangText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of inserting a tab character, so the tab order
    // below does not end in this field.
    txtLangText->setTabChangesFocus(true);

    auto *grid = new QGridLayout;
    // Labels go into column 0 and do not advance `row`; the line that adds the field beside a
    // label does that with row++.
    auto label = [&](const char *text, int row) { grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, 0); };
    int row = 0;
    addAddressRows(grid, row);
    label("Mobil", row);
    grid->addWidget(txtMobil, row++, 1, 1, 2);
    label("E-Mail", row);
    grid->addWidget(txtEMail, row++, 1, 1, 2);
    label("Rabatt %", row);
    txtRabatt->setMaximumWidth(twips(900));
    grid->addWidget(txtRabatt, row++, 1);
    label("Freifeld", row);
    grid->addWidget(txtFreiFeld, row++, 1, 1, 2);
    grid->addWidget(chkGesperrt, row++, 1, 1, 2);
    grid->addWidget(chkEKPreis, row++, 1, 1, 2);
    grid->addWidget(cboPreisGruppe, row++, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    auto *right = new QVBoxLayout;
    addPicture(this, right, QStringLiteral(" Kundenbild (185 x 160 Pixel)"), QStringLiteral("Kundenbild aus Datei laden"),
               QStringLiteral("Kundenbild entfernen"), QStringLiteral("Kein Kundenbild vorhanden"));
    right->addWidget(new QLabel(QStringLiteral("Langtext"), this));
    right->addWidget(txtLangText, 1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(twips(240), twips(180), twips(240), twips(120));
    body->addLayout(grid, 1);
    body->addSpacing(twips(240));
    body->addLayout(right);
    layout->addLayout(body);

    cmdOK = makeButton(this, "cmdOK", QStringLiteral("&Speichern"));
    cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("A&bbrechen"));
    AddDialogFoot(layout, {cmdOK, cmdCancel});
    // No default button: Enter saves nothing.
    for (QPushButton *b : {cmdBildOpen, cmdBildDelete, cmdOK, cmdCancel}) {
        // Push buttons in a dialog are auto-default from the start, so both properties have to be
        // cleared on each of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    QWidget *order[] = {txtKundenNummer, cboAnrede,   txtName_1,  txtName_2,    txtStrasse,  txtPLZ,
                        txtOrt,          cboLand,     txtTelefon, txtTelefax,   txtMobil,    txtEMail,
                        txtRabatt,       txtFreiFeld, chkGesperrt, chkEKPreis,  cboPreisGruppe, txtLangText,
                        cmdBildOpen,     cmdBildDelete, cmdOK,     cmdCancel};
    // setTabOrder links two neighbours, so the loop starts at 1 and chains each control to the one
    // before it. A new control has to be put into the array at its place.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Each field selects its whole text on entering; the discount is an
    // amount field.
    for (QLineEdit *f : {txtKundenNummer, txtName_1, txtName_2, txtStrasse, txtPLZ, txtOrt, txtTelefon, txtTelefax,
                         txtMobil, txtEMail})
        SelectAllOnFocus(f);
    SelectAllOnFocus(cboAnrede);
    MakeAmountField(txtRabatt, AmountKeys::Any); // keys filtered below
    // PLZ and discount are filtered for their keys, the long text only for the moment it gets the
    // focus.
    for (QWidget *w : {static_cast<QWidget *>(txtPLZ), static_cast<QWidget *>(txtRabatt),
                       static_cast<QWidget *>(txtLangText)})
        w->installEventFilter(this);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    // Runs once all controls exist; on an error it also disables cmdOK, which therefore must have
    // been created.
    Form_Load();
    txtKundenNummer->setFocus();
}

frmKundenDetail::~frmKundenDetail() = default;

void frmKundenDetail::Form_Load()
{
    const KundenRecordType &r = G().KundenRecord;
    try {
        cboPreisGruppe->addItems(
            {QStringLiteral("Preisgruppe - 1"), QStringLiteral("Preisgruppe - 2"), QStringLiteral("Preisgruppe - 3")});
        m_anrede = new CIntelliCombo(this);
        m_anrede->setCombo(cboAnrede);
        m_anrede->setEnabled(true);
        // The choices are added before loadAddress sets the record's own text, so filling the list
        // cannot replace what the customer has stored.
        AddChoices(cboAnrede, KundenAnreden(*G().Datenbank));
        m_land = new CIntelliCombo(this);
        m_land->setCombo(cboLand);
        m_land->setEnabled(true);
        AddChoices(cboLand, KundenLaender(*G().Datenbank));
        setWindowTitle(r.New ? QStringLiteral("Neuer Kunde") : r.Name_1);
        loadAddress(r);
        txtMobil->setText(r.Mobil);
        txtRabatt->setText(QString::number(r.Rabatt));
        txtFreiFeld->setText(r.FreiFeld);
        txtLangText->setPlainText(r.LangText);
        chkGesperrt->setChecked(r.Gesperrt);
        chkEKPreis->setChecked(r.EKPreis);
        // The stored group is the index of the list, so 0 to 2 stand for "Preisgruppe - 1" to
        // "Preisgruppe - 3". Any other value would leave the box without a selection, and saving
        // would then write -1 back.
        if (r.PreisGruppe < 0 || r.PreisGruppe > 2)
            throw vtr::AppError(380, objectName(), QStringLiteral("Unzulässiger Eigenschaftswert"));
        cboPreisGruppe->setCurrentIndex(r.PreisGruppe);
        showPicture(r.Bild, QString());
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
        // The form may be filled only in part at this point. Saving it would overwrite good data
        // with empty fields, so only cancelling remains.
        cmdOK->setEnabled(false);
    }
}

bool frmKundenDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == txtLangText) {
        // The caret goes to the end, so typing adds to the note. The event still reaches the field
        // afterwards.
        txtLangText->moveCursor(QTextCursor::End);
    } else if ((watched == txtPLZ || watched == txtRabatt) && event->type() == QEvent::KeyPress) {
        // Digits and Backspace only; every other key typed is dropped,
        // Enter included.
        if (contacts::RefusedByDigitField(static_cast<QKeyEvent *>(event), false))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmKundenDetail::cmdOK_Click()
{
    // A reference to the shared record, not a copy. Until all checks have passed only `OK` is
    // changed, so a refused save leaves the customer's data as they were.
    KundenRecordType &r = G().KundenRecord;
    try {
        // Returns nothing, so `return refuse(...)` shows the notice, moves the focus to the field
        // at fault and leaves the handler with the dialog still open.
        auto refuse = [&](const QString &text, QWidget *focus) {
            ShowNotice(this, text);
            r.OK = 0;
            focus->setFocus();
        };
        const QString number = txtKundenNummer->text().trimmed();
        if (number.isEmpty())
            return refuse(QStringLiteral("Sie müssen eine Kundennummer für diesen Kunden eingeben."), txtKundenNummer);
        // The number is stored trimmed, so the trimmed number is the one that
        // must be free.
        const bool taken = KundenNummerVergeben(*G().Datenbank, number,
                                                r.New ? std::nullopt : std::optional<qint32>(r.KundenID));
        // For an existing customer the own ID went into the query, so keeping the number is no
        // conflict; a new customer has no ID to pass.
        if (taken)
            return refuse(QStringLiteral("Diese Kundennummer wird bereits von einem anderen Kunden verwendet."),
                          txtKundenNummer);
        if (cboAnrede->currentText().trimmed().isEmpty())
            return refuse(QStringLiteral("Sie müssen eine Anrede für diesen Kunden eingeben."), cboAnrede);
        if (txtName_1->text().trimmed().isEmpty())
            return refuse(QStringLiteral("Sie müssen ein Namen für diesen Kunden eingeben."), txtName_1);
        // Checked in the order of the form, so the focus lands on the first empty field of the
        // address.
        for (QLineEdit *f : {txtStrasse, txtPLZ, txtOrt})
            if (f->text().trimmed().isEmpty())
                return refuse(QStringLiteral("Sie müssen eine Postanschrift für diesen Kunden eingeben."), f);
        // A discount is a whole percentage: above 100 the till would book
        // negative prices.
        bool isNumber = false;
        // The key filter does not cover pasted text, so the value is parsed as well: "15" passes,
        // while an empty field or "12,5" leaves isNumber false.
        const int rabatt = txtRabatt->text().trimmed().toInt(&isNumber);
        if (!isNumber || rabatt < 0 || rabatt > 100) {
            ShowNotice(this, BadDiscount);
            r.OK = 0;
            // Unlike the other refusals this one replaces the input, so a second try starts from
            // the valid value 0.
            txtRabatt->setText(QStringLiteral("0"));
            txtRabatt->setFocus();
            return;
        }
        storeAddress(r, AddressTexts::Trimmed); // the number as checked: trimmed
        r.Mobil = txtMobil->text().trimmed();
        // The cast cannot lose anything, as the value was limited to 0 to 100 above.
        r.Rabatt = qint16(rabatt);
        r.LangText = txtLangText->toPlainText().trimmed();
        r.FreiFeld = txtFreiFeld->text().trimmed();
        r.Gesperrt = chkGesperrt->isChecked();
        r.EKPreis = chkEKPreis->isChecked();
        r.PreisGruppe = qint16(cboPreisGruppe->currentIndex());
        r.Bild = picture();
        // Set only after every field has been copied. The caller reads it to learn whether the
        // record holds confirmed data.
        r.OK = 1;
        accept();
    } catch (const std::exception &e) {
        ShowErrorMessage(this, e, objectName());
        // An error may come after some fields were already copied; the 0 tells the caller not to
        // use them.
        r.OK = 0;
    }
}

// Escape, the cancel button and the close box: nothing is confirmed.
void frmKundenDetail::reject()
{
    // The record outlives the dialog and could still hold the 1 of an earlier save, so a cancel
    // has to clear it.
    G().KundenRecord.OK = 0;
    QDialog::reject();
}

namespace {

// Empty until SetKundenDetailOpener is called; created on first use, so the order of start-up does
// not matter.
std::function<void(QWidget *)> &kundenDetailOpener()
{
    static std::function<void(QWidget *)> opener;
    return opener;
}

} // namespace

// Passing an empty function brings the built-in dialog back.
void SetKundenDetailOpener(std::function<void(QWidget *)> opener)
{
    kundenDetailOpener() = std::move(opener);
}

// Nothing is returned, with either opener: the caller fills G().KundenRecord beforehand and looks
// at its `OK` afterwards.
void RunKundenDetailDialog(QWidget *owner)
{
    if (kundenDetailOpener()) {
        kundenDetailOpener()(owner);
        return;
    }
    // Lives on the stack, so the dialog and its controls are gone when the call returns and only
    // the record remains.
    frmKundenDetail dialog(owner);
    vtr::ui::runModal(dialog);
}
