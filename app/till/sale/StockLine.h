#pragma once
#include <QString>
#include <optional>

// The stock figures of the selected position's article, as read from `Artikel`.
struct StockLineArticle {
    double SollBestand = 0;
    double IstBestand = 0;
    bool LagerAktiv = false;
};

// The stock line under the till's order (`lblBestand`).
struct StockLine {
    QString text;
    int color = 0;            // colour value: 0 black, 255 red
    bool emphasised = false;  // on exactly when red

    bool operator==(const StockLine &) const = default;
};

// The stock line for a position. `article` is empty when the article number
// is no longer in `Artikel`. `ownQuantity` is this position's
// Buchungs_Menge x Menge; `reservedQuantity` is Buchungs_Menge x Menge summed
// over every open order row of the article in all tills. Red when the stock
// less this position alone falls below the target stock; the figure shown
// is the stock less every open position.
StockLine MakeStockLine(const std::optional<StockLineArticle> &article, double ownQuantity,
                        double reservedQuantity, const QString &einheit);
