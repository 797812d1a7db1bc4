#pragma once
// The goods-purchase form, drawn block by block from its layout: the
// layout editor's preview draws it with sample contents, the purchase
// receipt with the purchase just stored. One drawing for both.
#include "app/core/GlobalData.h"
#include "platform/base/Currency.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace vtr::print { class PrintSurface; }
namespace vtr::proplist { class PropertyList; }

// One row of the article table.
struct WarenankaufFormularZeile {
    QString Anzahl;       // number of pieces, as typed
    QString MengeEinheit; // pack quantity, a blank and the unit
    QString Name;         // the article-name cell; CR LF starts another line in it
    vtr::Currency EinzelPreis;
    vtr::Currency Gesamt; // the line total, part of the purchase total
};

// What the form shows besides the layout.
struct WarenankaufFormularDaten {
    QString Drucker; // printer name set on the surface
    FirmaRecordType FirmaRecord;
    QString WaehrungsSymbol = QStringLiteral("€");
    QDate Heute = QDate::currentDate();
    // The address window's lines as they stand (printed untrimmed).
    QString Anrede, Name_1, Name_2, Strasse, PLZ, Ort;
    QString LieferantNr; // after "Lieferant Nr:"
    QString Bearbeiter;  // after "Bearbeiter:"
    std::vector<WarenankaufFormularZeile> Zeilen;
    // The amount of the closing text's "[SUMME]"; the purchase total when
    // not given.
    std::optional<vtr::Currency> SchlussBetrag;
};

// Draws one complete document of the form on the surface (from the printer
// set-up to the ended document; nothing is printed). Throws AppError on the
// first failure (a key the layout lacks, a value of the wrong kind, a column
// width beyond the 16-bit range), leaving the document unfinished.
void ZeichneWarenankaufFormular(const vtr::proplist::PropertyList &layout, vtr::print::PrintSurface &surface,
                                const WarenankaufFormularDaten &daten);
// An amount as "###0.00", a blank and the currency symbol.
QString WarenankaufBetrag(vtr::Currency betrag, const QString &waehrungsSymbol);
