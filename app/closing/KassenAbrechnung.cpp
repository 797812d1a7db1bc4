#include "app/closing/KassenAbrechnung.h"

#include "app/closing/AbschlussDruck.h"
#include "app/closing/KassenAbschlussStore.h"
#include "app/closing/ReportBericht.h"
#include "app/closing/frmKasseBestand.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/layouts/DruckSteuerung.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

namespace {

QString bereitsAbgerechnet(qint32 nummer)
{
    return QStringLiteral("Diese Aktion ist nicht möglich, da bereits eine Abrechnung der Beleg-Nr.: ")
           + QString::number(nummer) + QStringLiteral(" ausgeführt wurde.");
}

} // namespace

void PrintKassenAbrechnung(qint32 nummer, QWidget *owner)
{
    try {
        GlobalData &g = G();
        const std::optional<KassenAbschlussRow> abschluss = LeseKassenAbschluss(*g.Datenbank, nummer);
        if (!abschluss) {
            vtr::ui::msgBox(AbschlussNichtGefundenMeldung(nummer), vtr::ui::Buttons::OK, vtr::ui::Icon::Critical,
                            SystemMessageTitle, 1, owner);
            return;
        }
        if (abschluss->Abschluss) {
            ShowNotice(owner, bereitsAbgerechnet(nummer));
            return;
        }
        AbschlussDruckSteuerung &druck = MainDruck();
        if (!LoadAbschlussLayout(druck.mainProperty, g.DBPfad)) {
            ShowNotice(owner, AbschlussVorlageFehltMeldung());
            return;
        }
        OpenKassenLade();

        // The values the report reads before printing: a layout that lacks
        // one ends the settlement here, after the drawer, before the count.
        AbschlussBerichtAuftrag auftrag;
        auftrag.Modus = BerichtModus::Abrechnung;
        auftrag.AbschlussID = nummer;
        auftrag.Werte = ReadAbschlussVorlagenWerte(druck.mainProperty);

        g.KassenZaehlungRecord.OK = 0;
        g.KassenZaehlungRecord.Betrag = vtr::Currency();
        {
            frmKasseBestand dlg(owner);
            vtr::ui::runModal(dlg);
        }
        if (g.KassenZaehlungRecord.OK == 0)
            return;
        const vtr::Currency gezaehlt = g.KassenZaehlungRecord.Betrag;

        auftrag.GezaehlterBestand = gezaehlt;
        AbschlussBerichtDokument(druck.mainPrinter, druck.mainProperty, auftrag);
        PrintDokument(druck.mainPrinter);

        // Settled only once the report has gone to the printer, and only
        // while nobody else has settled it meanwhile (another window or PC
        // may have counted the same closing while this count was open).
        if (!RechneKassenAbschlussAb(*g.Datenbank, nummer, gezaehlt))
            ShowNotice(owner, bereitsAbgerechnet(nummer));
    } catch (const vtr::AppError &e) {
        ShowErrorMessage(owner, e);
    }
}
