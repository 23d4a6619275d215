/*
 * Checks that a sale is read from loosely typed JSON by field rules and written back in a fixed
 * form. The first test covers the fallbacks of the sale itself, the second those of payments,
 * lines and line products, the third the structures that refuse a sale, and the last the writers.
 * Wrong values mostly end in a default, whereas a wrong shape, such as sell_lines sent as a
 * record, fails the whole sale. The tests share a fixture whose virtual clock supplies the time
 * used when a date is missing or unreadable.
 */
#include "app/data/models/pos/pos_sale_model.h"
#include "pos_test_support.h"

#include "support/test_env.h"

#include <functional>
#include <gtest/gtest.h>

using postest::json;
using postest::read;
using postest::sameJson;

namespace {

// Googletest builds a new fixture for each test, so each one starts with its own clock. The clock
// has to exist before a model is read, because missing dates are filled in during reading.
class PosSaleModelTest : public ::testing::Test
{
protected:
    test::VirtualTime time; // "now" is the virtual clock's start
};

TEST_F(PosSaleModelTest, ReadsEachFieldByItsOwnRule)
{
    // Taken once and compared for exact equality with dates filled in later, which works only
    // while the virtual clock stands still.
    const QDateTime now = time.clock.now();
    struct Case {
        const char *name;
        const char *json;
        // A function rather than expected values, since the cases look at different fields. It
        // must return void, because the ASSERT macros inside some of the lambdas return without a
        // value.
        std::function<void(const PosSaleModel &)> check;
    };
    // Tax is looked up in tax_amount, then tax, then worked out from the totals, and a 0 counts as
    // not sent: 115 - 100 gives 15. A result below 0, as with 90 - 100, becomes 0, but a negative
    // tax that was sent is kept as it is.
    const Case cases[] = {
        {"an id alone fills every default", R"({"id": "12"})",
         [&](const PosSaleModel &s) {
             EXPECT_EQ(s.id, 12);
             EXPECT_EQ(s.invoiceNo, QString());
             EXPECT_EQ(s.status, "final");
             EXPECT_EQ(s.paymentStatus, "due");
             EXPECT_EQ(s.transactionDate, now);
             EXPECT_EQ(s.createdAt, now);
             EXPECT_FALSE(s.updatedAt);
             EXPECT_EQ(s.finalTotal, 0);
             EXPECT_EQ(s.totalBeforeTax, 0);
             EXPECT_EQ(s.taxAmount, 0);
             EXPECT_TRUE(s.sellLines.isEmpty());
             EXPECT_TRUE(s.paymentLines.isEmpty());
             EXPECT_FALSE(s.table);
             EXPECT_FALSE(s.serviceStaff);
             EXPECT_FALSE(s.qrCode);
             EXPECT_EQ(s.resTableId, 0);
             EXPECT_EQ(s.resWaiterId, 0);
         }},
        {"a tax sent as 0 falls through to the totals",
         R"({"tax_amount": 0, "final_total": 115, "total_before_tax": 100})",
         [](const PosSaleModel &s) { EXPECT_DOUBLE_EQ(s.taxAmount, 15); }},
        {"the tax text 0.00 falls through too",
         R"({"tax_amount": "0.00", "tax": "5"})", [](const PosSaleModel &s) { EXPECT_EQ(s.taxAmount, 5); }},
        {"tax used when tax_amount is absent", R"({"tax": 5})", [](const PosSaleModel &s) { EXPECT_EQ(s.taxAmount, 5); }},
        {"a derived tax below 0 reads as no tax",
         R"({"tax_amount": 0, "tax": 0, "final_total": 90, "total_before_tax": 100})",
         [](const PosSaleModel &s) { EXPECT_EQ(s.taxAmount, 0); }},
        {"the shipping is read and is no part of a derived tax",
         R"({"final_total": "120.0000", "total_before_tax": "100.0000", "shipping_charges": "5.0000"})",
         [](const PosSaleModel &s) {
             // Shipping is taken out of the difference first: 120 - 100 - 5 = 15.
             EXPECT_EQ(s.shippingCharges, 5);
             EXPECT_EQ(s.taxAmount, 15);
         }},
        {"a negative tax sent by the server is kept", R"({"tax_amount": -3})",
         [](const PosSaleModel &s) { EXPECT_EQ(s.taxAmount, -3); }},
        {"res_table is read when table is null",
         R"({"table": null, "res_table": {"id": 3, "name": "T3"}, "res_table_id": "3"})",
         [](const PosSaleModel &s) {
             // Guards the dereference below: on failure the assert leaves this lambda, and the
             // loop goes on to the next case.
             ASSERT_TRUE(s.table);
             EXPECT_EQ(s.table->id, 3);
             EXPECT_EQ(s.table->name, "T3");
             EXPECT_EQ(s.resTableId, 3);
         }},
        {"a table whose id is null hides a valid res_table",
         R"({"table": {"id": null, "name": "x"}, "res_table": {"id": 4}})",
         [](const PosSaleModel &s) { EXPECT_FALSE(s.table); }},
        {"a table sent as text is no table", R"({"table": "T1"})", [](const PosSaleModel &s) { EXPECT_FALSE(s.table); }},
        {"a waiter id as text with a null name", R"({"service_staff": {"id": "7", "full_name": null}})",
         [](const PosSaleModel &s) {
             ASSERT_TRUE(s.serviceStaff);
             EXPECT_EQ(s.serviceStaff->id, 7);
             EXPECT_EQ(s.serviceStaff->fullName, QString());
         }},
        {"the QR code from zatca_document", R"({"qr_code": null, "zatca_qr": null, "zatca_document": {"qr_code": "QR"}})",
         [](const PosSaleModel &s) { EXPECT_EQ(s.qrCode, "QR"); }},
        {"a numeric QR code becomes text", R"({"qr_code": 5})", [](const PosSaleModel &s) { EXPECT_EQ(s.qrCode, "5"); }},
        {"zatca_qr before zatca_document", R"({"zatca_qr": "Z", "zatca_document": "ignored"})",
         [](const PosSaleModel &s) { EXPECT_EQ(s.qrCode, "Z"); }},
        {"flags: 1 and true", R"({"is_direct_sale": 1, "is_suspend": true})",
         [](const PosSaleModel &s) {
             // A flag is set by JSON true or the number 1; the next case shows that the texts "1"
             // and "true" don't set it.
             EXPECT_TRUE(s.isDirectSale);
             EXPECT_TRUE(s.isSuspend);
         }},
        {"flags: the text 1 is false", R"({"is_direct_sale": "1", "is_suspend": "true"})",
         [](const PosSaleModel &s) {
             EXPECT_FALSE(s.isDirectSale);
             EXPECT_FALSE(s.isSuspend);
         }},
        {"payments: refunds are not paid money",
         R"({"final_total": 100, "payment_lines": [{"amount": 50, "is_return": false},
             {"amount": 20, "is_return": 1}, {"amount": "30"}]})",
         [](const PosSaleModel &s) {
             // The refund of 20 is skipped and the text "30" counts as a number: 50 + 30 = 80,
             // which leaves 100 - 80 = 20.
             EXPECT_EQ(s.totalPaid(), 80);
             EXPECT_EQ(s.remainingAmount(), 20);
         }},
        {"an overpaid sale has a negative remainder", R"({"final_total": 100, "payment_lines": [{"amount": 120}]})",
         [](const PosSaleModel &s) { EXPECT_EQ(s.remainingAmount(), -20); }},
        {"a bad transaction date is now, a bad update date none",
         R"({"transaction_date": "not a date", "updated_at": "not a date", "created_at": "2024-03-05 10:00:00"})",
         [&](const PosSaleModel &s) {
             // The fallback depends on the date: transaction_date becomes now, updated_at stays
             // without a value. The readable created_at carries no zone and is taken as local
             // time.
             EXPECT_EQ(s.transactionDate, now);
             EXPECT_FALSE(s.updatedAt);
             EXPECT_EQ(s.createdAt, QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
         }},
        {"nested records", R"({"business": {"id": 1, "name": "Shop", "currency": 682},
             "contact": {"id": 9, "name": "Walk-In"}, "location": {"id": "2"}, "created_by": {"id": 4, "name": "Ali"}})",
         [](const PosSaleModel &s) {
             ASSERT_TRUE(s.business && s.contact && s.location && s.createdBy);
             EXPECT_EQ(s.business->currency, "682");
             EXPECT_EQ(s.contact->name, "Walk-In");
             EXPECT_EQ(s.location->id, 2);
             EXPECT_EQ(s.location->name, QString());
             EXPECT_EQ(s.createdBy->name, "Ali");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.check(read<PosSaleModel>(c.json));
    }
}

