/*
 * Runs PosCartLogic against a scripted modifier dialog and canned server replies, and checks
 * totals, line merging, stock limits, starting discounts, payments and the lines model. The
 * fixture answers each modifierDialogRequested signal from the DialogScript a test has filled in,
 * so ticks and confirm must be set before a product is added or edited. Discount rules and the
 * brand filter reach the cart through controllers registered in the shared container, which have
 * to finish loading first. Several tests reuse one cart and call clearCart between cases.
 */
#include "app/modules/pos/sale/controllers/cart/pos_cart_logic.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "kit/container.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;
using test::makeProduct;
using test::ruleJson;

// What the modifier dialog does when the cart opens it: tick these (set, option) pairs, then
// confirm, or cancel.
struct DialogScript {
    QList<QPair<qint64, qint64>> ticks;
    bool confirm = true;
    // Counts over the whole test; clearing the cart does not reset it.
    int opened = 0;
    // Option ids found ticked when the dialog last opened, before the script's own ticks.
    QList<qint64> initiallyTicked;
};

class PosCartLogicTest : public test::PosFixture
{
protected:
    PosCartLogicTest()
    {
        // The cart is both sender and context object, so the connection ends with it. The lambda
        // answers the dialog inside the signal, so no test has to wait for a user.
        QObject::connect(&cart, &PosCartLogic::modifierDialogRequested, &cart, [this](ModifierSelectionDialogState *state) {
            ++dialog.opened;
            dialog.initiallyTicked.clear();
            // Read before the script runs, because toggleModifier changes the selection. A script
            // that names an option already ticked would untick it.
            for (const PosModifierVariation &option : state->allSelected())
                dialog.initiallyTicked << option.id;
            for (const auto &[set, option] : dialog.ticks)
                state->toggleModifier(set, option);
            if (dialog.confirm)
                state->confirm();
            else
                state->cancel();
        });
    }

    void add(const PosProductModel &product) { test::run(cart.addProductToCart(product)); }

    // Loads these rules into a registered discount controller.
    void loadRules(const kit::Json &rules)
    {
        // The reply has to be in place before the controller is registered: nothing below starts
        // the load explicitly, the helper just waits for it to succeed.
        answer("GET", "/discounts", {{"data", rules}});
        auto *controller = kit::Container::instance().put(std::make_unique<PosDiscountController>());
        // ASSERT_TRUE returns from the function it stands in, which is why this helper must be
        // void.
        ASSERT_TRUE(waitUntil([controller] { return controller->statusRequest() == StatusRequest::success; }));
    }

    // The starting line discount a product gets with the rules loaded.
    double startingDiscount(const PosProductModel &product)
    {
        cart.clearCart();
        add(product);
        // -1 means the product never reached the cart, which keeps a refused product apart from
        // one that starts with a discount of 0.
        return cart.cartLines().isEmpty() ? -1 : cart.cartLines().first()->lineDiscountAmount();
    }

    // Declared before cart, so the virtual clock is in place when the cart is built. The start and
    // end dates of the discount rules are judged against this time.
    test::VirtualTime time; // 2026-01-01 09:00 local
    PosCartLogic cart{kit::Container::instance()};
    DialogScript dialog;
};

PosProductModel withModifiers(PosProductModel p)
{
    p.modifiers = {test::makeModifierSet(10, {{101, 1.5}, {102, 2.25}}), test::makeModifierSet(20, {{201, 3.0}})};
    return p;
}

