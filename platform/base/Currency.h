#pragma once
#include <QtGlobal>
#include <compare>
#include <cstdint>

namespace vtr {

// Money as the original's Currency type: a 64-bit count of ten-thousandths.
// Conversions from floating point round to four places half-to-even, as the
// original's CCur did; `rounded(n)` is its Round(x, n) (also half-to-even).
// A double outside the range (about ±922337203685477,58) or NaN raises
// AppError 6 "Überlauf".
class Currency {
public:
    constexpr Currency() = default;

    static constexpr Currency fromRaw(std::int64_t tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    static Currency fromDouble(double value);
    static constexpr Currency fromUnits(std::int64_t units) { return fromRaw(units * 10000); }

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / 10000.0; }

    // Round to `places` decimals (0..4), half to even.
    Currency rounded(int places) const;

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    // Products and quotients with plain numbers go through double and are
    // rounded back to four places, as the original's arithmetic did.
    Currency operator*(double f) const { return fromDouble(toDouble() * f); }
    Currency operator/(double d) const { return fromDouble(toDouble() / d); }

    constexpr auto operator<=>(const Currency &) const = default;

private:
    std::int64_t m_raw = 0;
};

} // namespace vtr
