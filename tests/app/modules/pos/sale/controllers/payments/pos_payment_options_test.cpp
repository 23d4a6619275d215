/*
 * Checks how payment options are read from the server's reply and looked up per method, how a
 * payment on an earlier sale is sent, and how payment rows pass between a view and the cart. The
 * fixture's load scripts one reply and runs the request to its end, so the lookups after it see
 * the state that load left behind. Several tests load more than once on the same object, which
 * makes the order of their steps part of what is checked. The row tests work on plain maps and
 * need no reply.
 */
#include "app/modules/pos/sale/controllers/cart/pos_cart_logic.h"
#include "app/modules/pos/sale/controllers/payments/pos_payment_options.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

class PosPaymentOptionsTest : public test::PosFixture
{
protected:
    void load(const kit::Json &options)
    {
        // The reply has to be in place before the load starts, because the next line drives the
        // request to completion.
        answer("GET", "/payments/options", envelope(options));
        test::run(payments.loadPaymentOptions(1));
    }
    // Keeps the order of the accounts and any duplicates, so a comparison checks both along with
    // the ids themselves.
    QList<qint64> accountIds(const QString &method) const
    {
        QList<qint64> ids;
        for (const PosAccountOptionModel &account : payments.getAccountsForPaymentType(method))
            ids << account.id;
        return ids;
    }
    static kit::Json accounts(std::initializer_list<int> ids)
    {
        kit::Json list = kit::Json::array();
        for (int id : ids)
            list.push_back({{"id", id}, {"name", "Account " + std::to_string(id)}});
        return list;
    }

    // The payment options part on its own, and a cart for the rows a view writes.
    PosPaymentOptions payments{kit::Container::instance()};
    PosCartLogic cart{kit::Container::instance()};
};

