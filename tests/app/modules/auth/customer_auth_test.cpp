/*
 * Tests customer sign-in by phone code: a valid number requests a code, the code screen opens with
 * a resend countdown, and an accepted code stores the session and then leaves for the customer
 * home. One controller serves both screens, so the number typed on the first goes out with the
 * code on the second. Timers run on virtual time that the tests advance by hand, while server
 * replies are awaited by processing events. Tests of the code step call sendCode first, and its
 * request is the first one counted.
 */
#include "app/modules/auth/bindings/auth_bindings.h"
#include "app/modules/auth/controllers/customer_auth_controller.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/auth_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

class CustomerAuthTest : public test::AuthFixture
{
protected:
    CustomerAuthTest()
    {
        open("/customer-login");
        controller = kit::Container::instance().find<CustomerAuthController>();
    }
    void replySend(int status, const kit::Json &body) { server.on("POST", "/api/v1/customer/send-otp", status, json(body)); }
    void replyVerify(int status, const kit::Json &body) { server.on("POST", "/api/v1/customer/verify-otp", status, json(body)); }
    // Brings the controller to the code screen with the countdown running. It uses up one request,
    // so the counts in the tests that call it start at 1.
    void sendCode()
    {
        replySend(200, {{"success", true}});
        controller->setPhone("512345678");
        test::run(controller->sendOtpAsync());
    }
    // Completion is reported at exactly six characters, so "12345" sets the text without
    // completing the code.
    void typeCode(const QString &code)
    {
        controller->setOtpCode(code);
        if (code.size() == 6)
            controller->onOtpCompleted(code);
    }
    CustomerAuthController *controller = nullptr;
    // As a member it is constructed before the constructor body runs, so virtual time is in place
    // before the route opens and the controller is looked up.
    test::VirtualTime time;
};

TEST_F(CustomerAuthTest, PhoneFieldFollowsTheSelectedCountry)
{
    struct Case {
        QString country;
        QString typed;
        QString kept;
        QString error;
        QString full;
    };
    // The length limit follows the country and counts every typed character. SA keeps nine, so
    // "0512345678" loses its last digit and becomes +966051234567; KW keeps eight of the same nine
    // digits that SA accepts whole. "5123456a" has the right length for QA but fails on the
    // letter. The unknown "XX" behaves like SA, and an empty field has an error of its own.
    const Case cases[] = {
        {"SA", "", "", "phone_is_required", ""},
        {"SA", "51234567", "51234567", "invalid_phone_number", "+96651234567"},
        {"SA", "512345678", "512345678", "", "+966512345678"},
        {"SA", "0512345678", "051234567", "", "+966051234567"},
        {"KW", "512345678", "51234567", "", "+96551234567"},
        {"QA", "5123456a", "5123456a", "invalid_phone_number", "+9745123456a"},
        {"XX", "512345678", "512345678", "", "+966512345678"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.country.toStdString() + " " + c.typed.toStdString());
        controller->selectCountry(c.country);
        // Selecting a country empties the field, so no case sees the number typed in the one
        // before.
        EXPECT_EQ(controller->phone(), "");
        controller->setPhone(c.typed);
        EXPECT_EQ(controller->phone(), c.kept);
        EXPECT_EQ(controller->validatePhone(), c.error.isEmpty());
        EXPECT_EQ(controller->phoneError(), c.error);
        if (!c.typed.isEmpty()) {
            EXPECT_EQ(controller->fullPhoneNumber(), c.full);
        }
    }
    controller->selectCountry("OM");
    EXPECT_EQ(controller->phoneHint(), "XXXX XXXX");
    // Nothing is sent for an invalid number.
    test::run(controller->sendOtpAsync());
    // Selecting OM emptied the field, so the send above ends at validation. The zero also covers
    // the loop: validatePhone by itself sends nothing.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(CustomerAuthTest, SendingACodeOpensTheCodeScreenAndStartsTheCountdown)
{
    sendCode();
    const test::RecordedRequest request = server.lastRequest();
    // No country was selected in this test, so the +966 prefix comes from the default. The body is
    // compared as text, which pins the number as a string with its plus sign.
    EXPECT_EQ(request.body, R"({"contact_number":"+966512345678"})");
    EXPECT_TRUE(request.header("content-type").startsWith("application/json"));
    EXPECT_EQ(stackNames(), (QStringList{"/customer-login", "/customer-verify-otp"}));
    // A successful send returns to none, not to success; the new route is what shows that it
    // worked.
    EXPECT_EQ(controller->sendStatus(), StatusRequest::none);

    // 60 down to 0, then the resend on the 61st tick.
    ResendCountdown *countdown = controller->countdown();
    EXPECT_EQ(countdown->value(), 60);
    time.advance(60000);
    EXPECT_EQ(countdown->value(), 0);
    EXPECT_FALSE(countdown->canResend());
    // At 0 the resend is still locked, and the controller itself ignores the call: the count stays
    // at the one request from sendCode.
    test::run(controller->resendOtpAsync());
    EXPECT_EQ(server.requestCount(), 1);
    time.advance(1000);
    EXPECT_TRUE(countdown->canResend());

    test::run(controller->resendOtpAsync());
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "نجاح", "تم إرسال رمز جديد."));
    // A successful resend starts again from 60 and locks the next one.
    EXPECT_EQ(countdown->value(), 60);
    EXPECT_FALSE(countdown->canResend());
}

