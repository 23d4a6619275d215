// The activity log against the loopback server, opened above the dashboard.
#include "app/core/localization/my_translation.h"
#include "app/modules/personal_ledger/controllers/activity_log_controller.h"
#include "kit/container.h"
#include "kit/router.h"
#include "support/ledger_fixture.h"

#include <gtest/gtest.h>

namespace {

const QString kLogs = QStringLiteral("/api/v1/personal-ledger/activity-logs");

// Shared setup for both tests: the translation tables and the dashboard's reply are in place
// before any route opens, because openLog() passes through the customer's home first. A test
// registers its own reply for the log, then calls openLog().
class ActivityLogControllerTest : public test::LedgerFixture
{
protected:
    ActivityLogControllerTest()
    {
        // The container owns the tables and install() is handed that same object, so a test can
        // find them again and switch the language while a controller is open.
        MyTranslation::install(*kit::Container::instance().put(std::make_unique<kit::Translations>(), true));
        server.on("GET", "/api/v1/personal-ledger", 200, dashboardReply());
    }
    // The tables go with the container the fixture empties: nothing may read them after.
    ~ActivityLogControllerTest() override
    {
        // find() gives null once the container no longer holds the tables, and then there is
        // nothing left to uninstall.
        if (const kit::Translations *tables = kit::Container::instance().find<kit::Translations>())
            MyTranslation::uninstall(*tables);
    }
    // Goes through the router instead of building a controller, so the test gets the instance that
    // opening the route put in the container. The first load has ended on return, so the reply for
    // the log must be registered before the call.
    ActivityLogController &openLog()
    {
        open(QStringLiteral("/customer-home"));
        router().toNamed(QStringLiteral("/activity-log"));
        auto *controller = kit::Container::instance().find<ActivityLogController>();
        EXPECT_TRUE(controller);
        settle(*controller);
        return *controller;
    }
    // Waits only for the end of loading. A failed load settles too, so the caller still has to
    // check which state was reached.
    static void settle(ActivityLogController &c)
    {
        EXPECT_TRUE(test::waitUntil([&c] { return c.statusRequest() != StatusRequest::loading; }));
    }
};

TEST_F(ActivityLogControllerTest, ShowsTheEventsInTheServersOrderAsSentencesOfTheLanguage)
{
    // The newer event, id 2, comes first in the reply and must stay row 0. The rows also differ in
    // type and key, which shows in their icons.
    server.on("GET", kLogs, 200, R"({"success":true,"data":{"data":[
        {"id":2,"log_key":"logs.contact_archived","metadata":{"contactName":"Omar"},"type":"PersonalContact","created_at":"2026-12-01T10:00:00Z"},
        {"id":1,"log_key":"logs.bulk_contact_archived","metadata":{"count":3},"type":"SYSTEM","created_at":"2026-11-30T10:00:00Z"}]}})");
    kit::Translations &tr = *kit::Container::instance().find<kit::Translations>();
    tr.setLocale("en");
    ActivityLogController &c = openLog();
    EXPECT_EQ(c.statusRequest(), StatusRequest::success);
    ASSERT_EQ(c.logsModel()->count(), 2);
    EXPECT_EQ(c.logsModel()->get(0).value("sentence"), "Archived the contact 'Omar'.");
    EXPECT_EQ(c.logsModel()->get(0).value("icon"), "person");
    EXPECT_EQ(c.logsModel()->get(1).value("icon"), "archive");
    tr.setLocale("ar");
    // Nothing is fetched between the two checks: the sentence is made anew from the row's key and
    // metadata, and the contact's name inside it stays as it was sent.
    EXPECT_EQ(c.logsModel()->get(0).value("sentence"), QStringLiteral("تمت أرشفة العميل 'Omar'."));
}

TEST_F(ActivityLogControllerTest, EmptyIsNoDataAndEveryOtherReplyIsAServerFailure)
{
    // A missing or empty inner list counts as no data and gives failure. Everything else gives
    // serverfailure: data that is absent or an array, success false even with a row beside it, an
    // error status, or a row whose id is not a number.
    const struct {
        const char *name;
        int status;
        QByteArray body;
        StatusRequest expected;
    } cases[] = {
        {"no events", 200, R"({"success":true,"data":{"data":[]}})", StatusRequest::failure},
        {"no inner list", 200, R"({"success":true,"data":{}})", StatusRequest::failure},
        {"no data", 200, R"({"success":true})", StatusRequest::serverfailure},
        {"not a success", 200, R"({"success":false,"data":{"data":[{}]}})", StatusRequest::serverfailure},
        {"server error", 500, "", StatusRequest::serverfailure},
        {"an unreadable row", 200, R"({"success":true,"data":{"data":[{"id":"x"}]}})", StatusRequest::serverfailure},
        {"data not an object", 200, R"({"success":true,"data":[]})", StatusRequest::serverfailure},
    };
    // One row is loaded first so that the first case can show the list being emptied.
    server.on("GET", kLogs, 200, R"({"success":true,"data":{"data":[{"id":1}]}})");
    ActivityLogController &c = openLog();
    ASSERT_EQ(c.logsModel()->count(), 1);
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        server.on("GET", kLogs, k.status, k.body);
        // The call returns before the reply is handled, which is why the loading state can be seen
        // here without waiting.
        c.fetchLogs();
        // The list empties as the load begins.
        EXPECT_EQ(c.statusRequest(), StatusRequest::loading);
        EXPECT_EQ(c.logsModel()->count(), 0);
        settle(c);
        EXPECT_EQ(c.statusRequest(), k.expected);
        EXPECT_EQ(c.logsModel()->count(), 0);
    }
}

} // namespace