TEST_F(PosCartLogicTest, TotalsTakeTheInvoiceDiscountFromTheTaxedTotalAndSplitItOverTaxAndNet)
{
    struct Case {
        const char *name;
        QString type;
        double value;
        bool secondUntaxedLine;
        // discount comes off the taxed total, and discountBeforeTax is the part of it that falls
        // on the net amount. The rest lowers the tax: for 10 percent, 23 splits into 20 net and 3
        // tax, so tax is 30 - 3 = 27.
        double subtotal, discount, discountBeforeTax, tax, total;
    };
    // One line: base 100, tax 15 %, quantity 2 gives S = 200, T = 30, G = 230.
    // With a second untaxed line of 50: S = 250, T = 30, G = 280.
    const Case cases[] = {
        {"no discount", "fixed", 0, false, 200, 0, 0, 30, 230},
        {"10 percent", "percentage", 10, false, 200, 23, 20, 27, 207},         // t = 30/230*23 = 3; net = 200-20
        {"fixed above the total", "fixed", 500, false, 200, 230, 200, 0, 0},  // held at G
        {"negative fixed", "fixed", -5, false, 200, 0, 0, 30, 230},            // held at 0
        {"percent above 100", "percentage", 150, false, 200, 230, 200, 0, 0},
        {"unknown type counts as fixed", "amount", 23, false, 200, 23, 20, 27, 207},
        {"fixed over a mixed cart", "fixed", 28, true, 250, 28, 25, 27, 252},  // t = 30/280*28 = 3; net = 250-25
        {"a share beyond the cent goes to the cent", "fixed", 5, true, 250, 5, 4.46, 29.46, 275},  // t = 30/280*5 = 0.5357
        {"a discount beyond the cent is taken to the cent", "fixed", 0.005, false, 200, 0.01, 0.01, 30, 229.99},
    };
    // In the mixed cart with 5 off, the tax share 0.5357 becomes 0.54, the net share is the
    // remainder 4.46, and tax is 30 - 0.54 = 29.46. In the last case 0.005 becomes 0.01; its tax
    // share, about 0.0013, rounds to 0, so the whole cent falls on the net amount and the tax
    // stays 30.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Also puts the invoice discount back to fixed 0, so no case inherits the one before.
        cart.clearCart();
        add(makeProduct(1, 100, 15));
        cart.updateProductQuantity(0, 2);
        if (c.secondUntaxedLine)
            add(makeProduct(2, 50));
        cart.applyOverallDiscount(c.type, c.value);
        // Compared exactly, not within a tolerance: the cart has to hand out amounts already
        // rounded to the cent.
        EXPECT_EQ(cart.subtotal(), c.subtotal);
        EXPECT_EQ(cart.invoiceDiscountAmount(), c.discount);
        EXPECT_EQ(cart.discountBeforeTax(), c.discountBeforeTax);
        EXPECT_EQ(cart.taxAmount(), c.tax);
        EXPECT_EQ(cart.finalTotal(), c.total);
        // Net minus discount plus tax must give the total to the cent. The sum is done on
        // PosMoney's exact values, because amounts such as 4.46 and 29.46 have no exact binary
        // double and the sum of doubles could miss the total.
        EXPECT_EQ(PosMoney::exact(cart.subtotal()) - PosMoney::exact(cart.discountBeforeTax()) + PosMoney::exact(cart.taxAmount()),
                  PosMoney::exact(cart.finalTotal()));
    }
}

TEST_F(PosCartLogicTest, EqualLinesMergeWithOptionsComparedAsSets)
{
    add(makeProduct(1, 10));
    add(makeProduct(1, 10));
    ASSERT_EQ(cart.cartLines().size(), 1);
    EXPECT_DOUBLE_EQ(cart.cartLines()[0]->quantity(), 2);
    EXPECT_DOUBLE_EQ(cart.subtotal(), 20);

    cart.clearCart();
    const PosProductModel burger = withModifiers(makeProduct(5, 10));
    dialog.ticks = {{10, 101}};
    add(burger);
    dialog.ticks = {{10, 102}};
    add(burger);
    EXPECT_EQ(cart.cartLines().size(), 2) << "option A and option B are two lines";

    dialog.ticks = {{10, 101}, {20, 201}};
    add(burger);
    // The dialog keeps sets in the order they were ticked, so this selection lists its options the
    // other way round from the line already in the cart. A comparison by position would open a
    // fourth line.
    dialog.ticks = {{20, 201}, {10, 101}};
    add(burger);
    ASSERT_EQ(cart.cartLines().size(), 3) << "{A, C} and {C, A} are one line";
    EXPECT_DOUBLE_EQ(cart.cartLines()[2]->quantity(), 2);
    // Each unit costs 10 + 1.5 + 3 = 14.5, so the two units come to 29.
    EXPECT_DOUBLE_EQ(cart.cartLines()[2]->lineTotal(), 2 * (10 + 1.5 + 3.0));
}

