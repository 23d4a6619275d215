/*
 * Checks how the sales history pages, filters, refreshes, deletes and opens sales against a
 * scripted server. Tests of paging, filters and load errors use the fixture's own PosHistoryLogic.
 * Those that need the owner's side, such as the submit status, the invoice position or the
 * printing layout, go through sale->history(). Both send their requests to the same test server,
 * whose record of requests shows what was asked and in which order. Replies have to be scripted
 * before the call that fetches them.
 */
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "support/pos_fixture.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

kit::Json saleJson(qint64 id, const char *status = "draft")
{
    // Draft is the default because a loaded sale has to be a draft to be deleted; the tests pass
    // another status to see a refusal.
    return {{"id", id}, {"invoice_no", "INV-" + std::to_string(id)}, {"status", status}, {"final_total", 10}};
}

// `count` sales numbered from `first`.
kit::Json page(int first, int count)
{
    kit::Json list = kit::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(saleJson(first + i));
    return list;
}

class PosSalesHistoryTest : public test::PosFixture
{
protected:
    PosSalesHistoryTest()
    {
        // The register reply is scripted before the engine starts, so it is there for whatever the
        // engine asks on the way up.
        serveOpenRegister();
        startEngine();
    }
    // Page n of the list holds sizes[n - 1] sales (none past the end).
    void serveSalesPages(QList<int> sizes, int delayMs = 0)
    {
        // Captured by copy, because the handler runs after this function has returned.
        server.on("GET", "/api/pos/v1/sales", [sizes, delayMs](const test::RecordedRequest &request) {
            const int n = QUrlQuery(request.query).queryItemValue(QStringLiteral("page")).toInt();
            const int count = n >= 1 && n <= sizes.size() ? sizes[n - 1] : 0;
            test::ScriptedReply reply;
            reply.delayMs = delayMs;
            // Ids start at 1 on page 1 and at 101 on page 2, so an id shows which page a sale came
            // from.
            reply.body = kit::dumpJson({{"success", true}, {"data", page((n - 1) * 100 + 1, count)}});
            return reply;
        });
    }
    // The history part on its own, for what only it does; the cashier controller's own
    // history shows what its owner makes of it (its status, the invoice position, the layout).
    PosHistoryLogic history{kit::Container::instance()};

    QStringList pagesAsked() const
    {
        QStringList pages;
        for (const test::RecordedRequest &r : requestsTo("GET", "/sales"))
            pages << QUrlQuery(r.query).queryItemValue(QStringLiteral("page"));
        return pages;
    }
};

TEST_F(PosSalesHistoryTest, AFullPageAdvancesAShortOrEmptyPageStopsARefreshRestarts)
{
    serveSalesPages({20, 0});
    test::run(history.loadSalesList(true));
    EXPECT_EQ(history.salesList().size(), 20);
    // The number of the page to ask for next, not of the one just loaded. It advances because 20
    // sales fill a page of per_page=20.
    EXPECT_EQ(history.salesPage(), 2);
    EXPECT_TRUE(history.hasMoreSales());

    history.onScrolled(700, 1000);
    EXPECT_TRUE(pagesAsked() == QStringList{"1"}) << "300 px from the end is not yet near it";
    history.onScrolled(800, 1000);
    // The status alone would not do, as it may still be the success of page 1; the second request
    // must be recorded too.
    ASSERT_TRUE(waitUntil([&] { return history.salesStatus() == StatusRequest::success && pagesAsked().size() == 2; }));
    EXPECT_EQ(pagesAsked(), (QStringList{"1", "2"}));
    EXPECT_FALSE(history.hasMoreSales()) << "an empty page ends the paging";
    EXPECT_EQ(history.salesPage(), 2);
    EXPECT_EQ(history.salesList().size(), 20);

    history.onScrolled(1000, 1000);
    // Gives an unwanted request time to reach the server before the count is checked.
    test::processEvents(50);
    EXPECT_EQ(pagesAsked().size(), 2) << "nothing more to ask for";

    serveSalesPages({7});
    // A refresh asks for page 1 even though paging had ended, and replaces the 20 loaded sales
    // rather than adding to them.
    test::run(history.loadSalesList(true));
    EXPECT_EQ(pagesAsked().last(), "1");
    EXPECT_EQ(history.salesList().size(), 7);
    EXPECT_FALSE(history.hasMoreSales()) << "a short page ends the paging";
    EXPECT_EQ(history.salesPage(), 1);
}

