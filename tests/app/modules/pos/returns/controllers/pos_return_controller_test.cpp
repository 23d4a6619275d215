/*
 * Checks the return of an invoice's lines, the refund that goes with it and the list of earlier
 * returns, using one controller against scripted replies. A test registers its replies, calls
 * validateReturn() to load the invoice and the payment options, sets quantities by line id, and
 * lets processReturn() post the body that is then compared. Looking the invoice up again resets
 * all quantities, so tests with several cases do so before each case. The refund tests hold the
 * main rule: a refund is a share of the sale's final total, rounded to the cent.
 */
#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "kit/decimal.h"
#include "support/pos_fixture.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using feedback::Kind;

// An invoice of customer 9 with line 31 (3 sold, 1 returned, 2 left; 100 before tax, 115
// with) and line 32 (1 sold, 1 left; price 0).
kit::Json invoiceJson(bool withCustomer = true)
{
    kit::Json invoice = {{"id", 77}, {"invoice_no", "INV-77"}, {"transaction_date", "2026-01-01 08:30:00"}, {"final_total", 345},
                         {"sell_lines",
                          {{{"id", 31}, {"product_id", 4}, {"variation_id", 6}, {"name", "Tea"}, {"quantity", 3},
                            {"quantity_returned", 1}, {"available_quantity", 2}, {"unit_price", 100}, {"unit_price_inc_tax", 115}},
                           {{"id", 32}, {"product_id", 5}, {"variation_id", 7}, {"name", "Gift"}, {"quantity", 1},
                            {"available_quantity", 1}, {"unit_price", 0}, {"unit_price_inc_tax", 0}}}}};
    // Without a contact the posted return carries customer 0.
    if (withCustomer)
        invoice["contact"] = {{"id", 9}, {"name", "Sara"}};
    return invoice;
}

kit::Json accounts(std::initializer_list<int> ids)
{
    kit::Json list = kit::Json::array();
    for (int id : ids)
        list.push_back({{"id", id}, {"name", "Account " + std::to_string(id)}});
    return list;
}

// Holds the controller and short helpers for the replies and lookups. The controller is declared
// after the clock, so it is built with the fixed time already in place.
class PosReturnControllerTest : public test::PosFixture
{
protected:
    void serveInvoice(const kit::Json &invoice = invoiceJson()) { answer("GET", "/sales/validate-return/INV-77", envelope(invoice)); }
    void serveOptions(const kit::Json &options) { answer("GET", "/payments/options", envelope(options)); }
    // Loads INV-77 and drops the messages that came with it, so a later check sees only those of
    // the step under test. serveInvoice() and serveOptions() have to come first.
    bool validate()
    {
        const bool ok = test::run(returns.validateReturn(QStringLiteral("INV-77")));
        notices.clear();
        return ok;
    }
    // Keeps the order in which the accounts are offered, which the tests compare as well.
    QList<qint64> accountIds(const QString &method) const
    {
        QList<qint64> ids;
        for (const PosAccountOptionModel &account : returns.accountsForPaymentType(method))
            ids << account.id;
        return ids;
    }
    double quantityOf(int row) const { return returns.returnItems().at(row).quantity; }

    test::VirtualTime time; // 2026-01-01 09:00
    PosReturnController returns{kit::Container::instance()};
};

TEST_F(PosReturnControllerTest, InvoiceNumbersAreTrimmedAndBlankOnesRefused)
{
    // The routes are in place even though blank numbers come first, so having no request at all
    // shows that the number was refused before anything was sent.
    serveInvoice();
    serveOptions({});
    for (const QString &blank : {QString(), QStringLiteral("   ")}) {
        EXPECT_FALSE(test::run(returns.validateReturn(blank)));
        EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "enter_invoice_no"));
    }
    EXPECT_TRUE(requestsTo("GET", "/sales/validate-return/").isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());

    // Spaces and the tab are cut off before the number goes into the path. With no branch given,
    // the query carries the current one.
    EXPECT_TRUE(test::run(returns.validateReturn(QStringLiteral(" INV-77 \t"))));
    ASSERT_EQ(requestsTo("GET", "/sales/validate-return/INV-77").size(), 1);
    EXPECT_EQ(requestsTo("GET", "/sales/validate-return/INV-77").first().query, "location_id=1");
    EXPECT_EQ(returns.validateStatus(), StatusRequest::success);
    ASSERT_EQ(returns.returnItems().size(), 2);
    EXPECT_EQ(quantityOf(0), 0);
    // The limit is what is still available, 2, and not the 3 that were sold.
    EXPECT_EQ(returns.returnItems().at(0).maxQuantity, 2);

    // A branch given in the call goes into the query in place of the current one. A 404 ends as
    // failure with an error message.
    answer("GET", "/sales/validate-return/INV-78", {{"success", false}}, 404);
    EXPECT_FALSE(test::run(returns.validateReturn(QStringLiteral("INV-78"), 4)));
    EXPECT_EQ(requestsTo("GET", "/sales/validate-return/INV-78").first().query, "location_id=4");
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "failed_to_validate_return"));
    EXPECT_EQ(returns.validateStatus(), StatusRequest::failure);
}

