#include "app/closing/frmKasseEinlage.h"
#include "app/articles/ArtikelStore.h"

#include "app/core/GlobalData.h"
#include "components/wizard/WizardPane.h"
#include "platform/db/Database.h"
#include "platform/ui/Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

using vtr::ui::twips;
using vtr::ui::twipsRect;

} // namespace

frmKasseEinlage::frmKasseEinlage(QWidget *parent)
    : TillAmountDialog(parent, {}, QStringLiteral("frmKasseEinlage"), recordOf(G().EinlageRecord),
                       {.noGroup = QStringLiteral("Sie müssen eine Warengruppe für diesen Vorgang eingeben."),
                        .noName = QStringLiteral("Sie müssen eine Bezeichnung für diesen Vorgang eingeben."),
                        .noAmount = QStringLiteral("Sie müssen ein gültigen Betrag für diesen Vorgang eingeben."),
                        .notAboveZero = QStringLiteral("Bitte geben Sie einen Betrag > Null ein."),
                        .noRate = QStringLiteral("Sie müssen ein gültigen Steuersatz für diesen Vorgang eingeben."),
                        .keepRefusedAmount = true},
                       QString(), QString())
{
    wizPane->setMinimumSize(twips(6840), twips(3660));

    const struct {
        const char *text;
        int left, top;
    } labels[6] = {{"Warengruppe", 330, 1140}, {"Bezeichnung", 330, 1590}, {"Betrag", 330, 2010},
                   {"Steuersatz", 330, 2430},  {"€", 3240, 2010},          {"%", 3240, 2430}};
    for (int i = 0; i < 6; ++i) {
        auto *l = new QLabel(QString::fromUtf8(labels[i].text), wizPane);
        l->setObjectName(QStringLiteral("lblBezeichnung"));
        l->setGeometry(twipsRect(labels[i].left, labels[i].top, i >= 4 ? 400 : 1300, 285));
        lblBezeichnung[size_t(i)] = l;
    }
    addFields(wizPane, twipsRect(1680, 1110, 4845, 315), twipsRect(1680, 1530, 4845, 315),
              twipsRect(1680, 1950, 1485, 315), twipsRect(1680, 2370, 1485, 315), lblBezeichnung[4]);
    Frame1 = new QFrame(wizPane);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(twipsRect(0, 2910, 6840, 30));
    addButtons(QStringLiteral("Einlage buchen"), twipsRect(3540, 3060, 1755, 405), twipsRect(5400, 3060, 1275, 405));
    Form_Load();
}

void frmKasseEinlage::addRates()
{
    for (const double rate : ArtikelSteuerSaetze(*G().Datenbank))
        cboSteuerSatz->addItem(rateText(rate));
}

void frmKasseEinlage::showTexts()
{
    if (G().EinlageRecord.IstEinlage) {
        setWindowTitle(QStringLiteral("Einlage"));
        cmdOK->setText(QStringLiteral("Einlage buchen"));
        wizPane->setHeaderTitle(QStringLiteral("Einlage buchen..."));
        wizPane->setHeaderDescription(QStringLiteral("Bitte geben Sie die nötigen Daten, ein Steuersatz und den "
                                                     "Betrag für die Kasseneinlage ein."));
    } else {
        setWindowTitle(QStringLiteral("Entnahme"));
        cmdOK->setText(QStringLiteral("Entnahme buchen"));
        wizPane->setHeaderTitle(QStringLiteral("Entnahme buchen..."));
        wizPane->setHeaderDescription(QStringLiteral("Bitte geben Sie die nötigen Daten, ein Steuersatz und den "
                                                     "Betrag für die Kassenentnahme ein."));
    }
}
