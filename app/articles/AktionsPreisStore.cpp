#include "app/articles/AktionsPreisStore.h"

vtr::db::Recordset OpenAktionsPreise(vtr::db::Database &db)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM AktionsPreise ORDER BY Bis DESC;"),
                            vtr::db::RecordsetType::Dynaset);
}

void LoescheAktionsPreis(vtr::db::Database &db, const QString &nummer)
{
    db.execute(QStringLiteral("DELETE FROM AktionsPreise WHERE ArtikelNummer = ?;"), {nummer});
}
