// The dashboard readers: strict keys fail the whole reading, the performance metrics are lenient.
#include "app/data/models/accounting/dashboard/dashboard_models.h"

#include <gtest/gtest.h>

namespace {

// The baseline for both tests: a reply that reads without error, holding one record in each list.
// The failure cases change one value of it at a time, so their pointers depend on these keys and
// on index 0 existing in the lists.
kit::Json validDashboard()
{
    return kit::parseJson(R"({
      "header_stats": {"total_balance": 1234.5, "total_income": 2000, "total_expenses": 765.5, "total_profit": -10},
      "quick_stats": {"total_invoices_count": 12, "outstanding_debts": 1500.25, "active_customers_count": 3, "due_zakat": 40},
      "recent_transactions": [{"title": "Rent", "category": "salary", "amount": 50, "date": "2026-03-05", "is_income": false}],
      "recent_invoices": [{"type": "sell", "title": "INV-1", "subtitle": "Ali", "amount": 99.5, "is_income": true}],
      "performance_chart": [{"month_key": "month_3", "revenue": 1200, "expenses": 300.5}],
      "performance_metrics": {"performance_this_month_text": "75%", "performance_this_month_progress": 0.75}
    })").value();
}

TEST(DashboardModel, ReadsEveryRecord)
{
    const DashboardModel model = DashboardModel::fromJson(validDashboard());
    EXPECT_DOUBLE_EQ(model.headerStats.totalBalance, 1234.5);
    // A loss is a valid reading; totals are not held to zero or above.
    EXPECT_DOUBLE_EQ(model.headerStats.totalProfit, -10);
    EXPECT_EQ(model.quickStats.totalInvoicesCount, 12);
    EXPECT_EQ(model.quickStats.dueZakat, 40);
    // A fatal size check comes before each index, so a reader that drops a record fails here
    // instead of reading past the end of the list.
    ASSERT_EQ(model.recentTransactions.size(), 1);
    EXPECT_EQ(model.recentTransactions[0].date.date(), QDate(2026, 3, 5));
    ASSERT_EQ(model.recentInvoices.size(), 1);
    EXPECT_TRUE(model.recentInvoices[0].isIncome);
    ASSERT_EQ(model.performanceChart.size(), 1);
    EXPECT_EQ(model.performanceChart[0].monthKey, QStringLiteral("month_3"));
    EXPECT_EQ(model.performanceMetrics.performanceThisMonthText, QStringLiteral("75%"));
    // Absent metrics take their defaults.
    EXPECT_EQ(model.performanceMetrics.newCustomersThisMonthText, QStringLiteral("0"));
    EXPECT_EQ(model.performanceMetrics.paidInvoicesPercentageText, QStringLiteral("0%"));
    EXPECT_DOUBLE_EQ(model.performanceMetrics.paidInvoicesPercentageProgress, 0);
}

// This reader reports failure by throwing DashboardReadError, not through an empty optional, so
// one bad field leaves no partly filled model behind.
TEST(DashboardModel, AStrictFieldOfTheWrongKindFailsTheWholeReading)
{
    // Lenient does not mean unchecked: a metric may be absent or null, yet a metric text sent as
    // the number 5 still fails. Reals accept integers, so a balance of 100 reads, but due_zakat is
    // a whole number and 12.5 fails. An empty list is fine where an object in place of the list is
    // not.
    const struct {
        const char *what;
        const char *pointer; // JSON pointer of the value replaced
        const char *value;   // JSON text, or nullptr to remove the key
        bool fails;
    } cases[] = {
        {"due_zakat as a fraction", "/quick_stats/due_zakat", "12.5", true},
        {"a count sent as text", "/quick_stats/total_invoices_count", R"("12")", true},
        {"a balance sent as text", "/header_stats/total_balance", R"("1.0")", true},
        {"a missing balance", "/header_stats/total_income", nullptr, true},
        {"a null profit", "/header_stats/total_profit", "null", true},
        {"is_income as 1", "/recent_transactions/0/is_income", "1", true},
        {"a date that does not parse", "/recent_transactions/0/date", R"("yesterday")", true},
        {"a date-time", "/recent_transactions/0/date", R"("2026-03-05T10:20:30Z")", false},
        {"an invoice that is not an object", "/recent_invoices/0", R"("INV")", true},
        {"recent_transactions empty", "/recent_transactions", "[]", false},
        {"performance_chart not an array", "/performance_chart", "{}", true},
        {"metrics empty", "/performance_metrics", "{}", false},
        {"a metric text of another kind", "/performance_metrics/new_customers_this_month_text", "5", true},
        {"a null metric progress", "/performance_metrics/performance_this_month_progress", "null", false},
        {"an integer balance", "/header_stats/total_balance", "100", false},
        {"outstanding debts as an integer", "/quick_stats/outstanding_debts", "7", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh baseline, so an edit made by one case can't cause the
        // failure expected of the next.
        kit::Json json = validDashboard();
        const kit::Json::json_pointer pointer(c.pointer);
        // Assigning through the pointer replaces the value or adds the key when the baseline lacks
        // it, as with new_customers_this_month_text. Removal has to go through the parent: for
        // /header_stats/total_income the parent is /header_stats and the erased key is
        // total_income.
        if (c.value)
            json[pointer] = kit::parseJson(QByteArray(c.value)).value();
        else
            json[pointer.parent_pointer()].erase(pointer.back());
        // The expected exception type is exact, so an error escaping from the JSON library itself
        // would not satisfy a failing case.
        if (c.fails)
            EXPECT_THROW(DashboardModel::fromJson(json), DashboardReadError);
        else
            EXPECT_NO_THROW(DashboardModel::fromJson(json));
    }
}

} // namespace
