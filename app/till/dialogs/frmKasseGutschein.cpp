/*
 * Sets up the shared till amount dialog for creating a voucher. The base gets the GutscheinRecord
 * and the message for each failing check; this class adds the layout, the captions and the two tax
 * rates on offer. The constructor places the group box and the currency label first, because
 * addFields takes both, and loads the values last.
 */
#include "app/till/dialogs/frmKasseGutschein.h"

#include "app/core/GlobalData.h"
#include "app/kit/KeyPad.h"
#include "components/wizard/WizardPane.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;

} // namespace

frmKasseGutschein::frmKasseGutschein(QWidget *parent)
    : TillAmountDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                       QStringLiteral("frmKasseGutschein"), recordOf(G().GutscheinRecord),
                       {.noGroup = QStringLiteral("Sie müssen eine Warengruppe für diesen Gutschein eingeben."),
                        .noName = QStringLiteral("Sie müssen eine Bezeichnung für diesen Gutschein eingeben."),
                        .noAmount = QStringLiteral("Sie müssen ein gültigen Betrag für diesen Gutschein eingeben."),
                        .notAboveZero = QStringLiteral("Sie müssen ein Betrag größer 0,00 für den Gutschein eingeben."),
                        .noRate = QStringLiteral("Sie müssen ein gültigen Steuersatz für diesen Gutschein eingeben.")},
                       QStringLiteral("Gutschein erstellen..."),
                       QStringLiteral("Geben Sie hier die nötigen Daten für den Gutschein ein und klicken Sie "
                                      "auf die Schaltfläche Gutschein erstellen."))
{
    setWindowTitle(QStringLiteral("Gutschein"));
    wizPane->setMinimumSize(twips(6840), twips(3720));
    fraDaten = new QGroupBox(wizPane);
    fraDaten->setObjectName(QStringLiteral("fraDaten"));
    fraDaten->setGeometry(twipsRect(120, 960, 6600, 2100));
    MakeTillLabel(fraDaten, QStringLiteral("Warengruppe"), twipsRect(180, 300, 1560, 285));
    MakeTillLabel(fraDaten, QStringLiteral("Gutscheinname"), twipsRect(180, 720, 1560, 285));
    MakeTillLabel(fraDaten, QStringLiteral("Betrag"), twipsRect(180, 1140, 1560, 285));
    MakeTillLabel(fraDaten, QStringLiteral("Steuersatz"), twipsRect(180, 1560, 1560, 285));
    MakeTillLabel(fraDaten, QStringLiteral("%"), twipsRect(3380, 1560, 300, 285));
    lblWaehrung = MakeTillLabel(fraDaten, QString(), twipsRect(3380, 1140, 600, 285));
    lblWaehrung->setObjectName(QStringLiteral("lblWaehrung"));
    addFields(fraDaten, twipsRect(1800, 270, 4620, 315), twipsRect(1800, 690, 4620, 315),
              twipsRect(1800, 1110, 1500, 315), twipsRect(1800, 1530, 1500, 315), lblWaehrung);
    addButtons(QStringLiteral("&Gutschein erstellen"), twipsRect(3360, 3180, 1935, 405),
               twipsRect(5400, 3180, 1275, 405));
    ColourTillDialog(wizPane, {cboWarenGruppe, txtName, txtBetrag, cboSteuerSatz}, {});
    // Called in this constructor's body and not left to the base constructor: a virtual call made
    // while the base is being built would not reach this class's addRates.
    Form_Load();
    CentreTillDialog(this);
}

// The full rate is added before the half rate, which fixes their order in the list.
void frmKasseGutschein::addRates()
{
    for (double rate : {G().VollerSteuerSatz, G().HalberSteuerSatz})
        cboSteuerSatz->addItem(rateText(QVariant(rate)));
}
