/*
 * Covers the transfer rows read from a reply and the body the transfer form sends. A row needs a
 * numeric id, while a missing or unusable date is shown as "-" and does not refuse it.
 */
#include "app/data/models/accounting/transfers/transfer_models.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

namespace {
using test::j;
} // namespace

TEST(TransferListModel, ReadsRowsWithoutInventingDates)
{
    struct Case {
        const char *json;
        bool readable;
        const char *date;
        double amount;
        const char *ref;
    };
    // The date keeps the day as written: 23:10:00 stays on 2025-03-04 with no shift to another
    // zone. "2025-02-30" has the right shape but is no real day, so it shows "-". A missing amount
    // is 0, whereas "1500" as text refuses the row. The date, amount and reference of refused rows
    // are fillers.
    const Case cases[] = {
        {R"({"id": 1, "ref_no": "TR-1", "date": "2025-03-04", "amount": 1500})", true, "2025-03-04", 1500, "TR-1"},
        {R"({"id": 1, "date": "2025-03-04 23:10:00", "amount": 2.5})", true, "2025-03-04", 2.5, "N/A"},
        {R"({"id": 1, "date": "2025-03-04T08:00:00.000000Z"})", true, "2025-03-04", 0, "N/A"},
        {R"({"id": 1})", true, "-", 0, "N/A"},
        {R"({"id": 1, "date": "yesterday"})", true, "-", 0, "N/A"},
        {R"({"id": 1, "date": "2025-02-30"})", true, "-", 0, "N/A"},
        {R"({"id": 1, "amount": "1500"})", false, "", 0, ""},
        {R"({"id": "1"})", false, "", 0, ""},
        {R"({"amount": 5})", false, "", 0, ""},
        {R"({"id": 1, "from_account": 3})", false, "", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto row = TransferListModel::fromJson(j(c.json));
        ASSERT_EQ(row.has_value(), c.readable);
        if (!row)
            continue;
        EXPECT_EQ(row->formattedDate(), QString::fromUtf8(c.date));
        EXPECT_EQ(row->amount, c.amount);
        EXPECT_EQ(row->refNo, QString::fromUtf8(c.ref));
        // No readable case names a source account, so each must show the placeholder.
        EXPECT_EQ(row->fromAccount, QStringLiteral("N/A"));
    }
}

TEST(TransferFormModel, WritesItsBodyInOrder)
{
    // An empty note is still sent, as "", and the whole amount 250 is written as the real 250.0.
    const TransferFormModel model{3, 4, 250, QDate(2025, 1, 9), QString()};
    EXPECT_EQ(kit::dumpJson(model.toJson()),
              QByteArray(R"({"from_account":3,"to_account":4,"amount":250.0,"operation_date":"2025-01-09","note":""})"));
}
