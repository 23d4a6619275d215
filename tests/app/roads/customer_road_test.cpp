// The customer's road through the real window: a first start with nobody signed in, the phone
// number typed on the sign-in screen, the code that came by message typed into its boxes, and
// the customer's landing screen, the personal ledger, loaded with the new token. A signed-in
// customer writes a new debt's note from the keyboard and Tab takes it on to the next field.
#include "app/core/services/my_services.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/office_road.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

using CustomerRoadTest = test::OfficeRoad;

TEST_F(CustomerRoadTest, ACustomerSignsInWithThePhoneAndTheCodeAndLandsOnTheLedger)
{
    test::serveCustomerSignIn(business);
    test::servePersonal(business);
    setLanguage("ar");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("CustomerLoginView"), {}));

    QQuickItem *phone = waitForItem(QStringLiteral("phoneNumber"));
    ASSERT_NE(phone, nullptr);
    click(phone);
    type(QString::fromLatin1(test::kCustomerPhone));
    shoot(QStringLiteral("road-customer-phone"));
    ASSERT_TRUE(click(QStringLiteral("sendCodeButton")));

    ASSERT_TRUE(reach(QStringLiteral("CustomerVerifyOtpView")));
    const QList<test::RecordedRequest> sent = business.server.requests();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().path, QStringLiteral("/api/v1/customer/send-otp"));
    EXPECT_EQ(test::BusinessServer::bodyOf(sent.last()), kit::Json({{"contact_number", "+966512345678"}}));

    QQuickItem *boxes = waitForItem(QStringLiteral("otpBoxes"));
    ASSERT_NE(boxes, nullptr);
    click(boxes);
    type(QString::fromLatin1(test::kCustomerCode));

    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView"), [this] { return item(QStringLiteral("contactRow_1")) != nullptr; }));
    EXPECT_EQ(route(), QStringLiteral("/customer-home"));
    EXPECT_EQ(app->router().depth(), 1) << "the sign-in screens are still under the ledger";
    EXPECT_EQ(MyServices::preferences()->getString(QStringLiteral("token")), QStringLiteral("customer-road-token"));
    bool ledgerAskedWithTheToken = false;
    for (const test::RecordedRequest &request : business.server.requests())
        if (request.path == QLatin1String("/api/v1/personal-ledger"))
            ledgerAskedWithTheToken = request.header(QStringLiteral("Authorization")) == QLatin1String("Bearer customer-road-token");
    EXPECT_TRUE(ledgerAskedWithTheToken);
    shoot(QStringLiteral("road-customer-ledger"));

    expectNoQmlProblems();
}

TEST_F(CustomerRoadTest, ANewDebtsNoteIsLeftWithTabLikeEveryOtherField)
{
    test::servePersonal(business);
    signInCustomer();
    setLanguage("ar");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView"), [this] { return item(QStringLiteral("contactRow_1")) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("addTransactionFab")));
    ASSERT_TRUE(reach(QStringLiteral("AddPersonalTransactionView")));

    QQuickItem *note = waitForItem(QStringLiteral("notesArea"));
    ASSERT_NE(note, nullptr);
    click(note);
    ASSERT_TRUE(waitFor([note] { return note->hasActiveFocus(); }));
    type(QStringLiteral("إيجار مارس"));
    key(Qt::Key_Tab);
    ASSERT_TRUE(waitFor([note] { return !note->hasActiveFocus(); })) << "Tab stayed in the note";
    EXPECT_EQ(note->property("text").toString(), QStringLiteral("إيجار مارس")) << "Tab typed into the note";
    EXPECT_NE(window()->activeFocusItem(), nullptr);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(waitFor([note] { return note->hasActiveFocus(); })) << "Shift+Tab did not come back to the note";
    shoot(QStringLiteral("road-customer-debt-note"));
    expectNoQmlProblems();
}

} // namespace
