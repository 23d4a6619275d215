/*
 * Checks how the sales list filters, reloads, opens a sale and takes a payment, against scripted
 * server answers. The fixture loads four sales into the controller's history, then hands that
 * history to the model of visible rows and the controller to the chip actions, so a filter written
 * on the history is seen by both. Tests of one sale script its answer, load it, and read the
 * selected sale back through the details view and the receipt builders, whose figures must agree.
 * The payment tests build on the same fixture and open the payment form on one of the listed
 * sales. Order matters throughout: an answer has to be scripted before the call that asks for it.
 */
#include "app/modules/pos/sale/controllers/history/pos_visible_sales.h"
#include "app/modules/pos/returns/controllers/pos_sale_actions.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/printing/controllers/pos_receipt_view_state.h"
#include "app/modules/pos/returns/controllers/pos_sale_payment_form.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"
#include "app/core/localization/my_translation.h"
#include "app/core/printing/print_lines_support.h"
#include "app/core/functions/number_format.h"
#include "app/data/models/pos/pos_json.h"
#include "kit/decimal.h"
#include "support/pos_fixture.h"

#include <array>
#include <gtest/gtest.h>
#include <QRegularExpression>
#include <random>

namespace {

using feedback::Kind;

TEST(PosSalesListDates, DayBoundsRollOverLikeTheServerReadsThem)
{
    // Parts out of range carry over instead of being refused: February 2025 has 28 days, so the
    // 30th is 2 March, month 13 is January of the next year, and day 00 is the last day of the
    // month before. The hour 24:00 moves on to the next day, while 23:59:59.5 stays on its own.
    // Text that does not fit, such as a month and day of one digit, gives no day at all.
    const QPair<const char *, std::optional<QDate>> cases[] = {
        {"2025-03-01", QDate(2025, 3, 1)},
        {"2025-02-30", QDate(2025, 3, 2)},
        {"2025-13-01", QDate(2026, 1, 1)},
        {"2025-03-00", QDate(2025, 2, 28)},
        {"20250301", QDate(2025, 3, 1)},
        {"2025-03-01T23:59:59.5", QDate(2025, 3, 1)},
        {"2025-03-01 24:00", QDate(2025, 3, 2)},
        {"2025-03-01T10:00Z", QDate(2025, 3, 1)},
        {"2025-3-1", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, day] : cases)
        EXPECT_EQ(pos::lenientIsoDay(QString::fromLatin1(text)), day) << text;
}

TEST(PosSalesListMenu, AddPaymentOnlyForDueOrPartialSales)
{
    // The lists are compared whole, so the order of the entries is held as well as their presence:
    // the payment entry comes right after the details.
    const QStringList withPayment{"view_details", "add_payment", "process_return", "print_cashier_receipt"};
    const QStringList withoutPayment{"view_details", "process_return", "print_cashier_receipt"};
    // "Partial" shows that letter case does not count, and "overdue" that the status is matched as
    // a whole word, not by the "due" inside it. An unknown or empty status leaves the payment
    // entry out.
    const QPair<QString, QStringList> cases[] = {
        {"due", withPayment}, {"Partial", withPayment}, {"paid", withoutPayment}, {"overdue", withoutPayment}, {"", withoutPayment},
    };
    for (const auto &[status, entries] : cases)
        EXPECT_EQ(PosVisibleSalesModel::menuEntries(status), entries) << status.toStdString();
}

// A sale as the list sends it. Without a contact the key is still there, holding null, so sale 3
// of the fixture also covers a sale with no customer to search in.
kit::Json saleJson(qint64 id, const char *invoice, const char *status, const char *payment, const char *date,
                   const kit::Json &contact = nullptr)
{
    return {{"id", id}, {"invoice_no", invoice}, {"status", status}, {"payment_status", payment}, {"transaction_date", date},
            {"final_total", 100}, {"contact", contact}};
}

// Four sales picked so that each filter splits them differently: two stand minutes from midnight,
// the letter case of the statuses varies, and "05" turns up in an invoice number, a mobile and a
// name.
class PosSalesListTest : public test::PosFixture
{
protected:
    PosSalesListTest()
    {
        answer("GET", "/sales",
               {{"success", true},
                {"data",
                 {saleJson(1, "INV-0051", "final", "paid", "2025-03-01 23:50:00", {{"id", 2}, {"name", "Sara"}, {"mobile", "0550001"}}),
                  saleJson(2, "INV-0052", "draft", "due", "2025-03-02 08:00:00", {{"id", 3}, {"name", "Omar"}}),
                  saleJson(3, "INV-0100", "Final", "Partial", "2025-03-03 00:05:00"),
                  saleJson(4, "INV-0101", "final", "overdue", "2025-02-27 12:00:00", {{"id", 4}, {"name", "Lina 05"}})}}});
        // Run to its end here, so every test starts with the list already filled.
        test::run(sales.history()->loadSalesList(true));
        visible.setHistory(sales.history());
        actions.setHistory(&sales);
        // Taken after the first load, so that reloads() counts just what a test itself sets off.
        requestsBefore = requestsTo("GET", "/sales").size();
    }
    // The ids in row order, so comparing them checks the order of the rows too.
    QList<qint64> visibleIds() const
    {
        QList<qint64> ids;
        for (int row = 0; row < visible.count(); ++row)
            ids << visible.saleAt(row)->id;
        return ids;
    }
    int reloads() const { return int(requestsTo("GET", "/sales").size()) - requestsBefore; }

