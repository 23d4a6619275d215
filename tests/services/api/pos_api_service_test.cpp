// The POS client against a real HTTP server: the request line and body of every operation,
// the query encoding, the time limit and the logo upload.
#include "services/api/pos_api_service.h"

#include "kit/preferences_store.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using kit::Json;

namespace {

// Gives each test its own server and an environment that points at it, with a token already
// stored, so requests carry a bearer header unless a test changes the preferences.
class PosApiServiceTest : public ::testing::Test
{
protected:
    // Runs after the members are built, so env's preferences can already be written to here.
    PosApiServiceTest() { env.prefs().setString(QStringLiteral("token"), QStringLiteral("tok-123")); }

    // Must stay above env, whose initialiser asks this server for its address.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
};

// One row of the request table: an operation with fixed arguments, and the request it has to
// produce. The call is stored as a function and not as a started task, so nothing is sent until
// the loop has cleared the server and scripted the reply.
struct Expected {
    const char *operation;
    std::function<QCoro::Task<JsonResult>()> call;
    QString method;
    // The path with its query, exactly as sent. It is compared as one string, so the order of the
    // parameters and their encoding count.
    QString target;
    // Without a value, the request must have an empty body. An operation that sends an empty JSON
    // object says so with Json::object(), as toggleDiscountActive does.
    std::optional<Json> body;
};

// Builds a reply that never comes: the server receives the request and leaves it open, which the
// time limit tests need.
test::ScriptedReply hanging()
{
    test::ScriptedReply reply;
    reply.hang = true;
    return reply;
}

// The keys stand in non-alphabetical order, b before a, so a body that was sorted on its way out
// would no longer match. Being at namespace scope, it can be used in the lambdas below without a
// capture.
const Json kBody = Json::parse(R"({"b":1,"a":"x"})");

// The rows with empty or absent arguments fix rules that differ between operations. An empty
// status is sent by getSalesList as "status=", but getCustomers drops an empty search and
// getProductSuggestions an empty term. getProducts and searchReturnInvoices send "term=" even when
// it is empty. An absent optional argument leaves out its parameter or body key, except for the
// term of getProducts. A change that made these uniform would alter the requests the server sees.
std::vector<Expected> everyOperation()
{
    using P = PosApiService;
    // Argument order and request order are not the same thing. getProductDetails(2, 55) takes the
    // location first but asks for row/55/2, and setBrandPrinterMap(5, 2, 8) takes the brand first
    // but writes location_id 2 before brand_id 5. updateDiscount adds "_method" after the caller's
    // own keys, while the other PUT operations with a body send it as given. In validateReturn the
    // invoice number must stay one path segment, so "A/B?" becomes A%2FB%3F.
    return {
        // Sales and payments
        {"createSale", [] { return P::createSale(kBody); }, "POST", "/api/pos/v1/sales", kBody},
        {"getSalesList all filters",
         [] { return P::getSalesList(2, 3, 20, QStringLiteral("final"), QStringLiteral("due"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31")); },
         "GET", "/api/pos/v1/sales?page=3&location_id=2&status=final&payment_status=due&start_date=2024-01-01&end_date=2024-01-31&per_page=20", {}},
        {"getSalesList bare", [] { return P::getSalesList(2, 1, 200); }, "GET", "/api/pos/v1/sales?page=1&location_id=2&per_page=200", {}},
        {"getSalesList empty status kept", [] { return P::getSalesList(2, 1, 20, QString()); }, "GET",
         "/api/pos/v1/sales?page=1&location_id=2&status=&per_page=20", {}},
        {"getSaleDetails", [] { return P::getSaleDetails(15); }, "GET", "/api/pos/v1/sales/15", {}},
        {"deleteSale", [] { return P::deleteSale(15); }, "DELETE", "/api/pos/v1/sales/15", {}},
        {"getReceipt", [] { return P::getReceipt(15); }, "GET", "/api/pos/v1/sales/15/receipt", {}},
        {"getReceiptHtml design", [] { return P::getReceiptHtml(2, 15, QStringLiteral("classic 80")); }, "GET",
         "/api/pos/v1/sales/15/receipt-html?location_id=2&design=classic%2080", {}},
        {"getReceiptHtml empty design", [] { return P::getReceiptHtml(2, 15, QString()); }, "GET",
         "/api/pos/v1/sales/15/receipt-html?location_id=2", {}},
        {"getPaymentOptions", [] { return P::getPaymentOptions(4); }, "GET", "/api/pos/v1/payments/options?location_id=4", {}},
        {"createPayment", [] { return P::createPayment(kBody, 15); }, "POST", "/api/pos/v1/sales/15/payments", kBody},
        // Cash register
        {"getCashRegisterStatus", [] { return P::getCashRegisterStatus(); }, "GET", "/api/pos/v1/cash-register/status", {}},
        {"openCashRegister", [] { return P::openCashRegister(kBody); }, "POST", "/api/pos/v1/cash-register/open", kBody},
        {"closeCashRegister", [] { return P::closeCashRegister(kBody); }, "POST", "/api/pos/v1/cash-register/close", kBody},
        {"getShiftDetails", [] { return P::getShiftDetails(); }, "GET", "/api/pos/v1/cash-register/details", {}},
        // Customers, locations, settings
        {"getCustomers no search", [] { return P::getCustomers(2); }, "GET", "/api/pos/v1/customers?page=2&per_page=20", {}},
        {"getCustomers empty search", [] { return P::getCustomers(2, QString()); }, "GET", "/api/pos/v1/customers?page=2&per_page=20", {}},
        {"getCustomers search", [] { return P::getCustomers(2, QStringLiteral("ali")); }, "GET",
         "/api/pos/v1/customers?page=2&search=ali&per_page=20", {}},
        {"getDefaultCustomer", [] { return P::getDefaultCustomer(); }, "GET", "/api/pos/v1/customers/default", {}},
        {"createCustomer", [] { return P::createCustomer(kBody); }, "POST", "/api/pos/v1/customers", kBody},
        {"getLocations", [] { return P::getLocations(); }, "GET", "/api/pos/v1/locations", {}},
        {"getSettings", [] { return P::getSettings(); }, "GET", "/api/pos/v1/settings", {}},
        {"updateSettings", [] { return P::updateSettings(Json{{"show_tables", true}}); }, "PUT", "/api/pos/v1/settings",
         Json{{"show_tables", true}}},
        // Discount rules and restaurant
        {"getDiscounts", [] { return P::getDiscounts(); }, "GET", "/api/pos/v1/discounts?page=1", {}},
        {"createDiscount", [] { return P::createDiscount(kBody); }, "POST", "/api/pos/v1/discounts", kBody},
        {"updateDiscount", [] { return P::updateDiscount(kBody, 9); }, "PUT", "/api/pos/v1/discounts/9",
         Json::parse(R"({"b":1,"a":"x","_method":"PUT"})")},
        {"deleteDiscount", [] { return P::deleteDiscount(9); }, "DELETE", "/api/pos/v1/discounts/9", {}},
        {"toggleDiscountActive", [] { return P::toggleDiscountActive(9); }, "POST", "/api/pos/v1/discounts/9/toggle-active", Json::object()},
        {"getWaiters", [] { return P::getWaiters(); }, "GET", "/api/pos/v1/restaurant/waiters", {}},
        {"getTables", [] { return P::getTables(3); }, "GET", "/api/pos/v1/restaurant/tables?location_id=3", {}},
        // Printers and invoice layout
        {"getPrinters", [] { return P::getPrinters(); }, "GET", "/api/pos/v1/printers", {}},
        {"createPrinter", [] { return P::createPrinter(kBody); }, "POST", "/api/pos/v1/printers", kBody},
        {"getPrinterSettings", [] { return P::getPrinterSettings(3); }, "GET", "/api/pos/v1/printers/settings?location_id=3", {}},
        {"savePrinterSettings kitchen only", [] { return P::savePrinterSettings(3, std::nullopt, 7); }, "POST",
         "/api/pos/v1/printers/settings", Json::parse(R"({"location_id":3,"kitchen_printer_id":7})")},
        {"savePrinterSettings both", [] { return P::savePrinterSettings(3, 5, 7); }, "POST", "/api/pos/v1/printers/settings",
         Json::parse(R"({"location_id":3,"cashier_printer_id":5,"kitchen_printer_id":7})")},
        {"setBrandPrinterMap", [] { return P::setBrandPrinterMap(5, 2, 8); }, "POST", "/api/pos/v1/printers/brand-map",
         Json::parse(R"({"location_id":2,"brand_id":5,"printer_id":8})")},
        {"deleteBrandPrinterMap", [] { return P::deleteBrandPrinterMap(5, 2); }, "DELETE",
         "/api/pos/v1/printers/brand-map?location_id=2&brand_id=5", {}},
        {"getInvoiceLayout", [] { return P::getInvoiceLayout(2); }, "GET", "/api/pos/v1/invoice-layout?location_id=2", {}},
        {"updateInvoiceLayout remove logo", [] { return P::updateInvoiceLayout(2, std::nullopt, true); }, "POST",
         "/api/pos/v1/invoice-layout", Json::parse(R"({"location_id":2,"remove_logo":true})")},
        {"updateInvoiceLayout empty footer", [] { return P::updateInvoiceLayout(2, QString()); }, "POST",
         "/api/pos/v1/invoice-layout", Json::parse(R"({"location_id":2,"footer_text":""})")},
        // Catalogue
        {"getProducts bare", [] { return P::getProducts(2, 1); }, "GET",
         "/api/pos/v1/products/suggestion?location_id=2&page=1&term=&per_page=50", {}},
        {"getProducts all", [] { return P::getProducts(2, 3, QStringLiteral("tea cup"), 4, 6, true); }, "GET",
         "/api/pos/v1/products/suggestion?location_id=2&page=3&term=tea%20cup&category_id=4&brand_id=6&per_page=50&low_stock=1", {}},
        {"getProducts low stock off", [] { return P::getProducts(2, 1, QString(), std::nullopt, std::nullopt, false); }, "GET",
         "/api/pos/v1/products/suggestion?location_id=2&page=1&term=&per_page=50", {}},
        {"getProductDetails", [] { return P::getProductDetails(2, 55); }, "GET", "/api/pos/v1/products/row/55/2", {}},
        {"getProductSuggestions nothing", [] { return P::getProductSuggestions(std::nullopt); }, "GET", "/api/pos/v1/products/suggestion", {}},
        {"getProductSuggestions all",
         [] { return P::getProductSuggestions(2, {.term = QStringLiteral("x"), .categoryId = 4, .brandId = 6, .perPage = 200}); }, "GET",
         "/api/pos/v1/products/suggestion?term=x&location_id=2&category_id=4&brand_id=6&per_page=200", {}},
        {"getProductSuggestions empty term", [] { return P::getProductSuggestions(2, {.term = QString(), .perPage = 50}); }, "GET",
         "/api/pos/v1/products/suggestion?location_id=2&per_page=50", {}},
        {"getFeaturedProducts", [] { return P::getFeaturedProducts(2); }, "GET", "/api/pos/v1/products/featured/2", {}},
        {"getBrands", [] { return P::getBrands(); }, "GET", "/api/pos/v1/brands", {}},
        {"getCategories", [] { return P::getCategories(); }, "GET", "/api/pos/v1/categories", {}},
        {"getSellingPriceGroups", [] { return P::getSellingPriceGroups(); }, "GET", "/api/pos/v1/selling-price-groups", {}},
        // Product management
        {"getProductManagementFormData", [] { return P::getProductManagementFormData(); }, "GET",
         "/api/pos/v1/product-management/form-data", {}},
        {"getProductManagementEditData", [] { return P::getProductManagementEditData(42); }, "GET",
         "/api/pos/v1/product-management/42/edit-data", {}},
        {"createPosProduct", [] { return P::createPosProduct(kBody); }, "POST", "/api/pos/v1/product-management", kBody},
        {"updatePosProduct", [] { return P::updatePosProduct(kBody, 42); }, "PUT", "/api/pos/v1/product-management/42", kBody},
        {"validateProductVariationSkus", [] { return P::validateProductVariationSkus(Json::parse(R"([{"sku":"A1","variation_id":null}])")); },
         "POST", "/api/pos/v1/product-management/validate-variation-skus", Json::parse(R"({"skus":[{"sku":"A1","variation_id":null}]})")},
        {"checkProductName new", [] { return P::checkProductName(QStringLiteral("Tea")); }, "POST", "/api/pos/v1/product-management/check-name",
         Json::parse(R"({"name":"Tea"})")},
        {"checkProductName existing", [] { return P::checkProductName(QStringLiteral("Tea"), 42); }, "POST",
         "/api/pos/v1/product-management/check-name", Json::parse(R"({"name":"Tea","product_id":42})")},
        {"checkProductSku", [] { return P::checkProductSku(42, QStringLiteral("S-1")); }, "POST", "/api/pos/v1/product-management/check-sku",
         Json::parse(R"({"sku":"S-1","product_id":42})")},
        {"checkProductSku new", [] { return P::checkProductSku(std::nullopt, QStringLiteral("S-1")); }, "POST",
         "/api/pos/v1/product-management/check-sku", Json::parse(R"({"sku":"S-1"})")},
        // Returns
        {"validateReturn", [] { return P::validateReturn(QStringLiteral("INV-1001"), 3); }, "GET",
         "/api/pos/v1/sales/validate-return/INV-1001?location_id=3", {}},
        {"validateReturn one segment", [] { return P::validateReturn(QStringLiteral("A/B?"), 3); }, "GET",
         "/api/pos/v1/sales/validate-return/A%2FB%3F?location_id=3", {}},
        {"processReturn", [] { return P::processReturn(kBody); }, "POST", "/api/pos/v1/sell-returns", kBody},
        {"getReturnsList", [] { return P::getReturnsList(2); }, "GET", "/api/pos/v1/sell-returns?page=2&per_page=20", {}},
        {"getReturnDetails", [] { return P::getReturnDetails(8); }, "GET", "/api/pos/v1/sell-returns/8", {}},
        {"getDirectReturnCreateData", [] { return P::getDirectReturnCreateData(); }, "GET", "/api/pos/v1/sell-returns/create-data", {}},
        {"getDirectReturnProductRow", [] { return P::getDirectReturnProductRow(2, 55); }, "GET",
         "/api/pos/v1/sell-returns/product-row/55/2", {}},
        {"searchReturnInvoices empty term", [] { return P::searchReturnInvoices(2, QString()); }, "GET",
         "/api/pos/v1/sell-returns/search-invoices?location_id=2&term=", {}},
        {"searchReturnInvoices term", [] { return P::searchReturnInvoices(2, QStringLiteral("INV 7")); }, "GET",
         "/api/pos/v1/sell-returns/search-invoices?location_id=2&term=INV%207", {}},
        // Expenses
        {"getExpenses location", [] { return P::getExpenses(2, 3); }, "GET", "/connector/api/expense?page=3&per_page=10&location_id=2", {}},
        {"getExpenses no location", [] { return P::getExpenses(std::nullopt, 3); }, "GET", "/connector/api/expense?page=3&per_page=10", {}},
        {"getExpense", [] { return P::getExpense(12); }, "GET", "/connector/api/expense/12", {}},
        {"createExpense", [] { return P::createExpense(kBody); }, "POST", "/connector/api/expense", kBody},
        {"getTaxRates", [] { return P::getTaxRates(); }, "GET", "/connector/api/tax", {}},
        {"getCostCenters", [] { return P::getCostCenters(); }, "GET", "/connector/api/cost-center", {}},
        {"getUsers", [] { return P::getUsers(); }, "GET", "/connector/api/user", {}},
        {"getPaymentMethodsAccounts", [] { return P::getPaymentMethodsAccounts(); }, "GET", "/connector/api/payment-methods-accounts", {}},
        {"getExpenseCategories", [] { return P::getExpenseCategories(); }, "GET", "/connector/api/expense-categories", {}},
        // Reports
        {"getPosDailySummary", [] { return P::getPosDailySummary(2); }, "GET", "/api/pos/v1/reports/pos-daily-summary?location_id=2", {}},
        {"getPosSalesTrend", [] { return P::getPosSalesTrend(2); }, "GET", "/api/pos/v1/reports/pos-sales-trend?location_id=2", {}},
        {"getPosProductPerformance", [] { return P::getPosProductPerformance(2); }, "GET",
         "/api/pos/v1/reports/pos-product-performance?location_id=2", {}},
        {"getPosRecentTransactions", [] { return P::getPosRecentTransactions(2); }, "GET",
         "/api/pos/v1/reports/pos-recent-transactions?location_id=2", {}},
    };
}

// Runs the whole table against one server. For each row the request is compared with the expected
// one, and the reply must come back as the result unchanged.
TEST_F(PosApiServiceTest, EveryOperationSendsItsRequestLineAndBody)
{
    const Json reply = Json::parse(R"({"success":true,"data":{"id":1}})");
    for (const Expected &e : everyOperation()) {
        SCOPED_TRACE(e.operation);
        // Forgets the requests of earlier rows, so that the count checked below covers this row
        // alone.
        server.clearRequests();
        // Replies are scripted by path, so the query is cut off at the first question mark:
        // "/api/pos/v1/customers?page=2&per_page=20" gives "/api/pos/v1/customers". An encoded
        // question mark such as the one in A%2FB%3F is no separator and stays in the path.
        const QString path = e.target.section(QLatin1Char('?'), 0, 0);
        server.on(e.method, path, 200, kit::dumpJson(reply));

        // Calling e.call() creates the task and test::run takes it to its end, so the request has
        // been recorded by the time the checks start.
        const JsonResult result = test::run(e.call());

        // Exactly one request: an operation that sent nothing would leave no request to look at,
        // and one that sent two would hide the first behind the last.
        ASSERT_EQ(server.requestCount(), 1);
        const test::RecordedRequest request = server.lastRequest();
        EXPECT_EQ(request.method, e.method);
        EXPECT_EQ(request.target, e.target);
        EXPECT_EQ(request.header(QStringLiteral("X-Requested-With")), QStringLiteral("XMLHttpRequest"));
        EXPECT_EQ(request.header(QStringLiteral("Authorization")), QStringLiteral("Bearer tok-123"));
        if (e.body) {
            // Same keys in the same order.
            EXPECT_EQ(request.body, kit::dumpJson(*e.body));
        } else {
            // An unexpected body is printed with the failure, since the row's name alone would not
            // tell what was sent.
            EXPECT_TRUE(request.body.isEmpty()) << request.body.constData();
        }
        ASSERT_TRUE(result.isSuccess());
        EXPECT_EQ(result.value(), reply);
    }
}

// The service adds no judgement of its own to a reply. Even a 200 whose body says "success":false
// stays on the success side, and it is up to the caller to look into the body.
TEST_F(PosApiServiceTest, ResultsOfTheRequestLayerPassThroughUnchanged)
{
    // Covers the same split as the request layer: an object with 200, 400 or 422 is a success,
    // other bodies with these statuses are failures, and 401, 403, 404 and 5xx fail even with an
    // object in the body.
    struct Case {
        int status;
        QByteArray body;
        std::optional<StatusRequest> failure; // nullopt: the body on the success side
    } cases[] = {
        {200, R"({"success":false,"message":"no"})", std::nullopt},
        {422, R"({"message":"invalid","errors":{"name":["required"]}})", std::nullopt},
        {400, R"({"msg":"bad"})", std::nullopt},
        {200, "[1,2]", StatusRequest::failure},
        {400, "<html>", StatusRequest::failure},
        {422, "not json", StatusRequest::validationError},
        {401, R"({"message":"unauthenticated"})", StatusRequest::failure},
        {403, R"({})", StatusRequest::forbidden},
        {404, R"({})", StatusRequest::failure},
        {500, R"({"message":"boom"})", StatusRequest::serverfailure},
        {503, "down", StatusRequest::serverfailure},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // Replaces the reply for the same sale on each pass. The path has to match the id 15 in
        // the call below.
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/15"), c.status, c.body);
        const JsonResult result = test::run(PosApiService::getSaleDetails(15));
        if (c.failure) {
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.failure(), *c.failure);
        } else {
            ASSERT_TRUE(result.isSuccess());
            // The body is compared as parsed JSON, so the spacing of the text plays no part. It is
            // parsed again from the scripted bytes, which works because each success row holds
            // valid JSON.
            EXPECT_EQ(result.value(), Json::parse(c.body.constData()));
        }
    }
}

TEST(PosQueryEncoding, ValuesAreEncodedLikeEncodeUriComponent)
{
    // Letters, digits and -_.!~*'() stay as they are, and the rest is written as the
    // percent-encoded bytes of its UTF-8 form. A space becomes %20 and not a plus sign, which is
    // itself written %2B. The Arabic letter alef takes two bytes, %D8%A7. The last but one value
    // is a surrogate pair in the QString and must come out as one four-byte character, not as two
    // halves.
    struct Case {
        QString value;
        QString encoded;
    } cases[] = {
        {QStringLiteral("a b"), QStringLiteral("a%20b")},
        {QStringLiteral("ا"), QStringLiteral("%D8%A7")},
        {QStringLiteral("-_.!~*'()"), QStringLiteral("-_.!~*'()")},
        {QStringLiteral("AZaz09"), QStringLiteral("AZaz09")},
        {QStringLiteral("a&b=c"), QStringLiteral("a%26b%3Dc")},
        {QStringLiteral("A/B?#"), QStringLiteral("A%2FB%3F%23")},
        {QStringLiteral("1+1%"), QStringLiteral("1%2B1%25")},
        {QStringLiteral("é"), QStringLiteral("%C3%A9")},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("%F0%9F%98%80")},
        {QStringLiteral(""), QStringLiteral("")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PosApiService::encodeComponent(c.value), c.encoded) << c.value.toStdString();

    // Half of a surrogate pair has no UTF-8 form, so encoding throws instead of sending a
    // replacement character. Operations that encode their arguments have to turn this exception
    // into a result.
    EXPECT_THROW(PosApiService::encodeComponent(QString(QChar(0xD800))), std::invalid_argument);
    // With no parameters the path comes back without a trailing question mark.
    EXPECT_EQ(PosApiService::withQuery(QStringLiteral("/p"), {}), QStringLiteral("/p"));
    // Only the value is encoded and the key is written as given, so "a b" stays as it is on the
    // left of the equals sign and becomes a%20b on the right. Keys therefore have to be fit for a
    // URL already.
    EXPECT_EQ(PosApiService::withQuery(QStringLiteral("/p"), {{QStringLiteral("a b"), QStringLiteral("a b")}}),
              QStringLiteral("/p?a b=a%20b"));
}

// Repeats the encoding check over a real connection, because the URL handling between the service
// and the socket could decode or encode the query a second time.
TEST_F(PosApiServiceTest, EncodedValuesReachTheServerUnaltered)
{
    // The search text holds an ampersand and an equals sign, which would otherwise start a new
    // parameter named co. They must arrive as %26 and %3D.
    test::run(PosApiService::getCustomers(1, QStringLiteral("أحمد & co=1 (x)!*~'")));
    EXPECT_EQ(server.lastRequest().query,
              QStringLiteral("page=1&search=%D8%A3%D8%AD%D9%85%D8%AF%20%26%20co%3D1%20(x)!*~'&per_page=20"));

    // The status tries to bring in a second status parameter and must remain a single value. The
    // call also shows an empty value beside an absent one: the QString() payment status is sent as
    // "payment_status=", while the nullopt start date leaves no start_date at all.
    test::run(PosApiService::getSalesList(1, 1, 20, QStringLiteral("a&status=final"), QString(), std::nullopt, QStringLiteral("2024/01/31")));
    EXPECT_EQ(server.lastRequest().query,
              QStringLiteral("page=1&location_id=1&status=a%26status%3Dfinal&payment_status=&end_date=2024%2F01%2F31&per_page=20"));
}

TEST_F(PosApiServiceTest, AValueThatCannotBeEncodedFailsWithoutARequest)
{
    test::LogCapture log;
    // A lone low surrogate makes the encoding throw. The caller still gets an ordinary failure
    // result from the task, so no exception leaves the operation.
    const JsonResult result = test::run(PosApiService::searchReturnInvoices(2, QString(QChar(0xDC00))));
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.failure(), StatusRequest::serverException);
    // The query is built before anything is sent, so the server has seen nothing.
    EXPECT_EQ(server.requestCount(), 0);
    // The expected text ends after the colon, so the wording of the exception that follows is left
    // open.
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.api.pos: Error searching return invoices: ")));
}

TEST_F(PosApiServiceTest, CreateSaleWritesItsOutcome)
{
    // One capture covers both sales. The two expected lines differ in their wording, so neither
    // check can be met by the other call.
    test::LogCapture log;
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), 200, R"({"success":true,"data":{"id":5}})");
    test::run(PosApiService::createSale(kBody));
    // The success line holds the reply as compact JSON, with its keys in the order in which they
    // came.
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.api.pos: ✅ POS API createSale RESPONSE => {\"success\":true,\"data\":{\"id\":5}}")));

    // A 404 gives StatusRequest::failure, which the log line writes as "status=failure". On this
    // side the line shows the data that was sent, since there is no reply object to show.
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), 404, "{}");
    test::run(PosApiService::createSale(kBody));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.api.pos: ❌ POS API createSale FAILED => status=failure | data={\"b\":1,\"a\":\"x\"}")));
}

