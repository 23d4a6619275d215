#include "app/core/printing/utils/print_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace PrintFormat {

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return QLocale::c().toString(value, 'f', decimals);
    QString text = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    bool roundUp = false;
    if (fraction.size() > decimals) {
        roundUp = fraction.at(decimals) >= QLatin1Char('5');
        fraction.truncate(decimals);
    }
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    QString digits = integer + fraction;
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                continue;
            }
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
    }
    QString out = decimals > 0 ? digits.left(digits.size() - decimals) + QLatin1Char('.') + digits.right(decimals) : digits;
    const bool zero = !digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative && !zero ? QLatin1Char('-') + out : out;
}

QString whole(double value) { return fixed(value, 0); }

QString quantity(double value)
{
    return std::abs(value - std::round(value)) <= 1e-7 ? whole(value) : fixed(value, 2);
}

QString dateTime(const QDateTime &value, const QString &pattern) { return QLocale::c().toString(value, pattern); }

} // namespace PrintFormat
