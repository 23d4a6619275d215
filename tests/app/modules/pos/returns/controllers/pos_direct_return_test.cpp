/*
 * Checks a return made without an invoice, from the totals formula to the body posted to the
 * server. The first test calls the formula directly with a table of cases. The others drive one
 * controller against scripted replies: start() reads branches and taxes, then a customer and lines
 * are added, and submitDirectReturn() either refuses with a warning or posts. Replies must be
 * registered before the call that asks for them, and what was sent is read back from the recorded
 * requests.
 */
#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "support/pos_fixture.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// A free line, one that belongs to no invoice. The three prices are taken as given and need not
// agree, which the case of free goods with a tax of 3 makes use of.
PosReturnItemModel line(double quantity, double unitPrice, double unitPriceIncTax, double unitTax)
{
    PosReturnItemModel item;
    item.quantity = quantity;
    item.unitPrice = unitPrice;
    item.unitPriceIncTax = unitPriceIncTax;
    item.unitItemTax = unitTax;
    item.isFreeLine = true;
    return item;
}

TEST(PosDirectReturnTotalsTest, DiscountOrderTaxAndRefundFollowTheirDefinitions)
{
    // The letters stand for sub-total, discount, order tax, total tax, final total and total
    // before tax, in the order of the fields compared below.
    struct Case {
        const char *name;
        QList<PosReturnItemModel> lines;
        const char *type;
        double value, rate;
        PosDirectReturnTotals expected; // S, D, O, T, F, B
    };
    // First case: 2 × 100 = 200, less 10 % is 180, and 15 % of that is 27, so 207 in all. Second
    // case: 2 × 115 = 230 less 23 leaves 207, nine tenths, so the line tax of 30 falls to 27.
    // Where the sub-total is 0 there is no such proportion: the line tax is then taken whole, 2 ×
    // 3 = 6 for the free goods and 0 for a line of quantity 0. The last case shows that the
    // formula does not limit the discount; submitDirectReturn() does.
    const Case cases[] = {
        {"percentage of the sub-total with an order tax", {line(2, 100, 100, 0)}, "percentage", 10, 15, {200, 20, 27, 27, 207, 200}},
        {"fixed discount lowers the line tax in proportion", {line(2, 100, 115, 15)}, "fixed", 23, 0, {230, 23, 0, 27, 207, 200}},
        {"no discount type ignores the value", {line(1, 100, 115, 15)}, "none", 50, 0, {115, 0, 0, 15, 115, 100}},
        {"lines at 0 add to no tax and no base", {line(0, 100, 115, 15), line(1, 10, 10, 0)}, "fixed", 0, 10, {10, 0, 1, 1, 11, 10}},
        {"all lines at 0: no tax even with an order tax", {line(0, 100, 115, 15)}, "none", 0, 15, {0, 0, 0, 0, 0, 0}},
        {"free goods: the plain line tax", {line(2, 0, 0, 3)}, "fixed", 0, 0, {0, 0, 0, 6, 0, 0}},
        {"discount above the sub-total is computed as given", {line(1, 50, 50, 0)}, "fixed", 80, 0, {50, 80, 0, 0, -30, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PosDirectReturnTotals t = PosDirectReturnTotals::compute(c.lines, QString::fromLatin1(c.type), c.value, c.rate);
        // Compared within a small tolerance because percentages and proportions of doubles need
        // not come out exact.
        EXPECT_NEAR(t.subTotal, c.expected.subTotal, 1e-9);
        EXPECT_NEAR(t.discount, c.expected.discount, 1e-9);
        EXPECT_NEAR(t.orderTax, c.expected.orderTax, 1e-9);
        EXPECT_NEAR(t.totalTax, c.expected.totalTax, 1e-9);
        EXPECT_NEAR(t.finalTotal, c.expected.finalTotal, 1e-9);
        EXPECT_NEAR(t.totalBeforeTax, c.expected.totalBeforeTax, 1e-9);
    }
}

// A product row of 100 before tax and 115 with it.
kit::Json productRow(int variationId)
{
    // The product id is the variation id plus 1000, so that a mix-up of the two would show.
    // Variation 6 is product 1006, as in the invoice used further down.
    return {{"product_id", variationId + 1000}, {"variation_id", variationId}, {"name", "P" + std::to_string(variationId)},
            {"unit_price", 100}, {"unit_price_inc_tax", 115}, {"unit_item_tax", 15}, {"tax_id", 1}};
}

class PosDirectReturnTest : public test::PosFixture
{
protected:
    PosDirectReturnTest()
    {
        // Some entries are broken on purpose: a branch whose key is no number, a tax without an id
        // and a tax without a name. The rate comes as text in a separate map under the tax's id.
        answer("GET", "/sell-returns/create-data",
               {{"success", true},
                {"data",
                 {{"locations", {{"1", "Main"}, {"x", "Broken"}, {"2", "North"}}},
                  {"taxes", {{"3", "VAT"}, {"", "Nameless"}, {"4", nullptr}}},
                  {"tax_attributes", {{"3", {{"data-rate", "15"}}}}}}}});
        answer("GET", "/payments/options",
               envelope({{"payment_types", {{{"value", "cash"}, {"name", "Cash"}}}}, {"accounts_by_method", {{"cash", {{{"id", 11}, {"name", "Drawer"}}}}}},
                         {"default_accounts", {{"cash", 11}}}}));
        // The path ends in the variation and then the branch, so these rows are for branch 1 only.
        answer("GET", "/sell-returns/product-row/6/1", envelope(productRow(6)));
        answer("GET", "/sell-returns/product-row/8/1", envelope(productRow(8)));
        answer("POST", "/sell-returns", {{"success", true}});
    }
    // Brings the controller to the point where a branch is chosen. The test of the order of checks
    // first submits without it.
    void start()
    {
        test::run(returns.loadDirectReturnCreateData());
        ASSERT_EQ(returns.directCreateDataStatus(), StatusRequest::success);
    }
    // Needs at least one posted return, since last() on an empty list is not allowed.
    kit::Json lastBody() const { return bodyOf(requestsTo("POST", "/sell-returns").last()); }

    // Declared before the controller, so the fixed clock is in place when the controller is built.
    test::VirtualTime time; // 2026-01-01 09:00
    PosReturnController returns{kit::Container::instance()};
};

TEST_F(PosDirectReturnTest, SetUpDataIsReadOnceAndAFailureIsAskedAgain)
{
    // Takes the place of the good reply registered by the constructor.
    answer("GET", "/sell-returns/create-data", {{"success", false}}, 500);
    test::run(returns.loadDirectReturnCreateData());
    EXPECT_EQ(returns.directCreateDataStatus(), StatusRequest::serverfailure);
    // This reply has another form: a status text, no data wrapper and a numeric rate. It must be
    // read just like the wrapped one with its rate as text.
    answer("GET", "/sell-returns/create-data",
           {{"status", "success"}, {"locations", {{"5", "Only"}}}, {"taxes", {{"3", "VAT"}}}, {"tax_attributes", {{"3", {{"data-rate", 5}}}}}});
    test::run(returns.loadDirectReturnCreateData());
    // The second load after the success must send nothing, which leaves two requests: the failed
    // one and the good one.
    test::run(returns.loadDirectReturnCreateData());
    EXPECT_EQ(requestsTo("GET", "/sell-returns/create-data").size(), 2) << "asked again after the failure, then never";
    EXPECT_EQ(returns.directLocationId(), 5);
    // The list starts with an entry for no tax, so VAT is at index 1.
    EXPECT_EQ(returns.directTaxes().size(), 2);
    EXPECT_EQ(returns.directTaxes().at(1).toMap().value("rate").toDouble(), 5);
}

TEST_F(PosDirectReturnTest, BranchesTaxesAndTheBranchChangeKeepTheForm)
{
    start();
    const QVariantList locations = returns.directLocations();
    ASSERT_EQ(locations.size(), 2) << "a key that is no number is dropped";
    EXPECT_EQ(returns.directLocationId(), 1);
    const QVariantList taxes = returns.directTaxes();
    // No tax, VAT and tax 4. The tax with an empty key is dropped, while the one with a null name
    // stays and gets a general name.
    ASSERT_EQ(taxes.size(), 3);
    EXPECT_TRUE(taxes.at(0).toMap().value("id").isNull());
    EXPECT_EQ(taxes.at(1).toMap().value("rate").toDouble(), 15) << "a rate sent as numeric text";
    EXPECT_EQ(taxes.at(2).toMap().value("name").toString(), "ضريبة");
    EXPECT_EQ(returns.selectedRefundMethod(), "cash");

    returns.setDirectTax(3);
    EXPECT_EQ(returns.directTaxName(), "VAT");
    EXPECT_EQ(returns.directTaxRate(), 15);
    // An empty value takes the tax off again; it is not treated as an unknown id.
    returns.setDirectTax(QVariant());
    EXPECT_EQ(returns.directTaxName(), "لا يوجد ضريبة");

    // The customer's name is null, so the business name has to be shown in its place.
    returns.selectDirectCustomer({{"id", 9}, {"name", QVariant()}, {"supplier_business_name", "Sara Trading"}});
    test::run(returns.addDirectReturnProduct(6));
    // Moved away from cash on purpose. Otherwise the last check could not tell a fresh choice from
    // one that was never touched.
    returns.setRefundMethodValue("card");
    // The path carries the branch, so branch 2 needs a row of its own for product 6 before the
    // change.
    answer("GET", "/sell-returns/product-row/6/2", envelope(productRow(6)));
    returns.directProductSearchField()->setText("tea");
    // The change of branch keeps the customer and the lines, and clears the product search.
    test::run(returns.changeDirectLocation(2));
    EXPECT_EQ(returns.directCustomerId(), 9);
    EXPECT_EQ(returns.directCustomerNameText(), "Sara Trading");
    EXPECT_EQ(returns.directReturnItems().size(), 1);
    EXPECT_EQ(returns.directProductSearchField()->text(), "");
    EXPECT_EQ(returns.selectedRefundMethod(), "cash") << "the branch's options choose again";
}

TEST_F(PosDirectReturnTest, ChecksComeInOrderAndTheDiscountMustBeWithinTheSubTotal)
{
    // Nothing is loaded yet, so the branch is missing, and so are the customer and the lines. Only
    // the first gap is reported; each step below fills one gap and brings up the next warning.
    EXPECT_FALSE(test::run(returns.submitDirectReturn()));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "يجب اختيار الفرع"));
    start();
    EXPECT_FALSE(test::run(returns.submitDirectReturn()));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "يجب اختيار العميل"));
    returns.selectDirectCustomer({{"id", 9}, {"name", "Sara"}});
    EXPECT_FALSE(test::run(returns.submitDirectReturn()));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "يجب إضافة منتج واحد على الأقل"));

    test::run(returns.addDirectReturnProduct(6)); // 115 with tax
    struct Case {
        const char *type;
        const char *value;
        bool accepted;
    };
    // The sub-total is 115, so a fixed discount of 115 is still accepted and 116 is not; a
    // percentage may go up to 100. 1e999 is too large for a double and counts as infinite. Arabic
    // digits are read as numbers, while a thousands comma or hexadecimal is refused.
    const Case cases[] = {
        {"fixed", "-5", false}, {"fixed", "116", false}, {"percentage", "101", false}, {"percentage", "-1", false},
        // NaN made every total NaN, so that no comparison refused it and null totals were sent.
        {"fixed", "NaN", false}, {"percentage", "nan", false}, {"fixed", "Infinity", false}, {"fixed", "1e999", false},
        // What cannot be read is refused, not taken as no discount.
        {"fixed", "abc", false}, {"fixed", "1,000", false}, {"percentage", "0x10", false},
        {"fixed", "115", true}, {"fixed", "١٠", true}, {"percentage", "100", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        notices.clear();
        // The type is set before the text because a change of type can reset the field, as "none"
        // does below. An accepted return leaves customer and line in place, so the next case can
        // submit at once.
        returns.setDirectDiscountType(c.type);
        returns.directDiscountField()->setText(c.value);
        EXPECT_EQ(test::run(returns.submitDirectReturn()), c.accepted);
        EXPECT_EQ(notices.has(Kind::warningSnackbar, "warning", "قيمة الخصم غير صحيحة"), !c.accepted);
    }
    returns.setDirectDiscountType("none");
    EXPECT_EQ(returns.directDiscountField()->text(), "0");
    // One request for each of the three accepted cases; a refused discount sends nothing.
    EXPECT_EQ(requestsTo("POST", "/sell-returns").size(), 3);
    // The last accepted case was 100 %, so 115 less 115 leaves nothing to refund.
    EXPECT_FALSE(lastBody().contains("payment")) << "a refund of 0 has no payment";
}