    // Declared before the controller, so the clock is already in place when the controller is
    // built.
    test::VirtualTime time; // 2026-01-01 09:00
    // Declared before the model and the actions, which are given pointers to it or its history:
    // members go in reverse order, so those two are destroyed first.
    PosSaleController sales{kit::Container::instance()};
    PosVisibleSalesModel visible;
    PosSaleActions actions;
    int requestsBefore = 0;
};

TEST_F(PosSalesListTest, VisibleSalesFollowTheSearchTextAndTheFilters)
{
    ASSERT_EQ(sales.history()->salesList().size(), 4);
    struct Case {
        const char *search, *status, *payment, *from, *to;
        QList<qint64> ids;
    };
    // "05" finds sale 1 by INV-0051, sale 2 by INV-0052 and sale 4 by the name "Lina 05"; INV-0100
    // does not hold it. In the case from 2025-02-30 to 2025-03-02 both bounds mean 2 March, which
    // keeps sale 2 at 08:00 and drops sale 3, five minutes into 3 March. The last case shows that
    // the filters narrow each other: "inv-01" leaves sales 3 and 4, and "overdue" leaves 4.
    const Case cases[] = {
        {"", "", "", "", "", {1, 2, 3, 4}},
        {"05", "", "", "", "", {1, 2, 4}},          // invoice number, mobile or name
        {" SARA ", "", "", "", "", {1}},
        {"0550", "", "", "", "", {1}},
        {"", "final", "", "", "", {1, 3, 4}},       // any letter case
        {"", "", "partial", "", "", {3}},
        {"", "", "", "2025-03-02", "", {2, 3}},     // the whole day, whatever the hour
        {"", "", "", "", "2025-03-01", {1, 4}},
        {"", "", "", "2025-02-30", "2025-03-02", {2}}, // 2 March
        {"", "", "", "abc", "", {1, 2, 3, 4}},      // no bound
        {"inv-01", "final", "overdue", "", "", {4}},
    };
    // Each pass writes all five filters, the empty ones too, so nothing is left over from the case
    // before.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.search) + "|" + c.status + "|" + c.payment + "|" + c.from + "|" + c.to);
        sales.history()->setSalesSearchText(QString::fromLatin1(c.search));
        sales.history()->setStatusFilterText(QString::fromLatin1(c.status));
        sales.history()->setPaymentStatusFilterText(QString::fromLatin1(c.payment));
        sales.history()->setStartDateFilterText(QString::fromLatin1(c.from));
        sales.history()->setEndDateFilterText(QString::fromLatin1(c.to));
        EXPECT_EQ(visibleIds(), c.ids);
    }
    // Writing the filters on the history narrows the rows already held. Reloading belongs to the
    // chip actions, which the next test counts.
    EXPECT_EQ(reloads(), 0) << "the local pass asks the server for nothing";
}

