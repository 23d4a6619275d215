// The cashier screen's controller against the loopback business server: key presses to
// shortcut texts and actions, scanner capture in virtual time, the code lookup, and the
// completion checks.
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"
#include "app/modules/pos/cashier/controllers/pos_home_controller.h"
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_multi_product_selector_state.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/office/controllers/pos_register_forms.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/core/localization/my_translation.h"
#include "support/confirmation_answerer.h"
#include "support/pos_fixture.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using test::makeProduct;

QKeyEvent press(int key, const QString &text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text, repeat);
}

// A key press carrying the time it was pressed, offered to the screen: whether it was kept.
bool pressedAt(PosHomeController &home, quint64 stamp, int key, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    event.setTimestamp(stamp);
    return home.handleKeyEvent(event);
}

kit::Json productJson(qint64 variationId, const QString &sku, const QString &barcode = {})
{
    kit::Json json = {{"id", variationId}, {"product_id", variationId + 1000}, {"variation_id", variationId},
                      {"selling_price", 10}, {"selling_price_inc_tax", 10}};
    json["sku"] = sku.toStdString();
    json["barcode"] = barcode.isEmpty() ? kit::Json(nullptr) : kit::Json(barcode.toStdString());
    json["name"] = ("Item " + QString::number(variationId)).toStdString();
    return json;
}

// The suggestion reply with one product.
kit::Json oneProduct(const kit::Json &product)
{
    kit::Json list = kit::Json::array();
    list.push_back(product);
    return {{"success", true}, {"data", {{"data", list}}}};
}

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

TEST(PosCompletionChecks, TheFirstFailingCheckGivesItsMessage)
{
    const auto rows = [](QList<double> amounts) {
        QList<PosPaymentRow> list;
        for (double amount : amounts)
            list << PosPaymentRow{QStringLiteral("cash"), 11, std::nullopt, amount, std::nullopt, std::nullopt};
        return list;
    };
    struct Case {
        bool cartEmpty;
        bool registerOpen;
        QList<double> paid;
        bool credit;
        double total;
        QString expected;
    };
    const QList<Case> cases{
        {true, false, {}, false, 0, QStringLiteral("cart_empty")},
        {false, false, {100}, false, 100, QStringLiteral("please_open_register_to_proceed")},
        {false, true, {}, false, 0, QStringLiteral("يرجى إضافة طريقة دفع")},
        {false, true, {0}, false, 0, QString()},
        {false, true, {0}, false, 10, QStringLiteral("please_add_payment")},
        // A total in whole cents is paid to the cent, the payment counted in cents as handed
        // over; one kept with a part of a cent may be paid to the cent below it.
        {false, true, {99.995}, false, 100, QString()},
        {false, true, {99.994}, false, 100, QStringLiteral("remaining_amount_must_be_paid")},
        {false, true, {15.25}, false, 15.262, QStringLiteral("remaining_amount_must_be_paid")},
        {false, true, {99.99}, false, 100, QStringLiteral("remaining_amount_must_be_paid")},
        {false, true, {99.98}, false, 100, QStringLiteral("remaining_amount_must_be_paid")},
        {false, true, {32.62}, false, 32.625, QString()},
        {false, true, {32.61}, false, 32.625, QStringLiteral("remaining_amount_must_be_paid")},
        {false, true, {60, 50}, false, 100, QString()},
        {false, true, {}, true, 100, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PosHomeController::completionRefusal(c.cartEmpty, c.registerOpen, rows(c.paid), c.credit, c.total), c.expected)
            << c.total << " paid " << c.paid.size();
}

class PosHomeControllerTest : public test::PosFixture
{
protected:
    void start(const kit::Json &shortcuts = kit::Json::array())
    {
        serveOpenRegister();
        answer("GET", "/settings/shortcuts", {{"success", true}, {"data", shortcuts}});
        startEngine();
        kit::Container::instance().lazyPut<PosDrawerController>([] { return std::make_unique<PosDrawerController>(); }, true);
        home = std::make_unique<PosHomeController>();
        home->setEnvironment({[this] { return route; }, [this] { return dialog; }, [this] { return fieldFocused; }, [this] { return notice; },
                              [this] { return fieldFocused && figureField; }, [this] { return keyboardLeft; }});
    }

    // A scanner: each character a few milliseconds after the last, then Enter.
    void scan(const QString &code, qint64 gapMs = 5, bool enter = true)
    {
        for (const QChar c : code) {
            home->handleKeyEvent(press(int(c.toUpper().unicode()), QString(c)));
            time.advance(gapMs);
        }
        if (enter)
            home->handleKeyEvent(press(Qt::Key_Return, QStringLiteral("\r")));
    }

    bool waitIdle() { return waitUntil([this] { return !home->processingBarcode(); }); }

    test::VirtualTime time;
    std::unique_ptr<PosHomeController> home;
    QString route = QStringLiteral("/pos/cashier");
    bool dialog = false;
    bool fieldFocused = false;
    bool notice = false; // the dialog open is the notice that a sale is done
    bool figureField = false; // the focused field takes a figure
    bool keyboardLeft = false; // the keyboard has left the dialog, which fades

    // Keys pressed `gapMs` apart by their own times, handled 1 ms apart; each result is whether
    // the key was kept from what holds the keyboard.
    QList<bool> keysAt(const QString &text, quint64 gapMs, bool enter)
    {
        QList<bool> kept;
        for (const QChar c : text) {
            stamp += gapMs;
            if (c.isUpper()) { // a scanner presses Shift for a capital
                EXPECT_FALSE(pressedAt(*home, stamp, Qt::Key_Shift, {}));
            }
            kept << pressedAt(*home, stamp, int(c.toUpper().unicode()), QString(c));
            time.advance(1);
        }
        if (enter) {
            stamp += gapMs;
            kept << pressedAt(*home, stamp, Qt::Key_Return, QStringLiteral("\r"));
        }
        return kept;
    }
    quint64 stamp = 5000;
};

TEST_F(PosHomeControllerTest, AScannerBurstWithEnterAddsTheProductOnce_ARepeatWithinHalfASecondDoesNot)
{
    start();
    answer("GET", "/products/suggestion", oneProduct(productJson(7, "12345")));
    answer("GET", "/products/row/7/1", envelope(productJson(7, "12345")));

    scan(QStringLiteral("12345"));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().size() == 1; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), 1);

    // The same code again 200 ms later: dropped. After 500 ms from the first: added again.
    time.advance(200);
    scan(QStringLiteral("12345"));
    ASSERT_TRUE(waitIdle());
    test::processEvents(50);
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), 1);
    time.advance(400);
    scan(QStringLiteral("12345"));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().first()->quantity() == 2; }));
}

