// The gate before the cashier screen against the loopback business server: the cash in hand
// typed opens the register.
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/office/controllers/pos_register_forms.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

// Puts a form on a gate controller and judges each submit by its result, the notices shown and the
// open requests the loopback server recorded. The refused texts go first, while no open request
// exists yet, so an empty list proves that nothing was sent.
class PosGateTest : public test::PosFixture
{
};

TEST_F(PosGateTest, TheCashInHandOpensTheRegister_ANegativeAmountIsRefused)
{
    serveOpenRegister();
    answer("POST", "/cash-register/open", {{"success", true}, {"data", {{"id", 3}, {"status", "open"}}}});
    startEngine();
    PosCashRegisterController gate;
    PosOpenRegisterForm form(&gate);
    for (const char *refused : {"-5", "abc"}) {
        // Drops the previous pass's warning, so that each text has to raise its own.
        notices.clear();
        form.setAmountText(QString::fromLatin1(refused));
        EXPECT_FALSE(form.submit()) << refused;
        // Gives a request sent in spite of the refusal time to reach the server before the list is
        // checked.
        test::processEvents(50);
        EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "please_enter_valid_amount")) << refused;
        EXPECT_TRUE(requestsTo("POST", "/cash-register/open").isEmpty()) << refused;
    }

    for (const char *typed : {"", "150.5"}) {
        server.clearRequests();
        form.setAmountText(QString::fromLatin1(typed));
        EXPECT_TRUE(form.submit()) << typed;
        ASSERT_TRUE(waitUntil([this] { return requestsTo("POST", "/cash-register/open").size() == 1; })) << typed;
        // The recorded request only shows that the POST arrived; the status leaves loading before
        // the next submit or the final check.
        ASSERT_TRUE(waitUntil([&gate] { return gate.registerStatus() != StatusRequest::loading; }));
        const kit::Json body = bodyOf(requestsTo("POST", "/cash-register/open").first());
        // An empty field is accepted and sent as 0.
        EXPECT_DOUBLE_EQ(body["initial_amount"].get<double>(), std::string(typed) == "150.5" ? 150.5 : 0) << typed;
        EXPECT_EQ(body["location_id"], 1);
    }
    EXPECT_TRUE(gate.isRegisterOpen());
}

} // namespace
