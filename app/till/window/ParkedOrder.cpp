/*
 * Moves the positions of this till between Bestellung and TMPOrder, and supplies the steps other
 * order moves can share. The entry points check the switch and hand their refusals and the move to
 * RunOrderMove. Parking then goes through MoveOpenOrderInto, recalling through FillOrderAllOrNone,
 * and both commit before they touch the customer in SitzungRecord or the window. An error thrown
 * before the commit therefore leaves the customer and the list as they were and ends in the error
 * box.
 */
#include "app/till/window/ParkedOrder.h"

#include "app/core/ErrorBox.h"
#include "app/core/GlobalData.h"
#include "app/core/KundenFelder.h"
#include "app/till/sale/OpenOrder.h"
#include "app/till/window/OrderTill.h"
#include "app/contacts/KundenStore.h"
#include "app/till/sale/TillCustomers.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"


namespace {

vtr::db::Database &db() { return *G().Datenbank; }

// Counts parked positions, not orders; since parking is refused while there are any, they all
// belong to one parked order.
int parkedCount()
{
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) AS Anzahl FROM TMPOrder WHERE Maschine = ?"),
                {G().SitzungRecord.Maschine})
        .toInt();
}

void copyColumns(const vtr::db::Recordset &from, vtr::db::Recordset &to, const QStringList &columns)
{
    for (const QString &c : columns)
        to.setValue(c, from.value(c));
}

// The customer of a recalled order from Kunden into SitzungRecord, as the
// customer search takes it; false when there is no such customer.
bool restoreKunde(qint32 kundenId)
{
    // 0 means that no parked row named a customer; the caller then falls back to the standard
    // customer.
    if (kundenId == 0)
        return false;
    const std::optional<KundenRecordType> k = LadeKunde(db(), kundenId);
    if (!k)
        return false;
    TakeKasseKunde(*k, G().SitzungRecord);
    return true;
}

void parkBestellung(OrderTill &till)
{
    MoveOpenOrderInto(till, QStringLiteral("TMPOrder"),
                      [](const vtr::db::Recordset &order, vtr::db::Recordset &parked) {
                          copyColumns(order, parked, ParkedOrderColumns());
                      });
}

void loadParkedBestellung(OrderTill &till)
{
    GlobalData &g = G();
    const QString &maschine = g.SitzungRecord.Maschine;
    qint32 kundenId = 0;
    {
        // The inner scope ends the transaction and both row sets before the window reads the order
        // again.
        vtr::db::Transaction trans(db());
        vtr::db::Recordset order = OpenOrderForAdding(db());
        // Read in the order they were parked, so the positions come back in
        // booking order.
        vtr::db::Recordset parked = db().openRecordset(QStringLiteral("SELECT * FROM TMPOrder WHERE Maschine = ?"),
                                                       vtr::db::RecordsetType::Snapshot, {maschine});
        FillOrderAllOrNone(trans, order, [&] {
            while (!parked.eof()) {
                // The first row with a customer number decides for the whole order: rows with 0,
                // 17 and 23 give customer 17.
                if (kundenId == 0)
                    kundenId = parked.value(QStringLiteral("KundenNummer")).toInt();
                order.addNew();
                copyColumns(parked, order, ParkedOrderColumns());
                order.update();
                parked.moveNext();
            }
            parked.close();
            // The delete is part of `fill` and so runs before the commit: if it fails, the
            // positions just copied are taken back too, and the order never stands in both tables.
            db().execute(QStringLiteral("DELETE FROM TMPOrder WHERE Maschine = ?"), {maschine});
        });
    }
    // Runs after the commit, so a customer deleted in the meantime does not undo the recall; the
    // positions stay and the standard customer takes over.
    if (!restoreKunde(kundenId))
        SetzeStandardkunde(G().SitzungRecord);
    till.WriteKundenZeile();
    till.LoadBestellungen();
}

} // namespace

const QStringList &ParkedOrderColumns()
{
    static const QStringList columns{
        QStringLiteral("Maschine"),       QStringLiteral("Datum"),         QStringLiteral("Zeit"),
        QStringLiteral("KundenNummer"),   QStringLiteral("PersonalNummer"), QStringLiteral("ArtikelNummer"),
        QStringLiteral("ArtikelName"),    QStringLiteral("Buchungs_Menge"), QStringLiteral("Menge"),
        QStringLiteral("Einheit"),        QStringLiteral("EKPreis"),       QStringLiteral("VKPreis"),
        QStringLiteral("VKPreis_Rabatt"), QStringLiteral("SteuerSatz"),    QStringLiteral("IsRabatt"),
        QStringLiteral("SNNummer"),       QStringLiteral("WarenGruppe"),   QStringLiteral("Zusatz1"),
        QStringLiteral("Zusatz2"),        QStringLiteral("LangText"),      QStringLiteral("PreisInfo"),
        QStringLiteral("LieferungID"), QStringLiteral("VKPreisEinheit")};
    return columns;
}

QStringList BuchungsPositionColumns()
{
    // Drops Maschine, Datum, Zeit, KundenNummer and PersonalNummer, the five that describe the
    // booking, and starts at ArtikelNummer. The cut goes by place in the list, so a new position
    // column belongs behind the fifth entry.
    return ParkedOrderColumns().mid(5);
}

