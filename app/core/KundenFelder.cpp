/*
 * Moves customer data between the Kunden table and the in-memory records, and resets a session to
 * the walk-in customer. Loading queries by KundenID and hands the current row to ReadKundenRow;
 * saving opens the same row and copies the record over it column by column. The column lists for
 * reading and writing must stay in step: a column written but not read would be overwritten with a
 * fresh record's value when a loaded customer is saved again.
 */
#include "app/core/KundenFelder.h"

#include "app/core/GlobalData.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace {

// A Yes/No column as our engine reads it (any value but 0 is True); Null
// is false.
bool kundenFlag(const QVariant &v)
{
    return !v.isNull() && v.toBool();
}

// The stored fields of a customer record into the row being added or
// edited; the id is the row's own.
void SchreibeKundenZeile(vtr::db::Recordset &rs, const KundenRecordType &k)
{
    rs.setValue(QStringLiteral("KundenNummer"), k.KundenNummer);
    rs.setValue(QStringLiteral("Anrede"), k.Anrede);
    rs.setValue(QStringLiteral("Name_1"), k.Name_1);
    rs.setValue(QStringLiteral("Name_2"), k.Name_2);
    rs.setValue(QStringLiteral("Strasse"), k.Strasse);
    rs.setValue(QStringLiteral("PLZ"), k.PLZ);
    rs.setValue(QStringLiteral("Ort"), k.Ort);
    rs.setValue(QStringLiteral("Land"), k.Land);
    rs.setValue(QStringLiteral("Telefon"), k.Telefon);
    rs.setValue(QStringLiteral("Telefax"), k.Telefax);
    rs.setValue(QStringLiteral("Mobil"), k.Mobil);
    rs.setValue(QStringLiteral("EMail"), k.EMail);
    rs.setValue(QStringLiteral("Rabatt"), int(k.Rabatt));
    rs.setValue(QStringLiteral("Gesperrt"), k.Gesperrt);
    rs.setValue(QStringLiteral("EKPreis"), k.EKPreis);
    rs.setValue(QStringLiteral("LangText"), k.LangText);
    rs.setValue(QStringLiteral("FreiFeld"), k.FreiFeld);
    rs.setValue(QStringLiteral("PreisGruppe"), int(k.PreisGruppe));
}

} // namespace

void SetzeStandardkundeBasis(SitzungRecordType &s)
{
    s.KundenID = 0;
    s.KundenNummer = QStringLiteral("0");
    s.Name_1 = QStringLiteral("Standardkunde");
    s.Anrede.clear();
    s.Strasse.clear();
    s.PLZ.clear();
    s.Ort.clear();
    s.Land.clear();
    s.Rabatt = 0;
    s.EKPreis = false;
}

void SetzeStandardkunde(SitzungRecordType &s)
{
    SetzeStandardkundeBasis(s);
    s.PreisGruppe = 0;
    s.Kennzeichen.clear();
}

qint32 ReserviereKundenID(vtr::db::Database &db)
{
    return qint32(db.reserveAutoNumber(QStringLiteral("Kunden")));
}

bool SpeichereKunde(vtr::db::Database &db, const KundenRecordType &k)
{
    // For a new customer this query normally finds nothing; the recordset then only supplies the
    // columns for the row to be added.
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Kunden WHERE KundenID = ?;"), {k.KundenID});
    if (k.New) {
        // The reserved id has to be passed here, because SchreibeKundenZeile leaves KundenID out.
        rs.addNew(k.KundenID);
    } else {
        // Must come before edit(), which needs a current row to work on.
        if (rs.eof())
            return false;
        rs.edit();
    }
    // Both branches only put the recordset into its adding or editing state; the values are copied
    // once for both, and update() then writes the row.
    SchreibeKundenZeile(rs, k);
    rs.update();
    return true;
}

KundenRecordType ReadKundenRow(const vtr::db::Recordset &rs)
{
    // Works on the row the recordset stands on and does not check for one, so the caller tests
    // eof() first, as LadeKunde does.
    KundenRecordType r;
    r.KundenID = rs.value(QStringLiteral("KundenID")).toInt();
    r.KundenNummer = rs.text(QStringLiteral("KundenNummer"));
    r.Anrede = rs.text(QStringLiteral("Anrede"));
    r.Name_1 = rs.text(QStringLiteral("Name_1"));
    r.Name_2 = rs.text(QStringLiteral("Name_2"));
    r.Strasse = rs.text(QStringLiteral("Strasse"));
    r.PLZ = rs.text(QStringLiteral("PLZ"));
    r.Ort = rs.text(QStringLiteral("Ort"));
    r.Land = rs.text(QStringLiteral("Land"));
    r.Telefon = rs.text(QStringLiteral("Telefon"));
    r.Telefax = rs.text(QStringLiteral("Telefax"));
    r.Mobil = rs.text(QStringLiteral("Mobil"));
    r.EMail = rs.text(QStringLiteral("EMail"));
    r.Gesperrt = kundenFlag(rs.value(QStringLiteral("Gesperrt")));
    // Narrowed to the record's 16 bits without a range check: a stored 40000 would read as -25536.
    // PreisGruppe below is treated the same way.
    r.Rabatt = qint16(rs.value(QStringLiteral("Rabatt")).toInt());
    r.FreiFeld = rs.text(QStringLiteral("FreiFeld"));
    r.LangText = rs.text(QStringLiteral("LangText"));
    r.EKPreis = kundenFlag(rs.value(QStringLiteral("EKPreis")));
    r.PreisGruppe = qint16(rs.value(QStringLiteral("PreisGruppe")).toInt());
    return r;
}

std::optional<KundenRecordType> LadeKunde(vtr::db::Database &db, qint32 kundenID)
{
    // A snapshot is enough because the row is only read; SpeichereKunde opens its own recordset
    // for writing.
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Kunden WHERE KundenID = ?;"),
                                    vtr::db::RecordsetType::Snapshot, {kundenID});
    if (rs.eof())
        return std::nullopt;
    return ReadKundenRow(rs);
}
