/*
 * Covers registration and the account verification that follows it, using scripted replies and
 * virtual time. Signing up sends two requests in order, the registration and then the code
 * request, and moves to the verification screen when both succeed. The fixture fills the form with
 * valid values so that a test can spoil one thing at a time. The verification tests skip
 * registration and open their screen directly with the arguments that a successful sign-up would
 * pass.
 */
#include "app/modules/auth/controllers/signup_controller.h"
#include "app/modules/auth/controllers/verification_code_signup_controller.h"
#include "kit/container.h"
#include "kit/router.h"
#include "support/auth_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

class SignupTest : public test::AuthFixture
{
protected:
    // The fields are set by property name, and the same names are the keys of errors().
    // QObject::setProperty does not fail loudly on an undeclared name but adds a dynamic property,
    // so a misspelt name here would leave the real field empty.
    SignupTest()
    {
        open("/signup_view");
        signup = kit::Container::instance().find<SignupControllerImp>();
        signup->setProperty("firstName", "Sara");
        signup->setProperty("lastName", "Ali");
        signup->setProperty("username", "sara");
        signup->setProperty("email", "sara@example.com");
        signup->setProperty("password", "pw1234");
        signup->setProperty("confirmpassword", "pw1234");
    }
    // Opens the route before the look-up and passes the arguments through unchanged. The returned
    // controller belongs to the container, so callers must not delete it.
    VerificationCodeSignupControllerImp *openVerification(const QVariant &arguments)
    {
        open("/verification_code_signup_view", arguments);
        return kit::Container::instance().find<VerificationCodeSignupControllerImp>();
    }
    SignupControllerImp *signup = nullptr;
    test::VirtualTime time;
};

TEST_F(SignupTest, RegistrationThenACodeRequestOpensTheVerificationScreen)
{
    server.on("POST", "/user-registration", 200, json({{"success", true}, {"data", {{"id", 9}}}}));
    server.on("POST", "/auth/otp/verify-account/request", 200, json({{"success", true}}));
    signup->setContactNumber("512345678");
    test::run(signup->signupAsync());
    const QList<test::RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    const QUrlQuery registration = form(requests[0].body);
    EXPECT_TRUE(requests[0].body.contains("contact_number=%2B966512345678"));
    // The fixture sets neither the surname nor the user type; both values are supplied by the
    // sign-up itself.
    EXPECT_EQ(registration.queryItemValue("surname"), "Mr");
    EXPECT_EQ(registration.queryItemValue("user_type"), "user");
    EXPECT_EQ(requests[1].body, "identifier=sara");
    EXPECT_EQ(stackNames(), QStringList{"/verification_code_signup_view"});
    // These are the arguments openVerification is given in CodeCheckAndResend, which ties the two
    // halves of the flow together.
    EXPECT_EQ(currentArguments(), (QVariantMap{{"identifier", "sara"}, {"type", "account_verification"}}));
}

TEST_F(SignupTest, TheFormRulesStopTheRequest)
{
    struct Case {
        const char *field;
        QString value;
        QString error;
    };
    const Case cases[] = {
        {"firstName", "S", "يجب ألا يقل عدد الأحرف عن 2"},
        {"lastName", QString(51, 'a'), "يجب ألا يزيد عدد الأحرف عن 50"},
        {"confirmpassword", "other", "password_mismatch"},
    };
    // Each case spoils one valid field and puts the old value back, so a refusal can be traced to
    // that field alone.
    for (const Case &c : cases) {
        const QVariant before = signup->property(c.field);
        signup->setProperty(c.field, c.value);
        EXPECT_FALSE(signup->validate());
        EXPECT_EQ(signup->errors().value(c.field).toString(), c.error) << c.field;
        signup->setProperty(c.field, before);
    }
    // Fifty letters is the longest name accepted, one fewer than the refused case above. The form
    // passes here although no contact number was set.
    signup->setProperty("lastName", QString(50, 'a'));
    EXPECT_TRUE(signup->validate());
    signup->setProperty("firstName", "");
    test::run(signup->signupAsync());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(SignupTest, RefusalsAreShownAndTheFormCanBeTriedAgain)
{
    server.on("POST", "/user-registration", 422, json({{"success", false}, {"message", "The username has already been taken."}}));
    test::run(signup->signupAsync());
    EXPECT_TRUE(notices.has(Kind::errorDialog, "Registration Failed", "The username has already been taken."));
    EXPECT_EQ(signup->status(), StatusRequest::failure);

    // The second try gets past registration and fails at the code request. The notice then has its
    // own title, and the user stays on the sign-up screen.
    server.on("POST", "/user-registration", 200, json({{"success", true}}));
    server.on("POST", "/auth/otp/verify-account/request", 500, "{}");
    signup->backToForm();
    test::run(signup->signupAsync());
    EXPECT_TRUE(notices.has(Kind::errorDialog, "OTP Request Failed", "OTP request failed: StatusRequest.serverfailure"));
    EXPECT_EQ(currentRoute(), "/signup_view");
}

TEST_F(SignupTest, CodeCheckAndResend)
{
    auto *verify = openVerification(QVariantMap{{"identifier", "sara"}, {"type", "account_verification"}});
    server.on("POST", "/auth/otp/verify-account/verify", 200, json({{"success", false}, {"message", "Invalid OTP"}}));
    test::run(verify->checkVerificationCodeAsync("12345"));
    EXPECT_EQ(form(server.lastRequest().body).toString(), "identifier=sara&otp=12345");
    EXPECT_TRUE(notices.has(Kind::errorDialog, "Error", "Invalid OTP"));
    EXPECT_NE(verify->status(), StatusRequest::loading); // the boxes are back

    // The resend waits 61 seconds, and a refused resend is reported as such.
    server.on("POST", "/auth/otp/verify-account/request", 200, json({{"success", false}, {"message", "Too soon"}}));
    time.advance(60000);
    test::run(verify->resendCodeAsync());
    // The one request counted is the code check above: at 60 seconds the resend is still held back
    // without a message. One more second lets it through.
    EXPECT_EQ(server.requestCount(), 1);
    time.advance(1000);
    test::run(verify->resendCodeAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Error", "فشل في إعادة إرسال الرمز: Too soon"));
    // A refused resend does not restart the wait, so the next one goes out with no time advanced.
    // A successful one sets the countdown back to 60.
    EXPECT_TRUE(verify->countdown()->canResend());
    server.on("POST", "/auth/otp/verify-account/request", 200, json({{"success", true}}));
    test::run(verify->resendCodeAsync());
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "Success", "The code has been resent successfully"));
    EXPECT_EQ(verify->countdown()->value(), 60);

    server.on("POST", "/auth/otp/verify-account/verify", 200, json({{"success", true}}));
    test::run(verify->checkVerificationCodeAsync("54321"));
    EXPECT_TRUE(notices.has(Kind::successDialog, "Success", "Account activated successfully"));
    EXPECT_EQ(verify->status(), StatusRequest::success);
}

TEST_F(SignupTest, WithoutAnIdentifierNothingIsSent)
{
    auto *verify = openVerification({});
    test::run(verify->checkVerificationCodeAsync("12345"));
    EXPECT_TRUE(notices.has(Kind::errorDialog, "Error", "Identifier not found. Please try again."));
    // Waits out the resend delay first, so the missing identifier is what stops the resend and not
    // the countdown.
    time.advance(61000);
    test::run(verify->resendCodeAsync());
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
