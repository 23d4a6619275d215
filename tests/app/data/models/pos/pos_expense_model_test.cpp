/*
 * Pins how expense replies from the server become model objects and how an expense request is
 * written back as JSON. JSON texts go through read, which gives the model, or through refuses,
 * which expects the whole reading to fail. Together the cases draw the line between a poor value,
 * which costs its own field, and a wrong shape, which costs the record. The answer test passes the
 * outcome in beside the body, because the same JSON reads differently after a success and after a
 * failure. The tests share no state, so their order does not matter.
 */
#include "app/data/models/pos/pos_expense_model.h"
#include "pos_test_support.h"

#include <functional>
#include <gtest/gtest.h>

using postest::json;
using postest::read;
using postest::refuses;
using postest::sameJson;

namespace {

// An unreadable amount, id or note falls back without harming its neighbours, while a
// payment_lines value of the wrong shape fails the expense.
TEST(PosExpenseModelTest, ExpensesReadLeniently)
{
    struct Case {
        const char *json;
        // The rows look at different fields, so they carry their own assertions instead of a
        // column of expected values.
        std::function<void(const PosExpenseModel &)> check;
    };
    const Case cases[] = {
        {R"({"final_total": "150.50"})",
         [](const PosExpenseModel &e) {
             EXPECT_EQ(e.paymentStatus, "due");
             EXPECT_EQ(e.finalTotal, 150.5);
             // Without payment lines there is no primary method at all; the default "cash" further
             // down needs a line to exist.
             EXPECT_FALSE(e.primaryPaymentMethod());
         }},
        {R"({"final_total": "abc", "id": "12"})",
         [](const PosExpenseModel &e) {
             EXPECT_EQ(e.finalTotal, 0);
             EXPECT_EQ(e.id, 12);
         }},
        {R"({"id": 12.7})", [](const PosExpenseModel &e) { EXPECT_EQ(e.id, 12); }},
        {R"({"id": "x", "additional_notes": ["a"]})",
         [](const PosExpenseModel &e) {
             // The two fall-backs differ: an unreadable id becomes 0, while notes sent as a list
             // become none.
             EXPECT_EQ(e.id, 0);
             EXPECT_FALSE(e.additionalNotes);
         }},
        {R"({"additional_notes": 5, "ref_no": 12})",
         [](const PosExpenseModel &e) {
             EXPECT_EQ(e.additionalNotes, "5");
             EXPECT_EQ(e.refNo, "12");
         }},
        {R"({"payment_lines": [{"amount": "20"}, {"method": "card"}]})",
         [](const PosExpenseModel &e) {
             // The first line names no method and counts as cash; the "card" of the second line is
             // not taken instead.
             EXPECT_EQ(e.primaryPaymentMethod(), "cash");
             EXPECT_EQ(e.paymentLines[0].amount, 20);
         }},
        {R"({"expense_for_user": {"name": "Ali"}, "contact": {"name": "Supplier"}, "expense_category": {"name": 7},
             "expense_sub_category": "Rent"})",
         [](const PosExpenseModel &e) {
             // The user object holds just a name, and that key does not feed expenseForName,
             // whereas the contact and the category do use theirs.
             EXPECT_EQ(e.expenseForName(), QString());
             EXPECT_EQ(e.contactName(), "Supplier");
             EXPECT_EQ(e.expenseCategoryName(), "7");
             // A text in place of the category object is dropped without failing the record, and
             // the name accessor must cope with the gap.
             EXPECT_FALSE(e.expenseSubCategory);
             EXPECT_EQ(e.expenseSubCategoryName(), QString());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        c.check(read<PosExpenseModel>(c.json));
    }
    const auto line = read<ExpensePaymentLine>(R"({"id": null, "account_id": 5.0, "note": ""})");
    EXPECT_FALSE(line.accountId); // the text 5.0 is no whole number
    EXPECT_EQ(read<ExpensePaymentLine>(R"({"account_id": "8"})").accountId, 8);
    // A line id must be a JSON integer, so the text "1" fails the whole expense, although the
    // expense's own id accepts "12" and a line's account_id accepts "8".
    for (const char *bad : {R"({"payment_lines": [{"id": "1"}]})", R"({"payment_lines": {}})", R"({"payment_lines": [1]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(refuses<PosExpenseModel>(bad));
    }
}

// The last page may stand in meta or beside the rows inside a nested data object.
TEST(PosExpenseModelTest, PagesFindTheirLastPage)
{
    struct Case {
        const char *json;
        int count;
        // No value means the reply did not tell the last page, which callers must keep apart from
        // a number.
        std::optional<qint64> lastPage;
    };
    // In the fourth row meta.last_page is null, so the 3 inside data holds, and the null inner
    // list counts as an empty page. The last row shows that a text for data is an empty page too,
    // not a failure.
    const Case cases[] = {
        {R"({"data": [{"id": 1}, {"id": 2}], "meta": {"last_page": 4}})", 2, 4},
        {R"({"data": [{"id": 1}]})", 1, std::nullopt},
        {R"({"data": {"data": [{"id": 1}], "last_page": 3}})", 1, 3},
        {R"({"data": {"data": null, "last_page": 3}, "meta": {"last_page": null}, "links": null})", 0, 3},
        {R"({"data": "none"})", 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto page = read<PosExpenseListResponse>(c.json);
        EXPECT_EQ(page.expenses.size(), c.count);
        EXPECT_EQ(page.lastPage, c.lastPage);
    }
    // Page numbers are strict: the text "3" and the fraction 1.5 fail the reading, and so does an
    // inner data object where a list belongs.
    for (const char *bad : {R"({"data": {"data": {}}})", R"({"data": {"last_page": "3"}})", R"({"meta": []})",
                            R"({"meta": {"total": 1.5}})", R"({"links": "next"})", R"({"data": [5]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(refuses<PosExpenseListResponse>(bad));
    }
}

// For a success, msg serves as the message just when no data comes with it; for a failure, msg is
// used even beside errors. In both, message wins over msg.
TEST(PosExpenseModelTest, AnswersTakeTheirMessageByTheOutcome)
{
    struct Case {
        const char *json;
        bool success;
        std::optional<QString> message;
        std::optional<QStringList> amountErrors;
    };
    const Case cases[] = {
        {R"({"msg": "Saved"})", true, "Saved", std::nullopt},
        {R"({"msg": "Saved", "data": {}})", true, std::nullopt, std::nullopt},
        {R"({"message": "Done", "msg": "x", "data": {}})", true, "Done", std::nullopt},
        {R"({"msg": "Bad", "errors": {"amount": ["required", 2], "note": "too long"}})", false, "Bad",
         QStringList({"required", "2"})},
        {R"({"message": "Invalid", "msg": "x", "errors": null})", false, "Invalid", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        QString error;
        const auto answer = PosExpenseActionResponse::fromJson(json(c.json), c.success, &error);
        // ASSERT stops the test here, since the lines below dereference answer.
        ASSERT_TRUE(answer) << error.toStdString();
        EXPECT_EQ(answer->success, c.success);
        EXPECT_EQ(answer->message, c.message);
        // A failed answer has an errors map even when the body says null, as in the last row,
        // where the map is simply empty.
        EXPECT_EQ(answer->errors.has_value(), !c.success);
        if (answer->errors) {
            EXPECT_EQ(answer->errors->value("amount"), c.amountErrors.value_or(QStringList()));
            // The note error is a bare text, not a list, so it is left out of the map without
            // failing the answer.
            EXPECT_FALSE(answer->errors->contains("note"));
        }
    }
    // The same list-shaped errors value fails a failed answer but is harmless after a success.
    EXPECT_FALSE(PosExpenseActionResponse::fromJson(json(R"({"errors": ["x"]})"), false));
    EXPECT_TRUE(PosExpenseActionResponse::fromJson(json(R"({"errors": ["x"]})"), true));
}

TEST(PosExpenseModelTest, RequestsAndLookups)
{
    PosExpenseRequest request;
    request.locationId = 2;
    request.finalTotal = 40;
    request.transactionDate = "2024-03-05 10:00:00";
    request.expenseCategoryId = 3;
    request.taxId = 1;
    // An empty reference leaves ref_no out of the body rather than sending an empty text; the
    // empty field of the payment line below is left out likewise.
    request.refNo = QString();
    request.additionalNotes = "Rent";
    request.costCenterId = 6;
    // The leading 99 does not appear in the expected payment object.
    request.payment << ExpensePaymentLine{99, 40, "bank_transfer", 12, QString(), "TX-1"};
    EXPECT_TRUE(sameJson(request.toJson(), R"({"location_id": 2, "final_total": 40.0,
        "transaction_date": "2024-03-05 10:00:00", "expense_category_id": 3, "tax_id": 1,
        "additional_notes": "Rent", "cost_center_id": 6,
        "payment": [{"amount": 40.0, "method": "bank_transfer", "account_id": 12, "transaction_no": "TX-1"}]})"));
    // Location, total and date are written even when unset; the optional keys vanish.
    EXPECT_TRUE(sameJson(PosExpenseRequest{}.toJson(), R"({"location_id": 0, "final_total": 0.0, "transaction_date": ""})"));

    const auto categories = read<ExpenseCategoryListResponse>(R"({"data": [{"id": 1, "name": "Office",
        "parent_id": null, "sub_categories": [{"id": 2, "name": 5, "parent_id": 1}]}]})");
    ASSERT_EQ(categories.data.size(), 1);
    EXPECT_EQ(categories.data[0].subCategories[0].name, "5");
    // Category ids refuse number texts, although the name 5 above is accepted and turned into
    // text.
    EXPECT_TRUE(refuses<ExpenseCategoryListResponse>(R"({"data": [{"id": "1"}]})"));
    EXPECT_TRUE(refuses<ExpenseCategoryListResponse>(R"({"data": [{"accounting_account_id": "4"}]})"));

    const auto tax = read<TaxRateModel>(R"({"id": 1, "name": "VAT", "amount": "15"})");
    EXPECT_EQ(tax.toString(), "VAT (15.00%)");
    // The amount may be a text, but the id may not be a float, not even a whole one.
    EXPECT_TRUE(refuses<TaxRateModel>(R"({"id": 1.0})"));

    EXPECT_EQ(read<PosCostCenterModel>(R"({"id": "4", "name": null})").id, 4);
    // Unlike the tax rate, a cost centre with a float id is still read, with id 0.
    EXPECT_EQ(read<PosCostCenterModel>(R"({"id": 4.0})").id, 0);

    const auto account = read<PosPaymentMethodAccount>(R"({"key": "card", "name": "Card",
        "account": {"id": "12", "name": "Bank"}})");
    EXPECT_EQ(account.accountId, 12);
    EXPECT_EQ(account.accountName, "Bank");
    // A text instead of the account object leaves both account fields unset.
    const auto noAccount = read<PosPaymentMethodAccount>(R"({"key": "cash", "account": "Till"})");
    EXPECT_FALSE(noAccount.accountId);
    EXPECT_FALSE(noAccount.accountName);
}

} // namespace
