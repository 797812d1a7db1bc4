#pragma once
// The read-only lists the small article dialogs and the till's cash
// dialogs show: the order proposal, the search result and the day's sales of
// a supplier's articles for the VMP report. Suppliers by name come from the
// supplier store, goods groups and tax rates in use from ArtikelStore.
#include "app/contacts/LieferantenStore.h"
#include "app/core/GlobalData.h"
#include "app/core/RechnungRows.h"
#include "platform/base/Currency.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <optional>
#include <vector>

// One article of the order proposal: an article that keeps stock and is
// below its target stock, with the count missing.
struct BestellVorschlagRow {
    QString Nummer;
    QString BestellNummer; // the supplier's order number; empty for all suppliers
    QString Name, Einheit;
    double SollBestand = 0, IstBestand = 0;
    double Menge = 0; // SollBestand - IstBestand
    vtr::Currency EKPreis; // the article's, or with a supplier the supplier's purchase price
};
// By name; `lieferantID` 0 takes every article, another one the articles
// linked to that supplier (one row per link, in the links' order).
std::vector<BestellVorschlagRow> LeseBestellVorschlag(vtr::db::Database &db, qint32 lieferantID);

// A row of an article search as listed: the article's columns as
// ReadArtikelRecord reads them, and its stock figure as stored (Null when
// none), as the list shows it.
struct ArtikelSuchZeile {
    ArtikelRecordType Artikel;
    QVariant IstBestand;
};
// The rows of a search over Artikel by name, and the search's condition, so
// that a row chosen later is checked against the table as it is then.
struct ArtikelSuchListe {
    QString Bedingung; // empty: every article
    QVariantList Parameter;
    std::vector<ArtikelSuchZeile> Zeilen;
};
// The articles that `bedingung` (with its bound `parameter`) selects, by
// name ascending.
ArtikelSuchListe LeseArtikelListe(vtr::db::Database &db, const QString &bedingung = {},
                                  const QVariantList &parameter = {});
// The articles whose number is `text` or whose name or long text holds it,
// by name.
ArtikelSuchListe LeseArtikelSuche(vtr::db::Database &db, const QString &text);
// The place in `liste` of the first listed article that its search still
// finds, as the table holds it now, under number `nummer`; none when
// another user has deleted or renumbered it since the listing.
std::optional<std::size_t> FindeArtikelSuche(vtr::db::Database &db, const ArtikelSuchListe &liste,
                                             const QString &nummer);

// The sales lines of day `tag` (by time) of the articles linked to supplier
// `lieferantID`: article number and name, receipt number, date, time and
// count.
std::vector<RechnungsDetailRow> LeseVMPBuchungen(vtr::db::Database &db, const QDate &tag, qint32 lieferantID);
