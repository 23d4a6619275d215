/*
 * Checks a decimal amount kept as a whole number of millionths, so that sums and comparisons of
 * money are exact. Values come in from typed text, JSON numbers or doubles, and the latter two
 * pass through their shortest text so that binary error never enters. Anything finer than a
 * millionth is rounded half away from zero, as are products and shown amounts. Text or JSON that
 * cannot be held is refused with an empty optional instead of being cut or wrapped.
 */
#include "kit/decimal.h"

#include <gtest/gtest.h>

using kit::Decimal;

namespace {

// Lets the tests write amounts as literals. A literal that cannot be read fails the test and
// counts as zero; ASSERT is no option in a function that returns a value.
Decimal d(const char *text)
{
    const auto value = Decimal::fromText(QString::fromUtf8(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal());
}

// 10'000 millionths.
const Decimal kCent = Decimal::fromUnits(Decimal::kScale / 100);

} // namespace

TEST(Decimal, ReadsTypedTextAndRefusesEverythingElse)
{
    struct Case {
        const char *text;
        std::optional<std::int64_t> units;
    };
    // The seventh decimal decides the last unit: 0.0000005 becomes 1 and 0.0000004 becomes 0. The
    // longest number would need about 10^20 units, more than the 9.2 * 10^18 a signed 64-bit count
    // holds, so it is refused.
    const Case cases[] = {
        {"12", 12'000'000},         {" 12 ", 12'000'000},     {"12.5", 12'500'000},  {"-0.5", -500'000},
        {"+3", 3'000'000},          {".25", 250'000},         {"7.", 7'000'000},     {"0.0000005", 1},
        {"0.0000004", 0},           {"-0.0000005", -1},       {"1e-05", 10},         {"2.5E3", 2'500'000'000},
        {"000012.10", 12'100'000},  {"", std::nullopt},       {"abc", std::nullopt}, {"1,5", std::nullopt},
        {"12a", std::nullopt},      {"1.2.3", std::nullopt},  {"-", std::nullopt},   {".", std::nullopt},
        {"1e", std::nullopt},       {"99999999999999", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = Decimal::fromText(QString::fromUtf8(c.text));
        // ASSERT ends the test when only one side has a value, so the expected units are never
        // read from an empty optional.
        ASSERT_EQ(value.has_value(), c.units.has_value());
        if (value) {
            EXPECT_EQ(value->units(), *c.units);
        }
    }
}

TEST(Decimal, JsonNumbersGoThroughTheirShortestText)
{
    // 10.01 as a double is 10.0099999999999997868...; its shortest text is "10.01".
    EXPECT_EQ(Decimal::fromJson(kit::Json(10.01))->units(), 10'010'000);
    EXPECT_EQ(Decimal::fromJson(kit::Json(99.995))->units(), 99'995'000);
    EXPECT_EQ(Decimal::fromJson(kit::Json(0.1))->units(), 100'000);
    EXPECT_EQ(Decimal::fromJson(kit::Json(150))->units(), 150'000'000);
    EXPECT_EQ(Decimal::fromJson(kit::Json(-7))->units(), -7'000'000);
    EXPECT_EQ(Decimal::fromJson(kit::Json(1e-5))->units(), 10);
    EXPECT_EQ(Decimal::fromJson(*kit::parseJson("100.00"))->units(), 100'000'000);
    // A JSON string is refused even when its text is a readable number.
    EXPECT_FALSE(Decimal::fromJson(kit::Json("12.5")));
    EXPECT_FALSE(Decimal::fromJson(kit::Json(nullptr)));
    EXPECT_FALSE(Decimal::fromJson(kit::Json(true)));
    EXPECT_FALSE(Decimal::fromJson(kit::Json(1e300)));
    // The largest unsigned 64-bit integer must be refused too; read as signed it would turn into
    // -1.
    EXPECT_FALSE(Decimal::fromJson(*kit::parseJson("18446744073709551615")));
}

TEST(Decimal, CentDifferencesStayExact)
{
    // Just under a cent, exactly a cent, and a cent built from many small lines.
    EXPECT_LT((d("100.00") - d("99.995")).abs(), kCent);
    EXPECT_EQ((d("10.01") - d("10.00")).abs(), kCent);
    EXPECT_EQ((d("100.00") - d("99.99")).abs(), kCent);

    // Ten additions of 0.1 as doubles give 0.9999999999999999, which would miss the equality
    // below.
    Decimal tenLines;
    for (int i = 0; i < 10; ++i)
        tenLines += *Decimal::fromJson(kit::Json(0.10));
    EXPECT_EQ(tenLines, d("1.00"));
    EXPECT_EQ((tenLines - d("0.99")).abs(), kCent);

    // 100,000 lines of 10'000 units make 10^9 units, exactly 1000.
    Decimal manyLines;
    for (int i = 0; i < 100000; ++i)
        manyLines += d("0.01");
    EXPECT_EQ(manyLines, d("1000"));
}

TEST(Decimal, ShowsTwoDecimalsRoundingHalfAwayFromZero)
{
    struct Case {
        const char *value;
        const char *fixed;
    };
    // 2.675 is slightly less than that as a double and would show as 2.67. An amount that rounds
    // to zero loses its minus sign, so -0.004 shows as 0.00.
    const Case cases[] = {
        {"0.005", "0.01"},   {"-0.005", "-0.01"}, {"2.675", "2.68"},  {"1.004999", "1.00"}, {"-30", "-30.00"},
        {"1500", "1500.00"}, {"-0.004", "0.00"},  {"12.345", "12.35"}, {"0", "0.00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(d(c.value).toFixed(2), QString::fromUtf8(c.fixed)) << c.value;
        EXPECT_EQ(d(c.value).rounded(2), d(c.fixed)) << "the amount itself, as shown: " << c.value;
    }
    EXPECT_EQ(d("99.995").toString(), QStringLiteral("99.995"));
    EXPECT_EQ(d("150").toString(), QStringLiteral("150"));
    // A whole amount is still written as a floating-point number, with ".0".
    EXPECT_EQ(kit::dumpJson(d("100").toJson()), QByteArray("100.0"));
    EXPECT_EQ(kit::dumpJson(d("10.01").toJson()), QByteArray("10.01"));
}

TEST(Decimal, RoundsAndMultipliesHalfAwayFromZero)
{
    struct Case {
        const char *value;
        int decimals;
        const char *rounded;
    };
    // The last value was already rounded to one millionth when its text was read, so rounding to
    // six decimals leaves it alone.
    const Case cases[] = {{"10.005", 2, "10.01"}, {"-10.005", 2, "-10.01"}, {"10.004999", 2, "10"}, {"2.5", 0, "3"}, {"0.0000005", 6, "0.000001"}};
    for (const Case &c : cases)
        EXPECT_EQ(d(c.value).rounded(c.decimals), d(c.rounded)) << c.value;
    // A weighed quantity times a price, and the products beyond a 64-bit count of millionths.
    EXPECT_EQ(d("0.333").times(d("11.5")), d("3.8295"));
    // Half a unit, rounded away from zero to a whole negative one.
    EXPECT_EQ(d("-0.5").times(d("0.000001")), d("-0.000001"));
    EXPECT_EQ(d("0.000001").times(d("0.4")), d("0"));
    EXPECT_EQ(d("0.000001").times(d("0.5")), d("0.000001"));
    // In units the factors are 5 * 10^12 and about 10^12. Their raw product, near 5 * 10^24,
    // overflows 64 bits, although the scaled result of about 5 * 10^18 units fits.
    EXPECT_EQ(d("5000000").times(d("999999.99")), d("4999999950000"));
    // Doubles through their shortest text: 8.7 x 1.15 is 10.005, not 10.004999999999999.
    EXPECT_EQ(Decimal::fromDouble(8.7 * 1.15).rounded(2), d("10.01"));
    // NaN has no decimal value and becomes zero.
    EXPECT_EQ(Decimal::fromDouble(qQNaN()), Decimal());
}

TEST(Decimal, FormatsDoublesThroughTheirShortestText)
{
    EXPECT_EQ(kit::formatFixed(2.675), QStringLiteral("2.68"));
    EXPECT_EQ(kit::formatFixed(1500), QStringLiteral("1500.00"));
    EXPECT_EQ(kit::formatFixed(-0.005), QStringLiteral("-0.01"));
    // Too large for the decimal type, so the expected text is what Qt's own formatting of the
    // double gives.
    EXPECT_EQ(kit::formatFixed(1e300), QString::number(1e300, 'f', 2));
}
