// The till's customers and products started before, while and after the register's status is read. Started
// once the register is known open, they read it then (no change of it is coming) and the sale
// takes the default customer; started before the register is known, they wait for it and load
// nothing while it is closed or unknown. The server's default customer is Sara, who is not the
// first listed, so the default is told from the first of the list.
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

const kit::Json kSara = {{"id", 2}, {"name", "Sara"}, {"mobile", "0555"}, {"credit_limit", 1000}, {"balance", 900}};

// When the customers (with the sale, as the till makes them) start, against the register check.
enum class Started { byTheChecksLoads, afterTheCheck, whileTheCheckRuns };
// What the register check hears: open, no open register, or a gateway's 504 (no register known
// open either).
enum class Heard { open, closed, gateway };
// The register's screens find the register open after the check has ended (a look, the status
// read again): never, before the customers start, or after.
enum class FoundOpen { never, beforeTheStart, afterTheStart };

struct TillStart {
    const char *name;
    Started started;
    Heard heard;
    FoundOpen foundOpen;
    bool ready; // the default customer is read and chosen
};

void PrintTo(const TillStart &c, std::ostream *os) { *os << c.name; }

const TillStart kTillStarts[] = {
    {"made by the register check's own loads", Started::byTheChecksLoads, Heard::open, FoundOpen::never, true},
    {"made after the register check found it open", Started::afterTheCheck, Heard::open, FoundOpen::never, true},
    {"made after a gateway's 504 and a look that found it open", Started::afterTheCheck, Heard::gateway, FoundOpen::beforeTheStart, true},
    {"made after a gateway's 504, a look then finding it open", Started::afterTheCheck, Heard::gateway, FoundOpen::afterTheStart, true},
    {"made while the check runs, found open", Started::whileTheCheckRuns, Heard::open, FoundOpen::never, true},
    {"made after the check found no open register", Started::afterTheCheck, Heard::closed, FoundOpen::never, false},
    {"made while the check runs, found no open register", Started::whileTheCheckRuns, Heard::closed, FoundOpen::never, false},
    {"made while the check runs, the gateway unanswered", Started::whileTheCheckRuns, Heard::gateway, FoundOpen::never, false},
};

