// The assistant's conversation against a loopback server: the whole history goes with every
// question, failure texts join it, one question is in flight at a time, and a reply that
// arrives after the page has closed is dropped.
#include "app/modules/chatbot/controllers/chat_bot_controller.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Tests the assistant's controller with real requests to a loopback server. A test scripts the
// reply with answer(), sends with ask(), and calls settle() to wait until the controller stops
// typing; only then is the outcome read. The conversation holds the system message from the start,
// while the message list shown to the user leaves it out, so the same message sits one place
// earlier there.
class ChatBotControllerTest : public ::testing::Test
{
protected:
    void answer(int status, const QByteArray &body, int delayMs = 0)
    {
        test::ScriptedReply reply;
        reply.status = status;
        reply.body = body;
        reply.delayMs = delayMs;
        server.on("POST", ChatbotApiService::kEndpoint, reply);
    }
    void ask(const QString &text)
    {
        controller->setDraft(text);
        controller->sendMessage();
    }
    // A void helper, because ASSERT_TRUE returns from the function it stands in.
    void settle()
    {
        ASSERT_TRUE(test::waitUntil([this] { return !controller->isTyping(); }));
    }
    QString lastContent() const { return controller->conversation().last().content; }

    // The order of the members matters: the environment needs the server's address, and the
    // controller is built last and destroyed first.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    std::unique_ptr<ChatBotController> controller = std::make_unique<ChatBotController>();
};

TEST_F(ChatBotControllerTest, TheFirstQuestionCarriesTheSystemMessageTheWelcomeAndItself)
{
    EXPECT_EQ(controller->conversation().size(), 1);
    EXPECT_EQ(controller->messages()->count(), 0); // the system message is never shown
    controller->addWelcomeMessage();
    EXPECT_EQ(controller->messages()->count(), 1);

    answer(200, R"({"success":true,"reply":"الأصول هي ما تملكه المنشأة"})");
    // The spaces and the line break around the question must be gone from both the body and the
    // history.
    ask(QStringLiteral("  ما هي الأصول؟ \n"));
    EXPECT_TRUE(controller->isTyping());
    EXPECT_TRUE(controller->draft().isEmpty());
    settle();

    // The first two texts are read back from the conversation, but the question is written out, so
    // the trimming is really checked. The reply is left out because it came after the request.
    const QByteArray expected = kit::dumpJson(ChatbotApiService::body({
        {"system", controller->conversation()[0].content},
        {"assistant", controller->conversation()[1].content},
        {"user", QStringLiteral("ما هي الأصول؟")},
    }));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.lastRequest().body, expected);
    EXPECT_TRUE(expected.startsWith(R"({"messages":[{"role":"system","content":"You are an accounting assistant)"));
    EXPECT_EQ(lastContent(), QStringLiteral("الأصول هي ما تملكه المنشأة"));
    // The shown list is welcome 0, question 1, reply 2.
    EXPECT_EQ(controller->messages()->get(2).value("isUser"), false);
    EXPECT_EQ(controller->messages()->get(1).value("isUser"), true);
}

TEST_F(ChatBotControllerTest, FailureTextsAreAnswersAndTravelWithTheNextQuestion)
{
    answer(500, R"({"message":"model overloaded"})");
    ask(QStringLiteral("q1"));
    settle();
    EXPECT_EQ(lastContent(), QStringLiteral("⚠️ عذراً، حدث خطأ في السيرفر.\n\nmodel overloaded"));

    answer(200, R"({"success":false,"message":"not shown"})");
    ask(QStringLiteral("q2"));
    settle();
    EXPECT_EQ(lastContent(), QStringLiteral("⚠️ عذراً، حدث خطأ أثناء تنفيذ الطلب. حاول مرة أخرى."));
    const std::optional<kit::Json> sent = kit::parseJson(server.lastRequest().body);
    ASSERT_TRUE(sent);
    const kit::Json &history = (*sent)["messages"];
    // Four entries: system, q1, the failure text and q2. No welcome was added in this test.
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(kit::jsonToText(history[2]["content"]), QStringLiteral("⚠️ عذراً، حدث خطأ في السيرفر.\n\nmodel overloaded"));

    answer(500, "");
    ask(QStringLiteral("q3"));
    settle();
    EXPECT_EQ(lastContent(), QStringLiteral("⚠️ عذراً، حدث خطأ في السيرفر. حاول لاحقاً."));

    answer(403, "{}");
    ask(QStringLiteral("q4"));
    settle();
    EXPECT_EQ(lastContent(), QStringLiteral("⚠️ ليس لديك صلاحية لاستخدام هذه الخدمة."));
}

TEST_F(ChatBotControllerTest, BlankTextIsNotSentAndNothingMoreGoesWhileAReplyIsAwaited)
{
    controller->setDraft(QStringLiteral("   \n "));
    EXPECT_FALSE(controller->canSend());
    controller->sendMessage();
    EXPECT_EQ(controller->conversation().size(), 1);

    // The delay of 300 ms keeps the first question waiting while the second is tried.
    answer(200, R"({"success":true,"reply":"a"})", 300);
    ask(QStringLiteral("first"));
    controller->setDraft(QStringLiteral("second"));
    EXPECT_FALSE(controller->canSend());
    controller->sendMessage();
    settle();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(controller->draft(), QStringLiteral("second")); // kept for when the reply is in
    EXPECT_TRUE(controller->canSend());
    // System, "first" and the reply "a"; the second text never joined.
    EXPECT_EQ(controller->conversation().size(), 3);
}

TEST_F(ChatBotControllerTest, AReplyAfterThePageHasClosedIsDropped)
{
    answer(200, R"({"success":true,"reply":"late"})", 200);
    ask(QStringLiteral("q"));
    // The request must have reached the server before the page closes, or no late reply would
    // exist to be dropped.
    ASSERT_TRUE(server.waitForRequests(1));
    // Capturing starts before the controller goes, so the line can't be missed.
    test::LogCapture log;
    controller.reset();
    ASSERT_TRUE(test::waitUntil([&] { return log.contains(QStringLiteral("Reply dropped: the page has closed")); }));
}

} // namespace
