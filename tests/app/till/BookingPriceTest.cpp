/*
 * Checks the pure price functions of a booking, without till, database or dialogs.
 * ChooseBookingPrice turns an article's prices and a customer's terms into a list price and a
 * charged price, optionally rounded to a number of decimals. The text functions then format line
 * totals, price information and linked quantities with a decimal comma. Amounts are Currency
 * values with four decimals, so raw 96903 stands for 9.6903.
 */
#include "app/till/sale/BookingPrice.h"

#include <gtest/gtest.h>

using vtr::Currency;

namespace {
Currency cur(double v)
{
    return Currency::fromDouble(v);
}
} // namespace

TEST(BookingPrice, PriceChoiceByCustomer)
{
    // The order is number, purchase price, the three sale prices and the discount flag. All four
    // prices differ, so a wrong choice shows in the result.
    const BookingArticlePrices article{"4711", cur(5.00), cur(9.99), cur(8.99), cur(7.99), true};
    BookingArticlePrices noGroupPrices = article;
    noGroupPrices.VKPreis2 = Currency{};
    noGroupPrices.VKPreis3 = Currency{};
    BookingArticlePrices notDiscountable = article;
    notDiscountable.Rabatt = false;
    BookingArticlePrices negated = article; // marked in "artikel.ini": sale prices negated by the caller
    negated.VKPreis = cur(-9.99);
    negated.VKPreis2 = cur(-8.99);
    negated.VKPreis3 = cur(-7.99);

    struct Case {
        const char *what;
        BookingArticlePrices article;
        BookingCustomer customer;
        BookingPrice expected;
    };
    // Customers are given as group, purchase price flag and discount percent; results as list
    // price, then charged price. Without a decimals argument nothing is rounded: 9.99 less 3 %
    // stays 9.6903. The purchase price replaces only the charged price, and a discount is taken
    // from it too: 5.00 less 10 % is 4.50. For a negated article it stays positive, since only the
    // sale prices were negated.
    const Case cases[] = {
        {"walk-in", article, {0, false, 0}, {cur(9.99), cur(9.99)}},
        {"group 1", article, {1, false, 0}, {cur(8.99), cur(8.99)}},
        {"group 2", article, {2, false, 0}, {cur(7.99), cur(7.99)}},
        {"group 3 has no price of its own", article, {3, false, 0}, {cur(9.99), cur(9.99)}},
        {"group 1 with VKPreis2 0", noGroupPrices, {1, false, 0}, {cur(9.99), cur(9.99)}},
        {"group 2 with VKPreis3 0", noGroupPrices, {2, false, 0}, {cur(9.99), cur(9.99)}},
        {"3 % on 9.99", article, {0, false, 3}, {cur(9.99), Currency::fromRaw(96903)}},
        {"not discountable", notDiscountable, {0, false, 3}, {cur(9.99), cur(9.99)}},
        {"purchase price, group list price kept", article, {1, true, 0}, {cur(8.99), cur(5.00)}},
        {"purchase price less discount", article, {0, true, 10}, {cur(9.99), cur(4.50)}},
        {"negated article", negated, {0, false, 0}, {cur(-9.99), cur(-9.99)}},
        {"negated article, purchase price", negated, {0, true, 0}, {cur(-9.99), cur(5.00)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseBookingPrice(c.article, c.customer), c.expected) << c.what;

    // Booked at the till both prices are rounded to the price decimals, so
    // a line is its count times its printed price.
    const BookingArticlePrices fine{"4711", cur(5.00), Currency::fromRaw(99950), cur(8.99), cur(7.99), true};
    // The discounted 9.6903 is charged as 9.69, while the list price stays 9.99.
    EXPECT_EQ(ChooseBookingPrice(article, {0, false, 3}, 2), (BookingPrice{cur(9.99), cur(9.69)}));
    // Here the list price has a third decimal, so it is rounded as well: 9.995 becomes 10.00.
    EXPECT_EQ(ChooseBookingPrice(fine, {0, false, 0}, 2), (BookingPrice{cur(10.00), cur(10.00)}));
    EXPECT_EQ(ChooseBookingPrice(fine, {0, false, 15}, 2), (BookingPrice{cur(10.00), cur(8.50)}));
}

TEST(BookingPrice, SpecialPositionsKeepTheirAmount)
{
    for (const char *nummer : {"400-Diverses", "400-Pfand", "400-Gutschrift", "401-Gutschein", "401-Einlage",
                               "401-Entnahme"}) {
        // The purchase price is zero and the discount flag is set, so applying the second
        // customer's terms would change the 25.50.
        const BookingArticlePrices special{nummer, Currency{}, cur(25.50), cur(25.50), cur(25.50), true};
        for (const BookingCustomer &customer :
             {BookingCustomer{0, false, 0}, BookingCustomer{1, true, 10}, BookingCustomer{2, false, 3}})
            EXPECT_EQ(ChooseBookingPrice(special, customer), (BookingPrice{cur(25.50), cur(25.50)})) << nummer;
    }
    // A typed amount is rounded to the price decimals; a voucher's or a cash
    // slip's is another record's and stays as it is.
    const BookingArticlePrices typed{"400-Diverses", Currency{}, cur(1.005), cur(1.005), cur(1.005), false};
    // The half is rounded up to 1.01; rounding to the even digit would give 1.00.
    EXPECT_EQ(ChooseBookingPrice(typed, {0, false, 0}, 2).charged, cur(1.01));
    const BookingArticlePrices voucher{"401-Gutschein", Currency{}, cur(-1.005), cur(-1.005), cur(-1.005), false};
    EXPECT_EQ(ChooseBookingPrice(voucher, {0, false, 0}, 2).charged, cur(-1.005));
    const BookingArticlePrices credit{"400-Gutschrift", Currency{}, cur(-25.50), cur(-25.50), cur(-25.50), false};
    // A group customer on purchase prices would otherwise be charged the zero purchase price
    // instead of the credit.
    EXPECT_EQ(ChooseBookingPrice(credit, {1, true, 0}).charged, cur(-25.50));
    // Only the prefixes mark special positions.
    EXPECT_FALSE(IsSpecialPosition("4001"));
    // The prefix has to stand at the very start, and it includes the hyphen, which 4001 lacks.
    EXPECT_FALSE(IsSpecialPosition("x400-Pfand"));
    EXPECT_FALSE(IsSpecialPosition("402-Test"));
}

TEST(BookingPrice, LineTotalPreisInfoAndLinkedQuantity)
{
    // 2 * 9.6903 = 19.3806. The product is rounded, not the single price.
    EXPECT_EQ(BookingLineTotalText(Currency::fromRaw(96903), 2, "###0.00", true), "19,38");
    EXPECT_EQ(BookingLineTotalText(cur(-9.99), 3, "###0.00", true), "-29,97");
    // Without RoundDecimal the price decimals, with it two: a four-decimal
    // till shows its lines as they are printed.
    EXPECT_EQ(BookingLineTotalText(Currency::fromRaw(96903), 2, "###0.000", false), "19,381");
    // The flag overrides the format: four decimals are asked for, two are shown.
    EXPECT_EQ(BookingLineTotalText(Currency::fromRaw(96903), 2, "###0.0000", true), "19,38");

    EXPECT_EQ(BookingPreisInfoText(1.5, "kg", cur(3.98), "###0.00"), "1,5 kg=3,98");
    // The full text would be 67 characters long; it is cut to 50.
    EXPECT_EQ(BookingPreisInfoText(2, QString(60, QLatin1Char('x')), cur(1), "###0.00").size(), 50);

    // The two quantities are multiplied; a whole result is written without decimals, while 0.5 * 3
    // keeps its comma.
    EXPECT_EQ(LinkedArticleQuantityText(2, 3), "6");
    EXPECT_EQ(LinkedArticleQuantityText(0.5, 3), "1,5");
}
