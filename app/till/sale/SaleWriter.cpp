#include "app/till/sale/SaleWriter.h"

#include "app/articles/ArtikelStore.h"
#include "app/articles/SerienNummerStore.h"
#include "app/core/ErrorBox.h"
#include "app/core/RechnungRows.h"
#include "app/till/sale/BookingPrice.h"
#include "platform/base/AppError.h"
#include "platform/db/JetSql.h"
#include "platform/db/Transaction.h"
#include "platform/text/VbFormat.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <QDateTime>
#include <cmath>

using vtr::AppError;
using vtr::Currency;
using vtr::db::Database;
using vtr::db::ExecuteMode;
using vtr::db::Recordset;
using vtr::db::RecordsetType;

namespace {

const QString Source = QStringLiteral("frmKasse");

std::function<void(const char *)> &stepProbe()
{
    static std::function<void(const char *)> probe;
    return probe;
}

// The time of writing, to the second (the layer's clock, so tests can set it).
QDateTime writingTime()
{
    const QDateTime now = vtr::db::currentDateTime();
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

// Lowers the stock of a line's article by Buchungs_Menge x Menge (a minus
// booking raises it), inside the database, only for articles that keep
// stock. A special position without an article row changes nothing.
void lowerStock(Database &db, const OpenOrderRow &row)
{
    MoveStock(db, row.ArtikelNummer, -(row.Buchungs_Menge * row.Menge), StockRule::StockKeepingOnly);
}

// Lowers the stock of every given line, in the order of the article
// numbers: tills settling at the same time then lock the article rows in
// one order, so two sales of the same articles wait for each other instead
// of deadlocking on a database server.
void lowerStockInArticleOrder(Database &db, std::vector<const OpenOrderRow *> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const OpenOrderRow *a, const OpenOrderRow *b) {
        return a->ArtikelNummer.compare(b->ArtikelNummer, Qt::CaseInsensitive) < 0;
    });
    for (const OpenOrderRow *row : rows) {
        lowerStock(db, *row);
        SaleWriterStep("stock");
    }
}

// Marks the line's serial number of its article as sold with this receipt.
void markSerialNumber(Database &db, const OpenOrderRow &row, qint32 rechnungId, const QDate &today)
{
    MarkSerienNummerVerkauft(db, row.ArtikelNummer, row.SNNummer, rechnungId,
                             today.toString(QStringLiteral("dd.MM.yyyy")));
}

// Removes the open-order rows a writer consumed, by their ids, inside the
// writer's transaction: the document and the removal of what it consumed
// stand together or not at all, and a position booked meanwhile stays.
void removeConsumed(Database &db, const std::vector<OpenOrderRow> &rows)
{
    for (const OpenOrderRow &row : rows) {
        db.execute(QStringLiteral("DELETE FROM Bestellung WHERE ID = ?"), {row.ID}, ExecuteMode::FailOnError);
        SaleWriterStep("remove order row");
    }
}

// The line every kind of document takes from its order row, under `id`
// (its net price is netOf).
double netOf(const OpenOrderRow &row)
{
    return NetUnitPrice(row.VKPreis_Rabatt, row.SteuerSatz);
}

RechnungsDetailRow lineOf(Database &db, const OpenOrderRow &row, qint32 id)
{
    RechnungsDetailRow line;
    line.RechnungID = id;
    line.ArtikelNummer = row.ArtikelNummer;
    line.ArtikelName = row.ArtikelName;
    line.Buchungs_Menge = row.Buchungs_Menge;
    line.Menge = row.Menge;
    line.Einheit = row.Einheit;
    line.EKPreis = row.EKPreis;
    line.VKPreis_Brutto = row.VKPreis_Rabatt;
    line.SteuerSatz = row.SteuerSatz;
    line.SNNummer = row.SNNummer;
    line.WarenGruppe = row.WarenGruppe;
    line.LangText = row.LangText;
    line.Zusatz1 = row.Zusatz1;
    line.Zusatz2 = row.Zusatz2;
    line.PreisInfo = row.PreisInfo;
    line.VKPreisEinheit = row.VKPreisEinheit;
    line.BestellNummer = supplierOrderNumber(db, row.ArtikelNummer);
    return line;
}

