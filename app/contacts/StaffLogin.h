#pragma once
#include "app/core/GlobalData.h"

#include <QString>
#include <optional>

namespace vtr::db { class Database; }

// What the login reads of one staff member: the user record (rights and
// data) and the stored form of the PIN, which never enters the record.
struct StaffRow {
    BenutzerRecordType user;
    QString storedPin;
};

// The current state of the `Personal` row with this ID; none when the row
// is gone.
std::optional<StaffRow> ReadStaffRow(vtr::db::Database &db, qint32 id);

// Replaces the stored PIN of a staff member by the hash of `pin`, provided
// the row still holds `storedPin` (another till may have changed it). A
// failed write leaves the row as it was and is passed over: the next login
// tries again.
void RewritePinAsHash(vtr::db::Database &db, qint32 id, const QString &storedPin, const QString &pin);
