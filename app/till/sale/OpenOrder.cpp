/*
 * Reads and changes the rows of `Bestellung` with SQL statements and turns booked articles into
 * such rows. The functions that return whole positions go through ReadOpenOrderRow, so the mapping
 * from columns to fields stands in one place. A booking runs in two steps: BookingPosition prices
 * the article in memory, then AddPosition stores the result. ReadAheadBookedLine may announce the
 * reads that follow a booking, and it shares its statement constants with the functions that later
 * do them. Later changes find their row by `ID`; only SetChargedPrices opens a transaction of its
 * own.
 */
#include "app/till/sale/OpenOrder.h"

#include "app/articles/VerbundStore.h"
#include "app/till/sale/BookingPrice.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QDateTime>

using vtr::Currency;
using vtr::db::Database;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

namespace {

// A date-time value gives its date here and its time in timeOf; other types use QVariant's own
// conversion. Null gives an invalid date, for which WriteRechnung puts in the time of writing.
QDate dateOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QTime timeOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().time();
    return v.toTime();
}

const QString OrderSql = QStringLiteral("SELECT * FROM Bestellung WHERE Maschine = ? ORDER BY ID");
// Descending order with TOP 1 picks the highest `ID`. The constant serves both the read-ahead and
// ReadLastPosition, so the statement announced and the one read stay the same.
const QString LastPositionSql = QStringLiteral("SELECT TOP 1 * FROM Bestellung WHERE Maschine = ? ORDER BY ID DESC");
const QString OrderIdsSql = QStringLiteral("SELECT ID FROM Bestellung WHERE Maschine = ? ORDER BY ID");
const QString ForAddingSql = QStringLiteral("SELECT * FROM Bestellung WHERE ID = -1");
// The article and what all open orders hold of it, in one statement.
const QString ReservedSql = QStringLiteral("SELECT SUM(Buchungs_Menge * Menge) FROM Bestellung WHERE ArtikelNummer = ?");
// The subquery stands in the select list, so its placeholder comes before the one for `Nummer`:
// the article number must be bound twice. Constants of one source file are initialised in the
// order they are written, so ReservedSql has to stay above this one.
const QString StockSql =
    QStringLiteral("SELECT SollBestand, IstBestand, LagerAktiv, (%1) AS Reserviert FROM Artikel WHERE Nummer = ?")
        .arg(ReservedSql);

} // namespace

// Maps the row the set stands on and does not move it, so callers check eof first. The set must be
// a SELECT * over `Bestellung`: only `Datum`, `Zeit` and `VKPreisEinheit` are tested for being
// there.
OpenOrderRow ReadOpenOrderRow(const Recordset &rs)
{
    OpenOrderRow r;
    r.ID = rs.value(QStringLiteral("ID")).toInt();
    r.Maschine = rs.text(QStringLiteral("Maschine"));
    if (rs.hasField(QStringLiteral("Datum")))
        r.Datum = dateOf(rs.value(QStringLiteral("Datum")));
    if (rs.hasField(QStringLiteral("Zeit")))
        r.Zeit = timeOf(rs.value(QStringLiteral("Zeit")));
    r.KundenNummer = rs.value(QStringLiteral("KundenNummer")).toInt();
    r.PersonalNummer = rs.value(QStringLiteral("PersonalNummer")).toInt();
    r.ArtikelNummer = rs.text(QStringLiteral("ArtikelNummer"));
    r.ArtikelName = rs.text(QStringLiteral("ArtikelName"));
    r.Buchungs_Menge = rs.value(QStringLiteral("Buchungs_Menge")).toDouble();
    const QVariant menge = rs.value(QStringLiteral("Menge"));
    r.Menge = menge.toDouble();
    r.MengeNull = menge.isNull();
    r.Einheit = rs.text(QStringLiteral("Einheit"));
    r.EKPreis = rs.currency(QStringLiteral("EKPreis"));
    r.VKPreis = rs.currency(QStringLiteral("VKPreis"));
    r.VKPreis_Rabatt = rs.currency(QStringLiteral("VKPreis_Rabatt"));
    r.SteuerSatz = rs.value(QStringLiteral("SteuerSatz")).toDouble();
    r.IsRabatt = rs.value(QStringLiteral("IsRabatt")).toBool();
    r.SNNummer = rs.text(QStringLiteral("SNNummer"));
    r.WarenGruppe = rs.text(QStringLiteral("WarenGruppe"));
    r.LangText = rs.text(QStringLiteral("LangText"));
    r.Zusatz1 = rs.text(QStringLiteral("Zusatz1"));
    r.Zusatz2 = rs.text(QStringLiteral("Zusatz2"));
    r.PreisInfo = rs.text(QStringLiteral("PreisInfo"));
    r.LieferungID = rs.value(QStringLiteral("LieferungID")).toInt();
    // Without the column the field keeps its default of 0, the same as for a position that is not
    // volume-priced.
    if (rs.hasField(QStringLiteral("VKPreisEinheit")))
        r.VKPreisEinheit = rs.currency(QStringLiteral("VKPreisEinheit"));
    return r;
}

