// The cashier screen's keys against the loopback business server: key presses to shortcut
// texts, the shortcuts they run, and what a dialog, the sale's notice or a focused field keeps
// of them.
#include "pos_home_fixture.h"
#include "support/confirmation_answerer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using test::makeProduct;
using test::oneProduct;
using test::PosHomeControllerTest;
using test::press;
using test::productJson;

TEST(PosShortcutText, KeyPressesGiveTheirShortcutTexts)
{
    struct Case {
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {Qt::Key_F2, {}, Qt::NoModifier, QStringLiteral("F2")},
        {Qt::Key_S, QStringLiteral("\x13"), Qt::ControlModifier, QStringLiteral("CTRL+S")},
        {Qt::Key_F5, {}, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("CTRL+SHIFT+F5")},
        {Qt::Key_K, QStringLiteral("K"), Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, QStringLiteral("CTRL+ALT+SHIFT+K")},
        {Qt::Key_Plus, QStringLiteral("+"), Qt::KeypadModifier, QStringLiteral("PLUS")},
        {Qt::Key_Plus, QStringLiteral("+"), Qt::ShiftModifier, QStringLiteral("SHIFT+PLUS")},
        {Qt::Key_Minus, QStringLiteral("-"), Qt::NoModifier, QStringLiteral("MINUS")},
        {Qt::Key_Delete, {}, Qt::NoModifier, QStringLiteral("DELETE")},
        {Qt::Key_Escape, {}, Qt::NoModifier, QStringLiteral("ESC")},
        {Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier, QStringLiteral("ENTER")},
        {Qt::Key_Up, {}, Qt::NoModifier, QStringLiteral("ARROWUP")},
        {Qt::Key_Down, {}, Qt::NoModifier, QStringLiteral("ARROWDOWN")},
        {Qt::Key_A, QStringLiteral("a"), Qt::NoModifier, QStringLiteral("A")},
        {Qt::Key_5, QStringLiteral("5"), Qt::NoModifier, QStringLiteral("5")},
        {Qt::Key_Shift, {}, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier, std::nullopt},
        {Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier, std::nullopt},
        {Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier, std::nullopt},
        {Qt::Key_Left, {}, Qt::NoModifier, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PosHomeController::eventToShortcutString(c.key, c.text, c.modifiers), c.expected) << c.key;

    for (const char *tried : {"F", "F12", "CTRL+5", "SHIFT+PLUS", "DELETE", "ESC", "ENTER", "PLUS", "MINUS", "ARROWUP", "ARROWDOWN"})
        EXPECT_TRUE(PosHomeController::shouldTryShortcutExecution(QString::fromLatin1(tried))) << tried;
    for (const char *skipped : {"A", "5", "."})
        EXPECT_FALSE(PosHomeController::shouldTryShortcutExecution(QString::fromLatin1(skipped))) << skipped;
}

// A dialog over the till holds the keyboard: no command of the till runs beneath it, but the
// cashier's cancel key, which closes it.
TEST_F(PosHomeControllerTest, UnderADialogNoShortcutRunsButTheCancelKey)
{
    start({{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}},
           {{"action_key", "increase_selected_line_qty"}, {"shortcut", "Plus"}, {"is_enabled", true}},
           {{"action_key", "suspend_sale"}, {"shortcut", "Ctrl+S"}, {"is_enabled", true}},
           {{"action_key", "cancel_action"}, {"shortcut", "Esc"}, {"is_enabled", true}}});
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    sale->selectCartItem(0);
    QSignalSpy closing(home.get(), &PosHomeController::closeDialogRequested);
    dialog = true;
    for (const QKeyEvent &event : {press(Qt::Key_F9), press(Qt::Key_S, QStringLiteral("\x13"), Qt::ControlModifier)})
        EXPECT_FALSE(home->handleKeyEvent(event)) << "the dialog's own key";
    // A character is held back until its burst shows it typed, then given to the dialog.
    EXPECT_TRUE(home->handleKeyEvent(press(Qt::Key_Plus, QStringLiteral("+"))));
    time.advance(PosKeyReader::kHeldBurstEndMs);
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());
    test::processEvents(50);
    EXPECT_TRUE(requestsTo("POST", "/sales").isEmpty());
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), 1);
    EXPECT_EQ(sale->cashierSessions().size(), 1);
    EXPECT_EQ(closing.count(), 0);
    home->handleKeyEvent(press(Qt::Key_Escape, QStringLiteral("\x1b")));
    EXPECT_EQ(closing.count(), 1);

    dialog = false;
    home->handleKeyEvent(press(Qt::Key_Plus, QStringLiteral("+")));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().first()->quantity() == 2; }));
}

