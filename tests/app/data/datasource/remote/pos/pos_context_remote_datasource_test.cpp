// Customers, locations and keyboard shortcuts.
#include "app/data/repositories/pos/pos_customer_repository.h"
#include "app/data/repositories/pos/pos_location_repository.h"
#include "app/data/repositories/pos/pos_shortcut_repository.h"
#include "pos_remote_fixture.h"

using kit::Json;

namespace {

// The three repositories share one fixture because their tests are small. Each test drives just
// one of them, so a change to one reader should show up only in that reader's tests.
class PosContextDataTest : public PosRemoteTest
{
protected:
    PosCustomerRepository customers;
    PosLocationRepository locations;
    PosShortcutRepository shortcuts;
};

TEST_F(PosContextDataTest, CustomerPagesAcceptAListOrAPageOnly)
{
    // The list may sit in data or one level down in data.data, and either envelope form is
    // accepted. A page without a list fails quietly, but a refused envelope or a bad entry is
    // logged. One bad entry spoils the whole page: [{"id":1},"x"] gives a failure, not a list of
    // one customer.
    struct Case {
        QByteArray reply;
        std::optional<QStringList> names;
        const char *line; // nullptr: no line of the data source
    } cases[] = {
        {R"({"success":true,"data":[{"id":1,"name":"Walk-In"},{"id":2,"name":"Sara"}]})", QStringList{"Walk-In", "Sara"}, nullptr},
        {R"({"status":"success","data":{"data":[{"id":3,"name":"Omar"}],"meta":{"page":2}}})", QStringList{"Omar"}, nullptr},
        {R"({"success":true,"data":{"meta":{}}})", std::nullopt, nullptr},
        {R"({"success":true,"data":{"data":"none"}})", std::nullopt, nullptr},
        {R"({"success":true,"data":"none"})", std::nullopt, nullptr},
        {R"({"success":false,"data":[]})", std::nullopt, "qalvorin.pos.customer_remote: Invalid response structure: "},
        {R"({"success":true,"data":[{"id":1},"x"]})", std::nullopt, "qalvorin.pos.customer_remote: Error parsing customers: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.constData());
        test::LogCapture log;
        answer("GET", "/api/pos/v1/customers", c.reply);
        const auto result = test::run(customers.getCustomers(1));
        if (c.names) {
            ASSERT_TRUE(result.isSuccess());
            // Comparing the collected names as a list checks their number and their order
            // together, so customers must come out in the order of the reply.
            QStringList names;
            for (const PosCustomerModel &customer : result.value())
                names << customer.name;
            EXPECT_EQ(names, *c.names);
        } else {
            EXPECT_EQ(result.failure(), StatusRequest::failure);
            if (c.line)
                EXPECT_TRUE(log.contains(QString::fromUtf8(c.line)));
            else
                EXPECT_FALSE(log.contains(QStringLiteral("qalvorin.pos.customer_remote:")));
        }
    }
}

TEST_F(PosContextDataTest, DefaultAndCreatedCustomer)
{
    answer("GET", "/api/pos/v1/customers/default", R"({"success":true,"data":{"id":1,"name":"Walk-In Customer"}})");
    const auto fallback = test::run(customers.getDefaultCustomer());
    ASSERT_TRUE(fallback.isSuccess());
    EXPECT_EQ(fallback.value().name, QStringLiteral("Walk-In Customer"));

    // The capture starts after the successful call, so the line it finds must come from the reply
    // with null data. That reply is refused as a bad structure and never counts as a customer with
    // empty fields.
    test::LogCapture log;
    answer("GET", "/api/pos/v1/customers/default", R"({"success":true,"data":null})");
    EXPECT_EQ(test::run(customers.getDefaultCustomer()).failure(), StatusRequest::failure);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.customer_remote: Invalid response structure for default customer: ")));

    // A 201 is as good as a 200 for a creation, and the new id, 40, is taken from the reply since
    // the request does not hold one.
    answer("POST", "/api/pos/v1/customers", 201, R"({"status":"success","data":{"id":40,"name":"New"}})");
    const auto created = test::run(customers.createCustomer(Json{{"name", "New"}}));
    ASSERT_TRUE(created.isSuccess());
    EXPECT_EQ(created.value().id, 40);
    // A refusal's message is not passed on.
    answer("POST", "/api/pos/v1/customers", 422, R"({"success":false,"message":"mobile taken"})");
    EXPECT_EQ(test::run(customers.createCustomer(Json::object())).failure(), StatusRequest::failure);
}

TEST_F(PosContextDataTest, LocationsFallBackToAnEmptyList)
{
    // A count of 0 and no count are different results. Data that holds no list, such as
    // {"total":0} or the text "none", succeeds with 0 locations, where the customer reader would
    // fail. Only an inner data of the wrong kind, or a refused envelope, makes the reading fail.
    struct Case {
        QByteArray reply;
        std::optional<int> count;
        const char *line;
    } cases[] = {
        {R"({"success":true,"data":[{"id":1,"name":"Main"},{"id":2,"name":"Mall"}]})", 2, "✅ DATA SOURCE SUCCESS: Found 2 locations"},
        {R"({"success":true,"data":{"data":[{"id":1,"name":"Main"}]}})", 1, "✅ DATA SOURCE SUCCESS: Found 1 locations"},
        {R"({"success":true,"data":{"total":0}})", 0, "✅ DATA SOURCE SUCCESS: Found 0 locations"},
        {R"({"success":true,"data":"none"})", 0, "✅ DATA SOURCE SUCCESS: Found 0 locations"},
        {R"({"success":true,"data":{"data":"none"}})", std::nullopt, "❌ DATA SOURCE ERROR: Exception while parsing locations"},
        {R"({"success":false})", std::nullopt, "❌ DATA SOURCE ERROR: Invalid response structure or failure status | Response: {\"success\":false}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.constData());
        test::LogCapture log;
        answer("GET", "/api/pos/v1/locations", c.reply);
        const auto result = test::run(locations.getLocations());
        // The line that announces the call is expected for every row, the failing ones included,
        // so it must not depend on the reply.
        EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.location_remote: 🔌 DATA SOURCE: Calling PosApiService.getLocations")));
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.line))) << log.text().toStdString();
        if (c.count) {
            ASSERT_TRUE(result.isSuccess());
            EXPECT_EQ(result.value().size(), *c.count);
        } else {
            EXPECT_EQ(result.failure(), StatusRequest::failure);
        }
    }
}

