#pragma once
// The till's changes to positions of the open order other than booking an
// article: discount and free price of positions, the long text of the
// selected position, and the credit note ("400-Gutschrift"). The bottle
// deposit is booked by its pad (frmKassePfand.h).

#include "app/till/sale/OpenOrder.h"

#include <QtGlobal>

class QString;
class frmKasse;
struct ArtikelRecordType;
namespace vtr {
class Currency;
}

class PositionEdit {
public:
    explicit PositionEdit(frmKasse &kasse) : m_kasse(kasse) {}

    // The discount key: a percentage off the list price of the selected
    // position or of every discountable position of this till.
    void SetRabatt();
    // The free-price key: a new list price for the selected position.
    void SetFreierPreis();
    // The long text of the selected position.
    void EditLangText();
    // A credit note: the typed amount booked negated.
    void BookGutschrift();

private:
    // The selected line shows the position's charged price and line total.
    void showChargedPrice(const OpenOrderRow &position, vtr::Currency charged);
    frmKasse &m_kasse;
};

// The price a discount of `prozent` charges a position of the open order:
// its list price `vkPreis` less the percentage, rounded to the price
// decimals; a volume-priced position (`preisInfo` holds its price per unit)
// charges its `menge` at its price per unit less the percentage, and keeps
// that price per unit. The position id is left 0.
ChargedPrice DiscountedPosition(vtr::Currency vkPreis, double menge, const QString &preisInfo, double prozent);

// ArtikelRecord for a position without an article row (credit note, bottle
// deposit): `menge` pieces of one "Stück" each at `preis`, purchase price 0;
// not discountable, no stock, no pads, no texts or extra fields.
void FillPositionOhneArtikel(ArtikelRecordType &artikel, const QString &nummer, const QString &name,
                             const QString &warenGruppe, qint32 menge, vtr::Currency preis,
                             vtr::Currency steuerSatz);
// ArtikelRecord for a credit note of `amount` (as typed: it is booked with
// its sign reversed).
void FillGutschriftArtikel(ArtikelRecordType &artikel, vtr::Currency amount);
