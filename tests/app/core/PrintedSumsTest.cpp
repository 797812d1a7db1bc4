#include "app/core/PrintedSums.h"

#include <gtest/gtest.h>

namespace {

using vtr::Currency;
using vtr::LineAmount;
using vtr::RateSums;

Currency eur(double v) { return Currency::fromDouble(v); }

TEST(PrintedSums, LineAmountIsQuantityTimesPrintedPrice)
{
    struct Case { double qty; double price; int decimals; double expected; };
    const Case cases[] = {
        {2, 2.37, 2, 4.74},      // 2 x 2,37 = 4,74, never 4,73
        {0.35, 19.90, 2, 6.97},  // 6,965 rounds half up
        {3, 2.8305, 2, 8.49},    // a four-decimal price
        {-1, 1.485, 2, -1.49},   // a credit rounds away from zero, as printed
        {1.005, 1, 2, 1.01},
        {10, 0.0005, 3, 0.005},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LineAmount(c.qty, eur(c.price), c.decimals), eur(c.expected)) << c.qty << " x " << c.price;
}

TEST(PrintedSums, RateRowsAddUpToTheGrossLines)
{
    RateSums sums;
    sums.addGross(19, eur(8.49));
    sums.addGross(7, eur(6.97));
    sums.addGross(19, eur(4.74));
    const auto rows = sums.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].SteuerSatz, 7);
    EXPECT_EQ(rows[0].Brutto, eur(6.97));
    EXPECT_EQ(rows[0].Netto, eur(6.51));
    EXPECT_EQ(rows[0].Netto + rows[0].Steuer, rows[0].Brutto);
    EXPECT_EQ(rows[1].Brutto, eur(13.23));
    EXPECT_EQ(rows[1].Netto, eur(11.12));
    EXPECT_EQ(rows[1].Steuer, eur(2.11));
    EXPECT_EQ(sums.brutto(), eur(20.20));
    EXPECT_EQ(sums.netto() + sums.steuer(), sums.brutto());
}

TEST(PrintedSums, NetLinesGetTheirTaxOnTheRateSum)
{
    RateSums sums;
    sums.addNet(19, eur(3.00));
    sums.addNet(19, eur(1.00));
    const auto rows = sums.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Netto, eur(4.00));
    EXPECT_EQ(rows[0].Steuer, eur(0.76));
    EXPECT_EQ(rows[0].Brutto, eur(4.76));
}

TEST(PrintedSums, PatternDecimals)
{
    EXPECT_EQ(vtr::PatternDecimals(QStringLiteral("###0.00")), 2);
    EXPECT_EQ(vtr::PatternDecimals(QStringLiteral("#,##0.000 €")), 3);
    EXPECT_EQ(vtr::PatternDecimals(QStringLiteral("0")), 0);
    EXPECT_EQ(vtr::PatternDecimals(QString()), 2);
}

} // namespace