TEST_F(PosDirectReturnTest, FreeLinesMergeByVariationButNeverWithInvoiceLines)
{
    start();
    returns.selectDirectCustomer({{"id", 9}, {"name", "Sara"}});
    // Variation 6 is given twice and becomes one line of quantity 2, in the place where it first
    // came.
    test::run(returns.addDirectReturnProducts({6, 8, 6}));
    ASSERT_EQ(returns.directReturnItems().size(), 2);
    EXPECT_EQ(returns.directReturnItems().at(0).quantity, 2);

    answer("GET", "/sales/validate-return/INV-77",
           envelope({{"id", 77}, {"invoice_no", "INV-77"}, {"contact", {{"id", 4}, {"name", "Omar"}}},
                     {"sell_lines",
                      {{{"id", 31}, {"product_id", 1006}, {"variation_id", 6}, {"name", "P6"}, {"available_quantity", 2},
                        {"unit_price", 100}, {"unit_price_inc_tax", 115}},
                       {{"id", 32}, {"product_id", 1008}, {"variation_id", 8}, {"name", "P8"}, {"available_quantity", 0},
                        {"unit_price", 20}, {"unit_price_inc_tax", 23}}}}}));
    test::run(returns.loadInvoiceToDirectReturn("INV-77"));
    ASSERT_EQ(returns.directReturnItems().size(), 2) << "the invoice's lines replace every line";
    EXPECT_EQ(returns.directCustomerId(), 4);
    EXPECT_EQ(returns.directCustomerSearchField()->text(), "Omar");

    notices.clear();
    // Lines are addressed by their position here, since a free line has no sell line id. Asking
    // for 1 where 0 is available is cut to 0 with a warning.
    returns.updateDirectReturnQuantityByIndex(1, 1);
    EXPECT_EQ(returns.directReturnItems().at(1).quantity, 0) << "nothing left of it to return";
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "quantity_exceeds_available"));
    // 5 is cut to the 2 that are left.
    returns.updateDirectReturnQuantityByIndex(0, 5);
    EXPECT_EQ(returns.directReturnItems().at(0).quantity, 2);

    // Variation 6 is already there as an invoice line, yet it is not raised: that line is bounded
    // by what was sold and is sent with its sell line id, which a free line lacks.
    test::run(returns.addDirectReturnProduct(6));
    ASSERT_EQ(returns.directReturnItems().size(), 3) << "a free line of its own";
    returns.updateDirectReturnQuantityByIndex(2, 40);
    EXPECT_EQ(returns.directReturnItems().at(2).quantity, 40) << "a free line has no bound";
    // Removes the free line of 40. The next call names a row that does not exist and must change
    // nothing. The product is then added again and starts at quantity 1.
    returns.removeDirectReturnItemAt(2);
    returns.removeDirectReturnItemAt(7);
    test::run(returns.addDirectReturnProduct(6));

    returns.setDirectTax(3);
    returns.refundNoteField()->setText(" back ");
    ASSERT_TRUE(test::run(returns.submitDirectReturn()));
    const kit::Json body = lastBody();
    // The keys are gathered in the order of the body, so the check covers their order as well as
    // their presence. No discount key is among them, as no discount was set.
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"location_id", "contact_id", "products", "invoice_no", "transaction_date", "tax_id",
                                              "tax_amount", "total_before_tax", "final_total", "payment"}));
    EXPECT_EQ(body.at("invoice_no"), "INV-77");
    // The invoice is named by its number only, even though its id 77 is known.
    EXPECT_FALSE(body.contains("transaction_id"));
    ASSERT_EQ(body.at("products").size(), 2) << "the line at 0 stays out";
    // The invoice line is sent with its sell line id, the free line without one but with its price
    // before tax.
    EXPECT_EQ(body.at("products").at(0).at("sell_line_id"), 31);
    EXPECT_EQ(body.at("products").at(0).at("quantity"), 2.0);
    EXPECT_FALSE(body.at("products").at(1).contains("sell_line_id"));
    EXPECT_EQ(body.at("products").at(1).at("unit_price"), 100.0);
    // S = 2 × 115 + 115 = 345, O = 345 × 15 % = 51.75, F = 396.75.
    EXPECT_DOUBLE_EQ(body.at("final_total").get<double>(), 396.75);
    // 2 × 100 of the invoice line and 100 of the free line, without tax.
    EXPECT_DOUBLE_EQ(body.at("total_before_tax").get<double>(), 300);
    EXPECT_EQ(body.at("payment").at(0).at("note"), "back");
    // The branch's default account for cash.
    EXPECT_EQ(body.at("payment").at(0).at("account_id"), 11);
}