class PosTillStartTest : public test::PosFixture, public ::testing::WithParamInterface<TillStart>
{
protected:
    void serve(Heard heard)
    {
        serveOpenRegister();
        answer("GET", "/customers/default", envelope(kSara));
        if (heard == Heard::closed)
            answer("GET", "/cash-register/status", {{"success", true}, {"data", {{"register", nullptr}, {"is_open", false}}}});
        if (heard == Heard::gateway)
            server.on("GET", "/api/pos/v1/cash-register/status",
                      test::ScriptedReply{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")});
    }
    // The sale as the till makes it (its customers with it), once the sale's own first loads
    // have gone out: what the customers read at their start went out before.
    void makeTheSale()
    {
        sale = kit::Container::instance().find<PosSaleController>();
        customers = kit::Container::instance().find<PosCustomerController>();
        products = kit::Container::instance().find<PosProductController>();
        ASSERT_TRUE(sale && customers && products);
        ASSERT_TRUE(waitUntil([this] { return !requestsTo("GET", "/sales").isEmpty(); })) << "the sale's first loads did not go out";
    }
    QPointer<PosProductController> products;
};

TEST_P(PosTillStartTest, TheDefaultCustomerIsChosenOnceTheRegisterIsKnownOpen_NeverFromNothing)
{
    const TillStart &c = GetParam();
    serve(c.heard);
    kit::Container &di = kit::Container::instance();
    di.lazyPut<PosController>([] { return std::make_unique<PosController>(); }, true);
    if (c.started != Started::afterTheCheck)
        registerEngine();
    if (c.started == Started::whileTheCheckRuns)
        server.holdNextAnswer("GET", "/api/pos/v1/cash-register/status");
    context = di.find<PosController>();

    if (c.started == Started::whileTheCheckRuns) {
        ASSERT_TRUE(waitUntil([this] { return !requestsTo("GET", "/cash-register/status").isEmpty(); }));
        ASSERT_FALSE(context->isRegisterStatusChecked());
        ASSERT_NO_FATAL_FAILURE(makeTheSale());
        server.releasePiece();
    }
    ASSERT_TRUE(waitUntil([this] { return context->isRegisterStatusChecked(); }));
    if (c.started == Started::byTheChecksLoads) {
        ASSERT_TRUE(waitUntil([this] { return !requestsTo("GET", "/customers").isEmpty(); })) << "the check's loads did not reach the customers";
    }
    if (c.started == Started::afterTheCheck) {
        ASSERT_TRUE(waitUntil([this] { return !context->isLoadingLocations(); }));
        registerEngine();
    }
    PosCashRegisterModel open;
    open.id = 3;
    open.isOpen = true;
    if (c.foundOpen == FoundOpen::beforeTheStart)
        context->updateCashRegisterStatus(open);
    if (c.started != Started::whileTheCheckRuns) {
        ASSERT_NO_FATAL_FAILURE(makeTheSale());
    }
    if (c.foundOpen == FoundOpen::afterTheStart) {
        ASSERT_FALSE(sale->selectedCustomer()) << "a customer chosen with no register known open";
        ASSERT_TRUE(requestsTo("GET", "/customers/default").isEmpty()) << "read with no register known open";
        context->updateCashRegisterStatus(open);
    }

    if (c.ready) {
        ASSERT_TRUE(waitUntil([this] {
            return sale->selectedCustomer() && sale->selectedCustomer()->id == 2 && customers->statusRequest() == StatusRequest::success;
        })) << "the till chose " << sale->selectedCustomerName().toStdString() << " with " << customers->customers().size() << " customers listed";
        EXPECT_EQ(requestsTo("GET", "/customers/default").size(), 1);
        EXPECT_EQ(requestsTo("GET", "/customers").size(), 1) << "the list is read once";
        EXPECT_EQ(customers->customers().size(), 2);
        // The products of the open register are read as well (a look that found it open after
        // the check had ended brings no end of a check to read them).
        EXPECT_TRUE(waitUntil([this] { return products && products->productsStatus() != StatusRequest::none && products->productsStatus() != StatusRequest::loading; }))
            << "the till's products were never read";
    } else {
        // Whatever a change of the register's state would start has had its turn.
        test::processEvents(50);
        EXPECT_TRUE(requestsTo("GET", "/customers/default").isEmpty()) << "read with the register not known open";
        EXPECT_TRUE(requestsTo("GET", "/customers").isEmpty());
        EXPECT_FALSE(sale->selectedCustomer()) << sale->selectedCustomerName().toStdString();
        EXPECT_EQ(products->productsStatus(), StatusRequest::none) << "products read with the register not known open";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PosTillStartTest, ::testing::ValuesIn(kTillStarts));

// The list is in before the default customer: the sale takes the first listed, which gives way to
// the default customer once read; a customer the cashier chose meanwhile stays.
class PosTillDefaultLateTest : public test::PosFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PosTillDefaultLateTest, TheFirstListedGivesWayToTheDefaultCustomer_TheCashiersChoiceStays)
{
    const bool cashierChose = GetParam();
    serveOpenRegister();
    answer("GET", "/customers/default", envelope(kSara));
    server.holdNextAnswer("GET", "/api/pos/v1/customers/default");
    registerEngine();
    kit::Container &di = kit::Container::instance();
    context = di.find<PosController>();
    ASSERT_TRUE(waitUntil([this] { return context->isRegisterStatusChecked(); }));
    sale = di.find<PosSaleController>();
    customers = di.find<PosCustomerController>();
    ASSERT_TRUE(waitUntil([this] { return customers->statusRequest() == StatusRequest::success && !requestsTo("GET", "/customers/default").isEmpty(); }));
    ASSERT_TRUE(waitUntil([this] { return sale->selectedCustomer().has_value(); }));
    EXPECT_EQ(sale->selectedCustomer()->id, 1) << "the first listed, while the default customer is read";
    if (cashierChose) {
        customers->searchCustomers(QStringLiteral("Walk-In"));
        customers->selectForSale(0);
    }
    server.releasePiece();
    ASSERT_TRUE(waitUntil([this] { return customers->defaultCustomer().has_value(); }));
    test::processEvents(20);
    ASSERT_TRUE(sale->selectedCustomer());
    EXPECT_EQ(sale->selectedCustomer()->id, cashierChose ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Customers, PosTillDefaultLateTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return std::string(info.param ? "CashierChose" : "TillChose"); });

} // namespace
