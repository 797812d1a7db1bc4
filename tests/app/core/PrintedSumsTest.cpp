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

TEST(PrintedSums, NetOfGrossRoundsHalfAwayFromZero)
{
    // A net document's unit prices (four decimals) and a rate's net (two).
    EXPECT_EQ(vtr::NetOfGross(eur(0.59), 19, 4), eur(0.4958));
    EXPECT_EQ(vtr::NetOfGross(eur(6.27), 7, 4), eur(5.8598));
    EXPECT_EQ(vtr::NetOfGross(eur(1.07), 7, 2), eur(1.00));
    EXPECT_EQ(vtr::NetOfGross(eur(-2.38), 19, 2), eur(-2.00));
    // Half a cent goes away from zero, as the printed number does.
    EXPECT_EQ(vtr::NetOfGross(eur(0.005), 0, 2), eur(0.01));
    EXPECT_EQ(vtr::NetOfGross(eur(-0.005), 0, 2), eur(-0.01));
}

TEST(PrintedSums, VolumePricedLines)
{
    // The till's own PreisInfo text, and only that.
    const auto v = vtr::ParseVolumePrice(QStringLiteral("1 kg=19,90"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Basis, 1);
    EXPECT_EQ(v->Einheit, QStringLiteral("kg"));
    EXPECT_EQ(v->Preis, eur(19.90));
    EXPECT_EQ(vtr::VolumePriceText(*v, QStringLiteral("###0.00")), QStringLiteral("1 kg=19,90"));
    for (const char *other : {" 1 kg = 9,99 ", "kg=19,90", "1 kg=", "Sonderpreis", "0 kg=1,00"})
        EXPECT_FALSE(vtr::ParseVolumePrice(QString::fromUtf8(other))) << other;

    EXPECT_EQ(vtr::VolumePiecePrice(0.35, eur(19.90), 1, 2), eur(6.97));
    EXPECT_EQ(vtr::VolumePiecePrice(350, eur(1.99), 100, 2), eur(6.97));
    // A scale's price back to its weight: the nearest gram that gives it.
    EXPECT_EQ(vtr::VolumeForPiecePrice(eur(6.97), eur(19.90), 1, 2), 0.35);
    EXPECT_EQ(vtr::VolumeForPiecePrice(eur(2.00), eur(19.90), 1, 2), std::nullopt); // 100 g 1,99, 101 g 2,01

    // The price per unit a piece was charged at: the list price, the list
    // price less the discount the piece shows, or the nearest that gives it.
    EXPECT_EQ(vtr::ChargedVolumePrice(*v, 0.35, eur(6.97), eur(6.97), 2, 2), eur(19.90));
    EXPECT_EQ(vtr::ChargedVolumePrice(*v, 0.35, eur(6.27), eur(6.97), 2, 2), eur(17.91));
    const auto free = vtr::ChargedVolumePrice(*v, 2.5, eur(30.00), eur(49.75), 2, 2);
    ASSERT_TRUE(free);
    EXPECT_EQ(vtr::VolumePiecePrice(2.5, *free, 1, 2), eur(30.00));
    EXPECT_EQ(vtr::VolumeLineText(0.35, eur(17.91), *v, QStringLiteral("###0.00"), QStringLiteral("€")),
              QStringLiteral("0,350 kg × 17,91 €/kg"));
    EXPECT_EQ(vtr::VolumeLineText(350, eur(1.99), {100, QStringLiteral("g"), eur(1.99)}, QStringLiteral("###0.00"),
                                  QString(), QStringLiteral(" x ")),
              QStringLiteral("350,000 g x 1,99/100 g"));
}

TEST(PrintedSums, PatternDecimals)
{
    EXPECT_EQ(vtr::PatternDecimals(QStringLiteral("###0.00")), 2);
    EXPECT_EQ(vtr::PatternDecimals(QStringLiteral("#,##0.000 €")), 3);
    EXPECT_EQ(vtr::PatternDecimals(QStringLiteral("0")), 0);
    EXPECT_EQ(vtr::PatternDecimals(QString()), 2);
}

} // namespace
