#pragma once
#include "app/core/GlobalData.h"
#include "platform/base/Currency.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <optional>

namespace vtr::db {
class Database;
}

// An article as goods-in shows it: the record (ReadArtikelRecord), and
// beside it the quantity and the two stock figures as the row holds them
// (a Null shows empty) and the tax rate as stored.
struct WarenEingangArtikel {
    ArtikelRecordType Artikel;
    QString Menge, SollBestand, IstBestand;
    double SteuerSatz = 0;
};

// What one booking of goods-in writes: the received quantity, and the new
// purchase price (stored gross) and sale price when they were changed.
struct WarenEingangBuchung {
    QString Nummer;
    double Menge = 0;
    std::optional<vtr::Currency> EKPreis, VKPreis;
};

// The articles and supplier links goods-in looks up, as they stood when the
// dialog opened (both tables read at once, as the lookups always have), and
// the writes of a booking.
class WarenEingangStore {
public:
    // Reads every supplier link and every article.
    void open(vtr::db::Database &db);

    // The link of supplier `lieferantID` under order number `bestellNummer`:
    // its article number and price. It stays the current link, the one a
    // booking with `linkToo` gives the new purchase price.
    struct Link {
        QString ArtikelNummer;
        vtr::Currency EKPreis;
    };
    std::optional<Link> findLink(int lieferantID, const QString &bestellNummer);

    // The article of number `nummer`; none when there is no such article (the
    // first article then stands current).
    std::optional<WarenEingangArtikel> findArtikel(const QString &nummer);

    // Adds the quantity to the article's stock and writes the changed prices
    // in the same statement (MoveStock, every article), and with `linkToo`
    // the purchase price into the link the last findLink stood on, all in
    // one transaction.
    void book(vtr::db::Database &db, const WarenEingangBuchung &b, bool linkToo);

    // The article's row as stored now, after a booking; none when it is gone.
    static std::optional<WarenEingangArtikel> read(vtr::db::Database &db, const QString &nummer);

private:
    vtr::db::Recordset m_artikel, m_links;
};
