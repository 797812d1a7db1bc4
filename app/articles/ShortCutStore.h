#pragma once
// The quick keys of the till (`ShortCutGroup`: the pages, `ShortCut`: the
// keys of a page).
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

// Every page, as the table holds them (updatable).
vtr::db::Recordset OpenShortCutGruppen(vtr::db::Database &db);
// The keys of page `gruppe` (updatable).
vtr::db::Recordset OpenShortCuts(vtr::db::Database &db, int gruppe);
