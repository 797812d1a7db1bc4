#pragma once
// The supplier family's reads: the `Lieferanten` rows and the supplier pick
// lists. The purchase prices a supplier charges are raised and lowered by
// LieferantEKPreis.h, the goods purchase writes its new seller itself
// (WarenAnkauf.h). Errors of the database are thrown.
#include "app/core/GlobalData.h"

#include <QString>
#include <QtGlobal>
#include <vector>

namespace vtr::db {
class Database;
class Recordset;
}

// The stored fields of the current `Lieferanten` row; a text without a
// value reads as the empty text. This is the one reader of whole supplier
// rows.
LieferantRecordType ReadLieferantRow(const vtr::db::Recordset &rs);

// Every supplier in the order the table gives them.
std::vector<LieferantRecordType> LieferantenListe(vtr::db::Database &db);

// A supplier as the pick lists show it.
struct LieferantName {
    qint32 LieferantID = 0;
    QString Name_1;
};
// Every supplier by `Name_1`.
std::vector<LieferantName> LieferantenNamen(vtr::db::Database &db);

// Sets the fifteen text columns of the Lieferanten row being added or
// edited in `rs` from the record (the id is the table's counter).
void SetLieferantColumns(vtr::db::Recordset &rs, const LieferantRecordType &record);

// Adds a Lieferanten row with the record's fifteen texts; returns its new id.
qint32 AddLieferantRow(vtr::db::Database &db, const LieferantRecordType &record);
