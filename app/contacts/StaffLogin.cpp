/*
 * Reads one staff row for the login and later swaps its stored PIN for a hash. The PIN text that
 * the read returns beside the user record is meant to come back as the expected old value of the
 * rewrite, so a row whose PIN changed in between is left alone.
 */
#include "app/contacts/StaffLogin.h"

#include "app/core/PinHash.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

std::optional<StaffRow> ReadStaffRow(vtr::db::Database &db, qint32 id)
{
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Personal WHERE ID = ?;"),
                                             vtr::db::RecordsetType::Snapshot, {id});
    // An ID without a row ends here, before any field is read.
    if (rs.eof())
        return std::nullopt;
    StaffRow row;
    BenutzerRecordType &u = row.user;
    const auto flag = [&](const char *name) { return rs.value(QString::fromLatin1(name)).toBool(); };
    u.ID = rs.value(QStringLiteral("ID")).toInt();
    u.Name = rs.text(QStringLiteral("Name"));
    u.Vorname = rs.text(QStringLiteral("Vorname"));
    u.Strasse = rs.text(QStringLiteral("Strasse"));
    u.PLZ = rs.text(QStringLiteral("PLZ"));
    u.Ort = rs.text(QStringLiteral("Ort"));
    u.Telefon = rs.text(QStringLiteral("Telefon"));
    u.Mobil = rs.text(QStringLiteral("Mobil"));
    u.EMail = rs.text(QStringLiteral("EMail"));
    u.Gesperrt = flag("Gesperrt");
    u.R_Artikel = flag("R_Artikel");
    u.R_Kunden = flag("R_Kunden");
    u.R_Personal = flag("R_Personal");
    u.R_Berichte = flag("R_Berichte");
    u.R_Setup = flag("R_Setup");
    u.R_Rabatt = flag("R_Rabatt");
    u.R_KassenAbschluss = flag("R_KassenAbschluss");
    u.R_RechnungEdit = flag("R_RechnungEdit");
    u.R_SystemExit = flag("R_SystemExit");
    row.storedPin = rs.text(QStringLiteral("PIN"));
    return row;
}

void RewritePinAsHash(vtr::db::Database &db, qint32 id, const QString &storedPin, const QString &pin)
{
    // Hashed before the transaction opens, so the work does not prolong it, and an error of the
    // hashing reaches the caller instead of the catch below.
    const QString hash = HashPin(pin);
    // Text compares ignore letter case in the database, so the row's PIN is
    // compared here, inside the transaction that writes it.
    try {
        vtr::db::Transaction trans(db);
        const QVariant now = db.scalar(QStringLiteral("SELECT PIN FROM Personal WHERE ID = ?;"), {id});
        // This compare respects letter case: "1a" does not match "1A". A NULL PIN never matches,
        // although its text form would equal an empty `storedPin`.
        if (!now.isNull() && now.toString() == storedPin)
            db.execute(QStringLiteral("UPDATE Personal SET PIN = ? WHERE ID = ?;"), {hash, id},
                       vtr::db::ExecuteMode::FailOnError);
        trans.commit();
    } catch (const vtr::AppError &) {
    }
}