TEST_F(PosSalesListTest, ChipsToggleOneFilterEachAndReload)
{
    // Five calls up to showAll() reload the list once each: final on, paid on, final off, due on,
    // and all cleared. That is the 5 waited for below.
    actions.toggleStatus("final");
    actions.togglePaymentStatus("paid");
    EXPECT_EQ(sales.history()->statusFilter(), "final");
    EXPECT_EQ(sales.history()->paymentStatusFilter(), "paid");
    EXPECT_TRUE(actions.hasActiveFilters());
    actions.toggleStatus("final");
    EXPECT_FALSE(sales.history()->statusFilter()) << "a second tap turns it off";
    // Another value of the same filter takes the place of the one set, where the same value again
    // would have turned it off.
    actions.togglePaymentStatus("due");
    EXPECT_EQ(sales.history()->paymentStatusFilter(), "due");
    actions.showAll();
    EXPECT_FALSE(sales.history()->paymentStatusFilter());
    // The actions do not hand back a task to run, so the test waits for the requests to reach the
    // server before it counts them.
    EXPECT_TRUE(waitUntil([&] { return reloads() == 5; })) << reloads();

    // The dialog writes at once; its bounds are trimmed and blank is none.
    actions.setStartDate("  2025-03-01 ");
    actions.setEndDate("   ");
    EXPECT_EQ(sales.history()->startDateFilter(), "2025-03-01");
    EXPECT_FALSE(sales.history()->endDateFilter());
    EXPECT_EQ(reloads(), 5) << "Cancel keeps the bound and does not reload";

    // The search text is matched on the rows already held, so dropping its chip needs no request.
    // Dropping the date chip further down does reload, which makes 6.
    sales.history()->setSalesSearchText("sara");
    actions.removeFilter("search");
    EXPECT_EQ(sales.history()->salesSearchText(), "");
    EXPECT_EQ(reloads(), 5) << "deleting the search chip does not reload";
    actions.removeFilter("from");
    EXPECT_FALSE(sales.history()->startDateFilter());
    EXPECT_TRUE(waitUntil([&] { return reloads() == 6; })) << reloads();

    sales.history()->setSalesSearchText("x");
    // The seventh reload comes from this chip and the eighth from clearAll(), started without
    // waiting for the seventh.
    actions.toggleStatus("draft");
    actions.clearAll();
    EXPECT_FALSE(actions.hasActiveFilters());
    EXPECT_TRUE(waitUntil([&] { return reloads() == 8; })) << reloads();
    // The two reloads run side by side and may reach the server in either order.
    const auto sent = requestsTo("GET", "/sales");
    const QStringList lastTwo{sent.at(sent.size() - 2).query, sent.last().query};
    // The list is searched for a whole query, not for a part of one, so a request still carrying
    // the draft status or the search text would not match. One of the two has to be the plain
    // first page that clearAll() asks for.
    EXPECT_TRUE(lastTwo.contains("page=1&location_id=1&per_page=20")) << lastTwo.join(" | ").toStdString();
}

// A line of 10 sold with an add-on of 15: the sale details and the on-screen receipt show the
// add-on under its line, so what they list adds up to the subtotal of 25.
TEST_F(PosSalesListTest, SaleDetailsAndTheReceiptShowEachAddOnUnderItsLine)
{
    // The line total of 10 leaves out the add-on's 15, so a view that listed the line alone would
    // fall short of the 25 before tax.
    answer("GET", "/sales/8",
           envelope({{"id", 8}, {"invoice_no", "INV-0108"}, {"status", "final"}, {"final_total", 26}, {"total_before_tax", 25},
                     {"sell_lines",
                      {{{"product", {{"name", "Burger"}}}, {"quantity", 1}, {"unit_price_inc_tax", 10}, {"line_total", 10},
                        {"modifiers", {{{"name", "Cheese"}, {"quantity", 1}, {"unit_price_inc_tax", 15}, {"line_total", 15}}}}}}}}));
    test::run(sales.history()->loadSaleDetails(8));
    ASSERT_TRUE(sales.history()->selectedSale());

    const QVariantList details = actions.selectedSaleView().value("lines").toList();
    ASSERT_EQ(details.size(), 1);
    const QVariantList detailAddOns = details[0].toMap().value("addOns").toList();
    ASSERT_EQ(detailAddOns.size(), 1);
    EXPECT_EQ(detailAddOns[0].toMap().value("name"), "Cheese");
    // Compared with the subtotal the view itself shows, not with a fixed 25: what matters is that
    // the figures listed add up to the one beneath them.
    EXPECT_DOUBLE_EQ(details[0].toMap().value("lineTotal").toDouble() + detailAddOns[0].toMap().value("lineTotal").toDouble(),
                     actions.selectedSaleView().value("subtotal").toDouble());

    const QVariantMap receipt = PosReceiptViewState::build(*sales.history()->selectedSale(), {});
    const QVariantList lines = receipt.value("lines").toList();
    ASSERT_EQ(lines.size(), 1);
    const QVariantList receiptAddOns = lines[0].toMap().value("addOns").toList();
    ASSERT_EQ(receiptAddOns.size(), 1);
    EXPECT_EQ(receiptAddOns[0].toMap().value("name"), "Cheese");
    EXPECT_EQ(receiptAddOns[0].toMap().value("total"), "15.00");
    EXPECT_DOUBLE_EQ(lines[0].toMap().value("total").toDouble() + receiptAddOns[0].toMap().value("total").toDouble(),
                     receipt.value("subTotal").toDouble());
}

