#pragma once
// What the receipts of a closing report printed, added up. The report's
// tax-rate tables, goods groups and the revenue query never multiply unit
// prices themselves: each receipt line is its printed amount
// (`LineAmount` of its count and charged gross unit price), each receipt's
// rate row is what the receipt prints for that rate (gross the sum of its
// lines, net gross / (1 + rate) rounded, tax gross - net, through
// `RateSums`), and a report row is the sum of those receipt rows. So every
// figure of the report is the sum of the receipts' printed figures, and a
// row's tax is its gross less its net.
#include "app/closing/ReportBericht.h"
#include "platform/base/Currency.h"
#include "platform/db/Database.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

// Receipts and lines chosen by a condition on `Rechnung` and
// `RechnungsDetail` (the text after WHERE) with its bound values.
struct BelegAuswahl {
    QString Bedingung;
    QVariantList Werte;
};

// One row of a tax-rate table: the sums of the receipts' rows of one rate
// (and, in the card table, of one card type).
struct BelegSteuerZeile {
    QVariant KartenTyp;  // card table only: the type as stored (may be null)
    QVariant SteuerSatz; // the lines' rate as stored
    vtr::Currency Netto, Steuer, Brutto;
};

// The rows by rate of the chosen lines, ascending by rate; with
// `nachKartenTyp` by card type first (in the database's text order), then
// by rate. A rate whose lines add up to 0 keeps its row. `stellen` are the
// decimals receipts print their amounts with (`BelegBetragStellen`).
std::vector<BelegSteuerZeile> BelegSteuerZeilen(vtr::db::Database &db, const BelegAuswahl &auswahl, int stellen,
                                                bool nachKartenTyp = false);

// One goods group: the sum of the printed amounts of its lines.
struct BelegWarenGruppe {
    QVariant WarenGruppe; // as stored: an empty and a null group are two
    vtr::Currency Summe;
};

// The goods groups of the chosen lines in the database's text order.
std::vector<BelegWarenGruppe> BelegWarenGruppen(vtr::db::Database &db, const BelegAuswahl &auswahl, int stellen);

// Net, tax and gross of rows, added exactly (AppError 6 on overflow).
SummenTripel BelegGesamt(const std::vector<BelegSteuerZeile> &zeilen);

// The decimals of the amounts receipts and documents print, from the
// global settings (`VKPreisFormat`, `RoundDecimal`).
int BelegBetragStellen();
