/*
 * Drives the sale controller through cashier sessions, commands on the selected line, its dialogs,
 * the shortcuts and the latest receipt. The fixture starts the controller, waits until the first
 * load of the sales history has ended and clears the notices, so a test does not see warnings from
 * the start. All sessions share one cart: a switch swaps the lines in it, while payments stay
 * where they are. Indices into the cart therefore depend on the current session, and the tests
 * follow the selection after each change of lines. Timed work runs against a virtual clock that a
 * test moves forward by hand.
 */
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/router.h"
#include "support/pos_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;
using test::makeProduct;

const QString kSelectLineFirst = QStringLiteral("يرجى تحديد صنف من السلة أولاً");

class PosCashierSessionsTest : public test::PosFixture
{
protected:
    PosCashierSessionsTest()
    {
        // Scripted before the start because the start leads to this request. A test that needs
        // sales replaces the reply later.
        answer("GET", "/sales", envelope(kit::Json::array()));
        sale.onInit();
        // The till's work after its first frame ends by reloading the sales history; a test that
        // opens receipts must start after that reload, not race it.
        const bool settled = waitUntil([this] {
            // The recorded request shows that the load was sent, and a status other than none or
            // loading shows that it ended, whether well or badly.
            const StatusRequest status = sale.history()->salesStatus();
            return !requestsTo("GET", "/sales").isEmpty() && status != StatusRequest::loading && status != StatusRequest::none;
        });
        EXPECT_TRUE(settled) << "the till never finished its first load of the sales history";
        notices.clear();
    }
    // Closes what the constructor opened. The destructor body runs before the members are
    // destroyed, so the controller and the clock still exist here.
    ~PosCashierSessionsTest() override { sale.onClose(); }

    // With the default price of 10 and a quantity of 1 a line adds 10 to the total, which keeps
    // the expected sums easy to follow.
    void add(qint64 variation, double price = 10) { test::run(sale.cart()->addProductToCart(makeProduct(variation, price))); }
    QStringList sessionIds() const
    {
        QStringList ids;
        for (const PosCartSession &s : sale.cashierSessions())
            ids << s.id;
        return ids;
    }
    // Names the lines by variation id in cart order, so a test can tell whose lines are loaded and
    // whether their order was kept.
    QList<qint64> cartVariations() const
    {
        QList<qint64> ids;
        for (const PosCartLine &line : sale.cart()->cartLines())
            ids << line->product().variationId;
        return ids;
    }
    bool warned(const QString &message) const { return notices.has(Kind::warningSnackbar, "warning", message); }

    // Declared before the controller, so the clock is constructed first and destroyed last, and
    // the controller lives entirely within it.
    test::VirtualTime time;
    PosSaleController sale{kit::Container::instance()};
};

TEST_F(PosCashierSessionsTest, SessionsParkCartLinesOnly)
{
    ASSERT_EQ(sessionIds(), QStringList{"session_1"});
    EXPECT_EQ(sale.cashierSessions().first().name, "كاشير 1");
    EXPECT_EQ(sale.currentSessionId(), "session_1");

    add(1);
    add(2);
    // Index 1 is the second line. It stays selected through both fresh sessions although their
    // carts are empty.
    sale.selectCartItem(1);
    sale.openFreshCashierSession();
    sale.openFreshCashierSession();
    EXPECT_EQ(sessionIds(), (QStringList{"session_1", "session_2", "session_3"}));
    EXPECT_EQ(sale.cashierSessions().last().name, "كاشير 3");
    EXPECT_TRUE(sale.cart()->cartLines().isEmpty());
    EXPECT_EQ(sale.cart()->selectedLineIndex(), 1) << "a fresh session leaves the selection alone";

    add(3);
    sale.cart()->setPaymentRows({QVariantMap{{"method", "cash"}, {"amount", 10}}});
    sale.switchSession("session_1");
    EXPECT_EQ(cartVariations(), (QList<qint64>{1, 2}));
    EXPECT_EQ(sale.cart()->selectedLineIndex(), -1);
    EXPECT_EQ(sale.cart()->payments().size(), 1) << "payments belong to the screen, not to a session";
    EXPECT_DOUBLE_EQ(sale.cart()->finalTotal(), 20);

    // A session holds the cart's own line objects.
    sale.cart()->updateProductQuantity(0, 4);
    // Leaving and returning must still show 4. If the session kept a copy made before the edit,
    // the old quantity would come back here.
    sale.switchSession("session_3");
    sale.switchSession("session_1");
    EXPECT_DOUBLE_EQ(sale.cart()->cartLines().first()->quantity(), 4);

    // An unknown id is ignored: neither the current session nor the cart changes.
    sale.switchSession("nowhere");
    EXPECT_EQ(sale.currentSessionId(), "session_1");
    EXPECT_EQ(cartVariations(), (QList<qint64>{1, 2}));
}

