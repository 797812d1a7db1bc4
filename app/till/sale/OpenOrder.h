#pragma once
// The open order of a till: table `Bestellung`, one row per position, each
// under the computer name (`Maschine`) of the till that booked it. The
// rows stay until the order is settled, parked, booked onto a customer's
// account or voided; the till window shows them in booking order
// (ascending `ID`).
//
// Every value reaches the database as a bound parameter. The functions ask
// nothing and show nothing; errors are thrown (AppError with the engine's
// number) for the caller's error box.
#include "app/core/GlobalData.h"
#include "app/till/sale/StockLine.h"
#include "platform/base/Currency.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vtr::db {
class Database;
}

// One position of an open order: as the till and its writers read it
// (texts that are Null come back empty, numbers 0, flags false), and as the
// till books it.
struct OpenOrderRow {
    qint32 ID = 0;
    QString Maschine;
    // When the position was booked; invalid when the order table keeps no
    // booking time (the writers then use the time of writing).
    QDate Datum;
    QTime Zeit;
    qint32 KundenNummer = 0;
    qint32 PersonalNummer = 0;
    QString ArtikelNummer;
    QString ArtikelName;
    double Buchungs_Menge = 0;
    double Menge = 0;
    bool MengeNull = false; // Menge is Null as stored (the list shows no quantity then)
    QString Einheit;
    vtr::Currency EKPreis;
    vtr::Currency VKPreis;        // gross unit price before discount
    vtr::Currency VKPreis_Rabatt; // gross unit price charged
    double SteuerSatz = 0;
    bool IsRabatt = false;
    QString SNNummer;
    QString WarenGruppe;
    QString LangText;
    QString Zusatz1;
    QString Zusatz2;
    QString PreisInfo;
    // The delivery note the position came from; 0 for goods sold here.
    qint32 LieferungID = 0;
    // A volume-priced position's price per PreisInfo unit charged, kept
    // when it is booked, discounted or given a free price (0 on other
    // positions and on rows booked before it was kept).
    vtr::Currency VKPreisEinheit;
};

// The current row of a set over `Bestellung` (all its columns) as a
// position. Every place of the till that reads order rows reads them here.
OpenOrderRow ReadOpenOrderRow(const vtr::db::Recordset &row);

// The rows of `Bestellung` whose `Maschine` is `maschine`, in booking order
// (ascending `ID`).
std::vector<OpenOrderRow> ReadOpenOrder(vtr::db::Database &db, const QString &maschine);

// An updatable set over the open order of `maschine` (every column,
// booking order).
vtr::db::Recordset OpenOrderSet(vtr::db::Database &db, const QString &maschine);

// The `ID`s of the open order of `maschine`, in booking order: which
// positions it holds, without reading them.
std::vector<qint32> ReadOpenOrderIds(vtr::db::Database &db, const QString &maschine);

// An updatable set over `Bestellung` that holds no row, for adding rows
// (Recordset::addNew) that take the column defaults for what is not set.
vtr::db::Recordset OpenOrderForAdding(vtr::db::Database &db);

// The last position of the open order of `maschine` (highest `ID`);
// none when the order is empty. Its statement needs no number known only
// after a booking, so it can be read ahead of one (ReadAheadBookedLine).
std::optional<OpenOrderRow> ReadLastPosition(vtr::db::Database &db, const QString &maschine);

// The position `id` of the open order of `maschine` as stored now; none
// when it is gone (voided, settled, or never this till's).
std::optional<OpenOrderRow> ReadPosition(vtr::db::Database &db, const QString &maschine, qint32 id);

// What the till reads once it has booked a position of `artikelNummer`,
// made known before the booking inside a read group (Database::readAhead;
// on a server they go in the booking's own round trip, after it): the open
// order's ids, its last position, and as asked the article's stock figures
// (with what the open orders hold of a number that is no article) and its
// linked articles.
void ReadAheadBookedLine(vtr::db::Database &db, const QString &maschine, const QString &artikelNummer, bool stock,
                         bool linked);

// The position that booking the article record `a` for the customer and
// cashier of `s` makes, priced by the till's settings in `g`: the list
// price of the customer's price group (or the purchase price) less the
// customer's discount, rounded to the price decimals as it is set, so that
// every printout's line is its count times its printed price; a
// volume-priced article (the volume pad, a weighed price code) charges its
// quantity times its price per unit. `negated` (the article is sold
// negated): `a`'s prices are the negated ones already, and its price per
// unit is negated here. AppError 6 when the line total would not fit.
OpenOrderRow BookingPosition(const ArtikelRecordType &a, const SitzungRecordType &s, const GlobalData &g,
                             bool negated);

// Writes `p` as a new row of `Bestellung` (one statement): every column but
// `ID` (the new row's AutoNumber) and `Datum` and `Zeit`, which take their
// column defaults (the moment of booking). The new row's `ID`.
qint32 AddPosition(vtr::db::Database &db, const OpenOrderRow &p);

// The take-away sale: every position of the open order of the till
// `maschine` (table Bestellung) gets the rate `steuerSatz`; the prices are
// gross, so only the tax share changes. Special positions (free amounts,
// deposits, credit notes, vouchers, cash in and out) keep their rate.
// Returns the number of positions changed.
int SetAusserHausSteuerSatz(vtr::db::Database &db, double steuerSatz, const QString &maschine);

// The positions of the open order of `maschine` that take a discount
// (`IsRabatt`), in booking order.
std::vector<OpenOrderRow> ReadDiscountablePositions(vtr::db::Database &db, const QString &maschine);
// Sets the price charged (`VKPreis_Rabatt`, and `VKPreisEinheit`) of each
// position `ID`, all in one transaction.
struct ChargedPrice {
    qint32 ID = 0;
    vtr::Currency VKPreis_Rabatt;
    vtr::Currency VKPreisEinheit; // a volume-priced position's price per unit
};
void SetChargedPrices(vtr::db::Database &db, const std::vector<ChargedPrice> &prices);

// The count (`Buchungs_Menge`) of the position `id`.
void SetPositionCount(vtr::db::Database &db, qint32 id, double count);
// A free price for the position `id`: `VKPreis` and `VKPreis_Rabatt`
// both `preis`; a volume-priced position also its `PreisInfo` text and its
// price per unit.
struct VolumePriceText {
    QString PreisInfo;
    vtr::Currency VKPreisEinheit;
};
void SetPositionPrice(vtr::db::Database &db, qint32 id, vtr::Currency preis,
                      const std::optional<VolumePriceText> &volume);
// The long text of the position `id`.
void SetPositionLangText(vtr::db::Database &db, qint32 id, const QString &langText);

// Deletes the position `id`; true when a row went.
bool RemovePosition(vtr::db::Database &db, qint32 id);

// Whether the open order of `maschine` holds a position with serial number
// `snNummer`.
bool OrderHoldsSerialNumber(vtr::db::Database &db, const QString &maschine, const QString &snNummer);

// The stock figures of an article beside what all open orders of every
// till hold of it (`Reserviert`, Buchungs_Menge x Menge summed; 0 when none
// do), read in one statement; `article` empty when there is no such article.
struct ArticleStockFigures {
    std::optional<StockLineArticle> article;
    double Reserviert = 0;
};
ArticleStockFigures ReadArticleStockFigures(vtr::db::Database &db, const QString &artikelNummer);
