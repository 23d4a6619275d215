// The clients page against a loopback server: the year of entries it asks for (the day a year
// back rolling over when that year lacks it), and the states a load ends in.
#include "app/data/models/accounting/journal/journal_models.h"
#include "app/modules/clients_list/bindings/clients_list_binding.h"
#include "app/modules/clients_list/controllers/clients_list_controller.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Checks the year of entries and the page size that the clients controller asks for, then drives
// the controller through loads against a loopback server. The fixture holds the clock at 15 March
// 2026, so the dates in the request can be compared as fixed text. A test scripts the server's
// reply first and then calls open(), which runs the bindings, takes the controller from the
// container and waits until its status leaves loading.
const QString kEntries = QStringLiteral("/api/v1/accounting/journal-entries");

TEST(ClientsListFilter, AYearBackFromTodayRollingOverAMissingDay)
{
    // 29 February 2024 has no counterpart in 2023, so its range starts on 1 March 2023, not on 28
    // February; the other two rows keep their day and month.
    const struct {
        QDate today;
        const char *from;
        const char *to;
    } cases[] = {
        {QDate(2026, 3, 15), "2025-03-15", "2026-03-15"},
        {QDate(2024, 2, 29), "2023-03-01", "2024-02-29"},
        {QDate(2026, 1, 1), "2025-01-01", "2026-01-01"},
    };
    for (const auto &c : cases) {
        const JournalListFilter filter = ClientsListController::filterFor(c.today);
        EXPECT_EQ(filter.from.value_or(QString()), QString::fromLatin1(c.from));
        EXPECT_EQ(filter.to.value_or(QString()), QString::fromLatin1(c.to));
        EXPECT_EQ(filter.page, 1);
        EXPECT_EQ(filter.perPage, 1000);
    }
}

class ClientsListControllerTest : public ::testing::Test
{
protected:
    ClientsListController *open()
    {
        ClientsListBinding::dependencies();
        ClientsListController *controller = kit::Container::instance().find<ClientsListController>();
        EXPECT_TRUE(test::waitUntil([&] { return controller->clientsStatus() != StatusRequest::loading; }));
        return controller;
    }

    // The clock is installed once the member exists and taken out before the member is destroyed,
    // so the global pointer does not outlive it.
    ClientsListControllerTest() { kit::Clock::setInstance(&clock); }
    ~ClientsListControllerTest() override { kit::Clock::setInstance(nullptr); }

    // Declared before env, whose initializer reads this server's base URL.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    kit::VirtualClock clock{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
};

TEST_F(ClientsListControllerTest, ALoadEndsOnTheEmptyListWhateverTheServerSays)
{
    server.on("GET", kEntries, 200, R"({"data": [{"id": 1, "date": "2026-03-01", "note": "x", "lines": []}]})");
    ClientsListController *controller = open();
    EXPECT_EQ(controller->clientsStatus(), StatusRequest::success);
    EXPECT_EQ(controller->clientCount(), 0);
    EXPECT_EQ(controller->debtorsCount() + controller->creditorsCount(), 0);
    EXPECT_EQ(controller->totalDebtors() + controller->totalCreditors(), 0.0);
    const QUrlQuery query(server.lastRequest().query);
    EXPECT_EQ(query.queryItemValue("from"), "2025-03-15");
    EXPECT_EQ(query.queryItemValue("to"), "2026-03-15");
    EXPECT_EQ(query.queryItemValue("page"), "1");
    EXPECT_EQ(query.queryItemValue("per_page"), "1000");

    // The same controller loads again, so the failure has to replace the success shown before it.
    server.on("GET", kEntries, 500, "{}");
    controller->fetchClients();
    ASSERT_TRUE(test::waitUntil([&] { return controller->clientsStatus() != StatusRequest::loading; }));
    EXPECT_EQ(controller->clientsStatus(), StatusRequest::serverfailure);
}

TEST_F(ClientsListControllerTest, ALoadStillOnItsWayWhenThePageClosesIsDropped)
{
    test::ScriptedReply late{200, R"({"data": []})"};
    // Shorter than the 400 ms of event processing below, so the reply falls due within the test.
    late.delayMs = 200;
    server.on("GET", kEntries, late);
    ClientsListBinding::dependencies();
    ASSERT_NE(kit::Container::instance().find<ClientsListController>(), nullptr);
    // The controller may be removed only once its request is out; otherwise no reply would be in
    // flight to drop.
    ASSERT_TRUE(server.waitForRequests(1));
    kit::Container::instance().remove<ClientsListController>();
    test::processEvents(400); // the reply arrives for a controller that is gone
    EXPECT_EQ(kit::Container::instance().find<ClientsListController>(), nullptr);
}

TEST_F(ClientsListControllerTest, WithoutARepositoryTheLoadFails)
{
    // Made by hand without running the binding, and checked straight after onInit(), so the
    // failure must show without waiting for a reply.
    ClientsListController controller;
    controller.onInit();
    EXPECT_EQ(controller.clientsStatus(), StatusRequest::serverException);
}

} // namespace
