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

} // namespace
