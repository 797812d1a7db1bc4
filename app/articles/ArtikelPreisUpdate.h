#pragma once
// The bulk price update of the articles.
#include "platform/db/Database.h"

#include <QString>

// Raises or lowers the purchase or sale price of every article of a goods
// group, or of every article that has a supplier row of one supplier, by a
// factor (p / 100 + 1). By group the purchase price changes only where it is
// above 0; by supplier the purchase price is recomputed from that
// supplier's own price where that is above 0 (the first such row of an
// article, in table order), and the sale price of each of the supplier's
// articles is changed once.
struct PreisUpdate {
    bool nachLieferant = false;
    QString warenGruppe;
    int lieferantID = 0;
    bool ekPreis = false;
    double factor = 1;
};
void UpdateArtikelPreise(vtr::db::Database &db, const PreisUpdate &update);
