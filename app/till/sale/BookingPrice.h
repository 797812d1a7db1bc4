#pragma once
#include "app/core/PrintedSums.h"
#include "platform/base/Currency.h"

#include <QString>

// The prices of a position as the caller has put them into ArtikelRecord
// (after the "artikel.ini" negation).
struct BookingArticlePrices {
    QString Nummer;
    vtr::Currency EKPreis;
    vtr::Currency VKPreis;
    vtr::Currency VKPreis2;
    vtr::Currency VKPreis3;
    bool Rabatt = false;  // the article is discountable
};

// The pricing part of the current customer.
struct BookingCustomer {
    int PreisGruppe = 0;
    bool EKPreis = false;  // buys at purchase price
    int Rabatt = 0;        // discount in percent
};

struct BookingPrice {
    vtr::Currency listPrice;  // written to Bestellung.VKPreis
    vtr::Currency charged;    // written to Bestellung.VKPreis_Rabatt

    bool operator==(const BookingPrice &) const = default;
};

// Special positions: free amounts, deposits, credit notes ("400-...") and
// vouchers, cash in and out ("401-...").
bool IsSpecialPosition(const QString &nummer);

// The price of a position for the customer. The list price is the group's
// price (VKPreis2 for group 1, VKPreis3 for group 2, when not 0; otherwise
// VKPreis). The base is the purchase price for a purchase-price customer,
// otherwise the list price; a discountable article is charged the base less
// the customer's discount. Both prices are rounded to the price decimals
// `priceDecimals`, so that a line is its printed count times its printed
// price. A special position is charged its amount (VKPreis) unchanged: a
// purchase-price customer would otherwise get vouchers and deposits for 0,
// and no group or discount applies to an amount typed in; only the amounts
// of "400-" positions (typed at the till) are rounded, those of "401-"
// positions (vouchers, cash in and out) are another record's amount.
BookingPrice ChooseBookingPrice(const BookingArticlePrices &article, const BookingCustomer &customer,
                                int priceDecimals = 4);

// The prices of a volume-priced position of `menge` units (the volume pad,
// a weighed price code), whose chosen price is `perBase` per `basis` units:
// the price per unit is charged less the customer's discount where
// ChooseBookingPrice gives one, and the piece prices are `menge` times the
// price per unit, rounded to `pieceDecimals`. A purchase-price customer
// keeps ChooseBookingPrice's list price.
BookingPrice ChooseVolumeBookingPrice(const BookingArticlePrices &article, const BookingCustomer &customer,
                                      const vtr::VolumePrice &perBase, double menge, int priceDecimals,
                                      int pieceDecimals);
// The price per unit such a position is charged at (Bestellung.VKPreisEinheit).
vtr::Currency ChargedVolumeUnitPrice(const BookingArticlePrices &article, const BookingCustomer &customer,
                                     const vtr::VolumePrice &perBase, int priceDecimals);

// Throws the overflow error (6) when a line of `buchungsMenge` units at the
// price `charged` has a total no money amount can hold.
void CheckLineTotalFits(vtr::Currency charged, double buchungsMenge);

// The line total of a position: the price charged times the count, rounded
// to the amount decimals (vtr::AmountDecimals), as every printout of the
// sale shows it.
vtr::Currency BookingLineTotal(vtr::Currency charged, double buchungsMenge, int amountDecimals);
// The same as the order list shows it: to the amount decimals of the price
// format `vkPreisFormat` and `roundDecimal`, in `vtr::AmountTextPattern`.
QString BookingLineTotalText(vtr::Currency charged, qint32 buchungsMenge, const QString &vkPreisFormat,
                             bool roundDecimal);

// Bestellung.PreisInfo of a volume-priced article: quantity, blank, unit,
// "=", price in `vkPreisFormat`, cut to 50 characters (vtr::VolumePriceText).
QString BookingPreisInfoText(double preisInfoMenge, const QString &einheit, vtr::Currency preisInfoPreis,
                             const QString &vkPreisFormat);

// The quantity field for a linked article: links per main unit times the
// main units booked ("6" for 2 and 3).
QString LinkedArticleQuantityText(double linkAnzahl, double mainAnzahl);