TEST_F(PosApiServiceTest, ARequestWithoutAnAnswerEndsAfterThirtySeconds)
{
    // Has to be in place before the operation starts, because the time limit begins with the
    // request.
    test::VirtualTime time;
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), hanging());

    // The task runs as soon as it is created. That is why the server can receive the request
    // before anything awaits the task.
    QCoro::Task<JsonResult> task = PosApiService::getCashRegisterStatus();
    ASSERT_TRUE(server.waitForRequests(1));
    // 29,999 ms is the last moment at which the call may still be waiting. The further 1 ms
    // reaches the limit of 30,000 ms.
    time.advance(29999);
    // Gives the event loop a turn, so that a timer that fired too early would have finished the
    // task before the check below.
    test::processEvents(20);
    EXPECT_FALSE(task.isReady());
    time.advance(1);
    // The task is moved because test::run takes it over, so it cannot be asked for isReady()
    // afterwards.
    const JsonResult result = test::run(std::move(task));
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.failure(), StatusRequest::serverException);
}

// ---- Logo upload ----------------------------------------------------------------------

class InvoiceLogoUploadTest : public PosApiServiceTest
{
protected:
    // Writes the logo to a temporary directory before each upload test. The members below are
    // initialised before this body runs, so dir and logoBytes can be used here. The file is closed
    // and its content flushed when the QFile goes out of scope, before a test reads it. The space
    // in the name lets the form test check that the filename arrives unaltered.
    InvoiceLogoUploadTest()
    {
        logoPath = dir.filePath(QStringLiteral("shop logo.png"));
        QFile file(logoPath);
        file.open(QIODevice::WriteOnly);
        file.write(logoBytes);
    }
    const QString endpoint = QStringLiteral("/api/pos/v1/invoice-layout");
    // The length is given because the bytes contain a NUL. Without it the array would end there,
    // with 8 bytes instead of 11, and the upload could not show that binary content survives.
    const QByteArray logoBytes = QByteArray("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    // Removes the directory and the logo in it when the fixture is destroyed, so the path is valid
    // only during the test.
    QTemporaryDir dir;
    QString logoPath;
};

TEST_F(InvoiceLogoUploadTest, SendsTheFormWithTheFileAndBearer)
{
    server.on(QStringLiteral("POST"), endpoint, 200, R"({"success":true,"logo_url":"x"})");
    // The upload takes the path first and the location second. It reads the file itself, so the
    // test passes no bytes.
    const JsonResult result = test::run(PosApiService::uploadInvoiceLogo(logoPath, 7));

    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value()["logo_url"], "x");
    const test::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(request.target, endpoint);
    // The boundary is chosen for each upload, so only the fixed start of the header can be
    // compared.
    EXPECT_TRUE(request.header(QStringLiteral("Content-Type")).startsWith(QStringLiteral("multipart/form-data; boundary=")));
    EXPECT_EQ(request.header(QStringLiteral("Accept")), QStringLiteral("application/json"));
    EXPECT_EQ(request.header(QStringLiteral("X-Requested-With")), QStringLiteral("XMLHttpRequest"));
    EXPECT_EQ(request.header(QStringLiteral("Authorization")), QStringLiteral("Bearer tok-123"));

