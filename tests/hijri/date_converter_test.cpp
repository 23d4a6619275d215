// The tabular Hijri calendar: known dates both ways, the whole range against Qt's own
// islamic-civil calendar, lenient Hijri input, and refused arguments.
#include "hijri/date_converter.h"

#include <gtest/gtest.h>

#include <QCalendar>
#include <QSet>
#include <QTimeZone>
#include <stdexcept>
#include <string>

// Readable failures: "1445/8/29".
void PrintTo(const HijriDate &date, std::ostream *out) { *out << date.year << "/" << date.month << "/" << date.day; }

namespace {

// Builds midnight UTC, so the day handed to the converter does not depend on the zone of the
// machine running the tests.
QDateTime utc(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC); }

// Turns a refusal into its message so one comparison checks both that the call threw and what it
// said. Only std::invalid_argument is caught; another exception type escapes and fails the test. A
// call that returns normally yields "no failure", which equals none of the expected messages.
std::string failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::invalid_argument &error) {
        return error.what();
    }
    return "no failure";
}

TEST(DateConverter, KnownDatesConvertBothWays)
{
    // The first row is the epoch itself. Year 1 has 354 days, so 2/1/1 falls 354 days later, on
    // 623-07-08. The last row is the closing day of 1446: 1446 leaves remainder 6 in the 30-year
    // cycle, a common year, so month 12 ends on day 29.
    const struct {
        QDate gregorian;
        HijriDate hijri;
    } cases[] = {
        {QDate(622, 7, 19), {1, 1, 1}},      {QDate(622, 7, 20), {1, 1, 2}},     {QDate(623, 7, 8), {2, 1, 1}},
        {QDate(2024, 3, 11), {1445, 9, 1}},  {QDate(2024, 1, 29), {1445, 7, 18}}, {QDate(2024, 1, 28), {1445, 7, 17}},
        {QDate(2004, 2, 12), {1424, 12, 20}}, {QDate(1900, 1, 1), {1317, 8, 28}},  {QDate(2100, 12, 31), {1524, 10, 29}},
        {QDate(1882, 11, 12), {1300, 1, 1}}, {QDate(2029, 5, 15), {1451, 1, 1}},  {QDate(2025, 1, 1), {1446, 7, 1}},
        {QDate(2025, 6, 26), {1446, 12, 29}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gregorian.toString(Qt::ISODate).toStdString());
        // Noon goes in, yet midnight UTC is expected back: the time of day plays no part in the
        // Hijri date and is not restored.
        EXPECT_EQ(DateConverter::toHijri(QDateTime(c.gregorian, QTime(12, 0), Qt::UTC)), c.hijri);
        const QDateTime back = DateConverter::toGregorian(c.hijri);
        EXPECT_EQ(back.date(), c.gregorian);
        EXPECT_EQ(back.time(), QTime(0, 0));
        EXPECT_EQ(back.timeSpec(), Qt::UTC);
    }
}

// Same epoch and leap cycle as Qt's islamic-civil calendar: equal day for day.
TEST(DateConverter, EveryDayFromTheEpochTo2500MatchesQtsIslamicCivilCalendar)
{
    const QCalendar civil(QCalendar::System::IslamicCivil);
    ASSERT_TRUE(civil.isValid());
    int mismatches = 0;
    // Walks roughly 686,000 days. A wrong epoch or leap rule would fail on nearly each of them, so
    // the loop gives up after five mismatches to keep the output short.
    for (QDate date(622, 7, 19); date <= QDate(2500, 12, 31) && mismatches < 5; date = date.addDays(1)) {
        const QCalendar::YearMonthDay expected = civil.partsFromDate(date);
        const HijriDate hijri = DateConverter::toHijri(QDateTime(date, QTime(0, 0), Qt::UTC));
        const QDate back = DateConverter::toGregorian(hijri).date();
        // Checks both directions for the same day: the Hijri parts against Qt's, and the way back
        // against the starting date. Two errors that cancel out in the round trip would still show
        // in the first half.
        if (hijri != HijriDate{expected.year, expected.month, expected.day} || back != date) {
            ++mismatches;
            ADD_FAILURE() << date.toString(Qt::ISODate).toStdString() << " gives " << hijri.toString().toStdString();
        }
    }
}

