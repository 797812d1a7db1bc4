#pragma once
// The till's reads of articles and their side tables for its dialogs: the
// article search, the supplier order numbers, the serial numbers, the
// goods groups the free-article and amount dialogs offer. Every value
// reaches the database as a bound parameter; errors are thrown.
#include "platform/base/Currency.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vtr::db {
class Database;
}

// The goods groups of the articles, each once, in ascending order; a Null
// group is an empty text.
QStringList ArtikelWarenGruppen(vtr::db::Database &db);
// The goods groups of the sold lines (table RechnungsDetail), each once, in
// ascending order; a Null group is an empty text.
QStringList VerkaufteWarenGruppen(vtr::db::Database &db);

// The article search's sets over Artikel (every column, updatable, by name
// ascending):
// - every article;
// - the articles whose number begins with `suchBegriff` or whose name, long
//   text or extra fields contain it (`suchBegriff` goes into the LIKE
//   patterns as it stands);
// - the articles of one goods group.
vtr::db::Recordset OpenArtikelAlle(vtr::db::Database &db);
vtr::db::Recordset OpenArtikelSuche(vtr::db::Database &db, const QString &suchBegriff);
vtr::db::Recordset OpenArtikelGruppe(vtr::db::Database &db, const QString &warenGruppe);
// Moves `set` (one of the sets above) to the row of article `nummer`; false
// when the set holds none.
bool FindArtikelInSet(vtr::db::Recordset &set, const QString &nummer);
// Whether article `nummer` is stored now.
bool ArtikelExists(vtr::db::Database &db, const QString &nummer);

// The articles that a supplier order number names: only links whose
// supplier and article both exist, in the order the database gives them.
struct BestellNummerArtikel {
    QString ArtikelNummer;
    QString Name;
    vtr::Currency VKPreis;
    QVariant IstBestand; // as stored (Null when none)
    QString Lieferant;   // the supplier's first name line
};
std::vector<BestellNummerArtikel> ReadArtikelZuBestellNummer(vtr::db::Database &db, const QString &bestellNummer);

// The serial numbers of article `artikelNummer` (table
// ArtikelSerienNummern, every column, updatable), by number ascending.
vtr::db::Recordset OpenSerienNummern(vtr::db::Database &db, const QString &artikelNummer);
