#include "app/core/printing/utils/print_format.h"

#include "kit/decimal.h"

#include <QLocale>
#include <cmath>

namespace PrintFormat {

QString fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return QLocale::c().toString(value, 'f', decimals);
    // The one rounding of money: the screen and the workbooks round the same figure the same way.
    return kit::formatFixed(value, decimals);
}

QString whole(double value) { return fixed(value, 0); }

QString quantity(double value)
{
    return std::abs(value - std::round(value)) <= 1e-7 ? whole(value) : fixed(value, 2);
}

QString dateTime(const QDateTime &value, const QString &pattern) { return QLocale::c().toString(value, pattern); }

} // namespace PrintFormat
