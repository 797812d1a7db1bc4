/*
 * Builds the customer search from one shared condition, so that the list and the later check of a
 * customer number apply the same filter. ReadKundenSuche keeps the field and text beside the rows,
 * and FindeKundeInSuche takes them from there to ask the table again. TakeKasseKunde copies a
 * customer into the session record without touching the database.
 */
#include "app/till/sale/TillCustomers.h"

#include "app/contacts/KundenStore.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QSet>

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
        // In brackets a pattern character stands for itself: "A*1" becomes "*A[*]1*". A closing
        // bracket needs no such care, since it has a meaning only after an opening one.
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            p += QLatin1Char('[') + c + QLatin1Char(']');
        else
            p += c;
    }
    return p + QLatin1Char('*');
}

} // namespace

namespace {

// The search's condition and its values.
QString suchBedingung(KundenSuchFeld feld, const QString &text, QVariantList &params)
{
    if (feld == KundenSuchFeld::Alle)
        return QStringLiteral("Gesperrt=0");
    // A value is added exactly when the condition holds a question mark. Callers must therefore
    // append their own values after this call and put their own question marks behind the
    // condition.
    params << containsPattern(text);
    return QStringLiteral("Gesperrt=0 AND ") + (feld == KundenSuchFeld::Name ? QStringLiteral("Name_1")
                                                                            : QStringLiteral("Ort"))
        + QStringLiteral(" LIKE ?");
}

} // namespace

KundenSuchListe ReadKundenSuche(Database &db, KundenSuchFeld feld, const QString &text)
{
    QVariantList params;
    const QString where = suchBedingung(feld, text, params);
    const QString order = feld == KundenSuchFeld::Alle ? QStringLiteral(" ORDER BY KundenNummer ASC;")
                                                       : QStringLiteral(" ORDER BY Name_1 ASC;");
    Recordset rs = db.openRecordset(QStringLiteral("SELECT KundenID, KundenNummer, Name_1, Name_2, PLZ, Ort, "
                                                   "Strasse FROM Kunden WHERE ")
                                        + where + order,
                                    RecordsetType::Snapshot, params);
    KundenSuchListe liste{feld, text, {}};
    // The fields are filled by position and six of them are texts, so a swapped pair would still
    // compile.
    for (; !rs.eof(); rs.moveNext())
        liste.Zeilen.push_back({rs.value(QStringLiteral("KundenID")).toInt(), rs.text(QStringLiteral("KundenNummer")),
                                rs.text(QStringLiteral("Name_1")), rs.text(QStringLiteral("Name_2")),
                                rs.text(QStringLiteral("PLZ")), rs.text(QStringLiteral("Ort")),
                                rs.text(QStringLiteral("Strasse"))});
    return liste;
}

std::optional<qint32> FindeKundeInSuche(Database &db, const KundenSuchListe &liste, const QString &kundenNummer)
{
    QVariantList params;
    const QString where = suchBedingung(liste.Feld, liste.Text, params);
    // This value comes after the search pattern because its question mark stands last. Both sides
    // are in upper case, so "k12" finds "K12".
    params << kundenNummer.toUpper();
    Recordset rs = db.openRecordset(QStringLiteral("SELECT KundenID FROM Kunden WHERE ") + where
                                        + QStringLiteral(" AND UCase(KundenNummer) = ?;"),
                                    RecordsetType::Snapshot, params);
    QSet<qint32> found;
    for (; !rs.eof(); rs.moveNext())
        found.insert(rs.value(0).toInt());
    // If several customers match, the order of the listing decides; a match that was not listed is
    // ignored.
    for (const KundenSuchZeile &z : liste.Zeilen)
        if (found.contains(z.KundenID))
            return z.KundenID;
    return std::nullopt;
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
    // A field added to the customer part needs its line here too, else the previous customer's
    // value would stay in the session.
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
