// The reminders' link targets against the loopback server: the three lists as the server
// gives them (ids as text, blank names left out), every failure an empty list, and the tags
// a linked reminder shows.
#include "app/modules/reminder/controllers/linkables_controller.h"
#include "kit/preferences_store.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// Runs a LinkablesController against real HTTP replies from an in-process server and checks its
// three lists and the tag texts built from them. Each test scripts the replies first and then
// starts the load, either to its end with fetchAllLinkables() or through onInit(), which leaves it
// under way. The server is declared before the environment because the environment takes its base
// URL.
class LinkablesControllerTest : public ::testing::Test
{
protected:
    LinkablesControllerTest() : env(server.baseUrl()) { env.prefs().setString("token", "tok-9"); }

    QList<LinkableItem> items(const kit::RecordListModel<LinkableItem> *list) const { return list->items(); }

    test::LoopbackServer server;
    test::AppEnvironment env;
};

TEST_F(LinkablesControllerTest, FetchesTheThreeListsWithTheStoredToken)
{
    // Of the four customers two survive: the numeric id 7 becomes "7", the name of three blanks
    // and the record without an id are dropped. The unknown key "extra" is ignored and "<b>" stays
    // as it is.
    server.on("GET", "/dropdown/customers", 200,
              R"({"data":[{"id":7,"name":"Ahmad"},{"id":"8","name":"   "},{"id":9,"name":"Sara <b>","extra":1},{"name":"no id"}]})");
    server.on("GET", "/dropdown/invoices", 200, R"({"data":[{"id":"INV-1","name":"Invoice 1"}]})");
    server.on("GET", "/dropdown/tasks", 200, R"({"data":[]})");

    LinkablesController linkables;
    test::run(linkables.fetchAllLinkables());
    EXPECT_EQ(items(linkables.customers()), (QList<LinkableItem>{{"7", "Ahmad"}, {"9", "Sara <b>"}}));
    EXPECT_EQ(items(linkables.invoices()), (QList<LinkableItem>{{"INV-1", "Invoice 1"}}));
    EXPECT_TRUE(linkables.tasks()->isEmpty());
    // Without this count the loop below would also pass when no request was recorded.
    ASSERT_EQ(server.requestCount(), 3);
    for (const test::RecordedRequest &request : server.requests())
        EXPECT_EQ(request.header("Authorization"), QStringLiteral("Bearer tok-9")) << request.path.toStdString();

    struct Tag {
        const char *linkType;
        QString linkId;
        QString text;
    };
    const Tag tags[] = {
        {"customer", QStringLiteral("7"), QStringLiteral("عميل: Ahmad")},
        {"customer", QString(), QStringLiteral("عميل")}, // no id
        {"invoice", QStringLiteral("INV-1"), QStringLiteral("فاتورة: Invoice 1")},
        {"task", QStringLiteral("3"), QStringLiteral("مهمة")}, // not in the list
        {"contact", QStringLiteral("7"), QString()},          // no such kind: no tag
    };
    for (const Tag &tag : tags)
        EXPECT_EQ(linkables.linkTagText(QString::fromLatin1(tag.linkType), tag.linkId), tag.text) << tag.linkType;
}

TEST_F(LinkablesControllerTest, EveryFailureGivesAnEmptyList)
{
    // Three different failures: a 500 whose body would read well, a 200 in which the single
    // element 5 costs the whole list, and a dropped connection.
    server.on("GET", "/dropdown/customers", 500, R"({"data":[{"id":1,"name":"x"}]})");
    server.on("GET", "/dropdown/invoices", 200, R"({"data":[{"id":1,"name":"x"}, 5]})");
    server.on("GET", "/dropdown/tasks", test::ScriptedReply{.drop = true});

    LinkablesController linkables;
    // Seeded so that the failure has something to clear; an old "earlier" left behind would also
    // turn up in the tag text below.
    linkables.customers()->replace({{"1", "earlier"}});
    test::run(linkables.fetchAllLinkables());
    EXPECT_TRUE(linkables.customers()->isEmpty());
    EXPECT_TRUE(linkables.invoices()->isEmpty());
    EXPECT_TRUE(linkables.tasks()->isEmpty());
    EXPECT_EQ(linkables.linkTagText(QStringLiteral("customer"), QStringLiteral("1")), QStringLiteral("عميل"));
}

TEST_F(LinkablesControllerTest, AnswersAfterTheLoaderWentAreDropped)
{
    test::ScriptedReply slow{.status = 200, .body = R"({"data":[{"id":1,"name":"x"}]})", .delayMs = 200};
    for (const char *path : {"/dropdown/customers", "/dropdown/invoices", "/dropdown/tasks"})
        server.on("GET", QString::fromLatin1(path), slow);
    auto linkables = std::make_unique<LinkablesController>();
    linkables->onInit();
    // The loader may go only once the three requests have arrived, so that replies really are
    // pending.
    ASSERT_TRUE(server.waitForRequests(3));
    linkables.reset(); // the reminders screen closed while the lists were on their way
    // Longer than the 200 ms delay of the replies, so they come in after the reset; the test
    // passes by getting through this.
    test::processEvents(500);
    SUCCEED();
}

} // namespace
