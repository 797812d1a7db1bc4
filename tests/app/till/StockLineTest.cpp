/*
 * Runs a table of cases through MakeStockLine and compares the whole StockLine it returns: the
 * text, the colour value and the flag. The pieces of this position alone decide colour and flag,
 * while the pieces of all open positions reduce the figure shown, so the two can disagree.
 */
#include "app/till/sale/StockLine.h"

#include <gtest/gtest.h>

TEST(StockLine, ColourTestsThisPositionFigureSubtractsAllOpenPositions)
{
    struct Case {
        const char *what;
        std::optional<StockLineArticle> article;
        double own, reserved;
        StockLine expected;
    };
    // The one line expected both for a missing article and for one that is not stock-kept.
    const StockLine noStock{" keine Lagerhaltung...", 0, false};
    const Case cases[] = {
        // 2 pieces here and 4 at another till: 10 - 2 = 8 is not below 5; 10 - 6 shown.
        {"two tills", StockLineArticle{5, 10, true}, 2, 6, {" aktueller Bestand: 4 Stk", 0, false}},
        // 3 x 2 here: 10 - 6 = 4 is below 5.
        {"low", StockLineArticle{5, 10, true}, 6, 6, {" aktueller Bestand: 4 Stk", 255, true}},
        // Equal to the target stock is not below it.
        {"equal", StockLineArticle{4, 10, true}, 6, 6, {" aktueller Bestand: 4 Stk", 0, false}},
        {"fraction", StockLineArticle{0, 2.5, true}, 0.75, 0.75, {" aktueller Bestand: 1,75 Stk", 0, false}},
        {"negative", StockLineArticle{0, 1, true}, 3, 3, {" aktueller Bestand: -2 Stk", 255, true}},
        {"not stock-kept", StockLineArticle{5, 0, false}, 6, 6, noStock},
        {"article gone", std::nullopt, 6, 6, noStock},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MakeStockLine(c.article, c.own, c.reserved, "Stk"), c.expected) << c.what;
}
