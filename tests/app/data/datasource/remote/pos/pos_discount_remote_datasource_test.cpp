// Discount rules: replies read without the usual envelope, serverException for what does
// not fit.
#include "app/data/repositories/pos/pos_discount_repository.h"
#include "pos_remote_fixture.h"

using kit::Json;

namespace {

// The repository under test reports most misfits as serverException, unlike the customer and
// register readers, which report failure; the tests below hold it to that.
class PosDiscountDataTest : public PosRemoteTest
{
protected:
    PosDiscountRepository discounts;
};

TEST_F(PosDiscountDataTest, ListIsFoundUnderDataDiscountsOrTheReplyItself)
{
    // A null data does not block the search: discounts is tried next and gives 6. A page nested in
    // data.data is not opened, though the customer reader would accept it, and it fails without a
    // log line. A single entry of the wrong kind, the 2 after {"id":1}, fails the whole list and
    // is logged.
    struct Case {
        QByteArray reply;
        std::optional<QList<qint64>> ids;
        const char *line; // nullptr: no line of the data source
    } cases[] = {
        {R"({"data":[{"id":1,"priority":"2"},{"id":2}]})", QList<qint64>{1, 2}, nullptr},
        {R"({"discounts":[{"id":5}]})", QList<qint64>{5}, nullptr},
        {R"({"data":null,"discounts":[{"id":6}]})", QList<qint64>{6}, nullptr},
        {R"({"data":{"data":[{"id":7}],"meta":{}}})", std::nullopt, nullptr},
        {R"({"success":true})", std::nullopt, nullptr},
        {R"({"data":[{"id":1},2]})", std::nullopt, "qalvorin.pos.discount_remote: Exception in getDiscounts: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.constData());
        test::LogCapture log;
        answer("GET", "/api/pos/v1/discounts", c.reply);
        const auto result = test::run(discounts.getDiscounts());
        if (c.ids) {
            ASSERT_TRUE(result.isSuccess());
            QList<qint64> ids;
            for (const PosDiscountModel &rule : result.value())
                ids << rule.id;
            EXPECT_EQ(ids, *c.ids);
        } else {
            EXPECT_EQ(result.failure(), StatusRequest::serverException);
            if (c.line)
                EXPECT_TRUE(log.contains(QString::fromUtf8(c.line)));
            else
                EXPECT_FALSE(log.contains(QStringLiteral("qalvorin.pos.discount_remote:")));
        }
    }
    // getDiscounts() was called without an argument, so this shows that it asks for the first page
    // by default.
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("page=1"));
    answer("GET", "/api/pos/v1/discounts", 403, "{}");
    // A 403 keeps its own kind and is not folded into serverException.
    EXPECT_EQ(test::run(discounts.getDiscounts()).failure(), StatusRequest::forbidden);
}

TEST_F(PosDiscountDataTest, CreateAndUpdateGiveTheRuleOrAPlaceholder)
{
    answer("POST", "/api/pos/v1/discounts", R"({"success":true,"data":{"id":9,"name":"Ramadan","discount_amount":"10"}})");
    auto created = test::run(discounts.createDiscount(Json{{"name", "Ramadan"}}));
    ASSERT_TRUE(created.isSuccess());
    EXPECT_EQ(created.value().id, 9);
    EXPECT_EQ(created.value().discountAmount, 10);

    answer("POST", "/api/pos/v1/discounts", R"({"success":1})");
    created = test::run(discounts.createDiscount(Json::object()));
    ASSERT_TRUE(created.isSuccess());
    // This is a reference into created, so created must not be assigned again while the
    // placeholder is still being checked.
    const PosDiscountModel &placeholder = created.value();
    EXPECT_EQ(placeholder.id, 0);
    EXPECT_EQ(placeholder.name, QString());
    EXPECT_EQ(placeholder.priority, 1);
    EXPECT_EQ(placeholder.discountType, QStringLiteral("percentage"));
    EXPECT_EQ(placeholder.discountAmount, 0);
    EXPECT_TRUE(placeholder.isActive);
    EXPECT_FALSE(placeholder.applicableInCg);
    EXPECT_FALSE(placeholder.locationId || placeholder.businessId || placeholder.startsAt || placeholder.variations);

    answer("PUT", "/api/pos/v1/discounts/14", R"({"success":true})");
    // The body has to be a named variable because updateDiscount adds _method to the caller's own
    // object.
    Json body{{"name", "Eid"}};
    const auto updated = test::run(discounts.updateDiscount(14, body));
    ASSERT_TRUE(updated.isSuccess());
    // The reply names no id, so the placeholder of an update takes the one from the call, 14,
    // where that of a creation has 0.
    EXPECT_EQ(updated.value().id, 14);
    EXPECT_EQ(body["_method"], "PUT"); // the caller's map holds it afterwards
    EXPECT_EQ(server.lastRequest().body, QByteArray(R"({"name":"Eid","_method":"PUT"})"));
}

TEST_F(PosDiscountDataTest, RefusedOrUnreadableWritesAreServerExceptions)
{
    // A null data is not the same as a missing one: {"success":true,"data":null} fails and is
    // logged, while {"success":true} alone gives the placeholder. The flag must be true or 1, so
    // the text "true" is refused, and "status":"success" does not replace it. Refusals leave no
    // line in the log; unreadable data does.
    struct Case {
        const char *method;
        const char *path;
        int status;
        QByteArray reply;
        const char *line;
    } cases[] = {
        {"POST", "/api/pos/v1/discounts", 200, R"({"success":true,"data":null})", "Exception in createDiscount: "},
        {"POST", "/api/pos/v1/discounts", 200, R"({"success":false})", nullptr},
        {"POST", "/api/pos/v1/discounts", 422, R"({"message":"name required"})", nullptr},
        {"PUT", "/api/pos/v1/discounts/3", 200, R"({"data":"saved"})", "Exception in updateDiscount: "},
        {"DELETE", "/api/pos/v1/discounts/3", 200, R"({"success":"true"})", nullptr},
        {"POST", "/api/pos/v1/discounts/3/toggle-active", 200, R"({"status":"success"})", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.reply.constData());
        test::LogCapture log;
        answer(c.method, c.path, c.status, c.reply);
        // The four calls do not share one result type, so only the failure kind is kept and
        // compared once after the branches.
        StatusRequest status = StatusRequest::none;
        Json body = Json::object();
        // The toggle has to be tested before the plain POST. Both use the same method, and in the
        // other order the toggle row would call createDiscount.
        if (QByteArray(c.method) == "POST" && QByteArray(c.path).endsWith("toggle-active"))
            status = test::run(discounts.toggleDiscountActive(3)).failure();
        else if (QByteArray(c.method) == "POST")
            status = test::run(discounts.createDiscount(body)).failure();
        else if (QByteArray(c.method) == "PUT")
            status = test::run(discounts.updateDiscount(3, body)).failure();
        else
            status = test::run(discounts.deleteDiscount(3)).failure();
        EXPECT_EQ(status, StatusRequest::serverException);
        if (c.line)
            EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.discount_remote: ") + QString::fromUtf8(c.line)));
        else
            EXPECT_FALSE(log.contains(QStringLiteral("qalvorin.pos.discount_remote:")));
    }
}

TEST_F(PosDiscountDataTest, DeleteAndToggleReportDone)
{
    answer("DELETE", "/api/pos/v1/discounts/3", R"({"success":1})");
    const auto deleted = test::run(discounts.deleteDiscount(3));
    ASSERT_TRUE(deleted.isSuccess());
    EXPECT_TRUE(deleted.value());

    // The reply's is_active of 0 does not make the call a failure; success means that the toggle
    // was done, not that the rule is now active. The request carries an empty object, not an empty
    // body.
    answer("POST", "/api/pos/v1/discounts/3/toggle-active", R"({"success":true,"data":{"is_active":0}})");
    const auto toggled = test::run(discounts.toggleDiscountActive(3));
    ASSERT_TRUE(toggled.isSuccess());
    EXPECT_EQ(server.lastRequest().body, QByteArray("{}"));
    // A 404 on the toggle gives the plain failure, whereas the 422 on a creation above gives
    // serverException, so the HTTP status matters here too.
    answer("POST", "/api/pos/v1/discounts/3/toggle-active", 404, "{}");
    EXPECT_EQ(test::run(discounts.toggleDiscountActive(3)).failure(), StatusRequest::failure);
}

} // namespace
