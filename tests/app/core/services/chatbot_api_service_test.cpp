// The assistant's client against a loopback server: what a reply must hold to count, how the
// request layer's statuses come through, and the time limit.
#include "app/core/services/chatbot_api_service.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

class ChatbotApiServiceTest : public ::testing::Test
{
protected:
    // Members are built in the order they are declared, so the server has to stay above the
    // environment, which takes the server's base address.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
};

TEST_F(ChatbotApiServiceTest, OnlyABooleanSuccessWithAReplyCounts)
{
    // A reply counts only when "success" is the JSON value true and "reply" is present and not
    // null. The text "true" and the number 1 both fail, while a numeric reply is turned into text,
    // so 42 arrives as "42". Status 422 gives failure with a JSON body but validationError without
    // one. In the rows with a reply, the last column is not compared.
    const struct {
        int status;
        const char *body;
        const char *reply;        // nullptr: a failure
        StatusRequest failure;
    } cases[] = {
        {200, R"({"success":true,"reply":"مرحبا"})", "مرحبا", StatusRequest::success},
        {201, R"({"success":true,"reply":"ok"})", "ok", StatusRequest::success},
        {200, R"({"success":true,"reply":42})", "42", StatusRequest::success},
        {200, R"({"success":"true","reply":"x"})", nullptr, StatusRequest::failure},
        {200, R"({"success":1,"reply":"x"})", nullptr, StatusRequest::failure},
        {200, R"({"success":false,"reply":"x","message":"quota"})", nullptr, StatusRequest::failure},
        {200, R"({"success":true})", nullptr, StatusRequest::failure},
        {200, R"({"success":true,"reply":null})", nullptr, StatusRequest::failure},
        {200, "not json", nullptr, StatusRequest::failure},
        {422, R"({"message":"too long"})", nullptr, StatusRequest::failure},
        {422, "not json", nullptr, StatusRequest::validationError},
        {401, "{}", nullptr, StatusRequest::failure},
        {403, "{}", nullptr, StatusRequest::forbidden},
        {404, "{}", nullptr, StatusRequest::failure},
        {500, R"({"message":"model down"})", nullptr, StatusRequest::serverfailure},
        {503, "", nullptr, StatusRequest::serverfailure},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        server.on("POST", ChatbotApiService::kEndpoint, c.status, c.body);
        const Result<QString> result = test::run(ChatbotApiService::sendMessage({{"user", "q"}}));
        if (c.reply) {
            ASSERT_TRUE(result.isSuccess());
            EXPECT_EQ(result.value(), QString::fromUtf8(c.reply));
        } else {
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.failure(), c.failure);
        }
    }
}

TEST_F(ChatbotApiServiceTest, AQuestionWithoutAnAnswerEndsAfterThirtySeconds)
{
    // The time limit is measured on this clock, so it is set up before the request starts.
    test::VirtualTime time;
    test::ScriptedReply hanging;
    hanging.hang = true;
    server.on("POST", ChatbotApiService::kEndpoint, hanging);
    // The task is kept instead of awaited, so the test can look at it while it is still pending.
    QCoro::Task<Result<QString>> task = ChatbotApiService::sendMessage({{"user", "q"}});
    // The request must have reached the server before the clock moves, or the limit would not be
    // measured on a sent question.
    ASSERT_TRUE(server.waitForRequests(1));
    // One millisecond short of 30000; handling events here gives a limit that fired too early the
    // chance to show.
    time.advance(29999);
    test::processEvents(20);
    EXPECT_FALSE(task.isReady());
    time.advance(1);
    const Result<QString> result = test::run(std::move(task));
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.failure(), StatusRequest::serverException);
}

} // namespace
