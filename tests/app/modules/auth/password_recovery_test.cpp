/*
 * Walks through password recovery: the phone step, the code step and the new password. The email
 * returned for the phone number ties the steps together: it travels in the route arguments, and
 * the last step cannot save without it. Requests go out as form-encoded text, so the @ of the
 * email is expected as %40. Virtual time drives the resend countdown of the code screen.
 */
#include "app/modules/auth/controllers/password_recovery_controllers.h"
#include "kit/container.h"
#include "kit/router.h"
#include "support/auth_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

class PasswordRecoveryTest : public test::AuthFixture
{
protected:
    // Opens the route before looking up the controller. T has to be the controller type that
    // belongs to that route, and the pointer is meant for the screen just opened.
    template <class T>
    T *screen(const QString &route, const QVariant &arguments = {})
    {
        open(route, arguments);
        return kit::Container::instance().find<T>();
    }
    test::VirtualTime time;
};

TEST_F(PasswordRecoveryTest, ThePhoneStepHandsTheEmailOn)
{
    auto *reset = screen<ResetPasswordControllerImp>("/reset_password_view");
    reset->setPhone("0512345678");
    server.on("POST", "/forget-password", 200, json({{"status", "success"}, {"email", "a@b.co"}}));
    test::run(reset->resetPasswordAsync());
    EXPECT_EQ(server.lastRequest().body, "phone=0512345678");
    // The code step opens on top of the phone step, so going back to correct the number stays
    // possible.
    EXPECT_EQ(stackNames(), (QStringList{"/reset_password_view", "/verification_code_view"}));
    EXPECT_EQ(currentArguments().value("email"), "a@b.co");
}

TEST_F(PasswordRecoveryTest, ThePhoneStepReportsAnUnknownNumberAndStaysQuietOffline)
{
    auto *reset = screen<ResetPasswordControllerImp>("/reset_password_view");
    reset->setPhone("05123456"); // 8 digits: refused before sending
    test::run(reset->resetPasswordAsync());
    EXPECT_FALSE(reset->phoneError().isEmpty());
    EXPECT_EQ(server.requestCount(), 0);

    reset->setPhone("0512345678");
    server.on("POST", "/forget-password", 404, json({{"status", "fail"}}));
    test::run(reset->resetPasswordAsync());
    EXPECT_TRUE(notices.has(Kind::errorDialog, "Error", "Phone number not found"));
    EXPECT_EQ(reset->status(), StatusRequest::failure);

    // Cleared so that the dialog of the 404 is not taken for an offline notice; without a
    // connection only the status changes.
    notices.clear();
    env.goOffline();
    test::run(reset->resetPasswordAsync());
    EXPECT_EQ(reset->status(), StatusRequest::offlinefailure);
    EXPECT_TRUE(notices.notices().isEmpty());
}

TEST_F(PasswordRecoveryTest, TheCodeStepReplacesItselfWithTheNewPasswordStep)
{
    auto *code = screen<VerificationCodeControllerImp>("/verification_code_view", QVariantMap{{"email", "a@b.co"}});
    server.on("POST", "/auth/forgetpassword/verfycodeforgetpassword.php", 200, json({{"status", "fail"}}));
    test::run(code->verificationCodePasswordAsync("11111"));
    // The email was never typed here: it comes from the route arguments, and the code from the
    // call.
    EXPECT_EQ(server.lastRequest().body, "email=a%40b.co&verifycode=11111");
    ASSERT_TRUE(notices.last());
    EXPECT_EQ(notices.last()->message, "Invalid verification code");
    // The notice carries error while the controller ends in failure; the two values are set apart
    // and checked apart.
    EXPECT_EQ(notices.last()->status, StatusRequest::error);
    EXPECT_EQ(code->status(), StatusRequest::failure);

    server.on("POST", "/auth/forgetpassword/verfycodeforgetpassword.php", 200, json({{"status", "success"}}));
    test::run(code->verificationCodePasswordAsync("22222"));
    // Unlike the phone step, the code step is gone from the stack, so going back does not return
    // to a code already used.
    EXPECT_EQ(stackNames(), QStringList{"/new_password_view"});
    EXPECT_EQ(currentArguments().value("email"), "a@b.co");
}

TEST_F(PasswordRecoveryTest, AResendIsReportedAsItWent)
{
    auto *code = screen<VerificationCodeControllerImp>("/verification_code_view", QVariantMap{{"email", "a@b.co"}});
    // The countdown takes 60 seconds to reach 0 and one more tick to unlock, hence 61 seconds.
    time.advance(61000);
    struct Case {
        int status;
        QByteArray body;
        bool success;
    };
    // The success comes last because it locks the resend again, while the failures leave it open
    // for the next case. A 200 with status "fail" is a failure, but an empty object counts as
    // sent.
    for (const Case &c : {Case{500, "{}", false}, Case{200, R"({"status":"fail","message":"blocked"})", false}, Case{200, "{}", true}}) {
        notices.clear();
        server.on("POST", "/auth/resend_code.php", c.status, c.body);
        test::run(code->resendCodeAsync());
        ASSERT_TRUE(notices.last());
        EXPECT_EQ(notices.last()->kind, c.success ? Kind::successSnackbar : Kind::errorSnackbar) << c.body.toStdString();
        EXPECT_EQ(code->countdown()->canResend(), !c.success);
    }
    EXPECT_EQ(server.lastRequest().body, "email=a%40b.co");
}

TEST_F(PasswordRecoveryTest, TheNewPasswordIsSavedForTheEmail)
{
    auto *password = screen<NewPasswordControllerImp>("/new_password_view", QVariantMap{{"email", "a@b.co"}});
    password->setPasswords("newpass1", "newpass2");
    EXPECT_FALSE(password->validate());
    EXPECT_EQ(password->confirmationError(), "password_mismatch");

    password->setPasswords("newpass1", "newpass1");
    server.on("POST", "/update-password", 200, json({{"status", "fail"}, {"message", "Weak password"}}));
    test::run(password->saveNewPasswordAsync());
    EXPECT_TRUE(notices.has(Kind::errorDialog, "Error", "Weak password"));
    EXPECT_EQ(password->status(), StatusRequest::failure);
    // The passwords are not set again after the failed save, so they have to survive it: the next
    // request still carries newpass1.
    password->backToForm();

    server.on("POST", "/update-password", 200, json({{"status", "success"}}));
    test::run(password->saveNewPasswordAsync());
    EXPECT_EQ(server.lastRequest().body, "email=a%40b.co&password=newpass1");
    EXPECT_TRUE(notices.has(Kind::successDialog, "Success", "The password has been changed successfully."));

    // Opened without arguments, so there is no email. The two passwords match, which leaves the
    // missing email as the only reason to stop.
    auto *noEmail = screen<NewPasswordControllerImp>("/new_password_view");
    noEmail->setPasswords("newpass1", "newpass1");
    test::run(noEmail->saveNewPasswordAsync());
    EXPECT_TRUE(notices.has(Kind::errorDialog, "Error", "Email not found. Please restart the process."));
}

} // namespace
