#pragma once
// Printed figures add up. Every receipt, A4 document and closing report
// works its amounts out through these functions, so that what one of them
// prints the others add up to, to the cent:
// - a line is its printed quantity times its printed unit price, rounded;
// - per tax rate, gross is the sum of the rate's printed lines, net is
//   gross / (1 + rate) rounded, tax is gross - net (documents with net
//   prices: net is the sum of the net lines, tax net x rate rounded, gross
//   net + tax);
// - a total is the sum of its printed lines or rates.
// Rounding is half away from zero, as the printed number format rounds.
#include "platform/base/Currency.h"

#include <QString>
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

// The pattern receipts and A4 documents print their amounts with: two
// decimals ("##,##0.00") while `RoundDecimal` is on, else the price format.
QString AmountPattern(const QString &vkPreisFormat, bool roundDecimal);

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
    // A line printed with its net amount (documents with net prices).
    void addNet(double rate, Currency lineNet);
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
        Currency gross, net;   // sums of lines of either kind
        Currency rowBrutto, rowNetto, rowSteuer; // rows added whole
        bool hasGross = false, hasNet = false;
    };
    Rate &rate(double r);
    RateRow rowOf(const Rate &r) const;

    int m_decimals;
    std::vector<Rate> m_rates;
};

} // namespace vtr