// The sale details show the discount the invoice took: for a percentage discount that is its
// share of the lines, not the percentage as the server sent it.
TEST_F(PosSalesListTest, SaleDetailsShowTheDiscountTakenNotThePercentage)
{
    answer("GET", "/sales/9",
           envelope({{"id", 9}, {"invoice_no", "INV-0109"}, {"status", "final"}, {"final_total", 32.67}, {"discount_type", "percentage"},
                     {"discount_amount", 10},
                     {"sell_lines", {{{"product", {{"name", "Tea"}}}, {"quantity", 1}, {"unit_price_inc_tax", 36.3}, {"line_total", 36.3}}}}}));
    test::run(sales.history()->loadSaleDetails(9));
    ASSERT_TRUE(sales.history()->selectedSale());
    // 10 % of 36.30 is 3.63, and 36.30 - 3.63 is the final total of 32.67. Showing the field as
    // sent would give 10.
    EXPECT_NEAR(actions.selectedSaleView().value("discount").toDouble(), 3.63, 1e-9);
}

// 36.30 of tea at 15 % less 3.63 with tax: the discount's part without tax is 3.16 and the sale
// comes to 32.67. As this till sends it (the total before tax is the subtotal of 31.57, the tax
// 4.26 after the discount) and as it was sent before (the total before tax after the discount,
// 28.41), the sale details and the on-screen receipt read top down as they add up.
TEST_F(PosSalesListTest, TheSaleDetailsAndTheReceiptOfADiscountedSaleAddUpAsShown)
{
    // Both forms must read alike: 31.57 - 3.16 + 4.26 = 32.67. With 28.41 sent, the discount is
    // already out of the total before tax, so showing that as the subtotal would take the discount
    // off twice. The line total of 31.57 is the same in both.
    for (const double beforeTax : {31.57, 28.41}) {
        SCOPED_TRACE(beforeTax);
        answer("GET", "/sales/10",
               envelope({{"id", 10}, {"invoice_no", "INV-0110"}, {"status", "final"}, {"final_total", 32.67}, {"total_before_tax", beforeTax},
                         {"tax_amount", 4.26}, {"discount_type", "fixed"}, {"discount_amount", 3.63},
                         {"sell_lines", {{{"product", {{"name", "Tea"}}}, {"quantity", 1}, {"unit_price_inc_tax", 36.3}, {"line_total", 31.57}}}}}));
        test::run(sales.history()->loadSaleDetails(10));
        ASSERT_TRUE(sales.history()->selectedSale());

        const QVariantMap details = actions.selectedSaleView();
        EXPECT_NEAR(details.value("subtotal").toDouble(), 31.57, 1e-9);
        EXPECT_NEAR(details.value("discount").toDouble(), 3.16, 1e-9);
        EXPECT_NEAR(details.value("tax").toDouble(), 4.26, 1e-9);
        EXPECT_NEAR(details.value("total").toDouble(), 32.67, 1e-9);

        const QVariantMap receipt = PosReceiptViewState::build(*sales.history()->selectedSale(), {});
        EXPECT_EQ(receipt.value("subTotal"), "31.57");
        // The two marks around the figure are Unicode's left-to-right isolate and its end. They
        // keep the minus sign in front of the digits when the text around them runs right to left.
        EXPECT_EQ(receipt.value("discount").toString(), QStringLiteral("\u2066-3.16\u2069"));
        EXPECT_EQ(receipt.value("tax"), "4.26");
        EXPECT_EQ(receipt.value("total"), "32.67");
    }
}

