// Product management, returns, expenses and reports: each family's own way of reading.
#include "app/data/repositories/pos/pos_expense_repository.h"
#include "app/data/repositories/pos/pos_product_management_repository.h"
#include "app/data/repositories/pos/pos_report_repository.h"
#include "app/data/repositories/pos/pos_return_repository.h"
#include "pos_remote_fixture.h"

using kit::Json;

namespace {

// The server, the answer() helper and the surroundings come from the base fixture, which is built
// before these repositories. Each answer() call sets the reply for one method and path, and tests
// set it again to go through several replies on the same path.
class PosBackOfficeDataTest : public PosRemoteTest
{
protected:
    PosProductManagementRepository products;
    PosReturnRepository returns;
    PosExpenseRepository expenses;
    PosReportRepository reports;
};

// ---- Product management ---------------------------------------------------------------

TEST_F(PosBackOfficeDataTest, ProductFormLoadsReadDataOrTheWholeReply)
{
    // Both shapes must give the same form: the units inside "data", or at the top level when there
    // is no "data". The second also says "status": "error" and is read all the same, so this
    // family does not judge the envelope.
    for (const char *reply : {R"({"success":true,"data":{"units":[{"id":1,"name":"Pcs"}]}})",
                              R"({"units":[{"id":1,"name":"Pcs"}],"status":"error"})"}) {
        answer("GET", "/api/pos/v1/product-management/form-data", reply);
        const auto form = test::run(products.getFormData());
        ASSERT_TRUE(form.isSuccess()) << reply;
        // ASSERT, because the next line takes the first element.
        ASSERT_EQ(form.value().units.size(), 1) << reply;
        EXPECT_EQ(form.value().units[0].name, QStringLiteral("Pcs"));
    }
    test::LogCapture log;
    // Text where a list belongs. The reply cannot be parsed, which gives a failure and a log line
    // that names the method.
    answer("GET", "/api/pos/v1/product-management/form-data", R"({"units":"Pcs"})");
    EXPECT_EQ(test::run(products.getFormData()).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.product_management_remote: getFormData parse error: ")));

    answer("GET", "/api/pos/v1/product-management/42/edit-data", R"({"data":{"product":{"id":42,"name":"Tea"}}})");
    const auto edit = test::run(products.getEditData(42));
    ASSERT_TRUE(edit.isSuccess());
    EXPECT_EQ(edit.value().product.name, QStringLiteral("Tea"));
    // The same for the product: without "data" the whole reply is read, and there "product" is
    // text and not an object.
    answer("GET", "/api/pos/v1/product-management/42/edit-data", R"({"product":"Tea"})");
    EXPECT_EQ(test::run(products.getEditData(42)).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.product_management_remote: getEditData parse error: ")));
}

// Writes and checks are not turned into a model. The caller gets the reply as it came, including a
// refusal with 422, and has to read `success` and `message` itself.
TEST_F(PosBackOfficeDataTest, ProductWritesAndChecksHandTheReplyOn)
{
    PosProductSaveRequest request;
    request.name = QStringLiteral("Tea");
    request.sku = QStringLiteral("T-1");

    answer("POST", "/api/pos/v1/product-management", 422, R"({"success":false,"message":"sku taken"})");
    const auto created = test::run(products.createProduct(request));
    ASSERT_TRUE(created.isSuccess());
    EXPECT_EQ(created.value()["message"], "sku taken");
    // Compared byte by byte, so the order of the keys counts as well.
    EXPECT_EQ(server.lastRequest().body, kit::dumpJson(request.toCreateJson()));

    answer("PUT", "/api/pos/v1/product-management/42", R"({"success":true})");
    ASSERT_TRUE(test::run(products.updateProduct(42, request)).isSuccess());
    // Creating and updating serialize the same request in two different ways, each through its own
    // method.
    EXPECT_EQ(server.lastRequest().body, kit::dumpJson(request.toUpdateJson()));

    answer("POST", "/api/pos/v1/product-management/check-name", R"({"data":{"exists":true}})");
    // The reply is not unwrapped: the answer is still below "data".
    EXPECT_EQ(test::run(products.checkName(QStringLiteral("Tea"))).value()["data"]["exists"], true);
    EXPECT_EQ(server.lastRequest().body, QByteArray(R"({"name":"Tea"})"));
    answer("POST", "/api/pos/v1/product-management/check-sku", R"({"exists":false})");
    ASSERT_TRUE(test::run(products.checkSku(42, QStringLiteral("T-1"))).isSuccess());
    // The product's id goes along with the code to check. It is the first argument of the call but
    // the second key of the body.
    EXPECT_EQ(server.lastRequest().body, QByteArray(R"({"sku":"T-1","product_id":42})"));
    answer("POST", "/api/pos/v1/product-management/validate-variation-skus", 500, "{}");
    // A 500 does not come through as a reply, in contrast to the 422 at the top.
    EXPECT_EQ(test::run(products.validateVariationSkus(Json::array())).failure(), StatusRequest::serverfailure);
}

// ---- Returns -------------------------------------------------------------------------

TEST_F(PosBackOfficeDataTest, ReturnValidationNeedsTheInvoice)
{
    answer("GET", "/api/pos/v1/sales/validate-return/INV-1001",
           R"({"status":"success","data":{"id":3,"invoice_no":"INV-1001","final_total":40,"sell_lines":[{"id":8,"product_id":1,"variation_id":2,"quantity":2}]}})");
    const auto sale = test::run(returns.validateReturn(QStringLiteral("INV-1001"), 3));
    ASSERT_TRUE(sale.isSuccess());
    EXPECT_EQ(sale.value().invoiceNo, QStringLiteral("INV-1001"));
    EXPECT_EQ(sale.value().sellLines.size(), 1);
    // The invoice number is part of the path, the location a query parameter.
    EXPECT_EQ(server.lastRequest().target, QStringLiteral("/api/pos/v1/sales/validate-return/INV-1001?location_id=3"));

    test::LogCapture log;
    // A reply without an invoice and an outright refusal both fail, even though the first one says
    // "success". These are ordinary outcomes, so nothing is logged for them.
    for (const char *reply : {R"({"status":"success"})", R"({"success":false,"message":"not found"})"}) {
        answer("GET", "/api/pos/v1/sales/validate-return/INV-1001", reply);
        EXPECT_EQ(test::run(returns.validateReturn(QStringLiteral("INV-1001"), 3)).failure(), StatusRequest::failure) << reply;
    }
    EXPECT_FALSE(log.contains(QStringLiteral("qalvorin.pos.return_remote:")));
    // Here the data is present but its lines are text, so parsing fails and that is logged. The
    // failure value is the same, and only the log tells the cases apart.
    answer("GET", "/api/pos/v1/sales/validate-return/INV-1001", R"({"success":true,"data":{"sell_lines":"none"}})");
    EXPECT_EQ(test::run(returns.validateReturn(QStringLiteral("INV-1001"), 3)).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.return_remote: Error parsing return validation: ")));
}

// For these calls the envelope decides. It passes with "status": "success" or with "success":
// true, and then the complete reply is returned, envelope included.
TEST_F(PosBackOfficeDataTest, EnvelopeOnlyReturnRepliesComeWhole)
{
    PosReturnRequestModel request;
    request.transactionId = 3;
    request.locationId = 1;
    answer("POST", "/api/pos/v1/sell-returns", R"({"status":"success","message":"Returned"})");
    const auto done = test::run(returns.processReturn(request));
    ASSERT_TRUE(done.isSuccess());
    EXPECT_EQ(done.value()["message"], "Returned");
    EXPECT_EQ(server.lastRequest().body, kit::dumpJson(request.toJson()));

    answer("GET", "/api/pos/v1/sell-returns/8", R"({"success":true,"data":{"id":8}})");
    // The id is read through "data", as the reply was not unwrapped.
    EXPECT_EQ(test::run(returns.getReturnDetails(8)).value()["data"]["id"], 8);
    answer("GET", "/api/pos/v1/sell-returns/create-data", R"({"success":true})");
    EXPECT_TRUE(test::run(returns.getDirectReturnCreateData()).isSuccess());

    test::LogCapture log;
    // A 422 is a failure here, since the envelope says false. The product writes hand the same
    // kind of reply on as a success, so callers of the two families cannot be treated alike.
    answer("POST", "/api/pos/v1/sell-returns", 422, R"({"success":false,"message":"qty"})");
    EXPECT_EQ(test::run(returns.processReturn(request)).failure(), StatusRequest::failure);
    // The status word alone is enough to refuse, even with a "data" object present.
    answer("GET", "/api/pos/v1/sell-returns/create-data", R"({"status":"failed","data":{}})");
    EXPECT_EQ(test::run(returns.getDirectReturnCreateData()).failure(), StatusRequest::failure);
    // A refusal by the server is not a parse error and leaves no log line.
    EXPECT_FALSE(log.contains(QStringLiteral("qalvorin.pos.return_remote:")));
}

TEST_F(PosBackOfficeDataTest, ReturnListsRowsAndInvoiceSearch)
{
    // The rows sit two levels down, as in a paged reply.
    answer("GET", "/api/pos/v1/sell-returns", R"({"data":{"data":[{"id":1,"invoice_no":"R1"},{"id":2,"invoice_no":"R2"}]}})");
    const auto list = test::run(returns.getReturnsList(2));
    ASSERT_TRUE(list.isSuccess());
    EXPECT_EQ(list.value().size(), 2);
    // The argument is the page, and 20 rows per page are asked for without the caller saying so.
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("page=2&per_page=20"));
    // "data" without a list inside is a failure here, not an empty list. The invoice search below
    // is more lenient.
    answer("GET", "/api/pos/v1/sell-returns", R"({"data":{"rows":[]}})");
    EXPECT_EQ(test::run(returns.getReturnsList(1)).failure(), StatusRequest::failure);

    answer("GET", "/api/pos/v1/sell-returns/product-row/55/2", R"({"success":true,"data":{"product_id":1,"variation_id":55,"name":"Tea","unit_price":5}})");
    // The call takes the location first and the variation second, while the path has them the
    // other way round: (2, 55) asks for ".../55/2". Swapped arguments would miss the prepared
    // answer.
    const auto row = test::run(returns.getDirectReturnProductRow(2, 55));
    ASSERT_TRUE(row.isSuccess());
    EXPECT_EQ(row.value().variationId, 55);
    answer("GET", "/api/pos/v1/sell-returns/product-row/55/2", R"({"success":true})");
    EXPECT_EQ(test::run(returns.getDirectReturnProductRow(2, 55)).failure(), StatusRequest::failure);

    answer("GET", "/api/pos/v1/sell-returns/search-invoices", R"({"data":[{"id":1,"invoice_no":"A"}]})");
    // A null term is still sent, as an empty "term=", and not left out.
    const auto found = test::run(returns.searchReturnInvoices(2, QString()));
    ASSERT_TRUE(found.isSuccess());
    // The rows stay plain JSON and are not turned into a model.
    EXPECT_EQ(found.value(), (QList<Json>{Json::parse(R"({"id":1,"invoice_no":"A"})")}));
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("location_id=2&term="));
    // Without "data" there is simply nothing found: a success with an empty list.
    answer("GET", "/api/pos/v1/sell-returns/search-invoices", R"({"success":true})");
    EXPECT_TRUE(test::run(returns.searchReturnInvoices(2, QStringLiteral("A"))).value().isEmpty());

    test::LogCapture log;
    // Present but of the wrong shape is another matter: a row that is not an object, or "data"
    // that is a number. Both fail and both are logged, hence the count of 2 below.
    for (const char *reply : {R"({"data":[5]})", R"({"data":5})"}) {
        answer("GET", "/api/pos/v1/sell-returns/search-invoices", reply);
        EXPECT_EQ(test::run(returns.searchReturnInvoices(2, QStringLiteral("A"))).failure(), StatusRequest::failure) << reply;
    }
    EXPECT_EQ(log.count(QStringLiteral("qalvorin.pos.return_remote: Error parsing search return invoices: ")), 2);
}

// ---- Expenses -------------------------------------------------------------------------

TEST_F(PosBackOfficeDataTest, ExpenseListAndOneExpense)
{
    answer("GET", "/connector/api/expense", R"({"data":{"data":[{"id":1},{"id":2}],"last_page":4}})");
    // The location comes first and the page second, and the address shows them in the reverse
    // order. The page size of 10 is filled in by the client.
    const auto page = test::run(expenses.getExpenses(2, 3));
    ASSERT_TRUE(page.isSuccess());
    EXPECT_EQ(page.value().expenses.size(), 2);
    EXPECT_EQ(page.value().lastPage, 4);
    EXPECT_EQ(server.lastRequest().target, QStringLiteral("/connector/api/expense?page=3&per_page=10&location_id=2"));

    // An expense may come as an object or as a list, from which the first entry is taken: ids 6
    // and 7 give 6. An empty list, an entry that is not an object, and a reply without "data" are
    // failures, even if the id stands at the top level.
    struct Case {
        QByteArray reply;
        std::optional<qint64> id;
    } cases[] = {
        {R"({"data":{"id":5}})", 5},
        {R"({"data":[{"id":6},{"id":7}]})", 6},
        {R"({"data":[]})", std::nullopt},
        {R"({"data":[3]})", std::nullopt},
        {R"({"id":5})", std::nullopt},
    };
    test::LogCapture log;
    for (const Case &c : cases) {
        // The path asks for 5 in every round. The id compared below is the one from the reply.
        answer("GET", "/connector/api/expense/5", c.reply);
        const auto expense = test::run(expenses.getExpense(5));
        if (c.id) {
            ASSERT_TRUE(expense.isSuccess()) << c.reply.constData();
            EXPECT_EQ(expense.value().id, *c.id);
        } else {
            EXPECT_EQ(expense.failure(), StatusRequest::failure) << c.reply.constData();
        }
    }
    // None of the three failing shapes counts as a parse error.
    EXPECT_FALSE(log.contains(QStringLiteral("qalvorin.pos.expense_remote:")));
    // The expense itself is an object here, but one of its fields cannot be read, and this time
    // the failure is logged.
    answer("GET", "/connector/api/expense/5", R"({"data":{"id":5,"payment_lines":"cash"}})");
    EXPECT_EQ(test::run(expenses.getExpense(5)).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.expense_remote: Error parsing expense: ")));
}

// Two levels have to be kept apart. The outer result says whether there was a reply that could be
// read; the inner `success` says whether the expense was saved. A refusal with 422 is therefore an
// outer success with an inner false.
TEST_F(PosBackOfficeDataTest, ExpenseCreateOutcome)
{
    // `success` is accepted as the text "1" or the number 1, and the text for the user is taken
    // from "message" or "msg". The third case is a 201 that carries data: it counts as saved
    // although its own `success` says false. A 200 with false and no data does not.
    struct Case {
        int status;
        QByteArray reply;
        bool success;
        QString message;
    } cases[] = {
        {200, R"({"success":"1","message":"Saved"})", true, QStringLiteral("Saved")},
        {200, R"({"success":1,"msg":"Done"})", true, QStringLiteral("Done")},
        {201, R"({"success":false,"data":{"id":3},"message":"Created"})", true, QStringLiteral("Created")},
        {200, R"({"success":false,"message":"No"})", false, QStringLiteral("No")},
        {422, R"({"message":"Invalid","errors":{"final_total":["required"]}})", false, QStringLiteral("Invalid")},
    };
    PosExpenseRequest request;
    request.locationId = 2;
    request.finalTotal = 50;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.constData());
        answer("POST", "/connector/api/expense", c.status, c.reply);
        const auto outcome = test::run(expenses.createExpense(request));
        ASSERT_TRUE(outcome.isSuccess());
        EXPECT_EQ(outcome.value().success, c.success);
        EXPECT_EQ(outcome.value().message, c.message);
    }
    // The last request of the loop. All rounds send the same request, so one comparison covers
    // them.
    EXPECT_EQ(server.lastRequest().body, kit::dumpJson(request.toJson()));
    answer("POST", "/connector/api/expense", 422, R"({"errors":{"amount":["x"]}})");
    const auto refused = test::run(expenses.createExpense(request));
    ASSERT_TRUE(refused.isSuccess());
    // The errors are optional, so their presence is checked before they are dereferenced. They map
    // each field to a list of messages.
    ASSERT_TRUE(refused.value().errors);
    EXPECT_EQ(refused.value().errors->value(QStringLiteral("amount")), QStringList{QStringLiteral("x")});
    // Only here does the outer result fail, since a 500 gives no outcome to read.
    answer("POST", "/connector/api/expense", 500, "{}");
    EXPECT_EQ(test::run(expenses.createExpense(request)).failure(), StatusRequest::serverfailure);
}

// A lookup whose reply holds no list gives an empty list and counts as success, so a form can
// still open. This does not cover damaged entries, which the end of the test shows to be a
// failure.
TEST_F(PosBackOfficeDataTest, ExpenseLookupsFallBackToEmptyLists)
{
    answer("GET", "/connector/api/tax", R"({"data":[{"id":1,"name":"VAT","amount":"15"}]})");
    // The amount arrives as the text "15" and is compared as a number.
    EXPECT_EQ(test::run(expenses.getTaxRates()).value()[0].amount, 15);
    // "data" is an object with no list in it, which is read as no tax rates.
    answer("GET", "/connector/api/tax", R"({"data":{"total":0}})");
    const auto noTaxes = test::run(expenses.getTaxRates());
    ASSERT_TRUE(noTaxes.isSuccess());
    EXPECT_TRUE(noTaxes.value().isEmpty());

    // Three places where the list may be: "cost_centers" at the top, "data" inside "data", and
    // "cost_centers" inside "data". The last also has its id as text.
    for (const char *reply : {R"({"cost_centers":[{"id":1,"name":"HQ"}]})", R"({"data":{"data":[{"id":1,"name":"HQ"}]}})",
                              R"({"data":{"cost_centers":[{"id":"1","name":"HQ"}]}})"}) {
        answer("GET", "/connector/api/cost-center", reply);
        const auto centers = test::run(expenses.getCostCenters());
        ASSERT_TRUE(centers.isSuccess()) << reply;
        ASSERT_EQ(centers.value().size(), 1) << reply;
        EXPECT_EQ(centers.value()[0].name, QStringLiteral("HQ"));
    }

    answer("GET", "/connector/api/user",
           R"({"data":{"data":[{"id":"12","first_name":"Sara"},{"id":3,"username":"omar"},{"id":"x"},{"id":4,"first_name":" ","last_name":"Ali "}]}})");
    const auto users = test::run(expenses.getUsers());
    ASSERT_TRUE(users.isSuccess());
    // No user is dropped, not even the one without a usable id or name.
    ASSERT_EQ(users.value().size(), 4);
    // Ids may be text: "12" gives 12, while "x" below cannot be read and gives 0.
    EXPECT_EQ(users.value()[0].id, 12);
    EXPECT_EQ(users.value()[0].fullName, QStringLiteral("Sara"));
    // Without a first or last name the username is shown.
    EXPECT_EQ(users.value()[1].fullName, QStringLiteral("omar"));
    EXPECT_EQ(users.value()[2].id, 0);
    // With none of the names present the fixed word "User" stands in.
    EXPECT_EQ(users.value()[2].fullName, QStringLiteral("User"));
    // The first name is a blank and the last name "Ali ", and no blanks remain around the joined
    // name.
    EXPECT_EQ(users.value()[3].fullName, QStringLiteral("Ali"));

    answer("GET", "/connector/api/payment-methods-accounts", R"({"data":[{"key":"cash","name":"Cash","account":{"id":"7","name":"Box"}}]})");
    // The id is taken from the nested account, not from the payment method, and is converted from
    // the text "7".
    EXPECT_EQ(test::run(expenses.getPaymentMethodsAccounts()).value()[0].accountId, 7);
    answer("GET", "/connector/api/expense-categories", R"({"data":[{"id":1,"name":"Rent","sub_categories":[{"id":2,"name":"Shop"}]}]})");
    EXPECT_EQ(test::run(expenses.getExpenseCategories()).value().data[0].subCategories.size(), 1);

    test::LogCapture log;
    // One entry that is not an object makes the complete list fail. The good "cash" entry before
    // it is not returned.
    answer("GET", "/connector/api/payment-methods-accounts", R"({"data":[{"key":"cash"},"card"]})");
    EXPECT_EQ(test::run(expenses.getPaymentMethodsAccounts()).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.expense_remote: Error parsing payment methods accounts: ")));
}

// ---- Reports --------------------------------------------------------------------------

TEST_F(PosBackOfficeDataTest, ReportsReadTheirOwnShapes)
{
    answer("GET", "/api/pos/v1/reports/pos-daily-summary", R"({"success":true,"data":{"total_sales":"120.5","total_tax":15}})");
    const auto summary = test::run(reports.getPosDailySummary(2));
    ASSERT_TRUE(summary.isSuccess());
    // Totals are accepted as text: "120.5" reads as 120.5.
    EXPECT_EQ(summary.value().totalSales, 120.5);
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("location_id=2"));
    // The summary follows its envelope: with "status": "error" the total that came along is not
    // used.
    answer("GET", "/api/pos/v1/reports/pos-daily-summary", R"({"status":"error","data":{"total_sales":1}})");
    EXPECT_EQ(test::run(reports.getPosDailySummary(2)).failure(), StatusRequest::failure);

    // First shape: two parallel lists, matched by position. There are three labels but only two
    // sales, so the result has two points and "Wed" is dropped. The second point is "Tue" with
    // 12.5.
    answer("GET", "/api/pos/v1/reports/pos-sales-trend", R"({"data":{"labels":["Mon","Tue","Wed"],"sales":[10,12.5]}})");
    auto trend = test::run(reports.getPosSalesTrend(2));
    ASSERT_TRUE(trend.isSuccess());
    ASSERT_EQ(trend.value().size(), 2);
    EXPECT_EQ(trend.value()[1].date, QStringLiteral("Tue"));
    EXPECT_EQ(trend.value()[1].totalSales, 12.5);
    // Second shape: a list of objects. The amount may be called "total" or "total_sales" and may
    // be text, so "9" gives 9.
    answer("GET", "/api/pos/v1/reports/pos-sales-trend", R"({"data":[{"date":"2024-01-01","total":"9"},{"date":"2024-01-02","total_sales":3}]})");
    trend = test::run(reports.getPosSalesTrend(2));
    ASSERT_TRUE(trend.isSuccess());
    EXPECT_EQ(trend.value()[0].totalSales, 9);
    EXPECT_EQ(trend.value()[1].totalSales, 3);

    test::LogCapture log;
    // A sale that is not a number spoils the trend as a whole, and the error is logged.
    answer("GET", "/api/pos/v1/reports/pos-sales-trend", R"({"data":{"labels":["Mon"],"sales":["lots"]}})");
    EXPECT_EQ(test::run(reports.getPosSalesTrend(2)).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.report_remote: Error parsing sales trend: ")));
    // Neither of the two shapes. This ends as a failure and not as an empty trend.
    answer("GET", "/api/pos/v1/reports/pos-sales-trend", R"({"data":"none"})");
    EXPECT_EQ(test::run(reports.getPosSalesTrend(2)).failure(), StatusRequest::failure);

    answer("GET", "/api/pos/v1/reports/pos-product-performance", R"({"data":[{"variation_id":4,"name":"Tea","total_quantity":"3"}]})");
    const auto best = test::run(reports.getPosProductPerformance(2));
    ASSERT_TRUE(best.isSuccess());
    // The id is filled from "variation_id", and "total_quantity" supplies the quantity sold.
    EXPECT_EQ(best.value()[0].id, 4);
    EXPECT_EQ(best.value()[0].totalQuantitySold, 3);

    answer("GET", "/api/pos/v1/reports/pos-recent-transactions", R"({"data":[{"id":1,"invoice_no":"A"}]})");
    EXPECT_EQ(test::run(reports.getPosRecentTransactions(2)).value().size(), 1);
    // The trend errors above were logged with the same prefix, so the check that nothing is logged
    // needs an empty log.
    log.clear();
    // No "data" is a failure without a log line, although the envelope says success.
    answer("GET", "/api/pos/v1/reports/pos-recent-transactions", R"({"success":true})");
    EXPECT_EQ(test::run(reports.getPosRecentTransactions(2)).failure(), StatusRequest::failure);
    EXPECT_FALSE(log.contains(QStringLiteral("qalvorin.pos.report_remote:")));
    // One row that is not an object fails the complete list, as with the payment methods, and that
    // is logged.
    answer("GET", "/api/pos/v1/reports/pos-recent-transactions", R"({"data":[{"id":1},"x"]})");
    EXPECT_EQ(test::run(reports.getPosRecentTransactions(2)).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.report_remote: Error parsing recent transactions: ")));
}

} // namespace