// A sale that pays the open order carries the total of its stored lines,
// as the till shows it or rounded to two decimals (the cash payment with
// RoundDecimal, the terminal). Anything else means the order changed after
// the amount was taken: the sale is not written.
void checkPaidTotal(const DocumentWriterInput &input, const std::vector<OpenOrderRow> &rows)
{
    const QString &art = input.Zahlung.ZahlArt;
    if (!input.CheckPaidTotal)
        return;
    if (art != QLatin1String("BAR") && art != QLatin1String("KARTE") && art != QLatin1String("RECHNUNG_OFFEN"))
        return;
    const Currency lines = OpenOrderTotal(rows, input.AmountDecimals);
    const Currency paid = input.Zahlung.Betrag_Gesamt;
    const Currency awayFromZero =
        Currency::fromDouble(vtr::text::parseGermanNumber(vtr::text::vbFormat(lines, QStringLiteral("###0.00")))
                                 .value_or(lines.toDouble()));
    if (paid == lines || paid == lines.rounded(2) || paid == awayFromZero)
        return;
    throw AppError(vtr::err::InvalidProcedureCall, Source,
                   QStringLiteral("Die offene Bestellung wurde während der Zahlung verändert: ") + QStringLiteral("bezahlt ")
                       + vtr::text::vbFormat(paid, input.VKPreisFormat) + QStringLiteral(", gebucht ")
                       + vtr::text::vbFormat(lines, input.VKPreisFormat)
                       + QStringLiteral(". Die Rechnung wurde nicht erstellt."));
}

// A sale that must not be written, with the notice that says why.
struct SaleRefused {
    QString title;
    QString text;
};

// The delivery notes the sale takes from the open order: each note one of
// whose positions is sold.
QList<qint32> soldNotes(const std::vector<OpenOrderRow> &rows)
{
    QList<qint32> notes;
    for (const OpenOrderRow &r : rows)
        if (r.LieferungID > 0 && !notes.contains(r.LieferungID))
            notes << r.LieferungID;
    return notes;
}

