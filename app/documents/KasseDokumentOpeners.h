#pragma once
// Plugs the document windows into the till (kasseDokumentFenster): the
// offers, the delivery notes, the returns, the invoice from delivery notes
// and the receipt history.
void RegisterKasseDokumentFenster();
