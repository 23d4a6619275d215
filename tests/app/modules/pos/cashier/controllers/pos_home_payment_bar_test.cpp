// The cashier screen's payment bar against the loopback business server: the completion
// checks, the cash button and its key, the balance as the cashier reads it, and the paid input
// as it is typed.
#include "app/core/localization/my_translation.h"
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"
#include "kit/translations.h"
#include "pos_home_fixture.h"
#include "support/record_book.h"

#include <gtest/gtest.h>

namespace {

using test::makeProduct;
using test::PosHomeControllerTest;
using test::press;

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

// A sale whose answer is lost may have been recorded: from the moment it is in doubt the bar
// shows its cart neither paid nor owing, whatever it held on the way, with the total as sent.
TEST_F(PosHomeControllerTest, TheBarOfACartWhoseSaleIsInDoubtShowsItInDoubtFromTheFirstMoment)
{
    start();
    test::run(sale->payments()->loadPaymentOptions(1));
    PosHomeBottomBarState *bar = home->bottomBar();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 11.5)));
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), test::lostAnswer(test::Loss::dropped));

    struct Shown {
        QString label;
        QString amount;
        bool settled;
    };
    QList<Shown> shownInDoubt;
    const QString cart = sale->currentSessionId();
    const auto note = [&] {
        if (sale->outcome()->inDoubt(cart) && sale->currentSessionId() == cart)
            shownInDoubt << Shown{bar->balanceLabel(), bar->balanceText(), bar->balanceSettled()};
    };
    QObject::connect(bar, &PosHomeBottomBarState::balanceChanged, bar, note);
    test::run(bar->payAndComplete(QStringLiteral("cash")));
    ASSERT_EQ(requestsTo("POST", "/sales").size(), 1);
    ASSERT_TRUE(sale->outcome()->inDoubt(cart));
    note();
    ASSERT_GE(shownInDoubt.size(), 2) << "the bar is told when the sale goes into doubt";
    for (const Shown &shown : shownInDoubt) {
        EXPECT_EQ(shown.label, "sale_in_doubt_balance");
        EXPECT_EQ(shown.amount, "11.50");
        EXPECT_FALSE(shown.settled);
    }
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

} // namespace
