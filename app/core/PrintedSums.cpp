#include "app/core/PrintedSums.h"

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

QString AmountPattern(const QString &vkPreisFormat, bool roundDecimal)
{
    return roundDecimal ? QStringLiteral("##,##0.00") : vkPreisFormat;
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

void RateSums::addNet(double r, Currency lineNet)
{
    Rate &x = rate(r);
    x.net += lineNet;
    x.hasNet = true;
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
    const long double factor = 1.0L + static_cast<long double>(x.SteuerSatz) / 100.0L;
    if (x.hasGross) {
        const long double net = static_cast<long double>(x.gross.raw()) * 1000.0L / factor;
        row.Brutto = x.gross;
        row.Netto = Currency::fromRaw(roundScaled(static_cast<__int128>(std::llround(net)), 7, m_decimals));
        row.Steuer = row.Brutto - row.Netto;
    }
    if (x.hasNet) {
        const long double tax = static_cast<long double>(x.net.raw()) * 1000.0L
                                * static_cast<long double>(x.SteuerSatz) / 100.0L;
        const Currency steuer = Currency::fromRaw(roundScaled(static_cast<__int128>(std::llround(tax)), 7, m_decimals));
        row.Netto += x.net;
        row.Steuer += steuer;
        row.Brutto += x.net + steuer;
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
