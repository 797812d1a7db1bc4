#pragma once
// Booking the open order of this till onto a customer's account, and
// bringing a customer's account back into an empty open order on any till
// of the database. The account (table KundenKontoOrder) is shared by all
// tills and keyed by the customer alone; booking appends to it.
#include <functional>

class OrderTill;

// `selectKunde` is the till's customer search (its SelectKunde): it leaves
// the chosen customer in SitzungRecord.

// "Bestellung auf Kundenkonto buchen": asks for the customer, copies every
// position to the account and empties the order, in one transaction.
void BookKundenKonto(OrderTill &till, const std::function<void()> &selectKunde);
// "Kundenkonto abrufen": asks for the customer, copies the account's rows
// into the open order (one transaction) and offers to delete exactly the
// rows it recalled.
void LoadKundenKonto(OrderTill &till, const std::function<void()> &selectKunde);