TEST_F(PosHomeControllerTest, WithoutEnterTheCodeCompletes80msAfterItsLastCharacter_APauseStartsAFreshBuffer)
{
    start();
    scan(QStringLiteral("987"), 5, false);
    EXPECT_EQ(home->barcodeBuffer(), "987");
    time.advance(74); // 79 ms after the last character
    EXPECT_EQ(home->barcodeBuffer(), "987");
    time.advance(1);
    EXPECT_TRUE(home->barcodeBuffer().isEmpty()); // flushed into a lookup
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "no_product_found"));

    // A slow typist: more than 100 ms between keys, each key starts over.
    home->handleKeyEvent(press(Qt::Key_4, QStringLiteral("4")));
    time.advance(50);
    home->handleKeyEvent(press(Qt::Key_2, QStringLiteral("2")));
    EXPECT_EQ(home->barcodeBuffer(), "42");
    home->clearBarcodeBuffer();
    home->handleKeyEvent(press(Qt::Key_4, QStringLiteral("4")));
    time.advance(60); // idle flush at 80 has not come, but the gap before the next key is 101
    home->handleKeyEvent(press(Qt::Key_1, QStringLiteral("1")));
    EXPECT_EQ(home->barcodeBuffer(), "41");
}

// The gaps are the keys' own: keys pressed 150 ms apart are a person's however fast they are
// handled.
TEST_F(PosHomeControllerTest, TheGapsBetweenKeysAreReadFromTheirOwnTimes)
{
    start();
    keysAt(QStringLiteral("41"), 150, false);
    EXPECT_EQ(home->barcodeBuffer(), "1") << "keys 150 ms apart by their times are no burst";
    home->clearBarcodeBuffer();
    keysAt(QStringLiteral("427"), 7, false);
    EXPECT_EQ(home->barcodeBuffer(), "427");
}

// A scanner's burst where its keys would press a dialog's button or fill a figure field is
// held back and read as a scan at its Enter: the product lands in the cart and the Enter reaches
// nothing. A short burst in a figure field, keys typed by hand, and a field of words or codes
// (a dialog's search) keep their keys.
TEST_F(PosHomeControllerTest, AScanPastADialogOrAFigureFieldLandsInTheCart_TypingKeepsItsKeys)
{
    start();
    answer("GET", "/products/suggestion", oneProduct(productJson(7, "628Q1000000011")));
    answer("GET", "/products/row/7/1", envelope(productJson(7, "628Q1000000011")));
    const auto allKept = [](const QList<bool> &kept) { return std::all_of(kept.begin(), kept.end(), [](bool k) { return k; }); };

    struct Case {
        const char *where;
        bool dialog;
        bool field;
        bool figure;
    };
    const Case cases[] = {{"a dialog's button", true, false, false}, {"a dialog's figure field", true, true, true}, {"a figure field of the till", false, true, true}};
    double added = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        dialog = c.dialog;
        fieldFocused = c.field;
        figureField = c.figure;
        stamp += 1000;
        time.advance(600); // past the repeat window
        EXPECT_TRUE(allKept(keysAt(QStringLiteral("628Q1000000011"), 7, true)));
        added += 1;
        ASSERT_TRUE(waitUntil([&] { return !sale->cart()->cartLines().isEmpty() && sale->cart()->cartLines().first()->quantity() == added; }));
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(home->barcodeBuffer().isEmpty());
    }

    // In a figure field: "20" and Enter typed in a hurry, keys typed by hand.
    dialog = false;
    fieldFocused = figureField = true;
    stamp += 1000;
    EXPECT_EQ(keysAt(QStringLiteral("20"), 7, true), (QList<bool>{true, true, false})) << "a short burst's Enter is the field's";
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());
    stamp += 1000;
    EXPECT_EQ(keysAt(QStringLiteral("6281"), 150, true), (QList<bool>{true, true, true, true, false})) << "typed by hand";
    test::processEvents(20);
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), added);
    // A field of words: a dialog's search takes the code as typed; nothing is held.
    dialog = true;
    figureField = false;
    stamp += 1000;
    const QList<bool> kept = keysAt(QStringLiteral("6281000000011"), 7, true);
    EXPECT_FALSE(std::any_of(kept.begin(), kept.end(), [](bool k) { return k; }));
    test::processEvents(20);
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), added);
}

// The notice that a sale is done fades after the keyboard has left it: a scan then is the
// till's, read whole.
TEST_F(PosHomeControllerTest, WhileTheSaleNoticeFadesAScanIsReadWhole)
{
    start();
    answer("GET", "/products/suggestion", oneProduct(productJson(8, "123")));
    answer("GET", "/products/row/8/1", envelope(productJson(8, "123")));
    dialog = notice = keyboardLeft = true;
    QSignalSpy dismissed(home.get(), &PosHomeController::completionDialogDismissed);
    for (const bool kept : keysAt(QStringLiteral("123"), 7, true))
        EXPECT_FALSE(kept);
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().size() == 1; }));
    EXPECT_EQ(sale->cart()->cartLines().first()->product().variationId, 8);
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), 1);
    EXPECT_EQ(dismissed.count(), 0) << "the notice was going already";
}

TEST_F(PosHomeControllerTest, NothingIsCapturedWhileADialogIsOpenOrAnotherScreenIsShownOrALineIsEdited)
{
    start();
    // Under a dialog the keys are held back until the burst shows what it is; without its
    // Enter it was typing, and the keys go back to the dialog: nothing is looked up.
    dialog = true;
    scan(QStringLiteral("555"), 5, false);
    time.advance(PosHomeController::kIdleFlushMs);
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());
    test::processEvents(20);
    EXPECT_TRUE(requestsTo("GET", "/products/suggestion").isEmpty());
    dialog = false;

    route = QStringLiteral("/pos/sales");
    scan(QStringLiteral("555"), 5, false);
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());
    route = QStringLiteral("/pos/cashier");

    sale->setInlineEditing(true);
    scan(QStringLiteral("555"), 5, false);
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());
    sale->setInlineEditing(false);

    // Key repeats never count.
    home->handleKeyEvent(press(Qt::Key_7, QStringLiteral("7"), Qt::NoModifier, true));
    EXPECT_TRUE(home->barcodeBuffer().isEmpty());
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
    time.advance(PosHomeController::kIdleFlushMs);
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

