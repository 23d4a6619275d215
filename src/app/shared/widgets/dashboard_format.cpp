/*
 * Turns the dashboard's figures and dates into display text. compact() picks a unit and scales the
 * value, digits() rounds and trims the scaled number, and the sign helpers then work on finished
 * text, not on numbers. Nothing is kept between calls apart from constant locales and a pattern.
 * digits() and roundingPlaces() must agree on the number of decimals, or compact() would choose
 * the wrong unit near a boundary.
 */
#include "app/shared/widgets/dashboard_format.h"

#include "app/core/functions/number_format.h"
#include "kit/decimal.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace formats {

namespace {

const QLocale &english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// A rounded zero reads without its minus sign.
QString unsignedZero(const QString &text)
{
    // Matches a minus followed by nothing but zeros, points and commas: "-0.00" becomes "0.00",
    // while "-0.05" keeps its sign.
    static const QRegularExpression zero(QStringLiteral("^-[0.,]*$"));
    return zero.match(text).hasMatch() ? text.mid(1) : text;
}

// Digits of a scaled number: fixed decimals, or three significant digits trimmed; rounded as
// money is everywhere (kit::formatFixed).
QString digits(double value, int decimals)
{
    if (decimals >= 0)
        return unsignedZero(kit::formatFixed(value, decimals));
    const double magnitude = std::fabs(value);
    // Fewer decimals as the number grows, to keep three significant digits: 123.4 gives "123",
    // 12.34 gives "12.3", 1.234 gives "1.23". Below 1 it stays at two decimals.
    const int places = magnitude >= 100 ? 0 : magnitude >= 10 ? 1 : 2;
    QString text = kit::formatFixed(value, places);
    // Zeros are trimmed only behind a decimal point, otherwise "100" would shrink to "1". "1.20"
    // becomes "1.2", and "2.00" loses its zeros and then the point.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return unsignedZero(text);
}

// The number of decimals `digits` will round to.
int roundingPlaces(double magnitude, int decimals)
{
    if (decimals >= 0)
        return decimals;
    // The same thresholds as in digits(); change both together.
    return magnitude >= 100 ? 0 : magnitude >= 10 ? 1 : 2;
}

} // namespace

QString amount(double value) { return numbers::grouped2(value); }

QString compact(double value, int decimals)
{
    static const struct {
        double scale;
        const char *suffix;
    } units[] = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    // Infinity would pass the first threshold below and get a "T", so values that are not finite
    // leave here without a unit.
    if (!std::isfinite(value))
        return english().toString(value);
    const double magnitude = std::fabs(value);
    int unit = -1;
    // The units run from largest to smallest, so the first match is the largest that fits; below
    // 1000 the index stays -1 and no suffix is added.
    for (int i = 0; i < 4; ++i)
        if (magnitude >= units[i].scale) {
            unit = i;
            break;
        }
    double scaled = unit < 0 ? value : value / units[unit].scale;
    // 999,999 rounds to 1000K: it reads as 1M.
    const double step = std::pow(10.0, roundingPlaces(std::fabs(scaled), decimals));
    // Rounds as digits() will, to see whether the text would reach 1000. 999,999 scales to
    // 999.999, rounds to 1000 and moves from K to M, where 0.999999 reads "1M"; 999.6 has no unit
    // yet and moves to K as "1K". Trillions have no larger unit, so 1500T stays as it is.
    if (unit != 0 && std::round(std::fabs(scaled) * step) / step >= 1000) {
        unit = unit < 0 ? 3 : unit - 1;
        scaled = value / units[unit].scale;
    }
    const QString number = digits(scaled, decimals);
    return unit < 0 ? number : number + QLatin1String(units[unit].suffix);
}

// No thousands separators, unlike amount(): 1234 gives "1234".
QString count(qint64 value) { return QString::number(value); }

namespace {
// The figure's text with its sign kept beside it; `negate` turns the sign round.
QString signedFigure(const QString &text, bool negate)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString magnitude = negative ? text.mid(1) : text;
    // The sign is minus when exactly one of the two flags is set: with negate, "5" turns to minus
    // and "-5" to plus.
    return numbers::withSign(negative != negate ? QStringLiteral("-") : QStringLiteral("+"), magnitude);
}
} // namespace

QString incomeText(const QString &text) { return signedFigure(text, false); }
QString expensesText(const QString &text) { return signedFigure(text, true); }
QString profitText(const QString &text) { return signedFigure(text, false); }

QString invoiceAmount(bool isIncome, double value)
{
    return numbers::withSign(isIncome ? QStringLiteral("+ ") : QStringLiteral("- "), amount(value));
}

// An exact, case-sensitive match; any other text, the empty one included, counts as not a sale.
bool isSale(const QString &type) { return type == QLatin1String("sell"); }
QString invoiceIcon(const QString &type) { return isSale(type) ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward"); }

QString transactionIcon(bool isIncome) { return isIncome ? QStringLiteral("trending_down") : QStringLiteral("trending_up"); }

QString transactionAmount(double value) { return amount(value) + QStringLiteral(" ر.س"); }

QString transactionDate(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    static const QLocale arabic(QLocale::Arabic, QLocale::SaudiArabia);
    // The day is written by QString::number, which uses the digits 0-9 whatever the locale; only
    // the month name comes from the Arabic locale.
    return QString::number(date.date().day()) + QLatin1Char(' ') + arabic.monthName(date.date().month(), QLocale::ShortFormat);
}

QString chartAxisLabel(double value) { return QStringLiteral("SAR ") + compact(value); }

QString chartTooltip(const QString &category, double value)
{
    // Up to 12 significant digits without trailing zeros or grouping: 1234.50 reads "1234.5". A
    // value with more than 12 integer digits switches to exponent form.
    return category + QStringLiteral(" : ") + QString::number(value, 'g', 12) + QStringLiteral(" SAR");
}

} // namespace formats
