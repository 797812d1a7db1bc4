#pragma once
// The promotional prices (`AktionsPreise`): one row per article with its
// price and the days it applies.
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QString>

// Every promotional price, the latest end first, as an updatable set (the
// dialog adds its new rows to it).
vtr::db::Recordset OpenAktionsPreise(vtr::db::Database &db);
// Deletes the promotional prices of article `nummer`.
void LoescheAktionsPreis(vtr::db::Database &db, const QString &nummer);
