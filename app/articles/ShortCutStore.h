#pragma once
// The quick keys of the till (`ShortCutGroup`: the pages, `ShortCut`: the
// keys of a page).
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

// Every page, as the table holds them (updatable).
vtr::db::Recordset OpenShortCutGruppen(vtr::db::Database &db);
// The keys of page `gruppe` (updatable).
vtr::db::Recordset OpenShortCuts(vtr::db::Database &db, int gruppe);
// Moves `pages` (of OpenShortCutGruppen) to page `gruppe`; false when it
// has no row.
bool FindeShortCutGruppe(vtr::db::Recordset &pages, int gruppe);
// Moves `keys` (of OpenShortCuts) to key `nummer` of page `gruppe`; false
// when it has no row.
bool FindeShortCut(vtr::db::Recordset &keys, int gruppe, int nummer);