TEST_F(PosHomeControllerTest, AServerSuggestionIsTakenOnlyWhenItsCodeIsTheScannedOne)
{
    start();
    // The server suggests a product whose code merely contains the scanned one.
    answer("GET", "/products/suggestion", oneProduct(productJson(8, "A-12")));
    scan(QStringLiteral("12"));
    ASSERT_TRUE(waitIdle());
    test::processEvents(50);
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "no_product_found"));
    EXPECT_TRUE(requestsTo("GET", "/products/row/8/1").isEmpty());

    // A barcode equal to the code (surrounding blanks aside) is accepted.
    answer("GET", "/products/suggestion", oneProduct(productJson(9, "X-9", " 4006 ")));
    answer("GET", "/products/row/9/1", kit::Json::object(), 500);
    scan(QStringLiteral("4006"));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().size() == 1; }));
    EXPECT_EQ(sale->cart()->cartLines().first()->product().variationId, 9); // the detail fetch failed: the suggestion is added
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
            test::processEvents(5);
            const bool ran = sale->cart()->cartLines().first()->quantity() == before + 1;
            EXPECT_EQ(ran, !inField || c.runsFromField) << "key " << c.key << " modifiers " << int(c.modifiers) << (inField ? " in a field" : "");
            EXPECT_TRUE(home->barcodeBuffer().isEmpty());
        }
    }
}

TEST_F(PosHomeControllerTest, EscapeClosesTheOpenSideMenuAndRunsNothingElse)
{
    start({{{"action_key", "increase_selected_line_qty"}, {"shortcut", "Esc"}, {"is_enabled", true}}});
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    sale->selectCartItem(0);
    PosDrawerController *drawer = home->drawer();
    ASSERT_NE(drawer, nullptr);
    drawer->open();
    home->handleKeyEvent(press(Qt::Key_Escape, QStringLiteral("\x1b")));
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), 1);
    // With the menu closed, Escape is the cashier's command again.
    home->handleKeyEvent(press(Qt::Key_Escape, QStringLiteral("\x1b")));
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), 2);
}

TEST_F(PosHomeControllerTest, CompletionChecksBeforeTheSaleAndTheCashButtonPaysTheWholeTotal)
{
    start();
    test::run(sale->payments()->loadPaymentOptions(1));
    PosHomeBottomBarState *bar = home->bottomBar();
    test::run(bar->payAndComplete(QStringLiteral("cash")));
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "cart_empty"));

    test::run(sale->cart()->addProductToCart(makeProduct(1, 80)));
    bar->setPaidText(QStringLiteral("100"));
    EXPECT_EQ(bar->balanceLabel(), "change");
    EXPECT_DOUBLE_EQ(bar->balanceAmount(), 20);
    test::run(bar->payAndComplete(QStringLiteral("cash")));
    const QList<test::RecordedRequest> posts = requestsTo("POST", "/sales");
    ASSERT_EQ(posts.size(), 1);
    const kit::Json payments = bodyOf(posts.first())["payment"];
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0]["method"], "cash");
    EXPECT_DOUBLE_EQ(payments[0]["amount"].get<double>(), 80);
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    EXPECT_TRUE(bar->paidText().isEmpty());
}

TEST_F(PosHomeControllerTest, TheBarReadsTheTotalAsShown_ShortCashIsRefused_AFailedSaleShowsTheCartUnpaid_ASoldOneClearsTheInput)
{
    kit::Translations translations;
    MyTranslation::install(translations);
    translations.setLocale(QStringLiteral("en"));
    start({{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}}});
    test::run(sale->payments()->loadPaymentOptions(1));
    PosHomeBottomBarState *bar = home->bottomBar();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 32.625)));

    // Total, paid and change as the cashier reads and hands them over: 50 - 32.63.
    EXPECT_EQ(bar->totalText(), "32.63");
    bar->setPaidText(QStringLiteral("50"));
    EXPECT_EQ(bar->balanceLabel(), "change");
    EXPECT_EQ(bar->balanceText(), "17.37");
    sale->cart()->calculateChangeReturn(50);
    EXPECT_DOUBLE_EQ(sale->cart()->changeReturn(), 17.37);

    // Cash below the total, by the button or by its key: refused, naming what is left.
    bar->setPaidText(QStringLiteral("20"));
    test::run(bar->payAndComplete(QStringLiteral("cash")));
    home->handleKeyEvent(press(Qt::Key_F9));
    test::processEvents(20);
    EXPECT_TRUE(requestsTo("POST", "/sales").isEmpty());
    EXPECT_EQ(notices.notices().size(), 2);
    for (const feedback::Notice &notice : notices.notices())
        EXPECT_TRUE(notice.message.contains(QLatin1String("12.63")) && notice.message.contains(QLatin1String("split payment")))
            << notice.message.toStdString();

    // The server refuses the sale: the cart is still to pay in full, in red.
    answer("POST", "/sales", {{"success", false}, {"message", "refused"}}, 500);
    bar->setPaidText(QString());
    test::run(bar->payAndComplete(QStringLiteral("cash")));
    ASSERT_EQ(requestsTo("POST", "/sales").size(), 1);
    ASSERT_EQ(sale->cart()->cartLines().size(), 1);
    EXPECT_EQ(bar->balanceLabel(), "remaining");
    EXPECT_EQ(bar->balanceText(), "32.63");
    EXPECT_FALSE(bar->balanceSettled());

    // Sold by its key with 50 handed over: the input empties, and the empty cart shows no change
    // even for a figure typed afterwards.
    answer("POST", "/sales", envelope({{"id", 78}, {"invoice_no", "INV-78"}, {"tax_amount", 0}}));
    bar->setPaidText(QStringLiteral("50"));
    home->handleKeyEvent(press(Qt::Key_F9));
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().isEmpty(); }));
    EXPECT_TRUE(bar->paidText().isEmpty());
    bar->setPaidText(QStringLiteral("50"));
    EXPECT_EQ(bar->balanceLabel(), "remaining");
    EXPECT_EQ(bar->balanceText(), "0.00");
    MyTranslation::uninstall(translations);
}

