#pragma once
// The quick keys of the till (`ShortCutGroup`: the pages, `ShortCut`: the
// keys of a page). This store is the tables' one reader and their one
// writer (deletes of whole articles go through ArtikelDelete). Rows are
// delivered with a new database and only ever changed.
#include "platform/db/Database.h"

#include <QString>

#include <optional>
#include <vector>

// One page; `name` is empty where the row holds no name.
struct ShortCutGroupRow {
    int gruppe = 0;
    std::optional<QString> name;
};

// One key of a page; `name` and `artikelNummer` are empty where the row
// holds none.
struct ShortCutRow {
    int gruppe = 0;
    int nummer = 0;
    std::optional<QString> name;
    std::optional<QString> artikelNummer;
};

// A key's new caption and article, as the editor saves them.
struct ShortCutKeyText {
    int nummer = 0;
    QString name;
    QString artikelNummer;
};

// Every page, as the table holds them.
std::vector<ShortCutGroupRow> ReadShortCutGruppen(vtr::db::Database &db);
// The keys of page `gruppe`.
std::vector<ShortCutRow> ReadShortCuts(vtr::db::Database &db, int gruppe);
// Stores page `gruppe`'s name and the caption and article of each key in
// `keys` that has a row (a key without one is not added), in one
// transaction. False, with nothing changed, when the page has no row.
bool SaveShortCutPage(vtr::db::Database &db, int gruppe, const QString &name,
                      const std::vector<ShortCutKeyText> &keys);