// Ctrl+S parks the cart in hand and opens an empty one; an empty cart is not parked.
TEST_F(PosHomeControllerTest, OnlyACartWithLinesIsParked)
{
    start({{{"action_key", "suspend_sale"}, {"shortcut", "Ctrl+S"}, {"is_enabled", true}}});
    const auto ctrlS = [this] {
        home->handleKeyEvent(press(Qt::Key_S, QStringLiteral("\x13"), Qt::ControlModifier));
        test::processEvents(20);
    };
    ctrlS();
    EXPECT_EQ(sale->cashierSessions().size(), 1);
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "nothing_to_park"));

    notices.clear();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    ctrlS();
    ASSERT_EQ(sale->cashierSessions().size(), 2);
    EXPECT_EQ(sale->cashierSessions().first().lines.size(), 1);
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, "warning", "nothing_to_park"));
    ctrlS();
    EXPECT_EQ(sale->cashierSessions().size(), 2) << "the new, empty cart is not parked";
}

// The notice that a sale is done takes a person's keys but never a scanner's: a character
// typed puts it away and goes to the till with the rest of the code. No command runs under it.
TEST_F(PosHomeControllerTest, UnderTheSaleNoticeAPersonsKeysAreTheNotices_ACharacterTypedPutsItAwayForTheTill)
{
    start({{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}},
           {{"action_key", "confirm_action"}, {"shortcut", "Enter"}, {"is_enabled", true}}});
    answer("GET", "/products/suggestion", oneProduct(productJson(7, "12345")));
    answer("GET", "/products/row/7/1", envelope(productJson(7, "12345")));
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    QSignalSpy dismissed(home.get(), &PosHomeController::completionDialogDismissed);
    dialog = notice = true;

    for (const QKeyEvent &event : {press(Qt::Key_Return, QStringLiteral("\r")), press(Qt::Key_Space, QStringLiteral(" ")),
                                   press(Qt::Key_Tab, QStringLiteral("\t")), press(Qt::Key_Escape, QStringLiteral("\x1b")),
                                   press(Qt::Key_F9), press(Qt::Key_1, QStringLiteral("1"), Qt::NoModifier, true)})
        EXPECT_FALSE(home->handleKeyEvent(event)) << event.key();
    test::processEvents(20);
    EXPECT_TRUE(requestsTo("POST", "/sales").isEmpty()) << "F9 ran under the notice";
    EXPECT_EQ(dismissed.count(), 0);
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());

    // The scanner's first character puts the notice away (the view closes it) and is the till's.
    EXPECT_FALSE(home->handleKeyEvent(press(Qt::Key_1, QStringLiteral("1"))));
    EXPECT_EQ(dismissed.count(), 1);
    dialog = notice = false;
    time.advance(5);
    scan(QStringLiteral("2345"));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().size() == 2; }));
    EXPECT_EQ(sale->cart()->cartLines().last()->product().variationId, 7);
}

TEST_F(PosHomeControllerTest, KeyPressesRunTheirShortcutsBeforeTheScannerSeesThem)
{
    start({{{"action_key", "clear_cart"}, {"shortcut", "F9"}, {"is_enabled", true}},
           {{"action_key", "increase_selected_line_qty"}, {"shortcut", "PLUS"}, {"is_enabled", true}},
           {{"action_key", "delete_selected_line"}, {"shortcut", "Delete"}, {"is_enabled", false}},
           {{"action_key", "confirm_action"}, {"shortcut", "Enter"}, {"is_enabled", true}},
           {{"action_key", "made_up_action"}, {"shortcut", "Ctrl+Shift+K"}, {"is_enabled", true}},
           {{"action_key", "clear_cart"}, {"shortcut", "Shift+Ctrl+J"}, {"is_enabled", true}}});
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    sale->selectCartItem(0);

    // Arrow up without a binding of its own falls back to PLUS.
    home->handleKeyEvent(press(Qt::Key_Up));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().first()->quantity() == 2; }));
    // A disabled shortcut does nothing; an unknown action warns with the fixed text.
    home->handleKeyEvent(press(Qt::Key_Delete));
    home->handleKeyEvent(press(Qt::Key_K, QStringLiteral("K"), Qt::ControlModifier | Qt::ShiftModifier));
    test::processEvents(20);
    EXPECT_EQ(sale->cart()->cartLines().size(), 1);
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "الاختصار مربوط في الخلفية لكن لم يتم تنفيذ هذا الإجراء في التطبيق بعد"));
    // Modifiers stored in another order are never reached.
    home->handleKeyEvent(press(Qt::Key_J, QStringLiteral("J"), Qt::ControlModifier | Qt::ShiftModifier));
    test::processEvents(20);
    EXPECT_EQ(sale->cart()->cartLines().size(), 1);
    // A key-repeat of F9 is ignored; a press asks the trash icon's question and, confirmed,
    // clears the cart, and the scanner never saw it.
    test::ConfirmationAnswerer answerer;
    home->handleKeyEvent(press(Qt::Key_F9, {}, Qt::NoModifier, true));
    EXPECT_EQ(sale->cart()->cartLines().size(), 1);
    home->handleKeyEvent(press(Qt::Key_3, QStringLiteral("3")));
    home->handleKeyEvent(press(Qt::Key_F9));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().isEmpty(); }));
    EXPECT_EQ(answerer.asked, 1);
    EXPECT_EQ(answerer.lastMessage, QStringLiteral("are_you_sure_clear_cart"));
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());

    // Enter bound to confirm_action flushes what was typed as a code.
    answer("GET", "/products/suggestion", oneProduct(productJson(5, "55")));
    answer("GET", "/products/row/5/1", envelope(productJson(5, "55")));
    scan(QStringLiteral("55"));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().size() == 1; }));
}

