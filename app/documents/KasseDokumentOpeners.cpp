#include "app/documents/KasseDokumentOpeners.h"

#include "app/documents/frmKasseBonHistorie.h"
#include "app/documents/frmKasseLieferung.h"
#include "app/documents/frmKasseReklamation.h"
#include "app/documents/frmRechnungFromLieferschein.h"
#include "app/till/window/frmKasseBenutzerWechsel.h"

void RegisterKasseDokumentFenster()
{
    KasseDokumentFenster &f = kasseDokumentFenster();
    f.Angebote = &RunKasseAngebote;
    f.Lieferscheine = &RunKasseLieferung;
    f.Reklamation = &RunKasseReklamation;
    f.RechnungFromLieferschein = &RunRechnungFromLieferschein;
    f.BonHistorie = &KasseShowBonHistorie;
}
