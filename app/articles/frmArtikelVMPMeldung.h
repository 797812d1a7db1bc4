#pragma once

class QWidget;

// Shows the press sales report of the supplier in G().VMPLieferantRecord
// modally, owned by `owner`.
void ShowArtikelVMPMeldung(QWidget *owner);
