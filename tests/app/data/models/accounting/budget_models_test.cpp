/*
 * These tests fix the two directions of the budget models: reading a reply of rows with their
 * year, and writing the body that saves one year's budget. Reading yields an empty optional as
 * soon as a nested value has the wrong kind, and writing is compared byte for byte.
 */
#include "app/data/models/accounting/budget/budget_models.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

namespace {
using test::j;
} // namespace

TEST(BudgetResponseModel, ReadsRowsStrictly)
{
    struct Case {
        const char *json;
        bool readable;
    };
    // Null or absent rows and year are readable, but one bad value deep inside a row, such as the
    // "2" in monthly, refuses the whole reply. The year is read as text, so a numeric 2025 is
    // refused, although the save body writes it as a number.
    const Case cases[] = {
        {R"({"rows": [{"account_id": 12, "name": "Rent", "monthly": [1000, 2.5], "yearly": 1002.5, "type": "expense",
             "quarterly": [1002.5, 0, 0, 0]}], "year": "2025"})", true},
        {R"({"rows": null, "year": null})", true},
        {R"({})", true},
        {R"({"rows": [{"account_id": "12"}]})", false},
        {R"({"rows": [{"monthly": [1, "2"]}]})", false},
        {R"({"rows": [{"yearly": "5"}]})", false},
        {R"({"rows": [{"quarterly": {}}]})", false},
        {R"({"rows": [{"type": 3}]})", false},
        {R"({"rows": {}})", false},
        {R"({"year": 2025})", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BudgetResponseModel::fromJson(j(c.json)).has_value(), c.readable) << c.json;
    const auto row = BudgetRow::fromJson(j(R"({})"));
    EXPECT_EQ(row->name, QStringLiteral("Unknown Account"));
    EXPECT_EQ(row->accountId, 0);
    EXPECT_TRUE(row->monthly.isEmpty());
}

TEST(BudgetSaveModel, WritesTheYearWithNullForEmptyMonths)
{
    // Only the first month is set. Index 0 is written as month_1, and 1000 comes out as 1000.0
    // because amounts are written as reals. The other eleven months must still appear, as null.
    BudgetSaveEntry entry;
    entry.months[0] = 1000;
    const BudgetSaveModel model{2025, {qMakePair(qint64(12), entry)}};
    EXPECT_EQ(kit::dumpJson(model.toJson()),
              QByteArray(R"({"financial_year":2025,"budget":{"12":{"month_1":1000.0,"month_2":null,"month_3":null,"month_4":null,)"
                         R"("month_5":null,"month_6":null,"month_7":null,"month_8":null,"month_9":null,"month_10":null,)"
                         R"("month_11":null,"month_12":null}}})"));
    // With no entries the budget is still an object, {}, not null or a missing key.
    EXPECT_EQ(kit::dumpJson(BudgetSaveModel{2025, {}}.toJson()), QByteArray(R"({"financial_year":2025,"budget":{}})"));
}
