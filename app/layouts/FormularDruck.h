#pragma once
// The A4 document printer: invoices and A4 cash receipts (`Rechnung`),
// offers (`Angebote`) and delivery notes (`Lieferung`) printed on the form
// printer from an A4 layout (".pld", kind 0) of the data folder.
#include "app/core/GlobalData.h"
#include "app/core/PrintedSums.h"
#include "platform/base/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;
namespace vtr::db { class Database; }
namespace vtr::print { class PrintSurface; }
namespace vtr::proplist { class PropertyList; }

// The closing-text dialog: opened modally with `owner`, gives back the
// choice (Auswahl 0 cancel, 1 the layout's text, 2 `Text`).
using SchlussTextDialogFn = std::function<RechnungsVorlageRecordType(QWidget *owner)>;

// Registers the closing-text dialog of the sales-document windows, used by
// `FormularDruckSettings::fromGlobalData` (nullptr: none registered).
void setSchlussTextDialog(SchlussTextDialogFn dialog);

// The settings the A4 printer reads, taken from the global data block by the
// till (`fromGlobalData`) or filled by tests.
struct FormularDruckSettings {
    QString DBPfad;          // data folder holding the layouts
    QString FormularDrucker; // the form printer
    qint16 Kopies = 1;       // copies; below 1 none is printed
    FirmaRecordType FirmaRecord;
    QString SteuerText = QStringLiteral("Ust");
    QString WaehrungsSymbol = QStringLiteral("€");
    qint16 DecimalStellen = 2;
    QString VKPreisFormat = QStringLiteral("###0.00");
    bool RoundDecimal = true;
    bool PrintBruttoToFormular = false;
    bool PrintSteuerNull = false;
    bool PrintSpecialBon = false;
    bool PrintZusatzInfo = false;
    bool AskSchlussText = false;
    bool ShowKundenKFZInfo = false;
    bool Torvik = false;
    // Asked once per copy of a kind-0 document with AskSchlussText on. Without
    // a dialog the layout's own closing text is printed.
    SchlussTextDialogFn SchlussTextDialog;

    static FormularDruckSettings fromGlobalData();
};

// Document kinds of the A4 printer.
enum FormularArt : int {
    FormularRechnung = 0,     // `Rechnung` / `RechnungsDetail` / `RechnungID`
    FormularAngebot = 1,      // `Angebote` / `AngebotsDetail` / `AngebotID`
    FormularLieferschein = 2, // `Lieferung` / `LieferungDetail` / `LieferungID`
};

// The layout files of the A4 documents.
inline constexpr const char *RechnungVorlage = "Rechnung.pld";
inline constexpr const char *AngebotVorlage = "Angebot.pld";
inline constexpr const char *LieferscheinVorlage = "Lieferschein.pld";

// Prints `Kopies` copies of document `ID` of kind `Kind` with the layout
// `Template` (a file name in the data folder), each copy a print job of its
// own on `FormularDrucker`, through `printer` (the till's print surface)
// with the layout loaded into `layout` (the till's item store; it stays
// loaded).
//
// While it prints, `sitzung`'s customer part holds the document's customer
// (empty texts and zeros for a walk-in document); after a normal end it is
// the walk-in customer "Standardkunde". Shows its own messages (owned by
// `owner`): the not-found and missing-layout messages, the common error box
// for anything else (the copy in progress is dropped, no further copy is
// printed, the customer is not reset). A cancelled closing-text dialog drops
// the copy being built and ends the print. Never throws.
void Print_Formular(vtr::db::Database &db, qint32 ID, const QString &Template, int Kind,
                    vtr::print::PrintSurface &printer, vtr::proplist::PropertyList &layout,
                    const FormularDruckSettings &settings, SitzungRecordType &sitzung, QWidget *owner);

// --- The page blocks, for the printer and its tests ----------------------

// What the blocks of one copy share.
struct FormularKopie {
    FormularKopie(vtr::db::Database &d, vtr::print::PrintSurface &printer, const vtr::proplist::PropertyList &l,
                  const FormularDruckSettings &settings, const SitzungRecordType &kunde, QWidget *fenster, qint32 id,
                  int kind, const QString &detail, const QString &idSpalte)
        : db(d), p(printer), layout(l), s(settings), sitzung(kunde), owner(fenster), ID(id), Kind(kind),
          DetailTabelle(detail), IdSpalte(idSpalte)
    {
    }
    vtr::db::Database &db;
    vtr::print::PrintSurface &p;
    const vtr::proplist::PropertyList &layout;
    const FormularDruckSettings &s;
    const SitzungRecordType &sitzung;
    QWidget *owner = nullptr;
    qint32 ID = 0;
    int Kind = 0;
    QString DetailTabelle; // line table of the kind
    QString IdSpalte;      // its id column
    // From the document row (invalid when the row holds none).
    QVariant Datum;
    QVariant Betrag_Gesamt;
    QVariant Zusatz;
    // Filled by the positions table for the totals: the booked line
    // amounts (count x charged gross price) by tax rate, whether the
    // document shows gross or net prices.
    vtr::RateSums Summen;
    float Breite[7] = {0, 0, 0, 0, 0, 0, 0}; // Bestell-Nr, Anz, Einheit, Artikelname, Einzelpreis, Steuer, Gesamtpreis (mm)
};

// Letterhead, logo, sender line and address window.
void DruckeBriefkopf(FormularKopie &k);
// Info field (right-aligned rows from `infofeld_top`) and document title.
void DruckeInfofeld(FormularKopie &k);
// Title row and one row per document line (on a net document with a row
// "Rundungsdifferenz" under a rate whose positions miss its net); fills the
// rate sums and widths.
void DruckePositionen(FormularKopie &k);
// Subtotal, net total, tax rows, grand total, additional and closing text.
// False when the closing-text dialog was cancelled (the document is then
// aborted).
bool DruckeSummen(FormularKopie &k);

// An amount of the totals and line totals: "##,##0.00" with RoundDecimal,
// else VKPreisFormat; one blank and WaehrungsSymbol.
QString FormularBetrag(const FormularDruckSettings &s, const QVariant &betrag);