std::vector<OpenOrderRow> ReadOpenOrder(Database &db, const QString &maschine)
{
    Recordset rs = db.openRecordset(OrderSql, RecordsetType::Snapshot, {maschine});
    std::vector<OpenOrderRow> rows;
    // The count only sizes the buffer; the loop itself runs until eof.
    rows.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext())
        rows.push_back(ReadOpenOrderRow(rs));
    return rows;
}

Recordset OpenOrderSet(Database &db, const QString &maschine)
{
    return db.openRecordset(OrderSql, RecordsetType::Dynaset, {maschine});
}

std::optional<OpenOrderRow> ReadLastPosition(Database &db, const QString &maschine)
{
    const Recordset rs = db.openRecordset(LastPositionSql, RecordsetType::Snapshot, {maschine});
    if (rs.eof())
        return std::nullopt;
    return ReadOpenOrderRow(rs);
}

// With `Maschine` in the condition, an id that belongs to another till's order gives none, just
// like a deleted one.
std::optional<OpenOrderRow> ReadPosition(Database &db, const QString &maschine, qint32 id)
{
    const Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM Bestellung WHERE ID = ? AND Maschine = ?"),
                                          RecordsetType::Snapshot, {id, maschine});
    if (rs.eof())
        return std::nullopt;
    return ReadOpenOrderRow(rs);
}

std::vector<qint32> ReadOpenOrderIds(Database &db, const QString &maschine)
{
    const QVariantList stored = db.column(OrderIdsSql, {maschine});
    std::vector<qint32> ids;
    ids.reserve(size_t(stored.size()));
    for (const QVariant &id : stored)
        ids.push_back(id.toInt());
    return ids;
}

Recordset OpenOrderForAdding(Database &db)
{
    return db.openRecordset(ForAddingSql, RecordsetType::Dynaset);
}

// Each statement announced here must match, in text and parameters, the one run after the booking
// by ReadOpenOrderIds, ReadLastPosition or ReadArticleStockFigures. Change them together.
void ReadAheadBookedLine(Database &db, const QString &maschine, const QString &artikelNummer, bool stock, bool linked)
{
    db.readAhead(OrderIdsSql, RecordsetType::Snapshot, {maschine});
    db.readAhead(LastPositionSql, RecordsetType::Snapshot, {maschine});
    // Whether the number has an article row is not known yet, so both the combined statement and
    // the fallback of ReadArticleStockFigures are announced.
    if (stock) {
        db.readAhead(StockSql, RecordsetType::Snapshot, {artikelNummer, artikelNummer});
        db.readAhead(ReservedSql, RecordsetType::Snapshot, {artikelNummer}); // for a number that is no article
    }
    if (linked)
        ReadAheadVerbundArtikel(db, artikelNummer);
}