TEST_F(PosSalesHistoryTest, TheQueryKeepsItsOrderAndSendsOnlyTheFiltersSet)
{
    serveSalesPages({1});
    test::run(history.loadSalesList(true));
    EXPECT_EQ(requestsTo("GET", "/sales").last().query, "page=1&location_id=1&per_page=20");

    history.setStatusFilter(QStringLiteral("draft"));
    history.setPaymentStatusFilter(QStringLiteral("partial"));
    history.setStartDateFilter(QStringLiteral("2025-01-01"));
    // Not a real date: the space and the slash show that values are percent-encoded, as %20 and
    // %2F.
    history.setEndDateFilter(QStringLiteral("2025 02/01"));
    history.setSalesSearchText(QStringLiteral("never sent"));
    test::run(history.loadSalesList(true));
    EXPECT_EQ(requestsTo("GET", "/sales").last().query,
              "page=1&location_id=1&status=draft&payment_status=partial&start_date=2025-01-01&end_date=2025%2002%2F01&per_page=20");
}

TEST_F(PosSalesHistoryTest, OnlyAPlainFailureRaisesASnackbar)
{
    struct Case {
        int status;
        const char *body;
        StatusRequest expected;
        const char *message;  // none: no snackbar
    } cases[] = {
        {200, R"({"success":false})", StatusRequest::failure, "failed_to_load_sales"},
        {500, "{}", StatusRequest::serverfailure, nullptr},
        {403, "{}", StatusRequest::forbidden, nullptr},
    };
    for (const Case &c : cases) {
        answer("GET", "/sales", kit::parseJson(c.body).value(), c.status);
        // Each case must be judged by its own notices; the snackbar of the first would otherwise
        // fail the silent ones.
        notices.clear();
        test::run(history.loadSalesList(true));
        EXPECT_EQ(history.salesStatus(), c.expected) << c.body;
        if (c.message)
            EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", c.message));
        else
            EXPECT_TRUE(notices.notices().isEmpty()) << c.status;
    }
}

TEST_F(PosSalesHistoryTest, ARefreshDropsTheReplyOfAPageStillOnItsWay)
{
    serveSalesPages({20, 20});
    test::run(history.loadSalesList(true));
    serveSalesPages({20, 20}, 300);
    // Kept without waiting for it, so the refresh below can overtake it.
    auto stale = history.loadSalesList(false);   // page 2, slow
    serveSalesPages({3});
    test::run(history.loadSalesList(true));      // the new filters' page 1
    // The older load must run to its end before the checks, since only then has it had its chance
    // to write. Had its page been appended, the list would hold 3 + 20 = 23 sales.
    test::run(std::move(stale));
    EXPECT_EQ(history.salesList().size(), 3) << "the old page 2 must not land under the new list";
    EXPECT_EQ(history.salesList().first().id, 1);
    EXPECT_EQ(history.salesStatus(), StatusRequest::success);
}

TEST_F(PosSalesHistoryTest, DeletingNeedsTheServersYesAndADraft)
{
    answer("GET", "/sales", envelope({saleJson(5), saleJson(6, "final")}));
    test::run(sale->history()->loadSalesList(true));
    answer("GET", "/sales/5", envelope(saleJson(5)));
    // Selects sale 5, so the check after its deletion has a selection to see cleared.
    test::run(sale->history()->loadSaleDetails(5));
    ASSERT_TRUE(sale->history()->selectedSale());

    answer("DELETE", "/sales/5", {{"success", false}, {"message", "Sale has payments"}}, 422);
    EXPECT_FALSE(test::run(sale->history()->deleteSale(5)));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "Sale has payments"));
    EXPECT_EQ(sale->history()->salesList().size(), 2) << "a refused deletion keeps the sale";
    EXPECT_EQ(sale->submitStatus(), StatusRequest::failure);

    // Sale 6 is loaded as final, so it is refused from the list's own data without asking the
    // server.
    EXPECT_FALSE(test::run(sale->history()->deleteSale(6)));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "permission_denied"));
    EXPECT_TRUE(requestsTo("DELETE", "/sales/6").isEmpty()) << "a final sale is never sent for deletion";

    answer("DELETE", "/sales/5", {{"success", true}});
    EXPECT_TRUE(test::run(sale->history()->deleteSale(5)));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success_title", "sale_deleted_successfully"));
    ASSERT_EQ(sale->history()->salesList().size(), 1);
    EXPECT_EQ(sale->history()->salesList().first().id, 6);
    EXPECT_FALSE(sale->history()->selectedSale()) << "the deleted sale was selected";

    // This reply says yes with a status text instead of a success flag, and that counts too. Sale
    // 99 is not in the list, so there is no loaded status to refuse it by, and the list keeps its
    // one sale.
    answer("DELETE", "/sales/99", {{"status", "success"}});
    EXPECT_TRUE(test::run(sale->history()->deleteSale(99))) << "a sale that is not loaded";
    EXPECT_EQ(sale->history()->salesList().size(), 1);
}

