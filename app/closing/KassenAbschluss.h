#pragma once
// The till closing: ends the accounting period of this till. It creates an
// unsettled closing (a KassenAbschluss row whose AutoNumber is the closing
// number), prints the closing receipt with that number on the receipt
// printer, stamps every open sale and void of this till with it, deletes the
// till's float row and closes the till window. Cash is counted later, when
// the closing is settled by its number in the main window.
#include "app/closing/KassenAbschlussStore.h"
#include "platform/base/Currency.h"

#include <QString>
#include <functional>

class QWidget;
namespace vtr::db { class Database; }
namespace vtr::print { class PrintSurface; }

// The whole closing, owned by the till window `owner`. `offenePositionen` is
// the number of items in the till's order list; `schliessen` unloads the till
// window after the success message. Handles its own failures; the closing row
// and its stamps are written in one transaction together with the receipt's
// printing, so a failure leaves no closing behind.
void KassenAbschlussDurchfuehren(QWidget *owner, int offenePositionen, const std::function<void()> &schliessen);

// The receipt's text on an open document: number, cashier, till, the hint
// how the closing is settled.
void DruckeKassenAbschlussBeleg(vtr::print::PrintSurface &p, qint32 nummer, bool druckerSchrift);
