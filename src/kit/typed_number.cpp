/*
 * Reads numbers as people type them, with ASCII, Arabic-Indic or Persian digits, and refuses
 * whatever does not fit the grammar. typedNumberText() trims, converts the characters, checks them
 * with isPlainNumber() and then checks the size; typedNumber() and typedDecimal() both build on
 * the text it returns. plainInteger() stands apart and takes ASCII digits only, while
 * unsignedAmountPrefix() cuts a text down to its valid beginning.
 */
#include "kit/typed_number.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace kit {

namespace {

// A digit of any of the three scripts as its ASCII digit; the Arabic decimal separator as
// ".". Any other character is kept as it is (and the grammar then refuses it).
QChar inCNotation(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x0660 && u <= 0x0669)
        return QChar(char16_t(u'0' + (u - 0x0660)));
    if (u >= 0x06F0 && u <= 0x06F9)
        return QChar(char16_t(u'0' + (u - 0x06F0)));
    if (u == 0x066B)
        return QLatin1Char('.');
    return c;
}

} // namespace

std::optional<qint64> plainInteger(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    if (begin == end)
        return std::nullopt;
    bool negative = false;
    if (text[begin] == QLatin1Char('+') || text[begin] == QLatin1Char('-')) {
        negative = text[begin] == QLatin1Char('-');
        ++begin;
    }
    // A sign alone is not a number.
    if (begin == end)
        return std::nullopt;
    // Accumulate as a negative number so that the smallest qint64 parses too.
    qint64 result = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Checks before multiplying, as signed overflow is undefined. With result at
        // -922337203685477580, a digit 8 has that same value as its limit and gives exactly the
        // minimum; for 9 the limit is -922337203685477579, so the text is refused.
        if (result < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        result = result * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart: "-9223372036854775808" parses, the same digits
        // without the sign do not.
        if (result == std::numeric_limits<qint64>::min())
            return std::nullopt;
        result = -result;
    }
    return result;
}

bool isPlainNumber(const QString &t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto digit = [&](qsizetype k) { return k < n && t[k] >= QLatin1Char('0') && t[k] <= QLatin1Char('9'); };
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    bool digits = false;
    while (digit(i)) {
        ++i;
        digits = true;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (digit(i)) {
            ++i;
            digits = true;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "+" stop here.
    if (!digits)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        // An exponent needs a digit of its own, so "1e" and "1e+" are refused.
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    // Anything left over, as in "12a", makes the text no number.
    return i == n;
}

std::optional<QString> typedNumberText(const QString &text)
{
    QString t = text.trimmed();
    for (QChar &c : t)
        c = inCNotation(c);
    if (!isPlainNumber(t))
        return std::nullopt;
    // The C notation whatever the process locale; too large an exponent gives an infinity.
    const double value = QLocale::c().toDouble(t);
    if (!std::isfinite(value) || std::fabs(value) > kTypedNumberBound)
        return std::nullopt;
    return t;
}

QString unsignedAmountPrefix(const QString &text, int decimals)
{
    auto digit = [](QChar c) {
        const QChar d = inCNotation(c);
        return d >= QLatin1Char('0') && d <= QLatin1Char('9');
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && digit(text[i]))
        ++i;
    // With two decimals "12.345" gives "12.34"; with none "12.3" gives "12.", as the separator
    // itself is kept. A leading sign or space gives an empty text.
    if (i < n && inCNotation(text[i]) == QLatin1Char('.')) {
        ++i;
        for (int kept = 0; kept < decimals && i < n && digit(text[i]); ++kept)
            ++i;
    }
    // Cut from the text as typed, so the digits stay in their own script.
    return text.left(i);
}

std::optional<double> typedNumber(const QString &text)
{
    const std::optional<QString> t = typedNumberText(text);
    if (!t)
        return std::nullopt;
    return QLocale::c().toDouble(*t);
}

std::optional<Decimal> typedDecimal(const QString &text)
{
    const std::optional<QString> t = typedNumberText(text);
    if (!t)
        return std::nullopt;
    // Built from the text, not from the double used for the size check, so the typed digits do not
    // pass through binary rounding first.
    return Decimal::fromText(*t);
}

} // namespace kit