TEST_F(PosSaleModelTest, PaymentsLinesAndLineProductsFallBackAsTheirRulesSay)
{
    const QDateTime now = time.clock.now();
    struct PaymentCase {
        const char *json;
        QDateTime paidOn;
        QString method;
    };
    // A date alone means midnight. The slashed form isn't recognised, so 05/03/2024 reads as now,
    // and a null or missing method becomes cash.
    const PaymentCase payments[] = {
        {R"({"paid_on": "2024-03-05"})", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "cash"},
        {R"({"paid_on": "2024-03-05 08:30:00", "method": "card"})", QDateTime(QDate(2024, 3, 5), QTime(8, 30)), "card"},
        {R"({"paid_on": "05/03/2024", "method": null})", now, "cash"},
        {R"({})", now, "cash"},
    };
    for (const PaymentCase &c : payments) {
        SCOPED_TRACE(c.json);
        const auto p = read<PosPaymentModel>(c.json);
        EXPECT_EQ(p.paidOn, c.paidOn);
        EXPECT_EQ(p.method, c.method);
    }

    const auto line = read<PosSaleLineModel>(R"({"product": {"id": 1}, "unit_price_before_discount": null,
        "unit_price": "12.5", "modifiers": [{"id": 2, "set_name": "Size", "unit_price": "1.5"}]})");
    EXPECT_EQ(line.unitPrice, 12.5);
    EXPECT_EQ(line.unitPriceBeforeDiscount, 12.5);
    EXPECT_FALSE(line.taxId);
    ASSERT_EQ(line.modifiers.size(), 1);
    EXPECT_EQ(line.modifiers[0].setName, "Size");
    EXPECT_EQ(line.modifiers[0].unitPrice, 1.5);
    // A sent tax_id that can't be parsed becomes 0, whereas an absent one has no value, as checked
    // above. The empty product object is needed because a line without a product is refused.
    EXPECT_EQ(read<PosSaleLineModel>(R"({"product": {}, "tax_id": "abc"})").taxId, 0);
    EXPECT_EQ(read<PosSaleLineModel>(R"({"product": {}, "tax_id": "4"})").taxId, 4);

    struct ProductCase {
        const char *json;
        std::optional<QString> brand, unit, unitShort, image;
    };
    // Brand and unit can come as a record with a name; an empty brand text, a null name or a bare
    // number as unit gives no value. The short unit takes plain text or tries short_name before
    // name, and a null image falls through to image_url.
    const ProductCase products[] = {
        {R"({"brand": ""})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {R"({"brand": {"name": "Nova"}, "unit": {"name": "Box"}})", "Nova", "Box", std::nullopt, std::nullopt},
        {R"({"brand": {"name": null}, "unit": 3})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {R"({"unit_short": {"short_name": null, "name": "Piece"}})", std::nullopt, std::nullopt, "Piece", std::nullopt},
        {R"({"unit_short": "pc", "image": null, "image_url": "u.png"})", std::nullopt, std::nullopt, "pc", "u.png"},
    };
    for (const ProductCase &c : products) {
        SCOPED_TRACE(c.json);
        const auto p = read<SaleLineProductModel>(c.json);
        EXPECT_EQ(p.brand, c.brand);
        EXPECT_EQ(p.unit, c.unit);
        EXPECT_EQ(p.unitShort, c.unitShort);
        EXPECT_EQ(p.image, c.image);
    }
}

TEST_F(PosSaleModelTest, WrongStructureFailsTheWholeSale)
{
    // A line needs a product object, so the first text fails by leaving it out. Several lines
    // carry an empty product so that the wrong type further on is the only cause of the refusal. A
    // bad value nested deeper, such as customer_group inside contact, fails the sale as well.
    const char *cases[] = {
        R"({"sell_lines": [{"id": 1}]})",
        R"({"sell_lines": [{"product": "Tea"}]})",
        R"({"sell_lines": [{"product": {}, "variation": 5}]})",
        R"({"sell_lines": [{"product": {}, "line_discount_type": 1}]})",
        R"({"sell_lines": [{"product": {}, "modifiers": {}}]})",
        R"({"sell_lines": [{"product": {}, "modifiers": [3]}]})",
        R"({"sell_lines": {}})",
        R"({"payment_lines": ["cash"]})",
        R"({"business": "Shop"})",
        R"({"contact": 5})",
        R"({"contact": {"customer_group": []}})",
        R"({"location": []})",
        R"({"created_by": "Ali"})",
        R"({"zatca_document": "text"})",
        R"([])",
    };
    for (const char *c : cases) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(postest::refuses<PosSaleModel>(c));
    }
    // The first line is valid, so the message has to point at the second by its index from 0,
    // sell_lines[1]. The missing product is reported as null. Only the message is checked here.
    QString error;
    postest::refuses<PosSaleModel>(R"({"sell_lines": [{"product": {}}, {"id": 2}]})", &error);
    EXPECT_EQ(error, "sell_lines[1]: product: expected an object, got null");
}

