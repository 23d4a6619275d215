/*
 * Checks how return lines, validated invoices and payment options are read from JSON, and how
 * return requests are written back to it. A line read here is turned into a PosReturnItemModel by
 * fromLine or fromDirectLine, put into a PosReturnRequestModel and compared as JSON. The readers
 * differ in strictness: a wrong type in an invoice amount or a line name refuses the record, while
 * sell_line_id, the maker and place ids and the payment options fall back quietly.
 */
#include "app/data/models/pos/pos_payment_option_model.h"
#include "app/data/models/pos/pos_return_models.h"
#include "pos_test_support.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

using postest::read;
using postest::refuses;
using postest::sameJson;

namespace {

TEST(PosReturnModelsTest, LinesReadNamesPricesAndTaxStrictly)
{
    struct Case {
        const char *json;
        QString productName;
        double unitPrice, unitItemTax;
    };
    // The name comes from the product record, then name, then product_name; a product sent as text
    // is passed over. The unit price prefers unit_price to unit_price_inc_tax. For the tax,
    // unit_item_tax comes before item_tax, and without either it is the price difference: 115 -
    // 100 = 15.
    const Case cases[] = {
        {R"({"product": {"name": "Tea"}, "name": "Line", "unit_price_inc_tax": 115})", "Tea", 115, 115},
        {R"({"product": "Tea", "name": "Line", "product_name": "Other"})", "Line", 0, 0},
        {R"({"product": null, "name": null, "product_name": "Other"})", "Other", 0, 0},
        {R"({"product": {"name": null}})", "", 0, 0},
        {R"({"unit_price_inc_tax": 115, "unit_price": 100})", "", 100, 15},
        {R"({"unit_price_inc_tax": 115, "unit_price": 100, "item_tax": 12})", "", 100, 12},
        {R"({"unit_price_inc_tax": 115, "unit_item_tax": 10, "item_tax": 12})", "", 115, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto line = read<PosReturnLineModel>(c.json);
        EXPECT_EQ(line.productName, c.productName);
        EXPECT_EQ(line.unitPrice, c.unitPrice);
        EXPECT_EQ(line.unitItemTax, c.unitItemTax);
    }

    const auto invoice = read<PosReturnValidationModel>(R"({"id": 5, "invoice_no": null, "final_total": 230,
        "contact": {"id": 9, "name": null}, "sell_lines": [{"id": 1, "tax_id": 2, "available_quantity": 1.5}]})");
    EXPECT_EQ(invoice.invoiceNo, QString());
    EXPECT_EQ(invoice.finalTotal, 230);
    EXPECT_EQ(invoice.contactId, 9);
    EXPECT_FALSE(invoice.contactName);
    // The assert ends the test on a wrong size, because reading element 0 of an empty list would
    // be out of range.
    ASSERT_EQ(invoice.sellLines.size(), 1);
    EXPECT_EQ(invoice.sellLines[0].taxId, 2);
    EXPECT_FALSE(read<PosReturnValidationModel>(R"({"contact": null})").contactId);

    // The invoice id must be written as an integer, so even 5.0 is refused, and final_total takes
    // no number text. A bad type inside one sell line refuses the invoice around it.
    const char *refused[] = {
        R"({"final_total": "230"})", R"({"id": "5"})",           R"({"id": 5.0})",
        R"({"contact": "Ali"})",      R"({"contact": {"id": "9"}})", R"({"sell_lines": {}})",
        R"({"sell_lines": [{"quantity": "1"}]})", R"({"sell_lines": [{"product": {"name": 3}}]})",
        R"({"sell_lines": [{"name": 3}]})",
    };
    for (const char *c : refused) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(refuses<PosReturnValidationModel>(c));
    }
}

