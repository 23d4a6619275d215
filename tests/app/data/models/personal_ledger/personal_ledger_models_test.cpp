// The ledger's readers: exactly as strict as the server's records, never throwing.
#include "app/data/models/personal_ledger/personal_ledger_models.h"
#include "app/data/models/personal_ledger/transaction_form_result.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The text must be valid JSON, since the result is dereferenced unchecked. Refusals tested here
// concern well-formed JSON of the wrong shape.
kit::Json parse(const char *text) { return *kit::parseJson(QByteArray(text)); }

// One contact with `balances` spliced in (or left out when null).
kit::Json contactWith(const char *balances)
{
    // The required keys are valid, so a refusal can only come from the balances.
    kit::Json contact = parse(R"({"id":4,"name":"Ali","phone":"0501"})");
    // A null pointer leaves the key out, while the text "null" adds it with a JSON null. These are
    // separate cases in the table.
    if (balances)
        contact["balances"] = parse(balances);
    return contact;
}

TEST(PersonalContactModelTest, BalancesAreEmptyUnlessAnObjectOfNumbers)
{
    // Balances that aren't an object, even a text, count as none and keep the contact readable.
    // Inside an object the reader is strict, so one null or textual balance refuses the contact.
    // Settled means that there are no balances at all: {"X":0} is not settled, though its only
    // amount is zero.
    const struct {
        const char *name;
        const char *balances; // nullptr: the key is absent
        bool readable;
        CurrencyBalances expected;
        bool settled;
    } cases[] = {
        {"absent", nullptr, true, {}, true},
        {"null", "null", true, {}, true},
        {"empty array", "[]", true, {}, true},
        {"empty object", "{}", true, {}, true},
        {"text", "\"12\"", true, {}, true},
        {"one zero", R"({"X":0})", true, {{"X", 0.0}}, false},
        {"server order kept", R"({"USD":-5,"SAR":10.5})", true, {{"USD", -5.0}, {"SAR", 10.5}}, false},
        {"a balance as text", R"({"SAR":"10"})", false, {}, false},
        {"a null balance", R"({"SAR":null})", false, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto contact = PersonalContactModel::fromJson(contactWith(c.balances));
        ASSERT_EQ(contact.has_value(), c.readable);
        if (!contact)
            continue;
        EXPECT_EQ(contact->balances, c.expected);
        EXPECT_EQ(contact->isSettled(), c.settled);
    }
}

TEST(PersonalContactModelTest, IdNameAndPhoneAreRequiredAndTheUserTypeDefaults)
{
    // Each of the three required keys is tried missing, and each once with a wrong kind. The user
    // type may be left out, but a number there refuses the contact.
    const struct {
        const char *json;
        bool readable;
    } cases[] = {
        {R"({"name":"Ali","phone":"1"})", false},
        {R"({"id":1,"phone":"1"})", false},
        {R"({"id":1,"name":"Ali"})", false},
        {R"({"id":"1","name":"Ali","phone":"1"})", false},
        {R"({"id":1,"name":null,"phone":"1"})", false},
        {R"({"id":1,"name":"Ali","phone":5})", false},
        {R"({"id":1,"name":"Ali","phone":"1","user_type":3})", false},
        {R"({"id":1,"name":"Ali","phone":"1"})", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(PersonalContactModel::fromJson(parse(c.json)).has_value(), c.readable);
    }
    // A null user type is treated like an absent one and becomes "customer"; a given text is kept.
    EXPECT_EQ(PersonalContactModel::fromJson(parse(R"({"id":1,"name":"A","phone":"1","user_type":null})"))->userType, "customer");
    EXPECT_EQ(PersonalContactModel::fromJson(parse(R"({"id":1,"name":"A","phone":"1","user_type":"supplier"})"))->userType,
              "supplier");
}

TEST(PersonalLedgerDashboardModelTest, ReadsTotalsAndContactsOrFailsWhole)
{
    // A null currency becomes "N/A" and missing totals become 0, so the second balance needs only
    // its currency. Salem, id 2, comes before Ali, id 1, because contacts keep the order of the
    // reply and are not sorted.
    const auto full = PersonalLedgerDashboardModel::fromJson(parse(R"({"success":true,"data":{
        "currency_balances":[{"currency":null,"total_debt":15,"total_credit":2.5},{"currency":"USD"}],
        "contacts":[{"id":2,"name":"Salem","phone":"055"},{"id":1,"name":"Ali","phone":"050","balances":{"SAR":10}}]}})"));
    ASSERT_TRUE(full);
    ASSERT_EQ(full->currencyBalances.size(), 2);
    EXPECT_EQ(full->currencyBalances[0], (CurrencyBalanceModel{"N/A", 15.0, 2.5}));
    EXPECT_EQ(full->currencyBalances[1], (CurrencyBalanceModel{"USD", 0, 0}));
    ASSERT_EQ(full->contacts.size(), 2);
    EXPECT_EQ(full->contacts[0].name, "Salem");
    EXPECT_EQ(full->contacts[1].balances, (CurrencyBalances{{"SAR", 10.0}}));

    // Missing or null data is an empty ledger, but an array in its place is refused, unlike a
    // contact's balances, where [] is accepted. Totals sent as text are refused too. A single bad
    // contact fails the whole reading, as in the case where the second of two lacks its phone.
    const struct {
        const char *json;
        bool readable;
        int contacts;
    } cases[] = {
        {R"({"success":true})", true, 0},
        {R"({"success":true,"data":null})", true, 0},
        {R"({"data":{}})", true, 0},
        {R"({"data":[]})", false, 0},
        {R"({"data":{"contacts":{}}})", false, 0},
        {R"({"data":{"contacts":[1]}})", false, 0},
        {R"({"data":{"currency_balances":[{"total_debt":"15"}]}})", false, 0},
        {R"({"data":{"currency_balances":[{"total_credit":true}]}})", false, 0},
        {R"({"data":{"contacts":[{"id":1,"name":"A","phone":"1","balances":{"SAR":"5"}}]}})", false, 0},
        {R"({"data":{"contacts":[{"id":1,"name":"A","phone":"1"},{"id":2,"name":"B"}]}})", false, 0},
        {R"([])", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const auto model = PersonalLedgerDashboardModel::fromJson(parse(c.json));
        ASSERT_EQ(model.has_value(), c.readable);
        if (model) {
            // Only readable cases get here; the count given for the others is a filler.
            EXPECT_EQ(model->contacts.size(), c.contacts);
        }
    }
}

TEST(PersonalTransactionModelTest, AmountsAndDefaults)
{
    // The amount is the lenient field: numbers and numeric text are both read, so "12.50" gives
    // 12.5, while null or text that is no number gives 0 instead of refusing the transaction.
    // Other keys of the wrong kind do refuse it, an id of 3.5 among them.
    const struct {
        const char *json;
        bool readable;
        double amount;
    } cases[] = {
        {R"({"amount":12})", true, 12.0},
        {R"({"amount":12.5})", true, 12.5},
        {R"({"amount":"12.50"})", true, 12.5},
        {R"({"amount":"7.5"})", true, 7.5},
        {R"({"amount":"abc"})", true, 0.0},
        {R"({"amount":"x"})", true, 0.0},
        {R"({"amount":null})", true, 0.0},
        {R"({"id":"3"})", false, 0},
        {R"({"id":3.5})", false, 0},
        {R"({"type":1})", false, 0},
        {R"({"notes":5})", false, 0},
        {R"({"attachment_url":[]})", false, 0},
        {R"({"personal_contact_id":"9"})", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const auto transaction = PersonalTransactionModel::fromJson(parse(c.json));
        ASSERT_EQ(transaction.has_value(), c.readable);
        if (transaction) {
            EXPECT_DOUBLE_EQ(transaction->amount, c.amount);
        }
    }
    // An empty object is a valid transaction made of defaults, with type "debt" and currency
    // "N/A". The comparison covers the whole model, so a changed default shows up here.
    const auto bare = PersonalTransactionModel::fromJson(kit::Json::object());
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, (PersonalTransactionModel{0, "debt", 0.0, "N/A", "", std::nullopt, std::nullopt}));
}

TEST(PersonalContactDetailsModelTest, ContactAndTransactionsAreBothRequired)
{
    // The amount arrives as the text "4" and the second transaction has only an id. Both are
    // readable, because transactions here follow the same lenient rules as when read alone, and
    // they keep their order.
    const auto details = PersonalContactDetailsModel::fromJson(parse(R"({"contact":{"id":3,"name":"Ali","phone":"1"},
        "transactions":[{"id":9,"type":"credit","amount":"4","currency":"SAR","personal_contact_id":3},{"id":8}]})"));
    ASSERT_TRUE(details);
    EXPECT_EQ(details->contact.id, 3);
    ASSERT_EQ(details->transactions.size(), 2);
    EXPECT_EQ(details->transactions[0].id, 9);
    EXPECT_EQ(details->transactions[0].type, "credit");
    EXPECT_EQ(details->transactions[1].id, 8);
    // Here an absent list is a failure, not an empty one, in contrast to the ledger's dashboard.
    // An unreadable contact or transaction also fails the details as a whole.
    for (const char *json : {R"({"transactions":[]})", R"({"contact":{"id":3,"name":"A","phone":"1"}})",
                             R"({"contact":{"id":3,"name":"A","phone":"1"},"transactions":{}})",
                             R"({"contact":{"id":3,"name":"A","phone":"1"},"transactions":[7]})",
                             R"({"contact":{"id":3,"name":"A"},"transactions":[]})"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(PersonalContactDetailsModel::fromJson(parse(json)));
    }
}

TEST(TransactionFormResultTest, ReadsTheFormsMapInTheFormsFieldOrder)
{
    // A form that was closed without a result hands back an empty or non-map value, which must
    // give no result instead of one full of defaults.
    EXPECT_FALSE(TransactionFormResult::fromVariant(QVariant()));
    EXPECT_FALSE(TransactionFormResult::fromVariant(QStringLiteral("back")));

    // QVariantMap sorts its keys, so the data arrives as amount, extra, notes, type. The reader
    // has to restore the form's order itself.
    const QVariantMap map{{"isEdit", true},
                          {"data", QVariantMap{{"type", "credit"}, {"amount", " 12 "}, {"extra", "x"}, {"notes", ""}}},
                          {"file", QUrl::fromLocalFile("/tmp/receipt.png")},
                          {"id", 7},
                          {"transactionId", 7}};
    const auto result = TransactionFormResult::fromVariant(map);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isEdit);
    // Known fields come in the form's order, and the unknown "extra" follows them instead of being
    // lost. Values are untouched: " 12 " keeps its spaces and the empty notes stay.
    EXPECT_EQ(result->data, (FormFields{{"amount", " 12 "}, {"notes", ""}, {"type", "credit"}, {"extra", "x"}}));
    // A file URL is stored as a plain local path together with its kind, which tells later code
    // how to treat the text.
    EXPECT_EQ(result->fileKind, TransactionFormResult::FileKind::localFile);
    EXPECT_EQ(result->file, "/tmp/receipt.png");
    EXPECT_EQ(result->id, 7);
    EXPECT_EQ(result->transactionId, 7);
    // And back to the same map.
    EXPECT_EQ(TransactionFormResult::fromVariant(result->toVariant())->data, result->data);
    // Writing back turns the path into a URL again. If it stayed text, reading it once more would
    // class it as text and not as a local file.
    EXPECT_EQ(result->toVariant().value("file").toUrl(), QUrl::fromLocalFile("/tmp/receipt.png"));

    // An attachment given as a string, such as one already on a server, is kept as text and not
    // converted to a path.
    const auto added = TransactionFormResult::fromVariant(
        QVariantMap{{"isEdit", false}, {"data", QVariantMap{}}, {"file", "https://x.test/a.png"}, {"transactionId", 0}});
    ASSERT_TRUE(added);
    EXPECT_EQ(added->fileKind, TransactionFormResult::FileKind::text);
    EXPECT_EQ(added->file, "https://x.test/a.png");
    // A missing id stays absent in both directions. Writing it as 0 or null would make a new
    // transaction look as if it had one.
    EXPECT_FALSE(added->id);
    EXPECT_FALSE(added->toVariant().contains("id"));
    // A file key with an invalid variant means no file, and the map is readable even without its
    // other keys.
    EXPECT_EQ(TransactionFormResult::fromVariant(QVariantMap{{"file", QVariant()}})->fileKind,
              TransactionFormResult::FileKind::none);
}

} // namespace
