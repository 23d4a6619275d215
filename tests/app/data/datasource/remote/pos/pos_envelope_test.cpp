// The reply reading shared by the POS data sources: envelope tests, list shapes, the guarded
// reading and the message-text failure side.
#include "app/data/datasource/remote/pos/pos_envelope.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

using kit::Json;
namespace E = PosEnvelope;

namespace {

// Hand-written JSON replies go straight into the PosEnvelope functions here, with no server or
// request behind them, and the tests compare the outcome, the failure text and the log. A reply
// first has to pass a test on its flags and data, then a reader turns the data into items, and an
// error thrown by the reader becomes a failure with a logged line. The category declared here is
// handed to the readings, so its name in the captured log shows which lines they wrote. The last
// test covers the variant whose failure is a text instead of a status.
Q_LOGGING_CATEGORY(lcThings, "qalvorin.test.things")

TEST(PosEnvelope, TestsTellCarriedOutFromRefused)
{
    // The same reply is put to three tests. Standard wants status "success" or success true, plus
    // data that is not null; FlagOnly accepts just success true with such data; WithoutData
    // ignores data. So status "success" with success false and data 0 gives true, false, true: one
    // good flag is enough, and 0 counts as data.
    struct Case {
        const char *reply;
        bool standard;
        bool flagOnly;
        bool withoutData;
    } cases[] = {
        {R"({"status":"success","data":[]})", true, false, true},
        {R"({"success":true,"data":{}})", true, true, true},
        {R"({"success":true,"data":null})", false, false, true},
        {R"({"status":"success"})", false, false, true},
        {R"({"success":1,"data":{}})", false, false, false},
        {R"({"success":"true","data":{}})", false, false, false},
        {R"({"status":"ok","data":{}})", false, false, false},
        {R"({"status":"success","success":false,"data":0})", true, false, true},
        {R"({"success":false,"data":{}})", false, false, false},
        {R"({"data":{}})", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const Json reply = Json::parse(c.reply);
        EXPECT_EQ(E::passes(reply, E::Test::Standard), c.standard);
        EXPECT_EQ(E::passes(reply, E::Test::FlagOnly), c.flagOnly);
        EXPECT_EQ(E::passes(reply, E::Test::WithoutData), c.withoutData);
    }
    // This check is looser than the ones above: the integer 1 counts as true here, while the table
    // has success 1 refused by all three tests. The text "1", the integer 2 and a missing flag are
    // still refused.
    EXPECT_TRUE(E::successIsTrueOrOne(Json::parse(R"({"success":1})")));
    EXPECT_TRUE(E::successIsTrueOrOne(Json::parse(R"({"success":true})")));
    EXPECT_FALSE(E::successIsTrueOrOne(Json::parse(R"({"success":"1"})")));
    EXPECT_FALSE(E::successIsTrueOrOne(Json::parse(R"({"success":2})")));
    EXPECT_FALSE(E::successIsTrueOrOne(Json::parse(R"({})")));
}

struct Item {
    int id;
};
// Throws instead of returning a default, which is how a reader refuses an item and fails the whole
// list. The presence check comes first so that a map without an id never reaches the lookup. An
// entry such as 5 has to be refused before this runs, because the log expected for it says
// "expected a map" and not the text thrown here.
Item readItem(const Json &map)
{
    if (!map.contains("id") || !map["id"].is_number_integer())
        throw E::ReadError("id is not an integer");
    return Item{map["id"].get<int>()};
}

QList<int> ids(const QList<Item> &items)
{
    QList<int> out;
    for (const Item &item : items)
        out << item.id;
    return out;
}

TEST(PosEnvelope, StandardReadingFoldsTheReply)
{
    const E::Reading how{lcThings, QStringLiteral("Error parsing things: ")};
    const auto readThings = [&](const JsonResult &result) {
        return E::read<QList<Item>>(result, how, [](const Json &data) {
            // A list may be the data itself or sit under a further "data" key beside "meta". Any
            // other shape, such as {"items":[]}, gives null, and the throw turns that into the "no
            // list" failure.
            const Json *list = E::pageList(data);
            if (!list)
                throw E::ReadError("no list");
            return E::readList<Item>(*list, readItem);
        });
    };

    struct Case {
        const char *reply;
        std::optional<QList<int>> ids;  // nullopt: failure
        const char *line;                // a line the reading writes, or nullptr for none
    } cases[] = {
        {R"({"status":"success","data":[]})", QList<int>{}, nullptr},
        {R"({"success":true,"data":[{"id":2},{"id":1}]})", QList<int>{2, 1}, nullptr},
        {R"({"success":true,"data":{"data":[{"id":3}],"meta":{"page":1}}})", QList<int>{3}, nullptr},
        {R"({"success":true,"data":null})", std::nullopt, "qalvorin.test.things: Invalid response structure: {\"success\":true,\"data\":null}"},
        {R"({"success":1,"data":[]})", std::nullopt, "Invalid response structure: "},
        {R"({"success":true,"data":[{"id":1},5]})", std::nullopt, "qalvorin.test.things: Error parsing things: expected a map"},
        {R"({"success":true,"data":[{"id":"x"}]})", std::nullopt, "Error parsing things: id is not an integer"},
        {R"({"success":true,"data":{"items":[]}})", std::nullopt, "Error parsing things: no list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        // A capture for each case keeps a line logged by an earlier reply from meeting the
        // expectation of a later one.
        test::LogCapture log;
        const Result<QList<Item>> result = readThings(Json::parse(c.reply));
        if (c.ids) {
            ASSERT_TRUE(result.isSuccess());
            EXPECT_EQ(ids(result.value()), *c.ids);
            // A successful reading must write nothing under the category. The line of such a case
            // is nullptr and is not used on this branch.
            EXPECT_FALSE(log.contains(QStringLiteral("qalvorin.test.things")));
        } else {
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.failure(), StatusRequest::failure);
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.line))) << log.text().toStdString();
        }
    }

    // A failure of the request passes through; a silent reading writes nothing.
    EXPECT_EQ(readThings(fail(StatusRequest::forbidden)).failure(), StatusRequest::forbidden);
    test::LogCapture log;
    // The reader would return 1, so the failure shows that the flags were judged before the data
    // was read.
    const auto silent = E::read<int>(Json::parse(R"({"success":false})"),
                                     E::Reading{lcThings, QString(), E::Test::Standard, true},
                                     [](const Json &) { return 1; });
    EXPECT_EQ(silent.failure(), StatusRequest::failure);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(PosEnvelope, GuardedReadingTurnsErrorsIntoTheGivenStatus)
{
    test::LogCapture log;
    // No reply is involved: the callable runs, and what it throws is logged behind the prefix and
    // replaced by the given status. The explicit int return type is needed because a lambda that
    // only throws would deduce void.
    const Result<int> result = E::guarded<int>(lcThings, QStringLiteral("Exception in getDiscounts: "),
                                                [] () -> int { throw E::ReadError("bad rule"); },
                                                StatusRequest::serverException);
    EXPECT_EQ(result.failure(), StatusRequest::serverException);
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.test.things: Exception in getDiscounts: bad rule")));
    EXPECT_EQ(E::guarded<int>(lcThings, QString(), [] { return 4; }).value(), 4);
}

