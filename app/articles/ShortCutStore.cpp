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

bool FindeShortCutGruppe(vtr::db::Recordset &pages, int gruppe)
{
    return pages.findFirst(QStringLiteral("GroupNumber = ?"), {gruppe});
}

bool FindeShortCut(vtr::db::Recordset &keys, int gruppe, int nummer)
{
    return keys.findFirst(QStringLiteral("GroupNumber = ? AND Number = ?"), {gruppe, nummer});
}