TEST_F(PosCartLogicTest, TheModifierDialogDecidesWhetherAndWithWhatTheProductIsAdded)
{
    const PosProductModel burger = withModifiers(makeProduct(5, 10));
    dialog.confirm = false;
    add(burger);
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_TRUE(cart.cartLines().isEmpty()) << "a dismissed dialog adds nothing";
    // Dismissing is an ordinary choice by the cashier, so it raises no notice either.
    EXPECT_TRUE(notices.notices().isEmpty());

    dialog.confirm = true;
    add(burger);
    ASSERT_EQ(cart.cartLines().size(), 1) << "confirming with nothing ticked adds the product without modifiers";
    EXPECT_TRUE(cart.cartLines()[0]->modifiers().isEmpty());

    // Editing opens the dialog with the line's options ticked and replaces them.
    dialog.ticks = {{10, 102}};
    test::run(cart.editCartItemModifiers(0));
    // The line was added without modifiers, so this first edit opens with nothing ticked. The
    // script then ticks 102, and the total becomes 10 + 2.25 = 12.25.
    EXPECT_EQ(dialog.initiallyTicked, QList<qint64>{});
    ASSERT_EQ(cart.cartLines()[0]->modifiers().size(), 1);
    EXPECT_DOUBLE_EQ(cart.finalTotal(), 12.25);
    dialog.ticks = {};
    dialog.confirm = false;
    test::run(cart.editCartItemModifiers(0));
    EXPECT_EQ(dialog.initiallyTicked, QList<qint64>{102});
    EXPECT_DOUBLE_EQ(cart.finalTotal(), 12.25) << "a dismissed edit changes nothing";

    // A product without sets never opens the dialog, also when edited.
    add(makeProduct(6, 4));
    const int opened = dialog.opened;
    test::run(cart.editCartItemModifiers(1));
    EXPECT_EQ(dialog.opened, opened);
}

TEST_F(PosCartLogicTest, StockRefusalsLeaveTheCartAsItWas)
{
    PosProductModel scarce = makeProduct(1, 10);
    scarce.settings.manageStock = true;
    scarce.enableStock = true;
    // Less than the single unit being added, so even the first one is refused and no line is
    // created.
    scarce.qtyAvailable = 0.5;
    add(scarce);
    EXPECT_TRUE(cart.cartLines().isEmpty());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "insufficient_stock"));

    PosProductModel two = makeProduct(2, 10);
    two.settings.manageStock = true;
    two.enableStock = true;
    two.qtyAvailable = 2;
    add(two);
    add(two);
    // The first refusal left the same warning behind. Without clearing it, the check below would
    // pass even if the third unit raised nothing.
    notices.clear();
    // The stock check counts what the line already holds: 2 in the cart plus 1 more is 3, above
    // the 2 available.
    add(two);
    ASSERT_EQ(cart.cartLines().size(), 1);
    EXPECT_DOUBLE_EQ(cart.cartLines()[0]->quantity(), 2);
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "insufficient_stock"));

    notices.clear();
    cart.updateProductQuantity(0, 3);
    EXPECT_DOUBLE_EQ(cart.cartLines()[0]->quantity(), 2);
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "insufficient_stock"));

    PosProductModel oversold = two;
    // A different variation id keeps this product from merging into the line above, so it becomes
    // row 1. The same is done for the untracked product, which becomes row 2.
    oversold.variationId = 3;
    oversold.settings.allowOverselling = true;
    oversold.qtyAvailable = 0;
    add(oversold);
    cart.updateProductQuantity(1, 7);
    EXPECT_DOUBLE_EQ(cart.cartLines()[1]->quantity(), 7) << "overselling allowed skips the check";

    // A product saved with stock tracking off has no stock to run out of: in this shop that
    // manages stock, at a quantity of 0, it is added, added again and given any quantity.
    PosProductModel untracked = two;
    untracked.variationId = 4;
    untracked.enableStock = false;
    untracked.qtyAvailable = 0;
    notices.clear();
    add(untracked);
    add(untracked);
    ASSERT_EQ(cart.cartLines().size(), 3);
    EXPECT_DOUBLE_EQ(cart.cartLines()[2]->quantity(), 2);
    cart.updateProductQuantity(2, 5);
    EXPECT_DOUBLE_EQ(cart.cartLines()[2]->quantity(), 5);
    EXPECT_FALSE(notices.has(Kind::warningSnackbar, "warning", "insufficient_stock"));
}

