#pragma once
// The till's reads of customers: the customer search's list, a customer's
// vehicles, and the customer a till takes into its SitzungRecord (from the
// search or with a recalled order). Every value reaches the database as a
// bound parameter; errors are thrown.
#include "app/core/GlobalData.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <optional>
#include <vector>

namespace vtr::db {
class Database;
}

// The customer search's set over the customers that are not blocked (every
// column, updatable): by number ascending, or those whose first name line
// (`Name`) or place (`Ort`) contains `text` anywhere, by first name line
// ascending. `text`'s own pattern characters match as themselves.
enum class KundenSuchFeld { Alle, Name, Ort };
vtr::db::Recordset OpenKundenSuche(vtr::db::Database &db, KundenSuchFeld feld, const QString &text);
// Moves `set` to the row of customer number `kundenNummer`, compared
// without regard to case; false when the set holds none.
bool FindKundeInSet(vtr::db::Recordset &set, const QString &kundenNummer);

// The vehicles of customer `kundenId` (table KundenKFZInfo), in the order
// the table gives.
struct KundenFahrzeug {
    QString ID;
    QString Kennzeichen;
    QString TUEV;
    QString AU;
    QString Marke;
    QString Typ;
};
std::vector<KundenFahrzeug> ReadKundenFahrzeuge(vtr::db::Database &db, qint32 kundenId);

// The columns of a customer row that the till takes.
struct KasseKunde {
    qint32 KundenID = 0;
    QString KundenNummer;
    QString Anrede;
    QString Name_1;
    QString Ort;
    QString PLZ;
    QString Land;
    QString Strasse;
    qint16 Rabatt = 0;
    bool EKPreis = false;
    qint16 PreisGruppe = 0;
};
// Customer `kundenId` as stored now; empty when there is none.
std::optional<KasseKunde> FindKasseKunde(vtr::db::Database &db, qint32 kundenId);
// The customer into the customer part of `s` (the other parts stay).
void TakeKasseKunde(const KasseKunde &k, SitzungRecordType &s);
