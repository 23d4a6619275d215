/*
 * Turns amounts and quantities into text in layers: fixed2 rounds, grouped2 adds commas to that
 * result, and signed2 and signedGrouped2 pass either text on to have its minus held in place.
 * Working on the text already rounded keeps these forms in agreement on the digits shown. A value
 * that is not finite gives a zero text, not "nan" or "inf".
 */
#include "app/core/functions/number_format.h"

#include "app/core/functions/bidi_text.h"
#include "kit/decimal.h"
#include "kit/typed_number.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace numbers {

namespace {
// "-0.00" reads as a debt of nothing: a value that rounds to zero is written unsigned.
QString unsignedZero(QString text)
{
    // With the minus, zeros and point removed, "-0.00" leaves nothing and loses its sign, while
    // "-0.05" leaves "5" and keeps it.
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
        text.remove(0, 1);
    return text;
}
} // namespace

QString fixed2(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0.00");
    // The figure as written (its shortest text), rounded half away from zero: 0.105 -> "0.11"
    // and 2.675 -> "2.68", where printf rounds the binary value below the half down.
    return unsignedZero(kit::formatFixed(value, 2));
}

double cents(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Reading back the formatted text gives the number nearest to the digits shown; the unrounded
    // value stands in only if that text does not parse.
    const std::optional<kit::Decimal> shown = kit::Decimal::fromText(kit::formatFixed(value, 2));
    return shown ? shown->toDouble() : value;
}

QString grouped2(double value)
{
    QString text = fixed2(value);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString whole = text.left(dot);
    // Commas go in from the right, so the earlier positions stay valid: "1234567" becomes
    // "1234,567" at 4, then "1,234,567" at 1. The minus is already off, so it never counts as a
    // digit.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + text.mid(dot);
}

QString quantity(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0.0");
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString withSign(const QString &sign, const QString &amount)
{
    // Zero is judged from the digits of the text, so commas and the point do not matter.
    const bool zero = std::none_of(amount.cbegin(), amount.cend(), [](QChar c) { return c.isDigit() && c.digitValue() != 0; });
    if (zero)
        return amount;
    return bidi::leftToRight(sign + amount);
}

namespace {
QString minusBesideDigits(const QString &text)
{
    return text.startsWith(QLatin1Char('-')) ? withSign(QStringLiteral("-"), text.mid(1)) : text;
}
} // namespace

QString signed2(double value) { return minusBesideDigits(fixed2(value)); }

QString signedGrouped2(double value) { return minusBesideDigits(grouped2(value)); }

} // namespace numbers

int NumberFormat::typedWhole(const QString &text, int fallback)
{
    const std::optional<QString> plain = kit::typedNumberText(text);
    const std::optional<qint64> whole = plain ? kit::plainInteger(*plain) : std::nullopt;
    // The range is checked on the 64-bit value, before the cast to int could change it.
    return whole && *whole >= std::numeric_limits<int>::min() && *whole <= std::numeric_limits<int>::max() ? int(*whole) : fallback;
}