TEST_F(PosContextDataTest, ShortcutsReadTheirListWithoutAnEnvelope)
{
    answer("GET", "/api/pos/v1/settings/shortcuts",
           R"({"success":true,"data":[{"action_key":"pay","shortcut":"F9","is_enabled":true},3,{"action_key":"hold","is_enabled":1}]})");
    // Entries are judged one by one: the 3 is skipped and the two objects around it are kept in
    // order. The hold entry needs no shortcut to be read, but its is_enabled of 1 counts as false,
    // since only a real true enables it. This differs from the register's is_open, where 1 means
    // open.
    const auto read = test::run(shortcuts.getShortcuts());
    ASSERT_TRUE(read.isSuccess());
    ASSERT_EQ(read.value().size(), 2);
    EXPECT_EQ(read.value()[0].actionKey, QStringLiteral("pay"));
    EXPECT_EQ(read.value()[1].actionKey, QStringLiteral("hold"));
    EXPECT_FALSE(read.value()[1].isEnabled);

    // A refusal sent with HTTP 200 and a map in place of the list both give success with an empty
    // list. Callers see a failure when the HTTP status reports one, as the 403 below does.
    for (const char *reply : {R"({"success":false})", R"({"data":{"pay":"F9"}})"}) {
        answer("GET", "/api/pos/v1/settings/shortcuts", reply);
        const auto none = test::run(shortcuts.getShortcuts());
        ASSERT_TRUE(none.isSuccess()) << reply;
        EXPECT_TRUE(none.value().isEmpty()) << reply;
    }
    answer("GET", "/api/pos/v1/settings/shortcuts", 403, "{}");
    EXPECT_EQ(test::run(shortcuts.getShortcuts()).failure(), StatusRequest::forbidden);
}

TEST_F(PosContextDataTest, ShortcutUpdateSendsEveryShortcutInOrder)
{
    answer("PUT", "/api/pos/v1/settings/shortcuts", R"({"success":true,"data":[{"action_key":"pay","shortcut":"F10","is_enabled":true}]})");
    PosShortcutModel pay;
    pay.actionKey = QStringLiteral("pay");
    pay.shortcut = QStringLiteral("F10");
    pay.isEnabled = true;
    PosShortcutModel hold;
    hold.actionKey = QStringLiteral("hold");
    // The result is what the server sends back, not what was sent: two shortcuts go out and one
    // comes back, so the size is 1.
    const auto updated = test::run(shortcuts.updateShortcuts({pay, hold}));
    ASSERT_TRUE(updated.isSuccess());
    EXPECT_EQ(updated.value().size(), 1);
    // The expected text goes through parse and dumpJson so that it is written the way the sender
    // writes it. The hold shortcut was given only its key; its unset shortcut must be sent as null
    // and its flag as false, not left out.
    EXPECT_EQ(server.lastRequest().body, kit::dumpJson(Json::parse(
        R"({"shortcuts":[{"action_key":"pay","shortcut":"F10","is_enabled":true},{"action_key":"hold","shortcut":null,"is_enabled":false}]})")));

    // An empty list is still sent, as an empty array. The result is not looked at, because the
    // request body is the point here.
    test::run(shortcuts.updateShortcuts({}));
    EXPECT_EQ(server.lastRequest().body, QByteArray(R"({"shortcuts":[]})"));
}

} // namespace
