/*
 * Drives the phone sign-in against a scripted server and checks what it leaves in the stores, on
 * the route stack and among the notices. The fixture opens the login screen and fills in a valid
 * number and password. The tests then script replies, run smartLoginAsync to its end and read the
 * state left behind. A sign-in takes the password grant, or asks for a one-time code when the
 * stored last login is 31 days old, and a form that fails its checks sends nothing.
 */
#include "app/core/services/auth_service.h"
#include "app/modules/auth/controllers/login_controller.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/auth_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

class PhoneLoginTest : public test::AuthFixture
{
protected:
    PhoneLoginTest()
    {
        open("/login_view");
        controller = kit::Container::instance().find<LoginControllerImp>();
        controller->setPhone("512345678");
        controller->setPassword("secret12");
    }
    LoginControllerImp *controller = nullptr;
    // As a member it is built before the constructor body runs, so the screen already opens under
    // virtual time. The clock starts at 2026-01-01T09:00:00.000, the stamp the first test expects.
    test::VirtualTime time;
};

TEST_F(PhoneLoginTest, PasswordGrantStoresTheAccessTokenAndOpensTheStaffHome)
{
    server.on("POST", "/oauth/token", 200, json({{"success", true}, {"data", {{"access_token", "acc-7"}}}}));
    test::run(controller->smartLoginAsync());
    // The password grant sends the number as typed, without the country prefix that the code
    // request adds.
    EXPECT_EQ(form(server.lastRequest().body).queryItemValue("username", QUrl::FullyDecoded), "512345678");
    EXPECT_EQ(env.prefs().getString("access_token"), "acc-7");
    EXPECT_EQ(env.prefs().getString("step"), "2");
    EXPECT_EQ(env.prefs().getString("last_login_512345678"), "2026-01-01T09:00:00.000");
    EXPECT_EQ(env.keyValue().readString("token"), "acc-7");
    // The same token lands under different keys: "access_token" in the preferences and "token" in
    // the key-value store. The preferences key "token" has to stay unset.
    EXPECT_FALSE(env.prefs().getString("token"));
    EXPECT_EQ(stackNames(), QStringList{"/home_view"});
}

TEST_F(PhoneLoginTest, AfterThirtyOneDaysACodeIsRequestedForTheFullNumber)
{
    env.prefs().setString("last_login_512345678", "2025-12-01T09:00:00.000"); // 31 whole days before the clock
    server.on("POST", "/auth/otp/login/request", 200, json({{"success", true}}));
    test::run(controller->smartLoginAsync());
    const test::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.path, "/auth/otp/login/request");
    // Compared raw because the escape matters: an unescaped plus in a form body decodes to a
    // space. The value is +966 followed by 512345678.
    EXPECT_EQ(request.body, "identifier=%2B966512345678");
    EXPECT_EQ(env.prefs().getString("login_identifier"), "+966512345678");
    EXPECT_EQ(env.prefs().getString("step"), "1");
    EXPECT_EQ(currentRoute(), "/whatsapp_verification_view");
    EXPECT_EQ(currentArguments().value("type"), "login_verification");
}

TEST_F(PhoneLoginTest, FailuresStoreNothingAndLeaveTheFailurePanel)
{
    struct Case {
        const char *name;
        int status;
        kit::Json body;
        QString message;
    };
    // The text shown comes from "message", then "msg", then a fixed sentence when a granted reply
    // has no token. A 503 ignores its body, so "x" is not shown.
    const Case cases[] = {
        {"refused", 422, {{"success", false}, {"message", "Invalid credentials"}}, "Invalid credentials"},
        {"token at the top level", 200, {{"access_token", "t"}, {"msg", "nope"}}, "nope"},
        {"granted without token", 200, {{"success", true}, {"data", {{"token_type", "Bearer"}}}}, "Failed to obtain the access token."},
        {"token not a text", 200, {{"success", true}, {"data", {{"access_token", 5}}}}, "حدث خطأ أثناء تسجيل الدخول: access_token is not a text"},
        {"server down", 503, {{"message", "x"}}, "OAuth login failed: StatusRequest.serverfailure"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/oauth/token", c.status, json(c.body));
        test::run(controller->smartLoginAsync());
        EXPECT_TRUE(notices.has(Kind::plainDialog, "Error", c.message));
        EXPECT_EQ(controller->status(), StatusRequest::failure);
        EXPECT_TRUE(env.prefs().keys().isEmpty());
        // Takes the controller from failure back to none, so the next case starts from the form
        // again.
        controller->backToForm();
        EXPECT_EQ(controller->status(), StatusRequest::none);
    }
    EXPECT_EQ(currentRoute(), "/login_view");
}

TEST_F(PhoneLoginTest, TheFormChecksThePasswordAndANumericNumbersLength)
{
    struct Case {
        QString country;
        QString phone;
        QString password;
        bool valid;
    };
    // The same eight digits fail for SA and pass for KW, so the length rule depends on the country
    // set beforehand.
    const Case cases[] = {
        {"SA", "512345678", "secret12", true},
        {"SA", "51234567", "secret12", false},
        {"KW", "51234567", "secret12", true},
        {"SA", "", "secret12", true},   // an empty number is not refused
        {"SA", "512345678", "", false}, // an empty password is
    };
    for (const Case &c : cases) {
        controller->setCountryCode(c.country);
        controller->setPhone(c.phone);
        controller->setPassword(c.password);
        EXPECT_EQ(controller->validate(), c.valid) << c.country.toStdString() << " " << c.phone.toStdString();
    }
    // The last case has already left a valid number in place, so the empty password alone stops
    // this sign-in. A count of 0 also shows that validate() sends nothing.
    controller->setPassword("");
    test::run(controller->smartLoginAsync());
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
