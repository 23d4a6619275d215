// The age and date calculator: both calendars kept in step without rewriting the user's
// choice, the day count and the two differences, the boxes' arrows and number dialog.
#include "app/modules/age_time_calc/controllers/age_time_calc_controller.h"
#include "app/modules/age_time_calc/controllers/gregorian_date.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <ctime>

namespace {

// Plain numbers for either calendar, with no check that the day exists. A QDate could not hold 31
// February, which the tests have to set and read back.
struct Date {
    qint64 year, month, day;
    bool operator==(const Date &) const = default;
};

class AgeTimeCalcTest : public ::testing::Test
{
protected:
    AgeTimeCalcTest() : time() { time.clock.advance(0); }
    // onInit is called by hand here, and the tests start from the state it leaves: the default
    // From date, and today as the To date.
    void SetUp() override { controller.onInit(); }

    // Each setter brings the Hijri side up to date, passing through half-set dates on the way. As
    // the Gregorian boxes are not rewritten by this, the third setter leaves exactly the date that
    // was asked for.
    void setFromGregorian(Date d)
    {
        controller.setFromYearGregorian(d.year);
        controller.setFromMonthGregorian(d.month);
        controller.setFromDayGregorian(d.day);
    }
    void setToGregorian(Date d)
    {
        controller.setToYearGregorian(d.year);
        controller.setToMonthGregorian(d.month);
        controller.setToDayGregorian(d.day);
    }
    Date fromHijri() const { return {controller.fromYearHijri(), controller.fromMonthHijri(), controller.fromDayHijri()}; }
    Date toHijri() const { return {controller.toYearHijri(), controller.toMonthHijri(), controller.toDayHijri()}; }
    Date fromGregorian() const
    {
        return {controller.fromYearGregorian(), controller.fromMonthGregorian(), controller.fromDayGregorian()};
    }
    Date toGregorian() const { return {controller.toYearGregorian(), controller.toMonthGregorian(), controller.toDayGregorian()}; }

