#pragma once

struct KundenRecordType;
struct SitzungRecordType;

namespace vtr::db {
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

// The stored fields of a customer record into the row of a Kunden
// recordset that is being added or edited; the caller updates the row. The
// id is the row's own, and the picture lives in its own file.
void SchreibeKundenZeile(vtr::db::Recordset &rs, const KundenRecordType &k);
