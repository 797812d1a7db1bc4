#include "app/till/TillStaff.h"

#include "platform/db/Database.h"

std::vector<StaffListEntry> ReadStaffList(vtr::db::Database &db)
{
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Personal;"), vtr::db::RecordsetType::Snapshot);
    std::vector<StaffListEntry> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back({rs.value(QStringLiteral("ID")).toInt(), rs.text(QStringLiteral("Vorname")),
                        rs.text(QStringLiteral("Name"))});
    return rows;
}