TEST_F(PosCashierSessionsTest, ClosingASessionLoadsTheFirstOneLeftAndTheLastOneStays)
{
    add(1);
    sale.openFreshCashierSession();
    add(2);
    sale.openFreshCashierSession();
    add(3);

    sale.closeSession("session_2");
    EXPECT_EQ(sessionIds(), (QStringList{"session_1", "session_3"}));
    EXPECT_EQ(cartVariations(), QList<qint64>{3}) << "closing another session leaves the cart alone";

    sale.closeSession("session_3");
    EXPECT_EQ(sale.currentSessionId(), "session_1");
    EXPECT_EQ(cartVariations(), QList<qint64>{1});

    sale.openFreshCashierSession();
    EXPECT_EQ(sale.currentSessionId(), "session_4") << "numbers never come back";
    // Returns to session_1 with its line, so that the last part starts with exactly one session.
    sale.closeSession("session_4");

    sale.cart()->setPaymentRows({QVariantMap{{"method", "cash"}, {"amount", 10}}});
    sale.selectCartItem(0);
    // Closing the only session empties it in place and, unlike a switch, also takes the payments
    // and the selection with it.
    sale.closeSession("session_1");
    EXPECT_EQ(sessionIds(), QStringList{"session_1"}) << "the only session stays";
    EXPECT_TRUE(sale.cart()->cartLines().isEmpty());
    EXPECT_TRUE(sale.cart()->payments().isEmpty());
    EXPECT_EQ(sale.cart()->selectedLineIndex(), -1);
}

TEST_F(PosCashierSessionsTest, SelectedLineCommands)
{
    sale.increaseSelectedCartItemQty();
    EXPECT_TRUE(warned(kSelectLineFirst));

    add(1);
    add(2);
    add(3);
    // Three lines have the indices 0 to 2, so 7 is out of range and no line ends up selected.
    sale.selectCartItem(7);
    EXPECT_EQ(sale.cart()->selectedLineIndex(), -1);
    // Removing index 2 leaves the indices 0 and 1, and the selection moves back to 1 so that it
    // still points at a line.
    sale.selectCartItem(2);
    sale.removeSelectedCartItem();
    EXPECT_EQ(sale.cart()->selectedLineIndex(), 1) << "the new last line";
    // The cart now holds 1 and 2. Removing the first moves 2 up to index 0, so the index stays the
    // same while the line behind it changes.
    sale.selectCartItem(0);
    sale.removeSelectedCartItem();
    EXPECT_EQ(sale.cart()->selectedLineIndex(), 0) << "points at the line that moved up";
    EXPECT_EQ(cartVariations(), QList<qint64>{2});

    sale.increaseSelectedCartItemQty();
    EXPECT_DOUBLE_EQ(sale.cart()->cartLines().first()->quantity(), 2);
    // One less than 1.5 is 0.5, which is above zero and keeps the line. One less than exactly 1 is
    // 0, and that removes it and the selection.
    sale.cart()->updateProductQuantity(0, 1.5);
    sale.decreaseSelectedCartItemQty();
    EXPECT_DOUBLE_EQ(sale.cart()->cartLines().first()->quantity(), 0.5);
    sale.cart()->updateProductQuantity(0, 1);
    sale.decreaseSelectedCartItemQty();
    EXPECT_TRUE(sale.cart()->cartLines().isEmpty()) << "one less than 1 removes the line";
    EXPECT_EQ(sale.cart()->selectedLineIndex(), -1);
}

