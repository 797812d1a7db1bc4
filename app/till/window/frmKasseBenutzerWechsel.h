#pragma once
#include <functional>

class ArticleEntryTill;
class InputLineTill;
class OrderTill;
class QWidget;
class VTRNStatusBar;
namespace vtr::print { class PrintSurface; }
namespace vtr::proplist { class PropertyList; }

// The till's side of the windows it opens for other areas: the customer
// search, the cashier change, the article search, the returns, the offer
// and delivery-note lists and the invoice wizard. Each procedure tests its till-function
// switch (or right) itself, fills the shared records before the window and
// refreshes the till after it. Errors show the common error box owned by
// the till.

// The windows that other areas build plug in here; each is shown modally,
// owned by `owner` (the till window). Without one, the procedure tells the
// cashier that the window is not available in this build.
struct KasseFenster {
    std::function<void(QWidget *owner)> KundenSuche;               // frmKasseKundenSuche
    std::function<void(QWidget *owner)> ArtikelSuche;              // frmKasseArtikelSuche
    // frmWarenAnkauf, printing its receipt through the till's A4 print pair.
    std::function<void(QWidget *owner, vtr::print::PrintSurface &printer, vtr::proplist::PropertyList &property)>
        WarenAnkauf;
};
KasseFenster &kasseFenster();

class SettlementTill;
// The document windows of the till, which the documents area plugs in at
// start-up (RegisterKasseDokumentFenster): each is shown modally with the
// till's side of the settlement. Without one, the till tells the cashier
// that the window is not available in this build.
struct KasseDokumentFenster {
    std::function<void(SettlementTill &till)> Angebote;                 // frmKasseAngebote
    std::function<void(SettlementTill &till)> Lieferscheine;            // frmKasseLieferung
    std::function<void(SettlementTill &till)> Reklamation;              // frmKasseReklamation
    std::function<void(SettlementTill &till)> RechnungFromLieferschein; // frmRechnungFromLieferschein
    std::function<void(SettlementTill &till)> BonHistorie;              // frmKasseBonHistorie
};
KasseDokumentFenster &kasseDokumentFenster();

// The cashier change shows the new cashier in the till's `statusBar`.
void KasseChangeBenutzer(QWidget *owner, VTRNStatusBar &statusBar);
void KasseSelectKunde(OrderTill &till);
// The article search starts from the input line's text and books the
// chosen article through the Enter key of `line`.
void KasseSearchArtikel(ArticleEntryTill &entry, InputLineTill &line);
// `till` is the till's side of the settlement, which the document windows
// print, open the drawer and hand a loaded delivery note through.
void KasseShowAngebote(SettlementTill &till);
void KasseShowLieferscheine(SettlementTill &till);
void KasseShowReklamation(SettlementTill &till);
void KasseShowRechnungFromLieferschein(SettlementTill &till);
// The receipt and invoice history.
void KasseOpenBonHistorie(SettlementTill &till);
// The goods purchase window, when the switch `WarenAnkauf` is on; the till
// does nothing afterwards.
void KasseShowWarenAnkauf(QWidget *owner, vtr::print::PrintSurface &printer, vtr::proplist::PropertyList &property);