TEST_F(PosReturnControllerTest, QuantitiesStayWithinZeroAndTheAvailableQuantity)
{
    serveInvoice();
    serveOptions({});
    ASSERT_TRUE(validate());
    kit::FormTextField *field = returns.getQtyController(31, 0);
    EXPECT_EQ(field->text(), "0");
    // The second argument does not make a new field: asking with 5 returns the field first made
    // with 0.
    EXPECT_EQ(returns.getQtyController(31, 5), field) << "one field per line";

    // What cannot be read is refused aloud and changes nothing; the field shows the quantity.
    struct Case {
        const char *typed;
        double stored;
        const char *shown;
        const char *warning; // none when nullptr
    };
    // The cases build on each other, each starting from the quantity the one before left, so their
    // order matters. "abc" keeps the 1.5 of the first case, and "1,5" keeps the 2 that "9" was cut
    // to. A negative number becomes 0 without a warning. An accepted entry stays as typed, such as
    // "1." or Arabic digits, so that typing can go on; only a refused or limited one is rewritten.
    const Case cases[] = {
        {"1.5", 1.5, "1.5", nullptr},
        {"abc", 1.5, "1.5", "please_enter_valid_amount"},
        {"٢", 2, "٢", nullptr},
        {"9", 2, "2", "quantity_exceeds_available"},
        {"1,5", 2, "2", "please_enter_valid_amount"},
        {"0x1", 2, "2", "please_enter_valid_amount"},
        {"-1", 0, "0", nullptr},
        {"", 0, "", nullptr},
        {"1.", 1, "1.", nullptr},
        {"١٫٥", 1.5, "١٫٥", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        notices.clear();
        // The text is put into the field first, as typing would do it. The other way round it
        // would overwrite the correction that editReturnQuantity() writes back.
        field->edit(QString::fromUtf8(c.typed), 0, 0, 0);
        returns.editReturnQuantity(31, QString::fromUtf8(c.typed));
        EXPECT_EQ(quantityOf(0), c.stored);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        if (c.warning) {
            EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", c.warning));
        } else {
            EXPECT_TRUE(notices.notices().isEmpty());
        }
    }

    // Back to 0, since the table ended at 1.5.
    returns.editReturnQuantity(31, "0");
    notices.clear();
    returns.stepReturnQuantity(31, -1);
    EXPECT_EQ(quantityOf(0), 0);
    EXPECT_TRUE(notices.notices().isEmpty()) << "minus at 0 does nothing";
    // Three steps up with 2 available: 1, then 2, and the third is refused with a warning.
    returns.stepReturnQuantity(31, 1);
    returns.stepReturnQuantity(31, 1);
    returns.stepReturnQuantity(31, 1);
    EXPECT_EQ(quantityOf(0), 2);
    EXPECT_EQ(field->text(), "2");
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "quantity_exceeds_available"));

    // The invoice looked up again starts every line afresh, its field too.
    returns.stepReturnQuantity(31, 1);
    // Makes sure that the field really holds something other than 0 before the invoice is loaded
    // again.
    ASSERT_EQ(field->text(), "2");
    ASSERT_TRUE(validate());
    EXPECT_EQ(quantityOf(0), 0);
    // The field is the same object as before and only its text is reset, so a view that already
    // holds it stays connected.
    EXPECT_EQ(returns.getQtyController(31, 0), field);
    EXPECT_EQ(field->text(), "0");
}

