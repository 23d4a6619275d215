/*
 * Runs the POS report controller against canned server answers and checks the requests it sends,
 * the status of each report and the texts it prepares for display. The fixture registers four good
 * answers before a test body runs; a test then starts the controller, waits until the expected
 * requests have arrived and no report is loading, and reads the results. Tests that need other
 * answers replace them between the first load and a refresh.
 */
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/office/controllers/pos_report_controller.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

class PosReportTest : public test::PosFixture
{
protected:
    PosReportTest()
    {
        answer("GET", "/reports/pos-daily-summary",
               envelope({{"summary", {{"total_sales", 1234.5}, {"total_tax", 0.125}}}, {"payment_methods", {{{"method", "cash"}, {"total", 100}}}}}));
        answer("GET", "/reports/pos-product-performance", envelope({{{"product_name", "Tea"}, {"total_quantity_sold", 4}, {"total_sales_value", 20}}}));
        // The null for Tue is deliberate: it feeds the check that a missing figure is shown as
        // "0.00".
        answer("GET", "/reports/pos-sales-trend", envelope({{"labels", {"Mon", "Tue"}}, {"sales", {5, nullptr}}}));
        // Three shapes of final_total: a string, a number and an absent key, each with its own
        // expected text.
        answer("GET", "/reports/pos-recent-transactions",
               envelope({{{"invoice_no", "A1"}, {"final_total", "150.00"}}, {{"invoice_no", "A2"}, {"final_total", 99.5}}, {{"invoice_no", "A3"}}}));
    }
    int reportRequests() const
    {
        int n = 0;
        for (const test::RecordedRequest &r : server.requests())
            n += r.path.startsWith("/api/pos/v1/reports/");
        // The comparison adds 1 or 0, so requests to other paths don't disturb the count.
        return n;
    }
    bool allSettled() const
    {
        return ctrl->dailySummaryStatus() != StatusRequest::loading && ctrl->productPerformanceStatus() != StatusRequest::loading
               && ctrl->salesTrendStatus() != StatusRequest::loading && ctrl->recentTransactionsStatus() != StatusRequest::loading;
    }
    // The controller, started; with the POS context at its default location 1, or none (0).
    void start(bool withContext)
    {
        // The context must be in the container before onInit(), which already decides whether to
        // load.
        if (withContext)
            kit::Container::instance().put(std::make_unique<PosController>(), true);
        ctrl = std::make_unique<PosReportController>(kit::Container::instance());
        ctrl->onInit();
    }
    std::unique_ptr<PosReportController> ctrl;
};

TEST_F(PosReportTest, AtStartTheFourLoadInParallelAndShowTheirTexts)
{
    start(true);
    // Both conditions matter: a request is counted on arrival, possibly before the controller has
    // handled its reply.
    ASSERT_TRUE(waitUntil([&] { return reportRequests() == 4 && allSettled(); }));
    for (const test::RecordedRequest &r : server.requests())
        if (r.path.startsWith("/api/pos/v1/reports/")) {
            EXPECT_EQ(r.query, "location_id=1");
        }
    const QVariantMap summary = ctrl->dailySummaryView();
    EXPECT_EQ(summary.value("totalSales"), "1234.50");
    // 0.125 is exact in binary, so this is a true tie; rounding half to even would give "0.12".
    EXPECT_EQ(summary.value("totalTax"), "0.13") << "an exact half goes away from zero";
    EXPECT_EQ(ctrl->productPerformanceView().first().toMap().value("quantityText"), "4.0");
    EXPECT_EQ(ctrl->salesTrendView().last().toMap().value("totalSales"), "0.00");
    const QVariantList recent = ctrl->recentTransactionsView();
    EXPECT_EQ(recent[0].toMap().value("finalTotal"), "150.00") << "a text verbatim";
    EXPECT_EQ(recent[1].toMap().value("finalTotal"), "99.5");
    EXPECT_EQ(recent[2].toMap().value("finalTotal"), "0");
}

TEST_F(PosReportTest, OneFailedReportLeavesTheOthers)
{
    start(true);
    ASSERT_TRUE(waitUntil([&] { return reportRequests() == 4 && allSettled(); }));
    // Here the reply succeeds over HTTP but its data is a string, so the report ends in failure;
    // the 500 below gives serverfailure instead.
    answer("GET", "/reports/pos-sales-trend", {{"success", true}, {"data", "nothing"}});
    answer("GET", "/reports/pos-daily-summary", kit::Json::object(), 500);
    ctrl->refreshAll();
    // The server keeps its earlier requests, so 4 from the start plus 4 from the refresh make 8.
    ASSERT_TRUE(waitUntil([&] { return reportRequests() == 8 && allSettled(); }));
    EXPECT_EQ(ctrl->salesTrendStatus(), StatusRequest::failure);
    EXPECT_EQ(ctrl->salesTrend().size(), 2) << "the data of the last success stays";
    EXPECT_EQ(ctrl->dailySummaryStatus(), StatusRequest::serverfailure);
    EXPECT_EQ(ctrl->productPerformanceStatus(), StatusRequest::success);
    EXPECT_EQ(ctrl->recentTransactionsStatus(), StatusRequest::success);
}

TEST_F(PosReportTest, LocationZeroAtStartSendsNothingButARefreshSendsFour)
{
    start(false);
    // Nothing signals that a request was not sent, so events run briefly to give a wrong one time
    // to appear.
    test::processEvents(50);
    EXPECT_EQ(reportRequests(), 0);
    EXPECT_FALSE(ctrl->hasDailySummary());
    ctrl->refreshAll();
    ASSERT_TRUE(waitUntil([&] { return reportRequests() == 4 && allSettled(); }));
    EXPECT_EQ(server.requests().first().query, "location_id=0");
}

} // namespace
