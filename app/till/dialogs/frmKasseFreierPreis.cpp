/*
 * Sets up the shared amount pad for a free price, working on the flag and price of
 * FreierPreisRecord.
 */
#include "app/till/dialogs/frmKasseFreierPreis.h"

#include "app/core/GlobalData.h"

frmKasseFreierPreis::frmKasseFreierPreis(QWidget *parent)
    : AmountPad(parent, QStringLiteral("frmKasseFreierPreis"), QStringLiteral("Freie Preisangabe..."),
                QStringLiteral("Bitte geben Sie den neuen Verkaufspreis für diesen Artikel ein."), true,
                G().FreierPreisRecord.OK, G().FreierPreisRecord.Preis)
{
}
