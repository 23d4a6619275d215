/*
 * Pins down how register and shift JSON is read when the values are missing, null or of another
 * type, and what the register writes back. The two models differ in strictness. The register turns
 * most odd input into a default or a fallback, while the shift details accept unreadable amounts
 * but refuse wrong types for texts, ids and nested structures. The tests feed short JSON texts
 * through the shared read helper and inspect the resulting fields, or expect the whole read to be
 * refused.
 */
#include "app/data/models/pos/pos_cash_register_model.h"
#include "app/data/models/pos/pos_shift_details_model.h"
#include "pos_test_support.h"

#include <functional>
#include <gtest/gtest.h>

using postest::read;
using postest::refuses;
using postest::sameJson;

namespace {

TEST(PosCashRegisterModelTest, OpenStateAmountsAndCloseRight)
{
    struct Case {
        const char *name;
        const char *json;
        // Each row brings its own check because the rows look at different fields; a shared list
        // of expected values would not fit them.
        std::function<void(const PosCashRegisterModel &)> check;
    };
    auto open = [](bool expected) { return [expected](const PosCashRegisterModel &r) { EXPECT_EQ(r.isOpen, expected); }; };
    // Fallbacks follow two rules. For is_open and cash_in_hand the presence of the key decides: a
    // null is_open means closed even with status "open", and a null cash_in_hand gives 0 instead
    // of the initial 500. For total_sales and opened_at a null passes on to the next key, but a
    // non-null value ends the search: "soon" is no date, so the opening time stays empty although
    // open_time is valid. The network balance uses card plus transfer, 30 + 20 = 50, when its own
    // value is null or unreadable.
    const Case cases[] = {
        {"read from the inner data object", R"({"id": 1, "data": {"id": 3, "is_open": true}})",
         [](const PosCashRegisterModel &r) {
             // The inner object's id 3 wins over the outer id 1.
             EXPECT_EQ(r.id, 3);
             EXPECT_TRUE(r.isOpen);
         }},
        {"status open without is_open", R"({"status": "open"})", open(true)},
        {"status Open is case-sensitive", R"({"status": "Open"})", open(false)},
        {"empty status", R"({"status": ""})", open(false)},
        {"is_open 1", R"({"is_open": 1})", open(true)},
        {"is_open text 1", R"({"is_open": "1"})", open(true)},
        {"is_open text TrUe", R"({"is_open": "TrUe"})", open(true)},
        {"is_open null beats status", R"({"is_open": null, "status": "open"})", open(false)},
        {"is_open 0", R"({"is_open": 0, "status": "open"})", open(false)},
        {"is_open yes", R"({"is_open": "yes"})", open(false)},
        {"cash_in_hand present with null", R"({"cash_in_hand": null, "initial_amount": 500})",
         [](const PosCashRegisterModel &r) { EXPECT_EQ(r.cashInHand, 0); }},
        {"cash_in_hand absent", R"({"initial_amount": 500})",
         [](const PosCashRegisterModel &r) { EXPECT_EQ(r.cashInHand, 500); }},
        {"total_sale behind a null total_sales", R"({"total_sales": null, "total_sale": "120.5"})",
         [](const PosCashRegisterModel &r) { EXPECT_EQ(r.totalSales, 120.5); }},
        {"network balance defaults to card + transfer",
         R"({"total_card": 30, "total_bank_transfer": "20", "expected_network_balance": "n/a"})",
         [](const PosCashRegisterModel &r) { EXPECT_EQ(r.expectedNetworkBalance, 50); }},
        {"network balance null keeps the default", R"({"total_card": 30, "total_bank_transfer": "20",
             "expected_network_balance": null})",
         [](const PosCashRegisterModel &r) { EXPECT_EQ(r.expectedNetworkBalance, 50); }},
        {"network balance sent as text", R"({"total_card": 30, "expected_network_balance": "75"})",
         [](const PosCashRegisterModel &r) { EXPECT_EQ(r.expectedNetworkBalance, 75); }},
        {"the first non-null opening date decides", R"({"opened_at": "soon", "open_time": "2024-03-05 08:00:00"})",
         [](const PosCashRegisterModel &r) { EXPECT_FALSE(r.openedAt); }},
        {"open_time when opened_at is null", R"({"opened_at": null, "open_time": "2024-03-05 08:00:00"})",
         [](const PosCashRegisterModel &r) { EXPECT_EQ(r.openedAt, QDateTime(QDate(2024, 3, 5), QTime(8, 0))); }},
        {"ids truncate floats", R"({"id": 4.9, "location_id": "2"})",
         [](const PosCashRegisterModel &r) {
             // The fraction is cut off, not rounded: 4.9 becomes 4.
             EXPECT_EQ(r.id, 4);
             EXPECT_EQ(r.locationId, 2);
         }},
        {"permissions as text: none, and no close right", R"({"permissions": "close_cash_register"})",
         [](const PosCashRegisterModel &r) {
             // A bare text is not taken as a list of one, so even the right permission name grants
             // nothing in this form.
             EXPECT_TRUE(r.permissions.isEmpty());
             EXPECT_FALSE(r.canCloseCashRegister());
         }},
        {"the permission gives the right without abilities", R"({"permissions": ["view", "close_cash_register", 5]})",
         [](const PosCashRegisterModel &r) {
             EXPECT_EQ(r.permissions, QStringList({"view", "close_cash_register", "5"}));
             // The permission list counts here because no abilities were sent. Once they are, they
             // decide alone, and the next row loses the right despite holding the same permission.
             EXPECT_TRUE(r.canCloseCashRegister());
         }},
        {"abilities that say no decide alone", R"({"permissions": ["close_cash_register"],
             "abilities": {"can_close_cash_register": false}})",
         [](const PosCashRegisterModel &r) { EXPECT_FALSE(r.canCloseCashRegister()); }},
        {"abilities read loosely", R"({"abilities": {"can_open_cash_register": "1", "can_close_cash_register": "TRUE",
             "can_view_cash_register": 1.0, "can_view_register_report": null}})",
         [](const PosCashRegisterModel &r) {
             ASSERT_TRUE(r.abilities);
             EXPECT_TRUE(r.abilities->canOpenCashRegister);
             EXPECT_TRUE(r.abilities->canCloseCashRegister);
             // The float 1.0 does not count as true, although the text "1" does.
             EXPECT_FALSE(r.abilities->canViewCashRegister);
             EXPECT_FALSE(r.abilities->canViewRegisterReport);
             EXPECT_TRUE(r.canCloseCashRegister());
         }},
        {"abilities that are no object are none", R"({"abilities": [true], "opened_by": "Ali", "denominations": "x"})",
         [](const PosCashRegisterModel &r) {
             // A value of the wrong kind in these three optional fields is dropped, and the rest
             // of the register is still read.
             EXPECT_FALSE(r.abilities);
             EXPECT_FALSE(r.openedBy);
             EXPECT_FALSE(r.denominations);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.check(read<PosCashRegisterModel>(c.json));
    }
    // Denominations are lenient as a whole but strict inside: the text "x" above reads as none,
    // while a list holding the text "50" refuses the whole register.
    EXPECT_TRUE(refuses<PosCashRegisterModel>(R"({"denominations": [100, "50"]})"));
}