TEST_F(PosReturnControllerTest, TheRefundIsWhatWasPaidWithTaxAndTheBodyCarriesOnlyChosenLines)
{
    // Line 33 is of VAT 15 %: 1.00 before tax, 1.15 paid a piece.
    kit::Json invoice = invoiceJson();
    // The third line has a price whose multiples are not exact in binary, so the sum has to be
    // rounded to the cent.
    invoice["sell_lines"].push_back({{"id", 33}, {"product_id", 8}, {"variation_id", 9}, {"name", "Water"}, {"quantity", 3},
                                     {"available_quantity", 3}, {"unit_price", 1}, {"unit_price_inc_tax", 1.15}});
    // 345 + 3 × 1.15. The final total equals the sum of the lines, so the refund of a line is just
    // its own amount here; left at 345 it would be scaled down.
    invoice["final_total"] = 348.45;
    serveInvoice(invoice);
    answer("GET", "/payments/options", {{"success", false}}, 500); // nothing chosen: "cash", no account
    answer("POST", "/sell-returns", {{"success", true}, {"data", {{"id", 5}}}});

    struct Case {
        QList<QPair<qint64, double>> returned;
        double refund;
    };
    const Case cases[] = {
        {{{31, 2}}, 230},           // 2 × 115, not 2 × 100
        {{{33, 3}}, 3.45},          // to the cent, though 3 × 1.15 is not 3.45 as a double
        {{{31, 1}, {33, 1}}, 116.15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refund);
        // Starts each case with all quantities at 0, so that the lines chosen in the case before
        // do not count.
        ASSERT_TRUE(validate());
        for (const auto &[line, quantity] : c.returned)
            returns.updateReturnQuantity(line, quantity);
        // Compared exactly on purpose: the total must be the very double that the rounded amount
        // is written as, since that is what goes into the body.
        EXPECT_EQ(returns.calculateReturnTotal(), c.refund);
        ASSERT_TRUE(test::run(returns.processReturn(77)));
        EXPECT_EQ(bodyOf(requestsTo("POST", "/sell-returns").last()).at("payment").at(0).at("amount"), c.refund);
    }

    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "return_processed_successfully"));
    EXPECT_EQ(bodyOf(requestsTo("POST", "/sell-returns").first()),
              kit::parseJson(R"({"location_id": 1, "contact_id": 9, "products": [{"sell_line_id": 31, "quantity": 2.0}],
                  "transaction_id": 77, "transaction_date": "2026-01-01 09:00:00",
                  "payment": [{"amount": 230.0, "method": "cash", "paid_on": "2026-01-01 09:00:00"}]})"));

    // Only the free line of price 0 and no customer: no payment key, contact 0.
    serveInvoice(invoiceJson(false));
    ASSERT_TRUE(validate());
    // A price of 0 is still a valid return: the goods come back and the body is sent, only without
    // money.
    returns.updateReturnQuantity(32, 1);
    EXPECT_TRUE(test::run(returns.processReturn(77)));
    const kit::Json body = bodyOf(requestsTo("POST", "/sell-returns").last());
    EXPECT_EQ(body.at("contact_id"), 0);
    EXPECT_FALSE(body.contains("payment"));
}

