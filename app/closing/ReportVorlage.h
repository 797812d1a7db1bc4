#pragma once
// The closing layout "Kassenabschluss.pld" and the page it gives everything
// the till closing prints: the closing report in its three modes, the closing
// receipt and the closings browser's list. Loading and reading (the load
// phase) and the page set-up on a print surface (the page phase) are separate
// calls, so callers can put their own steps between them.
#include <QString>
#include <QtGlobal>

namespace vtr::print { class PrintSurface; }
namespace vtr::proplist { class PropertyList; }

// The closing layout's file name in the data folder.
QString AbschlussVorlagenName();

// "Der Kassenabschluss kann nicht gedruckt werden, ...": the closing report's
// layout is missing (settlement, browser preview, interim report); for a
// damaged file the text says so and names it.
QString AbschlussVorlageFehltMeldung();
// "Der Kassenabschlussbeleg kann nicht gedruckt werden, ...": the closing
// receipt's layout is missing; for a damaged file the text says so and names it.
QString AbschlussBelegVorlageFehltMeldung();

// The six table widths of the closing report in whole millimetres (layout
// centimetres times 10, halves to even, 16-bit).
struct SpaltenBreiten {
    qint16 WGN = 0; // table_warengruppe_name: label of statistics and goods-group rows
    qint16 WGS = 0; // table_warengruppe_summe: their value column
    qint16 ST = 0;  // table_steuer: rate column of the tax-rate, card and total tables
    qint16 NE = 0;  // table_netto
    qint16 UST = 0; // table_ust
    qint16 BR = 0;  // table_brutto
};

// What the closing report takes from the layout besides the page.
struct AbschlussVorlagenWerte {
    bool UsePrinterFont = false; // page_useprinterfont: bold is switched only while false
    SpaltenBreiten Breiten;
    // table_warengruppe_visible equals True. The renderer reads it itself
    // when it reaches the goods-group section.
    bool WarenGruppenSichtbar = false;
};

// Load phase: loads `dbPfad` + "Kassenabschluss.pld" into the store; false
// (store unchanged) when the file is missing or unreadable.
bool LoadAbschlussLayout(vtr::proplist::PropertyList &mainProperty, const QString &dbPfad);
// `page_useprinterfont` (an empty value counts as false). A key the layout
// lacks throws its AppError.
bool AbschlussUsePrinterFont(const vtr::proplist::PropertyList &mainProperty);
// The six widths; throws for a missing key, a value that is no number (13)
// and a width beyond 16 bits (6).
SpaltenBreiten ReadSpaltenBreiten(const vtr::proplist::PropertyList &mainProperty);
// Everything the closing report reads in its load phase, in the order it
// reads it: the flag, then the six widths (not the goods-group switch).
AbschlussVorlagenWerte ReadAbschlussVorlagenWerte(const vtr::proplist::PropertyList &mainProperty);

// Page phase up to and including StartDokument: SetDrucker with `drucker`,
// the paper of `page_size` (user paper times CmFaktorPapier), the margins top,
// bottom, left, right times CmFaktor, StartDokument. The browser's list stops
// here; its document stays open.
void AbschlussSeiteStarten(vtr::print::PrintSurface &mainPrinter,
                           const vtr::proplist::PropertyList &mainProperty, const QString &drucker);
// The full page phase: AbschlussSeiteStarten, then the font (by name and size
// when `usePrinterFont`, else none and then `page_font`), the document's first
// empty line and the alignment of `page_align`. Used by the closing report
// and the closing receipt.
void ApplyAbschlussVorlage(vtr::print::PrintSurface &mainPrinter,
                           const vtr::proplist::PropertyList &mainProperty, const QString &drucker,
                           bool usePrinterFont);
