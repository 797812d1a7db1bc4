/*
 * Asks for the name, goods group and tax rate of a free article and exchanges them with the caller
 * through the global FreierArtikelRecord. The constructor builds the controls, then Form_Load
 * fills both lists and shows what the record already holds. OK checks the name and the rate,
 * writes the record field by field and sets its OK to 1 just before the dialog closes; cancelling
 * sets it to 0. So the caller fills the record before constructing the dialog and looks at OK
 * before using the other fields.
 */
#include "app/till/dialogs/frmKasseFreierArtikel.h"
#include "app/kit/DialogControls.h"

#include "app/core/CIntelliCombo.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/Helpers.h"
#include "app/kit/KeyPad.h"
#include "app/till/sale/TillArticles.h"
#include "components/wizard/WizardPane.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;

} // namespace

frmKasseFreierArtikel::frmKasseFreierArtikel(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmKasseFreierArtikel"));
    setWindowTitle(QStringLiteral("Eingabeaufforderung..."));
    wizPane = MakeTillDialogPane(
        this, QStringLiteral("Diverser Artikel..."),
        QStringLiteral("Geben Sie ein Namen oder eine Beschreibung des Artikels, sowie den dazugehörigen Steuersatz "
                       "ein."));
    wizPane->setMinimumSize(twips(6840), twips(3300));
    fraDaten = new QGroupBox(wizPane);
    fraDaten->setObjectName(QStringLiteral("fraDaten"));
    fraDaten->setGeometry(twipsRect(120, 960, 6600, 1680));
    MakeTillLabel(fraDaten, QStringLiteral("Artikelname:"), twipsRect(180, 300, 1400, 285));
    MakeTillLabel(fraDaten, QStringLiteral("Warengruppe"), twipsRect(180, 720, 1400, 285));
    MakeTillLabel(fraDaten, QStringLiteral("Steuersatz:"), twipsRect(180, 1140, 1400, 285));
    MakeTillLabel(fraDaten, QStringLiteral("%"), twipsRect(3200, 1140, 300, 285));
    txtName = new QLineEdit(fraDaten);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(30);
    txtName->setGeometry(twipsRect(1620, 270, 4800, 315));
    cboWarenGruppe = MakeTillEditableList(fraDaten, "cboWarenGruppe", twipsRect(1620, 690, 4800, 315));
    cboSteuerSatz = MakeTillEditableList(fraDaten, "cboSteuerSatz", twipsRect(1620, 1110, 1500, 315));
    cmdOK = new QPushButton(QStringLiteral("&OK"), wizPane);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(3960, 2760, 1275, 405));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("A&bbrechen"), wizPane);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(5400, 2760, 1275, 405));
    // Without auto-default, Cancel does not take over the default role from OK when it gets the
    // focus.
    cmdCancel->setAutoDefault(false);
    setTabOrder(txtName, cboWarenGruppe);
    setTabOrder(cboWarenGruppe, cboSteuerSatz);
    setTabOrder(cboSteuerSatz, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmKasseFreierArtikel::reject);

    m_intelliSteuer = new CIntelliCombo(this);
    m_intelliGruppe = new CIntelliCombo(this);
    // Form_Load hands the combo boxes to the two CIntelliCombo objects, so both must exist by now.
    Form_Load();
    SelectAllOnFocus(txtName);
    MakeAmountField(cboSteuerSatz, AmountKeys::Any); // checked as a rate on OK
    CentreTillDialog(this);
}

// Rates come first, then goods groups (empty ones are left out), and the record's values last. An
// AppError is shown and ends the loading at that point; the dialog still opens with what was
// filled so far.
void frmKasseFreierArtikel::Form_Load()
{
    try {
        const GlobalData &g = G();
        ColourTillDialog(wizPane, {txtName, cboWarenGruppe, cboSteuerSatz}, {});
        m_intelliSteuer->setCombo(cboSteuerSatz);
        m_intelliSteuer->setEnabled(true);
        m_intelliGruppe->setCombo(cboWarenGruppe);
        m_intelliGruppe->setEnabled(true);
        // The rates are listed as text with one decimal. OK parses the text in the field again, so
        // a rate typed by hand and one picked from the list take the same path.
        for (double rate : {g.VollerSteuerSatz, g.HalberSteuerSatz})
            cboSteuerSatz->addItem(vtr::text::vbFormat(QVariant(rate), QStringLiteral("0.0")));
        // The goods groups of sold lines, as stored.
        for (const QString &gruppe : VerkaufteWarenGruppen(*g.Datenbank))
            if (!gruppe.isEmpty())
                cboWarenGruppe->addItem(gruppe);
        const FreierArtikelRecordType &r = g.FreierArtikelRecord;
        txtName->setText(r.Name);
        // Rate and group are set as edit text, not by list index, so a value that is not in the
        // list is shown too.
        cboSteuerSatz->setEditText(vtr::text::vbFormat(QVariant(r.SteuerSatz), QStringLiteral("0.0")));
        cboWarenGruppe->setEditText(r.WarenGruppe);
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(this, e);
    }
}

// OK is cleared first, so each early return leaves the record unconfirmed. The name is stored
// before the rate is checked: after a bad rate the record already holds the new name, but OK is
// still 0.
void frmKasseFreierArtikel::cmdOK_Click()
{
    FreierArtikelRecordType &r = G().FreierArtikelRecord;
    r.OK = 0;
    const QString name = txtName->text().trimmed();
    if (name.isEmpty()) {
        ShowNotice(this, QStringLiteral("Sie müssen ein Namen für diesen Artikel eingeben."));
        txtName->setFocus();
        return;
    }
    r.Name = name;
    const std::optional<double> satz = vtr::text::parseGermanNumber(cboSteuerSatz->currentText());
    if (!satz) {
        ShowNotice(this, QStringLiteral("Sie müssen ein gültigen Steuersatz eingeben."));
        cboSteuerSatz->setFocus();
        return;
    }
    r.SteuerSatz = *satz;
    // The group may stay blank, unlike the name; a longer text is cut to 50 characters.
    r.WarenGruppe = cboWarenGruppe->currentText().trimmed().left(50);
    r.OK = 1;
    accept();
}

// The Cancel button is connected here, and QDialog sends Escape and the window's close button the
// same way, so OK is cleared however the dialog is abandoned.
void frmKasseFreierArtikel::reject()
{
    G().FreierArtikelRecord.OK = 0;
    QDialog::reject();
}