TEST_F(PosCartLogicTest, ANewLineStartsWithTheAttachedFixedDiscountElseTheBestFixedRule)
{
    // The third argument is the priority and the fifth the amount. The amounts all differ, so the
    // discount a line starts with tells which rule was picked. Rules 6, 7, 9 and 10 carry priority
    // 99 and would win at once if a rule naming nothing, an inactive one or one outside its dates
    // were let through. The variation ids come in several shapes on purpose: plain numbers,
    // strings, and objects with differently named id fields.
    loadRules({
        ruleJson(1, "low", 3, "fixed", 1, {{"variations", {7}}}),
        ruleJson(2, "high", 5, "fixed", 2, {{"variation_ids", {"7"}}}),
        ruleJson(3, "first of equals", 4, "fixed", 3, {{"category_id", 30}}),
        ruleJson(4, "second of equals", 4, "fixed", 4, {{"category_id", 30}}),
        ruleJson(5, "category and brand", 9, "fixed", 5, {{"category_id", 40}, {"brand_id", 8}}),
        ruleJson(6, "nothing named", 99, "fixed", 6),
        ruleJson(7, "inactive", 99, "fixed", 7, {{"variations", {7}}, {"is_active", 0}}),
        ruleJson(8, "percentage", 9, "percentage", 50, {{"brand_id", 9}}),
        ruleJson(9, "ended at the start of today", 99, "fixed", 9, {{"variations", {{{"id", 11}}}}, {"ends_at", "2026-01-01"}}),
        ruleJson(10, "starts tomorrow", 99, "fixed", 10, {{"variations", {{{"variation_id", 11}}}}, {"starts_at", "2026-01-02"}}),
        ruleJson(11, "start unreadable", 1, "fixed", 11, {{"variations", {{{"product_variation_id", "11"}}}}, {"starts_at", "soon"}}),
        ruleJson(12, "ends later today", 2, "fixed", 12, {{"variations", {12}}, {"ends_at", "2026-01-01 18:00:00"}}),
    });

    struct Case {
        const char *name;
        PosProductModel product;
        double discount;
    };
    PosProductModel seven = makeProduct(7, 20);
    PosProductModel attachedFixed = seven;
    attachedFixed.discount = PosProductDiscount{0, QStringLiteral("promo"), QStringLiteral("fixed"), 0.5};
    PosProductModel attachedPercent = seven;
    // An attached percentage is not used as a starting discount, so the product falls back to the
    // rules and gets 2 from rule 2, whose priority 5 beats the 3 of rule 1.
    attachedPercent.discount = PosProductDiscount{0, QStringLiteral("promo"), QStringLiteral("percentage"), 10};
    PosProductModel inCategory = makeProduct(8, 20);
    inCategory.categoryId = 30;
    PosProductModel categoryOtherBrand = makeProduct(9, 20);
    categoryOtherBrand.categoryId = 40;
    categoryOtherBrand.brandId = 3;
    PosProductModel categoryAndBrand = categoryOtherBrand;
    categoryAndBrand.brandId = 8;
    PosProductModel percentBrand = makeProduct(10, 20);
    percentBrand.brandId = 9;
    const Case cases[] = {
        {"higher priority wins", seven, 2},
        {"attached fixed discount wins over any rule", attachedFixed, 0.5},
        {"attached percentage gives the best fixed rule", attachedPercent, 2},
        {"equal priority: the earlier rule", inCategory, 3},
        {"category with another brand does not match both", categoryOtherBrand, 0},
        {"category and brand both match", categoryAndBrand, 5},
        {"a percentage rule gives no starting discount", percentBrand, 0},
        {"bare end date and future start are out; an unreadable start counts as started", makeProduct(11, 20), 11},
        {"an end later today is still in", makeProduct(12, 20), 12},
        {"no rule names it", makeProduct(13, 20), 0},
    };
    // For product 11 at 09:00 on 2026-01-01, a bare end date of that day means midnight and has
    // passed, while the start on 2026-01-02 is still ahead. That leaves rule 11 with its amount of
    // 11, despite its priority of 1. The end at 18:00 has not come yet, so product 12 gets 12.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(startingDiscount(c.product), c.discount);
    }

    // An existing line keeps its discount when more units come.
    cart.clearCart();
    add(seven);
    // Takes away the 2 the rule gave. The next unit merges into this line and must not bring the
    // rule's discount back.
    cart.applyLineDiscount(0, 0);
    add(seven);
    EXPECT_DOUBLE_EQ(cart.cartLines()[0]->quantity(), 2);
    EXPECT_DOUBLE_EQ(cart.cartLines()[0]->lineDiscountAmount(), 0);
}

