/*
 * Runs the expense controller and its form against a scripted server and checks the requests sent,
 * the lists kept and the notices shown. The fixture scripts a reply for each start-up lookup
 * before a controller exists, then start() builds one and waits for those replies to land. Tests
 * script a route again midway to change what the next request receives, so the order of scripting
 * and calling matters. The request log is shared by the whole test, which is why it is cleared
 * before requests are counted afresh.
 */
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "kit/preferences_store.h"
#include "app/modules/pos/office/controllers/pos_expense_form.h"
#include "support/pos_fixture.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// The rows differ by id alone, so tests on the list count rows and never sum amounts.
kit::Json expenseJson(int id)
{
    return {{"id", id}, {"ref_no", "EX-" + std::to_string(id)}, {"final_total", 10}, {"transaction_date", "2025-03-01 14:05:00"}};
}

class PosExpenseTest : public test::PosFixture
{
protected:
    PosExpenseTest()
    {
        // Category 1 has one sub-category and category 2 carries no such key; the form test
        // switches between them to see the sub-category cleared.
        connector("GET", "/expense-categories",
                  {{"data", {{{"id", 1}, {"name", "Rent"}, {"sub_categories", {{{"id", 11}, {"name", "Shop"}}}}}, {{"id", 2}, {"name", "Fuel"}}}}});
        // Card comes before cash on purpose: a default of "cash" then cannot come from simply
        // taking the first method. The cash account has an id but no name, which covers the label
        // without an account part.
        connector("GET", "/payment-methods-accounts",
                  {{"data", {{{"key", "card"}, {"name", "Card"}, {"account", {{"id", 5}, {"name", "Bank"}}}}, {{"key", "cash"}, {"name", "Cash"}, {"account", {{"id", 4}}}}}}});
        connector("GET", "/user", {{"data", {{{"id", 7}, {"first_name", "Lina"}}}}});
        // An empty list is a valid answer here, so start() must not wait for cost centres to
        // become non-empty.
        connector("GET", "/cost-center", {{"data", kit::Json::array()}});
        connector("GET", "/tax", {{"data", {{{"id", 3}, {"name", "VAT"}, {"amount", "15"}}}}});
        servePages(25, 3);
    }
    void connector(const char *method, const char *path, const kit::Json &body, int status = 200)
    {
        server.on(QString::fromLatin1(method), QStringLiteral("/connector/api") + QLatin1String(path), status, kit::dumpJson(body));
    }
    // `total` expenses, 10 a page, the server reporting `lastPage` (none: no last page).
    void servePages(int total, std::optional<int> lastPage, int delayMs = 0)
    {
        // The values are captured by copy because the handler runs after this function has
        // returned.
        server.on("GET", "/connector/api/expense", [total, lastPage, delayMs](const test::RecordedRequest &request) {
            const int n = QUrlQuery(request.query).queryItemValue(QStringLiteral("page")).toInt();
            kit::Json list = kit::Json::array();
            // Ids follow from the page number: with 25 in total, page 3 gives 21 to 25, as min(25,
            // 30) ends it early, and page 4 would start at 31 and give an empty list.
            for (int id = (n - 1) * 10 + 1; id <= std::min(total, n * 10); ++id)
                list.push_back(expenseJson(id));
            kit::Json data = {{"data", list}};
            // With no value the key is left out altogether, rather than sent as null.
            if (lastPage)
                data["last_page"] = *lastPage;
            test::ScriptedReply reply;
            reply.delayMs = delayMs;
            reply.body = kit::dumpJson({{"data", data}});
            return reply;
        });
    }
    PosExpenseController &start()
    {
        kit::Container::instance().lazyPut<PosExpenseController>([] { return std::make_unique<PosExpenseController>(); }, true);
        ctrl = kit::Container::instance().find<PosExpenseController>();
        // The expenses and the four lookup lists arrive independently, so each is checked. A test
        // that scripts one of these lists empty would time out here; the failure is reported, but
        // the test still runs on.
        EXPECT_TRUE(waitUntil([&] {
            return ctrl->expensesStatus() == StatusRequest::success && !ctrl->taxRates().isEmpty() && !ctrl->users().isEmpty()
                   && !ctrl->paymentMethodsAccounts().isEmpty() && !ctrl->expenseCategories().isEmpty();
        }));
        return *ctrl;
    }
    // The create requests, apart from the start-up's lookups that may still be arriving.
    QList<test::RecordedRequest> createRequests() const
    {
        QList<test::RecordedRequest> out;
        for (const test::RecordedRequest &r : server.requests())
            if (r.method == "POST" && r.path == "/connector/api/expense")
                out << r;
        return out;
    }
    // The list shares its path with creation, so the method is what tells the two apart.
    QList<test::RecordedRequest> listRequests() const
    {
        QList<test::RecordedRequest> out;
        for (const test::RecordedRequest &r : server.requests())
            if (r.method == "GET" && r.path == "/connector/api/expense")
                out << r;
        return out;
    }
    // The container owns the controller; this pointer turns null by itself if the controller is
    // destroyed.
    QPointer<PosExpenseController> ctrl;
};

