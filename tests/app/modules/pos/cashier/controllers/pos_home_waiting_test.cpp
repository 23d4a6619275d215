// A command pressed before the till is ready waits, tied to the till it was pressed on, against the
// loopback business server whose read it waits for is held: whatever it waits for (a scanned
// code landing, a code typed in the search landing, the shortcuts, the payment accounts, the
// customers), it acts once on that till, and on no other (the cart changed, a dialog or another
// screen over the till, the user signed out): it is dropped and the cashier told.
#include "app/core/functions/user_feedback.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/session_service.h"
#include "app/modules/pos/catalogue/controllers/pos_product_list_view_state.h"
#include "app/modules/pos/catalogue/controllers/pos_search_focus_service.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "kit/preferences_store.h"
#include "kit/translations.h"
#include "pos_home_fixture.h"
#include "support/business_server.h"
#include "support/confirmation_answerer.h"

#include <gtest/gtest.h>

namespace {

using test::makeProduct;
using test::oneProduct;
using test::PosHomeControllerTest;
using test::press;
using test::productJson;
using TillWait = PosHomeController::TillWait;

// What happens between the press and the moment the command could run.
enum class Meanwhile { nothing, dialogOpened, cartCleared, lineAdded, quantityChanged, screenLeft, signedOut };

const char *nameOf(TillWait wait)
{
    switch (wait) {
    case TillWait::scanLanding:
        return "a scan landing";
    case TillWait::typedCode:
        return "a typed code looked up";
    case TillWait::shortcuts:
        return "the shortcuts";
    case TillWait::paymentAccounts:
        return "the payment accounts";
    case TillWait::customers:
        return "the customers";
    }
    return "?";
}

class PosHomeWaitingTest : public PosHomeControllerTest
{
protected:
    void SetUp() override
    {
        // The reasons told are told apart by their texts.
        MyTranslation::install(*kit::Container::instance().put(std::make_unique<kit::Translations>(), true));
        kit::Container::instance().put(std::make_unique<PosSearchFocusService>(), true);
        session = kit::Container::instance().put(std::make_unique<SessionService>(), true);
        start({{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}}});
        test::run(sale->payments()->loadPaymentOptions(1));
        // The server knows the coffee (7) by its code.
        answer("GET", "/products/suggestion", oneProduct(productJson(7, "12345")));
        answer("GET", "/products/row/7/1", envelope(productJson(7, "12345")));
        search = std::make_unique<PosProductListViewState>();
        search->setCatalogue(catalogue);
        search->setSaleController(sale);
        answerer.answer = false;
    }

    // The till is made to wait for `wait`, its read (of `heldPath`) held on the server: the read
    // (if one is owned here) is returned.
    std::optional<QCoro::Task<void>> holdTheTill(TillWait wait)
    {
        const auto held = [this](const QString &path) {
            heldPath = path;
            server.holdNextAnswer(QStringLiteral("GET"), QStringLiteral("/api/pos/v1") + path);
        };
        std::optional<QCoro::Task<void>> reading;
        switch (wait) {
        case TillWait::scanLanding:
            held(QStringLiteral("/products/suggestion"));
            scan(QStringLiteral("12345"));
            break;
        case TillWait::typedCode:
            held(QStringLiteral("/products/suggestion"));
            search->searchSubmitted(QStringLiteral("12345"));
            break;
        case TillWait::shortcuts:
            held(QStringLiteral("/settings/shortcuts"));
            reading = context->loadPosShortcuts();
            break;
        case TillWait::paymentAccounts:
            held(QStringLiteral("/payments/options"));
            reading = home->bottomBar()->loadPaymentOptions();
            break;
        case TillWait::customers:
            held(QStringLiteral("/customers"));
            sale->setSelectedCustomer(std::nullopt);
            reading = customers->loadCustomers();
            break;
        }
        return reading;
    }

    void happen(Meanwhile event)
    {
        switch (event) {
        case Meanwhile::nothing:
            break;
        case Meanwhile::dialogOpened:
            dialog = true;
            break;
        case Meanwhile::cartCleared:
            sale->clearCartForShortcut();
            break;
        case Meanwhile::lineAdded:
            test::run(sale->cart()->addProductToCart(makeProduct(2, 5)));
            break;
        case Meanwhile::quantityChanged:
            sale->cart()->updateProductQuantity(0, 3);
            break;
        case Meanwhile::screenLeft:
            route = QStringLiteral("/pos/sales");
            break;
        case Meanwhile::signedOut:
            session->signOutStaff();
            ASSERT_TRUE(waitUntil([this] { return !session->signingOut(); }));
            env.prefs().setInt(QStringLiteral("employee_id"), test::kCashierUserId);
            break;
        }
    }

    static QString dropped(const char *why)
    {
        return kit::Translations::fill(feedback::translate(QStringLiteral("waiting_command_dropped")),
                                       {{QStringLiteral("key"), QStringLiteral("F9")}, {QStringLiteral("why"), feedback::translate(QString::fromLatin1(why))}});
    }

