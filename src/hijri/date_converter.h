#pragma once
// Conversion between the proleptic Gregorian calendar and the tabular (arithmetical) Islamic
// calendar: a 30-year cycle with 11 leap years, months of alternately 30 and 29 days, day 1
// being 1 Muharram 1 = 19 July 622. Pure functions, safe from any thread.
//
// Both directions throw std::invalid_argument: toHijri with kBeforeEpochMessage for a date
// before the epoch (or beyond the supported range), toGregorian with kMonthMessage for a
// month of 14 or more (or a year, month or day beyond the supported range).
#include "hijri/models/hijri_date.h"

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

class DateConverter
{
public:
    static constexpr const char *kBeforeEpochMessage = "Date must be after Hijri epoch (July 19, 622 CE)";
    static constexpr const char *kMonthMessage = "Month must be between 1 and 12";
    // Years beyond this (either calendar, either sign) are refused.
    static constexpr qint64 kMaxYear = 100000;
    // Months and days beyond this (either sign) are refused.
    static constexpr qint64 kMaxMonthOrDay = 10000000;
    // Days in one 30-year cycle: 30 × 354 + 11.
    static constexpr qint64 kCycleDays = 10631;

    // The Hijri date of the calendar day of `dateTime` in its own time zone; the time of day
    // plays no part.
    static HijriDate toHijri(const QDateTime &dateTime);
    // Midnight UTC of the Gregorian day. Month 0 or below acts as 1, month 13 as month 1 of
    // the next year, a day beyond the month runs on into the next ones.
    static QDateTime toGregorian(const HijriDate &date);

    // Days from the epoch to 1 Muharram of `year`; 0 for year 1 and below.
    static qint64 daysFromEpochToYear(qint64 year);
    static bool isLeapYear(qint64 year);
    static qint64 yearLength(qint64 year) { return isLeapYear(year) ? 355 : 354; }
    // Month 12 has 30 days in a leap year; months outside 1..12 have none.
    static qint64 monthLength(qint64 year, qint64 month);

    // 622-07-19 00:00 UTC.
    static const QDateTime &hijriEpoch();
};