TEST_F(PosSalesHistoryTest, DetailsOnAnEmptyListLoadPageOneFirst)
{
    serveSalesPages({0});
    test::run(sale->history()->loadSalesList(true));
    ASSERT_TRUE(sale->history()->salesList().isEmpty());
    // Forgets the request that returned the empty list, so pagesAsked shows just what loading the
    // details causes.
    server.clearRequests();
    serveSalesPages({20});
    answer("GET", "/sales/3", envelope(saleJson(3)));
    test::run(sale->history()->loadSaleDetails(3));
    EXPECT_EQ(pagesAsked(), QStringList{"1"});
    ASSERT_TRUE(sale->history()->selectedSale());
    EXPECT_EQ(sale->history()->selectedSale()->id, 3);
    // Zero-based: page 1 holds the ids 1 to 20, so sale 3 is at index 2. This is why the list has
    // to be there before the position can be found.
    EXPECT_EQ(sale->invoicePosition(), 2);
    EXPECT_EQ(sale->history()->saleDetailsStatus(), StatusRequest::success);

    answer("GET", "/sales/400", envelope(saleJson(400)));
    test::run(sale->history()->loadSaleDetails(400));
    EXPECT_EQ(sale->invoicePosition(), -1) << "not on the loaded pages";
    EXPECT_EQ(pagesAsked().size(), 1) << "a loaded list is not fetched again";

    answer("GET", "/sales/8", {{"success", false}});
    test::run(sale->history()->loadSaleDetails(8));
    EXPECT_EQ(sale->history()->saleDetailsStatus(), StatusRequest::failure);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "failed_to_load_sale_details"));
    EXPECT_EQ(sale->history()->selectedSale()->id, 400) << "a failure keeps the selected sale";
}

TEST_F(PosSalesHistoryTest, ReceiptAndInvoiceLayout)
{
    answer("GET", "/sales/4/receipt", {{"success", true}, {"receipt", {{"lines", 3}}}});
    test::run(sale->history()->loadReceipt(4));
    EXPECT_EQ(sale->history()->receiptStatus(), StatusRequest::success);
    // receiptData holds the object under "receipt", not the whole reply.
    EXPECT_EQ((*sale->history()->receiptData())["lines"], 3);

    // The body has no success flag; status 200 with data is enough for the layout to be accepted.
    server.on("GET", "/api/pos/v1/invoice-layout", 200, R"({"data":{"id":2,"name":"Shop"}})");
    test::run(sale->history()->loadInvoiceLayout(1));
    EXPECT_EQ(sale->history()->invoiceLayoutStatus(), StatusRequest::success);
    ASSERT_TRUE(sale->printing()->invoiceLayout());
    EXPECT_EQ(sale->printing()->invoiceLayout()->name, "Shop");

    // Makes the final check cover the failed layout load alone, which is expected to stay silent.
    notices.clear();
    server.on("GET", "/api/pos/v1/invoice-layout", 404, "{}");
    test::run(sale->history()->loadInvoiceLayout(1));
    EXPECT_EQ(sale->history()->invoiceLayoutStatus(), StatusRequest::failure);
    EXPECT_EQ(sale->printing()->invoiceLayout()->name, "Shop") << "the last layout stays";
    EXPECT_TRUE(notices.notices().isEmpty());
}

} // namespace
