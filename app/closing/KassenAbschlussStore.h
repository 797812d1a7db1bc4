#pragma once
// The till closings (`KassenAbschluss`): their typed rows, a new closing
// and the stamps of the sales and voids it takes in, the closings browser's
// list and the settlement of a closing by its count.
#include "platform/base/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

// One `KassenAbschluss` row. Null texts read as empty, Null money as 0, a
// Null date or time as invalid.
struct KassenAbschlussRow {
    qint32 AbschlussID = 0;
    QString Maschine;
    QDate Datum;
    QTime Zeit;
    qint32 PersonalNummer = 0;
    QString PersonalName;
    vtr::Currency WechselGeld;
    vtr::Currency KassenBestand; // the cash counted when it was settled
    bool Abschluss = false;      // settled
};
KassenAbschlussRow ReadKassenAbschlussRow(const vtr::db::Recordset &rs);

// Closing `nummer`; nothing when there is no such closing.
std::optional<KassenAbschlussRow> LeseKassenAbschluss(vtr::db::Database &db, qint32 nummer);

// The Jet literal of a day, "#11/23/2007#", as the closings browser filters.
QString KassenAbschlussDatumLiteral(const QDate &datum);
// The closings of day `tag` (all without one) in ascending number.
std::vector<KassenAbschlussRow> LeseKassenAbschluesse(vtr::db::Database &db, std::optional<QDate> tag);

// Settles closing `nummer` with the counted cash `gezaehlt`, but only while
// nobody settled it meanwhile (another window or PC counting the same
// closing). False when it was settled already (or is gone): nothing written.
bool RechneKassenAbschlussAb(vtr::db::Database &db, qint32 nummer, vtr::Currency gezaehlt);

// Adds the closing row of the cashier in SitzungRecord with the float
// `Wechselgeld` and gives its number (read before the row is saved).
qint32 NeuerKassenAbschluss(vtr::db::Database &db);
// Stamps the open sales and voids of till `maschine` with closing `nummer`
// and deletes the till's float rows.
void StempleKassenAbschluss(vtr::db::Database &db, const QString &maschine, qint32 nummer);