TEST_F(CustomerAuthTest, SendFailuresKeepTheCustomerOnThePhoneScreen)
{
    // Typed once for all cases: the number has to survive each failure, or the next send would
    // stop at validation and its notice would be missing.
    controller->setPhone("512345678");
    struct Case {
        int status;
        kit::Json body;
        QString title;
        QString message;
    };
    // A refusal shows the server's own message, or a fixed text when there is none. A 500 ignores
    // the server's "x" and uses another title and text.
    const Case cases[] = {
        {200, {{"success", false}, {"message", "Too many requests"}}, "خطأ", "Too many requests"},
        {422, {{"success", false}}, "خطأ", "فشل إرسال الرمز"},
        {500, {{"message", "x"}}, "فشل", "حدث خطأ أثناء إرسال الرمز. حاول مرة أخرى."},
    };
    for (const Case &c : cases) {
        replySend(c.status, c.body);
        test::run(controller->sendOtpAsync());
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, c.title, c.message)) << c.status;
        EXPECT_EQ(stackNames(), QStringList{"/customer-login"});
    }
}

TEST_F(CustomerAuthTest, AServerThatNeverAnswersEndsTheCodeRequestAfterThirtySecondsAndAllowsARetry)
{
    server.on("POST", "/api/v1/customer/send-otp", test::ScriptedReply{.hang = true});
    controller->setPhone("512345678");
    // Started without test::run, because the request ends only when the virtual clock is advanced
    // below.
    controller->sendOtp();
    ASSERT_TRUE(server.waitForRequests(1));
    // The status is passed as a function so that it can be read again while time moves; the last
    // argument is the status expected once the request has ended.
    expectLoadingForThirtySeconds(time, [this] { return controller->sendStatus(); }, StatusRequest::none);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "فشل", "حدث خطأ أثناء إرسال الرمز. حاول مرة أخرى."));

    replySend(200, {{"success", true}});
    test::run(controller->sendOtpAsync());
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(currentRoute(), "/customer-verify-otp");
}

TEST_F(CustomerAuthTest, ACorrectCodeSignsTheCustomerInAfterEightHundredMilliseconds)
{
    sendCode();
    replyVerify(200, {{"success", true}, {"token", "cust-tok"}, {"user", {{"id", 77}}}});
    typeCode("12345");
    test::run(controller->verifyOtpAsync()); // five characters: nothing
    EXPECT_EQ(server.requestCount(), 1);
    typeCode("123456");
    // Not run to its end here: the sign-in finishes only after a virtual delay, and the clock has
    // not moved yet.
    controller->verifyOtp();
    ASSERT_TRUE(server.waitForRequests(2));
    // The loop is bounded, so a reply that never arrives fails the checks below instead of hanging
    // the test.
    for (int i = 0; i < 200 && controller->verifyStatus() == StatusRequest::loading; ++i)
        test::processEvents(5);
    EXPECT_EQ(bodyJson(server.lastRequest()), kit::Json({{"contact_number", "+966512345678"}, {"otp", "123456"}}));
    EXPECT_EQ(controller->verifyStatus(), StatusRequest::success);
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "نجاح", "تم تسجيل الدخول بنجاح."));
    EXPECT_EQ(env.prefs().getString("token"), "cust-tok");
    EXPECT_EQ(env.prefs().getString("user_type"), "customer");
    EXPECT_EQ(env.prefs().getInt("user_id"), 77);
    EXPECT_EQ(env.keyValue().readString("token"), "cust-tok");
    // A customer must not leave a name under this key, since the staff fingerprint sign-in takes
    // its user from it.
    EXPECT_FALSE(env.prefs().getString("last_employee_username"));
    // 799 and then 1 pin the delay at exactly 800 ms. The session was already stored before the
    // wait, as the checks above show.
    time.advance(799);
    EXPECT_EQ(currentRoute(), "/customer-verify-otp");
    time.advance(1);
    test::processEvents();
    EXPECT_EQ(stackNames(), QStringList{"/customer-home"});
}

TEST_F(CustomerAuthTest, ARejectedCodeIsReportedAndTheBoxesComeBackForAnotherTry)
{
    sendCode();
    struct Case {
        int status;
        kit::Json body;
        QString title;
        QString message;
    };
    // The message 12 is not a string, so the fixed text is shown in its place. Every case types
    // the same code again, so each rejection must leave the controller ready for another try.
    const Case cases[] = {
        {500, {{"message", "x"}}, "فشل", "حدث خطأ في الخادم. حاول مرة أخرى."},
        {200, {{"success", false}, {"message", "Wrong code"}}, "خطأ", "Wrong code"},
        {422, {{"success", false}, {"message", 12}}, "خطأ", "رمز التحقق غير صحيح"},
        {200, {{"success", true}, {"token", "t"}}, "خطأ", "رمز التحقق غير صحيح"}, // no user id: unusable
    };
    for (const Case &c : cases) {
        replyVerify(c.status, c.body);
        typeCode("654321");
        test::run(controller->verifyOtpAsync());
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, c.title, c.message)) << c.status;
        EXPECT_EQ(controller->verifyStatus(), StatusRequest::none);
        // Nothing is stored, not even in the last case, whose reply does carry a token.
        EXPECT_TRUE(env.prefs().keys().isEmpty());
    }
    EXPECT_EQ(controller->otpCode(), "");
    EXPECT_FALSE(controller->codeComplete());

    replyVerify(200, {{"success", true}, {"token", "t2"}, {"user", {{"id", 1}}}});
    typeCode("111111");
    controller->verifyOtp(); // the success waits 800 ms of virtual time before leaving
    for (int i = 0; i < 200 && controller->verifyStatus() == StatusRequest::loading; ++i)
        test::processEvents(5);
    EXPECT_EQ(controller->verifyStatus(), StatusRequest::success);
}

} // namespace
