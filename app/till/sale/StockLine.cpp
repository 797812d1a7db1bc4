/*
 * Turns an article's stock figures into the text, colour and emphasis of one display line; the
 * caller supplies every figure.
 */
#include "app/till/sale/StockLine.h"

#include "platform/text/VbFormat.h"

namespace {
constexpr int kBlack = 0;
constexpr int kRed = 255;
} // namespace

StockLine MakeStockLine(const std::optional<StockLineArticle> &article, double ownQuantity,
                        double reservedQuantity, const QString &einheit)
{
    if (!article || !article->LagerAktiv)
        return {QStringLiteral(" keine Lagerhaltung..."), kBlack, false};

    // Stock 10, target 5, own 4, reserved 8: 6 is not below 5, so the line stays black although it
    // shows 2.
    const bool low = article->IstBestand - ownQuantity < article->SollBestand;
    const QString figure = vtr::text::vbFormat(QVariant(article->IstBestand - reservedQuantity));
    return {QStringLiteral(" aktueller Bestand: ") + figure + QLatin1Char(' ') + einheit, low ? kRed : kBlack,
            low};
}
