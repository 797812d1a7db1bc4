#pragma once
// Cash put into the till ("Einlage") or taken out of it ("Entnahme")
// outside a sale: stored as a sale of one special position ("401-Einlage"
// with payment kind "EINLAGE", "401-Entnahme" with "ENTNAHME") for the
// walk-in customer, so it has a receipt number, can be printed, and is
// found by the till closing. The cash drawer stays shut.
#include <functional>

class SettlementTill;

enum class CashSlip { Einlage, Entnahme };

// The till's "401-Einlage in die Kasse" and "401-Entnahme aus der Kasse".
// Does nothing while the till function (Kasseneinlage, Kassenentnahme) is
// off; refuses while the open order holds a position. Asks the amount in
// the deposit and withdrawal dialog, books the single position through
// `insertBestellung`, writes the sale, prints it by the print target the
// cashier chooses (receipt or A4 cash receipt), and leaves the open order
// empty. Reports its own failures and never throws.
void BookCashSlip(CashSlip kind, SettlementTill &till, const std::function<void()> &insertBestellung);
