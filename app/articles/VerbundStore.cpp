#include "app/articles/VerbundStore.h"

vtr::db::Recordset OpenVerbundArtikel(vtr::db::Database &db, const QString &source)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM VerbundArtikel WHERE SourceArtikelNummer = ?;"),
                            vtr::db::RecordsetType::Dynaset, {source});
}

void LoescheVerbundArtikel(vtr::db::Database &db, const QString &source, const QString &dest)
{
    db.execute(QStringLiteral("DELETE FROM VerbundArtikel WHERE SourceArtikelNummer = ? AND DestArtikelNummer = ?;"),
               {source, dest});
}
