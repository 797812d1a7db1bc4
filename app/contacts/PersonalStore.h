#pragma once
// The staff family's reads and writes: the `Personal` rows as the staff
// window, its detail dialog and the login list use them, and the guards of
// a delete. The login's own read of one member with the stored PIN is
// ReadStaffRow (app/contacts/StaffLogin.h).
//
// Every value reaches the database as a bound parameter; each function runs
// one statement (or one single-row write) and asks nobody, so the caller
// asks first and writes after. Errors of the database are thrown.
#include "app/core/GlobalData.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace vtr::db {
class Database;
class Recordset;
}

// The stored fields of the current `Personal` row: the id, the texts and
// the flags (a text without a value reads as the empty text, a flag without
// one as false). The stored PIN is a hash and stays in the row: the record
// carries only a PIN the user types, so `PIN` stays empty.
PersonalRecordType ReadPersonalRow(const vtr::db::Recordset &rs);

// Every staff member, by `Name`.
std::vector<PersonalRecordType> PersonalListe(vtr::db::Database &db);
// The staff members the staff window's search finds, by `Name` and
// `Vorname`: `term` inside `Name`, `Strasse`, `PLZ`, `Ort`, `EMail`,
// `Vorname`, `Telefon` or `Mobil` (typed "*" and "?" keep their meaning).
std::vector<PersonalRecordType> SuchePersonal(vtr::db::Database &db, const QString &term);
// The unlocked staff members in the order the table gives them: the login's
// name list.
std::vector<PersonalRecordType> EntsperrtesPersonal(vtr::db::Database &db);
// The staff member with that id; none when the row is gone.
std::optional<PersonalRecordType> LadePersonal(vtr::db::Database &db, qint32 id);

// What SpeicherePersonal did.
enum class PersonalGespeichert {
    Ja,
    // The row to edit is gone (another user deleted it meanwhile).
    Geloescht,
    // The edit would take staff management from its last holder; see
    // EntziehtLetztemVerwalter.
    LetzterVerwalter,
};

// Writes the staff member: a new row when `New` is set (its `ID` is put into
// the record), else the row of `ID`. The texts and flags are written; a
// typed `PIN` is stored as its hash, an empty one keeps the stored PIN (a
// new member without one gets none). Nothing is written when the row to edit
// is gone or when the edit would leave nobody who can open the staff window;
// the guard and the write are one transaction, so two PCs taking the right
// from the last two holders at once never both succeed.
PersonalGespeichert SpeicherePersonal(vtr::db::Database &db, PersonalRecordType &r);

// True when member `id` is the last unlocked member with access to the staff
// window (`R_Personal`) and the values `rPersonal` and `gesperrt` would take
// it away (the right unticked, or the member locked): the shop would be
// locked out of staff management.
bool EntziehtLetztemVerwalter(vtr::db::Database &db, qint32 id, bool rPersonal, bool gesperrt);

// True when the member is the last one with access to the staff window
// (`R_Personal`): such a member may not be deleted.
bool LetzterPersonalVerwalter(vtr::db::Database &db, qint32 id);
// True when receipts are booked on the member (`Rechnung.PersonalNummer`).
bool PersonalHatBuchungen(vtr::db::Database &db, qint32 id);
// Deletes the member's row; the picture is the caller's.
void LoeschePersonal(vtr::db::Database &db, qint32 id);