TEST(DateConverter, YearAndMonthLengths)
{
    QList<qint64> leapYears;
    for (qint64 year = 1; year <= 30; ++year)
        if (DateConverter::isLeapYear(year))
            leapYears << year;
    // Eleven leap years in a cycle of thirty.
    EXPECT_EQ(leapYears, (QList<qint64>{2, 5, 7, 10, 13, 16, 18, 21, 24, 26, 29}));
    // The floored remainder keeps the cycle for zero and negative years.
    for (qint64 year : {0LL, -1LL, -29LL, -30LL, -31LL})
        EXPECT_EQ(DateConverter::isLeapYear(year), DateConverter::isLeapYear(year + 30 * 1000)) << year;

    EXPECT_EQ(DateConverter::daysFromEpochToYear(1), 0);
    // Years before 1 count as zero days instead of giving a negative offset.
    EXPECT_EQ(DateConverter::daysFromEpochToYear(-5), 0);
    EXPECT_EQ(DateConverter::daysFromEpochToYear(2), 354);
    // One full cycle: 30 * 354 days plus 11 leap days is 10631.
    EXPECT_EQ(DateConverter::daysFromEpochToYear(31), 10631);
    // The cycle sums agree with year-by-year sums.
    qint64 sum = 0;
    // The sum is compared before the year's own length is added, so it holds the lengths of years
    // 1 to year - 1. 200 years cover six whole cycles and part of a seventh. ASSERT stops at the
    // first wrong year, since the error would carry into the later ones.
    for (qint64 year = 1; year <= 200; ++year) {
        ASSERT_EQ(DateConverter::daysFromEpochToYear(year), sum) << year;
        sum += DateConverter::yearLength(year);
    }

    // Month 12 of a leap year has 30 days, of a common year 29.
    EXPECT_EQ(DateConverter::toGregorian({2, 12, 30}).addDays(1), DateConverter::toGregorian({3, 1, 1}));
    // Year 1 is common, so day 30 of month 12 rolls over to the first day of year 2.
    EXPECT_EQ(DateConverter::toGregorian({1, 12, 30}), DateConverter::toGregorian({2, 1, 1}));
}

TEST(DateConverter, LenientHijriInput)
{
    // Month 13 means month 1 of the next year, while months 0 and -4 both count as month 1. A day
    // past the month's end runs on: month 2 has 29 days, so 1445/2/30 equals 1445/3/1. Day 0 is
    // the day before the first, and year 0 is taken as year 1.
    const struct {
        HijriDate given;
        QDate expected;
    } cases[] = {
        {{1445, 13, 1}, QDate(2024, 7, 8)}, {{1446, 1, 1}, QDate(2024, 7, 8)},  {{1445, 0, 1}, QDate(2023, 7, 19)},
        {{1445, -4, 1}, QDate(2023, 7, 19)}, {{1445, 2, 30}, QDate(2023, 9, 16)}, {{1445, 3, 1}, QDate(2023, 9, 16)},
        {{1447, 2, 30}, DateConverter::toGregorian({1447, 3, 1}).date()},
        {{1450, 13, 1}, QDate(2029, 5, 15)}, {{1445, 1, 0}, QDate(2023, 7, 18)},  {{0, 1, 1}, QDate(622, 7, 19)},
    };
    for (const auto &c : cases) {
        // Only a label for failures: 1445/13/1 shows as 14451301. A negative month borrows from
        // the year digits, so 1445/-4/1 shows as 14449601.
        SCOPED_TRACE(c.given.year * 10000 + c.given.month * 100 + c.given.day);
        EXPECT_EQ(DateConverter::toGregorian(c.given).date(), c.expected);
    }
}

