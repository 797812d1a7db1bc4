#pragma once
// The receipt of a stored sale on the receipt printer, laid out from the
// receipt layout "Kassenbon.pld" of the data folder.
#include "app/till/receipt/Receipt.h"

class QWidget;
namespace vtr::print { class PrintSurface; }
namespace vtr::proplist { class PropertyList; }

// File name of the receipt layout in the data folder.
inline constexpr const char *KassenbonVorlage = "Kassenbon.pld";

// The head of receipt `RechnungID`, as both receipt printers begin with it:
// when there is no such receipt, the common not-found message (stop icon,
// owned by `owner`) and nothing.
std::optional<ReceiptHead> FindReceiptHead(vtr::db::Database &db, qint32 RechnungID, QWidget *owner);

// Prints every copy of receipt `RechnungID` through `printer` (the till's
// print surface) to `settings.BonDrucker`; the layout is loaded into
// `layout` (the till's layout store) and stays there. Each copy is its own
// document: logo, firm header, info block, the receipt's own customer, the
// line table with totals and tax summary, and the closing text.
//
// The receipt shows the customer of the sale and, as "Bearbeiter", the
// cashier who made it; the till's current customer is not touched. Reports
// its own failures (the not-found and missing-layout messages, the common
// error box for anything else, owned by `owner`) and never throws; after an
// error the copy in progress is dropped and no further copy is printed.
void Print_BON(vtr::db::Database &db, qint32 RechnungID, vtr::print::PrintSurface &printer,
               vtr::proplist::PropertyList &layout, const ReceiptSettings &settings, QWidget *owner);

// A footer text file of the data folder (`dbPfad` + `FileName`) with its
// first "DateAdd[n]" expanded relative to `Datum`: an invalid QVariant when
// the file does not exist, an empty text when it cannot be read or
// expanded. Shows no message.
QVariant GetFussZeile(const QString &dbPfad, const QString &FileName, const QDate &Datum);
