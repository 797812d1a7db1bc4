#include "app/articles/VerbundStore.h"

namespace {
const QString VerbundSql = QStringLiteral("SELECT * FROM VerbundArtikel WHERE SourceArtikelNummer = ?;");
}

vtr::db::Recordset OpenVerbundArtikel(vtr::db::Database &db, const QString &source)
{
    return db.openRecordset(VerbundSql, vtr::db::RecordsetType::Dynaset, {source});
}

void ReadAheadVerbundArtikel(vtr::db::Database &db, const QString &source)
{
    db.readAhead(VerbundSql, vtr::db::RecordsetType::Dynaset, {source});
}

void LoescheVerbundArtikel(vtr::db::Database &db, const QString &source, const QString &dest)
{
    db.execute(QStringLiteral("DELETE FROM VerbundArtikel WHERE SourceArtikelNummer = ? AND DestArtikelNummer = ?;"),
               {source, dest});
}
