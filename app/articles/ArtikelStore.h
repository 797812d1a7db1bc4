#pragma once
#include "app/core/GlobalData.h"

#include <QString>
#include <optional>

namespace vtr::db {
class Database;
class Recordset;
}

// The article row of table Artikel and ArtikelRecord, for every window that
// creates or edits an article (the article window, the till's Enter key and
// the till's article search).

// The picture file of an article in the data folder: "artimg_" + number +
// ".bmp". A "/" in the number is written "%2F" and a "%" "%25", so that no
// number names a file outside the data folder and the mapping stays one to
// one; every other number gives the file name as it stands.
QString ArtikelBildPfad(const QString &nummer);

// The record of a new article: no number, unit "Stück", quantity 1, active,
// stock-keeping on, the full tax rate `vollerSteuerSatz`, prices and stock 0, the other flags
// off, the given goods group; New true, OK 0, no picture.
void ArtikelRecordDefaults(ArtikelRecordType &a, double vollerSteuerSatz, const QString &warenGruppe = {});

// The 22 columns of an Artikel row into the record; a Null column reads as
// the empty value of its type ("", 0, false). New, OK and Bild are left.
void ReadArtikelRecord(const vtr::db::Recordset &row, ArtikelRecordType &a);

// What an edit read before the user changed the record: the number the row
// was found by and the stock figure it had then.
struct ArtikelRead {
    QString Nummer;
    double IstBestand = 0;
};
inline ArtikelRead ArtikelReadFrom(const ArtikelRecordType &a) { return {a.Nummer, a.IstBestand}; }

// Writes the record's 22 columns: a new row when `read` is empty, else the
// row found by read->Nummer. The stock figure is written relative to what
// was read (IstBestand + (record - read)), so sales booked meanwhile stay
// counted and a figure typed in the dialog still takes effect. A changed
// number takes the article's promotional prices, linked articles, serial
// numbers and quick keys with it, in the same transaction; the picture file
// follows after the commit. The record's supplier list, when it carries one, replaces the
// article's ArtikelLieferanten rows in the same transaction (without one
// they stay, and follow a changed number). False (nothing written, no
// supplier row either) when the row to edit no longer exists.
// With `set` (an updatable set holding the row, such as a list's), the edit
// goes through it, so the set keeps the saved row current.
bool WriteArtikelRow(vtr::db::Database &db, const ArtikelRecordType &a, const std::optional<ArtikelRead> &read,
                     vtr::db::Recordset *set = nullptr);

// Reading one article for the till.

// The stored row of article `nummer`, as ReadArtikelRecord reads it (New
// false, OK 0, no picture); empty when there is no such article.
std::optional<ArtikelRecordType> FindArtikel(vtr::db::Database &db, const QString &nummer);