    // Declared above the controller so that the virtual clock is in place before the controller is
    // built and asks for today.
    test::VirtualTime time; // 2026-01-01 09:00 local
    AgeTimeCalcController controller;
};

TEST_F(AgeTimeCalcTest, OpensWithTheDefaultFromDateAndTodayInBothCalendars)
{
    EXPECT_EQ(fromGregorian(), (Date{2004, 2, 12}));
    EXPECT_EQ(toGregorian(), (Date{2026, 1, 1}));
    EXPECT_EQ(fromHijri(), (Date{1424, 12, 20}));
    EXPECT_EQ(toHijri(), (Date{1447, 7, 12}));
    EXPECT_TRUE(controller.isGregorian());
    EXPECT_FALSE(controller.isUpdating());
    EXPECT_EQ(controller.totalDays(), 0);
    // Empty, not a row of zeros: nothing has been calculated yet.
    EXPECT_EQ(controller.gregorianDifference(), QString());
}

TEST_F(AgeTimeCalcTest, ChoicesStayAsChosenWhileTheOtherCalendarFollows)
{
    // 31 February 2004 stays 31 while the Hijri date is that of 2 March.
    controller.setFromDayGregorian(31);
    // February 2004 has 29 days, so day 31 runs two days over into 2 March. Only the conversion
    // uses that date; the boxes keep 31.
    EXPECT_EQ(fromGregorian(), (Date{2004, 2, 31}));
    EXPECT_EQ(fromHijri(), (Date{1425, 1, 10}));

    // Hijri 30 Safar 1445 (a 29-day month) stays 30; the Gregorian date is that of 1 Rabi' I.
    controller.setFromYearHijri(1445);
    controller.setFromMonthHijri(2);
    controller.setFromDayHijri(30);
    EXPECT_EQ(fromHijri(), (Date{1445, 2, 30}));
    EXPECT_EQ(fromGregorian(), (Date{2023, 9, 16}));
    // The flag must be down again once a setter has returned.
    EXPECT_FALSE(controller.isUpdating());

    // A Gregorian change recomputes both Hijri dates.
    controller.setToYearGregorian(2024);
    controller.setToMonthGregorian(3);
    controller.setToDayGregorian(11);
    EXPECT_EQ(toHijri(), (Date{1445, 9, 1}));
    // Only the To date was changed, yet the From date's 30 Safar is now 1 Rabi' I, worked out from
    // its Gregorian 16 September. An impossible Hijri day therefore lasts only until the next
    // Gregorian change.
    EXPECT_EQ(fromHijri(), (Date{1445, 3, 1}));

    // Synchronisation may leave the other calendar's limits: 31 December 2100 is Hijri 1524.
    setToGregorian({2100, 12, 31});
    EXPECT_EQ(toHijri(), (Date{1524, 10, 29}));
}

TEST_F(AgeTimeCalcTest, EqualValuesNotifyNobody)
{
    // The spies are attached after onInit, so its signals are not counted. 12 and 20 are the days
    // already shown, and setting them again must signal on neither side, or the two calendars
    // could keep setting each other off.
    QSignalSpy hijri(&controller, &AgeTimeCalcController::fromDayHijriChanged);
    QSignalSpy gregorian(&controller, &AgeTimeCalcController::fromDayGregorianChanged);
    controller.setFromDayGregorian(12);
    controller.setFromDayHijri(20);
    EXPECT_EQ(hijri.count(), 0);
    EXPECT_EQ(gregorian.count(), 0);
}

TEST_F(AgeTimeCalcTest, CalculatesDaysAndBothDifferences)
{
    // days is signed and turns negative when To lies before From. Including the first day adds one
    // to the count and to the Gregorian difference, but not to the Hijri one. Ten days back shows
    // how a negative span is written: only the years carry the minus. In Hijri, −10 days borrow a
    // month and become 20, the months go to −1 and become 11, and the years end at −1.
    const struct {
        const char *what;
        Date from, to;
        bool includeFirstDay;
        qint64 days;
        const char *gregorian;
        const char *hijri;
    } cases[] = {
        {"a span of years", {2010, 5, 20}, {2024, 11, 3}, false, 5281, "14 سنوات و 5 أشهر و 16 أيام", "14 سنوات و 10 أشهر و 25 أيام"},
        {"the worked example", {2004, 2, 12}, {2025, 6, 26}, false, 7805, "21 سنوات و 4 أشهر و 14 أيام", "22 سنوات و 0 أشهر و 9 أيام"},
        {"equal dates", {2024, 1, 1}, {2024, 1, 1}, false, 0, "0 سنوات و 0 أشهر و 0 أيام", "0 سنوات و 0 أشهر و 0 أيام"},
        {"first day included", {2024, 1, 1}, {2024, 1, 1}, true, 1, "0 سنوات و 0 أشهر و 1 أيام", "0 سنوات و 0 أشهر و 0 أيام"},
        {"ten days back", {2024, 1, 11}, {2024, 1, 1}, false, -10, "-1 سنوات و 11 أشهر و 22 أيام", "-1 سنوات و 11 أشهر و 20 أيام"},
        {"31 April counts as 1 May", {2024, 4, 30}, {2024, 4, 31}, false, 1, "0 سنوات و 0 أشهر و 1 أيام", "0 سنوات و 0 أشهر و 1 أيام"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The same controller runs through all the cases, so the option is set each time;
        // otherwise the true of the fourth case would carry over into the next ones.
        controller.setIncludeFirstDay(c.includeFirstDay);
        setFromGregorian(c.from);
        setToGregorian(c.to);
        controller.calculate();
        EXPECT_EQ(controller.totalDays(), c.days);
        EXPECT_EQ(controller.gregorianDifference(), QString::fromUtf8(c.gregorian));
        EXPECT_EQ(controller.hijriDifference(), QString::fromUtf8(c.hijri));
    }
    EXPECT_EQ(controller.toDayGregorian(), 31); // still as chosen
}

TEST_F(AgeTimeCalcTest, HijriDifferenceBorrowsThirtyDayMonths)
{
    controller.setFromYearHijri(1445);
    controller.setFromMonthHijri(9);
    controller.setFromDayHijri(20);
    controller.setToYearHijri(1446);
    controller.setToMonthHijri(2);
    controller.setToDayHijri(10);
    controller.calculate();
    // From 20/9/1445 to 10/2/1446: 10 − 20 is −10, and a borrowed month of 30 days makes it 20. 2
    // − 9 less that month is −8, and a borrowed year makes it 4. 1 − 1 leaves 0 years.
    EXPECT_EQ(controller.hijriDifference(), QStringLiteral("0 سنوات و 4 أشهر و 20 أيام"));
}

// Calendar days, not elapsed hours: a winter-to-summer span in a zone with daylight saving.
TEST_F(AgeTimeCalcTest, DaylightSavingDoesNotShortenTheCount)
{
    // The zone belongs to the whole process, so the old one is kept and put back for the tests
    // that follow.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library take up the changed TZ; it is needed again after the old value is
    // restored.
    tzset();
    setFromGregorian({2025, 1, 1});
    setToGregorian({2025, 7, 1});
    controller.calculate();
    // 31 + 28 + 31 + 30 + 31 + 30 days. The clocks go forward in March, so the span is one hour
    // short of 181 × 24, and whole days taken from elapsed hours would give 180. An ASSERT here
    // would return early and leave the Berlin zone set.
    EXPECT_EQ(controller.totalDays(), 181);
    if (oldZone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
}

TEST_F(AgeTimeCalcTest, BoxArrowsAndNumberDialogKeepTheLimits)
{
    // The last two arguments are the box's limits. They bind the arrows and the dialog, not the
    // setters, which is how 1524 can be set below.
    controller.stepField(QStringLiteral("fromYearGregorian"), +1, 1900, 2100);
    EXPECT_EQ(controller.fromYearGregorian(), 2005);
    controller.setFromYearGregorian(2100);
    controller.stepField(QStringLiteral("fromYearGregorian"), +1, 1900, 2100);
    EXPECT_EQ(controller.fromYearGregorian(), 2100);
    // A value outside the limits steps back towards them only.
    controller.setToYearHijri(1524);
    controller.stepField(QStringLiteral("toYearHijri"), +1, 1300, 1500);
    EXPECT_EQ(controller.toYearHijri(), 1524);
    controller.stepField(QStringLiteral("toYearHijri"), -1, 1300, 1500);
    // One step down, though still above 1500: the value is not pulled to the limit at once.
    EXPECT_EQ(controller.toYearHijri(), 1523);

    for (const char *refused : {"", "12.5", "abc", "32", "0", "99999999999999999999"})
        EXPECT_FALSE(controller.submitField(QStringLiteral("fromDayGregorian"), QString::fromUtf8(refused), 1, 31)) << refused;
    // Spaces around the number are accepted, unlike the texts above: nothing, a fraction, letters,
    // values on either side of 1 to 31, and a number too long for 64 bits.
    EXPECT_TRUE(controller.submitField(QStringLiteral("fromDayGregorian"), QStringLiteral(" 7 "), 1, 31));
    EXPECT_EQ(controller.fromDayGregorian(), 7);
    // 7 lies within the limits, so only the unknown field name can be the reason for the refusal.
    EXPECT_FALSE(controller.submitField(QStringLiteral("noSuchField"), QStringLiteral("7"), 1, 31));
}

TEST(GregorianDate, NormalisesOutOfRangeMonthsAndDays)
{
    // Months beyond 1 to 12 carry into the year, with 0 as December of the year before; −11 is
    // eleven months earlier still, January 2023. Days then count on from that month, so day 0 of
    // March 2024 is 29 February.
    const struct {
        qint64 y, m, d;
        QDate expected;
    } cases[] = {
        {2004, 2, 31, QDate(2004, 3, 2)}, {2024, 2, 30, QDate(2024, 3, 1)},  {2024, 13, 1, QDate(2025, 1, 1)},
        {2024, 0, 1, QDate(2023, 12, 1)}, {2024, -11, 1, QDate(2023, 1, 1)}, {2024, 3, 0, QDate(2024, 2, 29)},
        {2024, 4, 31, QDate(2024, 5, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizedGregorianDate(c.y, c.m, c.d), c.expected) << c.y << "/" << c.m << "/" << c.d;
    // Values too far out give no date at all, whether the year, the month or the day is the one
    // that is too large.
    EXPECT_FALSE(normalizedGregorianDate(1000000000, 1, 1));
    EXPECT_FALSE(normalizedGregorianDate(2024, 100000000, 1));
    EXPECT_FALSE(normalizedGregorianDate(2024, 1, -100000000));
}

} // namespace