// The refund is what the customer paid: the lines' share, by their amounts with tax, of the
// sale's final total (after an invoice discount, with an order tax and shipping), and the
// refunds of one sale never add up to more than its final total.
TEST_F(PosReturnControllerTest, TheRefundIsWhatWasPaidAfterTheInvoiceDiscountAndNeverMoreThanTheSaleLeft)
{
    answer("GET", "/payments/options", {{"success", false}}, 500);
    answer("POST", "/sell-returns", {{"success", true}, {"data", {{"id", 5}}}});
    // A sale line as the server knows it, with the quantity to give back now. What was returned
    // before counts too, as the refund depends on how much has already been paid back.
    struct Line {
        double sold;
        double returnedBefore;
        double available;
        double priceIncTax; // after the line's own discount, as the server sends it
        double returning;
    };
    struct Case {
        const char *name;
        QList<Line> lines;
        // Empty for a record that does not carry its total; the refund is then the sum of the
        // lines.
        std::optional<double> finalTotal;
        double refund;
    };
    // The expected refund is the rounded share of everything returned so far, less the rounded
    // share returned before. Of 29.00 for three pieces, one is 9.67 and two are 19.33, so the
    // second piece gives 9.66 and the third 29.00 - 19.33 = 9.67. With two lines the share goes by
    // amount: 23 of 138, times 128, is 21.33. A sale that counts as fully returned has nothing
    // left, so a further piece gives 0, and more pieces than were sold give no more than the total
    // of 105.
    const Case cases[] = {
        {"no discount", {{1, 0, 1, 115, 1}}, 115, 115},
        {"a line discount of 10 %", {{1, 0, 1, 103.5, 1}}, 103.5, 103.5},
        {"a fixed invoice discount of 10", {{1, 0, 1, 115, 1}}, 105, 105},
        {"an invoice discount of 10 %", {{1, 0, 1, 115, 1}}, 103.5, 103.5},
        {"the discount shared by two lines in proportion", {{1, 0, 1, 115, 0}, {1, 0, 1, 23, 1}}, 128, 21.33},
        // 3 × 10.00 less 1.00: 29.00 in all, whichever way it comes back.
        {"one of three", {{3, 0, 3, 10, 1}}, 29, 9.67},
        {"then the remaining two", {{3, 1, 2, 10, 2}}, 29, 19.33},
        {"or one more", {{3, 1, 2, 10, 1}}, 29, 9.66},
        {"and the last one", {{3, 2, 1, 10, 1}}, 29, 9.67},
        {"all refunded before, though the server offers more", {{1, 1, 1, 115, 1}}, 105, 0},
        {"more offered than sold", {{1, 0, 2, 115, 2}}, 105, 105},
        {"a record without the sale's total", {{1, 0, 1, 115, 1}}, std::nullopt, 115},
        // The final total is the lines' exact sum to the cent, 158.296 as 158.30, though the
        // lines one by one come to 97.25 + 47.24 + 13.80 = 158.29.
        {"lines of four decimals", {{3, 0, 3, 32.4164, 3}, {4, 0, 4, 11.8105, 4}, {1, 0, 1, 13.8048, 1}}, 158.30, 158.30},
        // The order tax and shipping are in the final total, and come back with the lines.
        {"an order tax of 15 %", {{1, 0, 1, 60, 1}, {1, 0, 1, 40, 1}}, 115, 115},
        {"shipping of 7.50", {{1, 0, 1, 60, 1}, {1, 0, 1, 40, 1}}, 107.5, 107.5},
        {"a part of a sale with an order tax", {{1, 0, 1, 60, 0}, {1, 0, 1, 40, 1}}, 115, 46},
        {"the rest of it", {{1, 0, 1, 60, 1}, {1, 1, 0, 40, 0}}, 115, 69},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the amounts that matter for the refund are sent, with no contact and no price
        // before tax. The lines get the ids 40, 41 and so on, which the quantities below use.
        kit::Json invoice = {{"id", 77}, {"invoice_no", "INV-77"}, {"sell_lines", kit::Json::array()}};
        if (c.finalTotal)
            invoice["final_total"] = *c.finalTotal;
        for (int i = 0; i < c.lines.size(); ++i) {
            const Line &l = c.lines.at(i);
            invoice["sell_lines"].push_back({{"id", 40 + i}, {"product_id", 4}, {"variation_id", 6}, {"name", "Tea"}, {"quantity", l.sold},
                                             {"quantity_returned", l.returnedBefore}, {"available_quantity", l.available},
                                             {"unit_price_inc_tax", l.priceIncTax}});
        }
        serveInvoice(invoice);
        ASSERT_TRUE(validate());
        for (int i = 0; i < c.lines.size(); ++i)
            returns.updateReturnQuantity(40 + i, c.lines.at(i).returning);
        // Read through the Qt property, as a QML binding does, and not through the C++ function
        // used in the test above.
        EXPECT_EQ(returns.property("returnTotal").toDouble(), c.refund) << "the total the screen shows";

        // Clears the earlier cases' requests, so that first() below is the return of this case.
        server.clearRequests();
        ASSERT_TRUE(test::run(returns.processReturn(77)));
        const kit::Json body = bodyOf(requestsTo("POST", "/sell-returns").first());
        // With nothing to pay back the return is still posted, but without a payment.
        if (c.refund > 0) {
            EXPECT_EQ(body.at("payment").at(0).at("amount"), c.refund);
        } else {
            EXPECT_FALSE(body.contains("payment"));
        }
    }
}

