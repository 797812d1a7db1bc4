/*
 * Reads the whole staff table through one snapshot into a list of records; an empty table gives an
 * empty list.
 */
#include "app/till/sale/TillStaff.h"

#include "app/contacts/PersonalStore.h"
#include "platform/db/Database.h"

std::vector<PersonalRecordType> ReadStaffList(vtr::db::Database &db)
{
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Personal;"), vtr::db::RecordsetType::Snapshot);
    std::vector<PersonalRecordType> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back(ReadPersonalRow(rs));
    return rows;
}