    // Parts are looked up by name, which leaves their order in the form open. A repeated name
    // would replace the earlier entry, so the size counts distinct names.
    QMap<QString, test::FormPart> parts;
    for (const test::FormPart &part : request.parts)
        parts.insert(part.name, part);
    ASSERT_EQ(parts.size(), 3);
    // Form fields are text: the location 7 arrives as "7", and show_logo is sent as "1" although
    // the caller passes no such argument.
    EXPECT_EQ(parts[QStringLiteral("location_id")].content, "7");
    EXPECT_EQ(parts[QStringLiteral("show_logo")].content, "1");
    const test::FormPart logo = parts[QStringLiteral("logo")];
    EXPECT_EQ(logo.filename, QStringLiteral("shop logo.png"));
    EXPECT_EQ(logo.contentType, QStringLiteral("application/octet-stream"));
    // Compares all 11 bytes, including those after the NUL.
    EXPECT_EQ(logo.content, logoBytes);
}

// The upload sorts replies by its own rules and not by those of the request layer, so its results
// cannot be treated like those of the other operations.
TEST_F(InvoiceLogoUploadTest, RepliesFoldByStatusAndBody)
{
    // A 422 with a JSON object is a failure here, although getSaleDetails hands the same kind of
    // reply over as a success. A body that is not a JSON object gives serverException whatever the
    // status: the HTML with 500 and the array with 200 end the same way.
    struct Case {
        int status;
        QByteArray body;
        QString contentType;
        std::optional<StatusRequest> failure;
    } cases[] = {
        {201, R"({"ok":1})", QStringLiteral("application/json"), std::nullopt},
        {422, R"({"message":"too big"})", QStringLiteral("application/json"), StatusRequest::failure},
        {500, "<html>oops</html>", QStringLiteral("text/html"), StatusRequest::serverException},
        {200, "[1]", QStringLiteral("application/json"), StatusRequest::serverException},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // A new capture for each row, so that the count below holds only this row's error lines.
        test::LogCapture log;
        test::ScriptedReply reply;
        reply.status = c.status;
        reply.body = c.body;
        reply.contentType = c.contentType;
        server.on(QStringLiteral("POST"), endpoint, reply);
        const JsonResult result = test::run(PosApiService::uploadInvoiceLogo(logoPath, 7));
        // The status is logged for each reply in the table, also for those whose body is then
        // rejected.
        EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.api.pos: 🌐 API SERVICE: Upload invoice logo status=%1").arg(c.status)));
        if (c.failure) {
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.failure(), *c.failure);
            // The error line belongs to serverException alone. The 422 row is an ordinary refusal
            // by the server and must log none, while the 500 and the array each log exactly one.
            EXPECT_EQ(log.count(QStringLiteral("Error uploading invoice logo: ")), *c.failure == StatusRequest::serverException ? 1 : 0);
        } else {
            ASSERT_TRUE(result.isSuccess());
        }
    }
}

