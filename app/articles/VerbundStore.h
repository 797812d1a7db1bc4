#pragma once
// The linked articles (`VerbundArtikel`): the articles booked along with a
// source article. This store is the table's one reader and its one writer
// (deletes of whole articles go through ArtikelDelete).
#include "platform/db/Database.h"

#include <QString>

#include <vector>

// One link: `anzahl` of article `dest` are booked with each `source`.
struct VerbundRow {
    QString source;
    QString dest;
    QString artikelName;
    int anzahl = 0;
};

// The links of source article `source`, as the table holds them.
std::vector<VerbundRow> ReadVerbundArtikel(vtr::db::Database &db, const QString &source);
// The same rows made known ahead inside a read group (Database::readAhead).
void ReadAheadVerbundArtikel(vtr::db::Database &db, const QString &source);
// Adds the link `row`.
void AddVerbundArtikel(vtr::db::Database &db, const VerbundRow &row);
// Deletes the link from `source` to `dest`.
void LoescheVerbundArtikel(vtr::db::Database &db, const QString &source, const QString &dest);
