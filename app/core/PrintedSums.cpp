#include "app/core/PrintedSums.h"

#include "app/core/GlobalData.h"
#include "platform/text/VbFormat.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace vtr {

namespace {

constexpr qint64 kTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// A value in units of 10^-scale rounded half away from zero to units of
// 10^-4 / 10^(4-decimals).
qint64 roundScaled(__int128 value, int scale, int decimals)
{
    const __int128 unit = kTen[scale - decimals];
    const bool neg = value < 0;
    __int128 mag = neg ? -value : value;
    __int128 q = mag / unit;
    if ((mag % unit) * 2 >= unit)
        ++q;
    const __int128 raw = q * kTen[4 - decimals];
    return static_cast<qint64>(neg ? -raw : raw);
}

int clampDecimals(int decimals)
{
    return std::clamp(decimals, 0, 4);
}

} // namespace

Currency RoundPrinted(Currency value, int decimals)
{
    return Currency::fromRaw(roundScaled(value.raw(), 4, clampDecimals(decimals)));
}

Currency LineAmount(double quantity, Currency unitPrice, int decimals)
{
    decimals = clampDecimals(decimals);
    const double milli = quantity * 1000.0;
    const double whole = std::round(milli);
    if (std::fabs(milli - whole) < 1e-6 && std::fabs(whole) < 9e15) {
        // Exact: ten-thousandths x thousandths = units of 10^-7.
        const __int128 product = __int128(unitPrice.raw()) * __int128(static_cast<qint64>(whole));
        return Currency::fromRaw(roundScaled(product, 7, decimals));
    }
    // A quantity finer than thousandths (a computed volume): through double.
    const long double v = static_cast<long double>(unitPrice.raw()) * quantity * 1000.0L;
    return Currency::fromRaw(roundScaled(static_cast<__int128>(std::llround(v)), 7, decimals));
}

int PatternDecimals(const QString &pattern)
{
    if (pattern.isEmpty())
        return 2;
    const int dot = pattern.indexOf(u'.');
    if (dot < 0)
        return 0;
    int n = 0;
    for (int i = dot + 1; i < pattern.size() && (pattern[i] == u'0' || pattern[i] == u'#'); ++i)
        ++n;
    return std::min(n, 4);
}

int AmountDecimals(int decimalStellen, bool roundDecimal)
{
    return roundDecimal ? 2 : clampDecimals(decimalStellen);
}

Currency NetOfGross(Currency gross, double rate, int decimals)
{
    const long double factor = 1.0L + static_cast<long double>(rate) / 100.0L;
    const long double net = static_cast<long double>(gross.raw()) * 1000.0L / factor;
    return Currency::fromRaw(roundScaled(static_cast<__int128>(std::llround(net)), 7, clampDecimals(decimals)));
}

Currency DiscountedPrice(Currency price, double percent, int decimals)
{
    return LineAmount(1.0 - percent / 100.0, price, decimals);
}

QString VolumePriceText(const VolumePrice &v, const QString &priceFormat)
{
    const QString text = vtr::text::vbFormat(QVariant(v.Basis)) + QLatin1Char(' ') + v.Einheit + QLatin1Char('=')
                         + vtr::text::vbFormat(v.Preis, priceFormat);
    return text.left(50);
}

std::optional<VolumePrice> ParseVolumePrice(const QString &preisInfo)
{
    // Only the text the till writes: no blank next to "=" or the unit.
    const QString &t = preisInfo;
    const int blank = t.indexOf(QLatin1Char(' '));
    const int eq = t.lastIndexOf(QLatin1Char('='));
    if (blank <= 0 || eq <= blank + 1 || eq + 1 >= t.size() || t.at(eq - 1).isSpace() || t.at(eq + 1).isSpace()
        || t.at(blank + 1).isSpace())
        return std::nullopt;
    const std::optional<double> basis = vtr::text::parseGermanNumber(t.left(blank));
    const std::optional<double> preis = vtr::text::parseGermanNumber(t.mid(eq + 1));
    if (!basis || !preis || *basis <= 0)
        return std::nullopt;
    return VolumePrice{*basis, t.mid(blank + 1, eq - blank - 1), Currency::fromDouble(*preis)};
}

int VolumePieceDecimals(int decimalStellen, int amountDecimals)
{
    return std::min(clampDecimals(decimalStellen), amountDecimals);
}

Currency VolumePiecePrice(double menge, Currency perBase, double basis, int decimals)
{
    if (basis == 0)
        return Currency();
    return LineAmount(menge / basis, perBase, decimals);
}

std::optional<double> VolumeForPiecePrice(Currency piecePrice, Currency perBase, double basis, int decimals)
{
    if (perBase == Currency() || basis <= 0)
        return std::nullopt;
    const double guess = std::round(piecePrice.toDouble() / perBase.toDouble() * basis * 1000.0);
    // The nearest weight first, then outwards: below 10 per unit several
    // grams give one price, above it a price may have no weight at all.
    for (int step = 0; step <= 20; ++step) {
        for (const int sign : {-1, 1}) {
            const double grams = guess + sign * step;
            if (grams > 0 && VolumePiecePrice(grams / 1000.0, perBase, basis, decimals) == piecePrice)
                return grams / 1000.0;
            if (step == 0)
                break;
        }
    }
    return std::nullopt;
}

