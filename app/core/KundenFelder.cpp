#include "app/core/KundenFelder.h"

#include "app/core/GlobalData.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace {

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
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Kunden WHERE KundenID = ?;"), {k.KundenID});
    if (k.New) {
        rs.addNew(k.KundenID);
    } else {
        if (rs.eof())
            return false;
        rs.edit();
    }
    SchreibeKundenZeile(rs, k);
    rs.update();
    return true;
}
