// A cart whose sale got no answer, on the till's controllers against the loopback business
// server: its sale goes out again as the very request sent the first time, the cart takes no
// change meanwhile (what is scanned goes to a fresh cart and is kept however the doubt ends),
// and a sale's answer never touches the cart the cashier went on with.
#include "app/core/services/snackbar_service.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "pos_till_fixture.h"
#include "support/business_server.h"
#include "support/confirmation_answerer.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using feedback::Kind;
using test::makeProduct;

class PosSaleInDoubtCartTest : public test::PosTillFixture
{
protected:
    // What the server's thread shares with the test: the sales it recorded and how it takes
    // the next ones.
    struct Shop {
        std::mutex guard;
        std::condition_variable letGo;
        kit::Json recorded = kit::Json::array();
        int posts = 0;
        bool firstRecorded = false; // the first sale is recorded before its answer is lost
        bool historyDown = true;
        bool holdFirst = false;     // the first sale's answer waits for release()
        bool holding = false;
        void release()
        {
            const std::lock_guard lock(guard);
            holding = false;
            letGo.notify_all();
        }
    };

    PosSaleInDoubtCartTest()
    {
        start();
        // The first sale's answer is lost (or held back); any later one is recorded and answered.
        server.on("POST", "/api/pos/v1/sales", [shop = shop](const test::RecordedRequest &request) {
            std::unique_lock lock(shop->guard);
            const int n = ++shop->posts;
            const int id = 80 + n;
            const kit::Json body = kit::parseJson(request.body).value_or(kit::Json::object());
            const kit::Json sale = {{"id", id},
                                    {"invoice_no", "INV-" + std::to_string(id)},
                                    {"final_total", body.value("final_total", kit::Json(0))},
                                    {"transaction_date", "2026-01-01 09:00:04"},
                                    {"location", {{"id", 1}, {"name", "Main Branch"}}},
                                    {"created_by", {{"id", test::kCashierUserId}, {"name", "Ali"}}},
                                    {"sell_lines", test::listedSaleLines(body)}};
            if (n > 1 || shop->firstRecorded || shop->holdFirst)
                shop->recorded.insert(shop->recorded.begin(), sale);
            if (n == 1 && shop->holdFirst) {
                shop->letGo.wait(lock, [&shop] { return !shop->holding; });
                return test::ScriptedReply{200, kit::dumpJson(envelope(sale))};
            }
            if (n == 1)
                return test::ScriptedReply{.closeUnanswered = true};
            return test::ScriptedReply{200, kit::dumpJson(envelope(sale))};
        });
        server.on("GET", "/api/pos/v1/sales", [shop = shop](const test::RecordedRequest &) {
            const std::lock_guard lock(shop->guard);
            if (shop->historyDown)
                return test::ScriptedReply{500, R"({"message":"down"})"};
            return test::ScriptedReply{200, kit::dumpJson(envelope(shop->recorded))};
        });
    }
    ~PosSaleInDoubtCartTest() override { shop->release(); }

    void setHistoryDown(bool down)
    {
        const std::lock_guard lock(shop->guard);
        shop->historyDown = down;
    }
    void recordFirst(bool recorded)
    {
        const std::lock_guard lock(shop->guard);
        shop->firstRecorded = recorded;
    }
    // One item at 11.50 with tax.
    void scan(qint64 variation) { test::run(sale->cart()->addProductToCart(makeProduct(variation, 10, 15))); }
    // The cart on screen's sale, sent and lost: still in doubt once the history could not tell.
    void loseTheSale()
    {
        test::run(home->bottomBar()->payAndComplete(QStringLiteral("cash")));
        ASSERT_EQ(salePosts().size(), 1);
        ASSERT_TRUE(sale->outcome()->inDoubt(sale->currentSessionId()));
        ASSERT_FALSE(sale->submitting());
    }
    std::optional<PosCustomerModel> sara() const
    {
        for (const PosCustomerModel &customer : customers->customers())
            if (customer.id == 2)
                return customer;
        return std::nullopt;
    }

    std::shared_ptr<Shop> shop = std::make_shared<Shop>();
};

