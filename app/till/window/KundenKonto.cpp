/*
 * Moves an open order onto a customer's account and fetches it back later. Both entry points hand
 * RunOrderMove their refusal conditions with the matching notices and then the actual move; the
 * customer travels between these steps in the global session record, set by the selection and read
 * by the move. Fetching copies the account rows into the open order first and deletes them only
 * after a separate question, so a row can be in both places for a while, or stay in the account
 * for good.
 */
#include "app/till/window/KundenKonto.h"
#include "app/core/ErrorBox.h"

#include "app/core/GlobalData.h"
#include "app/till/window/ParkedOrder.h"
#include "app/core/KundenFelder.h"
#include "app/till/sale/OpenOrder.h"
#include "app/till/window/OrderTill.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

namespace {

vtr::db::Database &db() { return *G().Datenbank; }

void bookKundenKonto(OrderTill &till)
{
    // Taken from the session, not from the order rows, so all positions land on the customer just
    // selected, whatever customer they were booked under.
    const qint32 kundenId = G().SitzungRecord.KundenID;
    const QStringList position = BuchungsPositionColumns();
    // The callback only fills fields; reading the order and adding the account rows is left to
    // MoveOpenOrderInto. Date, time and cashier are those of the original booking.
    MoveOpenOrderInto(till, QStringLiteral("KundenKontoOrder"),
                      [&](const vtr::db::Recordset &order, vtr::db::Recordset &konto) {
                          konto.setValue(QStringLiteral("Datum"), order.value(QStringLiteral("Datum")));
                          konto.setValue(QStringLiteral("Zeit"), order.value(QStringLiteral("Zeit")));
                          konto.setValue(QStringLiteral("KundenNummer"), kundenId);
                          konto.setValue(QStringLiteral("PersonalNummer"),
                                         order.value(QStringLiteral("PersonalNummer")));
                          for (const QString &c : position)
                              konto.setValue(c, order.value(c));
                      });
}

// Copies the account's rows into the open order, all or none.
void recallRows(vtr::db::Recordset &konto)
{
    // Recalled rows belong to this till and the cashier now logged in, while the customer comes
    // from the account row. The cashier who booked them onto the account is not carried over.
    const SitzungRecordType &s = G().SitzungRecord;
    const QStringList position = BuchungsPositionColumns();
    vtr::db::Transaction trans(db());
    vtr::db::Recordset order = OpenOrderForAdding(db());
    FillOrderAllOrNone(trans, order, [&] {
        // Runs to the end of the recordset, so whoever uses konto afterwards has to go back to the
        // first row.
        while (!konto.eof()) {
            order.addNew();
            order.setValue(QStringLiteral("Maschine"), s.Maschine);
            order.setValue(QStringLiteral("KundenNummer"), konto.value(QStringLiteral("KundenNummer")));
            order.setValue(QStringLiteral("PersonalNummer"), s.PersonalID);
            for (const QString &c : position)
                order.setValue(c, konto.value(c));
            order.update();
            konto.moveNext();
        }
    });
}

// Deletes the rows that were recalled (and only those: a booking that
// another till made meanwhile stays in the account).
void deleteRecalled(vtr::db::Recordset &konto)
{
    vtr::db::Transaction trans(db());
    // recallRows has left the recordset behind its last row; without this step the loop would end
    // at once and delete nothing.
    konto.moveFirst();
    while (!konto.eof()) {
        konto.deleteRecord();
        if (!konto.eof()) // the last delete leaves no row to move to
            konto.moveNext();
    }
    trans.commit();
}

void loadKundenKonto(OrderTill &till)
{
    GlobalData &g = G();
    vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
    // Stays open through the recall and the question, because deleteRecalled works on this same
    // recordset and not on a new query.
    vtr::db::Recordset konto = db().openRecordset(QStringLiteral("SELECT * FROM KundenKontoOrder WHERE KundenNummer = ?"),
                                                  vtr::db::RecordsetType::Dynaset, {g.SitzungRecord.KundenID});
    if (konto.eof()) {
        ShowNotice(nullptr, QStringLiteral("Es konnten keine Buchungen auf dem Kundenkonto gefunden werden."));
        // The selection has already put the chosen customer into the session. With nothing to
        // fetch, the till goes back to the default customer, or the next sale would run under the
        // chosen one.
        SetzeStandardkunde(G().SitzungRecord);
        // The title follows the till's customer.
        till.WriteKundenZeile();
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        return;
    }
    // The copy comes first: if it throws, the question is never reached and the account keeps its
    // rows.
    recallRows(konto);
    till.WriteKundenZeile();
    till.LoadBestellungen();
    vtr::ui::setPointer(vtr::ui::Pointer::Normal);

    const QString question =
        QStringLiteral("Möchten Sie die Bestellungen aus dem Kundenkonto jetzt löschen?\r\n\r\n"
                       "HINWEIS: Diese würden ansonsten nach der Abrechnung weiterhin im Kundenkonto verbleiben und "
                       "beim nächsten Aufruf mit in die aktuelle Bestellung aufgenommen werden.");
    // On any other answer the rows stay in the account although they are now in the open order
    // too; the next recall would add them again.
    if (vtr::ui::msgBox(question, vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 1)
        == vtr::ui::Answer::Yes)
        deleteRecalled(konto);
}

} // namespace

void BookKundenKonto(OrderTill &till, const std::function<void()> &selectKunde)
{
    RunOrderMove(till,
                 {{[&] { return till.positionCount() == 0; },
                   QStringLiteral("Es sind keine Positionen vorhanden die auf ein Kundenkonto gebucht werden können.")},
                  {[&] {
                       // The condition itself opens the customer selection and then reads its
                       // outcome. An id of 0 is the default customer, which has no account, so
                       // leaving the selection with 0 refuses the booking.
                       selectKunde();
                       return G().SitzungRecord.KundenID == 0;
                   },
                   QStringLiteral("Sie müssen ein gültigen Kunden auswählen. Ein Kundenkonto für den Standardkunde "
                                  "kann nicht erstellt werden.")}},
                 [&] { bookKundenKonto(till); });
}

void LoadKundenKonto(OrderTill &till, const std::function<void()> &selectKunde)
{
    // Recalling requires an empty order, the reverse of booking: account rows are never mixed with
    // positions already entered.
    RunOrderMove(till,
                 {{[&] { return till.positionCount() > 0; },
                   QStringLiteral("Sie müssen zuerst die aktuelle Bestellung abrechnen, bevor Sie das Kundenkonto "
                                  "abrufen können.")},
                  {[&] {
                       // Sets the KundenID by which loadKundenKonto then filters the account rows,
                       // so it has to run before the move.
                       selectKunde();
                       return G().SitzungRecord.KundenID == 0;
                   },
                   QStringLiteral("Sie müssen ein gültigen Kunden auswählen. Ein Kundenkonto für den Standardkunde "
                                  "existiert nicht.")}},
                 [&] { loadKundenKonto(till); }, false);
}
