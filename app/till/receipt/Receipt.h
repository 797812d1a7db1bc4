#pragma once
// What both receipt printers read of a stored sale, and the middle of the
// receipt on the receipt printer: the line table, the total, the payment
// rows and the tax summary.
#include "app/core/GlobalData.h"
#include "app/core/PrintedSums.h"
#include "app/core/RechnungRows.h"
#include "app/core/Schema.h"
#include "platform/base/Currency.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vtr::print { class PrintSurface; }
namespace vtr::proplist { class PropertyList; }

// The settings the receipt printers read, taken from the global data block
// by the till (`fromGlobalData`) or filled by tests.
struct ReceiptSettings {
    QString DBPfad;          // data folder holding "Kassenbon.pld"
    QString BonDrucker;      // printer of the receipt
    qint16 Kopies = 1;       // copies; below 1 one copy is printed
    FirmaRecordType FirmaRecord;
    QString SteuerText = QStringLiteral("Ust");
    QString WaehrungsSymbol = QStringLiteral("€");
    qint16 DecimalStellen = 2;
    QString VKPreisFormat = QStringLiteral("###0.00");
    bool RoundDecimal = false;
    bool ShowWechselgeldDialog = false;
    bool PrintSpecialBon = false;
    bool PrintZusatzInfo = false;
    bool PrintSteuerNull = false;
    bool Torvik = false;
    qint16 PrintDirectIOPort = 1; // serial port of the direct receipt printer

    static ReceiptSettings fromGlobalData();
};

// Number of copies actually printed: `Kopies`, at least one.
int ReceiptCopies(qint16 kopies);

// The `Rechnung` row of a receipt.
using ReceiptHead = RechnungRow;

// The receipt's customer, from `Kunden`.
struct ReceiptCustomer {
    qint32 KundenID = 0;
    QString KundenNummer, Name_1, Strasse, PLZ, Ort;
    qint16 Rabatt = 0;
};

// One `RechnungsDetail` row.
using ReceiptLine = RechnungsDetailRow;

// Nothing when the receipt number has no row.
std::optional<ReceiptHead> ReadReceiptHead(vtr::db::Database &db, qint32 rechnungID);
// Nothing for the walk-in customer and for a customer deleted since.
std::optional<ReceiptCustomer> ReadReceiptCustomer(vtr::db::Database &db, qint32 kundenID);
// "Vorname Name" of the staff member; empty when the row is gone.
QString ReceiptCashier(vtr::db::Database &db, qint32 personalNummer);
// The lines in the order the database returns them.
std::vector<ReceiptLine> ReadReceiptLines(vtr::db::Database &db, qint32 rechnungID);

// The decimals of the receipt's amounts (vtr::AmountDecimals).
int ReceiptAmountDecimals(const ReceiptSettings &s);
// The amount a line prints: its count times the price charged, rounded to
// `amountDecimals`, as the till added it up.
vtr::Currency ReceiptLineAmount(const ReceiptLine &l, int amountDecimals);
// The tax summary of the lines: per rate the gross is the sum of its
// printed line amounts, the net that over (1 + rate) rounded, the tax the
// difference.
vtr::RateSums ReceiptRateSums(const std::vector<ReceiptLine> &lines, int amountDecimals);
// The quantity of a volume-priced line as printed, "0,350 kg × 19,90 €/kg"
// at the price per unit it was charged at; empty for another line (or one
// whose price per unit cannot be told from it).
QString ReceiptVolumeText(const ReceiptLine &l, const ReceiptSettings &s, int amountDecimals,
                          const QString &currency, const QString &times = QStringLiteral(" × "));

// What one copy of the receipt keeps while it is printed.
struct ReceiptCopyState {
    bool UsePrinterFont = false; // the printer's own font: no bold
    bool KundenZeilen = false;   // the customer rows were printed (the table moves down)
    vtr::Currency NettoSumme;    // running net sum of the tax summary
};

// Prints the line table, the total, payment, change and discount rows and
// the tax summary of one copy onto the open document, from the receipt
// layout in `layout`. Throws AppError on database and layout errors.
void PrintReceiptBody(vtr::print::PrintSurface &printer, const vtr::proplist::PropertyList &layout,
                      vtr::db::Database &db, const ReceiptHead &head, const ReceiptSettings &settings,
                      ReceiptCopyState &copy);

// The common not-found message of both receipt printers.
inline constexpr const char *ReceiptNotFoundText = "Die von Ihnen angeforderten Daten konnten nicht gefunden werden.";