// Sales of several lines at prices of four decimals, each after its own discount, returned in
// parts: no refund is above what is left of the sale, and the refunds of the whole sale are
// exactly its final total.
TEST_F(PosReturnControllerTest, OneSalesRefundsAddUpToItsFinalTotalWhateverItHolds)
{
    answer("GET", "/payments/options", {{"success", false}}, 500);
    answer("POST", "/sell-returns", {{"success", true}, {"data", {{"id", 5}}}});
    // A fixed seed makes a run repeatable with the same standard library. Another library may draw
    // other numbers from it, which does no harm, as the checks hold for any sale.
    std::mt19937 random(20261216);
    // Both ends are included.
    const auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int sale = 0; sale < 40; ++sale) {
        struct Line {
            int sold;
            int returned = 0;
            double price; // four decimals, after the line's discount
        };
        QList<Line> lines;
        kit::Decimal exactSum;
        for (int i = between(2, 4); i > 0; --i) {
            // Prices run from 1.0000 to 60.0000 and are kept as whole ten-thousandths, so the sum
            // can be built without binary rounding. About one line in four gets a discount of 1 to
            // 30 %.
            const int listPrice = between(10'000, 600'000); // in ten-thousandths
            const int discountPercent = between(0, 3) == 0 ? between(1, 30) : 0;
            // Rounds the discounted price back to four decimals: 12,345 less 7 % is 11,480.85 and
            // becomes 11,481, a price of 1.1481.
            const long long price = std::llround(listPrice * (100 - discountPercent) / 100.0);
            lines.push_back({between(1, 5), 0, double(price) / 10'000});
            // The factor of 100 takes ten-thousandths to millionths. The sum is kept exact and is
            // rounded only once, below.
            exactSum += kit::Decimal::fromUnits(price * 100 * lines.last().sold);
        }
        // The sale's total is the exact sum rounded to the cent at the end, not the sum of rounded
        // lines.
        const kit::Decimal finalTotal = *kit::Decimal::fromText(exactSum.toFixed(2));
        SCOPED_TRACE(testing::Message() << "sale " << sale << ", final total " << finalTotal.toFixed(2).toStdString());

        kit::Decimal refunded;
        bool everything = false;
        // One round is one return. The invoice is served again each time with what earlier rounds
        // took back, as a server would send it after those returns.
        while (!everything) {
            kit::Json invoice = {{"id", 77}, {"invoice_no", "INV-77"}, {"final_total", finalTotal.toDouble()}, {"sell_lines", kit::Json::array()}};
            for (int i = 0; i < lines.size(); ++i)
                invoice["sell_lines"].push_back({{"id", 40 + i}, {"product_id", 4}, {"variation_id", 6}, {"name", "Tea"},
                                                 {"quantity", lines[i].sold}, {"quantity_returned", lines[i].returned},
                                                 {"available_quantity", lines[i].sold - lines[i].returned},
                                                 {"unit_price_inc_tax", lines[i].price}});
            serveInvoice(invoice);
            ASSERT_TRUE(validate());
            // A generated part of what is left, at least one piece; everything once a coin says so.
            const bool last = between(0, 2) == 0;
            // In the last round each line gives back all it has left; otherwise each gives any
            // number from none to all of it.
            QList<int> part;
            for (const Line &l : lines)
                part << (last ? l.sold - l.returned : between(0, l.sold - l.returned));
            // A return without a single piece would be refused by processReturn(), so the round is
            // drawn again. At least one piece is left while the loop runs, so a round that takes
            // everything is never empty, and sooner or later one is drawn.
            if (std::all_of(part.cbegin(), part.cend(), [](int q) { return q == 0; }))
                continue;
            for (int i = 0; i < lines.size(); ++i)
                returns.updateReturnQuantity(40 + i, part[i]);
            server.clearRequests();
            ASSERT_TRUE(test::run(returns.processReturn(77)));
            const kit::Json body = bodyOf(requestsTo("POST", "/sell-returns").first());
            // No payment in the body means that this part gave back nothing.
            const kit::Decimal refund =
                body.contains("payment") ? *kit::Decimal::fromJson(body.at("payment").at(0).at("amount")) : kit::Decimal();
            // Compared as decimals, so that no binary error can hide or invent a cent.
            EXPECT_LE(refund, finalTotal - refunded) << "never above what is left";
            EXPECT_GE(refund, kit::Decimal());
            refunded += refund;
            // Assumed done until a line is found with pieces left.
            everything = true;
            for (int i = 0; i < lines.size(); ++i) {
                lines[i].returned += part[i];
                everything = everything && lines[i].returned == lines[i].sold;
            }
        }
        // The rounding of the single refunds must cancel out: after the last piece the customer
        // has exactly the final total back, neither a cent more nor less.
        EXPECT_EQ(refunded.toFixed(2), finalTotal.toFixed(2)) << "the whole sale refunds its final total";
    }
}

TEST_F(PosReturnControllerTest, NothingIsSentWithoutLinesOrWhileAReturnIsOnItsWay)
{
    serveInvoice();
    serveOptions({{"payment_types", {{{"value", "card"}, {"name", "Card"}}}},
                  {"accounts_by_method", {{"card", accounts({12})}}},
                  {"default_accounts", {{"card", 12}}}});
    // The reply takes 300 ms, which leaves time for a second submit while the first is under way.
    test::ScriptedReply slow;
    slow.delayMs = 300;
    // A status text in place of the success flag must count as success too.
    slow.body = kit::dumpJson({{"status", "success"}});
    server.on("POST", "/api/pos/v1/sell-returns", slow);
    ASSERT_TRUE(validate());

    // All quantities are 0 after the lookup. The call stops at the warning, and the status stays
    // at none because no request was begun.
    EXPECT_FALSE(test::run(returns.processReturn(77)));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "please_select_items_to_return"));
    EXPECT_EQ(returns.processStatus(), StatusRequest::none);

    returns.updateReturnQuantity(31, 1);
    returns.refundNoteField()->setText(QStringLiteral(" refunded at the counter "));
    // The task runs at once up to its wait for the reply, so the status is already loading on the
    // next line.
    QCoro::Task<bool> first = returns.processReturn(77);
    EXPECT_EQ(returns.processStatus(), StatusRequest::loading);
    EXPECT_FALSE(test::run(returns.processReturn(77))) << "a second submit while the first is sending";
    // The first return is not disturbed by the refused second one. The task can only be moved, not
    // copied, so it is handed over here.
    EXPECT_TRUE(test::run(std::move(first)));
    ASSERT_EQ(requestsTo("POST", "/sell-returns").size(), 1);
    // The note is sent without its outer spaces, and the account is card's default.
    EXPECT_EQ(bodyOf(requestsTo("POST", "/sell-returns").first()).at("payment"),
              kit::parseJson(R"([{"amount": 115.0, "method": "card", "paid_on": "2026-01-01 09:00:00",
                                  "note": "refunded at the counter", "account_id": 12}])"));

    // A finished return leaves the quantities in place, so the same call gets past the empty check
    // again and this time meets the server's refusal.
    answer("POST", "/sell-returns", {{"success", false}}, 422);
    EXPECT_FALSE(test::run(returns.processReturn(77)));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "failed_to_process_return"));
    EXPECT_EQ(quantityOf(0), 1) << "the lines stay as entered";
}

