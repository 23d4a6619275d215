/*
 * Checks the pricing functions on plain values, with no server, form or catalogue. Text is read
 * into numbers, numbers are written back as text, and the tax and profit formulas are tried alone
 * and then together through variationRule. Most numbers are compared exactly, so a change in the
 * order of the arithmetic or an added rounding can fail a test. Only the locale test touches state
 * outside itself, and it puts that back at its end.
 */
#include "app/modules/pos/catalogue/controllers/pos_product_pricing.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace PosProductPricing;

TEST(PosProductPricing, ReadsTypedNumbersOnly)
{
    // Blanks around a number are dropped, and Arabic-Indic and Persian digits are read like Latin
    // ones. A comma makes the whole text unreadable, so "1,250.00" gives 0 and neither 1 nor 1250.
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"12.5", 12.5}, {"  7 ", 7},   {"-3", -3},      {"+4.25", 4.25}, {".5", 0.5},   {"5.", 5},
        {"1e3", 1000},  {"2E-2", 0.02}, {"١٢٫٥", 12.5}, {"۷", 7}, {"", 0},        {"abc", 0},      {"12,5", 0},   {"1,250.00", 0},
        {"inf", 0},     {"nan", 0},    {"Infinity", 0}, {"-NaN", 0},     {"0x10", 0},   {"12abc", 0},
        // Too large for a double: no number, as a word is.
        {"1e400", 0}, {"-1e400", 0}, {"1e-400", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toDouble(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_FALSE(readNumber(QStringLiteral("abc")));
    EXPECT_FALSE(readNumber(QStringLiteral("")));
    EXPECT_FALSE(readNumber(QStringLiteral("1e400")));
    EXPECT_EQ(readNumber(QStringLiteral("0")), 0.0);
}

TEST(PosProductPricing, ReadingIgnoresTheProcessLocale)
{
    // Qt applications take the user's locale on Unix; a decimal comma must not change prices.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale on this machine";
    // The C locale and Qt's default locale are separate settings of the whole process, so both are
    // switched to German. The checks are EXPECT and not ASSERT, so a failure still reaches the
    // lines that restore them.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(toDouble(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(toDouble(QStringLiteral("12,5")), 0);
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(before);
}

TEST(PosProductPricing, WritesTwoDecimalsFromTheExactValue)
{
    // 2.675 is also stored slightly low and so gives 2.67. 1.0625 is no half at two decimals and
    // goes down. A small negative loses its sign, and what is not finite becomes "0" without
    // decimals.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {115, "115.00"},
        {8.695652173913043, "8.70"},
        {0, "0.00"},
        {-100, "-100.00"},
        // 1.005 is stored as 1.00499999999999989...
        {1.005, "1.00"},
        {2.675, "2.67"},
        // Exact halves round away from zero.
        {0.125, "0.13"},
        {0.375, "0.38"},
        {-0.125, "-0.13"},
        {1.0625, "1.06"},
        {-0.001, "0.00"},
        {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDouble(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(PosProductPricing, ShortNumberTexts)
{
    EXPECT_EQ(shortestText(5), "5.0");
    EXPECT_EQ(shortestText(2.5), "2.5");
    EXPECT_EQ(shortestText(8), "8.0");
    // As many digits are written as are needed to read the same double back.
    EXPECT_EQ(shortestText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(shortestText(1e21), "1e+21");
    EXPECT_EQ(wholeOrTwoDecimals(5), "5");
    EXPECT_EQ(wholeOrTwoDecimals(3), "3");
    EXPECT_EQ(wholeOrTwoDecimals(7.25), "7.25");
    EXPECT_EQ(wholeOrTwoDecimals(7.5), "7.50");
    EXPECT_EQ(wholeOrTwoDecimals(2.5), "2.50");
}

TEST(PosProductPricing, FormulasAndTheirZeroGuards)
{
    EXPECT_EQ(withTax(100, 15), 115);
    // Written as the same division and not as 100, because the comparison is exact and the
    // quotient may differ in its last bit.
    EXPECT_EQ(withoutTax(115, 15), 115 / 1.15);
    EXPECT_EQ(withoutTax(115, 0), 115);
    // A negative rate lowers with tax but never converts back.
    EXPECT_EQ(withTax(100, -5), 95);
    EXPECT_EQ(withoutTax(95, -5), 95);
    EXPECT_EQ(sellFromProfit(100, 20), 120);
    EXPECT_EQ(profitFrom(138 / 1.15, 100), (138 / 1.15 - 100) / 100 * 100);
    // A cost of 0 gives a profit of 0 where the formula would divide by zero.
    EXPECT_EQ(profitFrom(50, 0), 0);
}

TEST(PosProductPricing, VariationValuesKeepUnroundedNumbers)
{
    PosProductVariationValueInput value;
    // 13 with 5 % tax is 12.38095... without it. Rounding that to 12.38 would lead back to 12.999
    // and not to 13, so the unrounded quotient is expected. With no profit set, the selling price
    // equals the cost.
    value.dppIncTax = 13;
    const PosProductVariationValueInput out = variationRule(PriceField::purchaseIncTax, value, 5);
    EXPECT_EQ(out.defaultPurchasePrice, 13 / 1.05);
    EXPECT_EQ(out.defaultSellPrice, 13 / 1.05);
    EXPECT_EQ(out.sellPriceIncTax, withTax(13 / 1.05, 5));
    EXPECT_EQ(out.dppIncTax, 13);

    PosProductVariationValueInput priced;
    // Cost 100 at 15 % tax is 115, with 20 % profit it sells at 120, and 120 with tax is 138. Even
    // the purchase price with tax is filled in, though the field changed is the profit.
    priced.defaultPurchasePrice = 100;
    priced.profitPercent = 20;
    const PosProductVariationValueInput taxed = variationRule(PriceField::profit, priced, 15);
    EXPECT_DOUBLE_EQ(taxed.dppIncTax, 115);
    EXPECT_DOUBLE_EQ(taxed.defaultSellPrice, 120);
    EXPECT_DOUBLE_EQ(taxed.sellPriceIncTax, 138);
    EXPECT_EQ(taxed.profitPercent, 20);
}

} // namespace
