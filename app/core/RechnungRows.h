#pragma once
// The typed rows of the sales tables, `Rechnung` (the receipt's head) and
// `RechnungsDetail` (its lines), read in one place for every reader: the
// receipt printers, the receipt history, the returns and the reports.
//
// A reader takes the current row of an open recordset and fills the fields
// the query selected; a column the query left out keeps its default, so a
// narrow list query reads through the same reader as `SELECT *`. Money
// columns come as vtr::Currency (Null as 0), counts, quantities and tax
// rates as double, Null texts as empty, Null numbers as 0 and Null dates
// and times as invalid.
#include "platform/base/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// One `Rechnung` row.
struct RechnungRow {
    qint32 RechnungID = 0;
    QString Maschine;
    QDate Datum; // a date-time gives its date
    QTime Zeit;
    qint32 PersonalNummer = 0;
    qint32 KundenNummer = 0; // the customer's KundenID; 0 the walk-in customer
    QString Kunde;
    QString ZahlArt;
    vtr::Currency Betrag_Gesamt, Betrag_Gegeben, Betrag_Zurueck;
    QString KartenTyp;
    bool Abschluss = false;
    QString Zusatz;
    qint32 AbschlussID = 0;
    bool UpdateKassenBuch = false;
    qint32 RueckgabeVonID = 0;
};

// One `RechnungsDetail` row.
struct RechnungsDetailRow {
    qint32 RechnungID = 0;
    QString Maschine;
    QDate Datum;
    QTime Zeit;
    qint32 PersonalNummer = 0;
    qint32 KundenNummer = 0;
    QString Kunde;
    QString ArtikelNummer, ArtikelName;
    double Buchungs_Menge = 0; // the count booked
    double Menge = 0;          // the quantity per booked unit
    QString Einheit;
    vtr::Currency EKPreis;
    vtr::Currency VKPreis_Brutto; // gross unit price charged
    vtr::Currency VKPreis_Netto;  // net unit price
    vtr::Currency VKPreisOrg;     // gross unit price before discount
    vtr::Currency VKPreisEinheit; // a volume-priced line's price per unit charged (0: not kept)
    double SteuerSatz = 0;
    QString SNNummer, WarenGruppe, LangText, BestellNummer, Zusatz1, Zusatz2, PreisInfo;
};

RechnungRow ReadRechnungRow(const vtr::db::Recordset &rs);
RechnungsDetailRow ReadRechnungsDetailRow(const vtr::db::Recordset &rs);

// A new, empty updatable set on a sales table (`Rechnung`, `Angebote`,
// `Lieferung` and their lines) to add rows through: no row has id -1.
vtr::db::Recordset OpenForAdding(vtr::db::Database &db, const QString &table, const QString &idColumn);

// The one writer of receipt lines. Which columns a line sets follows from
// what wrote it; a column it leaves out keeps the table's default:
// - Verkauf: the till's sale, every column.
// - Beleg: an offer's or delivery note's line (their tables share the line
//   columns), without the head columns Maschine to Kunde and VKPreisOrg.
// - Rueckgabe: a return's payout receipt, without LangText, Zusatz1,
//   Zusatz2, PreisInfo, VKPreisEinheit, BestellNummer and VKPreisOrg (the
//   returned line keeps its article's figures, not its texts).
// - AusLieferscheinen: the invoice of delivery notes, without PreisInfo,
//   VKPreisEinheit and VKPreisOrg (a delivery note's line carries none).
enum class RechnungsDetailArt { Verkauf, Beleg, Rueckgabe, AusLieferscheinen };

class RechnungsDetailWriter {
public:
    // Lines into RechnungsDetail, under their RechnungID.
    RechnungsDetailWriter(vtr::db::Database &db, RechnungsDetailArt art);
    // Lines of kind Beleg into `table`, the row's RechnungID written as
    // `idColumn` (AngebotsDetail/AngebotID, LieferungDetail/LieferungID).
    RechnungsDetailWriter(vtr::db::Database &db, const QString &table, const QString &idColumn);

    // Adds one line; errors of the database are thrown. `vkPreisNetto`, when
    // given, is stored in place of the row's four-place net price: the sale
    // keeps the net price as its division gives it, and the invoice of
    // delivery notes the one the note holds.
    void add(const RechnungsDetailRow &row, std::optional<double> vkPreisNetto = std::nullopt);

private:
    vtr::db::Recordset m_set;
    RechnungsDetailArt m_art;
    QString m_idColumn;
};