TEST_F(PosReturnControllerTest, RefundMethodsOfferTheAccountsOfTheirAliases)
{
    serveInvoice();
    // The accounts are listed under English and Arabic names of the same method, and account 1
    // appears under two of them. Mada is put into the category cash by its own record. The default
    // accounts come as text, as a whole number, as a fraction type and as text that is no number.
    serveOptions({{"payment_types", {{{"value", "mada"}, {"name", "Mada"}}, {{"value", "card"}, {"name", "Card"}}}},
                  {"payment_methods_data", {{"payment_method_mada", {{"id", 5}, {"name", "Mada"}, {"category", "cash"}}}}},
                  {"accounts_by_method",
                   {{"cash", accounts({1})}, {"نقدي", accounts({1, 2})}, {"كاش", accounts({3})}, {"mada", accounts({30})},
                    {"card", accounts({12})}, {"شبكة", accounts({13})}, {"advance", accounts({40})}}},
                  {"default_accounts", {{"cash", "2"}, {"card", 99}, {"bank_transfer", 5.0}, {"other", "abc"}}}});
    ASSERT_TRUE(validate());

    // Cash gathers the accounts of all its names in order and lists account 1 once. Mada gets only
    // the account under the key "cash", not those under its Arabic names. An unknown method gets
    // an empty list.
    const QPair<QString, QList<qint64>> offered[] = {
        {"cash", {1, 2, 3}}, {"card", {12, 13}}, {"mada", {30, 1}}, // its own key, then its category "cash" alone
        {"unknown", {}}, {"advance", {40}},
    };
    for (const auto &[method, ids] : offered)
        EXPECT_EQ(accountIds(method), ids) << method.toStdString();

    EXPECT_EQ(returns.selectedRefundMethod(), "mada") << "the first option";
    EXPECT_FALSE(returns.selectedAccountId()) << "mada has no default account";
    // The default "2" is text and is read as a number.
    EXPECT_EQ(returns.defaultAccountIdForMethod("cash"), 2);
    EXPECT_FALSE(returns.defaultAccountIdForMethod("bank_transfer")) << "5.0 is no account id";
    EXPECT_FALSE(returns.defaultAccountIdForMethod("other"));

    struct Choice {
        QString method;
        std::optional<qint64> account;
    };
    const Choice choices[] = {
        {"cash", 2},                // its default, offered
        {"card", 12},               // default 99 is not offered: the first card account
        {"advance", std::nullopt},  // never an account
        {"unknown", std::nullopt},  // no default
    };
    // Each change of method chooses the account anew, so nothing is carried over from the method
    // before. Advance gets none although account 40 is listed for it.
    for (const Choice &c : choices) {
        returns.setRefundMethodValue(c.method);
        EXPECT_EQ(returns.selectedRefundMethod(), c.method);
        EXPECT_EQ(returns.selectedAccountId(), c.account) << c.method.toStdString();
    }
    // An empty value clears the method itself. The account list then falls back to the three
    // accounts of cash.
    returns.setRefundMethodValue({});
    EXPECT_FALSE(returns.selectedRefundMethod());
    EXPECT_EQ(returns.refundAccountItems().size(), 3) << "no method lists the accounts of cash";

    // Without options: cash with the default cash account.
    serveOptions({{"default_accounts", {{"cash", "12"}}}});
    // The options are read again with each lookup of the invoice, so the new reply takes effect
    // here. No accounts are listed in it, and the default 12 is chosen all the same.
    ASSERT_TRUE(validate());
    EXPECT_EQ(returns.selectedRefundMethod(), "cash");
    EXPECT_EQ(returns.selectedAccountId(), 12);
}

