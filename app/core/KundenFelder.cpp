#include "app/core/KundenFelder.h"

#include "app/core/GlobalData.h"
#include "platform/db/Recordset.h"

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
