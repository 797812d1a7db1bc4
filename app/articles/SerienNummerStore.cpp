#include "app/articles/SerienNummerStore.h"

vtr::db::Recordset OpenSerienNummern(vtr::db::Database &db, const QString &artikel)
{
    return db.openRecordset(
        QStringLiteral("SELECT * FROM ArtikelSerienNummern WHERE ArtikelNummer = ? ORDER BY SNNummer ASC;"),
        vtr::db::RecordsetType::Dynaset, {artikel});
}

vtr::db::Recordset OpenSerienNummer(vtr::db::Database &db, const QString &artikel, const QString &nummer)
{
    return db.openRecordset(
        QStringLiteral("SELECT * FROM ArtikelSerienNummern WHERE ArtikelNummer = ? AND SNNummer = ?;"),
        vtr::db::RecordsetType::Dynaset, {artikel, nummer});
}

bool FindeSerienNummer(vtr::db::Recordset &rs, const QString &artikel, const QString &nummer)
{
    return rs.findFirst(QStringLiteral("ArtikelNummer = ? AND SNNummer = ?"), {artikel, nummer});
}

int ZaehleSerienNummer(vtr::db::Database &db, const QString &artikel, const QString &nummer)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ArtikelSerienNummern WHERE ArtikelNummer = ? AND SNNummer = ?;"),
                {artikel, nummer})
        .toInt();
}
