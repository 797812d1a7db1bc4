#pragma once
// What the till closing, the settlement, the interim report and the revenue
// query share besides the closing report itself: the print control and layout
// store of the till window and of the main window, the amount text, and the
// cash drawer.
#include "platform/base/Currency.h"
#include "platform/print/PrintSurface.h"
#include "platform/proplist/PropertyList.h"

#include <QString>
#include <functional>

// A window's print control and the layout store it reads the closing layout
// into.
struct AbschlussDruckSteuerung {
    vtr::print::PrintSurface mainPrinter;
    vtr::proplist::PropertyList mainProperty;
};
// The till window's pair (closing receipt, interim report) and the main
// window's (settlement). They live for the whole run, as the windows' controls
// keep their settings from one document to the next.
AbschlussDruckSteuerung &KasseDruck();
AbschlussDruckSteuerung &MainDruck();

// An amount as the revenue query writes it: `vtr::AmountTextPattern`, a blank and
// `WaehrungsSymbol`.
QString AbschlussBetragText(vtr::Currency betrag);

// The condition on `RechnungsDetail` lines that are no cash movement (no
// "401-Einlage", no "401-Entnahme"). A line without article number is no
// cash movement, so it counts: the revenue query and the closing report
// count the same sales.
QString KeineKassenBewegung();

// Opens the cash drawer as the main window does; errors inside are the
// opener's own and never reach the caller. Nothing until one is set.
void setKassenLadeOeffner(std::function<void()> oeffner);
void OpenKassenLade();