// A command pressed right after a scan, while its code is still looked up, acts once the scan
// has landed or been told, in the order pressed: F9 sells what was scanned, Ctrl+S parks the cart
// holding it, and Enter confirming a code typed meanwhile reads it (nothing found, told) before
// the F9 pressed after it sells the cart.
TEST_F(PosHomeControllerTest, ACommandPressedAfterAScanActsOnceTheScanHasLandedOrBeenTold)
{
    start({{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}},
           {{"action_key", "suspend_sale"}, {"shortcut", "Ctrl+S"}, {"is_enabled", true}},
           {{"action_key", "confirm_action"}, {"shortcut", "Enter"}, {"is_enabled", true}}});
    test::run(sale->payments()->loadPaymentOptions(1));
    // The server knows the coffee's code only.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/products/suggestion"), [](const test::RecordedRequest &request) {
        const bool coffee = request.target.contains(QLatin1String("term=12345"));
        return test::ScriptedReply{200, kit::dumpJson(coffee ? oneProduct(productJson(7, "12345")) : envelope(kit::Json::array()))};
    });
    answer("GET", "/products/row/7/1", envelope(productJson(7, "12345")));
    const auto sold = [this] { return requestsTo("POST", "/sales"); };

    // F9: one sale, of the coffee.
    scan(QStringLiteral("12345"));
    EXPECT_TRUE(home->processingBarcode()) << "the code was looked up at once";
    EXPECT_TRUE(home->handleKeyEvent(press(Qt::Key_F9))) << "F9 ran before the scan landed";
    ASSERT_TRUE(waitUntil([&] { return sold().size() == 1 && sale->cart()->cartLines().isEmpty(); }));
    const kit::Json body = bodyOf(sold().first());
    ASSERT_EQ(body["products"].size(), 1u);
    EXPECT_EQ(body["products"][0]["variation_id"].get<qint64>(), 7);
    EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, "warning", "cart_empty"));

    // Ctrl+S: the cart parked holds the coffee, and a new cart is in hand.
    time.advance(600);
    scan(QStringLiteral("12345"));
    home->handleKeyEvent(press(Qt::Key_S, QStringLiteral("\x13"), Qt::ControlModifier));
    ASSERT_TRUE(waitUntil([this] { return sale->cashierSessions().size() == 2; })) << "no cart was parked";
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sale->cashierSessions().first().lines.size(), 1);
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, "warning", "nothing_to_park"));

    // Enter confirming "12" typed by hand, then F9: the coffee lands, "12" is looked up (nothing
    // found, told), then the cart is sold.
    time.advance(600);
    scan(QStringLiteral("12345"));
    ASSERT_TRUE(home->processingBarcode());
    keysAt(QStringLiteral("12"), 60, false);
    time.advance(5);
    EXPECT_TRUE(home->handleKeyEvent(press(Qt::Key_Return, QStringLiteral("\r"))));
    EXPECT_TRUE(home->handleKeyEvent(press(Qt::Key_F9)));
    ASSERT_TRUE(waitUntil([&] { return sold().size() == 2 && sale->cart()->cartLines().isEmpty(); }));
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "no_product_found")) << "the code typed was not looked up";
    const kit::Json second = bodyOf(sold().last());
    ASSERT_EQ(second["products"].size(), 1u);
    EXPECT_EQ(second["products"][0]["variation_id"].get<qint64>(), 7);
}

