/*
 * Turns one fixed GROUP BY query per pick list into a QVariantList. The seven public functions
 * differ only in their SQL; firstColumn opens it as a snapshot and walks it to the end. Grouping
 * and ordering are left to the database, so a new list needs both clauses in its query. Nothing is
 * cached, so a later call sees values stored in the meantime.
 */
#include "app/contacts/Auswahllisten.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace {

// Only column 0 is read, so the query must select the wanted value first. No rows give an empty
// list.
QVariantList firstColumn(vtr::db::Database &db, const QString &sql)
{
    QVariantList values;
    for (vtr::db::Recordset rs = db.openRecordset(sql, vtr::db::RecordsetType::Snapshot); !rs.eof(); rs.moveNext())
        values << rs.value(0);
    return values;
}

} // namespace

QVariantList KundenAnreden(vtr::db::Database &db)
{
    return firstColumn(db, QStringLiteral("SELECT Anrede FROM Kunden GROUP BY Anrede ORDER BY Anrede ASC;"));
}

QVariantList KundenLaender(vtr::db::Database &db)
{
    return firstColumn(db, QStringLiteral("SELECT Land FROM Kunden GROUP BY Land ORDER BY Land ASC;"));
}

QVariantList LieferantenAnreden(vtr::db::Database &db)
{
    return firstColumn(db, QStringLiteral("SELECT Anrede FROM Lieferanten GROUP BY Anrede ORDER BY Anrede ASC;"));
}

QVariantList LieferantenLaender(vtr::db::Database &db)
{
    return firstColumn(db, QStringLiteral("SELECT Land FROM Lieferanten GROUP BY Land ORDER BY Land ASC;"));
}

QVariantList WarenAnkaufSteuerSaetze(vtr::db::Database &db)
{
    return firstColumn(db,
                       QStringLiteral("SELECT SteuerSatz FROM Artikel GROUP BY SteuerSatz ORDER BY SteuerSatz ASC;"));
}

QVariantList WarenAnkaufWarenGruppen(vtr::db::Database &db)
{
    return firstColumn(
        db, QStringLiteral("SELECT WarenGruppe FROM Artikel GROUP BY WarenGruppe ORDER BY WarenGruppe ASC;"));
}

QVariantList WarenAnkaufEinheiten(vtr::db::Database &db)
{
    return firstColumn(db, QStringLiteral("SELECT Einheit FROM Artikel GROUP BY Einheit ORDER BY Einheit ASC;"));
}