// Marks the sold notes invoiced, each only while it is still open: a note
// invoiced meanwhile (the invoice wizard, another till) refuses the sale,
// so its goods are billed once. A note deleted meanwhile marks nothing.
void markNotesInvoiced(Database &db, const QList<qint32> &notes)
{
    for (qint32 lieferung : notes) {
        if (db.execute(QStringLiteral("UPDATE Lieferung SET InRechnung = -1 WHERE LieferungID = ? AND InRechnung = 0"),
                       {lieferung}, ExecuteMode::FailOnError) == 0 &&
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM Lieferung WHERE LieferungID = ?"), {lieferung}).toInt() > 0)
            throw SaleRefused{QString::fromUtf8(LieferscheinVerrechnetTitel), LieferscheinVerrechnetText(lieferung)};
        SaleWriterStep("delivery note");
    }
}

// Runs one writer in one transaction. An error rolls everything back first
// (so other tills are not held up while the box is open), then shows the
// common error box (a refusal its notice); the result is then 0. Inside the
// caller's transaction (a voucher paid out with its receipt) the error (a
// refusal as AppError with its text) goes to the caller, which shows the box
// once its own transaction has ended.
template <class Write>
qint32 runInTransaction(const DocumentWriterInput &input, Write &&write)
{
    bool nested = false;
    try {
        Database db = input.db;
        if (!db.isOpen())
            throw AppError(91, Source, QStringLiteral("Objektvariable oder With-Blockvariable nicht festgelegt"));
        nested = db.transactionDepth() > 0;
        vtr::db::Transaction transaction(db);
        const qint32 id = write(db);
        SaleWriterStep("before commit");
        transaction.commit();
        SaleWriterStep("after commit");
        return id;
    } catch (const SaleRefused &r) {
        if (nested)
            throw AppError(vtr::err::InvalidProcedureCall, Source, r.text);
        vtr::ui::msgBox(r.text, vtr::ui::Buttons::OK, vtr::ui::Icon::Information, r.title, 1, input.Owner);
    } catch (const AppError &e) {
        if (nested)
            throw;
        ShowErrorMessage(input.Owner, e);
    } catch (const std::exception &e) {
        if (nested)
            throw;
        ShowErrorMessage(input.Owner, vtr::err::InvalidProcedureCall, Source, QString::fromUtf8(e.what()));
    }
    return 0;
}

// The offer and the delivery note: the twins differ in their tables, their
// message and whether the stock moves.
struct TwinDocument {
    const char *headTable;
    const char *lineTable;
    const char *idColumn;
    const char *noCustomerText;
    bool lowersStock;
};

qint32 writeTwin(const DocumentWriterInput &input, const TwinDocument &doc)
{
    if (input.KundenID == 0) {
        vtr::ui::msgBox(QString::fromUtf8(doc.noCustomerText), vtr::ui::Buttons::OK, vtr::ui::Icon::Critical,
                        SystemMessageTitle, 1, input.Owner);
        return -1;
    }
    const QString headTable = QString::fromUtf8(doc.headTable);
    const QString lineTable = QString::fromUtf8(doc.lineTable);
    const QString idColumn = QString::fromUtf8(doc.idColumn);
    return runInTransaction(input, [&](Database &db) {
        const std::vector<OpenOrderRow> rows = ReadOpenOrder(db, input.Maschine);

        Recordset head = OpenForAdding(db, headTable, idColumn);
        head.addNew();
        const qint32 id = head.value(idColumn).toInt();
        head.setValue(QStringLiteral("Maschine"), input.Maschine);
        head.setValue(QStringLiteral("PersonalNummer"), input.PersonalID);
        head.setValue(QStringLiteral("KundenNummer"), input.KundenID);
        head.setValue(QStringLiteral("Kunde"), input.Kunde);
        head.setValue(QStringLiteral("Betrag_Gesamt"),
                      OpenOrderTotal(rows, input.AmountDecimals));
        head.update();

        RechnungsDetailWriter lines(db, lineTable, idColumn);
        std::vector<const OpenOrderRow *> stock;
        for (const OpenOrderRow &row : rows) {
            lines.add(lineOf(db, row, id), netOf(row));
            SaleWriterStep("line");
            if (doc.lowersStock)
                stock.push_back(&row);
        }
        lowerStockInArticleOrder(db, std::move(stock));
        removeConsumed(db, rows);
        return id;
    });
}

} // namespace

// The supplier order number of an article: the first supplier link's, or
// "nicht verfügbar" when the article has none.
QString supplierOrderNumber(Database &db, const QString &artikelNummer)
{
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT BestellNummer FROM ArtikelLieferanten WHERE ArtikelNummer = ?"),
        RecordsetType::Snapshot, {artikelNummer});
    if (rs.eof())
        return QString::fromUtf8(KeineBestellNummer);
    return rs.text(QStringLiteral("BestellNummer"));
}

void setSaleWriterProbe(std::function<void(const char *step)> probe)
{
    stepProbe() = std::move(probe);
}

void SaleWriterStep(const char *step)
{
    if (stepProbe())
        stepProbe()(step);
}

double NetUnitPrice(Currency vkPreisRabatt, double steuerSatz)
{
    return vkPreisRabatt.toDouble() / (steuerSatz / 100.0 + 1.0);
}

Currency OpenOrderTotal(const std::vector<OpenOrderRow> &rows, int amountDecimals)
{
    Currency total;
    for (const OpenOrderRow &row : rows)
        total += BookingLineTotal(row.VKPreis_Rabatt, std::round(row.Buchungs_Menge), amountDecimals);
    return total;
}

Currency StoredOrderTotal(Database &db, const QString &maschine, int amountDecimals)
{
    return OpenOrderTotal(ReadOpenOrder(db, maschine), amountDecimals);
}

