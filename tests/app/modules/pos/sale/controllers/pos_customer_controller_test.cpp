/*
 * Checks how customers are loaded in pages, searched, created and loaded again when the location
 * changes. Most of the work goes through a controller that the test builds itself and that loads
 * only when asked, so the recorded requests are those of the test. Loading fills the full list,
 * and the search text decides which of it shows in the filtered one, for newly created customers
 * too. The last test starts the engine and compares that controller with the one the context
 * drives.
 */
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "kit/container.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// A missing mobile or email is left out of the map instead of being sent as null.
kit::Json customer(int id, const char *name, const char *mobile = nullptr, const char *email = nullptr)
{
    kit::Json c = {{"id", id}, {"name", name}};
    if (mobile)
        c["mobile"] = mobile;
    if (email)
        c["email"] = email;
    return c;
}

// Ids start at 101 and names are all the same, since only the number of entries matters to the
// paging.
kit::Json page(int count)
{
    kit::Json list = kit::Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(customer(100 + i, "Customer"));
    return list;
}

class PosCustomerControllerTest : public test::PosFixture
{
protected:
    QStringList filteredNames() const
    {
        QStringList names;
        for (const PosCustomerModel &c : controller.filteredCustomers())
            names << c.name;
        return names;
    }

    PosCustomerController controller{kit::Container::instance()};
};

TEST_F(PosCustomerControllerTest, TheLocalSearchLooksAtNameMobileAndEmail)
{
    // "ahm" stands in the first name, in the second mobile and, in upper case, in the third email.
    // The fourth customer has neither mobile nor email and must still be searchable.
    answer("GET", "/customers", envelope({customer(1, "Ahmad"), customer(2, "Lina", "0555ahm1"), customer(3, "Omar", nullptr, "AHM@x.sa"),
                                          customer(4, "Bare"), customer(5, "Noor", "0111", "noor@x.sa")}));
    test::run(controller.loadCustomers());
    EXPECT_EQ(filteredNames(), (QStringList{"Ahmad", "Lina", "Omar", "Bare", "Noor"}));
    controller.searchCustomers("ahm");
    EXPECT_EQ(filteredNames(), (QStringList{"Ahmad", "Lina", "Omar"}));
    controller.searchCustomers("bare");
    EXPECT_EQ(filteredNames(), QStringList{"Bare"}) << "found by its name alone";
    EXPECT_EQ(requestsTo("GET", "/customers").size(), 1) << "searching sends nothing";
}

TEST_F(PosCustomerControllerTest, PagingCountsAndTheServerSearchTakesTheSearchText)
{
    // A full page of 20 means there may be more, and 19 means the end. The page number is the next
    // one to ask for; it is 2 after both loads, so the second load began again at page 1.
    for (int count : {20, 19}) {
        answer("GET", "/customers", envelope(page(count)));
        test::run(controller.loadCustomers());
        EXPECT_EQ(controller.hasMore(), count == 20);
        EXPECT_EQ(controller.currentPage(), 2);
    }
    controller.searchCustomers("sa ra");
    test::run(controller.loadCustomers());
    EXPECT_EQ(server.lastRequest().query, "page=1&search=sa%20ra&per_page=20");
}

TEST_F(PosCustomerControllerTest, ASecondLoadWhileOneRunsIsSkipped)
{
    test::ScriptedReply slow;
    // The delay keeps the first load open while the second is tried.
    slow.delayMs = 200;
    slow.body = kit::dumpJson(envelope(page(2)));
    server.on("GET", "/api/pos/v1/customers", slow);
    // The task starts to run at the call and stops at the slow reply. It is kept so that it can be
    // run to its end after the second load has returned.
    QCoro::Task<void> first = controller.loadCustomers();
    test::run(controller.loadCustomers());
    test::run(std::move(first));
    EXPECT_EQ(requestsTo("GET", "/customers").size(), 1);
    EXPECT_EQ(controller.customers().size(), 2);
}

