#pragma once
// Printed figures add up. Every receipt, A4 document and closing report
// works its amounts out through these functions, so that what one of them
// prints the others add up to, to the cent:
// - a line is its printed quantity times its printed unit price, rounded;
// - per tax rate, gross is the sum of the rate's booked lines, net is
//   gross / (1 + rate) rounded, tax is gross - net, on every printout,
//   whether it shows gross or net prices;
// - a total is the sum of its printed lines or rates.
// Rounding is half away from zero, as the printed number format rounds.
#include "platform/base/Currency.h"

#include <QString>
#include <optional>
#include <vector>

namespace vtr {

// `value` rounded to `decimals` (0..4) half away from zero, as it is printed.
Currency RoundPrinted(Currency value, int decimals);

// The amount of a line: `quantity` x `unitPrice`, computed exactly (the
// quantity counts to thousandths) and rounded to `decimals`.
Currency LineAmount(double quantity, Currency unitPrice, int decimals = 2);

// Decimals after the decimal point of a number pattern such as "###0.00",
// "#,##0.000 €" or "0"; 2 for an empty pattern. At most 4.
int PatternDecimals(const QString &pattern);

// The decimals of the printed amounts (line amounts, totals, tax rows):
// two with RoundDecimal, else the price decimals `decimalStellen` (the
// decimals of AmountPattern with the price format of `decimalStellen`).
int AmountDecimals(int decimalStellen, bool roundDecimal);

// The net of a gross amount or price at `rate` percent: gross / (1 + rate)
// rounded to `decimals`.
Currency NetOfGross(Currency gross, double rate, int decimals);

// A price less `percent` percent of it, rounded to `decimals`: the price
// charged after a discount.
Currency DiscountedPrice(Currency price, double percent, int decimals);

// The price of a volume-priced line (a weighed article, one sold by
// length or volume), as its PreisInfo text "1 kg=19,90" holds it: `Preis`
// per `Basis` units of `Einheit`.
struct VolumePrice {
    double Basis = 0;
    QString Einheit;
    Currency Preis;
};

// The PreisInfo text: "Basis Einheit=Preis", the price in `priceFormat`,
// cut to 50 characters.
QString VolumePriceText(const VolumePrice &v, const QString &priceFormat);
// The price a PreisInfo text holds; nothing for another text.
std::optional<VolumePrice> ParseVolumePrice(const QString &preisInfo);

// The decimals of a volume-priced line's piece price: it is a price and an
// amount at once, so the fewer of the two.
int VolumePieceDecimals(int decimalStellen, int amountDecimals);

// The price of one piece of `menge` units at `perBase` per `basis` units,
// rounded to `decimals`: what the line charges for it.
Currency VolumePiecePrice(double menge, Currency perBase, double basis, int decimals);

// The weight (to thousandths) whose piece price at `perBase` per `basis`
// is `piecePrice`, as a scale's price label gives it; nothing when no
// weight gives that price.
std::optional<double> VolumeForPiecePrice(Currency piecePrice, Currency perBase, double basis, int decimals);

// The price per `list.Basis` a piece of `menge` units was charged at: the
// one kept with the line (`kept`, when not 0), else told from its piece
// price (a line booked before the price was kept): the list price when it
// gives that piece price, else the list price less the whole percentage
// the piece price shows, else the price of `priceDecimals` decimals nearest
// the piece price per unit that gives it. Nothing when none does (a line
// not priced by volume).
std::optional<Currency> ChargedVolumePrice(const VolumePrice &list, double menge, Currency piecePrice,
                                           Currency listPiecePrice, int priceDecimals, int pieceDecimals,
                                           Currency kept = Currency());

// The printed quantity of a volume-priced line: "0,350 kg × 19,90 €/kg"
// (the quantity to thousandths, the price in `priceFormat`, "/100 g" for a
// price per 100 g). `times` and `currency` as the printer can print them.
QString VolumeLineText(double menge, Currency perBase, const VolumePrice &list, const QString &priceFormat,
                       const QString &currency, const QString &times = QStringLiteral(" × "));

// The pattern receipts and A4 documents print their amounts with: two
// decimals ("##,##0.00") while `RoundDecimal` is on, else the price format.
QString AmountPattern(const QString &vkPreisFormat, bool roundDecimal);

// The pattern the screens show amounts with where they are typed or read
// back (the till's total, the pay pad, the cash count): the decimals of
// `AmountPattern`, without digit grouping ("46,74" while `RoundDecimal` is
// on, else the price format). Unit prices keep the price format.
QString AmountTextPattern(const QString &vkPreisFormat, bool roundDecimal);
// The same from the global settings (`VKPreisFormat`, `RoundDecimal`).
QString AmountTextPattern();

// One row of a tax summary.
struct RateRow {
    double SteuerSatz = 0;
    Currency Brutto, Netto, Steuer;
};

// Gathers the printed line amounts of one document (or of many receipts,
// each added by its own rows) by tax rate.
class RateSums {
public:
    explicit RateSums(int decimals = 2) : m_decimals(decimals) {}

    // A line printed with its gross amount.
    void addGross(double rate, Currency lineGross);
    // Rows already split (a receipt's summary added to a closing).
    void addRow(const RateRow &row);

    // Ascending by rate; rates whose lines sum to zero are kept.
    std::vector<RateRow> rows() const;
    Currency brutto() const;
    Currency netto() const;
    Currency steuer() const;
    bool empty() const { return m_rates.empty(); }

private:
    struct Rate {
        double SteuerSatz = 0;
        Currency gross;        // the sum of its lines
        Currency rowBrutto, rowNetto, rowSteuer; // rows added whole
        bool hasGross = false;
    };
    Rate &rate(double r);
    RateRow rowOf(const Rate &r) const;

    int m_decimals;
    std::vector<Rate> m_rates;
};

} // namespace vtr