    // The tables go with the container the fixture empties: nothing may read them after.
    void TearDown() override
    {
        PosHomeControllerTest::TearDown();
        if (const kit::Translations *tables = kit::Container::instance().find<kit::Translations>())
            MyTranslation::uninstall(*tables);
    }

    QString heldPath;
    QPointer<SessionService> session;
    std::unique_ptr<PosProductListViewState> search;
    // The question before printing a sale (asked when the till's settings say so) is declined.
    test::ConfirmationAnswerer answerer;
};

// Every reason a command waits, by every event between the press and the moment it could run.
// F9 is pressed twice: nothing happened, it sells once the cart it was pressed on (with the code
// then on its way); anything happened, it sells nothing, then or later, and the cashier is told.
TEST_F(PosHomeWaitingTest, AWaitingCommandActsOnceOnTheTillItWasPressedOnAndOnNoOther)
{
    struct Event {
        Meanwhile event;
        const char *name;
        const char *why; // the reason told; none: it runs
    };
    const QList<Event> events{
        {Meanwhile::nothing, "nothing", nullptr},
        {Meanwhile::dialogOpened, "a dialog opened", "waiting_command_till_covered"},
        {Meanwhile::cartCleared, "the cart cleared", "waiting_command_cart_changed"},
        {Meanwhile::lineAdded, "a line added", "waiting_command_cart_changed"},
        {Meanwhile::quantityChanged, "a quantity changed", "waiting_command_cart_changed"},
        {Meanwhile::screenLeft, "the screen left", "waiting_command_till_left"},
        {Meanwhile::signedOut, "a sign-out", "waiting_command_signed_out"},
    };
    const auto sold = [this] { return requestsTo("POST", "/sales"); };
    for (const TillWait wait : PosHomeController::kTillWaits) {
        for (const Event &e : events) {
            SCOPED_TRACE(std::string(nameOf(wait)) + ", then " + e.name);
            server.clearRequests();
            notices.clear();
            time.advance(600); // the same code scanned again is the next item
            test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
            const bool withTheCode = wait == TillWait::scanLanding || wait == TillWait::typedCode;

            std::optional<QCoro::Task<void>> reading = holdTheTill(wait);
            ASSERT_TRUE(waitUntil([&] { return home->waitsFor(wait) && !requestsTo("GET", heldPath).isEmpty(); })) << "the till did not wait";
            EXPECT_TRUE(home->handleKeyEvent(press(Qt::Key_F9))) << "F9 ran before the till was ready";
            EXPECT_TRUE(home->handleKeyEvent(press(Qt::Key_F9))) << "F9 pressed again ran before the till was ready";
            ASSERT_NO_FATAL_FAILURE(happen(e.event));
            server.releasePiece();
            ASSERT_TRUE(waitUntil([&] { return !home->waitsFor(wait) && !home->processingBarcode(); }));
            if (reading)
                test::run(std::move(*reading));

            // F9 has sold, or has been dropped and told (of whichever reason), or has found the
            // cart it was not pressed on empty.
            const auto toldWhy = [&]() -> const char * {
                for (const Event &any : events)
                    if (any.why && notices.has(feedback::Kind::warningSnackbar, "warning", dropped(any.why)))
                        return any.why;
                return nullptr;
            };
            ASSERT_TRUE(waitUntil([&] {
                return (sold().size() == 1 && sale->cart()->cartLines().isEmpty()) || toldWhy()
                       || notices.has(feedback::Kind::warningSnackbar, "warning", "cart_is_empty");
            }))
                << "F9 neither sold nor was dropped";
            ASSERT_TRUE(waitUntil([this] { return !sale->submitting() && !sale->printing()->askingBeforePrinting(); }));
            if (!e.why) {
                EXPECT_EQ(toldWhy(), nullptr) << "F9 was dropped";
                ASSERT_EQ(sold().size(), 1) << "F9 sold nothing";
                QList<qint64> lines;
                const kit::Json body = bodyOf(sold().first());
                for (const kit::Json &line : body["products"])
                    lines << line["variation_id"].get<qint64>();
                EXPECT_EQ(lines, withTheCode ? QList<qint64>({1, 7}) : QList<qint64>({1})) << "not the cart F9 was pressed on";
                test::processEvents(20);
                EXPECT_EQ(sold().size(), 1) << "F9 pressed twice sold twice";
                continue;
            }
            EXPECT_STREQ(toldWhy(), e.why) << "not told why F9 was dropped";
            EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, "warning", "cart_is_empty")) << "F9 ran on a cart it was not pressed on";
            // The till comes back as it was: still nothing is sold.
            dialog = false;
            route = PosHomeController::kRoute;
            test::processEvents(30);
            EXPECT_TRUE(sold().isEmpty()) << "F9 sold a till it was not pressed on";
            sale->clearCartForShortcut();
        }
    }
}

} // namespace
