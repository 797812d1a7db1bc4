#include "platform/base/Currency.h"

#include "platform/base/AppError.h"

#include <cmath>

namespace vtr {

Currency Currency::fromDouble(double value)
{
    // nearbyint follows the default rounding mode, round-half-to-even.
    // The product is first cut to 9 significant decimals past the 4th place so
    // that 1.23455 (stored as 1.2345499999...) counts as a true half.
    const double scaled = value * 10000.0;
    const double cleaned = std::round(scaled * 1e5) / 1e5;
    // Outside the 64-bit range (and for NaN) the conversion would wrap
    // around; the original's CCur raised an overflow instead.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (!(cleaned >= -kLimit && cleaned < kLimit))
        throw AppError(err::Overflow, QStringLiteral("Currency"), QStringLiteral("Überlauf"));
    return fromRaw(static_cast<std::int64_t>(std::nearbyint(cleaned)));
}

Currency Currency::rounded(int places) const
{
    if (places >= 4)
        return *this;
    if (places < 0)
        places = 0;
    std::int64_t step = 1;
    for (int i = places; i < 4; ++i)
        step *= 10;
    std::int64_t q = m_raw / step;
    std::int64_t r = m_raw % step;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    const int sign = m_raw < 0 ? -1 : 1;
    if (twice > step || (twice == step && (q % 2 != 0)))
        q += sign;
    return fromRaw(q * step);
}

} // namespace vtr
