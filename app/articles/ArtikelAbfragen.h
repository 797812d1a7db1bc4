#pragma once
// The read-only lists the small article dialogs and the till's cash
// dialogs show: the order proposal, the search result and the day's sales of
// a supplier's articles for the VMP report. Suppliers by name come from the
// supplier store, goods groups and tax rates in use from ArtikelStore.
#include "app/contacts/LieferantenStore.h"
#include "app/core/RechnungRows.h"
#include "platform/base/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QVariant>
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

// The articles whose number is `text` or whose name or long text holds it,
// by name, as an updatable set.
vtr::db::Recordset OpenArtikelSuche(vtr::db::Database &db, const QString &text);
// Moves `rs` (of OpenArtikelSuche) to the article numbered `nummer`; false
// when it holds none.
bool FindeArtikelSuche(vtr::db::Recordset &rs, const QString &nummer);

// The sales lines of day `tag` (by time) of the articles linked to supplier
// `lieferantID`: article number and name, receipt number, date, time and
// count.
std::vector<RechnungsDetailRow> LeseVMPBuchungen(vtr::db::Database &db, const QDate &tag, qint32 lieferantID);
