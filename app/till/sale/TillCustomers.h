#pragma once
// The till's reads of customers: the customer search's list, a customer's
// vehicles, and the customer a till takes into its SitzungRecord (from the
// search or with a recalled order). The rows are read by the customer
// family's readers (app/contacts/KundenStore.h). Every value reaches the
// database as a bound parameter; errors are thrown.
#include "app/core/GlobalData.h"

#include <QString>
#include <optional>
#include <vector>

namespace vtr::db {
class Database;
}

// The customer search's rows over the customers that are not blocked: by
// number ascending, or those whose first name line (`Name`) or place
// (`Ort`) contains `text` anywhere, by first name line ascending. `text`'s
// own pattern characters match as themselves. The texts as the list shows
// them (a Null as "").
enum class KundenSuchFeld { Alle, Name, Ort };
struct KundenSuchZeile {
    qint32 KundenID = 0;
    QString KundenNummer, Name_1, Name_2, PLZ, Ort, Strasse;
};
// A listing and the search it came from.
struct KundenSuchListe {
    KundenSuchFeld Feld = KundenSuchFeld::Alle;
    QString Text;
    std::vector<KundenSuchZeile> Zeilen;
};
KundenSuchListe ReadKundenSuche(vtr::db::Database &db, KundenSuchFeld feld, const QString &text);
// The id of the first listed customer that the search still finds, as the
// table holds it now, under number `kundenNummer` (compared without regard
// to case); none when another user has deleted, locked or renumbered it
// since the listing.
std::optional<qint32> FindeKundeInSuche(vtr::db::Database &db, const KundenSuchListe &liste,
                                        const QString &kundenNummer);

// The vehicles of customer `kundenId` (table KundenKFZInfo), in the order
// the table gives.
std::vector<KundenKFZInfoRecordType> ReadKundenFahrzeuge(vtr::db::Database &db, qint32 kundenId);

// The customer into the customer part of `s`: number, address, discount,
// purchase-price flag and price group (the other parts stay).
void TakeKasseKunde(const KundenRecordType &k, SitzungRecordType &s);
