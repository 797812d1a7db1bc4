#pragma once
// The till's reads of customers: the customer search's list, a customer's
// vehicles, and the customer a till takes into its SitzungRecord (from the
// search or with a recalled order). The rows are read by the customer
// family's readers (app/contacts/KundenStore.h). Every value reaches the
// database as a bound parameter; errors are thrown.
#include "app/core/GlobalData.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <vector>

namespace vtr::db {
class Database;
}

// The customer search's set over the customers that are not blocked (every
// column, updatable): by number ascending, or those whose first name line
// (`Name`) or place (`Ort`) contains `text` anywhere, by first name line
// ascending. `text`'s own pattern characters match as themselves.
enum class KundenSuchFeld { Alle, Name, Ort };
vtr::db::Recordset OpenKundenSuche(vtr::db::Database &db, KundenSuchFeld feld, const QString &text);
// Moves `set` to the row of customer number `kundenNummer`, compared
// without regard to case; false when the set holds none.
bool FindKundeInSet(vtr::db::Recordset &set, const QString &kundenNummer);

// The vehicles of customer `kundenId` (table KundenKFZInfo), in the order
// the table gives.
std::vector<KundenKFZInfoRecordType> ReadKundenFahrzeuge(vtr::db::Database &db, qint32 kundenId);

// The customer into the customer part of `s`: number, address, discount,
// purchase-price flag and price group (the other parts stay).
void TakeKasseKunde(const KundenRecordType &k, SitzungRecordType &s);
