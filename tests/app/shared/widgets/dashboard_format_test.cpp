// The texts, signs and icons of the dashboard controls and transaction rows.
#include "app/shared/widgets/dashboard_format.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(DashboardFormat, AmountsAndCompactFigures)
{
    const struct {
        double value;
        const char *amount;   // "#,##0.00"
        const char *compact2; // compact, two decimals
        // Trailing zeros are dropped here but kept with two decimals: 1200 gives 1.2K against
        // 1.20K.
        const char *compact;  // compact, three significant digits
    } cases[] = {
        {0, "0.00", "0.00", "0"},
        {12, "12.00", "12.00", "12"},
        {12.5, "12.50", "12.50", "12.5"},
        {999.999, "1,000.00", "1.00K", "1K"},
        {1234.5, "1,234.50", "1.23K", "1.23K"},
        {1200, "1,200.00", "1.20K", "1.2K"},
        {12000, "12,000.00", "12.00K", "12K"},
        {999999, "999,999.00", "1.00M", "1M"},
        {1234567.891, "1,234,567.89", "1.23M", "1.23M"},
        {2.5e9, "2,500,000,000.00", "2.50B", "2.5B"},
        {-4321, "-4,321.00", "-4.32K", "-4.32K"},
        {-0.001, "0.00", "0.00", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formats::amount(c.value), QString::fromUtf8(c.amount));
        EXPECT_EQ(formats::compact(c.value, 2), QString::fromUtf8(c.compact2));
        EXPECT_EQ(formats::compact(c.value), QString::fromUtf8(c.compact));
    }
}

// Each sign stays beside its figure (one left-to-right run), a negative figure keeps its own
// minus, expenses carry the opposite sign, and a figure that reads as zero carries none.
TEST(DashboardFormat, BalanceCardSigns)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Without them a leading sign could
    // be drawn on the other side of its digits in right-to-left text.
    const auto run = [](const char *text) { return QChar(0x2066) + QString::fromUtf8(text) + QChar(0x2069); };
    const struct {
        // The input is already formatted, so sign and zero have to be read from the text itself;
        // 0.00 comes back without the isolate marks as well.
        const char *text;
        QString income, expenses, profit;
    } cases[] = {
        {"1.23K", run("+1.23K"), run("-1.23K"), run("+1.23K")},
        {"-500.00", run("-500.00"), run("+500.00"), run("-500.00")},
        {"0.00", "0.00", "0.00", "0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(formats::incomeText(text), c.income);
        EXPECT_EQ(formats::expensesText(text), c.expenses);
        EXPECT_EQ(formats::profitText(text), c.profit);
    }
}

// Icon and colour follow the type; the sign follows the income flag.
TEST(DashboardFormat, RecentInvoiceRows)
{
    const auto run = [](const char *text) { return QChar(0x2066) + QString::fromUtf8(text) + QChar(0x2069); };
    // Type and flag are crossed on purpose: a "sell" that is not income keeps the upward arrow but
    // reads "- 10.00". The type match is case-sensitive, so "Sell" is treated like any non-sale,
    // as is an empty type.
    const struct {
        const char *type;
        bool income;
        double amount;
        const char *icon;
        bool sale;
        QString text;
    } cases[] = {
        {"sell", true, 1234.5, "arrow_upward", true, run("+ 1,234.50")},
        {"purchase", true, 0, "arrow_downward", false, "0.00"},
        {"sell", false, 10, "arrow_upward", true, run("- 10.00")},
        {"Sell", false, 10, "arrow_downward", false, run("- 10.00")},
        {"", false, 0.5, "arrow_downward", false, run("- 0.50")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const QString type = QString::fromUtf8(c.type);
        EXPECT_EQ(formats::invoiceIcon(type), QString::fromUtf8(c.icon));
        EXPECT_EQ(formats::isSale(type), c.sale);
        EXPECT_EQ(formats::invoiceAmount(c.income, c.amount), c.text);
    }
}

TEST(DashboardFormat, TransactionRowsAndChartTexts)
{
    // The income row carries the downward icon.
    EXPECT_EQ(formats::transactionIcon(true), QStringLiteral("trending_down"));
    EXPECT_EQ(formats::transactionIcon(false), QStringLiteral("trending_up"));
    EXPECT_EQ(formats::transactionAmount(1234.5), QStringLiteral("1,234.50 ر.س"));
    // Only the day and the Arabic month name are shown; an invalid date-time gives an empty text.
    EXPECT_EQ(formats::transactionDate(QDateTime(QDate(2026, 3, 5), QTime(10, 0))), QStringLiteral("5 مارس"));
    EXPECT_EQ(formats::transactionDate(QDateTime()), QString());

    EXPECT_EQ(formats::chartAxisLabel(12000), QStringLiteral("SAR 12K"));
    EXPECT_EQ(formats::chartAxisLabel(0), QStringLiteral("SAR 0"));
    // Unlike the axis label, the tooltip neither shortens nor groups its figure: 1200 stays 1200,
    // where the axis turns 12000 into 12K.
    EXPECT_EQ(formats::chartTooltip(QStringLiteral("March"), 1200), QStringLiteral("March : 1200 SAR"));
    EXPECT_EQ(formats::chartTooltip(QStringLiteral("مارس"), 99.5), QStringLiteral("مارس : 99.5 SAR"));
}

} // namespace
