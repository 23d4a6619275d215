#include "kit/decimal.h"

#include <algorithm>
#include <limits>

namespace kit {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Ten to the power n, n from 0 to 18.
std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

std::optional<Decimal> Decimal::fromText(const QString &input)
{
    const QString text = input.trimmed();
    int i = 0;
    const int n = int(text.size());
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // The digits without the point, and where the point was.
    QString digits;
    int pointAt = -1;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else if (c == QLatin1Char('.') && pointAt < 0)
            pointAt = int(digits.size());
        else
            break;
    }
    if (digits.isEmpty())
        return std::nullopt;
    int exponent = 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
            expNegative = text[i] == QLatin1Char('-');
            ++i;
        }
        const int expStart = i;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9') && i - expStart < 4)
            exponent = exponent * 10 + text[i++].digitValue();
        if (i == expStart)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    // value = digits * 10^(exponent - decimals); in units: digits * 10^(shift).
    const int decimals = pointAt < 0 ? 0 : int(digits.size()) - pointAt;
    int shift = exponent - decimals + kScaleDigits;
    // Leading zeros carry no value and would only overflow the count below.
    int first = 0;
    while (first < digits.size() - 1 && digits[first] == QLatin1Char('0'))
        ++first;
    digits = digits.mid(first);

    // Digits dropped by a negative shift decide the rounding (half away from zero).
    int keep = int(digits.size());
    bool roundUp = false;
    if (shift < 0) {
        keep = int(digits.size()) + shift;
        if (keep < 0) {
            keep = 0;
            roundUp = false;
        } else {
            roundUp = digits[keep].digitValue() >= 5;
        }
        shift = 0;
    }
    // Up to 18 digits accumulate without overflow; the scaling below checks the range (a
    // nineteen-digit count of units such as 1e12 whole is within it).
    if (keep > 18 || shift > 18 || keep + shift > 19)
        return std::nullopt;
    std::int64_t units = 0;
    for (int k = 0; k < keep; ++k)
        units = units * 10 + digits[k].digitValue();
    if (units > kMax / pow10(shift))
        return std::nullopt;
    units *= pow10(shift);
    if (roundUp)
        ++units;
    return fromUnits(negative ? -units : units);
}

std::optional<Decimal> Decimal::fromJson(const Json &value)
{
    if (value.is_number_integer()) {
        // Unsigned values above the signed range and whole amounts out of range are refused.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(kMax / kScale))
            return std::nullopt;
        const std::int64_t whole = value.get<std::int64_t>();
        if (whole > kMax / kScale || whole < -(kMax / kScale))
            return std::nullopt;
        return fromInt(whole);
    }
    if (value.is_number_float()) {
        // JSON's own text of a double is its shortest round-trip form.
        return fromText(QString::fromStdString(Json(value.get<double>()).dump()));
    }
    return std::nullopt;
}

Decimal Decimal::rounded(int decimals) const
{
    const std::int64_t step = pow10(kScaleDigits - std::clamp(decimals, 0, kScaleDigits));
    const std::int64_t half = m_units < 0 ? -step / 2 : step / 2;
    return fromUnits((m_units + half) / step * step);
}

QString Decimal::toFixed(int decimals) const
{
    decimals = std::clamp(decimals, 0, kScaleDigits);
    const std::int64_t step = pow10(kScaleDigits - decimals);
    const bool negative = m_units < 0;
    // Work on the magnitude; rounding half away from zero is then rounding half up.
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - std::uint64_t(m_units) : std::uint64_t(m_units);
    const std::uint64_t rounded = (magnitude + std::uint64_t(step) / 2) / std::uint64_t(step);
    const std::uint64_t denominator = std::uint64_t(pow10(decimals));
    QString out = QString::number(rounded / denominator);
    if (decimals > 0)
        out += QLatin1Char('.') + QString::number(rounded % denominator).rightJustified(decimals, QLatin1Char('0'));
    if (negative && rounded != 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString Decimal::toString() const
{
    QString text = toFixed(kScaleDigits);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

double Decimal::toDouble() const { return toString().toDouble(); }

Json Decimal::toJson() const { return Json(toDouble()); }

QString formatFixed(double value, int decimals)
{
    if (const auto exact = Decimal::fromJson(Json(value)))
        return exact->toFixed(decimals);
    return QString::number(value, 'f', decimals); // beyond the decimal range, or not finite
}

} // namespace kit