TEST(PosCashRegisterModelTest, WriterKeyOrder)
{
    // The input differs from the output on purpose. The open state comes from status, which is not
    // written itself, and initial_amount comes back as cash_in_hand. The opener's id is read more
    // strictly than the register's own: 5.0 becomes 0, while the numeric name 7 becomes text.
    const auto r = read<PosCashRegisterModel>(R"({"id": 1, "location_id": 2, "status": "open",
        "opened_at": "2024-03-05T08:00:00", "opened_by": {"id": 5.0, "name": 7}, "initial_amount": "100",
        "denominations": [500, 0.5], "permissions": ["a"], "abilities": {"can_open_cash_register": true}})");
    EXPECT_TRUE(sameJson(r.toJson(), R"({"id": 1, "location_id": 2, "is_open": true,
        "opened_at": "2024-03-05T08:00:00.000", "opened_by": {"id": 0, "name": "7"}, "cash_in_hand": 100.0,
        "total_sales": 0.0, "total_cash": 0.0, "total_card": 0.0, "total_cheque": 0.0, "total_bank_transfer": 0.0,
        "total_other": 0.0, "total_expense": 0.0, "denominations": [500.0, 0.5], "last_closing_amount": 0.0,
        "expected_network_balance": 0.0, "closing_network_amount": 0.0, "permissions": ["a"],
        "abilities": {"can_open_cash_register": true, "can_close_cash_register": false,
                      "can_view_cash_register": false, "can_view_register_report": false}})"));
}