// Works in memory only, so an error thrown here leaves the order as it was. `ID`, `Datum`, `Zeit`
// and `LieferungID` keep their defaults.
OpenOrderRow BookingPosition(const ArtikelRecordType &a, const SitzungRecordType &s, const GlobalData &g,
                             bool negated)
{
    OpenOrderRow p;
    p.Maschine = s.Maschine;
    p.KundenNummer = s.KundenID;
    p.PersonalNummer = s.PersonalID;
    p.ArtikelNummer = a.Nummer;
    p.ArtikelName = a.Name;
    p.Buchungs_Menge = a.Buchungs_Menge;
    p.Menge = a.Menge;
    p.Einheit = a.Einheit;
    p.EKPreis = a.EKPreis;
    // Both structs are filled by position; the order of the values must follow the order of their
    // fields.
    const BookingArticlePrices prices{a.Nummer, a.EKPreis, a.VKPreis, a.VKPreis2, a.VKPreis3, a.Rabatt};
    const BookingCustomer customer{s.PreisGruppe, s.EKPreis, s.Rabatt};
    // Both conditions are needed: with a PreisInfoMenge of 0 the article takes the ordinary price
    // choice, an empty PreisInfo and a unit price of 0.
    const bool volume = a.VolumenAngabe && a.PreisInfoMenge > 0;
    // The price per unit of an article sold negated is negated too.
    const Currency perBase = vtr::RoundPrinted(negated ? -a.PreisInfoPreis : a.PreisInfoPreis, g.DecimalStellen);
    // DocumentWriterInput::fromTill derives the decimals for OpenOrderTotal with the same
    // AmountDecimals call, so booking and payment check rest on one setting.
    const int pieceDecimals =
        vtr::VolumePieceDecimals(g.DecimalStellen, vtr::AmountDecimals(g.DecimalStellen, g.RoundDecimal));
    // perBase is already rounded and signed, and the same figure goes into the price, the
    // PreisInfo text and the unit price below, so the three agree.
    const BookingPrice price = volume ? ChooseVolumeBookingPrice(prices, customer,
                                                                 {a.PreisInfoMenge, a.Einheit, perBase}, a.Menge,
                                                                 g.DecimalStellen, pieceDecimals)
                                      : ChooseBookingPrice(prices, customer, g.DecimalStellen);
    // Tests the charged price, not the list price, because OpenOrderTotal builds the line total
    // from VKPreis_Rabatt.
    CheckLineTotalFits(price.charged, a.Buchungs_Menge);
    // The list price is kept beside the charged one: WriteRechnung stores it as VKPreisOrg, while
    // totals and net prices come from VKPreis_Rabatt.
    p.VKPreis = price.listPrice;
    p.VKPreis_Rabatt = price.charged;
    p.SteuerSatz = a.SteuerSatz.toDouble();
    p.IsRabatt = a.Rabatt;
    p.SNNummer = a.SNNummer;
    p.WarenGruppe = a.WarenGruppe;
    p.LangText = a.LangText;
    p.Zusatz1 = a.Zusatz1;
    p.Zusatz2 = a.Zusatz2;
    // The price per unit as listed; a price code whose weight could not be
    // told carries none.
    p.PreisInfo = volume ? BookingPreisInfoText(a.PreisInfoMenge, a.Einheit, perBase, g.VKPreisFormat) : QString();
    p.VKPreisEinheit = volume ? ChargedVolumeUnitPrice(prices, customer, {a.PreisInfoMenge, a.Einheit, perBase},
                                                       g.DecimalStellen)
                              : Currency();
    return p;
}

// Columns and values are paired by position, 20 of each, so a new column needs its value at the
// same place. `LieferungID` and `MengeNull` of `p` are not written.
qint32 AddPosition(Database &db, const OpenOrderRow &p)
{
    // One prepared INSERT; the new row's number is drawn with it (on a
    // server by the INSERT itself: no round trip of its own).
    static const QStringList columns{
        QStringLiteral("Maschine"),     QStringLiteral("KundenNummer"),   QStringLiteral("PersonalNummer"),
        QStringLiteral("ArtikelNummer"), QStringLiteral("ArtikelName"),   QStringLiteral("Buchungs_Menge"),
        QStringLiteral("Menge"),         QStringLiteral("Einheit"),        QStringLiteral("EKPreis"),
        QStringLiteral("VKPreis"),       QStringLiteral("VKPreis_Rabatt"), QStringLiteral("SteuerSatz"),
        QStringLiteral("IsRabatt"),      QStringLiteral("SNNummer"),       QStringLiteral("WarenGruppe"),
        QStringLiteral("LangText"),      QStringLiteral("Zusatz1"),        QStringLiteral("Zusatz2"),
        QStringLiteral("PreisInfo"),     QStringLiteral("VKPreisEinheit")};
    using vtr::db::currencyValue;
    return qint32(db.insertRow(QStringLiteral("Bestellung"), columns,
                               {p.Maschine, p.KundenNummer, p.PersonalNummer, p.ArtikelNummer, p.ArtikelName,
                                p.Buchungs_Menge, p.Menge, p.Einheit, currencyValue(p.EKPreis),
                                currencyValue(p.VKPreis), currencyValue(p.VKPreis_Rabatt), p.SteuerSatz, p.IsRabatt,
                                p.SNNummer, p.WarenGruppe, p.LangText, p.Zusatz1, p.Zusatz2, p.PreisInfo,
                                currencyValue(p.VKPreisEinheit)}));
}

// The star is Jet's wildcard for any run of characters: 400-12 keeps its rate, while 4001 has no
// hyphen after 400 and is changed. As gross prices stay, 10.70 holds 8.99 net at 19 percent and
// 10.00 at 7 percent (NetUnitPrice).
int SetAusserHausSteuerSatz(Database &db, double steuerSatz, const QString &maschine)
{
    return db.execute(QStringLiteral("UPDATE Bestellung SET SteuerSatz=? WHERE Maschine=?"
                                     " AND ArtikelNummer NOT LIKE '400-*' AND ArtikelNummer NOT LIKE '401-*';"),
                      {steuerSatz, maschine}, vtr::db::ExecuteMode::FailOnError);
}