TEST_F(PosCartLogicTest, AProductWithoutBrandTakesTheCatalogueBrandFilter)
{
    answer("GET", "/brands", envelope(kit::Json::array({{{"id", 8}, {"name", "Acme"}}})));
    auto *catalogue = kit::Container::instance().put(std::make_unique<PosProductController>());
    // Registered under the interface type named in the template argument, so a lookup of
    // PosProductCatalogue finds it.
    kit::Container::instance().put<PosProductCatalogue>(std::make_unique<PosRegisteredProductCatalogue>());
    // The brand list has to be loaded before filtering, since the line is later expected to carry
    // the brand's name as well as its id.
    ASSERT_TRUE(waitUntil([catalogue] { return catalogue->brandsStatus() == StatusRequest::success; }));
    catalogue->filterByBrand(8);
    add(makeProduct(1, 10));
    ASSERT_EQ(cart.cartLines().size(), 1);
    EXPECT_EQ(cart.cartLines()[0]->product().brandId, 8);
    EXPECT_EQ(cart.cartLines()[0]->product().brand->name, "Acme");

    PosProductModel branded = makeProduct(2, 10);
    // A brand of its own wins over the filter, which is still set to 8.
    branded.brandId = 4;
    add(branded);
    EXPECT_EQ(cart.cartLines()[1]->product().brandId, 4);
}

