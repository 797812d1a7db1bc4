#pragma once
#include "app/core/GlobalData.h"

#include <QString>
#include <QStringList>
#include <array>

namespace vtr::db {
class Recordset;
}

// The 17 columns of a row of the article window's article list and search
// result: number, goods group, name, the two additional texts, free field,
// quantity and unit, tax rate, the three sale prices, target and actual
// stock, supplier, purchase price, order number, long text.
constexpr int ArtikelSpalten = 17;
using ArtikelZeile = std::array<QString, ArtikelSpalten>;

// Where the supplier columns of a row come from.
enum class LieferantSpalten {
    Keine,       // "/", the article's own purchase price, the long text
    Lieferant,   // a supplier's list: the given name, the link's price and order number
    Bestellung,  // the order-number search: the queried supplier name, the link's price and number
};

// The captions of the 17 columns under the current settings (special
// receipt mode and seller mode switch some).
QStringList ArtikelSpaltenTitel();

// A sale price as the list shows it: gross, or net by the article's rate
// when `netto` is on, in `format`.
QString ArtikelPreisText(double gross, double steuerSatz, bool netto, const QString &format);

// A row from the current record of an Artikel query; a Null cell stays empty.
ArtikelZeile ArtikelZeileAus(const vtr::db::Recordset &rs, LieferantSpalten lieferant,
                             const QString &lieferantName = {});
// Columns 0 to 15 from the record (the long text is left empty).
ArtikelZeile ArtikelZeileAus(const ArtikelRecordType &a);

// Whether column `c` is right-aligned in the article list.
bool ArtikelSpalteRechts(int c);