// Typed key by key: what reads is in force at once and stays as typed; what does not is refused
// aloud once the cashier pauses (or presses Enter, leaves the input or pays), and stays as typed,
// marked, with the amount in force beside it: rewritten, the next keystroke would make another
// amount of it ("1," and then "5" made 15).
TEST_F(PosHomeControllerTest, ThePaidInputKeepsWhatItReadsAsTypedAndRefusesTheRestAloud)
{
    start({{{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}}});
    test::run(sale->payments()->loadPaymentOptions(1));
    PosHomeBottomBarState *bar = home->bottomBar();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    struct Case {
        const char *before; // in the input already
        const char *typed;  // key by key, with a pause after the last one
        bool refused;
        const char *inForce;
        const char *balance; // "remaining" or "change", then the amount
        const char *then;    // typed after the pause, if anything
        const char *finally; // the balance after that
    };
    const Case cases[] = {
        {"", "12.345", false, "12.35", "change 2.35", nullptr, nullptr},
        {"", "١٫٥", false, "1.50", "remaining 8.50", nullptr, nullptr},
        {"", "۱۲", false, "12.00", "change 2.00", nullptr, nullptr},
        {"", "1,", true, "1.00", "remaining 9.00", "5", "remaining 9.00"},
        {"", "abc", true, "0.00", "remaining 10.00", nullptr, nullptr},
        {"", "-", true, "0.00", "remaining 10.00", "5", "remaining 10.00"},
        {"", "0x1", true, "0.00", "remaining 10.00", nullptr, nullptr},
        {"", "٥٠x", true, "50.00", "change 40.00", nullptr, nullptr},
        {"20", "a", true, "20.00", "change 10.00", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        bar->clearPaidInput();
        bar->setPaidText(QString::fromUtf8(c.before));
        notices.clear();
        const QString typed = QString::fromUtf8(c.before) + QString::fromUtf8(c.typed);
        for (qsizetype i = qsizetype(strlen(c.before)) + 1; i <= typed.size(); ++i)
            bar->setPaidText(typed.left(i));
        EXPECT_TRUE(notices.notices().isEmpty()) << "nothing refused while the cashier types";
        EXPECT_FALSE(bar->paidRefused());
        time.advance(PosSaleController::kEditDebounceMs);
        EXPECT_EQ(bar->paidText(), typed) << "never rewritten";
        EXPECT_EQ(bar->paidRefused(), c.refused);
        EXPECT_EQ(notices.has(feedback::Kind::warningSnackbar, "warning", "please_enter_valid_amount"), c.refused);
        EXPECT_EQ(bar->paidInForceText(), QString::fromLatin1(c.inForce));
        EXPECT_EQ(bar->balanceLabel() + QLatin1Char(' ') + bar->balanceText(), QString::fromUtf8(c.balance));
        if (!c.then)
            continue;
        // Typing on into a refused text keeps it refused and the amount in force, untold again.
        notices.clear();
        bar->setPaidText(typed + QString::fromUtf8(c.then));
        time.advance(PosSaleController::kEditDebounceMs);
        EXPECT_EQ(bar->paidText(), typed + QString::fromUtf8(c.then));
        EXPECT_TRUE(bar->paidRefused());
        EXPECT_TRUE(notices.notices().isEmpty());
        EXPECT_EQ(bar->balanceLabel() + QLatin1Char(' ') + bar->balanceText(), QString::fromUtf8(c.finally));
    }
    // Corrected, the text is in force and no longer marked.
    bar->setPaidText(QStringLiteral("1.5"));
    EXPECT_FALSE(bar->paidRefused());
    EXPECT_EQ(bar->balanceLabel() + QLatin1Char(' ') + bar->balanceText(), QStringLiteral("remaining 8.50"));

    // Enter (or leaving the input) refuses at once, and says so once; a payment refuses it
    // aloud each time, and pays nothing.
    bar->clearPaidInput();
    notices.clear();
    bar->setPaidText(QStringLiteral("1"));
    bar->setPaidText(QStringLiteral("1,"));
    EXPECT_TRUE(bar->settlePaidText());
    EXPECT_EQ(bar->paidText(), "1,");
    EXPECT_TRUE(bar->paidRefused());
    EXPECT_FALSE(bar->settlePaidText()) << "told once";
    EXPECT_EQ(notices.notices().size(), 1);
    for (const char *method : {"cash", "card"}) {
        bar->setPaidText(QStringLiteral("50"));
        bar->setPaidText(QStringLiteral("50x"));
        notices.clear();
        test::run(bar->payAndComplete(QString::fromLatin1(method)));
        EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "please_enter_valid_amount")) << method;
        notices.clear();
        test::run(bar->payAndComplete(QString::fromLatin1(method)));
        EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "please_enter_valid_amount")) << method << " pressed again";
        EXPECT_EQ(bar->paidText(), "50x");
    }
    bar->setPaidText(QStringLiteral("50"));
    bar->setPaidText(QStringLiteral("50x"));
    notices.clear();
    home->handleKeyEvent(press(Qt::Key_F9));
    EXPECT_TRUE(waitUntil([this] { return notices.has(feedback::Kind::warningSnackbar, "warning", "please_enter_valid_amount"); }))
        << "the cash key refuses it as the button does";
    EXPECT_EQ(bar->paidText(), "50x");
    EXPECT_TRUE(requestsTo("POST", "/sales").isEmpty());
}

