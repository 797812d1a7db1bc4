#pragma once
// The serial and contract numbers of articles (`ArtikelSerienNummern`).
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QString>

// The numbers of article `artikel`, ascending, as an updatable set (the
// dialog adds its new rows to it and finds rows in it).
vtr::db::Recordset OpenSerienNummern(vtr::db::Database &db, const QString &artikel);
// The article's rows with serial number `nummer` (the first one is the
// row the dialog changes or deletes), read from the table now.
vtr::db::Recordset OpenSerienNummer(vtr::db::Database &db, const QString &artikel, const QString &nummer);
// Moves `rs` (a set of OpenSerienNummern) to the article's first row with
// serial number `nummer`; false when it holds none.
bool FindeSerienNummer(vtr::db::Recordset &rs, const QString &artikel, const QString &nummer);
// How many rows of the article carry serial number `nummer`.
int ZaehleSerienNummer(vtr::db::Database &db, const QString &artikel, const QString &nummer);
