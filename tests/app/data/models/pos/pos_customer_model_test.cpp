/*
 * Checks the credit limit rule of a customer and the reading and writing of customers, business
 * locations and shortcuts. JSON texts go through the shared read helper, and the results are
 * compared field by field or as written JSON. Customers tolerate unreadable amounts, while a
 * location without a usable id is refused outright.
 */
#include "app/data/models/pos/business_location_model.h"
#include "app/data/models/pos/pos_customer_model.h"
#include "app/data/models/pos/pos_shortcut_model.h"
#include "pos_test_support.h"

#include <gtest/gtest.h>

using postest::read;
using postest::refuses;
using postest::sameJson;

namespace {

TEST(PosCustomerModelTest, CreditLimitAndLenientNumbers)
{
    struct Case {
        const char *json;
        double amount;
        bool exceeded;
    };
    // A null, zero or unreadable limit means no limit. Otherwise the balance plus the new amount
    // must go above the limit to exceed it: 800 + 200 = 1000 is still allowed, 200.01 is not. An
    // unreadable balance counts as 0.
    const Case cases[] = {
        {R"({"credit_limit": null, "balance": 5000})", 1e9, false},
        {R"({"credit_limit": 0, "balance": 5000})", 1e9, false},
        {R"({"credit_limit": 1000, "balance": 800})", 200, false},
        {R"({"credit_limit": 1000, "balance": 800})", 200.01, true},
        {R"({"credit_limit": "500"})", 500, false},
        {R"({"credit_limit": "500"})", 500.5, true},
        {R"({"credit_limit": "none-such", "balance": 10})", 1e9, false},
        {R"({"credit_limit": 100, "balance": "none-such"})", 100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(read<PosCustomerModel>(c.json).isCreditLimitExceeded(c.amount), c.exceeded);
    }
    PosCustomerModel built;
    built.creditLimit = 50;
    EXPECT_TRUE(built.isCreditLimitExceeded(50.01)); // a balance of none counts as 0

    // The same unreadable text ends differently in two fields: the credit limit becomes none and
    // is written as null, the balance becomes 0.
    const auto c = read<PosCustomerModel>(R"({"id": "15", "contact_id": 7, "name": null, "credit_limit": "none-such",
        "balance": "none-such", "customer_group": {"id": "2", "name": "VIP"}})");
    EXPECT_EQ(c.id, 15);
    EXPECT_EQ(c.contactId, "7");
    EXPECT_EQ(c.name, QString());
    EXPECT_FALSE(c.creditLimit);
    EXPECT_EQ(c.balance, 0.0);
    EXPECT_TRUE(sameJson(c.toJson(), R"({"id": 15, "contact_id": "7", "name": "", "mobile": null, "email": null,
        "tax_number": null, "landmark": null, "city": null, "state": null, "country": null, "credit_limit": null,
        "credit_available": null, "balance": 0.0, "customer_group": {"id": 2, "name": "VIP"}})"));
    EXPECT_TRUE(refuses<PosCustomerModel>(R"({"customer_group": "VIP"})"));
}

TEST(PosCustomerModelTest, LocationsAndShortcuts)
{
    const auto location = read<BusinessLocation>(R"({"id": "7", "name": null, "location_id": 3, "business_id": "4",
        "tax_number": "300"})");
    EXPECT_TRUE(sameJson(location.toJson(), R"({"id": 7, "business_id": 4, "name": "", "location_id": "3",
        "landmark": null, "city": null, "state": null, "country": null, "zip_code": null, "mobile": null,
        "tax_number": "300", "registration_number": null})"));
    // Every request carries the location as an integer: an id that is not one from 1 up
    // would go out as location 0.
    for (const char *refused : {R"({"id": null})", R"({})", R"({"id": 0})", R"({"id": -3})", R"({"id": 2147483648})",
                                R"({"id": "9223372036854775808"})", R"({"id": "main"})"}) {
        // The limits are tested from just outside: 2147483648 is one above the largest 32-bit
        // integer, and 9223372036854775808 is one above the largest 64-bit one, so it can't be
        // allowed to wrap into a valid id.
        SCOPED_TRACE(refused);
        EXPECT_TRUE(refuses<BusinessLocation>(refused));
    }
    // The largest 32-bit value itself is still accepted.
    EXPECT_EQ(read<BusinessLocation>(R"({"id": 2147483647})").id, 2147483647);

    struct Case {
        const char *json;
        bool enabled;
        QString actionKey;
    };
    // The enabled flag is strict: 1 and "true" both read as false, although the cash register's
    // is_open accepts them.
    const Case cases[] = {
        {R"({"action_key": "pay", "is_enabled": 1})", false, "pay"},
        {R"({"action_key": "pay", "is_enabled": "true"})", false, "pay"},
        {R"({"action_key": null, "is_enabled": true})", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto s = read<PosShortcutModel>(c.json);
        EXPECT_EQ(s.isEnabled, c.enabled);
        EXPECT_EQ(s.actionKey, c.actionKey);
    }

    const auto shortcut = read<PosShortcutModel>(R"({"action_key": "pay", "label": "Pay", "label_ar": "دفع",
        "shortcut": "F9", "is_enabled": true, "default_shortcut": "F9"})");
    // Leaving out the second argument keeps the current key combination; passing one replaces it.
    const PosShortcutModel disabled = shortcut.copyWith(false);
    EXPECT_FALSE(disabled.isEnabled);
    EXPECT_EQ(disabled.shortcut, "F9");
    EXPECT_EQ(disabled.labelAr, shortcut.labelAr);
    EXPECT_EQ(shortcut.copyWith(true, QStringLiteral("Ctrl+P")).shortcut, "Ctrl+P");
    // An update carries just the action, the keys and the flag; labels and the default shortcut
    // stay out.
    EXPECT_TRUE(sameJson(disabled.toUpdateJson(), R"({"action_key": "pay", "shortcut": "F9", "is_enabled": false})"));
    // An absent shortcut is sent as an explicit null instead of being left out.
    EXPECT_TRUE(sameJson(read<PosShortcutModel>(R"({"action_key": "x"})").toUpdateJson(),
                         R"({"action_key": "x", "shortcut": null, "is_enabled": false})"));
}

} // namespace