// Generated sales (fixed seed), whole and weighed quantities, prices with tax at 15 %, add-ons:
// every line of the sale details and of the on-screen receipt reads quantity x unit price = its
// total as shown, the quantity as the cart kept it ("3", "0.125", never "3.0") and the price and
// total both with tax. The issue's own sale first: 3 x 11.50, 0.125 x 5.75 and 2 x 11.50.
TEST_F(PosSalesListTest, EachLineOfASaleReadsQuantityTimesPriceIsItsTotal)
{
    // The fixed seed gives the same sales on each run with one standard library. The standard does
    // not lay down how uniform_int_distribution draws its numbers, so another library may generate
    // other sales.
    std::mt19937 random(60);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto shown = [](const QString &text) { return kit::Decimal::fromText(text).value(); };
    // Multiplies the figures as a reader sees them, in decimals, and rounds to cents at the end:
    // 5.75 x 0.125 is 0.71875, shown as 0.72. Working from the shown texts catches a total that
    // was rounded from some other, hidden price.
    const auto reads = [&](const QString &quantity, const QString &price, const QString &total) {
        EXPECT_FALSE(quantity.endsWith(QStringLiteral(".0"))) << quantity.toStdString();
        EXPECT_EQ(shown(price).times(shown(quantity)).rounded(2), shown(total))
            << quantity.toStdString() << " x " << price.toStdString() << " = " << total.toStdString();
    };
    for (int n = 0; n < 40; ++n) {
        kit::Json lines = kit::Json::array();
        QList<double> quantities;
        for (int l = 0, count = n == 0 ? 3 : pick(1, 4); l < count; ++l) {
            // The first sale has its three fixed quantities. After that half the lines are whole,
            // 1 to 9, and half are weighed, from 0.001 to 4.000 in steps of a thousandth.
            const double quantity = n == 0 ? std::array{3.0, 0.125, 2.0}[l] : pick(0, 1) ? pick(1, 9) : pick(1, 4000) / 1000.0;
            const double base = n == 0 ? std::array{10.0, 5.0, 10.0}[l] : pick(1, 50000) / 100.0;
            // Rounded to cents, as a price is shown: 5.00 becomes 5.75 and 10.00 becomes 11.50.
            const double priceIncTax = kit::Decimal::cents(base * 1.15).toDouble();
            // The line total is sent without tax, 3 x 10.00 = 30.00 for the first line, while the
            // views must show 34.50. A view that passed the sent total through would fail.
            kit::Json line = {{"product", {{"name", "P"}}}, {"quantity", quantity}, {"unit_price", base},
                              {"unit_price_inc_tax", priceIncTax}, {"line_total", quantity * base}};
            // About one line in four has an add-on. Its total is sent as 0, so the total shown has
            // to come from its quantity and price.
            if (pick(0, 3) == 0)
                line["modifiers"] = {{{"name", "Add-on"}, {"quantity", quantity}, {"unit_price_inc_tax", pick(1, 500) / 100.0},
                                      {"line_total", 0}}};
            lines.push_back(line);
            quantities << quantity;
        }
        const int id = 20 + n;
        answer("GET", QStringLiteral("/sales/%1").arg(id), envelope({{"id", id}, {"invoice_no", "INV"}, {"status", "final"}, {"sell_lines", lines}}));
        test::run(sales.history()->loadSaleDetails(id));
        ASSERT_TRUE(sales.history()->selectedSale());
        // Prints the generated lines with any failure below, so the sale at fault can be read
        // without running the generator again.
        SCOPED_TRACE(kit::dumpJson(lines).toStdString());

        const QVariantList details = actions.selectedSaleView().value("lines").toList();
        const QVariantList receipt = PosReceiptViewState::build(*sales.history()->selectedSale(), {}).value("lines").toList();
        // Both sizes are checked before the loop, which reads the details, the receipt and the
        // quantities by one index.
        ASSERT_EQ(details.size(), quantities.size());
        ASSERT_EQ(receipt.size(), quantities.size());
        for (qsizetype i = 0; i < details.size(); ++i) {
            const QVariantMap line = details[i].toMap();
            // Compared as decimals, so "3" equals the 3.0 put in; how the text is written is
            // checked by reads().
            EXPECT_EQ(kit::Decimal::fromText(line.value("quantityText").toString()), kit::Decimal::fromDouble(quantities[i])) << "as the cart kept it";
            reads(line.value("quantityText").toString(), NumberFormat::fixed2(line.value("unitPrice").toDouble()),
                  NumberFormat::fixed2(line.value("lineTotal").toDouble()));
            for (const QVariant &addOn : line.value("addOns").toList())
                reads(addOn.toMap().value("quantityText").toString(), NumberFormat::fixed2(addOn.toMap().value("unitPrice").toDouble()),
                      NumberFormat::fixed2(addOn.toMap().value("lineTotal").toDouble()));
            const QVariantMap printed = receipt[i].toMap();
            EXPECT_EQ(printed.value("qty"), line.value("quantityText")) << "the on-screen receipt reads the same quantity";
            reads(printed.value("qty").toString(), printed.value("price").toString(), printed.value("total").toString());
        }
        if (n == 0) {
            const auto text = [&](int i) {
                const QVariantMap line = details[i].toMap();
                return line.value("quantityText").toString() + " x " + NumberFormat::fixed2(line.value("unitPrice").toDouble()) + " = "
                       + NumberFormat::fixed2(line.value("lineTotal").toDouble());
            };
            EXPECT_EQ(text(0), "3 x 11.50 = 34.50");
            EXPECT_EQ(text(1), "0.125 x 5.75 = 0.72");
            EXPECT_EQ(text(2), "2 x 11.50 = 23.00");
        }
        // Stops at the first sale that fails, so one mistake is not reported again for the sales
        // after it.
        if (HasFailure())
            break;
    }
}

