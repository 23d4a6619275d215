// The assistant's page on the real window in both languages: the welcome comes after the
// first frame, a typed question goes out with the send button, the reply shows as plain text,
// and the button is off while the reply is awaited.
#include "app/modules/chatbot/controllers/chat_bot_controller.h"
#include "kit/container.h"
#include "support/language_screen_test.h"

#include <QQmlProperty>
#include <gtest/gtest.h>

namespace {

class ChatBotScreenTest : public test::LanguageScreenTest
{
protected:
    ChatBotController *controller() { return kit::Container::instance().find<ChatBotController>(); }
};

TEST_P(ChatBotScreenTest, AQuestionTypedAndSentComesBackAsTheAssistantsBubble)
{
    test::ScriptedReply reply;
    reply.body = R"({"success":true,"reply":"<b>Assets</b> are what the business owns."})";
    reply.delayMs = 300;
    server.on("POST", ChatbotApiService::kEndpoint, reply);
    start(QStringLiteral("/chatbot"));
    ASSERT_NE(controller(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return controller()->messages()->count() == 1; }));
    test::processEvents(900); // the entrance
    shoot(QStringLiteral("chatbot"));

    QQuickItem *send = item(QStringLiteral("chatSend"));
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isEnabled());
    typeInto(item(QStringLiteral("chatInput")), QStringLiteral("What are assets?"));
    EXPECT_TRUE(send->isEnabled());
    click(send);
    ASSERT_TRUE(test::waitUntil([&] { return controller()->isTyping(); }));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_NE(item(QStringLiteral("chatTyping")), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !controller()->isTyping(); }));
    test::processEvents(700);
    shoot(QStringLiteral("chatbot-answered"));

    EXPECT_EQ(controller()->messages()->count(), 3);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ChatBotScreenTest, ::testing::Values("ar", "en"));

} // namespace