DocumentWriterInput DocumentWriterInput::fromTill(QWidget *owner)
{
    const GlobalData &g = G();
    DocumentWriterInput in;
    if (g.Datenbank)
        in.db = *g.Datenbank;
    in.Maschine = g.SitzungRecord.Maschine;
    in.PersonalID = g.SitzungRecord.PersonalID;
    in.KundenID = g.SitzungRecord.KundenID;
    in.Kunde = g.SitzungRecord.Name_1;
    in.Zahlung = g.ZahlungRecord;
    in.DecimalStellen = g.DecimalStellen;
    in.VKPreisFormat = g.VKPreisFormat;
    in.AmountDecimals = vtr::AmountDecimals(g.DecimalStellen, g.RoundDecimal);
    in.CheckPaidTotal = true;
    in.Owner = owner;
    return in;
}

qint32 WriteRechnung(const DocumentWriterInput &input)
{
    return runInTransaction(input, [&](Database &db) {
        const QDateTime now = writingTime();
        const std::vector<OpenOrderRow> rows = ReadOpenOrder(db, input.Maschine);
        checkPaidTotal(input, rows);

        Recordset head = OpenForAdding(db, QStringLiteral("Rechnung"), QStringLiteral("RechnungID"));
        head.addNew();
        const qint32 id = head.value(QStringLiteral("RechnungID")).toInt();
        head.setValue(QStringLiteral("Maschine"), input.Maschine);
        head.setValue(QStringLiteral("Datum"), now.date());
        head.setValue(QStringLiteral("Zeit"), now.time());
        head.setValue(QStringLiteral("PersonalNummer"), input.PersonalID);
        head.setValue(QStringLiteral("KundenNummer"), input.KundenID);
        head.setValue(QStringLiteral("Kunde"), input.Kunde);
        head.setValue(QStringLiteral("ZahlArt"), input.Zahlung.ZahlArt);
        head.setValue(QStringLiteral("Betrag_Gesamt"), input.Zahlung.Betrag_Gesamt);
        head.setValue(QStringLiteral("Betrag_Gegeben"), input.Zahlung.Betrag_Gegeben);
        head.setValue(QStringLiteral("Betrag_Zurueck"), input.Zahlung.Betrag_Zurueck);
        head.setValue(QStringLiteral("KartenTyp"), input.Zahlung.KartenTyp);
        head.setValue(QStringLiteral("Abschluss"), false);
        head.update();
        SaleWriterStep("head");

        RechnungsDetailWriter lines(db, RechnungsDetailArt::Verkauf);
        std::vector<const OpenOrderRow *> stock;
        for (const OpenOrderRow &row : rows) {
            RechnungsDetailRow line = lineOf(db, row, id);
            line.Maschine = input.Maschine;
            line.Datum = row.Datum.isValid() ? row.Datum : now.date();
            line.Zeit = row.Zeit.isValid() ? row.Zeit : now.time();
            line.PersonalNummer = row.PersonalNummer;
            line.KundenNummer = input.KundenID;
            line.Kunde = input.Kunde;
            line.VKPreisOrg = row.VKPreis;
            lines.add(line, netOf(row));
            SaleWriterStep("line");
            if (row.LieferungID == 0) {
                stock.push_back(&row);
                markSerialNumber(db, row, id, now.date());
                SaleWriterStep("serial number");
            }
        }
        lowerStockInArticleOrder(db, std::move(stock));

        markNotesInvoiced(db, soldNotes(rows));
        removeConsumed(db, rows);
        return id;
    });
}

QString LieferscheinVerrechnetText(qint32 LieferungID)
{
    return QStringLiteral("Der Lieferschein Nr. %1 wurde inzwischen als Rechnung erstellt. Der Verkauf wurde nicht "
                          "gespeichert; stornieren Sie die Positionen dieses Lieferscheins.")
        .arg(LieferungID);
}

qint32 WriteAngebot(const DocumentWriterInput &input)
{
    return writeTwin(input, {"Angebote", "AngebotsDetail", "AngebotID",
                             "Sie müssen ein Kunden für das Angebot auswählen.", false});
}

qint32 WriteLieferung(const DocumentWriterInput &input)
{
    return writeTwin(input, {"Lieferung", "LieferungDetail", "LieferungID",
                             "Sie müssen ein Kunden für den Lieferschein auswählen.", true});
}
