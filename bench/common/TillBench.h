#pragma once
// A till on a large article file for the till benches: the articles (half
// in-house numbers, half EAN codes stored as article numbers, each with a
// supplier order number, and an in-store price-code template "@@21") and
// the till's global data as the program sets it at its start.
#include "bench/common/BenchDatabase.h"

#include <QString>

namespace vtr::db {
class Database;
}

namespace vtr::bench {

QString inHouseNumber(int i); // article i (even) as an in-house number
QString eanNumber(int i);     // article i (odd) as an EAN-13 code

// Writes `articles` articles in one transaction.
void fillTillArticles(db::Database &db, int articles);

// The till's global data on a new connection to `at`, with `folder` as
// its data folder (karten.txt written there); the default settings of the
// program (stock shown).
void setUpTillGlobals(const BenchDatabase &at, const QString &folder);

} // namespace vtr::bench
