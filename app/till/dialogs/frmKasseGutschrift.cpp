/*
 * Sets up the shared amount pad for a credit note, working on the flag and price of ArtikelRecord,
 * and has large amounts confirmed before they are taken.
 */
#include "app/till/dialogs/frmKasseGutschrift.h"

#include "app/core/GlobalData.h"

frmKasseGutschrift::frmKasseGutschrift(QWidget *parent)
    : AmountPad(parent, QStringLiteral("frmKasseGutschrift"), QStringLiteral("Gutschrift..."),
                QStringLiteral("Bitte geben Sie einen Preis für die Gutschrift ein."), false, G().ArtikelRecord.OK,
                G().ArtikelRecord.VKPreis)
{
}

bool frmKasseGutschrift::Check(vtr::Currency amount)
{
    return confirmLargeAmount(amount, QStringLiteral("eine Gutschrift"), QStringLiteral("erstellen"));
}
