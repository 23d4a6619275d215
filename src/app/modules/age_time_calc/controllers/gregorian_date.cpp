/*
 * Turns typed text into numbers, and loose year, month and day numbers into a real date, with an
 * empty optional for failure.
 */
#include "app/modules/age_time_calc/controllers/gregorian_date.h"

#include "hijri/date_converter.h"

#include <QRegularExpression>

std::optional<QDate> normalizedGregorianDate(qint64 year, qint64 month, qint64 day)
{
    const qint64 maxYear = DateConverter::kMaxYear;
    const qint64 maxPart = DateConverter::kMaxMonthOrDay;
    // Checked first, so that the sums and int casts below cannot overflow.
    if (year > maxYear || year < -maxYear || month > maxPart || month < -maxPart || day > maxPart || day < -maxPart)
        return std::nullopt;
    const qint64 monthIndex = month - 1;
    qint64 carried = monthIndex / 12;
    qint64 monthOfYear = monthIndex % 12;
    // C++ remainders take the dividend's sign: month 0 gives index -1, which becomes 11 with one
    // year less, December of the year before.
    if (monthOfYear < 0) {
        monthOfYear += 12;
        --carried;
    }
    const QDate first(int(year + carried), int(monthOfYear + 1), 1);
    // QDate has no year 0, so a date landing there gives nothing.
    if (!first.isValid())
        return std::nullopt;
    const QDate date = first.addDays(day - 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<qint64> readDatePart(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}
