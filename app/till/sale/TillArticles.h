#pragma once
// The till's reads of articles and their side tables: the article search,
// the supplier order numbers, the goods groups the free-article dialog
// offers and the linked articles a booking brings along (the serial
// numbers: SerienNummerStore.h). Every value
// reaches the database as a bound parameter; errors are thrown.
#include "app/articles/ArtikelAbfragen.h"
#include "platform/base/Currency.h"

#include <QVariant>

#include <QString>
#include <QStringList>
#include <vector>

namespace vtr::db {
class Database;
}

// (The articles' own goods groups: ArtikelWarenGruppen in ArtikelStore.h.)
// The goods groups of the sold lines (table RechnungsDetail), each once, in
// ascending order; a Null group is an empty text.
QStringList VerkaufteWarenGruppen(vtr::db::Database &db);

// The article search's rows of Artikel (ArtikelAbfragen.h; by name
// ascending):
// - every article;
// - the articles whose number begins with `suchBegriff` or whose name, long
//   text or extra fields contain it (`suchBegriff` goes into the LIKE
//   patterns as it stands);
// - the articles of one goods group.
ArtikelSuchListe ReadArtikelAlle(vtr::db::Database &db);
ArtikelSuchListe ReadKasseArtikelSuche(vtr::db::Database &db, const QString &suchBegriff);
ArtikelSuchListe ReadArtikelGruppe(vtr::db::Database &db, const QString &warenGruppe);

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

// The articles linked to `artikelNummer` (table `VerbundArtikel`), each with
// its count per piece of the main article, in the order the table gives.
struct LinkedArticle {
    QString ArtikelNummer;
    double Anzahl = 0;
};
std::vector<LinkedArticle> ReadLinkedArticles(vtr::db::Database &db, const QString &artikelNummer);
