#pragma once
// A date of the tabular Islamic calendar: year, month (1..12) and day (1..30) in a proper
// date. Nothing is checked on construction; DateConverter::toGregorian gives out-of-range
// months and days a meaning.
#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

struct HijriDate {
    qint64 year = 0;
    qint64 month = 0;
    qint64 day = 0;

    // "1 Ramadan 1445". Defined for months 1 to 12.
    QString toEnglishFormat() const;
    QString toString() const { return toEnglishFormat(); }

    friend bool operator==(const HijriDate &, const HijriDate &) = default;
};

// The month's English name for months 1 to 12, an empty text for any other.
QString hijriMonthName(qint64 month);

inline size_t qHash(const HijriDate &date, size_t seed = 0) noexcept
{
    return qHash(date.year, seed) ^ qHash(date.month, seed) ^ qHash(date.day, seed);
}