// Stored sales as the server sends them (its figures as texts of four decimals), with and
// without shipping, with and without their lines: the sale details, the on-screen receipt and
// the full receipt in both layouts read subtotal - discount + tax + shipping = total, each
// figure as shown. The invoice discount takes from the goods, not the shipping (10 % of 115
// with 5 of shipping is 11.50); a sale without lines takes its discount from its own totals.
TEST_F(PosSalesListTest, AStoredSalesTotalsAddUpWithShippingAndWithoutLines)
{
    // Keeps digits and the point, so direction marks, spaces and the minus of the discount fall
    // away: "-11.50" reads as 11.50. That is why the expected blocks below list the discount
    // without a sign.
    const auto figure = [](QString text) {
        text.remove(QRegularExpression(QStringLiteral("[^0-9.]")));
        return kit::Decimal::fromText(text).value_or(kit::Decimal());
    };
    struct Case {
        const char *name;
        kit::Json sale;
        QStringList block;  // subtotal, discount, tax, shipping, total
    };
    const kit::Json goods = {{{"product", {{"name", "Tea"}}}, {"quantity", "1.0000"}, {"unit_price_inc_tax", "115.0000"}}};
    const kit::Json halves = {{{"product", {{"name", "Tea"}}}, {"quantity", "2.0000"}, {"unit_price_inc_tax", "25.0000"}}};
    const kit::Json percent10 = {{"discount_type", "percentage"}, {"discount_amount", "10.0000"}};
    const kit::Json fixed10 = {{"discount_type", "fixed"}, {"discount_amount", "10.0000"}};
    // Builds a sale from its discount and totals. A null tax or null lines leaves the key out
    // altogether, which is not the same as sending "0.0000" or an empty list.
    const auto sale = [](kit::Json discount, const char *beforeTax, const char *tax, const char *shipping, const char *total, kit::Json lines) {
        kit::Json json = std::move(discount);
        json.update({{"total_before_tax", beforeTax}, {"shipping_charges", shipping}, {"final_total", total}});
        if (tax)
            json["tax_amount"] = tax;
        if (!lines.is_null())
            json["sell_lines"] = std::move(lines);
        return json;
    };
    // Traced through: 115.00 - 11.50 + 0.00 + 5.00 = 108.50, and with tax 100.00 - 10.00 + 13.50 +
    // 7.50 = 111.00. In the last case the missing tax is 120.00 - 100.00 - 5.00 = 15.00. Most
    // cases come in pairs, with and without lines, that expect the same block, so a listed sale
    // and its full details cannot disagree.
    const Case cases[] = {
        {"10 % off 115 with shipping 5", sale(percent10, "115.0000", "0.0000", "5.0000", "108.5000", goods), {"115.00", "11.50", "0.00", "5.00", "108.50"}},
        {"the same listed without its lines", sale(percent10, "115.0000", "0.0000", "5.0000", "108.5000", nullptr),
         {"115.00", "11.50", "0.00", "5.00", "108.50"}},
        {"10 off 50 with shipping 10", sale(fixed10, "50.0000", "0.0000", "10.0000", "50.0000", halves), {"50.00", "10.00", "0.00", "10.00", "50.00"}},
        {"the same without its lines", sale(fixed10, "50.0000", "0.0000", "10.0000", "50.0000", nullptr), {"50.00", "10.00", "0.00", "10.00", "50.00"}},
        {"10 % off 115 without shipping or lines", sale(percent10, "115.0000", "0.0000", "0.0000", "103.5000", nullptr),
         {"115.00", "11.50", "0.00", "0.00", "103.50"}},
        // 100.00 at 15 % less 10 % (11.50 with tax, 10.00 of it without), then 7.50 of shipping.
        {"taxed, 10 % off, shipping 7.50", sale(percent10, "100.0000", "13.5000", "7.5000", "111.0000", goods),
         {"100.00", "10.00", "13.50", "7.50", "111.00"}},
        {"the same without its lines", sale(percent10, "100.0000", "13.5000", "7.5000", "111.0000", nullptr), {"100.00", "10.00", "13.50", "7.50", "111.00"}},
        // No tax sent: the tax is what the total holds beyond the goods and the shipping.
        {"no discount, the tax read from the totals", sale(kit::Json::object(), "100.0000", nullptr, "5.0000", "120.0000", nullptr),
         {"100.00", "0.00", "15.00", "5.00", "120.00"}},
    };
    int id = 60;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kit::Json json = c.sale;
        // Each case gets an id of its own, so the sale loaded is the one just scripted and not
        // that of the case before.
        json.update({{"id", ++id}, {"invoice_no", "INV"}, {"status", "final"}});
        answer("GET", QStringLiteral("/sales/%1").arg(id), envelope(json));
        test::run(sales.history()->loadSaleDetails(id));
        ASSERT_TRUE(sales.history()->selectedSale());

        // The details give plain numbers and the receipt gives texts. Both are brought to two
        // decimals here, so all the views are compared with one and the same block.
        const QVariantMap details = actions.selectedSaleView();
        QStringList shown;
        for (const char *key : {"subtotal", "discount", "tax", "shipping", "total"})
            shown << NumberFormat::fixed2(details.value(QString::fromLatin1(key)).toDouble());
        EXPECT_EQ(shown, c.block) << "the sale details";

        const QVariantMap receipt = PosReceiptViewState::build(*sales.history()->selectedSale(), {});
        shown.clear();
        for (const char *key : {"subTotal", "discount", "tax", "shipping", "total"})
            shown << NumberFormat::fixed2(figure(receipt.value(QString::fromLatin1(key)).toString()).toDouble());
        EXPECT_EQ(shown, c.block) << "the on-screen receipt";

        for (const bool bilingual : {false, true}) {
            SCOPED_TRACE(bilingual ? "full receipt, bilingual" : "full receipt, Arabic");
            HighFidelityReceiptParams params;
            params.sale = *sales.history()->selectedSale();
            params.templateMode = bilingual ? QStringLiteral("arabic_english") : QStringLiteral("arabic");
            const QStringList printed = printtest::texts(HighFidelityReceiptTemplate::build(params, 58));
            // Finds a printed figure by its label. In the bilingual layout the label is a text of
            // its own and the figure is the text after it; in the Arabic one both share a text,
            // and the figure is what follows the label and its colon.
            const auto row = [&](const char *key, const char *arabic) {
                const QString label = bilingual ? QString::fromUtf8(arabic) : MyTranslation::tr(QString::fromLatin1(key)) + QStringLiteral(":  ");
                // Stops one short of the end, because the bilingual layout reads the text after
                // the label.
                for (qsizetype i = 0; i + 1 < printed.size(); ++i) {
                    if (bilingual ? printed[i] == label : printed[i].startsWith(label))
                        return NumberFormat::fixed2(figure(bilingual ? printed[i + 1] : printed[i].mid(label.size())).toDouble());
                }
                // A row that was not printed counts as zero, as the block writes it, so a receipt
                // may leave out a shipping or discount of nothing.
                return QStringLiteral("0.00");
            };
            EXPECT_EQ((QStringList{row("total_before_tax", "المجموع بدون الضريبة"), row("total_discount", "الخصم"), row("vat_tax", "الضريبة"),
                                   row("shipping", "الشحن"), row("grand_total_inc_tax", "الإجمالي شامل الضريبة")}),
                      c.block);
        }
        // Checks the expected figures themselves, in exact decimals. Since every view was compared
        // with this block, a mistyped case cannot pass as a sum that holds.
        const auto at = [&](int i) { return kit::Decimal::fromText(c.block[i]).value(); };
        EXPECT_EQ(at(0) - at(1) + at(2) + at(3), at(4)) << "the block adds up";
    }
}

