#include "kit/decimal.h"

#include <gtest/gtest.h>

using kit::Decimal;

namespace {

Decimal d(const char *text)
{
    const auto value = Decimal::fromText(QString::fromUtf8(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal());
}

const Decimal kCent = Decimal::fromUnits(Decimal::kScale / 100);

} // namespace

TEST(Decimal, ReadsTypedTextAndRefusesEverythingElse)
{
    struct Case {
        const char *text;
        std::optional<std::int64_t> units;
    };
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
    EXPECT_FALSE(Decimal::fromJson(kit::Json("12.5")));
    EXPECT_FALSE(Decimal::fromJson(kit::Json(nullptr)));
    EXPECT_FALSE(Decimal::fromJson(kit::Json(true)));
    EXPECT_FALSE(Decimal::fromJson(kit::Json(1e300)));
    EXPECT_FALSE(Decimal::fromJson(*kit::parseJson("18446744073709551615")));
}

TEST(Decimal, CentDifferencesStayExact)
{
    // Just under a cent, exactly a cent, and a cent built from many small lines.
    EXPECT_LT((d("100.00") - d("99.995")).abs(), kCent);
    EXPECT_EQ((d("10.01") - d("10.00")).abs(), kCent);
    EXPECT_EQ((d("100.00") - d("99.99")).abs(), kCent);

    Decimal tenLines;
    for (int i = 0; i < 10; ++i)
        tenLines += *Decimal::fromJson(kit::Json(0.10));
    EXPECT_EQ(tenLines, d("1.00"));
    EXPECT_EQ((tenLines - d("0.99")).abs(), kCent);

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
    EXPECT_EQ(kit::dumpJson(d("100").toJson()), QByteArray("100.0"));
    EXPECT_EQ(kit::dumpJson(d("10.01").toJson()), QByteArray("10.01"));
}

TEST(Decimal, FormatsDoublesThroughTheirShortestText)
{
    EXPECT_EQ(kit::formatFixed(2.675), QStringLiteral("2.68"));
    EXPECT_EQ(kit::formatFixed(1500), QStringLiteral("1500.00"));
    EXPECT_EQ(kit::formatFixed(-0.005), QStringLiteral("-0.01"));
    EXPECT_EQ(kit::formatFixed(1e300), QString::number(1e300, 'f', 2));
}
