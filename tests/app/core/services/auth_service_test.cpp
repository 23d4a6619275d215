/*
 * Runs the authentication service against a scripted server and checks both directions: the exact
 * form body it posts, and the envelope of success flag, message and data it makes of each reply. A
 * reply that can be read keeps the server's own message, while a failure gets a text that starts
 * with the operation's name. The choice between password and code rests on a login date kept in
 * the preferences for each user name, measured here on virtual time. Registration shares the form
 * posting but reads the returned account by stricter rules.
 */
#include "app/core/config/app_settings.h"
#include "app/core/services/auth_service.h"
#include "app/data/models/user_registration_model.h"
#include "kit/preferences_store.h"
#include "support/auth_fixture.h"

#include <gtest/gtest.h>

namespace {

class AuthServiceTest : public test::AuthFixture
{
protected:
    // A member of the derived class, so it is built after the base fixture has set up its
    // environment and is destroyed before it.
    AuthService service;
};

TEST_F(AuthServiceTest, PasswordGrantIsFormPostedWithTheClientFromTheSettings)
{
    // The service already exists at this point, so these values reach the request only because
    // they are read when the call is made.
    AppSettings::instance().set(AppSettings::OAuthClientId, "8");
    AppSettings::instance().set(AppSettings::OAuthClientSecret, "Zq9secretsecretsecretsecretsecretsecret1");
    server.on("POST", "/oauth/token", 200, json({{"success", true}, {"data", {{"access_token", "abc"}}}}));
    test::LogCapture log;
    // The password holds a plus sign and a space because form encoding treats them differently:
    // the plus becomes %2B and the space becomes a plus, giving p%2Bss+word below.
    const auto response = test::run(service.loginWithPassword("p+ss word", "512345678"));
    EXPECT_TRUE(response.success);
    EXPECT_EQ(response.data->at("access_token"), "abc");

    const test::RecordedRequest request = server.lastRequest();
    EXPECT_TRUE(request.header("content-type").startsWith("application/x-www-form-urlencoded"));
    EXPECT_FALSE(request.headers.contains("authorization"));
    // Compared as text, so the order of the fields counts as well as their encoding.
    EXPECT_EQ(request.body,
              "grant_type=password&client_id=8&client_secret=Zq9secretsecretsecretsecretsecretsecret1&username=512345678"
              "&password=p%2Bss+word&scope=%2A");
    EXPECT_TRUE(log.contains("qalvorin.auth.oauth_remote: OAuth2 Password Grant login attempt for user: 512345678"));
    // Looks for the beginning only, so a shortened secret in the log would be noticed too.
    EXPECT_FALSE(log.text().contains("Zq9secret"));
    EXPECT_FALSE(log.text().contains("p+ss"));
}

TEST_F(AuthServiceTest, RepliesBecomeEnvelopesAndEveryFailureNamesTheOperation)
{
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        // Needs an explicit true from the server: a 200 reply with only a token at the top level
        // is not a success.
        bool success;
        // Refusals with 422 and 400 keep the server's words, read from message or msg. The message
        // of a 500 reply is replaced, so "boom" does not appear. The reply with only a token is
        // readable but says nothing, so its message stays empty.
        QString message;
    };
    const Case cases[] = {
        {"granted", 200, json({{"success", true}, {"message", "ok"}, {"data", {{"access_token", "t"}}}}), true, "ok"},
        {"refused with message", 422, json({{"success", false}, {"message", "bad credentials"}}), false, "bad credentials"},
        {"refused with msg", 400, json({{"msg", "blocked"}}), false, "blocked"},
        {"token at the top level only", 200, json({{"access_token", "t"}}), false, ""},
        {"success not a boolean", 200, json({{"success", "yes"}}), false, "OAuth login failed: the reply could not be read"},
        {"data not an object", 200, json({{"success", true}, {"data", {1, 2}}}), false, "OAuth login failed: the reply could not be read"},
        {"server error", 500, json({{"message", "boom"}}), false, "OAuth login failed: StatusRequest.serverfailure"},
        {"not JSON", 200, "<html>", false, "OAuth login failed: StatusRequest.serverException"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every round registers the same route, so the newest reply has to replace the one before.
        server.on("POST", "/oauth/token", c.status, c.body);
        const auto response = test::run(service.loginWithPassword("pw", "5"));
        EXPECT_EQ(response.success, c.success);
        EXPECT_EQ(response.message, c.message);
    }
    // Comes last, as the scripted replies above need a connection. It also shows that the prefix
    // changes with the operation.
    env.goOffline();
    EXPECT_EQ(test::run(service.requestLoginOtp("+9665")).message, "Login OTP request failed: StatusRequest.offlinefailure");
}

TEST_F(AuthServiceTest, CodeWayIsChosenAfterMoreThanThirtyWholeDays)
{
    test::VirtualTime time;
    EXPECT_FALSE(test::run(service.shouldUseOtpLogin("512345678"))); // nothing recorded
    test::run(service.saveLastLoginDate("512345678"));
    // Local time with milliseconds and no zone.
    EXPECT_EQ(env.prefs().getString("last_login_512345678"), "2026-01-01T09:00:00.000");
    struct Step {
        qint64 advanceMs;
        bool code;
    };
    // Calculated in 64 bits: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
    const qint64 day = 24LL * 3600 * 1000;
    // The steps add up. After exactly 30 days, and after 31 days less 1 ms, the count of whole
    // days is 30 and the password is still used. The last millisecond makes it 31, which is more
    // than 30.
    for (const Step &s : {Step{30 * day, false}, Step{day - 1, false}, Step{1, true}}) {
        time.advance(s.advanceMs);
        EXPECT_EQ(test::run(service.shouldUseOtpLogin("512345678")), s.code);
    }
    // A date that cannot be read counts like a missing one.
    env.prefs().setString("last_login_9", "not a date");
    EXPECT_FALSE(test::run(service.shouldUseOtpLogin("9")));
}

TEST_F(AuthServiceTest, RegistrationSendsEveryFieldAsTextAndReadsTheAccountStrictly)
{
    UserRegistrationModel model;
    model.firstName = "Sara";
    model.lastName = "Ali";
    model.email = "sara@example.com";
    model.username = "sara";
    model.password = "pw123456";
    model.passwordConfirmation = "pw123456";
    model.contactNumber = "+966512345678";
    model.surname = "Mr";
    model.userType = "user_customer";
    server.on("POST", "/user-registration", 200,
              json({{"success", true}, {"data", {{"id", 7}, {"username", "sara"}, {"is_admin", false}, {"created_at", "garbage"}}}}));
    const auto response = test::run(service.registerUser(model));
    ASSERT_TRUE(response.success);
    EXPECT_EQ(response.data->id, 7);
    // The reply has no status, so this is the default. The unreadable creation date leaves its
    // member empty and does not spoil the rest of the account.
    EXPECT_EQ(response.data->status, "inactive");
    EXPECT_FALSE(response.data->createdAt);
    // business_id and allow_login were not set above; they come from the model's own defaults.
    EXPECT_EQ(server.lastRequest().body,
              "first_name=Sara&last_name=Ali&email=sara%40example.com&username=sara&password=pw123456&password_confirmation=pw123456"
              "&contact_number=%2B966512345678&surname=Mr&user_type=user_customer&business_id=1&allow_login=1");
    // The JSON form keeps those two as numbers, where the form body has only text.
    EXPECT_EQ(model.toJson().dump(),
              R"({"first_name":"Sara","last_name":"Ali","email":"sara@example.com","username":"sara","password":"pw123456",)"
              R"("password_confirmation":"pw123456","contact_number":"+966512345678","surname":"Mr","user_type":"user_customer",)"
              R"("business_id":1,"allow_login":1})");

    // Here is_admin is a number and the user name is missing. Now the whole reply is refused,
    // although it says success and carries a valid id.
    server.on("POST", "/user-registration", 200, json({{"success", true}, {"data", {{"id", 7}, {"is_admin", 1}}}}));
    const auto unreadable = test::run(service.registerUser(model));
    EXPECT_FALSE(unreadable.success);
    EXPECT_EQ(unreadable.message, "Registration failed: the reply could not be read");
}

} // namespace