// `count` returns numbered from `first`.
kit::Json returnsPage(int first, int count)
{
    kit::Json list = kit::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", first + i}, {"invoice_no", "R-" + std::to_string(first + i)}, {"final_total", 5}});
    return list;
}

TEST_F(PosReturnControllerTest, ReturnsArePagedAndAFailedFurtherPageIsAskedAgain)
{
    const auto failuresLeft = std::make_shared<int>(1); // shared with the route, which may outlive the test
    // The route counts its failures: the first request for page 2 finds 1, fails and leaves 0, so
    // the next one is served. Page 1 never touches the counter, as the page number is tested
    // first. The delay of 100 ms keeps a request open long enough for a second call to overlap it.
    server.on("GET", "/api/pos/v1/sell-returns", [failuresLeft](const test::RecordedRequest &request) {
        const int n = QUrlQuery(request.query).queryItemValue(QStringLiteral("page")).toInt();
        test::ScriptedReply reply;
        reply.delayMs = 100;
        if (n == 2 && (*failuresLeft)-- > 0) {
            reply.status = 500;
            reply.body = "{}";
            return reply;
        }
        // A full page of 20, then a short one of 3. The short page is what tells the controller
        // that there are no more.
        reply.body = kit::dumpJson({{"data", n == 1 ? returnsPage(1, 20) : returnsPage(21, 3)}});
        return reply;
    });

    // true starts again from page 1; without it the next page is added to the list.
    test::run(returns.loadReturnsList(true));
    EXPECT_EQ(requestsTo("GET", "/sell-returns").first().query, "page=1&per_page=20");
    EXPECT_EQ(returns.returnsList().size(), 20);
    // The number is that of the page to ask for next, so it is already 2 after the first page.
    EXPECT_EQ(returns.returnsPage(), 2);
    EXPECT_TRUE(returns.returnsHasMore());

    // A further page is not asked for again while one is on its way.
    QCoro::Task<void> further = returns.loadReturnsList();
    // Returns without a request while the first call still waits, so there are two requests in
    // all: page 1 and a single page 2.
    test::run(returns.loadReturnsList());
    test::run(std::move(further));
    EXPECT_EQ(requestsTo("GET", "/sell-returns").size(), 2);
    EXPECT_EQ(returns.returnsList().size(), 20) << "the failed page changes nothing";
    // The page number must not move on after a failure, or the 3 returns of page 2 would be
    // skipped for good. The status stays at success because the first page is still there to show.
    EXPECT_EQ(returns.returnsPage(), 2);
    EXPECT_EQ(returns.returnsListStatus(), StatusRequest::success);

    // Both values are equal, which stands for a list scrolled to its end. The load it starts gives
    // no task to wait for, so the test waits for the list to grow from 20 to 23.
    returns.onReturnsScrolled(500, 500);
    ASSERT_TRUE(waitUntil([&] { return returns.returnsList().size() == 23; }));
    EXPECT_EQ(requestsTo("GET", "/sell-returns").last().query, "page=2&per_page=20");
    EXPECT_FALSE(returns.returnsHasMore());
    // At the end again, but the short page was the last, so the number of requests stays at 3.
    returns.onReturnsScrolled(500, 500);
    EXPECT_EQ(requestsTo("GET", "/sell-returns").size(), 3);

    // A failed first page is treated differently from a failed further one: the old list is
    // emptied and the status tells of the failure.
    answer("GET", "/sell-returns", {{"success", false}}, 404);
    test::run(returns.loadReturnsList(true));
    EXPECT_EQ(returns.returnsListStatus(), StatusRequest::failure);
    EXPECT_TRUE(returns.returnsList().isEmpty());
}