TEST_F(PosExpenseTest, PagingStopsAtTheServersLastPage)
{
    start();
    // The test has not fetched anything yet: page 1 was asked for by the controller's own
    // start-up.
    EXPECT_EQ(listRequests().first().query, "page=1&per_page=10&location_id=1");
    EXPECT_TRUE(ctrl->hasMorePages());
    // Pages 2 and 3 add 10 and 5 rows to the first 10, which makes 25.
    test::run(ctrl->fetchExpenses());
    test::run(ctrl->fetchExpenses());
    EXPECT_EQ(ctrl->expenses().size(), 25);
    EXPECT_FALSE(ctrl->hasMorePages());
    test::run(ctrl->fetchExpenses());
    EXPECT_EQ(listRequests().size(), 3) << "no fourth page";

    servePages(25, std::nullopt);
    // Passing true starts over from page 1, so its 10 rows replace the 25 instead of joining them.
    test::run(ctrl->fetchExpenses(true));
    EXPECT_EQ(ctrl->expenses().size(), 10);
    EXPECT_EQ(ctrl->lastPage(), 1);
    EXPECT_FALSE(ctrl->hasMorePages()) << "without a last page there is one page";
}

TEST_F(PosExpenseTest, ARefreshDropsAnOlderFetchStillOnItsWay)
{
    start();
    servePages(25, 3, 300);
    auto stale = ctrl->fetchExpenses();        // page 2, slow
    // The route is scripted again while the page 2 fetch is pending, so the refresh gets its short
    // list without the delay.
    servePages(4, 1);
    test::run(ctrl->fetchExpenses(true));
    test::run(std::move(stale));
    // Had the ten rows of the old page 2 been appended, the list would hold 14.
    EXPECT_EQ(ctrl->expenses().size(), 4);
    // One page has been loaded and the value is 2, so it points at the next page to ask for; the
    // dropped fetch must not move it on.
    EXPECT_EQ(ctrl->currentPage(), 2);
    EXPECT_FALSE(ctrl->isLoadingMore());
}

