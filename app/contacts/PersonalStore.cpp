/*
 * Reads, searches, saves and deletes the rows of Personal. The tables Texts and Flags pair columns
 * with record fields, and ReadPersonalRow and SpeicherePersonal both loop over them, so reading
 * and writing cover the same columns. Saving runs in a transaction and first asks
 * EntziehtLetztemVerwalter whether the change would take R_Personal from its last unblocked
 * holder. LoeschePersonal checks nothing itself; its caller has to run LetzterPersonalVerwalter
 * and PersonalHatBuchungen before it.
 */
#include "app/contacts/PersonalStore.h"

#include "app/core/PinHash.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

namespace {

using vtr::db::Database;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

// The flags of a staff row and of the exchange record, in one order.
struct Flag {
    const char *column;
    bool PersonalRecordType::*field;
};
// An entry added here is both read and saved without further code, so its column has to exist in
// Personal.
const Flag Flags[] = {
    {"Gesperrt", &PersonalRecordType::Gesperrt},
    {"R_Artikel", &PersonalRecordType::R_Artikel},
    {"R_Kunden", &PersonalRecordType::R_Kunden},
    {"R_Personal", &PersonalRecordType::R_Personal},
    {"R_Berichte", &PersonalRecordType::R_Berichte},
    {"R_Rabatt", &PersonalRecordType::R_Rabatt},
    {"R_Setup", &PersonalRecordType::R_Setup},
    {"R_KassenAbschluss", &PersonalRecordType::R_KassenAbschluss},
    {"R_RechnungEdit", &PersonalRecordType::R_RechnungEdit},
    {"R_SystemExit", &PersonalRecordType::R_SystemExit},
};
struct Text {
    const char *column;
    QString PersonalRecordType::*field;
};
// PIN is not listed, so ReadPersonalRow does not fill it; SpeicherePersonal handles that column
// separately.
const Text Texts[] = {
    {"Name", &PersonalRecordType::Name},       {"Vorname", &PersonalRecordType::Vorname},
    {"Strasse", &PersonalRecordType::Strasse}, {"PLZ", &PersonalRecordType::PLZ},
    {"Ort", &PersonalRecordType::Ort},         {"Telefon", &PersonalRecordType::Telefon},
    {"Mobil", &PersonalRecordType::Mobil},     {"EMail", &PersonalRecordType::EMail},
};

std::vector<PersonalRecordType> readAll(Recordset rs)
{
    std::vector<PersonalRecordType> out;
    for (; !rs.eof(); rs.moveNext())
        out.push_back(ReadPersonalRow(rs));
    return out;
}

Recordset staffRow(Database &db, qint32 id)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM Personal WHERE ID = ?;"), {id});
}

} // namespace

PersonalRecordType ReadPersonalRow(const Recordset &rs)
{
    PersonalRecordType r;
    r.ID = rs.value(QStringLiteral("ID")).toInt();
    for (const Text &t : Texts)
        r.*t.field = rs.text(QString::fromLatin1(t.column));
    for (const Flag &f : Flags)
        r.*f.field = rs.value(QString::fromLatin1(f.column)).toBool();
    return r;
}

std::vector<PersonalRecordType> PersonalListe(Database &db)
{
    return readAll(db.openRecordset(QStringLiteral("SELECT * FROM Personal ORDER BY Name ASC;"),
                                    RecordsetType::Snapshot));
}

// The term is wrapped in wildcards, so ber becomes *ber* and finds Weber. The loop count has to
// match the eight placeholders of the statement, one for each searched column.
std::vector<PersonalRecordType> SuchePersonal(Database &db, const QString &term)
{
    const QString pattern = QStringLiteral("*") + term + QStringLiteral("*");
    QVariantList params;
    for (int i = 0; i < 8; ++i)
        params << pattern;
    return readAll(db.openRecordset(
        QStringLiteral("SELECT * FROM Personal WHERE Name LIKE ? OR "
                       "Strasse LIKE ? OR PLZ LIKE ? OR Ort LIKE ? OR EMail LIKE ? OR Vorname LIKE ? OR "
                       "Telefon LIKE ? OR Mobil LIKE ? ORDER BY Name ASC, Vorname ASC;"),
        RecordsetType::Snapshot, params));
}

// The statement names no order, so callers cannot count on one.
std::vector<PersonalRecordType> EntsperrtesPersonal(Database &db)
{
    return readAll(db.openRecordset(QStringLiteral("SELECT * FROM Personal WHERE Gesperrt=0;"),
                                    RecordsetType::Dynaset));
}