TEST_F(PosCashierSessionsTest, QuantityAndLineDiscountDialogs)
{
    // The controller asks for a dialog by signal and the spies count the requests. With no line
    // selected a warning takes the signal's place.
    QSignalSpy quantityAsked(&sale, &PosSaleController::quantityDialogRequested);
    QSignalSpy discountAsked(&sale, &PosSaleController::lineDiscountDialogRequested);
    sale.showEditSelectedQuantityDialog();
    EXPECT_EQ(quantityAsked.count(), 0);
    EXPECT_TRUE(warned(kSelectLineFirst));

    add(1);
    sale.selectCartItem(0);
    sale.cart()->updateProductQuantity(0, 2);
    sale.showEditSelectedQuantityDialog();
    sale.cart()->updateProductQuantity(0, 1.5);
    sale.showEditSelectedQuantityDialog();
    ASSERT_EQ(quantityAsked.count(), 2);
    // The second argument is the text to edit: a whole quantity has no decimals, a fraction has
    // two.
    EXPECT_EQ(quantityAsked.at(0).at(1).toString(), "2");
    EXPECT_EQ(quantityAsked.at(1).at(1).toString(), "1.50");

    // An empty text is refused here, although the discount dialog below takes it as 0. The notices
    // are cleared in each round so that the warning for one text cannot pass for the next.
    for (const QString &bad : {QString(), QStringLiteral("0"), QStringLiteral("-2"), QStringLiteral("abc")}) {
        notices.clear();
        EXPECT_FALSE(sale.submitQuantityDialog(0, bad)) << bad.toStdString();
        EXPECT_TRUE(warned("please_enter_valid_amount"));
    }
    // Blanks around the number are accepted.
    EXPECT_TRUE(sale.submitQuantityDialog(0, " 3 "));
    EXPECT_DOUBLE_EQ(sale.cart()->cartLines().first()->quantity(), 3);

    sale.cart()->applyLineDiscount(0, 1.5);
    sale.showLineDiscountDialog();
    ASSERT_EQ(discountAsked.count(), 1);
    EXPECT_EQ(discountAsked.at(0).at(1).toString(), "1.50");
    notices.clear();
    EXPECT_FALSE(sale.submitLineDiscountDialog(0, "-1"));
    EXPECT_TRUE(warned("please_enter_valid_amount"));
    EXPECT_TRUE(sale.submitLineDiscountDialog(0, ""));
    EXPECT_DOUBLE_EQ(sale.cart()->cartLines().first()->lineDiscountAmount(), 0) << "an empty text is a discount of 0";
}

TEST_F(PosCashierSessionsTest, OneDebounceTimerForAllInlineEdits)
{
    QStringList ran;
    sale.debounceUpdate([&ran] { ran << "first"; });
    time.advance(100);
    // Comes 100 ms after the first call, drops its action and starts the full wait again.
    sale.debounceUpdate([&ran] { ran << "second"; });
    // 249 ms is one short of the 250 ms wait, so nothing may have run yet. The first action would
    // have been due after another 150 ms if it had kept its own timer.
    time.advance(249);
    EXPECT_TRUE(ran.isEmpty());
    time.advance(1);
    EXPECT_EQ(ran, QStringList{"second"});
    // Long enough for anything still waiting to run: the second action runs once and the first is
    // gone, not just late.
    time.advance(1000);
    EXPECT_EQ(ran, QStringList{"second"});
}

TEST_F(PosCashierSessionsTest, ShortcutCommandsOnTheWholeCart)
{
    // Dialog openers: the payment bar owns them; another owner cannot clear them.
    sale.openInvoiceDiscountFromShortcut();
    // No view has taken either dialog yet, so both commands end in a warning.
    sale.openMultiPaymentFromShortcut();
    EXPECT_TRUE(warned("نافذة خصم الفاتورة غير جاهزة حالياً"));
    EXPECT_TRUE(warned("نافذة الدفع المتعدد غير جاهزة حالياً"));
    QSignalSpy discountDialog(&sale, &PosSaleController::invoiceDiscountDialogRequested);
    QSignalSpy multiPayment(&sale, &PosSaleController::multiPaymentDialogRequested);
    {
        // The block gives both objects a shorter life than the controller, so that an owner can
        // disappear without signing off.
        QObject bar, other;
        sale.setInvoiceDiscountDialogOwner(&bar);
        sale.setMultiPaymentDialogOwner(&bar);
        // A clear from an object that is not the owner is ignored, so the next call still opens
        // the discount dialog.
        sale.clearInvoiceDiscountDialogOwner(&other);
        sale.openInvoiceDiscountFromShortcut();
        sale.openMultiPaymentFromShortcut();
        // The owner itself gives the dialog up here, so the call after it sends no signal and the
        // count stays at 1.
        sale.clearMultiPaymentDialogOwner(&bar);
        sale.openMultiPaymentFromShortcut();
    }
    EXPECT_EQ(discountDialog.count(), 1);
    EXPECT_EQ(multiPayment.count(), 1);
    // The same warning was recorded at the top of the test and would otherwise satisfy the check
    // below.
    notices.clear();
    sale.openInvoiceDiscountFromShortcut();
    EXPECT_TRUE(warned("نافذة خصم الفاتورة غير جاهزة حالياً")) << "a view that is gone owns nothing";

    add(1, 100);
    // 10 percent off 100 leaves 90, shown as text with two decimals.
    sale.cart()->applyOverallDiscount("percentage", 10);
    sale.showInvoiceTotalShortcut();
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "total", "90.00"));

    // The customer and the note are set so that the clearing can be seen to keep them. The lines,
    // payments, discount, credit sale, inline editing and selection are all reset by the same
    // call.
    PosCustomerModel kept;
    kept.id = 4;
    sale.setSelectedCustomer(kept);
    sale.setSaleNote("note");
    sale.setCreditSale(true);
    sale.setInlineEditing(true);
    sale.cart()->setPaymentRows({QVariantMap{{"method", "cash"}, {"amount", 90}}});
    sale.selectCartItem(0);
    sale.clearCartForShortcut();
    EXPECT_TRUE(sale.cart()->cartLines().isEmpty());
    EXPECT_TRUE(sale.cart()->payments().isEmpty());
    EXPECT_EQ(sale.cart()->discountType(), "fixed");
    EXPECT_FALSE(sale.creditSale());
    EXPECT_FALSE(sale.inlineEditing());
    EXPECT_EQ(sale.cart()->selectedLineIndex(), -1);
    EXPECT_EQ(sale.selectedCustomer()->id, 4);
    EXPECT_EQ(sale.saleNote(), "note");

    notices.clear();
    // No sale was made in this test, so there is nothing to print again.
    test::run(sale.reprintLastSaleShortcut());
    EXPECT_TRUE(warned("لا توجد فاتورة سابقة لإعادة طباعتها"));
}