TEST_F(PosExpenseTest, CreatingSendsTheBodyAndReportsRefusals)
{
    start();
    connector("POST", "/expense", {{"success", true}, {"data", {{"id", 90}}}});
    PosExpenseInput input;
    input.amount = 12.5;
    input.method = QStringLiteral("card");
    input.accountId = 5;
    input.categoryId = 1;
    input.refNo = QStringLiteral("R-1");
    input.transactionDate = QStringLiteral("2025-03-01 14:05:00");
    // Start-up has already read the list, so the log is emptied for the counts below to cover this
    // creation alone.
    server.clearRequests();
    EXPECT_TRUE(test::run(ctrl->createExpense(input)));
    const QList<test::RecordedRequest> posts = createRequests();
    ASSERT_EQ(posts.size(), 1);
    const test::RecordedRequest post = posts.first();
    // Comparing the dumped text checks key order as well as values, and shows that fields left
    // unset are absent from the body.
    EXPECT_EQ(kit::parseJson(post.body).value_or(kit::Json()).dump(),
              R"({"location_id":1,"final_total":12.5,"transaction_date":"2025-03-01 14:05:00","expense_category_id":1,"ref_no":"R-1",)"
              R"("payment":[{"amount":12.5,"method":"card","account_id":5}]})");
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success_title", "expense_created_successfully"));
    // The latest expenses were read just before it went out (what the server held then); the
    // list then starts again.
    EXPECT_TRUE(waitUntil([&] { return listRequests().size() == 2 && ctrl->expensesStatus() == StatusRequest::success; }))
        << "the list starts again";

    // The text shown is the server's `message`, or its `msg`, or else a general key. The second
    // row is a refusal despite its status 200, because `success` is false.
    struct Case {
        int status;
        kit::Json reply;
        const char *message;
    } cases[] = {
        {422, {{"success", false}, {"message", "The amount is invalid"}, {"errors", {{"final_total", {"bad"}}}}}, "The amount is invalid"},
        {200, {{"success", false}, {"msg", "Closed period"}}, "Closed period"},
        {400, {{"success", false}}, "failed_to_create_expense"},
        {500, kit::Json::object(), "failed_to_create_expense"},
    };
    for (const Case &c : cases) {
        connector("POST", "/expense", c.reply, c.status);
        notices.clear();
        EXPECT_FALSE(test::run(ctrl->createExpense(input))) << c.reply.dump();
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", c.message)) << c.reply.dump();
        EXPECT_NE(ctrl->createExpenseStatus(), StatusRequest::success);
    }
}

TEST_F(PosExpenseTest, TheFormsDefaultsTakeOnlyUnsetFields)
{
    PosExpenseForm early;
    kit::Container::instance().lazyPut<PosExpenseController>([] { return std::make_unique<PosExpenseController>(); }, true);
    PosExpenseController *c = kit::Container::instance().find<PosExpenseController>();
    // The form is bound before the lookups have arrived, so its default has to be filled in later,
    // when the list does.
    early.setController(c);
    EXPECT_EQ(early.paymentMethod(), "") << "no list yet, no default";
    start();
    EXPECT_EQ(early.paymentMethod(), "cash") << "options that arrive later fill the unset field";

    struct Case {
        const char *name;
        QString chosen;
        QString expected;
    } cases[] = {
        {"nothing chosen: cash among the methods", QString(), QStringLiteral("cash")},
        {"a choice is kept", QStringLiteral("card"), QStringLiteral("card")},
    };
    for (const Case &k : cases) {
        PosExpenseForm form;
        // The choice is made before the controller is bound, so binding finds the field already
        // set and must leave it.
        if (!k.chosen.isEmpty())
            form.setPaymentMethod(k.chosen);
        form.setController(ctrl);
        EXPECT_EQ(form.paymentMethod(), k.expected) << k.name;
    }
    PosExpenseForm form;
    form.setController(ctrl);
    EXPECT_TRUE(form.branch().isNull()) << "no branches offered without a POS context";
    const QVariantList taxes = form.taxItems();
    // One tax from the server gives two entries, as the no-tax choice is put in front.
    ASSERT_EQ(taxes.size(), 2);
    EXPECT_EQ(taxes[0].toMap().value("text"), "no_tax");
    EXPECT_EQ(taxes[1].toMap().value("text"), "VAT (15.0%)");
    EXPECT_EQ(form.paymentMethodItems().first().toMap().value("text"), "Card - Bank");
    EXPECT_EQ(form.paymentMethodItems().last().toMap().value("text"), "Cash");

    form.setCategory(1);
    // The sub-category list lives on the controller but follows the category picked in the form.
    EXPECT_EQ(ctrl->subCategoryItems().size(), 1);
    form.setSubCategory(11);
    form.setCategory(2);
    EXPECT_TRUE(form.subCategory().isNull()) << "a new category clears the sub-category";
    EXPECT_TRUE(ctrl->subCategoryItems().isEmpty());
}