TEST(PosPaymentBar, BalancePreviewFollowsTheTolerance)
{
    struct Preview {
        double total;
        double paid;
        const char *label;
        double amount;
        bool settled;
    };
    for (const Preview p : {Preview{100, 0, "remaining", 100, false}, Preview{50.005, 50, "remaining", 0, true},
                            Preview{80, 100, "change", 20, true}, Preview{100, 99.98, "remaining", 0.02, false},
                            Preview{32.625, 50, "change", 17.37, true}, Preview{2.675, 2.66, "remaining", 0.02, false},
                            // A cent short of a total in whole cents is a cent due; a cent over is a cent back.
                            Preview{10, 9.99, "remaining", 0.01, false}, Preview{100, 100.01, "change", 0.01, true},
                            // A total kept with a part of a cent may be paid to the cent below it; a cent
                            // above it as shown is a cent back, as the sale sends it.
                            Preview{32.625, 32.62, "remaining", 0, true}, Preview{32.625, 32.64, "change", 0.01, true},
                            Preview{15.262, 15.25, "remaining", 0.01, false}, Preview{10.004, 9.99, "remaining", 0.01, false}}) {
        const BalancePreview b = PosHomeBottomBarState::balancePreview(p.total, p.paid);
        EXPECT_EQ(b.label, QString::fromLatin1(p.label)) << p.total << " " << p.paid;
        EXPECT_DOUBLE_EQ(b.amount, p.amount);
        EXPECT_EQ(b.settled, p.settled);
    }
    const QList<PosPaymentRow> rows{{QStringLiteral("cash"), 11, {}, 60, {}, {}}, {QStringLiteral("advance"), {}, {}, 40, {}, {}}};
    EXPECT_DOUBLE_EQ(PosHomeBottomBarState::totalPaid(rows), 60);
}

class PosMultiPaymentTest : public PosHomeControllerTest
{
protected:
    PosMultiPaymentDialogState *openWithTotal(double total)
    {
        start();
        test::run(sale->payments()->loadPaymentOptions(1));
        test::run(home->bottomBar()->loadPaymentOptions());
        test::run(sale->cart()->addProductToCart(makeProduct(1, total)));
        PosMultiPaymentDialogState *state = home->bottomBar()->openMultiPayment();
        EXPECT_NE(state, nullptr);
        return state;
    }

    struct Row {
        const char *method;
        const char *amount;
    };
    // A fresh cart of one product at `total` (variation `variation`) and the split dialog
    // opened on it with these rows typed, or null.
    std::unique_ptr<PosMultiPaymentDialogState> splitOf(double total, qint64 variation, const QList<Row> &rows)
    {
        sale->clearCartForShortcut();
        test::run(sale->cart()->addProductToCart(makeProduct(variation, total)));
        std::unique_ptr<PosMultiPaymentDialogState> state(home->bottomBar()->openMultiPayment());
        if (!state)
            return state;
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0)
                state->addRow();
            state->setMethod(i, QString::fromLatin1(rows[i].method));
            state->setAmount(i, QString::fromLatin1(rows[i].amount));
        }
        return state;
    }
    static std::string traceOf(double total, const QList<Row> &rows)
    {
        QString text = QString::number(total) + QLatin1Char(':');
        for (const Row &row : rows)
            text += QStringLiteral(" %1 %2").arg(QString::fromLatin1(row.method), QString::fromLatin1(row.amount));
        return text.toStdString();
    }
};

TEST_F(PosMultiPaymentTest, ThePreviewCountsAnEmptyCreditRowAsWhatThePaidRowsLeaveOpen)
{
    PosMultiPaymentDialogState *state = openWithTotal(100);
    ASSERT_NE(state, nullptr);
    struct Step {
        QList<QPair<QString, QString>> rows; // method, amount text
        double covered;
        double remaining;
        double change;
    };
    const QList<Step> steps{
        {{{"cash", "60"}}, 60, 40, 0},
        {{{"cash", "60"}, {"advance", ""}}, 100, 0, 0},
        // Wherever it stands, as completing fills it: no change shown that is then not given.
        {{{"advance", ""}, {"cash", "30"}}, 100, 0, 0},
        {{{"cash", "abc"}, {"card", "40"}}, 40, 60, 0},
        {{{"cash", "120"}}, 120, 0, 20},
    };
    for (const Step &step : steps) {
        while (state->rows().size() > 1)
            state->removeRow(0);
        while (state->rows().size() < step.rows.size())
            state->addRow();
        for (int i = 0; i < step.rows.size(); ++i) {
            state->setMethod(i, step.rows[i].first);
            state->setAmount(i, step.rows[i].second);
        }
        EXPECT_DOUBLE_EQ(state->covered(), step.covered) << step.rows.size();
        EXPECT_DOUBLE_EQ(state->remaining(), step.remaining);
        EXPECT_DOUBLE_EQ(state->change(), step.change);
    }
}