TEST_F(PosDirectReturnTest, AnOlderSearchsSlowReplyIsDropped)
{
    start();
    // The reply names its product after the term asked for, so the result list tells which search
    // filled it. The older search "te" is answered 400 ms late, "tea" at once.
    server.on("GET", "/api/pos/v1/products/suggestion", [](const test::RecordedRequest &request) {
        const QString term = QUrlQuery(request.query).queryItemValue(QStringLiteral("term"));
        test::ScriptedReply reply;
        reply.delayMs = term == QLatin1String("te") ? 400 : 0;
        reply.body = kit::dumpJson({{"success", true}, {"data", {{{"variation_id", 6}, {"name", term.toStdString()}}}}});
        return reply;
    });
    // The task runs as soon as it is called, up to its first wait, so the request for "te" is on
    // its way before the search for "tea" begins.
    QCoro::Task<void> slow = returns.searchProductsForDirectReturn("te");
    test::run(returns.searchProductsForDirectReturn(" tea "));
    // The late reply has to arrive before the list is checked; without this wait the test would
    // pass even if the reply overwrote the list.
    test::run(std::move(slow));
    ASSERT_EQ(returns.directProductResults().size(), 1);
    EXPECT_EQ(returns.directProductResults().first().toMap().value("name").toString(), "tea");
    EXPECT_EQ(QUrlQuery(requestsTo("GET", "/products/suggestion").last().query).queryItemValue("per_page"), "20");

    // A variation id sent as text is accepted. Choosing the product adds a line and empties the
    // result list.
    test::run(returns.selectDirectReturnProduct({{"variation_id", "6"}}));
    EXPECT_EQ(returns.directReturnItems().size(), 1);
    EXPECT_TRUE(returns.directProductResults().isEmpty());
    // Text that is no number gives no variation to ask the server for, so the user gets a warning.
    test::run(returns.selectDirectReturnProduct({{"variation_id", "six"}}));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "تعذر تحديد المتغير للمنتج"));
}

} // namespace
