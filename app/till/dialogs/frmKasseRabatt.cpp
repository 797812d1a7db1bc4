/*
 * Takes a discount from the key pad and leaves it in RabattRecord. The field starts at "0", so
 * confirming at once gives a discount of 0 with OK 1. Cancelling sets OK to 0 and does not touch
 * Prozent.
 */
#include "app/till/dialogs/frmKasseRabatt.h"

#include "app/core/GlobalData.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

frmKasseRabatt::frmKasseRabatt(QWidget *parent)
    : KeyPad(parent, QStringLiteral("frmKasseRabatt"), QStringLiteral("Rabatt..."),
             QStringLiteral("Bitte geben Sie den gewünschten Rabatt in Prozent ein."), false, false,
             QStringLiteral("cmdEnter"))
{
    cmdEnter = enterKey();
    txtInput = addEntryField(QStringLiteral("txtInput"), {.comma = true, .minus = false, .dotToComma = false});
    // Two characters without a minus keep the discount between 0 and 99.
    txtInput->setMaxLength(2);
    lblRabatt = new QLabel(QStringLiteral("% Rabatt auf Artikel"), this);
    lblRabatt->setObjectName(QStringLiteral("lblRabatt"));
    fieldGrid()->addWidget(lblRabatt, 0, 1);
    G().RabattRecord.OK = 0;
    guarded([this] {
        colourPad({txtInput});
        txtInput->setText(QStringLiteral("0"));
    });
}

void frmKasseRabatt::Confirm()
{
    RabattRecordType &r = G().RabattRecord;
    if (txtInput->text().trimmed().isEmpty())
        txtInput->setText(QStringLiteral("0"));
    const std::optional<qint16> percent = PadWholeNumber(txtInput->text());
    // A refused entry leaves the pad open and Prozent unchanged.
    if (!percent) {
        r.OK = 0;
        txtInput->setText(QStringLiteral("0"));
        refuseEntry(QStringLiteral("Sie müssen ein gültigen Rabatt eingeben."));
        return;
    }
    // Stored as percent, not as a fraction: 15 typed gives 15, not 0.15.
    r.Prozent = vtr::Currency::fromUnits(*percent);
    r.OK = 1;
    accept();
}

void frmKasseRabatt::Cancel()
{
    G().RabattRecord.OK = 0;
    reject();
}

void frmKasseRabatt::Clear()
{
    txtInput->setText(QStringLiteral("0"));
}
