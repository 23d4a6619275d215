#pragma once
// An exact decimal amount: whole millionths in a 64-bit integer. Sums and differences are
// exact, so a difference of exactly 0.01 stays 0.01 (as a double, 10.01 - 10.00 is
// 0.009999999999999787). Built from typed text or from a JSON number through its shortest
// round-trip text; more than six decimals are rounded half away from zero.
#include "kit/json.h"

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace kit {

class Decimal
{
public:
    static constexpr int kScaleDigits = 6;
    static constexpr std::int64_t kScale = 1'000'000;

    constexpr Decimal() = default;
    static constexpr Decimal fromUnits(std::int64_t units)
    {
        Decimal d;
        d.m_units = units;
        return d;
    }
    static constexpr Decimal fromInt(std::int64_t whole) { return fromUnits(whole * kScale); }

    // Plain decimal text: an optional sign, digits with at most one ".", an optional exponent
    // ("1e-05", as JSON writes small numbers). Blanks around it are ignored. Anything else
    // (letters, a decimal comma, an empty text, a value out of range) gives nullopt.
    static std::optional<Decimal> fromText(const QString &text);
    // A JSON number: integers exactly, floating numbers through their shortest round-trip
    // text. Anything else gives nullopt.
    static std::optional<Decimal> fromJson(const Json &value);

    std::int64_t units() const { return m_units; }
    bool isZero() const { return m_units == 0; }
    bool isPositive() const { return m_units > 0; }
    Decimal abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }
    // The amount rounded half away from zero to `decimals` places (0 to 6): 10.005 gives 10.01.
    Decimal rounded(int decimals) const;
    // The product rounded half away from zero to millionths (a quantity times a unit price).
    Decimal times(Decimal other) const;
    // A double through its shortest text, as fromJson(); 0 for a value with no decimal (NaN,
    // an infinity, beyond the range).
    static Decimal fromDouble(double value);
    // A double to the cent, half away from zero (0 as fromDouble() gives it).
    static Decimal cents(double value) { return fromDouble(value).rounded(2); }
    // `quantity` of this unit price, to the cent: what a line comes to as a reader checks it.
    Decimal timesToCents(double quantity) const { return fromDouble(quantity).times(*this).rounded(2); }

    // Fixed text with `decimals` places (0 to 6), rounded half away from zero: "-30.00".
    QString toFixed(int decimals = 2) const;
    // The shortest exact text: "150", "99.995", "-0.5".
    QString toString() const;
    // The nearest double (for JSON bodies): the double whose shortest text is toString().
    double toDouble() const;
    // A JSON floating number (100 is written 100.0).
    Json toJson() const;

    friend Decimal operator+(Decimal a, Decimal b) { return fromUnits(a.m_units + b.m_units); }
    friend Decimal operator-(Decimal a, Decimal b) { return fromUnits(a.m_units - b.m_units); }
    Decimal &operator+=(Decimal other)
    {
        m_units += other.m_units;
        return *this;
    }
    friend auto operator<=>(Decimal a, Decimal b) = default;

private:
    std::int64_t m_units = 0;
};

// A double shown with `decimals` places the way a person reads it: through its shortest
// text, rounded half away from zero (2.675 gives "2.68", where printf gives "2.67").
QString formatFixed(double value, int decimals = 2);

} // namespace kit
