#pragma once
// The staff list of the till's cashier change.
#include "app/core/GlobalData.h"

#include <vector>

namespace vtr::db {
class Database;
}

// Every staff member (table Personal, blocked ones too), in the order the
// table gives, read by the staff family's reader (ReadPersonalRow).
std::vector<PersonalRecordType> ReadStaffList(vtr::db::Database &db);