// The cash button pays a sale whose answer is lost; the payment bar then takes back the
// payment it wrote (the sale did not go through as far as it knows). Sent again, after the
// question or on F9 once the history shows it absent, the sale goes out byte for byte as it
// was sent: paid in cash, not on credit, with its customer, note and lines.
TEST_F(PosSaleInDoubtCartTest, ASaleSentAgainIsTheVeryRequestSentTheFirstTime)
{
    enum class Again { afterTheQuestion, onF9 };
    struct Case {
        const char *name;
        bool split; // paid by the split payment (a note, a part on credit, Sara) or the cash button
        Again again;
    };
    const Case cases[] = {
        {"cash button, sent again after the question", false, Again::afterTheQuestion},
        {"cash button, F9 with the sale absent from the history", false, Again::onF9},
        {"split with a note and a credit part, sent again after the question", true, Again::afterTheQuestion},
    };
    test::ConfirmationAnswerer answerer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            const std::lock_guard lock(shop->guard);
            shop->posts = 0;
            shop->recorded = kit::Json::array();
        }
        server.clearRequests();
        setHistoryDown(c.again == Again::afterTheQuestion);
        scan(1);
        scan(2);
        if (c.split) {
            sale->setSelectedCustomer(sara());
            PosMultiPaymentDialogState *split = home->bottomBar()->openMultiPayment();
            ASSERT_NE(split, nullptr);
            split->setAmount(0, QStringLiteral("20"));
            split->addRow();
            split->setMethod(1, QStringLiteral("advance"));
            split->setSaleNote(QStringLiteral("deliver on Sunday"));
            EXPECT_TRUE(split->completeSale());
            ASSERT_TRUE(waitUntil([&] { return salePosts().size() == 1 && !sale->submitting(); }));
            delete split;
        } else {
            loseTheSale();
        }
        ASSERT_TRUE(sale->outcome()->inDoubt(sale->currentSessionId()));
        const QByteArray first = salePosts().first().body;

        setHistoryDown(false);
        if (c.again == Again::afterTheQuestion)
            test::run(sale->sendSaleInDoubtAgain());
        else
            test::run(sale->createSale());
        ASSERT_EQ(salePosts().size(), 2);
        EXPECT_EQ(salePosts().last().body, first) << "sent again:\n" << salePosts().last().body.toStdString() << "\nfirst:\n" << first.toStdString();
        const kit::Json body = bodyOf(salePosts().last());
        EXPECT_EQ(body["is_credit_sale"], c.split ? 1 : 0);
        ASSERT_FALSE(body["payment"].empty());
        EXPECT_EQ(body["payment"][0]["method"], "cash");
        EXPECT_TRUE(sale->cart()->cartLines().isEmpty()) << "the sale sent again closes the cart";
        EXPECT_FALSE(sale->outcome()->inDoubt(sale->currentSessionId()));
        ASSERT_TRUE(sale->history()->selectedSale().has_value());
        EXPECT_EQ(sale->history()->selectedSale()->id, 82);
    }
}

// How the cashier settles the sale in doubt once a scan has opened a fresh cart.
enum class Settle { checkAgain, pickTheSale, sendAgain };
void PrintTo(Settle by, std::ostream *out)
{
    *out << (by == Settle::checkAgain ? "check again" : by == Settle::pickTheSale ? "pick the sale" : "send again");
}
class PosClosedCartTest : public PosSaleInDoubtCartTest, public ::testing::WithParamInterface<Settle>
{
};