TEST_F(PosCashierSessionsTest, TheLatestReceiptOpensFromAFreshHistoryPage)
{
    // The container takes over the router, and the pointer kept here is only borrowed. The routes
    // are set before the first navigation because both paths used below must be known.
    auto *router = kit::Container::instance().put(std::make_unique<kit::Router>(kit::Container::instance()), true);
    router->setRoutes({kit::RouteDefinition(QStringLiteral("/pos/cashier"), QUrl()),
                       kit::RouteDefinition(QStringLiteral("/pos/sales/:id/receipt-html"), QUrl())});
    router->toNamed("/pos/cashier");

    notices.clear();
    // The fixture's empty sales list still answers, so the command ends without leaving the
    // cashier screen and must also release its busy flag.
    test::run(sale.openLatestSaleReceiptFromCashier());
    EXPECT_EQ(router->currentRoute(), "/pos/cashier") << "no sale, no receipt";
    EXPECT_TRUE(warned("no_sales_found")) << "and the cashier is told why";
    EXPECT_FALSE(sale.openingLatestReceipt());

    // The first entry counts as the latest sale, so 31 is opened and fills the `:id` part of the
    // route.
    answer("GET", "/sales", envelope({{{"id", 31}, {"invoice_no", "A-31"}}, {{"id", 30}, {"invoice_no", "A-30"}}}));
    // Collects the flag at each change signal. True followed by false shows that the command marks
    // itself busy once and releases itself at the end.
    QList<bool> flag;
    QObject::connect(&sale, &PosSaleController::openingLatestReceiptChanged, &sale, [&] { flag << sale.openingLatestReceipt(); });
    test::run(sale.openLatestSaleReceiptFromCashier());
    EXPECT_EQ(flag, (QList<bool>{true, false}));
    EXPECT_EQ(router->depth(), 2) << "the receipt opens above the cashier screen, which keeps its carts";
    EXPECT_EQ(router->current()->path, "/pos/sales/31/receipt-html");
    EXPECT_EQ(router->current()->arguments.toMap().value("sale_id").toLongLong(), 31);
    EXPECT_EQ(sale.history()->selectedSale()->id, 31);
    // Positions count from the top of the list, and next means further down: at 0 there is a next
    // invoice but no previous one, and at 1 it is the other way round.
    EXPECT_EQ(sale.invoicePosition(), 0);
    EXPECT_TRUE(sale.hasNextInvoice());
    EXPECT_FALSE(sale.hasPreviousInvoice());

    sale.setCurrentCashierSaleById(30);
    EXPECT_EQ(sale.invoicePosition(), 1);
    EXPECT_FALSE(sale.hasNextInvoice());
    EXPECT_TRUE(sale.hasPreviousInvoice());
    // An id that is not in the list gives position -1, which must not count as having something
    // before it.
    sale.setCurrentCashierSaleById(99);
    EXPECT_EQ(sale.invoicePosition(), -1);
    EXPECT_FALSE(sale.hasPreviousInvoice());
}

} // namespace
