#include "app/till/sale/TillCustomers.h"

#include "app/contacts/KundenStore.h"
#include "platform/db/Database.h"

using vtr::db::Database;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

namespace {

// A LIKE pattern that finds `text` anywhere, its own pattern characters
// matched as themselves.
QString containsPattern(const QString &text)
{
    QString p = QStringLiteral("*");
    for (QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            p += QLatin1Char('[') + c + QLatin1Char(']');
        else
            p += c;
    }
    return p + QLatin1Char('*');
}

} // namespace

Recordset OpenKundenSuche(Database &db, KundenSuchFeld feld, const QString &text)
{
    if (feld == KundenSuchFeld::Alle)
        return db.openRecordset(QStringLiteral("SELECT * FROM Kunden WHERE Gesperrt=0 ORDER BY KundenNummer ASC;"),
                                RecordsetType::Dynaset);
    const QString column = feld == KundenSuchFeld::Name ? QStringLiteral("Name_1") : QStringLiteral("Ort");
    return db.openRecordset(QStringLiteral("SELECT * FROM Kunden WHERE Gesperrt=0 AND ") + column
                                + QStringLiteral(" LIKE ? ORDER BY Name_1 ASC;"),
                            RecordsetType::Dynaset, {containsPattern(text)});
}

bool FindKundeInSet(Recordset &set, const QString &kundenNummer)
{
    return set.findFirst(QStringLiteral("UCase(KundenNummer) = ?"), {kundenNummer.toUpper()});
}

std::vector<KundenKFZInfoRecordType> ReadKundenFahrzeuge(Database &db, qint32 kundenId)
{
    Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM KundenKFZInfo WHERE KundenID=?;"),
                                    RecordsetType::Snapshot, {kundenId});
    std::vector<KundenKFZInfoRecordType> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back(ReadKundenKFZInfoRow(rs));
    return rows;
}

void TakeKasseKunde(const KundenRecordType &k, SitzungRecordType &s)
{
    s.Anrede = k.Anrede;
    s.KundenID = k.KundenID;
    s.Name_1 = k.Name_1;
    s.KundenNummer = k.KundenNummer;
    s.Ort = k.Ort;
    s.PLZ = k.PLZ;
    s.Land = k.Land;
    s.Strasse = k.Strasse;
    s.Rabatt = k.Rabatt;
    s.EKPreis = k.EKPreis;
    s.PreisGruppe = k.PreisGruppe;
}