std::optional<PersonalRecordType> LadePersonal(Database &db, qint32 id)
{
    Recordset rs = staffRow(db, id);
    if (rs.eof())
        return std::nullopt;
    return ReadPersonalRow(rs);
}

PersonalGespeichert SpeicherePersonal(Database &db, PersonalRecordType &r)
{
    // Spans the check and the write, so that EntziehtLetztemVerwalter finds a transaction open and
    // takes the other holders' rows. Both early returns leave before the commit.
    vtr::db::Transaction trans(db);
    // A new row cannot take the right from anyone, so it skips the check.
    if (!r.New && EntziehtLetztemVerwalter(db, r.ID, r.R_Personal, r.Gesperrt))
        return PersonalGespeichert::LetzterVerwalter;
    // For a new record the query with id 0 merely supplies a recordset that addNew can work on.
    Recordset rs = staffRow(db, r.New ? 0 : r.ID);
    try {
        if (r.New) {
            rs.addNew();
            // Put into the caller's record, where EditPersonal needs it for the picture file name
            // and the list key.
            r.ID = rs.value(QStringLiteral("ID")).toInt();
        } else {
            if (rs.eof())
                return PersonalGespeichert::Geloescht;
            rs.edit();
        }
        for (const Text &t : Texts)
            rs.setValue(QString::fromLatin1(t.column), r.*t.field);
        // Three cases: a typed PIN is stored as its hash, an empty one leaves the column of an
        // existing row alone, and an empty one on a new row stores the empty text.
        if (!r.PIN.isEmpty())
            rs.setValue(QStringLiteral("PIN"), HashPin(r.PIN));
        else if (r.New)
            rs.setValue(QStringLiteral("PIN"), QString());
        for (const Flag &f : Flags)
            rs.setValue(QString::fromLatin1(f.column), r.*f.field);
        rs.update();
    } catch (...) {
        // The mode can still be None when the error came before addNew or edit took hold; then
        // there is nothing to cancel.
        if (rs.editMode() != vtr::db::EditMode::None)
            rs.cancelUpdate();
        throw;
    }
    trans.commit();
    return PersonalGespeichert::Ja;
}

bool EntziehtLetztemVerwalter(Database &db, qint32 id, bool rPersonal, bool gesperrt)
{
    // A record that keeps the right and is not blocked takes nothing away. One that keeps the
    // right but becomes blocked goes on, since the queries below leave blocked rows out.
    if (rPersonal && !gesperrt)
        return false;
    const QVariant own = db.scalar(QStringLiteral("SELECT ID FROM Personal WHERE ID = ? AND R_Personal=-1 AND Gesperrt=0;"),
                                   {id});
    if (own.isNull())
        return false; // holds no access that could be taken
    // Inside a transaction the other holders' rows are taken first (an update
    // that changes nothing), so a second PC taking the right from another
    // holder at the same time waits, and then counts what this one stored.
    if (db.transactionDepth() > 0)
        db.execute(QStringLiteral("UPDATE Personal SET R_Personal = R_Personal WHERE R_Personal=-1 AND Gesperrt=0;"),
                   vtr::db::ExecuteMode::FailOnError);
    // Counts the holders other than id: with two unblocked holders the count is 1 and the answer
    // false, with this one alone it is 0 and the answer true.
    return db.scalar(QStringLiteral("SELECT COUNT(*) AS Anzahl FROM Personal WHERE R_Personal=-1 AND Gesperrt=0 "
                                    "AND ID <> ?;"),
                     {id})
               .toInt()
           == 0;
}

// True when exactly one row holds R_Personal and it is the row of id; with two holders the answer
// is false for either of them.
bool LetzterPersonalVerwalter(Database &db, qint32 id)
{
    const int holders =
        db.scalar(QStringLiteral("SELECT COUNT(*) AS Anzahl FROM Personal WHERE R_Personal=-1;")).toInt();
    const bool own = db.scalar(QStringLiteral("SELECT R_Personal FROM Personal WHERE ID = ?;"), {id}).toBool();
    return holders == 1 && own;
}

bool PersonalHatBuchungen(Database &db, qint32 id)
{
    // Receipts refer to staff through PersonalNummer, which is compared with the ID of Personal
    // here; a single receipt is enough for true.
    return db.scalar(QStringLiteral("SELECT COUNT(*) AS Anzahl FROM Rechnung WHERE PersonalNummer = ?;"), {id})
               .toInt() > 0;
}

void LoeschePersonal(Database &db, qint32 id)
{
    db.execute(QStringLiteral("DELETE FROM Personal WHERE ID = ?;"), {id}, vtr::db::ExecuteMode::FailOnError);
}