// A returned line listed under an id of its own names the sold line in `sell_line_id`; a value
// there that is no integer is left aside and never fails the row.
TEST(PosReturnModelsTest, AReturnedLineNamesTheSoldLineWhenItCarriesOne)
{
    struct Case {
        const char *json;
        qint64 id;
        std::optional<qint64> sellLineId;
    };
    // Only a JSON integer counts as the sold line: the text "31" and a record holding 31 are both
    // dropped, though the maker ids in the next test accept such shapes. The row's own id is
    // checked too, which shows that the rest was still read.
    const Case cases[] = {
        {R"({"id": 7001, "sell_line_id": 31})", 7001, 31},
        {R"({"id": 31})", 31, std::nullopt},
        {R"({"id": 7001, "sell_line_id": null})", 7001, std::nullopt},
        {R"({"id": 7001, "sell_line_id": "31"})", 7001, std::nullopt},
        {R"({"id": 7001, "sell_line_id": {"id": 31}})", 7001, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto line = read<PosReturnLineModel>(c.json);
        EXPECT_EQ(line.id, c.id);
        EXPECT_EQ(line.sellLineId, c.sellLineId);
    }
}

// A listed return names who made it and where when it says so, in whatever shape a server writes
// the id: a number, a number in text, or a record holding either; anything else names nobody and
// is left aside, never a reading error.
TEST(PosReturnModelsTest, AListedReturnNamesItsMakerAndPlaceWhenItSaysSo)
{
    struct Case {
        const char *json;
        std::optional<qint64> createdBy;
        std::optional<qint64> locationId;
    };
    // Spaces around number text are trimmed, so " 1 " gives 1. A record is opened one level deep:
    // an id that is itself a record gives no value. The fraction 1.5, true and the array [1] give
    // none either, and id 500 must survive in each row.
    const Case cases[] = {
        {R"({"id": 500, "created_by": 7, "location_id": 1})", 7, 1},
        {R"({"id": 500, "created_by": "7", "location_id": " 1 "})", 7, 1},
        {R"({"id": 500, "created_by": {"id": 12, "name": "Omar"}, "location_id": {"id": 2}})", 12, 2},
        {R"({"id": 500, "created_by": {"id": "12", "name": "Omar"}, "location_id": {"id": "2"}})", 12, 2},
        {R"({"id": 500})", std::nullopt, std::nullopt},
        {R"({"id": 500, "created_by": null, "location_id": null})", std::nullopt, std::nullopt},
        {R"({"id": 500, "created_by": {"name": "Omar"}, "location_id": {"id": null}})", std::nullopt, std::nullopt},
        {R"({"id": 500, "created_by": "Omar", "location_id": 1.5})", std::nullopt, std::nullopt},
        {R"({"id": 500, "created_by": true, "location_id": [1]})", std::nullopt, std::nullopt},
        {R"({"id": 500, "created_by": {"id": {"id": 12}}})", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto listed = read<PosReturnValidationModel>(c.json);
        EXPECT_EQ(listed.id, 500);
        EXPECT_EQ(listed.createdBy, c.createdBy);
        EXPECT_EQ(listed.locationId, c.locationId);
    }
}

TEST(PosReturnModelsTest, RequestsHaveAnInvoiceFormAndADirectForm)
{
    // Has to outlive the toJson calls below: the payments are given no time of their own, so
    // paid_on is the clock's.
    test::VirtualTime time; // 2026-01-01 09:00
    const auto line = read<PosReturnLineModel>(R"({"id": 31, "product_id": 4, "variation_id": 6, "name": "Tea",
        "quantity": 3, "available_quantity": 2, "unit_price": 10, "unit_price_inc_tax": 11.5})");

    // The item starts at quantity 0 and gets 2 from copyWith. Its limit is the line's
    // available_quantity of 2, not its quantity of 3.
    const PosReturnItemModel fromInvoice = PosReturnItemModel::fromLine(line).copyWith(2);
    EXPECT_EQ(fromInvoice.sellLineId, 31);
    EXPECT_EQ(fromInvoice.maxQuantity, 2);
    EXPECT_FALSE(fromInvoice.isFreeLine);
    EXPECT_EQ(PosReturnItemModel::fromLine(line).quantity, 0);

    // Built from the same line, the direct item drops the sold line id, starts at 1 instead of 0
    // and has maxQuantity 0.
    const PosReturnItemModel direct = PosReturnItemModel::fromDirectLine(line);
    EXPECT_FALSE(direct.sellLineId);
    EXPECT_EQ(direct.quantity, 1);
    EXPECT_EQ(direct.maxQuantity, 0);
    EXPECT_TRUE(direct.isFreeLine);

    // In this form, with transactionId set, each product shrinks to sell_line_id and quantity, so
    // the direct item writes a null sell_line_id. The payment's blank note and absent account
    // leave no keys.
    PosReturnRequestModel againstInvoice;
    againstInvoice.transactionId = 77;
    againstInvoice.locationId = 1;
    againstInvoice.contactId = 9;
    againstInvoice.products << fromInvoice << direct; // the request decides the form, not the item
    againstInvoice.transactionDate = posReturnTimestamp(time.clock.now());
    againstInvoice.payment << PosReturnPaymentModel{23, "cash", QStringLiteral("   "), std::nullopt};
    EXPECT_TRUE(sameJson(againstInvoice.toJson(), R"({"location_id": 1, "contact_id": 9,
        "products": [{"sell_line_id": 31, "quantity": 2.0}, {"sell_line_id": null, "quantity": 1.0}],
        "transaction_id": 77, "transaction_date": "2026-01-01 09:00:00",
        "payment": [{"amount": 23.0, "method": "cash", "paid_on": "2026-01-01 09:00:00"}]})"));

    struct DirectCase {
        const char *name;
        std::optional<QString> invoiceNo, discountType;
        std::optional<double> discountAmount;
        const char *expectedTail; // the keys after the products
    };
    // Type none drops both discount keys even with an amount of 5, while fixed with no amount
    // writes 0.0. An invoiceNo holding a null QString is still written, as empty text; an empty
    // optional leaves the key out.
    const DirectCase cases[] = {
        {"discount type none writes no discount", QString(), QStringLiteral("none"), 5,
         R"("invoice_no": "", "transaction_date": "T", "tax_id": 3, "tax_amount": 1.5, "total_before_tax": 10.0,
            "final_total": 11.5)"},
        {"fixed discount without amount writes 0", std::nullopt, QStringLiteral("fixed"), std::nullopt,
         R"("transaction_date": "T", "discount_type": "fixed", "discount_amount": 0.0, "tax_id": 3,
            "tax_amount": 1.5, "total_before_tax": 10.0, "final_total": 11.5)"},
    };
    for (const DirectCase &c : cases) {
        SCOPED_TRACE(c.name);
        PosReturnRequestModel request;
        request.locationId = 1;
        request.contactId = 9;
        request.products << direct;
        request.invoiceNo = c.invoiceNo;
        request.transactionDate = "T";
        request.discountType = c.discountType;
        request.discountAmount = c.discountAmount;
        request.taxId = 3;
        request.taxAmount = 1.5;
        request.totalBeforeTax = 10;
        request.finalTotal = 11.5;
        // The head is the same for both cases, and the tail adds the rest before the closing
        // brace. The unit_item_tax of 1.5 was derived when the line was read: 11.5 - 10.
        const std::string expected = std::string(R"({"location_id": 1, "contact_id": 9, "products": [{"product_id": 4,
            "variation_id": 6, "quantity": 1.0, "unit_price": 10.0, "unit_price_inc_tax": 11.5,
            "unit_item_tax": 1.5, "tax_id": null}], )") + c.expectedTail + "}";
        EXPECT_TRUE(sameJson(request.toJson(), expected.c_str()));
    }

    // An invoice line in the full form keeps the product fields and names its sold line.
    EXPECT_TRUE(sameJson(fromInvoice.toJson(true), R"({"product_id": 4, "variation_id": 6, "quantity": 2.0,
        "unit_price": 10.0, "unit_price_inc_tax": 11.5, "unit_item_tax": 1.5, "tax_id": null, "sell_line_id": 31})"));

    // A note with real text keeps its outer spaces; the blank one above was left out altogether.
    EXPECT_TRUE(sameJson(PosReturnPaymentModel{5, "card", QStringLiteral(" ref "), 12}.toJson(),
                         R"({"amount": 5.0, "method": "card", "paid_on": "2026-01-01 09:00:00", "note": " ref ",
                             "account_id": 12})"));
}

TEST(PosReturnModelsTest, PaymentOptionReadersNeverFail)
{
    // Ids here accept number text. A null account id becomes 0, but a missing payment method id,
    // or an account_id of "abc", stays without a value.
    EXPECT_EQ(read<PosAccountOptionModel>(R"({"id": "7"})").id, 7);
    EXPECT_EQ(read<PosAccountOptionModel>(R"({"id": null, "name": null})").id, 0);
    const auto meta = read<PosPaymentMethodMetaModel>(R"({"id": "3", "account_id": "abc", "name": 5})");
    EXPECT_EQ(meta.id, 3);
    EXPECT_FALSE(meta.accountId);
    EXPECT_EQ(meta.name, "5");
    EXPECT_EQ(meta.category, QString());
    EXPECT_FALSE(read<PosPaymentMethodMetaModel>(R"({})").id);
    const auto option = read<PosPaymentOptionModel>(R"({"value": "cash", "name": null})");
    EXPECT_EQ(option.value, "cash");
    EXPECT_EQ(option.name, QString());
}

} // namespace