TEST_F(PosSaleModelTest, WritersKeepTheirKeyOrderAndNullRules)
{
    // Dates keep their kind: the local 10:00 is written without a zone and the UTC one keeps its
    // Z, both with milliseconds. An id isn't copied from its record, so res_waiter has id 2 while
    // res_waiter_id stays 0. Absent records and notes are written as null instead of being left
    // out.
    const auto sale = read<PosSaleModel>(R"({"id": 7, "invoice_no": "INV-7", "transaction_date": "2024-03-05 10:00:00",
        "created_at": "2024-03-05T10:00:00Z", "final_total": 115, "total_before_tax": 100, "tax_amount": "15",
        "res_table": {"id": 3, "name": "T3"}, "res_table_id": 3, "res_waiter": {"id": 2, "full_name": "Sam"},
        "is_suspend": 1})");
    EXPECT_TRUE(sameJson(sale.toJson(), R"({"id": 7, "invoice_no": "INV-7", "status": "final", "payment_status": "due",
        "transaction_date": "2024-03-05T10:00:00.000", "final_total": 115.0, "total_before_tax": 100.0,
        "tax_amount": 15.0, "discount_amount": 0.0, "discount_type": null, "shipping_charges": 0.0, "business": null, "contact": null,
        "location": null, "sell_lines": [], "payment_lines": [], "created_by": null,
        "created_at": "2024-03-05T10:00:00.000Z", "updated_at": null, "additional_notes": null, "staff_note": null,
        "invoice_note": null, "is_direct_sale": false, "is_suspend": true, "res_table_id": 3,
        "res_table": {"id": 3, "name": "T3", "description": null}, "res_waiter_id": 0,
        "res_waiter": {"id": 2, "full_name": "Sam"}, "qr_code": null})"));

    // A written sale reads back to the same sale.
    const auto again = read<PosSaleModel>(sale.toJson().dump().c_str());
    EXPECT_EQ(again.toJson(), sale.toJson());

    const auto payment = read<PosPaymentModel>(R"({"id": 1, "amount": 10, "paid_on": "2024-03-05"})");
    // A payment leaves out keys that have no value, unlike the sale, which writes null for them.
    EXPECT_TRUE(sameJson(payment.toJson(),
                         R"({"id": 1, "amount": 10.0, "method": "cash", "paid_on": "2024-03-05T00:00:00.000", "is_return": false})"));
    const auto full = read<PosPaymentModel>(R"({"id": 1, "transaction_id": "4", "amount": 10, "payment_method_id": 2,
        "payment_method_name": "Mada", "paid_on": "2024-03-05", "payment_ref_no": "R1", "is_return": 1, "note": "n",
        "account_id": 8, "account_name": "Bank"})");
    EXPECT_TRUE(sameJson(full.toJson(), R"({"id": 1, "transaction_id": 4, "amount": 10.0, "method": "cash",
        "payment_method_id": 2, "paid_on": "2024-03-05T00:00:00.000", "payment_ref_no": "R1", "is_return": true,
        "note": "n", "account_id": 8, "account_name": "Bank", "payment_method_name": "Mada"})"));

    EXPECT_TRUE(sameJson(read<SaleLineProductModel>(R"({"id": 1, "name": "Tea", "brand": "B"})").toJson(),
                         R"({"id": 1, "name": "Tea", "brand": "B"})"));
    // The line writes null for unset texts and 0.0 for unset amounts, yet its nested product omits
    // what it lacks. A missing transaction_id becomes 0 here, while a payment drops that key.
    EXPECT_TRUE(sameJson(read<PosSaleLineModel>(R"({"id": 1, "product": {"id": 2, "name": "Tea"}, "quantity": 2,
        "modifiers": [{"id": 5, "name": "Milk"}]})").toJson(), R"({"id": 1, "transaction_id": 0,
        "product": {"id": 2, "name": "Tea"}, "variation": null, "quantity": 2.0, "quantity_returned": 0.0,
        "available_quantity": 0.0, "unit_price": 0.0, "unit_price_inc_tax": 0.0, "item_tax": 0.0, "tax_id": null,
        "tax_rate_name": null, "line_discount_type": null, "line_discount_amount": 0.0,
        "unit_price_before_discount": 0.0, "line_total": 0.0, "modifiers": [{"id": 5, "product_id": 0,
        "variation_id": 0, "set_name": null, "name": "Milk", "quantity": 0.0, "unit_price": 0.0,
        "unit_price_inc_tax": 0.0, "line_total": 0.0, "children_type": null}]})"));
    // A missing name is written as empty text, while the other unset texts become null. The
    // location below follows the same rule.
    EXPECT_TRUE(sameJson(read<PosBusinessModel>(R"({"id": 1})").toJson(), R"({"id": 1, "name": "", "logo": null,
        "tax_number_1": null, "tax_label_1": null, "tax_number_2": null, "tax_label_2": null, "currency": null})"));
    EXPECT_TRUE(sameJson(read<PosLocationModel>(R"({"id": 1, "email": "a@b"})").toJson(), R"({"id": 1, "name": "",
        "tax_number": null, "registration_number": null, "landmark": null, "city": null, "state": null,
        "country": null, "zip_code": null, "mobile": null, "alternate_number": null, "email": "a@b"})"));
}

} // namespace