// A cart in doubt takes no change: not a line edit, a discount, the cart cleared, another
// customer, the credit flag, the note or the payments. The next scan, of a product the cart
// already holds, opens a fresh cart and says so. However the doubt then ends, what was scanned
// stays in its own cart and the sale in doubt is recorded once.
TEST_P(PosClosedCartTest, ACartInDoubtTakesNoChangeAndTheNextScanOpensAFreshCart)
{
    const Settle by = GetParam();
    recordFirst(by != Settle::sendAgain);
    scan(1);
    loseTheSale();
    const QString inDoubt = sale->currentSessionId();
    ASSERT_EQ(sale->cart()->cartLines().size(), 1);
    const PosCartLine line = sale->cart()->cartLines().first();
    const double total = sale->cart()->finalTotal();
    const QList<PosPaymentRow> payments = sale->cart()->payments();
    const qint64 customer = sale->selectedCustomer()->id;
    const std::optional<QString> note = sale->saleNote();

    struct Change {
        const char *name;
        std::function<void()> make;
        bool told;
    };
    const Change changes[] = {
        {"quantity", [&] { sale->cart()->updateProductQuantity(0, 3); }, true},
        {"quantity by key", [&] { sale->selectCartItem(0); sale->increaseSelectedCartItemQty(); }, true},
        {"line discount", [&] { sale->cart()->applyLineDiscount(0, 5); }, true},
        {"price", [&] { sale->cart()->updateLineInclusivePrice(0, 50); }, true},
        {"invoice discount", [&] { home->bottomBar()->applyInvoiceDiscount(QStringLiteral("fixed"), QStringLiteral("10")); }, true},
        {"line removed", [&] { sale->cart()->removeProductFromCart(0); }, true},
        {"cart cleared", [&] { sale->cart()->clearCart(); }, true},
        {"customer", [&] { sale->setSelectedCustomer(sara()); }, true},
        {"credit flag", [&] { sale->setCreditSale(true); }, false},
        {"note", [&] { sale->setSaleNote(QStringLiteral("another")); }, false},
        {"payments", [&] { sale->cart()->setPayments({}); }, false},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        notices.clear();
        change.make();
        ASSERT_EQ(sale->cart()->cartLines().size(), 1);
        EXPECT_EQ(sale->cart()->cartLines().first(), line);
        EXPECT_EQ(line->quantity(), 1);
        EXPECT_DOUBLE_EQ(sale->cart()->finalTotal(), total);
        EXPECT_EQ(sale->cart()->payments().size(), payments.size());
        EXPECT_EQ(sale->selectedCustomer()->id, customer);
        EXPECT_FALSE(sale->creditSale());
        EXPECT_EQ(sale->saleNote(), note);
        EXPECT_EQ(notices.has(Kind::warningSnackbar, "warning", "sale_in_doubt_cart_closed"), change.told);
    }

    // The next customer's goods: a fresh cart, whatever the cart in doubt holds.
    notices.clear();
    scan(1);
    EXPECT_NE(sale->currentSessionId(), inDoubt);
    ASSERT_EQ(sale->cart()->cartLines().size(), 1);
    EXPECT_NE(sale->cart()->cartLines().first(), line);
    EXPECT_EQ(line->quantity(), 1) << "the scan went into the line that was sent";
    EXPECT_TRUE(notices.has(Kind::infoSnackbar, "info", "sale_in_doubt_new_cart"));
    const QString fresh = sale->currentSessionId();
    const PosCartLine scanned = sale->cart()->cartLines().first();

    // Back to the cart in doubt, settled.
    sale->switchSession(inDoubt);
    setHistoryDown(false);
    switch (by) {
    case Settle::checkAgain:
        test::run(sale->checkSaleInDoubtAgain());
        break;
    case Settle::pickTheSale:
        sale->outcome()->listRecordedSales();
        ASSERT_TRUE(waitUntil([&] { return sale->outcome()->recordedSalesStatus() == StatusRequest::success; }));
        sale->takeRecordedSale(81);
        break;
    case Settle::sendAgain: {
        test::ConfirmationAnswerer answerer;
        test::run(sale->sendSaleInDoubtAgain());
        break;
    }
    }
    ASSERT_TRUE(sale->history()->selectedSale().has_value()) << "the sale in doubt was not settled";
    EXPECT_EQ(sale->history()->selectedSale()->id, by == Settle::sendAgain ? 82 : 81);
    EXPECT_EQ(salePosts().size(), by == Settle::sendAgain ? 2 : 1);
    EXPECT_FALSE(sale->outcome()->inDoubt(inDoubt));
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());

    sale->switchSession(fresh);
    ASSERT_EQ(sale->cart()->cartLines().size(), 1) << "what was scanned meanwhile is lost";
    EXPECT_EQ(sale->cart()->cartLines().first(), scanned);
    EXPECT_EQ(scanned->quantity(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, PosClosedCartTest, ::testing::Values(Settle::checkAgain, Settle::pickTheSale, Settle::sendAgain));

// How the cashier answers when closing a cart whose sale is in doubt, and what the history shows.
struct Closing {
    const char *name;
    bool twoCarts;  // a scan opened a fresh cart after the sale was lost
    bool settleNow; // otherwise the cart is kept
    bool recorded;  // the sale in doubt was recorded
};
void PrintTo(const Closing &closing, std::ostream *out) { *out << closing.name; }
class PosClosingCartInDoubtTest : public PosSaleInDoubtCartTest, public ::testing::WithParamInterface<Closing>
{
};

// Closing a cart whose sale is in doubt, the only cart or one of two, first asks the cashier; the
// doubt never goes without a word. Kept, everything stays as it was. Settled now, the cart comes
// on screen and its sale is looked for: found, the cart is closed as asked with its sale
// completed; not found, the cart and its doubt stay for the notice's other ways. Closing never
// sends anything.
TEST_P(PosClosingCartInDoubtTest, TheCashierIsAskedBeforeTheDoubtCanGo)
{
    const Closing c = GetParam();
    recordFirst(c.recorded);
    scan(1);
    loseTheSale();
    const QString inDoubt = sale->currentSessionId();
    QString other = inDoubt;
    if (c.twoCarts) {
        scan(2);
        other = sale->currentSessionId();
        ASSERT_NE(other, inDoubt);
    }
    setHistoryDown(false);
    test::ConfirmationAnswerer answerer;
    answerer.answer = c.settleNow;
    test::run(sale->closeCart(inDoubt));
    EXPECT_EQ(answerer.asked, 1);
    EXPECT_EQ(answerer.lastMessage, QStringLiteral("close_cart_in_doubt_question"));
    EXPECT_EQ(salePosts().size(), 1) << "closing sent something";

    const bool settled = c.settleNow && c.recorded;
    EXPECT_EQ(sale->outcome()->inDoubt(inDoubt), !settled);
    if (settled) {
        ASSERT_TRUE(sale->history()->selectedSale().has_value());
        EXPECT_EQ(sale->history()->selectedSale()->id, 81);
        EXPECT_EQ(sale->cashierSessions().size(), 1);
        EXPECT_EQ(sale->currentSessionId(), other);
        EXPECT_EQ(sale->cart()->cartLines().size(), c.twoCarts ? 1 : 0);
    } else {
        EXPECT_EQ(sale->cashierSessions().size(), c.twoCarts ? 2 : 1);
        EXPECT_EQ(sale->currentSessionId(), c.settleNow ? inDoubt : other);
        if (c.settleNow) {
            EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleNotFoundYet);
        }
        sale->switchSession(inDoubt);
        ASSERT_EQ(sale->cart()->cartLines().size(), 1) << "the cart in doubt lost its line";
        EXPECT_EQ(sale->cart()->cartLines().first()->product().variationId, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, PosClosingCartInDoubtTest,
                         ::testing::Values(Closing{"the only cart, kept", false, false, true}, Closing{"one of two, kept", true, false, true},
                                           Closing{"the only cart, settled and found", false, true, true},
                                           Closing{"one of two, settled and found", true, true, true},
                                           Closing{"one of two, settled but not found", true, true, false}));

// The table and the waiter of a cart in doubt take no change either: the selectors are refused
// and say so, and another cart's choice never shows on it. Sent again, the sale is the very
// request sent the first time, byte for byte, its table and waiter included.
TEST_F(PosSaleInDoubtCartTest, TheTableAndWaiterOfACartInDoubtStayAsSent)
{
    restaurant->selectTableAt(0);
    restaurant->selectWaiterAt(0);
    scan(1);
    loseTheSale();
    const QString inDoubt = sale->currentSessionId();
    const QByteArray first = salePosts().first().body;
    ASSERT_EQ(bodyOf(salePosts().first())["res_table_id"], 4);
    ASSERT_EQ(bodyOf(salePosts().first())["res_waiter_id"], 9);

    notices.clear();
    restaurant->selectTableAt(1);
    restaurant->selectWaiterAt(-1);
    EXPECT_EQ(restaurant->selectedTableName(), QStringLiteral("T4"));
    EXPECT_EQ(restaurant->selectedWaiterName(), QStringLiteral("Omar"));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "sale_in_doubt_cart_closed"));

    // The next customer's cart sits at another table with no waiter; back on the cart in doubt,
    // its own show again.
    scan(2);
    ASSERT_NE(sale->currentSessionId(), inDoubt);
    restaurant->selectTableAt(1);
    restaurant->selectWaiterAt(-1);
    EXPECT_EQ(restaurant->selectedTableName(), QStringLiteral("T5"));
    sale->switchSession(inDoubt);
    EXPECT_EQ(restaurant->selectedTableName(), QStringLiteral("T4"));
    EXPECT_EQ(restaurant->selectedWaiterName(), QStringLiteral("Omar"));

    test::ConfirmationAnswerer answerer;
    test::run(sale->sendSaleInDoubtAgain());
    ASSERT_EQ(salePosts().size(), 2);
    EXPECT_EQ(salePosts().last().body, first) << "sent again:\n" << salePosts().last().body.toStdString() << "\nfirst:\n" << first.toStdString();
}

