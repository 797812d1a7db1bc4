/*
 * Checks that amounts are held as whole ten-thousandths in a 64-bit integer, with ties rounded to
 * the even digit and errors instead of wrapped values at the limits, and that the error object
 * keeps its parts.
 */
#include "platform/base/AppError.h"
#include "platform/base/Currency.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using vtr::Currency;

TEST(Currency, FromDoubleRoundsToFourPlacesHalfToEven)
{
    // 1.23455 lies midway between 12345 and 12346 and goes up to the even one; 1.23465 comes down
    // to the same 12346.
    struct Case { double in; std::int64_t raw; } cases[] = {
        {1.2345, 12345}, {9.6903, 96903}, {1.23455, 12346}, {1.23465, 12346},
        {-1.23455, -12346}, {0.0, 0}, {1.680672268907563, 16807},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::fromDouble(c.in).raw(), c.raw) << c.in;
}

// Values past the range raise "Überlauf" instead of wrapping into a
// negative amount; the largest amounts inside it still convert.
TEST(Currency, FromDoubleOutsideTheRangeOverflows)
{
    // NaN needs its own entry, since every range comparison with it is false.
    for (double in : {999999999999999.0, -999999999999999.0, 1e300, std::nan(""),
                      std::numeric_limits<double>::infinity()}) {
        try {
            Currency::fromDouble(in);
            ADD_FAILURE() << "no overflow for " << in;
        } catch (const vtr::AppError &e) {
            EXPECT_EQ(e.number(), vtr::err::Overflow);
            EXPECT_EQ(e.description(), QStringLiteral("Überlauf"));
        }
    }
    // Scaled by 10000 this is 9.0e18, just under the 64-bit limit of about 9.22e18; doubling it
    // below passes that limit.
    EXPECT_EQ(Currency::fromDouble(900000000000000.0).raw(), 9000000000000000000LL);
    EXPECT_NEAR(Currency::fromDouble(-922337203685477.0).toDouble(), -922337203685477.0, 1.0);
    EXPECT_THROW(Currency::fromUnits(900000000000000) * 2.0, vtr::AppError);
}

TEST(Currency, RoundedToCentsIsBankersRounding)
{
    // Raw 123450 is 12.345, a tie that falls to 12.34; 123451 is past the tie and rises.
    struct Case { std::int64_t raw; int places; std::int64_t out; } cases[] = {
        {123450, 2, 123400}, {123550, 2, 123600}, {123451, 2, 123500},
        {-123450, 2, -123400}, {-123550, 2, -123600}, {25000, 0, 20000}, {35000, 0, 40000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::fromRaw(c.raw).rounded(c.places).raw(), c.out) << c.raw;
}

TEST(AppError, CarriesNumberSourceAndDescription)
{
    const vtr::AppError e(vtr::err::DbFileNotFound, QStringLiteral("db"), QStringLiteral("missing"));
    EXPECT_EQ(e.number(), 3024);
    EXPECT_STREQ(e.what(), "3024 (db): missing");
}
