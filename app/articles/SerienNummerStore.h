#pragma once
// The serial and contract numbers of articles (`ArtikelSerienNummern`).
// This store is the table's one reader and its one writer of single rows
// (the sale marks its numbers sold in SaleWriter, a return frees them in
// Reklamation; deletes and renames of whole articles go through
// ArtikelDelete and ArtikelStore). The table has no key of its own: a
// change or delete of a number takes the article's first row carrying it.
#include "platform/db/Database.h"

#include <QString>

#include <optional>
#include <vector>

// One row. `rechnungID` is empty where the row holds none; 0 means unsold.
struct SerienNummerRow {
    QString artikelNummer;
    QString snNummer;
    std::optional<qint64> rechnungID;
    QString vkDatum;
    QString ekDatum;
};

// The numbers of article `artikel`, ascending.
std::vector<SerienNummerRow> ReadSerienNummern(vtr::db::Database &db, const QString &artikel);
// Whether the table holds a row of article `artikel` with number `nummer`
// now.
bool SerienNummerStored(vtr::db::Database &db, const QString &artikel, const QString &nummer);
// How many rows of the article carry serial number `nummer`.
int ZaehleSerienNummer(vtr::db::Database &db, const QString &artikel, const QString &nummer);
// Adds an unsold number of article `artikel`, bought on `ekDatum` (as the
// lists show it, dd.MM.yyyy).
void AddSerienNummer(vtr::db::Database &db, const QString &artikel, const QString &nummer, const QString &ekDatum);
// Sets the purchase date of the article's first row with number `nummer`;
// false when there is none (any more).
bool ChangeSerienNummerEKDatum(vtr::db::Database &db, const QString &artikel, const QString &nummer,
                               const QString &ekDatum);
// Deletes the article's first row with number `nummer`; false when there is
// none (any more).
bool LoescheSerienNummer(vtr::db::Database &db, const QString &artikel, const QString &nummer);