TEST_F(PosCustomerControllerTest, FailuresAreReportedByKind)
{
    answer("GET", "/customers", {{"success", false}});
    test::run(controller.loadCustomers());
    EXPECT_EQ(controller.statusRequest(), StatusRequest::failure);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "failed_to_load_customers"));

    // Cleared so that the empty list below speaks for the following loads alone: a server failure
    // shows in the status but brings no notice, and neither does a missing default customer.
    notices.clear();
    answer("GET", "/customers", {}, 503);
    test::run(controller.loadCustomers());
    EXPECT_EQ(controller.statusRequest(), StatusRequest::serverfailure);
    EXPECT_TRUE(notices.notices().isEmpty());

    answer("GET", "/customers/default", {}, 404);
    test::run(controller.loadDefaultCustomer());
    EXPECT_FALSE(controller.defaultCustomer());
    EXPECT_TRUE(notices.notices().isEmpty());
}

TEST_F(PosCustomerControllerTest, ACreatedCustomerGoesFirstAndIsFilteredLikeTheOthers)
{
    answer("GET", "/customers", envelope(kit::Json::array({customer(1, "Ahmad")})));
    test::run(controller.loadCustomers());
    // Set before the creation, so that the new customer meets an active search: it joins the full
    // list in front but stays out of the filtered one.
    controller.searchCustomers("ahm");

    answer("POST", "/customers", envelope(customer(7, "Zaid")));
    const kit::Json body = {{"name", "Zaid"}, {"mobile", "0500"}};
    const std::optional<PosCustomerModel> created = test::run(controller.createCustomer(body));
    ASSERT_TRUE(created);
    EXPECT_EQ(bodyOf(server.lastRequest()), body) << "sent unchanged";
    EXPECT_EQ(controller.customers().first().id, 7);
    EXPECT_EQ(filteredNames(), QStringList{"Ahmad"}) << "Zaid does not match the search text";
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success_title", "customer_created_successfully"));

    answer("POST", "/customers", {{"success", false}, {"message", "taken"}}, 422);
    EXPECT_FALSE(test::run(controller.createCustomer(body)));
    EXPECT_EQ(controller.createStatus(), StatusRequest::failure);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "failed_to_create_customer"));
    EXPECT_EQ(controller.customers().size(), 2);
}

TEST_F(PosCustomerControllerTest, TheAddFormReadsTheCreditLimitOrRefusesIt)
{
    answer("POST", "/customers", envelope(customer(7, "Zaid")));
    // A word, a grouping comma, a hexadecimal number, a negative one and a number too large for a
    // double are all refused.
    for (const char *typed : {"abc", "1,000", "0x10", "-5", "1e999"}) {
        SCOPED_TRACE(typed);
        notices.clear();
        controller.addCustomer("Zaid", "0500", QString(), QString::fromUtf8(typed));
        EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "please_enter_valid_amount"));
    }
    EXPECT_TRUE(requestsTo("POST", "/customers").isEmpty()) << "nothing is sent with a limit that cannot be read";

    struct Case {
        const char *typed;
        double limit;
    };
    // An empty limit means 0. Arabic-Indic and Persian digits are read like Latin ones, as is the
    // Arabic decimal sign, and blanks around the number are dropped.
    for (const Case &c : {Case{"", 0}, Case{"١٥٠٠", 1500}, Case{" ۲۵۰٫۵ ", 250.5}}) {
        SCOPED_TRACE(c.typed);
        // The form returns before the request is done, so the wait needs the old count to
        // recognize this round's request. It also waits for the status, so that the next round
        // does not meet a creation still running.
        const qsizetype before = requestsTo("POST", "/customers").size();
        controller.addCustomer("Zaid", "0500", QString(), QString::fromUtf8(c.typed));
        ASSERT_TRUE(waitUntil([&] { return requestsTo("POST", "/customers").size() == before + 1 && controller.createStatus() != StatusRequest::loading; }));
        EXPECT_EQ(bodyOf(requestsTo("POST", "/customers").last())["credit_limit"], c.limit);
    }
}

TEST_F(PosCustomerControllerTest, TheContextDecidesWhenCustomersLoadThemselves)
{
    serveOpenRegister();
    startEngine();
    EXPECT_EQ(controller.customers().size(), 0) << "a controller outside the container loads nothing by itself";
    ASSERT_TRUE(customers->defaultCustomer());
    EXPECT_EQ(customers->defaultCustomer()->name, "Walk-In Customer");

    // The call itself sends nothing yet; the request appears once the wait below lets the event
    // loop run.
    context->changeLocation(2);
    EXPECT_TRUE(requestsTo("GET", "/customers").isEmpty()) << "the reload waits for the current task";
    ASSERT_TRUE(waitUntil([this] { return requestsTo("GET", "/customers").size() == 1; }));
}

} // namespace
