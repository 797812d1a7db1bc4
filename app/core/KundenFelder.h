#pragma once

#include <QtGlobal>
#include <optional>

struct KundenRecordType;
struct SitzungRecordType;

namespace vtr::db {
class Database;
class Recordset;
}

// The customer fields of the global data block as several windows set them.

// The walk-in customer in the session's customer part: number "0", name
// "Standardkunde", id, discount and price group 0, no cost-price sale, and
// no salutation, address or vehicle plate. The second name line stays as
// it is.
void SetzeStandardkunde(SitzungRecordType &s);
// The same without the price group and the vehicle plate: both stay as
// they are, like the second name line.
void SetzeStandardkundeBasis(SitzungRecordType &s);

// A new customer's `KundenID`, given out for good before the detail dialog
// opens (it proposes the number); the row is written after the dialog by
// SpeichereKunde, so that no write lock is held while the dialog is open.
qint32 ReserviereKundenID(vtr::db::Database &db);

// Writes the stored fields of a customer record: a new row under the
// reserved `KundenID` when `New` is set, else the row of `KundenID`. False
// when that row is gone (another user deleted the customer meanwhile). The
// picture lives in its own file.
bool SpeichereKunde(vtr::db::Database &db, const KundenRecordType &k);

// The stored fields of the current `Kunden` row: every column, the picture
// aside (it lives in its own file). A text without a value reads as the
// empty text, a Yes/No column without one as false, a number as 0. This is
// the one reader of whole customer rows.
KundenRecordType ReadKundenRow(const vtr::db::Recordset &rs);
// The customer with that id; none when the row is gone.
std::optional<KundenRecordType> LadeKunde(vtr::db::Database &db, qint32 kundenID);