// Each row is taken in whole cents, as the dialog shows it and as it is sent. On a total in whole
// cents the rows add up to the cent; only a total kept with a part of a cent (32.625, shown 32.63)
// may be paid a cent short of it as shown. Cash may hand over more than the other rows leave (a
// note for the rest of a card payment): the dialog shows the change, and the sale carries the cash
// row as handed over and the change. A card or transfer above the total, or a credit part above
// what the payments leave, is no change: the dialog shows that row's own excess under the rule's
// name, and refuses it naming the rule and the figure.
TEST_F(PosMultiPaymentTest, ASplitPaymentAddsUpToTheCentAndOnlyCashGivesChange)
{
    delete openWithTotal(1);
    struct Case {
        double total;
        QList<Row> rows;
        double remaining; // the dialog's preview
        double change;
        double excess;
        const char *excessLabel; // the rule the excess breaks, shown beside it
        const char *refusal;     // empty: taken
    };
    const Case cases[] = {
        {100, {{"cash", "60"}, {"card", "39.99"}}, 0.01, 0, 0, "", "split_refused_short"},
        {100, {{"cash", "99.994"}}, 0.01, 0, 0, "", "split_refused_short"},
        {15.262, {{"cash", "15.25"}}, 0.01, 0, 0, "", "split_refused_short"},
        {100, {{"card", "100.01"}}, 0, 0, 0.01, "split_non_cash_above_total", "split_refused_non_cash_above_total"},
        {100, {{"card", "70"}, {"card", "40"}}, 0, 0, 10, "split_non_cash_above_total", "split_refused_non_cash_above_total"},
        // The card's own excess, not all that is above the total.
        {5.75, {{"card", "8"}, {"cash", "10"}}, 0, 0, 2.25, "split_non_cash_above_total", "split_refused_non_cash_above_total"},
        {100, {{"cash", "120"}, {"advance", "10"}}, 0, 0, 10, "split_credit_above_left", "split_refused_credit_above_left"},
        {100, {{"cash", "95"}, {"advance", "10"}}, 0, 0, 5, "split_credit_above_left", "split_refused_credit_above_left"},
        {32.625, {{"card", "32.635"}}, 0, 0, 0.01, "split_non_cash_above_total", "split_refused_non_cash_above_total"},
        {100, {{"cash", "60"}, {"card", "40"}}, 0, 0, 0, "", ""},
        {100, {{"cash", "99.995"}}, 0, 0, 0, "", ""},
        {100, {{"cash", "120"}}, 0, 20, 0, "", ""},
        {100, {{"card", "60"}, {"cash", "50"}}, 0, 10, 0, "", ""},
        {5.75, {{"card", "3"}, {"cash", "10"}}, 0, 7.25, 0, "", ""},
        {100, {{"cash", "60"}, {"card", "40.01"}}, 0, 0.01, 0, "", ""},
        {100, {{"cash", "120"}, {"advance", ""}}, 0, 20, 0, "", ""},
        {32.625, {{"cash", "32.63"}}, 0, 0, 0, "", ""},
        // A price with a part of a cent is charged to the cent (32.63): a cent short is due.
        {32.625, {{"cash", "32.62"}}, 0.01, 0, 0, "", "split_refused_short"},
        {32.625, {{"card", "32.63"}}, 0, 0, 0, "", ""},
        {32.625, {{"cash", "20"}, {"card", "12.63"}}, 0, 0, 0, "", ""},
        {32.625, {{"cash", "40"}}, 0, 7.37, 0, "", ""},
    };
    qint64 variation = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(traceOf(c.total, c.rows));
        std::unique_ptr<PosMultiPaymentDialogState> state = splitOf(c.total, variation++, c.rows);
        ASSERT_NE(state, nullptr);
        EXPECT_DOUBLE_EQ(state->remaining(), c.remaining);
        EXPECT_DOUBLE_EQ(state->change(), c.change);
        EXPECT_DOUBLE_EQ(state->excess(), c.excess);
        EXPECT_EQ(state->excessLabel(), QString::fromLatin1(c.excessLabel));

        server.clearRequests();
        notices.clear();
        const bool taken = !*c.refusal;
        EXPECT_EQ(state->completeSale(), taken);
        if (!taken) {
            EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", c.refusal));
            continue;
        }
        ASSERT_TRUE(waitUntil([this] { return requestsTo("POST", "/sales").size() == 1 && !sale->submitting(); }));
        const kit::Json body = bodyOf(requestsTo("POST", "/sales").first());
        QList<double> sent;
        for (const kit::Json &payment : body["payment"])
            sent << payment["amount"].get<double>();
        QList<double> handedOver;
        for (const Row &row : c.rows)
            if (QLatin1String(row.method) != QLatin1String("advance"))
                handedOver << kit::Decimal::fromText(QString::fromLatin1(row.amount))->rounded(2).toDouble();
        EXPECT_EQ(sent, handedOver) << "each paid row as handed over, in cents";
        EXPECT_DOUBLE_EQ(body["change_return"].get<double>(), c.change);
        EXPECT_EQ(body["is_credit_sale"], 0);
    }
}

// A refusal reads, in either language, the rule broken, the row that broke it (its method and
// amount) and the figure.
TEST_F(PosMultiPaymentTest, ARefusalNamesTheRuleTheRowAndTheFigureInBothLanguages)
{
    kit::Translations translations;
    MyTranslation::install(translations);
    std::unique_ptr<PosMultiPaymentDialogState> state(openWithTotal(5.75));
    ASSERT_NE(state, nullptr);
    state->setMethod(0, QStringLiteral("card"));
    state->setAmount(0, QStringLiteral("8"));
    state->addRow();
    state->setAmount(1, QStringLiteral("10"));
    EXPECT_EQ(state->excessRowName(), "Card 8.00");
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        translations.setLocale(QString::fromLatin1(language));
        notices.clear();
        EXPECT_FALSE(state->writePayments());
        ASSERT_EQ(notices.notices().size(), 1);
        const QString message = notices.notices().first().message;
        EXPECT_EQ(message, MyTranslation::tr(QStringLiteral("split_refused_non_cash_above_total"),
                                             {{QStringLiteral("amount"), QStringLiteral("2.25")}, {QStringLiteral("row"), QStringLiteral("Card 8.00")}}));
        EXPECT_TRUE(message.contains(QLatin1String("2.25")));
        EXPECT_TRUE(message.contains(QLatin1String("Card 8.00")));
        EXPECT_FALSE(message.contains(QLatin1Char('@'))) << message.toStdString();
    }
    MyTranslation::uninstall(translations);
}

// Every row that takes the payments above what is left to it is marked with its own part of the
// excess; the first of them names the excess. Rows within what is left are not marked.
TEST_F(PosMultiPaymentTest, EachRowAboveWhatIsLeftToItIsMarkedWithItsOwnPart)
{
    delete openWithTotal(1);
    // The server's payment types, with credit among them.
    answer("GET", "/payments/options",
           envelope({{"payment_types", {{{"value", "cash"}, {"name", "Cash"}}, {{"value", "card"}, {"name", "Card"}}, {{"value", "advance"}, {"name", "Credit"}}}},
                     {"accounts_by_method", {{"cash", {{{"id", 11}, {"name", "Cash drawer"}}}}, {"card", {{{"id", 12}, {"name", "Bank card"}}}}}},
                     {"default_accounts", {{"cash", 11}, {"card", "12"}}}}));
    test::run(sale->payments()->loadPaymentOptions(1));
    struct Case {
        double total;
        QList<Row> rows;
        QList<double> marks; // per row
        const char *named;   // the first row marked, as the excess line names it
    };
    const Case cases[] = {
        {5.75, {{"card", "6"}, {"cash", "2"}}, {0.25, 0}, "Card 6.00"},
        {5.75, {{"cash", "2"}, {"card", "6"}}, {0, 0.25}, "Card 6.00"},
        {5.75, {{"card", "3"}, {"card", "3"}, {"card", "2"}}, {0, 0.25, 2}, "Card 3.00"},
        {100, {{"cash", "120"}, {"advance", "10"}}, {0, 10}, "Credit 10.00"},
        {100, {{"cash", "95"}, {"advance", "10"}}, {0, 5}, "Credit 10.00"},
        {100, {{"advance", "3"}, {"cash", "100"}, {"advance", ""}}, {3, 0, 0}, "Credit 3.00"},
        {5.75, {{"card", "3"}, {"cash", "10"}}, {0, 0}, ""},
        {100, {{"cash", "60"}, {"advance", ""}}, {0, 0}, ""},
    };
    qint64 variation = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(traceOf(c.total, c.rows));
        std::unique_ptr<PosMultiPaymentDialogState> state = splitOf(c.total, variation++, c.rows);
        ASSERT_NE(state, nullptr);
        QList<double> marks;
        for (const QVariant &part : state->rowExcesses())
            marks << part.toDouble();
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(state->excessRowName(), QString::fromLatin1(c.named));
        const auto first = std::find_if(c.marks.begin(), c.marks.end(), [](double m) { return m > 0; });
        EXPECT_EQ(state->excessRow(), first == c.marks.end() ? -1 : int(first - c.marks.begin())) << "the first row marked";
    }
}

