#pragma once
#include "platform/labels/Project.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace vtr::labels {

// One encoded barcode in zint's vector units (one unit = one module, the
// quiet zones included).
struct BarcodeShape {
    bool ok = false;
    Symbology symbology = Symbology::Automatic; // the one used
    int modules = 0;          // modules of the symbol, quiet zones excluded
    double width = 0;         // of the whole shape, quiet zones included
    double barsHeight = 0;    // the bars' tallest extent (EAN guards included)
    std::vector<QRectF> bars; // filled rectangles
    QString text;             // human-readable text (empty when off)
    QString error;            // zint's message when not ok
};

// The symbology automatic mode picks for the contents: 13 digits with a valid
// check digit give EAN-13, 8 digits with a valid one EAN-8, anything else
// Code 128.
Symbology automaticSymbology(const QString &contents);

// Encodes the contents with zint. A forced symbology that cannot take the
// contents gives ok = false and zint's message; Code 128 takes any text whose
// characters Latin-1 holds (umlauts included).
BarcodeShape encodeBarcode(const QString &contents, Symbology symbology, bool humanReadable);

// The name shown for a symbology ("Automatisch", "EAN-13", ...).
QString symbologyName(Symbology s);

} // namespace vtr::labels