std::optional<Currency> ChargedVolumePrice(const VolumePrice &list, double menge, Currency piecePrice,
                                           Currency listPiecePrice, int priceDecimals, int pieceDecimals,
                                           Currency kept)
{
    if (list.Basis <= 0 || menge == 0)
        return std::nullopt;
    if (kept != Currency())
        return kept;
    const auto gives = [&](Currency perBase) {
        return VolumePiecePrice(menge, perBase, list.Basis, pieceDecimals) == piecePrice;
    };
    if (gives(list.Preis))
        return list.Preis;
    if (listPiecePrice != Currency()) {
        const double percent = std::round(100.0 * (1.0 - piecePrice.toDouble() / listPiecePrice.toDouble()));
        const Currency discounted = DiscountedPrice(list.Preis, percent, priceDecimals);
        if (gives(discounted))
            return discounted;
    }
    const Currency nearest = RoundPrinted(Currency::fromDouble(piecePrice.toDouble() / menge * list.Basis), priceDecimals);
    const Currency step = Currency::fromRaw(kTen[4 - clampDecimals(priceDecimals)]);
    for (int i = 0; i <= 50; ++i) {
        for (const Currency c : {nearest - Currency::fromRaw(step.raw() * i), nearest + Currency::fromRaw(step.raw() * i)}) {
            if (gives(c))
                return c;
            if (i == 0)
                break;
        }
    }
    return std::nullopt;
}

QString VolumeLineText(double menge, Currency perBase, const VolumePrice &list, const QString &priceFormat,
                       const QString &currency, const QString &times)
{
    QString per = QStringLiteral("/");
    if (list.Basis != 1)
        per += vtr::text::vbFormat(QVariant(list.Basis)) + QLatin1Char(' ');
    per += list.Einheit;
    QString price = vtr::text::vbFormat(perBase, priceFormat);
    if (!currency.isEmpty())
        price += QLatin1Char(' ') + currency;
    return vtr::text::vbFormat(QVariant(menge), QStringLiteral("0.000")) + QLatin1Char(' ') + list.Einheit + times
           + price + per;
}

QString AmountPattern(const QString &vkPreisFormat, bool roundDecimal)
{
    return roundDecimal ? QStringLiteral("##,##0.00") : vkPreisFormat;
}

QString AmountTextPattern(const QString &vkPreisFormat, bool roundDecimal)
{
    return roundDecimal ? QStringLiteral("###0.00") : vkPreisFormat;
}

QString AmountTextPattern()
{
    return AmountTextPattern(G().VKPreisFormat, G().RoundDecimal);
}

RateSums::Rate &RateSums::rate(double r)
{
    for (Rate &x : m_rates)
        if (std::fabs(x.SteuerSatz - r) < 1e-9)
            return x;
    m_rates.push_back(Rate{});
    m_rates.back().SteuerSatz = r;
    return m_rates.back();
}

void RateSums::addGross(double r, Currency lineGross)
{
    Rate &x = rate(r);
    x.gross += lineGross;
    x.hasGross = true;
}

void RateSums::addRow(const RateRow &row)
{
    Rate &x = rate(row.SteuerSatz);
    x.rowBrutto += row.Brutto;
    x.rowNetto += row.Netto;
    x.rowSteuer += row.Steuer;
}

RateRow RateSums::rowOf(const Rate &x) const
{
    RateRow row;
    row.SteuerSatz = x.SteuerSatz;
    if (x.hasGross) {
        row.Brutto = x.gross;
        row.Netto = NetOfGross(x.gross, x.SteuerSatz, m_decimals);
        row.Steuer = row.Brutto - row.Netto;
    }
    row.Brutto += x.rowBrutto;
    row.Netto += x.rowNetto;
    row.Steuer += x.rowSteuer;
    return row;
}

std::vector<RateRow> RateSums::rows() const
{
    std::vector<RateRow> out;
    out.reserve(m_rates.size());
    for (const Rate &x : m_rates)
        out.push_back(rowOf(x));
    std::sort(out.begin(), out.end(), [](const RateRow &a, const RateRow &b) { return a.SteuerSatz < b.SteuerSatz; });
    return out;
}

Currency RateSums::brutto() const
{
    Currency s;
    for (const RateRow &r : rows())
        s += r.Brutto;
    return s;
}

Currency RateSums::netto() const
{
    Currency s;
    for (const RateRow &r : rows())
        s += r.Netto;
    return s;
}

Currency RateSums::steuer() const
{
    Currency s;
    for (const RateRow &r : rows())
        s += r.Steuer;
    return s;
}

} // namespace vtr
