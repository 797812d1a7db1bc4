#pragma once
// Selling a voucher at the till: the voucher's data asked in the voucher
// dialog, the voucher stored in `Gutscheine` (its GutscheinID is the
// voucher number), printed on the receipt printer from "Gutschein.pld",
// and booked as a position "401-Gutschein" of the open order, paid with
// the rest of the order.
#include "app/core/GlobalData.h"

#include <functional>

namespace vtr::print { class PrintSurface; }
namespace vtr::proplist { class PropertyList; }

// File name of the voucher layout in the data folder.
inline constexpr const char *GutscheinVorlage = "Gutschein.pld";
// Article number of a voucher position.
inline constexpr const char *GutscheinArtikelNummer = "401-Gutschein";


// Everything the voucher sale needs of the till window.
struct GutscheinTill {
    QWidget *owner = nullptr;
    vtr::print::PrintSurface *printer = nullptr; // the till's receipt print surface
    vtr::proplist::PropertyList *layout = nullptr; // the till's layout store
    std::function<void()> InsertBestellung; // books ArtikelRecord into the open order
};

// The till's "Neuen Gutschein erstellen". Does nothing while the till
// function GutscheinErstellen is off. Reports its own failures and never
// throws. A voucher that is not booked into the open order (layout missing,
// print or booking failed) is removed again, so no voucher with a balance
// exists that nobody paid for; its number is never given out again.
void CreateGutschein(const GutscheinTill &till);

// Prints voucher `nummer` with the data of `gutschein` through `printer` to
// BonDrucker, from the layout already loaded into `layout`; the firm, the
// cashier, the formats and the currency come from the global data block.
// One document, no copies. Throws on failure (the document is then
// dropped).
void PrintGutschein(vtr::print::PrintSurface &printer, const vtr::proplist::PropertyList &layout, qint32 nummer,
                    const GutscheinRecordType &gutschein, const QDate &heute);

// ArtikelRecord for the position of voucher `nummer`.
ArtikelRecordType GutscheinArtikel(const GutscheinRecordType &gutschein, qint32 nummer);