TEST_F(PosPaymentOptionsTest, AccountsOfAMethodIncludeItsAliasesOnceEach)
{
    // Account 1 stands under two keys that both count for cash, to show that it is listed once.
    // The number under "broken" and the null under "empty" are entries of the wrong type that the
    // load must survive.
    load({{"payment_types", {{{"value", "cash"}, {"name", "Cash"}}, {{"value", "mada"}, {"name", "Mada"}}}},
          {"payment_methods_data", {{"mada", {{"id", 5}, {"name", "Mada"}, {"category", "card"}}}, {"broken", 3}}},
          {"accounts_by_method",
           {{"cash", accounts({1})}, {"نقدي", accounts({1, 2})}, {"كاش", accounts({3})}, {"mada", accounts({30})},
            {"card", accounts({12})}, {"شبكة", accounts({13})}, {"empty", nullptr}}},
          {"default_accounts", {{"cash", "7"}, {"card", "word"}, {"bank_transfer", 7.5}}}});

    struct Case {
        QString method;
        QList<qint64> ids;
    };
    // For cash the lists 1, then 1 and 2, then 3 merge into 1, 2, 3. For mada the category is
    // card, which adds 12 but not 13: a category brings its own accounts, not those of its
    // aliases.
    const Case cases[] = {
        {"cash", {1, 2, 3}},
        {"card", {12, 13}},
        {"mada", {30, 12}},        // its own, then its category's
        {"unknown", {}},           // no metadata: itself twice
        {"empty", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(accountIds(c.method), c.ids) << c.method.toStdString();

    EXPECT_EQ(payments.paymentOptions().size(), 2);
    EXPECT_EQ(payments.getPaymentMethodMeta("mada")->category, "card");
    EXPECT_FALSE(payments.getPaymentMethodMeta("broken")) << "an entry that is not a map is skipped";
    // A default may arrive as text, so "7" is read as 7. A word gives no default, and 7.5 is
    // refused instead of being cut down to 7.
    EXPECT_EQ(payments.getDefaultAccountIdForMethod("cash"), 7);
    EXPECT_FALSE(payments.getDefaultAccountIdForMethod("card"));
    EXPECT_FALSE(payments.getDefaultAccountIdForMethod("bank_transfer"));
    EXPECT_FALSE(payments.getDefaultAccountIdForMethod("other"));
    EXPECT_FALSE(payments.getDefaultAccountIdForMethod("mada")) << "no alias applies to defaults";
    EXPECT_FALSE(payments.getDefaultAccountIdForMethod("advance"));
}

TEST_F(PosPaymentOptionsTest, EachLoadReplacesTheOptionsAndAFaultyReplyKeepsWhatWasNotReadYet)
{
    // The five keys under a nested `data` are read from there.
    load({{"data", {{"payment_types", {{{"value", "card"}, {"name", "Card"}}}},
                    {"accounts_by_method", {{"card", accounts({12})}}},
                    {"default_accounts", {{"card", 12}}}}}});
    EXPECT_EQ(accountIds("card"), QList<qint64>{12});
    EXPECT_EQ(payments.getDefaultAccountIdForMethod("card"), 12);

    // This reply leaves out the default accounts, so the missing default below shows that an
    // absent key clears the earlier 12.
    load({{"payment_types", kit::Json::array()}, {"accounts_by_method", kit::Json::object()}});
    EXPECT_TRUE(accountIds("card").isEmpty()) << "a second load empties the accounts";
    EXPECT_FALSE(payments.getDefaultAccountIdForMethod("card"));

    load({{"payment_types", {{{"value", "cash"}, {"name", "Cash"}}}}, {"accounts_by_method", {{"cash", accounts({11})}}}});
    // The cash list holds a bare number where an account map belongs. The payment types are taken
    // over before that part is reached, so the object ends up with new types beside the old
    // account 11.
    load({{"payment_types", {{{"value", "card"}, {"name", "Card"}}}}, {"accounts_by_method", {{"cash", {7}}}}});
    EXPECT_EQ(payments.paymentOptions().first().value, "card") << "read before the faulty part";
    EXPECT_EQ(accountIds("cash"), QList<qint64>{11}) << "the faulty part keeps its old value";

    answer("GET", "/payments/options", {}, 500);
    test::run(payments.loadPaymentOptions(1));
    EXPECT_EQ(payments.paymentOptions().size(), 1) << "a failed load changes nothing";
}

TEST_F(PosPaymentOptionsTest, APaymentOnAnEarlierSaleGivesThePaymentOrAText)
{
    answer("POST", "/sales/40/payments", envelope({{"id", 3}, {"amount", 25}, {"method", "card"}}));
    const kit::Json body = {{"amount", 25}, {"method", "card"}};
    const auto created = test::run(payments.createPaymentForSale(body, 40));
    ASSERT_TRUE(created.isSuccess());
    EXPECT_DOUBLE_EQ(created.value().amount, 25);
    EXPECT_EQ(bodyOf(server.lastRequest()), body);

    answer("POST", "/sales/40/payments", {{"success", false}}, 422);
    // A refusal from the server and a request that gets no reply give different texts, and the
    // caller has only the text to tell them apart.
    EXPECT_EQ(test::run(payments.createPaymentForSale(body, 40)).message(), "StatusRequest.failure");

    // No server is expected to answer at this port. The step comes last because later requests
    // would go to the same address.
    env.setApiBase("http://127.0.0.1:9");
    EXPECT_EQ(test::run(payments.createPaymentForSale(body, 40)).message(), "StatusRequest.serverException");
}

TEST(PosPaymentRowTest, WrittenAndReadAsTheViewsHoldIt)
{
    // The milliseconds are kept as three digits and no time zone is added.
    EXPECT_EQ(PosPaymentRow::paidOnText(QDateTime(QDate(2025, 3, 3), QTime(14, 5, 9, 123))), "2025-03-03T14:05:09.123");

    // The amount comes as text, as an input field would give it, and the note is left out: it must
    // stay unset instead of becoming an empty text.
    const std::optional<PosPaymentRow> row = PosPaymentRow::fromVariantMap(
        {{"method", "card"}, {"account_id", 12}, {"account_name", "Bank"}, {"amount", "30.5"}, {"paid_on", "2025-03-03T14:05:09.123"}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accountId, 12);
    EXPECT_DOUBLE_EQ(row->amount, 30.5);
    EXPECT_FALSE(row->note);
    const kit::Json sent = row->toRequestPayment().toJson();
    EXPECT_FALSE(sent.contains("account_name")) << "the account name is for display only";
    EXPECT_FALSE(sent.contains("note"));
    // Going through the view's map and back must not change what is sent to the server.
    EXPECT_EQ(PosPaymentRow::fromVariantMap(row->toVariantMap())->toRequestPayment().toJson(), sent);

    struct Case {
        const char *name;
        QVariantMap map;
    };
    // Each map has one fault. A fraction is not cut to a whole account id, and a word is not read
    // as 0.
    const Case refused[] = {
        {"no method", {{"amount", 1}}},
        {"account id with a fraction", {{"method", "cash"}, {"account_id", 1.5}, {"amount", 1}}},
        {"account id as a word", {{"method", "cash"}, {"account_id", "main"}, {"amount", 1}}},
        {"amount as a word", {{"method", "cash"}, {"amount", "ten"}}},
    };
    for (const Case &c : refused)
        EXPECT_FALSE(PosPaymentRow::fromVariantMap(c.map)) << c.name;
}

TEST_F(PosPaymentOptionsTest, RowsFromAViewAreTakenWholeOrNotAtAll)
{
    ASSERT_TRUE(cart.setPaymentRows({QVariantMap{{"method", "cash"}, {"amount", 10}}}));
    // The card row is valid and comes first, so finding cash afterwards shows that the whole list
    // is read before the old rows are replaced.
    EXPECT_FALSE(cart.setPaymentRows({QVariantMap{{"method", "card"}, {"amount", 5}}, QVariantMap{{"method", "cash"}, {"amount", "x"}}}));
    ASSERT_EQ(cart.payments().size(), 1);
    EXPECT_EQ(cart.payments().first().method, "cash");
}

} // namespace
