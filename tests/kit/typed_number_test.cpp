/*
 * Turns typed text into numbers through three kit functions and checks what each accepts and gives
 * back. One table of texts drives both kit::typedNumber and kit::typedDecimal, so the two readers
 * are held to the same choice of accepted text and to the same value. A second test checks the
 * normalised text and an exact decimal built from Arabic digits.
 */
#include "kit/typed_number.h"

#include <gtest/gtest.h>

namespace {

struct TypedCase {
    const char *text; // UTF-8
    // nullopt means that the text must be refused, which is different from a text that reads as
    // zero.
    std::optional<double> value;
};

} // namespace

TEST(TypedNumber, ReadsEveryDigitScriptAndRefusesWhatIsNoPlainNumber)
{
    // The bound is tested on both signs: 1e12 and -1e12 are read, 1e13 is refused. A comma is
    // refused rather than guessed at, so "1,5" becomes neither 1.5 nor 15.
    const TypedCase cases[] = {
        // Western, Arabic-Indic and Eastern Arabic-Indic digits, and the Arabic decimal point.
        {"123", 123.0},
        {"١٢٣", 123.0},
        {"۱۲۳", 123.0},
        {"٠١٢٣٤٥٦٧٨٩", 123456789.0},
        {"۰۱۲۳۴۵۶۷۸۹", 123456789.0},
        {"12.50", 12.5},
        {"١٢٫٥٠", 12.5},
        {"١٢.٥", 12.5},
        {"۱۲٫۵", 12.5},
        {"١2٫5", 12.5},
        {"٫٥", 0.5},
        {"7.", 7.0},
        // Blanks around the number, none inside it.
        {"  42 ", 42.0},
        {"\t٣\n", 3.0},
        {"4 2", std::nullopt},
        {"١ ٢", std::nullopt},
        // Signs.
        {"-5", -5.0},
        {"+5", 5.0},
        {"-٣٫٥", -3.5},
        {"--5", std::nullopt},
        {"5-", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        // Exponents: read, within the bound.
        {"1e3", 1000.0},
        {"2.5E-1", 0.25},
        {"١e٣", 1000.0},
        {"1e12", 1e12},
        {"-1e12", -1e12},
        {"1e13", std::nullopt},
        {"1e999", std::nullopt},
        {"1e", std::nullopt},
        {"e3", std::nullopt},
        // Group separators and other notations.
        {"1,000.50", std::nullopt},
        {"1,5", std::nullopt},
        {"١٬٠٠٠", std::nullopt},
        {"1_000", std::nullopt},
        {"0x10", std::nullopt},
        {"0X1A", std::nullopt},
        {"1.2.3", std::nullopt},
        {"١٫٢٫٣", std::nullopt},
        {"12%", std::nullopt},
        {"$5", std::nullopt},
        // Words and the special values.
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"NaN", std::nullopt},
        {"Infinity", std::nullopt},
        {"-inf", std::nullopt},
        // Nothing typed.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {".", std::nullopt},
        {"٫", std::nullopt},
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(kit::typedNumber(text), c.value);
        const std::optional<kit::Decimal> exact = kit::typedDecimal(text);
        // This has to stop the test on a mismatch, because the comparison below dereferences
        // c.value once exact holds something.
        ASSERT_EQ(exact.has_value(), c.value.has_value());
        if (exact) {
            EXPECT_EQ(exact->toDouble(), *c.value);
        }
    }
}

TEST(TypedNumber, GivesTheTextInTheCNotationForExactDecimals)
{
    EXPECT_EQ(kit::typedNumberText(QString::fromUtf8(" ١٢٣٫٤٥ ")), QStringLiteral("123.45"));
    // 0.1 equals 100,000 units, so one unit is a millionth.
    EXPECT_EQ(kit::typedDecimal(QString::fromUtf8("٠٫١")).value(), kit::Decimal::fromUnits(100'000));
}