void MoveOpenOrderInto(OrderTill &till, const QString &table,
                       const std::function<void(const vtr::db::Recordset &order, vtr::db::Recordset &row)> &copy)
{
    const QString &maschine = G().SitzungRecord.Maschine;
    {
        vtr::db::Transaction trans(db());
        vtr::db::Recordset target = db().openRecordset(table, vtr::db::RecordsetType::Dynaset);
        vtr::db::Recordset order = OpenOrderSet(db(), maschine);
        QList<qint32> moved;
        while (!order.eof()) {
            target.addNew();
            copy(order, target);
            target.update();
            // The id is noted while its row is current. Deleting by these ids, instead of by
            // computer name alone, leaves a position in place that was added after the set was
            // read.
            moved << order.value(QStringLiteral("ID")).toInt();
            order.moveNext();
        }
        target.close();
        // Exactly the rows moved leave the open order, in the same
        // transaction.
        for (qint32 id : moved)
            db().execute(QStringLiteral("DELETE FROM Bestellung WHERE ID = ? AND Maschine = ?"), {id, maschine},
                         vtr::db::ExecuteMode::FailOnError);
        // Reached when all copies and deletes went through; an exception skips the commit and the
        // reset to the standard customer below.
        trans.commit();
    }
    SetzeStandardkunde(G().SitzungRecord);
    till.WriteKundenZeile();
    // The rows were deleted by SQL, past the window's own set, so that set is read again before
    // the list is rebuilt.
    till.requeryOrder();
    till.LoadBestellungen();
}

void FillOrderAllOrNone(vtr::db::Transaction &trans, vtr::db::Recordset &order, const std::function<void()> &fill)
{
    try {
        fill();
        // The commit lies inside the try, so a failing commit is handled like a failing copy.
        trans.commit();
    } catch (...) {
        // An error between addNew and update leaves a half-filled row pending. With three rows
        // stored and the fourth failing in copyColumns, the fourth is cancelled here and the
        // rollback removes the other three.
        if (order.editMode() != vtr::db::EditMode::None)
            order.cancelUpdate();
        trans.rollback();
        // The row set forgets the rows the rollback took back.
        order.requery();
        // Passing the error on keeps the caller from going on to restore a customer for an order
        // that was not recalled.
        throw;
    }
}

void RunOrderMove(OrderTill &till, std::initializer_list<OrderMoveRefusal> refusals,
                  const std::function<void()> &move, bool busy)
{
    try {
        // The tests run in the order given and stop at the first that holds, so a later one may
        // rely on the earlier ones having failed. They run inside the try: a database error in a
        // test reaches the error box as well.
        for (const OrderMoveRefusal &r : refusals) {
            if (r.holds()) {
                ShowNotice(till.owner(), r.text);
                return;
            }
        }
        if (busy)
            vtr::ui::setPointer(vtr::ui::Pointer::Hourglass);
        move();
        if (busy)
            vtr::ui::setPointer(vtr::ui::Pointer::Normal);
    } catch (const std::exception &e) {
        // Set back before the box opens, so that the user does not answer it under the hourglass.
        vtr::ui::setPointer(vtr::ui::Pointer::Normal);
        ShowTillErrorMessage(till.owner(), e, QStringLiteral("frmKasse"));
    }
}

void ParkBestellung(OrderTill &till)
{
    if (!G().BestellungParken)
        return;
    // An empty order is reported first, from the list and without a query; the parked rows are
    // counted when there is something to park.
    RunOrderMove(till,
                 {{[&] { return till.positionCount() == 0; },
                   QStringLiteral("Es sind keine Positionen vorhanden die geparkt werden können.")},
                  {[] { return parkedCount() > 0; },
                   QStringLiteral("Funktion kann nich ausgeführt werden, da bereits eine Bestellung geparkt ist.")}},
                 [&] { parkBestellung(till); });
}

void LoadParkedBestellung(OrderTill &till)
{
    if (!G().BestellungParken)
        return;
    RunOrderMove(till,
                 {{[] { return parkedCount() == 0; }, QStringLiteral("Es sind keine geparkte Bestellungen vorhanden.")},
                  {[&] { return till.positionCount() > 0; },
                   QStringLiteral("Sie müssen zuerst die aktuelle Bestellung abrechnen, bevor Sie die geparkte "
                                  "Bestellung abrufen können.")}},
                 [&] { loadParkedBestellung(till); });
}

bool HasParkedBestellung()
{
    return parkedCount() > 0;
}

void StornoParkedBestellung()
{
    const QString &maschine = G().SitzungRecord.Maschine;
    vtr::db::Transaction trans(db());
    // The vouchers go first, because the subquery finds them through the parked rows. Val turns
    // the text in SNNummer into the number compared with GutscheinID.
    db().execute(QStringLiteral("DELETE FROM Gutscheine WHERE GutscheinID IN (SELECT Val(SNNummer) FROM TMPOrder "
                                "WHERE Maschine = ? AND ArtikelNummer = '401-Gutschein')"),
                 {maschine});
    db().execute(QStringLiteral("DELETE FROM TMPOrder WHERE Maschine = ?"), {maschine});
    trans.commit();
}

bool QueryCloseParkedBestellung(QWidget *owner)
{
    // An error while counting or discarding is shown and the close goes on; a discard that failed
    // before its commit leaves vouchers and parked rows for the next start.
    try {
        if (!HasParkedBestellung())
            return true;
        const auto answer = vtr::ui::msgBox(QStringLiteral("Es sind noch geparkte Bestellungen vorhanden. Möchten Sie "
                                                           "diese jetzt stornieren?"),
                                            vtr::ui::Buttons::YesNo, vtr::ui::Icon::Question, SystemMessageTitle, 1,
                                            owner);
        if (answer == vtr::ui::Answer::Yes)
            StornoParkedBestellung();
    } catch (const std::exception &e) {
        ShowTillErrorMessage(owner, e, QStringLiteral("frmKasse"));
    }
    return true;
}
