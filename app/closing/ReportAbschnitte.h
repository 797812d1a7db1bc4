#pragma once
// The closing report's sections and the row kinds they print. Used by the
// renderer (ReportBericht.cpp) and its tests; not an entry point.
#include "app/closing/BelegSummen.h"
#include "app/closing/ReportBericht.h"
#include "platform/db/Database.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace bericht {

// Everything a section reads, and the totals the sections pass on.
struct BerichtKontext {
    BerichtKontext(vtr::print::PrintSurface &surface, vtr::db::Database &database) : p(surface), db(database) {}

    vtr::print::PrintSurface &p;
    vtr::db::Database &db;
    BerichtModus Modus = BerichtModus::Abrechnung;
    qint32 AbschlussID = 0; // settlement and preview
    QString Maschine;       // interim report: this till's SitzungRecord.Maschine
    AbschlussVorlagenWerte Werte;
    QString BetragFormat; // the amounts' pattern (vtr::AmountTextPattern)
    QString WaehrungsSymbol;
    // The decimals the receipts print their amounts with: the report adds
    // those printed amounts.
    int BetragStellen = 2;

    // Header: the closing row (settlement, preview) ...
    QVariant PersonalName, KasseName, Datum, Zeit;
    // ... or the interim report's cashier, computer name and start text.
    QString Kassierer, ComputerName, BeginnText;

    // Cash block: counted cash and float (settlement, preview).
    vtr::Currency Kassenbestand;
    vtr::Currency Wechselgeld;

    AbschlussSummen Summen;

    bool fett() const { return !Werte.UsePrinterFont; }
    bool istZwischenbericht() const { return Modus == BerichtModus::Zwischenbericht; }
};

// The receipt selection of the report's mode: a closing by its number, or
// this till's receipts that no closing has taken; a condition on `Rechnung`
// with its bound values.
using BerichtAuswahl = BelegAuswahl;
BerichtAuswahl Auswahl(const BerichtKontext &k);

// --- Texts and formats ---------------------------------------------------
// An amount as the report prints it: BetragFormat, a blank, the symbol. A
// null value prints no number.
QString BetragText(const BerichtKontext &k, const QVariant &wert);
QString BetragText(const BerichtKontext &k, vtr::Currency wert);
// A tax rate as "0.0".
QString SatzText(const QVariant &satz);
// A width sum in 16-bit arithmetic; AppError(6) beyond it.
qint16 BreitenSumme(std::initializer_list<qint16> breiten);
// The column formats of the report.
QString WgTitelFormat(const BerichtKontext &k); // "<WGN+WGSmm"
QString WgZeilenFormat(const BerichtKontext &k); // "<WGNmm|>WGSmm"
QString TitelFormat(const BerichtKontext &k);   // "<ST+NE+UST+BRmm"
QString ZeilenFormat(const BerichtKontext &k);  // "<STmm|>NEmm|>USTmm|>BRmm"
QString KassenFormat(const BerichtKontext &k);  // "<ST+NEmm|>UST+BRmm"

// A running total plus a value from a query, rounded back to four places;
// AppError(6) outside the Currency range. A null value adds nothing.
vtr::Currency Addiere(vtr::Currency summe, const QVariant &wert);
// Exact Currency arithmetic with overflow checking (AppError 6).
vtr::Currency Plus(vtr::Currency a, vtr::Currency b);
vtr::Currency Minus(vtr::Currency a, vtr::Currency b);

// --- Row kinds: each heading and each row is a table block of its own ----
// A section title: bold (under bold switching), line style 1.
void TitelZeile(BerichtKontext &k, const QString &format, const QString &text);
// A data row with its line style; `fett` rows are framed by bold on and off
// under bold switching.
void DatenZeile(BerichtKontext &k, const QString &format, const QString &inhalt, int rahmen = 0,
                bool fett = false);
// " " and CR LF.
void LeerZeile(BerichtKontext &k);

// --- Sections, in report order --------------------------------------------
void DruckeKopf(BerichtKontext &k);
void DruckeStatistik(BerichtKontext &k);
void DruckeWarenGruppen(BerichtKontext &k); // only when the layout asks for it

// Which totals a tax-rate table fills.
enum class SummenArt { Bar, Karte, Rechnung, Einlage, Entnahme };
SummenTripel &SummenVon(AbschlussSummen &s, SummenArt art);
} // namespace bericht

// One tax-rate table: title, one row per rate of the selected lines, total
// line, blank line; sets the kind's totals.
void PrintSteuerTabelle(bericht::BerichtKontext &k, bericht::SummenArt art, const QString &titel,
                        const QString &zahlArtBedingung, const QString &zeilenBedingung);

namespace bericht {
void DruckeEinlagen(BerichtKontext &k);
void DruckeEntnahmen(BerichtKontext &k);
void DruckeBarBuchungen(BerichtKontext &k);
void DruckeAufRechnung(BerichtKontext &k);
void DruckeKarten(BerichtKontext &k);
void DruckeGesamtKasse(BerichtKontext &k); // with the cash block outside the interim report
void DruckeGesamtSummen(BerichtKontext &k);

} // namespace bericht
