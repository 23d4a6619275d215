/*
 * Checks the reader for a page of transactions, from the JSON reply to rows, page number and last
 * page. A page is read whole or not at all: one row of the wrong kind, or a bad page number, gives
 * an empty optional.
 */
#include "app/data/models/accounting/transactions/transaction_models.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

namespace {
using test::j;
} // namespace

TEST(TransactionListModel, ReadsPagesOrRefusesThemWhole)
{
    struct Case {
        const char *json;
        std::optional<std::tuple<int, int, int, const char *, double>> expected; // rows, page, last, first number, first total
    };
    // The shown number falls back from invoice_no to ref_no to "N/A". Missing or null meta means
    // page 1 of 1, and null data is an empty page. The transaction date must be present but is
    // taken as plain text, so "x" is readable while a row without it refuses the page. A total
    // sent as "150" is refused as well.
    const Case cases[] = {
        {R"({"data": [{"id": 1, "type": "sell", "invoice_no": "INV-1", "final_total": 150, "transaction_date": "2025-01-02"}]})",
         {{1, 1, 1, "INV-1", 150.0}}},
        {R"({"data": [{"id": 1, "type": "sell", "invoice_no": null, "ref_no": "R-9", "final_total": 2.5, "transaction_date": "x"}],
             "meta": {"pagination": {"page": 2, "last_page": 5}}})",
         {{1, 2, 5, "R-9", 2.5}}},
        {R"({"data": [{"id": 1, "type": "expense", "final_total": 1, "transaction_date": "2025-01-02"}], "meta": null})",
         {{1, 1, 1, "N/A", 1.0}}},
        {R"({"data": null})", {{0, 1, 1, "", 0}}},
        {R"({"data": [{"id": 1, "type": "sell", "final_total": "150", "transaction_date": "2025-01-02"}]})", std::nullopt},
        {R"({"data": [{"id": 1, "type": "sell", "final_total": 150}]})", std::nullopt},
        {R"({"data": [{"id": "1", "type": "sell", "final_total": 150, "transaction_date": "d"}]})", std::nullopt},
        {R"({"data": [], "meta": {"pagination": {"page": "2"}}})", std::nullopt},
        {R"({"data": {}})", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto page = TransactionListModel::fromJson(j(c.json));
        ASSERT_EQ(page.has_value(), c.expected.has_value());
        if (!page)
            continue;
        // The names follow the order of the expected tuple, so a change to that order has to be
        // made here too.
        const auto &[rows, number, last, invoice, total] = *c.expected;
        EXPECT_EQ(page->data.size(), rows);
        EXPECT_EQ(page->page, number);
        EXPECT_EQ(page->lastPage, last);
        // An empty page has no first row to index; its expected number and total are fillers that
        // are not compared.
        if (rows > 0) {
            EXPECT_EQ(page->data[0].invoiceNo, QString::fromUtf8(invoice));
            EXPECT_EQ(page->data[0].finalTotal, total);
        }
    }
}
