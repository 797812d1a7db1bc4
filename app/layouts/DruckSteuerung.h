#pragma once
// The print control's operations under the names the closing reports, the
// closing receipt and the closings browser call them by. Each forwards to the
// window's print surface; lengths are what the caller computes (layout
// centimetres times CmFaktor, paper times CmFaktorPapier).
#include "platform/print/PrintSurface.h"

#include <QVariant>

void SetDrucker(vtr::print::PrintSurface &p, const QString &geraet);
// 9 A4, 11 A5, 256 user-defined.
void SetPapierFormat(vtr::print::PrintSurface &p, int code);
void SetPapierBreite(vtr::print::PrintSurface &p, double breite);
void SetPapierHoehe(vtr::print::PrintSurface &p, double hoehe);
void SetRandLinks(vtr::print::PrintSurface &p, double rand);
void SetRandOben(vtr::print::PrintSurface &p, double rand);
void SetRandRechts(vtr::print::PrintSurface &p, double rand);
void SetRandUnten(vtr::print::PrintSurface &p, double rand);
// A new document with the page settings made so far.
void StartDokument(vtr::print::PrintSurface &p);
void SetSchriftName(vtr::print::PrintSurface &p, const QString &name);
void SetSchriftGroesse(vtr::print::PrintSurface &p, float punkte);
// The whole font of what follows: a font value sets it, nothing (an empty
// variant) leaves the font as it is; any other value raises error 13.
void SetSchrift(vtr::print::PrintSurface &p, const QVariant &schrift);
void SetFett(vtr::print::PrintSurface &p, bool fett);
// 0 left, 1 centred, 2 right.
void SetAusrichtung(vtr::print::PrintSurface &p, int ausrichtung);
// Text at the current position; CR LF ends the line.
void WriteText(vtr::print::PrintSurface &p, const QString &text);
void StartTabelle(vtr::print::PrintSurface &p);
// 0 plain, 1 and 2 two ruled styles.
void SetTabellenRahmen(vtr::print::PrintSurface &p, int rahmen);
void AddTabelle(vtr::print::PrintSurface &p, const QString &format, const QString &kopf, const QString &inhalt);
void EndTabelle(vtr::print::PrintSurface &p);
// Ends the document; a visible preview now shows all of it.
void EndDokument(vtr::print::PrintSurface &p);
// Prints the ended document on the printer of SetDrucker.
void PrintDokument(vtr::print::PrintSurface &p);

namespace vtr::proplist { class PropertyList; }

// What a layout item without a value does to the page set-up.
enum class OhneSeitenWert {
    Null,         // counts as 0 (the previews and the receipt)
    Ueberspringen // leaves its setting as it is and turns the pointer normal (the A4 document printer)
};
// The page of a layout, as every printer and preview of a layout sets it up
// before StartDokument: the paper of `page_size` (none for a code of 0), for
// a user-defined size `page_width` and `page_height` (cm x CmFaktorPapier),
// and the four margins `page_margintop`, `page_marginbottom`,
// `page_marginleft` and `page_marginright` (cm x CmFaktor). A key the layout
// lacks throws.
void RichteVorlagenSeiteEin(vtr::print::PrintSurface &p, const vtr::proplist::PropertyList &layout,
                            OhneSeitenWert ohneWert = OhneSeitenWert::Null);
