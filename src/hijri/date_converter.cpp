/*
 * Converts between Gregorian dates and an arithmetic Hijri calendar by counting whole days from a
 * fixed epoch. Both directions rest on daysFromEpochToYear() and monthLength(), so a change to the
 * leap rule or month lengths affects both at once. Input outside the accepted range throws
 * std::invalid_argument.
 */
#include "hijri/date_converter.h"

#include <QTime>
#include <cmath>
#include <stdexcept>

namespace {

// The % operator keeps the sign of the dividend, so -1 % 30 is -1; this gives 29.
qint64 flooredMod(qint64 value, qint64 divisor)
{
    const qint64 r = value % divisor;
    return r < 0 ? r + divisor : r;
}

QDate epochDate() { return QDate(622, 7, 19); }

} // namespace

const QDateTime &DateConverter::hijriEpoch()
{
    static const QDateTime epoch(epochDate(), QTime(0, 0), Qt::UTC);
    return epoch;
}

// Year 2 gives 11·2 + 14 = 36, which leaves 6, below 11: a leap year. Year 1 leaves 25 and is not.
bool DateConverter::isLeapYear(qint64 year)
{
    // Reduce first: the cycle repeats every 30 years and 11·year must not overflow.
    return flooredMod(11 * flooredMod(year, 30) + 14, 30) < 11;
}

qint64 DateConverter::monthLength(qint64 year, qint64 month)
{
    if (month < 1 || month > 12)
        return 0;
    // A leap year's extra day falls at the end of the twelfth month.
    if (month == 12)
        return isLeapYear(year) ? 30 : 29;
    return month % 2 == 1 ? 30 : 29;
}

qint64 DateConverter::daysFromEpochToYear(qint64 year)
{
    if (year <= 1)
        return 0;
    // Whole 30-year cycles, then the years left one at a time (at most 29).
    const qint64 elapsed = year - 1;
    const qint64 cycles = elapsed / 30;
    qint64 days = cycles * kCycleDays;
    for (qint64 y = cycles * 30 + 1; y < year; ++y)
        days += yearLength(y);
    return days;
}

HijriDate DateConverter::toHijri(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    if (!date.isValid() || date.year() > kMaxYear)
        throw std::invalid_argument(kBeforeEpochMessage);
    const qint64 d = epochDate().daysTo(date);
    if (d < 0)
        throw std::invalid_argument(kBeforeEpochMessage);

    // A first estimate from the average year length; it can miss near a year's boundary, so the
    // two loops below move it until day d lies inside the year.
    qint64 year = qint64(std::floor(double(d) * 30.0 / double(kCycleDays))) + 1;
    qint64 start = daysFromEpochToYear(year);
    while (start > d) {
        --year;
        start = daysFromEpochToYear(year);
    }
    while (start + yearLength(year) <= d) {
        start += yearLength(year);
        ++year;
    }

    // The day of the year counted from 1: d = 30 gives 31, and taking off the 30 days of month 1
    // leaves day 1 of month 2.
    qint64 rest = d - start + 1;
    for (qint64 month = 1; month <= 12; ++month) {
        const qint64 length = monthLength(year, month);
        if (rest <= length)
            return HijriDate{year, month, rest};
        rest -= length;
    }
    return HijriDate{year, 1, rest};
}

QDateTime DateConverter::toGregorian(const HijriDate &date)
{
    // Month 13 is accepted: the loop below then adds all twelve months, so its day 1 is the first
    // day of the next year.
    if (date.year > kMaxYear || date.year < -kMaxYear || date.month >= 14 || date.month < -kMaxMonthOrDay
        || date.day > kMaxMonthOrDay || date.day < -kMaxMonthOrDay)
        throw std::invalid_argument(kMonthMessage);

    qint64 days = daysFromEpochToYear(date.year);
    for (qint64 month = 1; month < date.month; ++month)
        days += monthLength(date.year, month);
    // Day 1 adds nothing, and a day past the month's end runs on into the next month.
    days += date.day - 1;
    return hijriEpoch().addDays(days);
}