// A split refused and then cancelled leaves the cart's payments, credit flag and note as they
// were, and the bar shows what is still to pay, no change.
TEST_F(PosMultiPaymentTest, ARefusedSplitLeavesTheCartAndTheBarAsTheyWere)
{
    delete openWithTotal(1);
    // On a cart of 5.75: a card above the total, a split short of it, a credit part beside change.
    const QList<Row> cases[] = {{{"card", "6"}, {"cash", "2"}}, {{"card", "7"}, {"cash", "1"}}, {{"cash", "2"}, {"card", "3"}},
                                {{"cash", "8"}, {"advance", "1"}}, {{"card", "6"}, {"advance", ""}}};
    for (const QList<Row> &rows : cases) {
        SCOPED_TRACE(traceOf(5.75, rows));
        PosHomeBottomBarState *bar = home->bottomBar();
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::unique_ptr<PosMultiPaymentDialogState> state = splitOf(5.75, 3, rows);
            ASSERT_NE(state, nullptr);
            state->setSaleNote(QStringLiteral("split note"));
            EXPECT_FALSE(state->completeSale());
            EXPECT_EQ(state->rows().at(1).amountText, QString::fromLatin1(rows[1].amount)) << "no row is filled in for a refused split";
            // Cancelled: the dialog lets its state go.
        }
        EXPECT_TRUE(sale->cart()->payments().isEmpty());
        EXPECT_DOUBLE_EQ(sale->cart()->changeReturn(), 0);
        EXPECT_FALSE(sale->creditSale());
        EXPECT_FALSE(sale->saleNote().has_value() && !sale->saleNote()->isEmpty());
        EXPECT_EQ(bar->paidInForceText(), "0.00");
        EXPECT_EQ(bar->balanceLabel() + QLatin1Char(' ') + bar->balanceText(), QStringLiteral("remaining 5.75"));
        EXPECT_FALSE(bar->balanceSettled());
    }
    EXPECT_TRUE(requestsTo("POST", "/sales").isEmpty());
}

// A product scanned while the split dialog is open lands in the cart beneath: the dialog's
// total, paid and remaining follow it at once, before any row is touched.
TEST_F(PosMultiPaymentTest, TheDialogsFiguresFollowTheCartBeneathIt)
{
    std::unique_ptr<PosMultiPaymentDialogState> state(openWithTotal(2.5));
    ASSERT_NE(state, nullptr);
    state->setAmount(0, QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(state->remaining(), 0);
    int told = 0;
    QObject::connect(state.get(), &PosMultiPaymentDialogState::previewChanged, [&told] { ++told; });
    test::run(sale->cart()->addProductToCart(makeProduct(2, 12)));
    EXPECT_GT(told, 0);
    EXPECT_DOUBLE_EQ(state->finalTotal(), 14.5);
    EXPECT_DOUBLE_EQ(state->covered(), 2.5);
    EXPECT_DOUBLE_EQ(state->remaining(), 12);
}

TEST_F(PosMultiPaymentTest, CompletingWritesThePaidRowsAndTheCreditFlag_AMismatchIsRefused)
{
    PosMultiPaymentDialogState *state = openWithTotal(100);
    ASSERT_NE(state, nullptr);
    state->setAmount(0, QStringLiteral("60"));
    state->addRow();
    state->setMethod(1, QStringLiteral("card"));
    state->setAmount(1, QStringLiteral("20"));
    EXPECT_FALSE(state->writePayments());
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "split_refused_short"));
    EXPECT_TRUE(sale->cart()->payments().isEmpty()) << "a refused split writes nothing";
    EXPECT_FALSE(sale->creditSale());

    state->setAmount(0, QStringLiteral("60"));
    state->setMethod(1, QStringLiteral("advance"));
    state->setAmount(1, QString());
    state->setNote(0, QStringLiteral("  first part "));
    ASSERT_TRUE(state->writePayments());
    ASSERT_EQ(sale->cart()->payments().size(), 1);
    EXPECT_EQ(sale->cart()->payments().first().amount, 60);
    EXPECT_EQ(sale->cart()->payments().first().accountId, 11);
    EXPECT_EQ(sale->cart()->payments().first().note, QStringLiteral("first part"));
    EXPECT_TRUE(sale->creditSale());
    EXPECT_EQ(state->rows().at(1).amountText, "40.00");
}

} // namespace

