#pragma once
// The top of the layout-based receipts on the receipt printer, alike for the
// till receipt and the voucher: the started document with its page, font and
// logo, the firm's header lines and the start of the info block.
#include <QString>
#include <QStringList>

namespace vtr::print { class PrintSurface; }
namespace vtr::proplist { class PropertyList; }

// Starts document `name` on `drucker` with the layout's paper and margins.
// With `usePrinterFont` it prints in the printer's own font `page_fontname`
// in `page_fontsize` and without logo; else in the layout font `page_font`
// with the logo `kopfzeile_logo` (when it holds a picture) at
// `kopfzeile_logo_left` / `kopfzeile_logo_top`.
void StarteBonDokument(vtr::print::PrintSurface &p, const vtr::proplist::PropertyList &layout,
                       const QString &drucker, const QString &name, bool usePrinterFont);

// With `kopfzeile_visible`: at `kopfzeile_top` a blank line, then in
// `kopfzeile_align` the line `erste` (bold unless in the printer's font) and
// each of `weitere` as a line of its own. The alignment is left afterwards.
void DruckeBonKopfzeile(vtr::print::PrintSurface &p, const vtr::proplist::PropertyList &layout,
                        bool usePrinterFont, const QString &erste, const QStringList &weitere);

// Moves to `infofeld_top` in `infofeld_align` and gives the table format of
// the info rows: the label in 25 mm, the value right-aligned in
// `infofeld_width`.
QString BeginneBonInfofeld(vtr::print::PrintSurface &p, const vtr::proplist::PropertyList &layout);
