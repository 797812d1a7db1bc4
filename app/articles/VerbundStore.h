#pragma once
// The linked articles (`VerbundArtikel`): the articles booked along with a
// source article.
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QString>

// The links of source article `source` as an updatable set (the dialog adds
// its new rows to it).
vtr::db::Recordset OpenVerbundArtikel(vtr::db::Database &db, const QString &source);
// The same set made known ahead inside a read group (Database::readAhead).
void ReadAheadVerbundArtikel(vtr::db::Database &db, const QString &source);
// Deletes the link from `source` to `dest`.
void LoescheVerbundArtikel(vtr::db::Database &db, const QString &source, const QString &dest);
