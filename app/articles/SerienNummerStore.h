#pragma once
// The serial and contract numbers of articles (`ArtikelSerienNummern`).
// This store is the table's one reader and its one writer of single rows:
// the article dialog, the till and the goods purchase add numbers here, the
// sale marks them sold and a return frees them here (deletes and renames of
// whole articles go through ArtikelDelete and ArtikelStore). The table has no key of its own: a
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
// Marks every row of the article with number `nummer` as sold with receipt
// `rechnungID` on `vkDatum` (dd.MM.yyyy).
void MarkSerienNummerVerkauft(vtr::db::Database &db, const QString &artikel, const QString &nummer,
                              qint32 rechnungID, const QString &vkDatum);
// Frees every row of the article with number `nummer` again (unsold, no
// sale date): its sale was returned.
void GibSerienNummerFrei(vtr::db::Database &db, const QString &artikel, const QString &nummer);
// Sets the purchase date of the article's first row with number `nummer`;
// false when there is none (any more).
bool ChangeSerienNummerEKDatum(vtr::db::Database &db, const QString &artikel, const QString &nummer,
                               const QString &ekDatum);
// Deletes the article's first row with number `nummer`; false when there is
// none (any more).
bool LoescheSerienNummer(vtr::db::Database &db, const QString &artikel, const QString &nummer);
