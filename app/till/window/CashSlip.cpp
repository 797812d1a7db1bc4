/*
 * Books cash movements outside a sale by passing them through the ordinary sale path. BookCashSlip
 * has a dialog fill the shared EinlageRecord, turns that into a one-piece article in
 * ArtikelRecord, lets the callback book it, then fills ZahlungRecord and saves the sale. The order
 * matters, since each stage reads the global record the previous one wrote. Once the dialog is
 * confirmed, the normal paths end by clearing the open order, whether or not a sale was stored.
 */
#include "app/till/window/CashSlip.h"

#include "app/closing/frmKasseEinlage.h"
#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/till/window/Settlement.h"
#include "app/till/window/frmKasse.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/ui/Modal.h"

namespace {

// What differs between the two kinds of slip; the rest of the code is common to both. The pointers
// refer to string literals and need no owner.
struct SlipValues {
    bool allowed;
    const char *text; // default goods group and name
    const char *nummer;
    const char *zahlArt;
};

SlipValues valuesOf(CashSlip kind)
{
    const GlobalData &g = G();
    if (kind == CashSlip::Entnahme)
        return {g.Kassenentnahme, "Entnahme", "401-Entnahme", "ENTNAHME"};
    return {g.Kasseneinlage, "Einlage", "401-Einlage", "EINLAGE"};
}


ArtikelRecordType slipArtikel(const SlipValues &v, const EinlageRecordType &e)
{
    // Starts from a copy of the shared record, so a field not assigned below keeps its current
    // value.
    ArtikelRecordType a = G().ArtikelRecord;
    a.Buchungs_Menge = 1;
    a.Nummer = QString::fromLatin1(v.nummer);
    a.WarenGruppe = e.WarenGruppe;
    a.Name = e.Name;
    a.LangText.clear();
    a.EKPreis = vtr::Currency();
    // All three price levels carry the amount, so the slip has the same value whichever one is
    // read.
    a.VKPreis = a.VKPreis2 = a.VKPreis3 = e.Betrag;
    a.SteuerSatz = vtr::Currency::fromDouble(e.SteuerSatz);
    a.Einheit = QStringLiteral("x");
    a.Menge = 1.0;
    a.Rabatt = false;
    a.Aktiv = true;
    // Turns off stock keeping and the price, volume and serial-number questions, as the dialog has
    // already supplied the amount.
    a.PreisAngabe = a.VolumenAngabe = a.LagerAktiv = a.SNAngabe = false;
    a.SollBestand = a.IstBestand = 0;
    a.SNNummer.clear();
    a.Zusatz1.clear();
    a.Zusatz2.clear();
    return a;
}

void printSlip(SettlementTill &till, qint32 RechnungID)
{
    GlobalData &g = G();
    // AskPrintTarget leaves the cashier's choice in the global DruckModus. The configured mode is
    // put back afterwards, so the choice holds for this slip alone. With mode 0 nothing is asked
    // or printed.
    const qint32 remembered = g.DruckModus;
    if (g.DruckModus != 0)
        AskPrintTarget(till.owner());
    // The slip goes to the Windows receipt printer even on a till set up
    // for the direct receipt printer, or to the A4 cash receipt.
    if (g.DruckModus == 2)
        till.Print_Formular(RechnungID, QString::fromLatin1(QuittungVorlage), 0);
    else if (g.DruckModus == 1)
        till.Print_BON(RechnungID);
    g.DruckModus = remembered;
}

void clearOrder(SettlementTill &till)
{
    GlobalData &g = G();
    if (g.Datenbank)
        g.Datenbank->execute(QStringLiteral("DELETE FROM Bestellung WHERE Maschine = ?"), {g.SitzungRecord.Maschine});
    // Follows the DELETE so that the list loaded below no longer shows the removed positions.
    till.requeryOrder();
    till.moveMousePointerAway();
    till.LoadBestellungen();
    // With a login per order, the end of the slip counts as the end of an order and the user is
    // asked for again.
    if (g.AbfrageLoginProOrder)
        till.ChangeBenutzer();
}

} // namespace

void BookCashSlip(CashSlip kind, SettlementTill &till, const std::function<void()> &insertBestellung)
{
    GlobalData &g = G();
    const SlipValues v = valuesOf(kind);
    if (!v.allowed)
        return;
    try {
        // The slip must stand alone: clearOrder later deletes every position of this till, which
        // would take a started sale with it.
        if (till.positionCount() >= 1) {
            ShowNotice(till.owner(),
                    QStringLiteral("Diese Aktion ist nur möglich, wenn keine aktiven Buchungen vorhanden sind."));
            return;
        }
        // Done before the dialog opens, so the customer is reset even when the cashier then
        // cancels.
        frmKasse::ResetKunde();
        till.WriteKundenZeile();

        EinlageRecordType &e = g.EinlageRecord;
        e.Betrag = vtr::Currency();
        e.SteuerSatz = 0;
        e.WarenGruppe = QString::fromLatin1(v.text);
        e.Name = QString::fromLatin1(v.text);
        e.IstEinlage = kind == CashSlip::Einlage;
        // The dialog signals confirmation by changing OK; closing it in another way leaves 0 and
        // ends the action before anything is booked.
        e.OK = 0;
        {
            frmKasseEinlage dialog(till.owner());
            vtr::ui::runModal(dialog);
        }
        if (e.OK == 0)
            return;

        // The callback takes no argument, so the article has to be in the shared record before it
        // runs.
        g.ArtikelRecord = slipArtikel(v, e);
        insertBestellung();
        // The booking reports its own failures; without the position there
        // is nothing to write, and a sale without its line is never stored.
        if (till.positionCount() != 1) {
            // Removes whatever the booking left, so the next sale starts with an empty order.
            clearOrder(till);
            return;
        }

        ZahlungRecordType &z = g.ZahlungRecord;
        z.Bezahlt = 0;
        // The paid total is the dialog's amount, the same value the position carries as its price.
        z.Betrag_Gesamt = e.Betrag;
        z.Betrag_Gegeben = vtr::Currency();
        z.Betrag_Zurueck = vtr::Currency();
        z.ZahlArt = QString::fromLatin1(v.zahlArt);
        // A card name left from an earlier card payment does not belong on
        // a cash slip.
        z.KartenTyp.clear();
        // A number of 0 means no sale was stored; there is then nothing to print and the cashier
        // gets a notice.
        const qint32 RechnungID = till.SaveRechnung();
        if (RechnungID != 0)
            printSlip(till, RechnungID);
        else
            ShowNotice(till.owner(), QStringLiteral("Beim Erstellen des Beleges ist ein Fehler aufgetreten."));
        // Reached after a failed save too, so the slip's position does not slide into the next
        // sale.
        clearOrder(till);
    } catch (const vtr::AppError &err) {
        // An AppError is shown as it is; other standard exceptions are shown under
        // InvalidProcedureCall with their own text.
        ShowErrorMessage(till.owner(), err);
    } catch (const std::exception &err) {
        ShowErrorMessage(till.owner(), vtr::err::InvalidProcedureCall, QStringLiteral("frmKasse"),
                         QString::fromUtf8(err.what()));
    }
}
