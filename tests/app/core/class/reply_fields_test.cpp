/*
 * Feeds the same parsed replies to statusIsSuccess and messageOr, which must cope with wrong
 * types, missing keys and replies that are no object.
 */
#include "app/core/class/reply_fields.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplyFieldsTest, OnlyATextMessageAndATextStatusSuccessCount)
{
    struct Case {
        const char *reply;
        bool success;
        // An empty text still counts as a message and comes back as "", while 5, null or a missing
        // key gives the fallback.
        const char *message;
    };
    const Case cases[] = {
        {R"({"status":"success","message":"done"})", true, "done"},
        {R"({"status":"Success","message":""})", false, ""},
        {R"({"status":true,"message":5})", false, "fallback"},
        {R"({"status":null,"message":null})", false, "fallback"},
        {R"({"success":true})", false, "fallback"},
        {R"(["status","success"])", false, "fallback"},
        {R"("success")", false, "fallback"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const kit::Json reply = kit::Json::parse(c.reply);
        EXPECT_EQ(statusIsSuccess(reply), c.success);
        EXPECT_EQ(messageOr(reply, QStringLiteral("fallback")), QString::fromUtf8(c.message));
    }
}

} // namespace
