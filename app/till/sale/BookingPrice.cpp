/*
 * Works out what a position costs before it is booked: a list price and the price charged, for
 * piece articles and for articles priced by volume. ChooseBookingPrice handles the piece case, and
 * ChooseVolumeBookingPrice builds on it and on ChargedVolumeUnitPrice. Prices are rounded before
 * they are multiplied, so totals agree with the printed prices. The remaining functions compute
 * line totals, with an overflow check first, and format texts.
 */
#include "app/till/sale/BookingPrice.h"

#include "platform/base/AppError.h"
#include "platform/text/VbFormat.h"

#include <QVariant>
#include <cmath>

bool IsSpecialPosition(const QString &nummer)
{
    // The hyphen is part of the test, so a number such as "4001" is an ordinary article.
    return nummer.startsWith(QLatin1String("400-")) || nummer.startsWith(QLatin1String("401-"));
}

BookingPrice ChooseBookingPrice(const BookingArticlePrices &article, const BookingCustomer &customer,
                                int priceDecimals)
{
    if (IsSpecialPosition(article.Nummer)) {
        // At two decimals a "400-" amount of 5.004 becomes 5.00, while a "401-" amount stays
        // 5.004.
        const vtr::Currency amount = article.Nummer.startsWith(QLatin1String("400-"))
                                         ? vtr::RoundPrinted(article.VKPreis, priceDecimals)
                                         : article.VKPreis;
        return {amount, amount};
    }

    const vtr::Currency zero;
    vtr::Currency list = article.VKPreis;
    // A group price of zero counts as not set and falls back to VKPreis, not to the other group's
    // price.
    if (customer.PreisGruppe == 1 && article.VKPreis2 != zero)
        list = article.VKPreis2;
    else if (customer.PreisGruppe == 2 && article.VKPreis3 != zero)
        list = article.VKPreis3;

    list = vtr::RoundPrinted(list, priceDecimals);
    // The list price is already rounded, so this rounding matters only for the purchase price.
    // With VKPreis2 8.00, group 1 and 10 % discount, a discountable article gets list 8.00 and
    // charged 7.20.
    const vtr::Currency base = vtr::RoundPrinted(customer.EKPreis ? article.EKPreis : list, priceDecimals);
    if (!article.Rabatt)
        return {list, base};
    return {list, vtr::DiscountedPrice(base, customer.Rabatt, priceDecimals)};
}

BookingPrice ChooseVolumeBookingPrice(const BookingArticlePrices &article, const BookingCustomer &customer,
                                      const vtr::VolumePrice &perBase, double menge, int priceDecimals,
                                      int pieceDecimals)
{
    const BookingPrice piece = ChooseBookingPrice(article, customer, priceDecimals);
    const vtr::Currency unit = vtr::RoundPrinted(perBase.Preis, priceDecimals);
    const vtr::Currency charged = ChargedVolumeUnitPrice(article, customer, perBase, priceDecimals);
    BookingPrice out;
    // The discount is applied to the unit price, not to the piece price. For 0.5 units at 20.00
    // per 1 with 10 % discount, the unit price becomes 18.00, the piece is charged 9.00 and its
    // list price is 10.00.
    out.charged = vtr::VolumePiecePrice(menge, charged, perBase.Basis, pieceDecimals);
    out.listPrice = customer.EKPreis ? piece.listPrice : vtr::VolumePiecePrice(menge, unit, perBase.Basis, pieceDecimals);
    return out;
}

vtr::Currency ChargedVolumeUnitPrice(const BookingArticlePrices &article, const BookingCustomer &customer,
                                     const vtr::VolumePrice &perBase, int priceDecimals)
{
    // EKPreis is not consulted here, so perBase must already hold the price chosen for the
    // customer.
    const vtr::Currency unit = vtr::RoundPrinted(perBase.Preis, priceDecimals);
    const bool discounted = article.Rabatt && !IsSpecialPosition(article.Nummer) && customer.Rabatt != 0;
    return discounted ? vtr::DiscountedPrice(unit, customer.Rabatt, priceDecimals) : unit;
}

void CheckLineTotalFits(vtr::Currency charged, double buchungsMenge)
{
    // The largest amount of the money type, about 922 337 203 685 477.
    constexpr double Limit = 9.2233720368547e14;
    // The comparison is negated so that a NaN product, for which every comparison is false, also
    // throws. The absolute value covers negative counts and prices.
    if (!(std::fabs(charged.toDouble() * buchungsMenge) < Limit))
        throw vtr::AppError(vtr::err::Overflow, QStringLiteral("frmKasse"), QStringLiteral("Überlauf"));
}

vtr::Currency BookingLineTotal(vtr::Currency charged, double buchungsMenge, int amountDecimals)
{
    // Checked first, so that the multiplication never runs on a total out of range.
    CheckLineTotalFits(charged, buchungsMenge);
    return vtr::LineAmount(buchungsMenge, charged, amountDecimals);
}

QString BookingLineTotalText(vtr::Currency charged, qint32 buchungsMenge, const QString &vkPreisFormat,
                             bool roundDecimal)
{
    // The decimals and the pattern come from the same format and flag, so the text shows exactly
    // the digits the total was rounded to.
    const int decimals = vtr::AmountDecimals(vtr::PatternDecimals(vkPreisFormat), roundDecimal);
    return vtr::text::vbFormat(BookingLineTotal(charged, buchungsMenge, decimals),
                               vtr::AmountTextPattern(vkPreisFormat, roundDecimal));
}

QString BookingPreisInfoText(double preisInfoMenge, const QString &einheit, vtr::Currency preisInfoPreis,
                             const QString &vkPreisFormat)
{
    return vtr::VolumePriceText({preisInfoMenge, einheit, preisInfoPreis}, vkPreisFormat);
}

QString LinkedArticleQuantityText(double linkAnzahl, double mainAnzahl)
{
    return vtr::text::vbFormat(QVariant(linkAnzahl * mainAnzahl));
}