// `IsRabatt` was copied from the article at booking, so a later change to the article does not
// alter which open positions are found.
std::vector<OpenOrderRow> ReadDiscountablePositions(Database &db, const QString &maschine)
{
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT * FROM Bestellung WHERE Maschine = ? AND IsRabatt = True ORDER BY ID"),
        RecordsetType::Snapshot, {maschine});
    std::vector<OpenOrderRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back(ReadOpenOrderRow(rs));
    return rows;
}

void SetChargedPrices(Database &db, const std::vector<ChargedPrice> &prices)
{
    // If one update throws, commit is not reached and the earlier ones are rolled back, so the
    // order never keeps a discount on half its positions. `VKPreis` is left alone and stays the
    // price before discount.
    vtr::db::Transaction write(db);
    for (const ChargedPrice &p : prices)
        db.execute(QStringLiteral("UPDATE Bestellung SET VKPreis_Rabatt = ?, VKPreisEinheit = ? WHERE ID = ?"),
                   {vtr::db::currencyValue(p.VKPreis_Rabatt), vtr::db::currencyValue(p.VKPreisEinheit), p.ID});
    write.commit();
}

// Finds the row by `ID` alone, so the caller must pass a position of its own order. An id that is
// gone changes nothing and is not reported.
void SetPositionCount(Database &db, qint32 id, double count)
{
    db.execute(QStringLiteral("UPDATE Bestellung SET Buchungs_Menge = ? WHERE ID = ?"), {count, id},
               vtr::db::ExecuteMode::FailOnError);
}

void SetPositionPrice(Database &db, qint32 id, Currency preis, const std::optional<VolumePriceText> &volume)
{
    const QVariant price = vtr::db::currencyValue(preis);
    if (volume)
        db.execute(QStringLiteral("UPDATE Bestellung SET VKPreis = ?, VKPreis_Rabatt = ?, PreisInfo = ?, "
                                  "VKPreisEinheit = ? WHERE ID = ?"),
                   {price, price, volume->PreisInfo, vtr::db::currencyValue(volume->VKPreisEinheit), id},
                   vtr::db::ExecuteMode::FailOnError);
    else
        db.execute(QStringLiteral("UPDATE Bestellung SET VKPreis = ?, VKPreis_Rabatt = ? WHERE ID = ?"),
                   {price, price, id}, vtr::db::ExecuteMode::FailOnError);
}

void SetPositionLangText(Database &db, qint32 id, const QString &langText)
{
    db.execute(QStringLiteral("UPDATE Bestellung SET LangText = ? WHERE ID = ?"), {langText, id},
               vtr::db::ExecuteMode::FailOnError);
}

// A second call for the same id returns false. No stock has to be given back: an open position
// only counts in the reserved sum, and stock is lowered when SaleWriter writes the document.
bool RemovePosition(Database &db, qint32 id)
{
    return db.execute(QStringLiteral("DELETE FROM Bestellung WHERE ID = ?"), {id}) > 0;
}

// COUNT gives a row even when nothing matches, so the comparison with 0 is enough. Orders of other
// tills are not looked at.
bool OrderHoldsSerialNumber(Database &db, const QString &maschine, const QString &snNummer)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellung WHERE Maschine = ? AND SNNummer = ?"),
                     {maschine, snNummer})
               .toLongLong()
           > 0;
}

ArticleStockFigures ReadArticleStockFigures(Database &db, const QString &nummer)
{
    // The article and what all open orders hold of it, in one statement;
    // the open orders alone when the article is gone.
    Recordset art = db.openRecordset(StockSql, RecordsetType::Snapshot, {nummer, nummer});
    ArticleStockFigures f;
    // Held as a QVariant so that the Null a SUM gives over no rows can be told apart below.
    QVariant reserved;
    if (!art.eof()) {
        f.article = StockLineArticle{art.value(QStringLiteral("SollBestand")).toDouble(),
                                     art.value(QStringLiteral("IstBestand")).toDouble(),
                                     art.value(QStringLiteral("LagerAktiv")).toBool()};
        reserved = art.value(QStringLiteral("Reserviert"));
    } else {
        // Without an article row the combined statement returns nothing, its subquery included, so
        // the sum is asked for on its own and `article` stays empty.
        reserved = db.scalar(ReservedSql, {nummer});
    }
    art.close();
    // Open rows of 2 x 0.5 and 3 x 1 give 4.0; a row with a negative count lowers the sum.
    f.Reserviert = reserved.isNull() ? 0.0 : reserved.toDouble();
    return f;
}
