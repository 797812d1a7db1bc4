#pragma once
#include <QString>
#include <functional>
#include <initializer_list>
// Setting the open order of this till aside and taking it back: parking
// moves every position of the open order into TMPOrder (under this till's
// computer name) and readies the till for the next customer; recalling
// moves them back into the empty open order and restores the parked
// order's customer. Each move is one transaction: a failure leaves both
// tables as they were.
#include <QString>
#include <QStringList>
#include <exception>

class OrderTill;
class QWidget;
namespace vtr::db {
class Recordset;
class Transaction;
}

// The columns that travel between the open order and a parked order, in the
// order they are copied. The last seventeen (ArtikelNummer to LieferungID)
// are the position's own columns, which a customer account carries too: a
// position from a delivery note stays one wherever the order goes.
const QStringList &ParkedOrderColumns();
QStringList BuchungsPositionColumns();

// F6 and the "Bestellung parken" entry. Does nothing while the till
// function switch BestellungParken is off.
void ParkBestellung(OrderTill &till);
// F7 and the "geparkte Bestellung abrufen" entry; the same switch.
void LoadParkedBestellung(OrderTill &till);

// Whether this till has a parked order, and discarding it (with the
// vouchers sold into it) for the close of the till window. The discard is
// one transaction.
bool HasParkedBestellung();
void StornoParkedBestellung();

// The close of the till window: with a parked order of this till, asks
// whether to void it and, on Yes, discards it. Always lets the window close
// (a parked order that stays is recalled when the till opens again).
bool QueryCloseParkedBestellung(QWidget *owner);

// Moves every position of the open order into `table`, in one transaction:
// a new row for each, filled by `copy` from the current row of the open
// order (read inside the transaction), then exactly the moved rows deleted
// from the open order. Then the till is readied for the next customer and
// shows the empty order.
void MoveOpenOrderInto(OrderTill &till, const QString &table,
                       const std::function<void(const vtr::db::Recordset &order, vtr::db::Recordset &row)> &copy);

// Runs `fill`, which adds rows to the open order through `order` (a set over
// Bestellung, such as OpenOrderForAdding) inside `trans`, and commits
// `trans`. A failure leaves the open order as it was: the row being added
// is dropped, `trans` rolled back and `order` read again, so that it
// forgets the rows the rollback took back; the error goes on to the caller.
void FillOrderAllOrNone(vtr::db::Transaction &trans, vtr::db::Recordset &order, const std::function<void()> &fill);

// One step that moves the open order (park, recall, book or recall a
// customer account): the first refusal whose test holds shows its notice
// and nothing moves; otherwise the move runs, under the wait pointer when
// `busy`, and an error goes to the error box owned by the till.
struct OrderMoveRefusal {
    std::function<bool()> holds;
    QString text;
};
void RunOrderMove(OrderTill &till, std::initializer_list<OrderMoveRefusal> refusals,
                  const std::function<void()> &move, bool busy = true);
