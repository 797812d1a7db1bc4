#include "app/closing/KassenAbschlussStore.h"

#include "app/core/GlobalData.h"

using vtr::db::Recordset;
using vtr::db::RecordsetType;

KassenAbschlussRow ReadKassenAbschlussRow(const Recordset &rs)
{
    KassenAbschlussRow r;
    r.AbschlussID = rs.value(QStringLiteral("AbschlussID")).toInt();
    r.Maschine = rs.text(QStringLiteral("Maschine"));
    r.Datum = rs.value(QStringLiteral("Datum")).toDate();
    r.Zeit = rs.value(QStringLiteral("Zeit")).toTime();
    r.PersonalNummer = rs.value(QStringLiteral("PersonalNummer")).toInt();
    r.PersonalName = rs.text(QStringLiteral("PersonalName"));
    r.WechselGeld = rs.currency(QStringLiteral("WechselGeld"));
    r.KassenBestand = rs.currency(QStringLiteral("KassenBestand"));
    r.Abschluss = rs.value(QStringLiteral("Abschluss")).toBool();
    return r;
}

std::optional<KassenAbschlussRow> LeseKassenAbschluss(vtr::db::Database &db, qint32 nummer)
{
    Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM KassenAbschluss WHERE AbschlussID = ?;"),
                                    RecordsetType::Snapshot, {nummer});
    if (rs.eof())
        return std::nullopt;
    return ReadKassenAbschlussRow(rs);
}

QString KassenAbschlussDatumLiteral(const QDate &datum)
{
    return QLatin1Char('#') + datum.toString(QStringLiteral("MM.dd.yyyy")).replace(QLatin1Char('.'), QLatin1Char('/'))
           + QLatin1Char('#');
}

std::vector<KassenAbschlussRow> LeseKassenAbschluesse(vtr::db::Database &db, std::optional<QDate> tag)
{
    // The day goes in as a literal formatted here from a date, never as text.
    const QString sql = tag ? QStringLiteral("SELECT * FROM KassenAbschluss WHERE Datum = ")
                                  + KassenAbschlussDatumLiteral(*tag) + QStringLiteral(" ORDER BY AbschlussID ASC;")
                            : QStringLiteral("SELECT * FROM KassenAbschluss ORDER BY AbschlussID ASC;");
    Recordset rs = db.openRecordset(sql, RecordsetType::Snapshot);
    std::vector<KassenAbschlussRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back(ReadKassenAbschlussRow(rs));
    return rows;
}

bool RechneKassenAbschlussAb(vtr::db::Database &db, qint32 nummer, vtr::Currency gezaehlt)
{
    return db.execute(QStringLiteral("UPDATE KassenAbschluss SET KassenBestand = ?, Abschluss = True "
                                     "WHERE AbschlussID = ? AND (Abschluss = False OR Abschluss IS NULL)"),
                      {vtr::db::currencyValue(gezaehlt), nummer}, vtr::db::ExecuteMode::FailOnError)
           > 0;
}

qint32 NeuerKassenAbschluss(vtr::db::Database &db)
{
    const SitzungRecordType &s = G().SitzungRecord;
    vtr::db::Recordset rs = db.openRecordset(QStringLiteral("KassenAbschluss"));
    rs.addNew();
    const qint32 nummer = rs.value(QStringLiteral("AbschlussID")).toInt();
    rs.setValue(QStringLiteral("Maschine"), s.Maschine);
    rs.setValue(QStringLiteral("PersonalNummer"), s.PersonalID);
    rs.setValue(QStringLiteral("PersonalName"), s.Vorname + QLatin1Char(' ') + s.Name);
    rs.setValue(QStringLiteral("WechselGeld"), G().Wechselgeld);
    rs.setValue(QStringLiteral("KassenBestand"), vtr::Currency());
    rs.setValue(QStringLiteral("Abschluss"), false);
    rs.update();
    rs.close();
    return nummer;
}

void StempleKassenAbschluss(vtr::db::Database &db, const QString &maschine, qint32 nummer)
{
    for (const char *table : {"Rechnung", "Stornos"})
        db.execute(QStringLiteral("UPDATE %1 SET Abschluss = True, AbschlussID = ? WHERE Maschine = ? AND "
                                  "Abschluss = False;")
                       .arg(QLatin1String(table)),
                   {nummer, maschine});
    db.execute(QStringLiteral("DELETE FROM KassenBestand WHERE Maschine = ?;"), {maschine});
}
