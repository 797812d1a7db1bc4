#include "app/till/BookingPrice.h"

#include "platform/base/AppError.h"
#include "platform/text/VbFormat.h"

#include <QVariant>
#include <cmath>

bool IsSpecialPosition(const QString &nummer)
{
    return nummer.startsWith(QLatin1String("400-")) || nummer.startsWith(QLatin1String("401-"));
}

BookingPrice ChooseBookingPrice(const BookingArticlePrices &article, const BookingCustomer &customer)
{
    if (IsSpecialPosition(article.Nummer))
        return {article.VKPreis, article.VKPreis};

    const vtr::Currency zero;
    vtr::Currency list = article.VKPreis;
    if (customer.PreisGruppe == 1 && article.VKPreis2 != zero)
        list = article.VKPreis2;
    else if (customer.PreisGruppe == 2 && article.VKPreis3 != zero)
        list = article.VKPreis3;

    const vtr::Currency base = customer.EKPreis ? article.EKPreis : list;
    if (!article.Rabatt)
        return {list, base};
    const auto discount = vtr::Currency::fromDouble(base.toDouble() / 100.0 * customer.Rabatt);
    return {list, base - discount};
}

void CheckLineTotalFits(vtr::Currency charged, double buchungsMenge)
{
    // The largest amount of the money type, about 922 337 203 685 477.
    constexpr double Limit = 9.2233720368547e14;
    if (!(std::fabs(charged.toDouble() * buchungsMenge) < Limit))
        throw vtr::AppError(vtr::err::Overflow, QStringLiteral("frmKasse"), QStringLiteral("Überlauf"));
}

QString BookingLineTotalText(vtr::Currency charged, qint32 buchungsMenge, vtr::Currency steuerSatz,
                             int decimalStellen, const QString &vkPreisFormat)
{
    CheckLineTotalFits(charged, buchungsMenge);
    if (decimalStellen < 3)
        return vtr::text::vbFormat(vtr::Currency::fromRaw(charged.raw() * buchungsMenge), vkPreisFormat);
    const double factor = steuerSatz.toDouble() / 100.0 + 1.0;
    const double net = charged.toDouble() / factor;
    return vtr::text::vbFormat(QVariant(net * buchungsMenge * factor), vkPreisFormat);
}

QString BookingPreisInfoText(double preisInfoMenge, const QString &einheit, vtr::Currency preisInfoPreis,
                             const QString &vkPreisFormat)
{
    const QString text = vtr::text::vbFormat(QVariant(preisInfoMenge)) + QLatin1Char(' ') + einheit
                         + QLatin1Char('=') + vtr::text::vbFormat(preisInfoPreis, vkPreisFormat);
    return text.left(50);
}

QString LinkedArticleQuantityText(double linkAnzahl, double mainAnzahl)
{
    return vtr::text::vbFormat(QVariant(linkAnzahl * mainAnzahl));
}