// While one cart's sale is on its way the cashier goes on with another: a customer, a note, a
// typed paid amount, payment rows and the credit flag. When the first sale's answer arrives,
// its cart goes and the cart on screen keeps every one of them.
TEST_F(PosSaleInDoubtCartTest, TheFirstAnswerLeavesTheCartOnScreenAsItIs)
{
    {
        const std::lock_guard lock(shop->guard);
        shop->holdFirst = true;
        shop->holding = true;
    }
    scan(1);
    const QString first = sale->currentSessionId();
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<bool> task, std::shared_ptr<bool> into) -> QCoro::Task<void> {
        co_await std::move(task);
        *into = true;
    }(sale->processExpressSale(QStringLiteral("cash")), done);
    ASSERT_TRUE(waitUntil([&] { return salePosts().size() == 1; }));

    sale->openFreshCashierSession();
    scan(2);
    sale->setSelectedCustomer(sara());
    sale->setSaleNote(QStringLiteral("for the office"));
    home->bottomBar()->setPaidText(QStringLiteral("6"));
    sale->cart()->setPayments({sale->payments()->paymentRowFor(QStringLiteral("card"), 12, 6)});
    sale->setCreditSale(true);
    const double total = sale->cart()->finalTotal();

    shop->release();
    ASSERT_TRUE(waitUntil([&] { return *done; }));
    ASSERT_TRUE(sale->history()->selectedSale().has_value());
    EXPECT_EQ(sale->history()->selectedSale()->id, 81);
    EXPECT_EQ(sale->cashierSessions().size(), 1) << "the first cart stayed after its sale";
    EXPECT_NE(sale->currentSessionId(), first);
    ASSERT_EQ(sale->cart()->cartLines().size(), 1);
    EXPECT_EQ(sale->cart()->cartLines().first()->product().variationId, 2);
    EXPECT_DOUBLE_EQ(sale->cart()->finalTotal(), total);
    ASSERT_TRUE(sale->selectedCustomer().has_value());
    EXPECT_EQ(sale->selectedCustomer()->id, 2);
    EXPECT_EQ(sale->saleNote(), std::optional<QString>(QStringLiteral("for the office")));
    EXPECT_EQ(home->bottomBar()->paidText(), QStringLiteral("6"));
    ASSERT_EQ(sale->cart()->payments().size(), 1);
    EXPECT_EQ(sale->cart()->payments().first().method, QStringLiteral("card"));
    EXPECT_DOUBLE_EQ(sale->cart()->payments().first().amount, 6);
    EXPECT_TRUE(sale->creditSale());
}

} // namespace