// F9 pressed while the till reads what a sale needs (the first moments of a till on a busy
// machine): its payment accounts, or its customers with none chosen yet. It sells once they are
// known, into the default cash account and for the customer the till chose, instead of warning
// that there is no cash account or no customer and selling nothing.
TEST_F(PosHomeControllerTest, ACommandPressedWhileTheTillReadsWhatASaleNeedsActsOnceItIsKnown)
{
    struct Case {
        const char *name;
        QString path;
        std::function<QCoro::Task<void>()> read;
        std::function<bool()> reading;
    };
    const QList<Case> cases{
        {"its payment accounts", QStringLiteral("/payments/options"),
         [this] { return home->bottomBar()->loadPaymentOptions(); }, [this] { return home->bottomBar()->loadingOptions(); }},
        {"its customers, none chosen yet", QStringLiteral("/customers"),
         [this] {
             sale->setSelectedCustomer(std::nullopt);
             return customers->loadCustomers();
         },
         [this] { return customers->statusRequest() == StatusRequest::loading; }},
    };
    start({{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        notices.clear();
        test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
        server.holdNextAnswer(QStringLiteral("GET"), QStringLiteral("/api/pos/v1") + c.path);
        QCoro::Task<void> reading = c.read();
        ASSERT_TRUE(waitUntil([&] { return c.reading() && !requestsTo("GET", c.path).isEmpty(); }));
        EXPECT_TRUE(home->handleKeyEvent(press(Qt::Key_F9))) << "F9 ran before the till knew what a sale needs";
        server.releasePiece();
        ASSERT_TRUE(waitUntil([this] { return requestsTo("POST", "/sales").size() == 1 && sale->cart()->cartLines().isEmpty(); }))
            << "F9 sold nothing once the till knew";
        EXPECT_EQ(bodyOf(requestsTo("POST", "/sales").first())["contact_id"], 1) << "the till's default customer";
        EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, "warning", "لم يتم تحديد حساب نقدي افتراضي"));
        EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, "warning", "please_select_customer"));
        test::run(std::move(reading));
        ASSERT_TRUE(waitUntil([this] { return !sale->submitting(); }));
    }
}

TEST_F(PosHomeControllerTest, AKeyThatTypesInAFocusedFieldIsTheFields_FunctionKeysAndCombinationsStillRunTheirCommand)
{
    // Every key of the table is bound to raising the selected line, so a command that runs
    // shows in its quantity.
    kit::Json shortcuts = kit::Json::array();
    for (const char *text : {"Plus", "Minus", "Delete", "Enter", "ArrowUp", "ArrowDown", "Shift+Plus", "F", "F2", "Shift+F5", "Ctrl+D", "Alt+Minus", "Esc"})
        shortcuts.push_back({{"action_key", "increase_selected_line_qty"}, {"shortcut", text}, {"is_enabled", true}});
    start(shortcuts);
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    sale->selectCartItem(0);

    struct Case {
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        bool runsFromField;
    };
    const QList<Case> cases{
        {Qt::Key_Plus, QStringLiteral("+"), Qt::NoModifier, false},
        {Qt::Key_Minus, QStringLiteral("-"), Qt::NoModifier, false},
        {Qt::Key_Minus, QStringLiteral("-"), Qt::KeypadModifier, false},
        {Qt::Key_Delete, {}, Qt::NoModifier, false},
        {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, false},
        {Qt::Key_Up, {}, Qt::NoModifier, false},
        {Qt::Key_Down, {}, Qt::NoModifier, false},
        {Qt::Key_Plus, QStringLiteral("+"), Qt::ShiftModifier, false},
        {Qt::Key_F, QStringLiteral("f"), Qt::NoModifier, false},
        {Qt::Key_F2, {}, Qt::NoModifier, true},
        {Qt::Key_F5, {}, Qt::ShiftModifier, true},
        {Qt::Key_D, QStringLiteral("\x04"), Qt::ControlModifier, true},
        {Qt::Key_Minus, QStringLiteral("-"), Qt::AltModifier, true},
        {Qt::Key_Escape, QStringLiteral("\x1b"), Qt::NoModifier, true},
    };
    for (const bool inField : {false, true}) {
        fieldFocused = inField;
        for (const Case &c : cases) {
            const double before = sale->cart()->cartLines().first()->quantity();
            home->handleKeyEvent(press(c.key, c.text, c.modifiers));
            // A character typed in a field is held a moment (it may begin a scanner's code),
            // then it is the field's.
            time.advance(PosKeyReader::kHeldBurstEndMs);
            test::processEvents(5);
            const bool ran = sale->cart()->cartLines().first()->quantity() == before + 1;
            EXPECT_EQ(ran, !inField || c.runsFromField) << "key " << c.key << " modifiers " << int(c.modifiers) << (inField ? " in a field" : "");
            EXPECT_TRUE(home->barcodeBuffer().isEmpty());
        }
    }
}

} // namespace