TEST_F(PosCartLogicTest, ASinglePaymentFollowsTheTotalAndTheChangeFollowsThePayments)
{
    add(makeProduct(1, 100));
    auto row = [](const char *method, double amount) {
        PosPaymentRow r;
        r.method = QString::fromLatin1(method);
        r.amount = amount;
        return r;
    };
    struct Case {
        const char *name;
        QList<PosPaymentRow> rows;
        // Amounts expected once the total has dropped from 100 to 90. With the split rows, 60 + 40
        // stay as entered, so 100 - 90 = 10 is given back.
        QList<double> amountsAfter;
        double change;
    };
    const Case cases[] = {
        {"one row follows", {row("cash", 100)}, {90}, 0},
        {"split rows stay", {row("cash", 60), row("card", 40)}, {60, 40}, 10},
        {"rows after the first at zero: the first follows", {row("cash", 100), row("card", 0)}, {90, 0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cart.setPayments(c.rows);
        // Brings the total back to 100, because the case before left it at 90. The next call then
        // makes the same drop to 90 in each case.
        cart.applyOverallDiscount("fixed", 0);
        cart.applyOverallDiscount("fixed", 10);
        QList<double> amounts;
        for (const PosPaymentRow &r : cart.payments())
            amounts << r.amount;
        EXPECT_EQ(amounts, c.amountsAfter);
        EXPECT_DOUBLE_EQ(cart.changeReturn(), c.change);
    }

    // The total is still 90 from the last case, so 95 handed over gives 5 back.
    cart.calculateChangeReturn(95);
    EXPECT_DOUBLE_EQ(cart.changeReturn(), 5);
    cart.applyOverallDiscount("percentage", 100);
    cart.calculateChangeReturn(50);
    EXPECT_DOUBLE_EQ(cart.changeReturn(), 0) << "nothing to give back on a zero total";
}

TEST_F(PosCartLogicTest, ClearingResetsEverythingAndBadIndexesDoNothing)
{
    add(makeProduct(1, 100, 15));
    const double total = cart.finalTotal();
    cart.updateProductQuantity(1, 5);
    cart.updateProductQuantity(-1, 5);
    // The index is valid here but the quantity is not: 0 neither removes the line nor changes it.
    cart.updateProductQuantity(0, 0);
    cart.removeProductFromCart(3);
    cart.applyLineDiscount(2, 1);
    cart.updateLineInclusivePrice(-2, 1);
    EXPECT_DOUBLE_EQ(cart.finalTotal(), total);

    // The price given includes tax: 57.5 at 15 % is 50 net plus 7.5 tax. The line discount below
    // comes off that inclusive price too, 57.5 - 11.5 = 46.
    cart.updateLineInclusivePrice(0, 57.5);
    EXPECT_DOUBLE_EQ(cart.finalTotal(), 57.5);
    cart.applyLineDiscount(0, 11.5);
    EXPECT_DOUBLE_EQ(cart.finalTotal(), 46);

    // Gives clearCart a type and value to reset; with the default fixed 0 the checks below would
    // prove nothing.
    cart.applyOverallDiscount("percentage", 10);
    cart.clearCart();
    EXPECT_TRUE(cart.cartLines().isEmpty());
    EXPECT_EQ(cart.discountType(), "fixed");
    EXPECT_DOUBLE_EQ(cart.discountValue(), 0);
    EXPECT_DOUBLE_EQ(cart.subtotal(), 0);
    EXPECT_DOUBLE_EQ(cart.taxAmount(), 0);
    EXPECT_DOUBLE_EQ(cart.finalTotal(), 0);
    EXPECT_EQ(cart.selectedLineIndex(), -1);
}

TEST_F(PosCartLogicTest, TheLinesModelReportsAChangedLineAsOneChangedRow)
{
    add(makeProduct(1, 10));
    add(makeProduct(2, 10));
    auto *model = cart.cartLinesModel();
    QList<int> changedRows;
    // Connected after both products are in, so the signals of adding them are not recorded.
    QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                     [&changedRows](const QModelIndex &from, const QModelIndex &) { changedRows << from.row(); });
    int resets = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, model, [&resets] { ++resets; });
    cart.updateProductQuantity(1, 3);
    // Needed before the next check, because all_of is true for an empty list. More than one signal
    // is accepted as long as each starts at row 1.
    EXPECT_FALSE(changedRows.isEmpty());
    EXPECT_TRUE(std::all_of(changedRows.begin(), changedRows.end(), [](int row) { return row == 1; }));
    // A model reset would make attached views rebuild every row for a change to one.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model->get(1).value("quantity").toDouble(), 3);
    EXPECT_EQ(model->get(1).value("lineTotal").toDouble(), 30);
}

} // namespace