// Adds what the payment dialog asks for: the details of sale 2, the accounts for each method, and
// the answer to a payment. The base constructor has already loaded the list by then.
class PosSalePaymentTest : public PosSalesListTest
{
protected:
    PosSalePaymentTest()
    {
        // What is left to pay comes to 100 - 60 = 40; the line of 30 marked as a return counts
        // neither way. The status "partial" differs on purpose from the "due" in the list, so a
        // test can tell which of the two the form shows.
        answer("GET", "/sales/2",
               envelope({{"id", 2}, {"invoice_no", "INV-0052"}, {"payment_status", "partial"}, {"final_total", 100},
                         {"payment_lines", {{{"amount", 60}, {"is_return", 0}}, {{"amount", 30}, {"is_return", 1}}}}}));
        // Cash has a default account and card has none, so both ways of choosing a method are
        // covered. The default is sent as the text "11", yet the form holds it as the number 11.
        answer("GET", "/payments/options",
               envelope({{"accounts_by_method", {{"cash", {{{"id", 11}, {"name", "Drawer"}}}}, {"card", {{{"id", 12}, {"name", "Bank"}}}}}},
                         {"default_accounts", {{"cash", "11"}}}}));
        answer("POST", "/sales/2/payments", envelope({{"id", 500}, {"amount", 40}}));
    }
    void open()
    {
        // Index 1 is sale 2, the one whose details and payments are scripted above.
        test::run(form.prepare(&sales, sales.history()->salesList().at(1)));
        ASSERT_TRUE(form.ready());
    }
    PosSalePaymentForm form;
};