TEST(PosEnvelope, MessageSideNamesTheRefusal)
{
    // Order decides which text wins. For a reply with both message and msg, saleKeys gives the
    // message and registerKeys gives the msg.
    const QStringList saleKeys{QStringLiteral("message"), QStringLiteral("msg"), QStringLiteral("error")};
    const QStringList registerKeys{QStringLiteral("msg"), QStringLiteral("message")};
    const auto readId = [](const Json &data) { return E::object(data).at("id").get<int>(); };

    // An empty id marks an expected failure, and message is compared only then. A null under one
    // key is passed over for the next, so {"message":null,"error":"e"} gives "e". With textOnly
    // false a list is written out as JSON; with textOnly true a value that is not text is itself
    // reported, as in "'msg' is object, not text".
    struct Case {
        JsonResult result;
        QStringList keys;
        bool textOnly;
        std::optional<int> id;
        QString message;
    } cases[] = {
        {Json::parse(R"({"success":true,"data":{"id":7}})"), saleKeys, false, 7, {}},
        {Json::parse(R"({"msg":"closed","error":"e"})"), saleKeys, false, {}, QStringLiteral("closed")},
        {Json::parse(R"({"message":"m","msg":"closed"})"), saleKeys, false, {}, QStringLiteral("m")},
        {Json::parse(R"({"message":null,"error":"e"})"), saleKeys, false, {}, QStringLiteral("e")},
        {Json::parse(R"({"message":["a","b"]})"), saleKeys, false, {}, QStringLiteral("[\"a\",\"b\"]")},
        {Json::parse(R"({"success":true})"), saleKeys, false, {}, E::kUnknownServerError},
        {Json::parse(R"({"success":false,"message":"m","msg":"g"})"), registerKeys, true, {}, QStringLiteral("g")},
        {Json::parse(R"({"success":false})"), registerKeys, true, {}, E::kUnknownServerError},
        {Json::parse(R"({"success":false,"msg":{"x":1}})"), registerKeys, true, {}, QStringLiteral("'msg' is object, not text")},
        {Json::parse(R"({"success":true,"data":"text"})"), saleKeys, false, {}, QStringLiteral("expected a map for data but got string")},
        {fail(StatusRequest::serverException), saleKeys, false, {}, E::kConnectFailure},
        {fail(StatusRequest::failure), registerKeys, true, {}, E::kConnectFailure},
    };
    for (const Case &c : cases) {
        // A request that failed has no reply to search for keys, so serverException and failure
        // both end in the same connection text.
        const E::MessageResult<int> result = E::readWithMessage<int>(c.result, c.keys, c.textOnly, readId);
        if (c.id) {
            ASSERT_TRUE(result.isSuccess());
            EXPECT_EQ(result.value(), *c.id);
        } else {
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.message(), c.message);
        }
    }
}

} // namespace