TEST_F(PosReturnControllerTest, ReturnDetailsReadNumbersFromTextAndNameUnknownProducts)
{
    // The three lines have three shapes: the name inside a product object with plain numbers, the
    // name beside it with numbers as text, and a line with no name, no price and only a plain
    // quantity.
    answer("GET", "/sell-returns/8",
           {{"success", true},
            {"data",
             {{"id", 8}, {"invoice_no", "R-8"}, {"final_total", "15.00"},
              {"sell_lines",
               {{{"product", {{"name", "Tea"}}}, {"quantity_returned", 2}, {"unit_price", 7.5}},
                {{"product_name", "Cake"}, {"quantity_returned", "2"}, {"unit_price", "7.5"}},
                {{"quantity", 1}}}}}}});
    test::run(returns.loadReturnDetails(8));
    EXPECT_EQ(returns.returnDetailsStatus(), StatusRequest::success);
    const QVariantMap view = returns.returnDetailsView();
    EXPECT_EQ(view.value("id").toLongLong(), 8);
    EXPECT_EQ(view.value("total").toString(), "15.00");
    // The reply has no date, which gives an empty text and not a failure.
    EXPECT_EQ(view.value("date").toString(), "");
    const QVariantList items = view.value("items").toList();
    ASSERT_EQ(items.size(), 3);
    const char *names[] = {"Tea", "Cake", "Unknown"};
    // 2 × 7.5 for both spellings of the numbers, and 0 for the line without a price.
    const double amounts[] = {15, 15, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].toMap().value("name").toString(), names[i]);
        EXPECT_DOUBLE_EQ(items[i].toMap().value("amount").toDouble(), amounts[i]);
    }
    // Without quantity_returned the plain quantity is shown, as 1 and not 1.00.
    EXPECT_EQ(items[2].toMap().value("quantity").toString(), "1");
    EXPECT_TRUE(view.value("refunds").toList().isEmpty()) << "no refunds section";

    answer("GET", "/sell-returns/9", {{"success", false}}, 500);
    // A failure shows only in the status, which the screen can use, and puts up no notice.
    test::run(returns.loadReturnDetails(9));
    EXPECT_EQ(returns.returnDetailsStatus(), StatusRequest::serverfailure);
    EXPECT_TRUE(notices.notices().isEmpty()) << "no message";
}

} // namespace
