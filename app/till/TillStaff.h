#pragma once
// The staff list of the till's cashier change.
#include <QString>
#include <vector>

namespace vtr::db {
class Database;
}

// Every staff member (table Personal, blocked ones too), in the order the
// table gives.
struct StaffListEntry {
    qint32 ID = 0;
    QString Vorname;
    QString Name;
};
std::vector<StaffListEntry> ReadStaffList(vtr::db::Database &db);
