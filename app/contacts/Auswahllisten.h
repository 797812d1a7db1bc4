#pragma once
// The pick lists of the contact dialogs: each the values stored in one
// column, every value once, sorted, Null and blank values included (the list
// that shows them leaves those out). Errors of the database are thrown.
#include <QVariantList>

namespace vtr::db { class Database; }

// `Anrede` and `Land` of the customers.
QVariantList KundenAnreden(vtr::db::Database &db);
QVariantList KundenLaender(vtr::db::Database &db);
// `Anrede` and `Land` of the suppliers.
QVariantList LieferantenAnreden(vtr::db::Database &db);
QVariantList LieferantenLaender(vtr::db::Database &db);
// `SteuerSatz`, `WarenGruppe` and `Einheit` of the articles, as the goods
// purchase offers them.
QVariantList WarenAnkaufSteuerSaetze(vtr::db::Database &db);
QVariantList WarenAnkaufWarenGruppen(vtr::db::Database &db);
QVariantList WarenAnkaufEinheiten(vtr::db::Database &db);