TEST(DateConverter, LocalDateTimeConvertsByItsOwnDay)
{
    // 23:30 three hours west of UTC is already the next day in UTC.
    const QDateTime lateEvening(QDate(2024, 3, 10), QTime(23, 30), Qt::OffsetFromUTC, -3 * 3600);
    // In UTC this moment is 02:30 on 11 March, which is 1445/9/1. Expecting 8/29 proves that the
    // date is read in the value's own offset.
    EXPECT_EQ(DateConverter::toHijri(lateEvening), (HijriDate{1445, 8, 29}));
    const QDateTime local(QDate(2024, 3, 10), QTime(23, 30), Qt::LocalTime);
    EXPECT_EQ(DateConverter::toHijri(local), (HijriDate{1445, 8, 29}));
}

TEST(DateConverter, RefusedArgumentsCarryTheirMessages)
{
    const std::string beforeEpoch = "Date must be after Hijri epoch (July 19, 622 CE)";
    const std::string badMonth = "Month must be between 1 and 12";
    EXPECT_EQ(failureOf([] { DateConverter::toHijri(utc(622, 7, 18)); }), beforeEpoch);
    EXPECT_EQ(failureOf([] { DateConverter::toHijri(utc(-4000, 1, 1)); }), beforeEpoch);
    // A date too far in the future is refused with the same message as one before the epoch.
    EXPECT_EQ(failureOf([] { DateConverter::toHijri(utc(200000, 1, 1)); }), beforeEpoch);
    // Month 14 is the first refused, as 13 still rolls over. Years and days out of range share the
    // month message. The 64-bit extremes would overflow in ordinary date sums, so they have to be
    // refused before any such sum.
    const HijriDate refused[] = {{1445, 14, 1},          {1447, 14, 1},           {1000000000, 1, 1},
                                 {-1000000000, 1, 1},    {1445, 1, 100000000},    {1445, 1, -100000000},
                                 {1445, -100000000, 1},  {1445, INT64_MAX, 1},    {INT64_MIN, 1, 1}};
    for (const HijriDate &date : refused)
        EXPECT_EQ(failureOf([&] { DateConverter::toGregorian(date); }), badMonth) << date.year << "/" << date.month;

    // The largest accepted arguments still give a valid date that converts back.
    const QDateTime far = DateConverter::toGregorian({DateConverter::kMaxYear, 1, 1});
    ASSERT_TRUE(far.isValid());
    EXPECT_EQ(DateConverter::toHijri(far), (HijriDate{DateConverter::kMaxYear, 1, 1}));
    EXPECT_TRUE(DateConverter::toGregorian({1445, 1, DateConverter::kMaxMonthOrDay}).isValid());
}

TEST(HijriDate, FormatEqualityAndHash)
{
    EXPECT_EQ((HijriDate{1446, 1, 1}).toEnglishFormat(), QStringLiteral("1 Muharram 1446"));
    EXPECT_EQ((HijriDate{1445, 9, 1}).toString(), QStringLiteral("1 Ramadan 1445"));
    EXPECT_EQ((HijriDate{1445, 12, 10}).toString(), QStringLiteral("10 Dhu al-Hijjah 1445"));
    EXPECT_EQ((HijriDate{1445, 9, 1}), (HijriDate{1445, 9, 1}));
    EXPECT_NE((HijriDate{1445, 9, 1}), (HijriDate{1445, 1, 9}));
    // Equal dates must hash alike or QSet would keep both copies; the set below drops the repeated
    // date and ends with two.
    EXPECT_EQ(qHash(HijriDate{1445, 9, 1}), qHash(HijriDate{1445, 9, 1}));
    QSet<HijriDate> set{{1445, 9, 1}, {1445, 9, 1}, {1445, 9, 2}};
    EXPECT_EQ(set.size(), 2);
}

} // namespace
