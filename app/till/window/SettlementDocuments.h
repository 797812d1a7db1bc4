#pragma once
// Turning the open order into an A4 document for the chosen customer: an
// offer, an invoice on account (a sale with payment kind "RECHNUNG_OFFEN")
// or a delivery note. The document is printed only when the cashier asks
// for it; the print mode, the customer display and the drawer are left
// alone. The till is cleared afterwards for the next customer.
class SettlementTill;
class Settlement;

enum class SettlementDocument { Angebot, Rechnung, Lieferschein };

// Does nothing for an empty order or while another settlement runs.
// Refuses the walk-in customer (the invoice itself, offer and delivery note
// through their writers), reports a failed write and leaves the order
// open. Never throws: unexpected errors go to the common error box.
void CreateSettlementDocument(SettlementDocument kind, SettlementTill &till, Settlement &settlement);
