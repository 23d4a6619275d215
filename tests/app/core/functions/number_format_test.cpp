#include "app/core/functions/number_format.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(NumberFormat, AmountsQuantitiesAndGrouping)
{
    struct Case {
        double value;
        const char *fixed;
        const char *grouped;
        const char *quantity;
    } cases[] = {
        {0, "0.00", "0.00", "0.0"},
        {4, "4.00", "4.00", "4.0"},
        {2.5, "2.50", "2.50", "2.5"},
        {0.125, "0.13", "0.13", "0.125"},
        {-0.125, "-0.13", "-0.13", "-0.125"},
        {-0.001, "0.00", "0.00", "-0.001"},
        {1234567.891, "1234567.89", "1,234,567.89", "1234567.891"},
        {-1000, "-1000.00", "-1,000.00", "-1000.0"},
        {999.995, "1000.00", "1,000.00", "999.995"},
        // Rounded as written, not as the binary value below the half: 10 % of 1.05, of 3 x 1.65.
        {0.105, "0.11", "0.11", "0.105"},
        {0.49499999999999994, "0.50", "0.50", "0.49499999999999994"},
    };
    // The texts never follow the process locale.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    for (const Case &c : cases) {
        EXPECT_EQ(numbers::fixed2(c.value), c.fixed) << c.value;
        EXPECT_EQ(numbers::grouped2(c.value), c.grouped) << c.value;
        EXPECT_EQ(numbers::quantity(c.value), c.quantity) << c.value;
    }
    QLocale::setDefault(QLocale::c());
}

// A sign stays beside its number in right-to-left text (one left-to-right isolate around both),
// and an amount that reads as zero carries none.
TEST(NumberFormat, SignsKeptWithTheirNumbers)
{
    const QString lri(QChar(0x2066));
    const QString pdi(QChar(0x2069));
    struct Case {
        const char *sign;
        const char *amount;
        QString shown;
    } cases[] = {
        {"-", "3.63", lri + "-3.63" + pdi},
        {"+ ", "2.00", lri + "+ 2.00" + pdi},
        {"-", "0.00", "0.00"},
        {"-", "0", "0"},
        {"-", "1,000.00", lri + "-1,000.00" + pdi},
        {"-", "0.05", lri + "-0.05" + pdi},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numbers::withSign(QString::fromLatin1(c.sign), QString::fromLatin1(c.amount)), c.shown) << c.sign << c.amount;

    EXPECT_EQ(numbers::signed2(-3.63), lri + "-3.63" + pdi);
    EXPECT_EQ(numbers::signed2(3.63), "3.63");
    EXPECT_EQ(numbers::signed2(-0.001), "0.00");

    struct Grouped {
        double value;
        QString shown;
    } grouped[] = {
        {-1500, lri + "-1,500.00" + pdi},
        {-1234567.891, lri + "-1,234,567.89" + pdi},
        {1500, "1,500.00"},
        {-0.004, "0.00"},
        {-0.05, lri + "-0.05" + pdi},
    };
    for (const Grouped &c : grouped)
        EXPECT_EQ(numbers::signedGrouped2(c.value), c.shown) << c.value;
}

// A whole number typed into a date's spin box: any script's digits; anything else keeps what
// the box held.
TEST(NumberFormat, TypedWholeNumbers)
{
    const struct {
        QString typed;
        int read;
    } cases[] = {
        {"2026", 2026}, {QString::fromUtf8("٢٠٢٦"), 2026}, {QString::fromUtf8("۱۲"), 12}, {" 7 ", 7},
        {"2,026", -1},  {QString::fromUtf8("٢٬٠٢٦"), -1},    {"12.5", -1},                 {"", -1},
        {"abc", -1},    {"99999999999", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberFormat::typedWhole(c.typed, -1), c.read) << c.typed.toStdString();
}

} // namespace