TEST_F(PosExpenseTest, TheFormRefusesAnUnreadableAmountAndSendsItsChoices)
{
    start();
    PosExpenseForm form;
    form.setController(ctrl);
    connector("POST", "/expense", {{"success", true}, {"data", kit::Json::object()}});
    // Besides empty, zero and negative amounts, these include spellings a lenient number parser
    // could accept: digit grouping, hexadecimal and underscores.
    for (const char *amount : {"", "abc", "0", "-5", "1,000.50", "0x10", "1_000"}) {
        form.setAmountText(QString::fromUtf8(amount));
        notices.clear();
        EXPECT_FALSE(test::run(form.save())) << amount;
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "please_enter_valid_amount")) << amount;
    }
    EXPECT_TRUE(createRequests().isEmpty());
    server.clearRequests();
    // These are the Arabic-Indic digits for 20; the body below must carry the number 20.0.
    form.setAmountText(QString::fromUtf8("٢٠"));
    // A real tax is picked first so that the 0 after it has something to clear.
    form.setTax(3);
    form.setTax(0);
    form.setDateTime(QDate(2025, 3, 1), 14, 5);
    bool saved = false;
    QObject::connect(&form, &PosExpenseForm::saved, [&] { saved = true; });
    EXPECT_TRUE(test::run(form.save()));
    EXPECT_TRUE(saved);
    ASSERT_EQ(createRequests().size(), 1);
    const kit::Json body = kit::parseJson(createRequests().first().body).value_or(kit::Json());
    EXPECT_FALSE(body.contains("tax_id")) << "no_tax clears the tax";
    EXPECT_FALSE(body.contains("ref_no"));
    EXPECT_FALSE(body.contains("additional_notes"));
    EXPECT_EQ(body["transaction_date"], "2025-03-01 14:05:00");
    // Neither method nor account was chosen in this test: cash is the form's default, and 4 is the
    // id of the account listed with it.
    EXPECT_EQ(body["payment"][0], kit::Json::parse(R"({"amount":20.0,"method":"cash","account_id":4})"));
}

TEST_F(PosExpenseTest, TheDefaultBranchIsTheCurrentLocationWhenOfferedElseTheFirst)
{
    // Locations 1 and 2 are offered. A stored 2 is among them and is kept; a stored 7 is not, so
    // the first, 1, is taken.
    struct Case {
        qint64 stored;
        qint64 expected;
    } cases[] = {{2, 2}, {7, 1}};
    answer("GET", "/locations", envelope({{{"id", 1}, {"name", "Main"}}, {{"id", 2}, {"name", "North"}}}));
    kit::Container &di = kit::Container::instance();
    for (const Case &c : cases) {
        // The id must be stored before the context is built, and the locations loaded before the
        // form is bound, as the default branch depends on both.
        env.prefs().setInt(QStringLiteral("location_id"), c.stored);
        PosController *context = di.put(std::make_unique<PosController>());
        ASSERT_TRUE(waitUntil([&] { return context->locationId() == c.stored; }));
        test::run(context->loadLocations());
        auto *expenses = di.put(std::make_unique<PosExpenseController>());
        PosExpenseForm form;
        form.setController(expenses);
        EXPECT_EQ(form.branch().toLongLong(), c.expected) << c.stored;
        // Both controllers leave the container so that the next round builds a context that reads
        // the newly stored id.
        di.remove<PosExpenseController>();
        di.remove<PosController>();
    }
}

TEST(PosExpenseTexts, DatesAndTones)
{
    // The day comes first and the seconds are dropped; text that is not a date comes back
    // unchanged.
    EXPECT_EQ(PosExpenseController::formatDate("2025-03-01 14:05:00"), "01/03/2025 14:05");
    EXPECT_EQ(PosExpenseController::formatDate("yesterday"), "yesterday");
    // Capitals make no difference to finding the tone.
    EXPECT_EQ(PosExpenseController::paymentStatusTone("OVERDUE"), "darkRed");
    EXPECT_EQ(PosExpenseController::paymentStatusTone("refunded"), "grey");
    EXPECT_EQ(PosExpenseController::paymentMethodIcon("voucher"), "payments");
}

} // namespace