// Whether the token is absent or merely empty matters here. BaseApiService falls back to
// access_token in both cases, but the upload does so only when token is not stored at all.
TEST_F(InvoiceLogoUploadTest, AccessTokenIsUsedOnlyWhenTokenIsAbsent)
{
    server.on(QStringLiteral("POST"), endpoint, 200, "{}");
    // Overwrites the token from the fixture with an empty one. The key still exists, so acc-9 is
    // not used and no authorization header may be sent.
    env.prefs().setString(QStringLiteral("token"), QString());
    env.prefs().setString(QStringLiteral("access_token"), QStringLiteral("acc-9"));
    test::run(PosApiService::uploadInvoiceLogo(logoPath, 7));
    EXPECT_FALSE(server.lastRequest().headers.contains(QStringLiteral("authorization")));

    // Now the key itself is gone, and the same upload has to take the access token.
    env.prefs().remove(QStringLiteral("token"));
    test::run(PosApiService::uploadInvoiceLogo(logoPath, 7));
    EXPECT_EQ(server.lastRequest().header(QStringLiteral("Authorization")), QStringLiteral("Bearer acc-9"));
}

TEST_F(InvoiceLogoUploadTest, AMissingFileFailsBeforeSending)
{
    test::LogCapture log;
    // The directory exists and only the file does not, so the failure comes from opening the file.
    const JsonResult result = test::run(PosApiService::uploadInvoiceLogo(dir.filePath(QStringLiteral("nope.png")), 7));
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.failure(), StatusRequest::serverException);
    // The file is opened before the request goes out, so a bad path costs no connection and leaves
    // no half-sent form at the server.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Error uploading invoice logo: ")));
}

