#pragma once
// The customer family's reads and writes: the `Kunden` rows, the customers'
// vehicles in `KundenKFZInfo`, and the history the customer window shows of
// a customer's receipts. The customer row itself is written by SpeichereKunde
// (app/core/KundenFelder.h), which the till shares.
//
// Every value reaches the database as a bound parameter; each function runs
// one statement (or one single-row write) and asks nobody, so the caller
// asks first and writes after. Errors of the database are thrown.
#include "app/core/GlobalData.h"
#include "app/core/KundenFelder.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace vtr::db {
class Database;
class Recordset;
}

// --- Kunden ---------------------------------------------------------------

// The one reader of whole customer rows, ReadKundenRow, and LadeKunde live
// in app/core/KundenFelder.h beside the customer row's writer.

// Every customer, by `Name_1`.
std::vector<KundenRecordType> KundenListe(vtr::db::Database &db);
// The customers the customer window's search finds, by `Name_1`: `term`
// inside `Name_1`, `Name_2`, `Strasse`, `PLZ`, `Ort`, `EMail`, `Telefon`,
// `Telefax`, `Mobil` or `FreiFeld` (typed "*" and "?" keep their meaning),
// or exactly the `KundenNummer`.
std::vector<KundenRecordType> SucheKunden(vtr::db::Database &db, const QString &term);
// Whether a customer holds `nummer` as `KundenNummer`: any customer when
// `ausser` is none (a new customer), else any but the customer `ausser`.
bool KundenNummerVergeben(vtr::db::Database &db, const QString &nummer, std::optional<qint32> ausser);
// Deletes the customer's row; its picture is the caller's.
void LoescheKunde(vtr::db::Database &db, qint32 kundenID);
// Deletes every customer row.
void LoescheAlleKunden(vtr::db::Database &db);

// --- KundenKFZInfo ----------------------------------------------------------

// The stored fields of the current `KundenKFZInfo` row; a text without a
// value reads as the empty text, a missing first registration as an invalid
// date-time, a stored one at midnight.
KundenKFZInfoRecordType ReadKundenKFZInfoRow(const vtr::db::Recordset &rs);
// The vehicle row with that id; none when it is gone.
std::optional<KundenKFZInfoRecordType> LadeKundenKFZInfo(vtr::db::Database &db, qint32 id);
// Writes the vehicle: a new row when `New` is set (its `ID` is put into the
// record), else the row of `ID`. False, with nothing written, when that row
// is gone (another user deleted it meanwhile).
bool SpeichereKundenKFZInfo(vtr::db::Database &db, KundenKFZInfoRecordType &r);
// Deletes the vehicle row with that id.
void LoescheKundenKFZInfo(vtr::db::Database &db, qint32 id);

// --- History ----------------------------------------------------------------

// The customer window's history views.
enum class KundenVerlauf {
    Artikel,      // per article and pack size: ArtikelNummer, ArtikelName, Einheit, Anzahl (the pack size),
                  // AnzahlGesamt, Netto, Brutto; by ArtikelName
    ArtikelDatum, // the same per day, with Datum first; newest day first
    KFZInfo,      // the customer's `KundenKFZInfo` rows, every column; by ID
    MonatsUmsatz, // per month of the receipts: Monat ("mmmm yyyy"), Netto, Brutto; newest month first
    RegGebucht,   // booked receipts: RechnungID, Datum, Zeit, Kunde, ZahlArt, Betrag_Gesamt; by RechnungID
    RegOffen,     // open account invoices: RechnungID, Datum, Zeit, Kunde, Betrag_Gesamt; by RechnungID
};
// The rows of a history view of the customer with that id, as a snapshot.
vtr::db::Recordset OeffneKundenVerlauf(vtr::db::Database &db, KundenVerlauf view, qint32 kundenID);

// Marks the invoice paid (`ZahlArt` "RECHNUNG") when it is still open; one
// changed on another PC meanwhile stays as it is.
void MarkiereRechnungBezahlt(vtr::db::Database &db, qint32 rechnungID);
