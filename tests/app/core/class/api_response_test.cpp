/*
 * Checks how a server reply's envelope is read and written back, and how handlingData turns data
 * or a failure into a StatusRequest. The envelope cases cover defaults, wrong kinds and a
 * converter for typed data; the last test also checks what is logged.
 */
#include "app/core/class/api_response.h"
#include "app/core/functions/handling_data.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(ApiResponseTest, ReadsTheEnvelopeWithItsDefaultsAndFallbacks)
{
    // Without "success" the reply counts as not successful, and "msg" fills in for the absent
    // "message".
    auto r = ApiResponse<>::fromJson(kit::Json{{"msg", "sent"}});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->success);
    EXPECT_EQ(r->message, "sent");
    EXPECT_FALSE(r->data);
    EXPECT_FALSE(r->waitSeconds);

    // With both keys present, "message" wins over "msg".
    r = ApiResponse<>::fromJson(kit::Json{{"success", true}, {"message", "ok"}, {"msg", "ignored"}, {"data", {{"token", "x"}}}, {"wait_seconds", 30}});
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->success);
    EXPECT_EQ(r->message, "ok");
    EXPECT_EQ((*r->data)["token"], "x");
    EXPECT_EQ(r->waitSeconds, 30);

    EXPECT_EQ(ApiResponse<>::fromJson(kit::Json::object())->message, "");
}

TEST(ApiResponseTest, AValueOfTheWrongKindFailsTheRead)
{
    // Each text is valid JSON with one field of the wrong kind, so the failure comes from fromJson
    // and not from the parser; 1.5 is refused rather than rounded.
    for (const char *text : {R"({"success":"true"})", R"({"message":5})", R"({"errors":[1]})", R"({"wait_seconds":1.5})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ApiResponse<>::fromJson(*kit::parseJson(text)));
    }
}

TEST(ApiResponseTest, ConverterAppliesToObjectData)
{
    struct User {
        QString name;
    };
    const auto toUser = [](const kit::Json &j) -> std::optional<User> {
        if (!j.contains("name") || !j["name"].is_string())
            return std::nullopt;
        return User{kit::fromStd(j["name"])};
    };
    auto r = ApiResponse<User>::fromJson(*kit::parseJson(R"({"success":true,"data":{"name":"Sara"}})"), toUser);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->data->name, "Sara");
    // An array has no "name" key, so toUser could not accept it either; the whole read fails
    // instead of leaving data empty.
    EXPECT_FALSE(ApiResponse<User>::fromJson(*kit::parseJson(R"({"data":[1]})"), toUser));
    const kit::Json written = r->toJson([](const User &u) { return kit::Json{{"name", kit::toStd(u.name)}}; });
    // Compared as text, this also fixes the key order and that absent errors and wait time are
    // written as null.
    EXPECT_EQ(kit::dumpJson(written), R"({"success":true,"message":"","data":{"name":"Sara"},"errors":null,"wait_seconds":null})");
}

TEST(HandlingDataTest, DataIsSuccessAndAStatusIsLoggedAndReturned)
{
    test::LogCapture log;
    EXPECT_EQ(handlingData(kit::Json::object()), StatusRequest::success);
    EXPECT_EQ(handlingData(QList<int>{1}), StatusRequest::success);
    // Checked before the first failing status, which adds a line to the same capture.
    EXPECT_EQ(log.lines().size(), 0);
    EXPECT_EQ(handlingData(StatusRequest::offlinefailure), StatusRequest::offlinefailure);
    EXPECT_TRUE(log.contains("qalvorin.request: this is response from handlingData: StatusRequest.offlinefailure"));
    EXPECT_EQ(handlingData(JsonResult(fail(StatusRequest::serverfailure))), StatusRequest::serverfailure);
    EXPECT_EQ(statusText(StatusRequest::serverException), "StatusRequest.serverException");
}

} // namespace