TEST(PosShiftDetailsModelTest, LenientNumbersStrictShape)
{
    // One text mixes readable and unreadable amounts, nulls and partly filled entries, to show
    // that none of these stops the read.
    const auto s = read<PosShiftDetailsModel>(R"({"status": null, "user_name": "Ali", "open_time": "2024-03-05 08:00",
        "cash_in_hand": "100", "total_sale": "1,250.00", "closing_amount": "n/a", "register_id": 4,
        "payment_methods_breakdown": {"cash": {"sale": "10", "net": 8}, "card": {}},
        "product_details_by_brand": [{"brand_name": null, "total_quantity": "2"}],
        "product_details": [{"product_name": "Tea", "product_type": "single", "total_amount": 5}],
        "all_transactions": [{"id": 9, "invoice_no": "A1", "status": "final", "final_total": "12.5"}],
        "transaction_details": null, "types_of_service_details": [{"types_of_service_name": null}]})");
    EXPECT_EQ(s.status, QString());
    EXPECT_EQ(s.userName, "Ali");
    EXPECT_EQ(s.cashInHand, 100);
    // The thousands comma makes the text unreadable as a number, so the result is 0 and not 1250.
    EXPECT_EQ(s.totalSale, 0);
    EXPECT_EQ(s.closingAmount, 0.0);
    ASSERT_EQ(s.paymentMethodsBreakdown.size(), 2);
    // Payment methods keep the order in which they were sent; sorted by name, "card" would come
    // first.
    EXPECT_EQ(s.paymentMethodsBreakdown[0].first, "cash");
    EXPECT_EQ(s.paymentMethodsBreakdown[0].second.sale, 10);
    // Amounts missing from a method's entry are 0, and a method sent as an empty object still gets
    // its own entry.
    EXPECT_EQ(s.paymentMethodsBreakdown[0].second.expense, 0);
    EXPECT_EQ(s.paymentMethodsBreakdown[0].second.refund, 0);
    EXPECT_EQ(s.paymentMethodsBreakdown[0].second.net, 8);
    EXPECT_EQ(s.paymentMethodsBreakdown[1].first, "card");
    // A null name becomes "Unknown" for brands and service types, unlike the null status above,
    // which becomes an empty text.
    EXPECT_EQ(s.productDetailsByBrand[0].brandName, "Unknown");
    EXPECT_EQ(s.productDetailsByBrand[0].totalQuantity, 2);
    EXPECT_EQ(s.productDetails[0].productName, "Tea");
    EXPECT_EQ(s.allTransactions[0].finalTotal, 12.5);
    // A null here gives a block of zeros, while an empty list in the same place is refused below.
    EXPECT_EQ(s.transactionDetails.totalSales, 0);
    EXPECT_EQ(s.typesOfServiceDetails[0].typesOfServiceName, "Unknown");

    // A breakdown that is a list instead of an object counts as empty. Only an entry inside a
    // proper object is checked strictly, so {"cash": 10} is refused below.
    const auto empty = read<PosShiftDetailsModel>(R"({"payment_methods_breakdown": ["cash"]})");
    EXPECT_TRUE(empty.paymentMethodsBreakdown.isEmpty());
    EXPECT_FALSE(empty.closingAmount);

    // Each text holds a single wrong type, so a failing row points to one field. Nothing is
    // converted here: a numeric invoice number, a register id sent as "4" or a null inside a list
    // refuses the whole shift, not just that entry.
    const char *refused[] = {
        R"({"all_transactions": [{"invoice_no": 7}]})",
        R"({"all_transactions": [{"id": "9"}]})",
        R"({"all_transactions": [{"status": 1}]})",
        R"({"status": 1})",
        R"({"open_time": 8})",
        R"({"closing_note": false})",
        R"({"register_id": "4"})",
        R"({"transaction_details": []})",
        R"({"product_details": {}})",
        R"({"product_details": [{"product_type": 2}]})",
        R"({"product_details_by_brand": [null]})",
        R"({"payment_methods_breakdown": {"cash": 10}})",
        R"({"types_of_service_details": [{"types_of_service_name": 3}]})",
    };
    for (const char *c : refused) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(refuses<PosShiftDetailsModel>(c));
    }
}

} // namespace
