#include "app/articles/ShortCutStore.h"

vtr::db::Recordset OpenShortCutGruppen(vtr::db::Database &db)
{
    return db.openRecordset(QStringLiteral("ShortCutGroup"), vtr::db::RecordsetType::Table);
}

vtr::db::Recordset OpenShortCuts(vtr::db::Database &db, int gruppe)
{
    return db.openRecordset(QStringLiteral("SELECT * FROM ShortCut WHERE GroupNumber = ?;"),
                            vtr::db::RecordsetType::Dynaset, {gruppe});
}