namespace {

TEST(PosProductCodes, AScannedCodeFindsTheFirstProductCarryingIt)
{
    auto product = [](qint64 id, std::optional<QString> sku, std::optional<QString> barcode) {
        PosProductModel p = test::makeProduct(id, 5);
        p.sku = std::move(sku);
        p.barcode = std::move(barcode);
        return p;
    };
    PosProductCodeIndex index;
    index.rebuild({product(1, QStringLiteral(" A1 "), std::nullopt), product(2, QStringLiteral("B2"), QStringLiteral("A1")),
                   product(3, QStringLiteral(""), QStringLiteral("  ")), product(4, QStringLiteral("c3"), QStringLiteral("999"))});
    struct Case {
        const char *code;
        std::optional<qint64> variation;
    };
    for (const Case c : {Case{"A1", 1}, Case{"B2", 2}, Case{"999", 4}, Case{"c3", 4}, Case{"C3", std::nullopt}, Case{"", std::nullopt},
                         Case{" A1 ", std::nullopt}}) {
        const std::optional<PosProductModel> found = index.find(QString::fromLatin1(c.code));
        EXPECT_EQ(found ? std::optional<qint64>(found->variationId) : std::nullopt, c.variation) << c.code;
    }
}

class PosMultiProductSelectorTest : public test::PosFixture
{
};

TEST_F(PosMultiProductSelectorTest, SearchFiltersByContainment_TheSelectionSurvivesTheSearch)
{
    serveOpenRegister();
    kit::Json page = kit::Json::array();
    page.push_back({{"id", 1}, {"product_id", 1001}, {"variation_id", 1}, {"name", "Apple Juice"}, {"sku", "AJ-1"}, {"selling_price", 3}});
    page.push_back({{"id", 2}, {"product_id", 1002}, {"variation_id", 2}, {"name", "Water"}, {"barcode", "6281000abc"}, {"selling_price", 1}});
    page.push_back({{"id", 3}, {"product_id", 1003}, {"variation_id", 3}, {"name", "Bread"}, {"selling_price", 2}});
    answer("GET", "/products/suggestion", envelope({{"data", page}}));
    startEngine();
    test::run(catalogue->loadProducts());
    ASSERT_EQ(catalogue->products().size(), 3);

    PosMultiProductSelectorState selector(catalogue, sale);
    const auto shown = [&selector] {
        QList<qint64> ids;
        for (const PosProductModel &p : selector.filteredProducts())
            ids << p.variationId;
        return ids;
    };
    EXPECT_EQ(shown(), (QList<qint64>{1, 2, 3}));
    selector.setSearchText(QStringLiteral("  ABC "));
    EXPECT_EQ(shown(), (QList<qint64>{2}));
    selector.setSearchText(QStringLiteral("aj"));
    EXPECT_EQ(shown(), (QList<qint64>{1}));

    selector.toggleSelection(1, true);
    selector.toggleSelection(3, true);
    selector.toggleSelection(3, false);
    selector.toggleSelection(2, true);
    EXPECT_EQ(selector.selectedCount(), 2);
    EXPECT_EQ(selector.selectedVariationIds(), (QVariantList{1, 2})) << "the hidden choice too, in catalogue order";
    EXPECT_EQ(test::run(selector.addSelectedProducts()), 2);
    ASSERT_EQ(sale->cart()->cartLines().size(), 2);
    EXPECT_EQ(sale->cart()->cartLines().at(0)->product().variationId, 1);
    EXPECT_EQ(sale->cart()->cartLines().at(1)->product().variationId, 2);
    EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, "تم", "تمت إضافة 2 منتج إلى السلة"));
}

} // namespace

namespace {

TEST(PosSideMenu, AScrimTapCloses1100msAfterTheOpeningAndNotBefore)
{
    test::VirtualTime time;
    PosDrawerController drawer;
    drawer.scrimTapped(false); // closed: nothing happens
    EXPECT_FALSE(drawer.isOpen());
    drawer.open();
    time.advance(500);
    drawer.scrimTapped(true);
    EXPECT_TRUE(drawer.isOpen());
    time.advance(700);
    drawer.scrimTapped(true);
    EXPECT_FALSE(drawer.isOpen());
    // Opening again restarts the window.
    drawer.open();
    time.advance(1099);
    EXPECT_TRUE(drawer.shouldIgnoreScrimTap());
    time.advance(1);
    EXPECT_FALSE(drawer.shouldIgnoreScrimTap());
}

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
        notices.clear();
        form.setAmountText(QString::fromLatin1(refused));
        EXPECT_FALSE(form.submit()) << refused;
        test::processEvents(50);
        EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, "warning", "please_enter_valid_amount")) << refused;
        EXPECT_TRUE(requestsTo("POST", "/cash-register/open").isEmpty()) << refused;
    }

    for (const char *typed : {"", "150.5"}) {
        server.clearRequests();
        form.setAmountText(QString::fromLatin1(typed));
        EXPECT_TRUE(form.submit()) << typed;
        ASSERT_TRUE(waitUntil([this] { return requestsTo("POST", "/cash-register/open").size() == 1; })) << typed;
        ASSERT_TRUE(waitUntil([&gate] { return gate.registerStatus() != StatusRequest::loading; }));
        const kit::Json body = bodyOf(requestsTo("POST", "/cash-register/open").first());
        EXPECT_DOUBLE_EQ(body["initial_amount"].get<double>(), std::string(typed) == "150.5" ? 150.5 : 0) << typed;
        EXPECT_EQ(body["location_id"], 1);
    }
    EXPECT_TRUE(gate.isRegisterOpen());
}

} // namespace

namespace {

class PosCartInlineEditTest : public test::PosFixture
{
protected:
    test::VirtualTime time;
};

TEST_F(PosCartInlineEditTest, TypedValuesLand250msAfterTheLastKeystroke_OnlyNumbersInRange)
{
    serveOpenRegister();
    startEngine();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    test::run(sale->cart()->addProductToCart(makeProduct(2, 20)));

    // Letters and a zero quantity are ignored; a zero price is taken.
    sale->editLineInline(0, PosSaleController::QuantityField, QStringLiteral("abc"));
    time.advance(250);
    sale->editLineInline(0, PosSaleController::QuantityField, QStringLiteral("0"));
    time.advance(250);
    EXPECT_EQ(sale->cart()->cartLines().at(0)->quantity(), 1);
    EXPECT_TRUE(sale->inlineEditing());
    sale->editLineInline(1, PosSaleController::PriceField, QStringLiteral(" 0 "));
    time.advance(249);
    EXPECT_DOUBLE_EQ(sale->cart()->cartLines().at(1)->unitPriceIncTax(), 20);
    time.advance(1);
    EXPECT_DOUBLE_EQ(sale->cart()->cartLines().at(1)->unitPriceIncTax(), 0);

    // A price typed on one line and, within 250 ms, a quantity on another: only the quantity lands.
    sale->editLineInline(0, PosSaleController::PriceField, QStringLiteral("7"));
    time.advance(100);
    sale->editLineInline(1, PosSaleController::QuantityField, QStringLiteral("3"));
    time.advance(250);
    EXPECT_DOUBLE_EQ(sale->cart()->cartLines().at(0)->unitPriceIncTax(), 10);
    EXPECT_EQ(sale->cart()->cartLines().at(1)->quantity(), 3);
    EXPECT_EQ(sale->cart()->selectedLineIndex(), 1);
    EXPECT_EQ(sale->formatQuantity(1.5), "1.50");
    EXPECT_EQ(sale->formatAmount(34.5), "34.50");
}

} // namespace