TEST_F(PosSalePaymentTest, TheRemainderIsProposedAndTheBodyKeepsItsOrder)
{
    open();
    EXPECT_EQ(form.paymentStatus(), "partial") << "the details just loaded";
    EXPECT_EQ(form.amountField()->text(), "40.00");
    EXPECT_EQ(form.method(), "cash");
    EXPECT_EQ(form.accountId(), 11);

    // Changing the method drops the drawer account of cash. Keeping it would book a card payment
    // to account 11.
    form.chooseMethod("card");
    EXPECT_FALSE(form.accountId()) << "card has no default account at this location";
    form.chooseAccount(12);
    // A note of blanks is left out of the body altogether, as the first body below shows; a real
    // one is sent trimmed.
    form.noteField()->setText("  ");
    EXPECT_EQ(form.body(500, pos::now()), kit::parseJson(R"({"amount": 500.0, "method": "card", "account_id": 12,
        "paid_on": "2026-01-01T09:00:00.000"})"));
    form.noteField()->setText(" second half ");
    // Going back to cash brings its default account 11 back without choosing it again.
    form.chooseMethod("cash");
    EXPECT_EQ(form.body(40, pos::now()), kit::parseJson(R"({"amount": 40.0, "method": "cash", "account_id": 11,
        "paid_on": "2026-01-01T09:00:00.000", "note": "second half"})"));
}

TEST_F(PosSalePaymentTest, AmountsNotAboveZeroAreRefusedAndSaveIsHeldWhileSending)
{
    open();
    // "Infinity" and "1e999" were above 0 and went out as "amount": null.
    for (const char *amount : {"", "0", "-5", "abc", "NaN", "Infinity", "1e999", "1e13"}) {
        // Cleared for each amount, so each has to raise the warning by itself and cannot pass on
        // the one before. "1e13" is a finite number above zero and is still refused, so there is
        // an upper limit as well.
        notices.clear();
        form.amountField()->setText(QString::fromLatin1(amount));
        EXPECT_FALSE(test::run(form.save())) << amount;
        EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "أدخل مبلغًا صحيحًا"));
    }
    EXPECT_TRUE(requestsTo("POST", "/sales/2/payments").isEmpty());

    // The delay keeps the first payment on its way long enough for a second press to meet it.
    test::ScriptedReply slow;
    slow.delayMs = 300;
    slow.body = kit::dumpJson(envelope({{"id", 500}}));
    server.on("POST", "/api/pos/v1/sales/2/payments", slow);
    bool closed = false;
    QObject::connect(&form, &PosSalePaymentForm::closeRequested, [&] { closed = true; });
    form.amountField()->setText("40");
    const int before = reloads();
    // A QCoro task starts at once and runs to its first wait, so the form is already saving when
    // the next line looks, before the task is run to its end.
    QCoro::Task<bool> first = form.save();
    EXPECT_TRUE(form.saving());
    // The second press comes back false without sending, which the single POST counted below
    // confirms. The first one is finished after it and still succeeds.
    EXPECT_FALSE(test::run(form.save())) << "a second press while sending";
    EXPECT_TRUE(test::run(std::move(first)));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form.saving());
    EXPECT_EQ(requestsTo("POST", "/sales/2/payments").size(), 1);
    EXPECT_EQ(reloads(), before + 1) << "the list reloads before the message";
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "تمت إضافة الدفعة بنجاح"));

    // The same form saves again, now with a refusal. The flag is reset first, since the earlier
    // success had set it.
    answer("POST", "/sales/2/payments", {{"success", false}}, 422);
    closed = false;
    EXPECT_FALSE(test::run(form.save()));
    EXPECT_FALSE(closed) << "the dialog stays open";
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "StatusRequest.failure"));
}

} // namespace