// A large file on a slow line may take longer than the 30 seconds given to the other operations,
// so the upload must still be waiting long after that.
TEST_F(InvoiceLogoUploadTest, HasNoTimeLimit)
{
    test::VirtualTime time;
    // A separate server held by pointer, so that it can be destroyed in the middle of the test.
    // The fixture's own server lasts until the test ends and could not break the connection.
    auto slow = std::make_unique<test::LoopbackServer>();
    // The address has to change before the upload starts, or the request would go to the fixture's
    // server.
    env.setApiBase(slow->baseUrl());
    slow->on(QStringLiteral("POST"), endpoint, hanging());

    QCoro::Task<JsonResult> task = PosApiService::uploadInvoiceLogo(logoPath, 7);
    // Makes sure that the upload has arrived before the clock jumps and before the server is taken
    // away, so the failure at the end is a lost reply and not a failed connection.
    ASSERT_TRUE(slow->waitForRequests(1));
    // 600,000 ms, twenty times the limit that getCashRegisterStatus is held to.
    time.advance(10 * 60 * 1000);
    test::processEvents(20);
    EXPECT_FALSE(task.isReady());

    slow.reset(); // the server goes away: the upload ends with an error
    // With no time limit, losing the connection is what ends the task. The caller gets the same
    // serverException as for a timeout elsewhere.
    const JsonResult result = test::run(std::move(task));
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.failure(), StatusRequest::serverException);
}

} // namespace
