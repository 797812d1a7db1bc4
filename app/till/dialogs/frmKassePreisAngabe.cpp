/*
 * Sets up the shared amount pad for an article's price, handing it ArtikelRecord.OK and
 * ArtikelRecord.VKPreis to work on.
 */
#include "app/till/dialogs/frmKassePreisAngabe.h"

#include "app/core/GlobalData.h"

frmKassePreisAngabe::frmKassePreisAngabe(QWidget *parent)
    : AmountPad(parent, QStringLiteral("frmKassePreisAngabe"), QStringLiteral("Preisangabe erforderlich..."),
                QStringLiteral("Bitte geben Sie einen Verkaufspreis für den Artikel ein."), true,
                G().ArtikelRecord.OK, G().ArtikelRecord.VKPreis)
{
}
