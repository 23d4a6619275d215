/*
 * Drives the transactions controller through its real screens against a loopback server and checks
 * what it shows, sends and keeps. The list tests use replies scripted by type and page; the form
 * tests replace them with a small set of books that remembers creates and can lose an answer with
 * or without recording the change. The controller comes from the container and may be a new object
 * after the screens are reopened, so the shared pointer is looked up again then. The doubt tests
 * lose an answer, press save again, and settle by hand where the list alone can't decide.
 */
#include "app/modules/transaction/controllers/transactions_controller.h"
#include "app/core/functions/app_navigation.h"
#include "kit/container.h"
#include "support/doubt_roads.h"
#include "support/bookkeeping_fixture.h"
#include "support/listed_pages.h"
#include "support/record_book.h"
#include "support/served_state.h"

#include <QPointer>
#include <QUrlQuery>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

const QString kTransactions = QStringLiteral("/api/v1/accounting/transactions");
const QString kAccounts = QStringLiteral("/api/v1/accounting/chart-of-accounts");

// Row ids are page * 100 + i, so page 1 holds 100 and 101 and page 2 holds 200 and 201. The
// mapping test relies on this when it expects id 100 for the first row.
QByteArray pageOf(const char *type, int page, int last, int rows)
{
    kit::Json data = kit::Json::array();
    for (int i = 0; i < rows; ++i)
        data.push_back({{"id", page * 100 + i}, {"type", type}, {"invoice_no", "INV"}, {"final_total", 10}, {"transaction_date", "2025-01-02"}});
    return kit::dumpJson({{"data", data}, {"meta", {{"pagination", {{"page", page}, {"last_page", last}}}}}});
}

class TransactionsControllerTest : public test::BookkeepingFixture
{
protected:
    // The replies have to be in place before open(), since opening the list sends the first
    // request at once.
    TransactionsControllerTest()
    {
        // Replies by type and page; "purchase" answers late.
        server.on("GET", kTransactions, [](const test::RecordedRequest &request) {
            const QUrlQuery query(request.query);
            const QString type = query.queryItemValue("type");
            const int page = query.queryItemValue("page").toInt();
            // Page 3 of 3 comes back without rows, the others with two, which gives the paging
            // test an empty page inside the server's own range.
            test::ScriptedReply reply{200, pageOf(type.toUtf8().constData(), page, 3, page == 3 ? 0 : 2)};
            // The 300 ms make a purchase reply arrive after one asked for later; the stale reply
            // test depends on that order.
            if (type == QLatin1String("purchase"))
                reply.delayMs = 300;
            return reply;
        });
        server.on("GET", kAccounts, 200,
                  json({{"success", true},
                        {"data",
                         {{{"id", 1}, {"name", "Cash"}, {"type", "asset"}},
                          {{"id", 2}, {"name", "Rent"}, {"type", "expense"}},
                          {{"id", 3}, {"name", "Sales"}, {"type", "income"}},
                          {{"id", 4}, {"name", "Capital"}, {"type", "equity"}}}}}));
        open("/show_transactions_view");
        controller = kit::Container::instance().find<TransactionsController>();
        EXPECT_TRUE(waitUntil([this] { return controller->statusRequest() != StatusRequest::loading; }));
    }

    TransactionsController *controller = nullptr;
};

TEST_F(TransactionsControllerTest, FirstLoadOnceAndPagingByTheServersNumbers)
{
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("type=sell&page=1"));
    EXPECT_EQ(controller->statusRequest(), StatusRequest::success);
    controller->setSelectedFilter(QStringLiteral("sell"));
    test::processEvents(50);
    EXPECT_EQ(server.requestCount(), 1);

    test::run(controller->fetchTransactions(QStringLiteral("sell"), false, 2));
    EXPECT_EQ(controller->currentPage(), 2);
    EXPECT_EQ(controller->lastPage(), 3);
    // An empty page is told apart from a loaded one: status none rather than success.
    test::run(controller->fetchTransactions(QStringLiteral("sell"), false, 3));
    EXPECT_EQ(controller->statusRequest(), StatusRequest::none);

    // Replaces the scripted route with page 1 of 1, where neither next nor previous has a page to
    // go to, so the two calls below send nothing.
    server.on("GET", kTransactions, 200, pageOf("sell", 1, 1, 1));
    test::run(controller->fetchTransactions(QStringLiteral("sell"), true));
    server.clearRequests();
    controller->goToNextPage();
    controller->goToPreviousPage();
    test::processEvents(50);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(TransactionsControllerTest, AStaleReplyIsDropped)
{
    controller->setSelectedFilter(QStringLiteral("purchase"));
    controller->setSelectedFilter(QStringLiteral("expense"));
    // The three are the first load, purchase and expense, so both filters have been asked for
    // before the result is checked.
    ASSERT_TRUE(server.waitForRequests(3));
    ASSERT_TRUE(waitUntil([this] { return controller->statusRequest() != StatusRequest::loading; }));
    test::processEvents(500); // the late "purchase" reply arrives meanwhile
    EXPECT_EQ(controller->selectedFilter(), QStringLiteral("expense"));
    ASSERT_EQ(controller->transactions().size(), 2);
    EXPECT_EQ(controller->transactions()[0].type, QStringLiteral("expense"));
}

TEST_F(TransactionsControllerTest, SavingChecksSendsAndResets)
{
    nav::toNamed(QStringLiteral("/add_transaction_view"));
    // The list and the form share one controller, which is how a save on the form can refresh the
    // list it returns to.
    ASSERT_EQ(kit::Container::instance().find<TransactionsController>(), controller);
    server.clearRequests();
    controller->fetchDataForAddScreen();
    ASSERT_TRUE(waitUntil([this] { return !controller->allAccounts().isEmpty(); }));
    controller->clearAddTransactionFields();
    EXPECT_EQ(controller->assetAccountsView().size(), 1);
    EXPECT_EQ(controller->allAccounts().size(), 4);

    struct Rule {
        const char *text;
        const char *message;
    };
    // An empty message means accepted. A dot or the Arabic decimal separator passes, as do
    // Arabic-Indic and Persian digits, so ١٢٫٥ is good; commas, hex and underscores are refused as
    // not a number, while 0 and -5 parse and fail on size.
    for (const Rule &r : {Rule{"", "المبلغ مطلوب"}, Rule{"abc", "رقم غير صالح"}, Rule{"1,5", "رقم غير صالح"}, Rule{"0", "يجب أن يكون أكبر من صفر"},
                          Rule{"-5", "يجب أن يكون أكبر من صفر"}, Rule{"12.5", ""}, Rule{"١٢٫٥", ""}, Rule{"۱۲", ""},
                          Rule{"1,000.50", "رقم غير صالح"}, Rule{"0x10", "رقم غير صالح"}, Rule{"1_000", "رقم غير صالح"}})
        EXPECT_EQ(TransactionsController::amountRule(QString::fromUtf8(r.text)), QString::fromUtf8(r.message)) << r.text;

    server.clearRequests();
    controller->setAmount(QStringLiteral("12.5"));
    controller->selectAccount(1);
    // Amount and account are set but no category, so the save stops at the form's own check and
    // the server hears nothing.
    test::run(controller->saveTransactionAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "خطأ في الإدخال", "يرجى ملء جميع الحقول المطلوبة."));
    EXPECT_EQ(controller->saveStatus(), StatusRequest::none);
    EXPECT_EQ(server.requestCount(), 0);

    controller->selectCategory(2);
    controller->setTransactionType(QStringLiteral("income"));
    // Category 2 is Rent, an expense account, so a switch to income clears it. The paying account
    // 1 doesn't depend on the type and stays.
    EXPECT_FALSE(controller->selectedCategoryId());
    EXPECT_EQ(controller->selectedAccountId(), 1);
    controller->selectCategory(3);
    controller->setSelectedDate(QDate(2025, 3, 4));

    // Status 200 isn't enough. No data, created false and the text "true" in place of the boolean
    // all count as a failure.
    for (const QByteArray &refused : {QByteArray(R"({"success": true})"), QByteArray(R"({"success": true, "data": {"created": false}})"),
                                      QByteArray(R"({"success": "true", "data": {"created": true}})")}) {
        server.on("POST", kTransactions, 200, refused);
        test::run(controller->saveTransactionAsync());
        EXPECT_EQ(controller->saveStatus(), StatusRequest::failure) << refused.constData();
    }
    server.on("POST", kTransactions, 422, R"({"success": false, "message": "invalid"})");
    test::run(controller->saveTransactionAsync());
    EXPECT_EQ(controller->saveStatus(), StatusRequest::failure);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "فشل الحفظ", "حدث خطأ أثناء الاتصال بالخادم."));
    // Compares bytes, so the order of keys, 12.5 as a number and the empty description that is
    // still sent are all fixed here.
    EXPECT_EQ(server.lastRequest().body,
              QByteArray(R"({"type":"income","final_total":12.5,"transaction_date":"2025-03-04","account_id":1,"category_id":3,)"
                         R"("description":""})"));

    server.on("POST", kTransactions, 201, R"({"success": true, "data": {"created": true}})");
    test::run(controller->saveTransactionAsync());
    EXPECT_EQ(controller->saveStatus(), StatusRequest::success);
    EXPECT_EQ(currentRoute(), QStringLiteral("/show_transactions_view"));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "نجاح", "تم حفظ المعاملة بنجاح!"));
    EXPECT_EQ(controller->transactionType(), QStringLiteral("expense"));
    EXPECT_EQ(controller->amount(), QString());
    // The list is loaded again after the save, so the last request turns from the POST into a GET.
    EXPECT_TRUE(waitUntil([this] { return server.lastRequest().method == QLatin1String("GET"); }));
}

TEST_F(TransactionsControllerTest, MappingLoadsTheChartAndKeepsChoicesOnFailure)
{
    server.clearRequests();
    controller->openMapDialog(0);
    EXPECT_TRUE(controller->mapDialogOpen());
    ASSERT_TRUE(waitUntil([this] { return controller->allAccounts().size() == 4; }));
    EXPECT_EQ(server.lastRequest().path, kAccounts);
    EXPECT_EQ(controller->allAccounts().size(), 4);

    // No deposit account is chosen yet: the error goes to the field and no request is sent.
    test::run(controller->performMapAsync());
    EXPECT_EQ(controller->depositError(), QStringLiteral("مطلوب"));
    EXPECT_EQ(requestsTo("POST", kTransactions + "/map").size(), 0);

    controller->selectDepositTo(1);
    controller->selectPaymentAccount(4);
    server.on("POST", kTransactions + "/map", 200, R"({"success": true, "data": null})");
    test::run(controller->performMapAsync());
    // Id 100 is the first row of page 1 and the type comes with it. A description left empty isn't
    // sent at all here, unlike in a save.
    EXPECT_EQ(server.lastRequest().body, QByteArray(R"({"type":"sell","id":100,"deposit_to":1,"payment_account":4})"));
    EXPECT_TRUE(controller->mapDialogOpen());
    // A refused mapping leaves the dialog open with its choices, so the user can try again without
    // choosing anew.
    EXPECT_EQ(controller->depositToAccountIdView(), QVariant(qint64(1)));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "فشل", "حدث خطأ أثناء ربط المعاملة."));

    controller->setMapDescription(QStringLiteral("till"));
    server.on("POST", kTransactions + "/map", 200, R"({"success": true, "data": {"mapped": true}})");
    test::run(controller->performMapAsync());
    EXPECT_EQ(server.lastRequest().body,
              QByteArray(R"({"type":"sell","id":100,"deposit_to":1,"payment_account":4,"description":"till"})"));
    EXPECT_FALSE(controller->mapDialogOpen());
    EXPECT_EQ(currentRoute(), QStringLiteral("/show_transactions_view"));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "نجاح", "تم ربط المعاملة بنجاح."));
}

// The server's transactions of each type, in `order` (the newest first unless told), two to a
// page; a create adds one to its type. The expenses held fill two pages, and the older page
// holds one of 250 on 2025-03-04.
class ServedTransactions : public test::ServedState
{
public:
    // By default 42 and 41 fill the first page and 40, the 250 of 2025-03-04, is on the second. A
    // search that stops after one page would miss it.
    explicit ServedTransactions(test::LoopbackServer &server, test::ListOrder order = test::ListOrder::idNewestFirst)
        : ServedState(server, kit::Json::array({expense(40, 250, "2025-03-04"), expense(41, 100, "2025-03-01"), expense(42, 3000, "2025-03-04")}))
    {
        // Takes over the list route from the fixture's scripted replies and answers from the rows
        // held now, so a create shows up on the next read.
        show(kTransactions, [order](const kit::Json &held, const test::RecordedRequest &request) {
            const QUrlQuery query(request.query);
            const std::string type = query.queryItemValue("type").toStdString();
            kit::Json rows = kit::Json::array();
            for (const kit::Json &row : held)
                if (row["type"] == type)
                    rows.push_back(row);
            return test::listedPage(rows, order, query.queryItemValue("page").toInt());
        });
        change(QStringLiteral("POST"), kTransactions, [](kit::Json &held, const kit::Json &body) {
            // The id counts from the rows held before the push: with three held, the first create
            // gets 103. The time added to the date means a match has to go by the day, not the
            // whole text.
            held.push_back({{"id", 100 + held.size()}, {"type", body["type"]}, {"invoice_no", nullptr}, {"final_total", body["final_total"]},
                            {"transaction_date", body["transaction_date"].get<std::string>() + " 12:00:00"}});
        }, {{"success", true}, {"data", {{"created", true}}}});
        // A mapping is counted but alters no row, so nothing read back from these books reveals
        // whether it was made.
        change(QStringLiteral("POST"), kTransactions + "/map", [](kit::Json &, const kit::Json &) {},
               {{"success", true}, {"data", {{"mapped", true}}}});
    }

    // The amounts of the expenses held, oldest first.
    QList<int> expenses() const
    {
        // Follows the order in which rows were added, whatever order the pages are listed in, so
        // expected lists end with the newest.
        QList<int> amounts;
        for (const kit::Json &row : held())
            if (row["type"] == "expense")
                amounts << row["final_total"].get<int>();
        return amounts;
    }

    static kit::Json expense(int id, int amount, const char *date)
    {
        return {{"id", id}, {"type", "expense"}, {"invoice_no", "EXP-7"}, {"final_total", amount}, {"transaction_date", date}};
    }
};

class TransactionFormTest : public TransactionsControllerTest
{
protected:
    // The transaction screens opened anew on an empty form.
    void openForm()
    {
        open("/show_transactions_view");
        // The old pointer may belong to a controller that is gone with its screens, so it is
        // looked up again after open().
        controller = kit::Container::instance().find<TransactionsController>();
        nav::toNamed(QStringLiteral("/add_transaction_view"));
        // The chart must be there before accounts are chosen, and the clearing comes last so that
        // no entry from an earlier round remains.
        controller->fetchDataForAddScreen();
        ASSERT_TRUE(waitUntil([this] { return !controller->allAccounts().isEmpty(); }));
        controller->clearAddTransactionFields();
    }

    // An expense paid from the cash box for rent.
    void enterExpense(const QString &amount)
    {
        // The type isn't set, as a cleared form starts as an expense. With 250 the entry has the
        // same amount and day as one already held.
        controller->setAmount(amount);
        controller->selectCategory(2);
        controller->selectAccount(1);
        controller->setSelectedDate(QDate(2025, 3, 4));
    }
};

// Saved again from the same form, or from a form opened anew after the screens were left: the
// list runs to two pages, and a like expense already held on the second never counts.
TEST_F(TransactionFormTest, AnExpenseWhoseAnswerIsLostIsFoundOnAListOfManyPagesBeforeItIsSentAgain)
{
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(lost.name) + ", " + test::doubtRoadName(road));
            ServedTransactions books(server);
            openForm();
            enterExpense(QStringLiteral("250"));
            notices.clear();
            // lost.made says whether the change was recorded before its answer was lost. The user
            // is told the same in both cases, as the controller can't know which it was.
            books.loseNextAnswer(lost.reply, lost.made);
            test::run(controller->saveTransactionAsync());
            EXPECT_TRUE(toldMayHaveBeenSaved());
            // Counts requests received, not rows made: it is 1 even when the change was not
            // recorded.
            EXPECT_EQ(books.changesReceived(), 1);
            EXPECT_EQ(currentRoute(), QStringLiteral("/add_transaction_view"));
            EXPECT_EQ(controller->amount(), QStringLiteral("250"));

            if (road != test::DoubtRoad::sameForm) {
                // Becomes null when the controller is destroyed. The doubt therefore has to be
                // remembered outside it for the new form to know of it.
                QPointer<TransactionsController> left(controller);
                open("/home_view");
                ASSERT_FALSE(left);
                if (road == test::DoubtRoad::restarted)
                    test::restartChangeRecord();
                openForm();
                enterExpense(QStringLiteral("250"));
            }
            notices.clear();
            test::run(controller->saveTransactionAsync());
            // Made, the look finds a second 250 and nothing is sent; not made, it finds just the
            // one held before and sends again. Both ways the books end with four expenses.
            EXPECT_EQ(books.changesReceived(), lost.made ? 1 : 2);
            EXPECT_EQ(books.expenses(), QList<int>({250, 100, 3000, 250}));
            if (lost.made) {
                // A like expense is there, which another device may have made: it is named, the
                // form stays until the user says it is theirs.
                EXPECT_EQ(controller->saveNotice()->likeRecord(), QStringLiteral("#103 · 250.00 · 2025-03-04 12:00:00"));
                EXPECT_EQ(currentRoute(), QStringLiteral("/add_transaction_view"));
                test::run(controller->saveNotice()->settleByHand(Appeared::yes));
                EXPECT_EQ(books.changesReceived(), 1);
            }
            EXPECT_FALSE(controller->saveNotice()->inDoubt());
            EXPECT_EQ(toldFoundSaved(), lost.made);
            EXPECT_EQ(currentRoute(), QStringLiteral("/show_transactions_view"));
        }
    }
}

// Whatever order the server lists its expenses in, the next press reads every page before it
// sends anything: the expense is dated a month before three newer ones (the newest date first),
// after three others back-dated by other devices (the oldest date first), or last (the oldest id
// first), more than a page from the start each time, and a like one is held from before.
TEST_F(TransactionFormTest, AnExpenseWhoseAnswerIsLostIsFoundWhereverTheListOrdersIt)
{
    for (const test::ListOrder order : test::otherListOrders()) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(lost.name) + ", " + test::listOrderName(order));
            ServedTransactions books(server, order);
            books.alter([](kit::Json &held) {
                // Six more make nine held and the new one ten, so five pages of two. With the
                // newest date first the three April ones come ahead of it, with the oldest date
                // first the three February ones.
                int id = 43;
                for (const char *date : {"2025-04-01", "2025-04-02", "2025-04-03", "2025-02-01", "2025-02-02", "2025-02-03"})
                    held.push_back(ServedTransactions::expense(id++, 75, date));
            });
            openForm();
            enterExpense(QStringLiteral("250"));
            books.loseNextAnswer(lost.reply, lost.made);
            test::run(controller->saveTransactionAsync());
            ASSERT_TRUE(toldMayHaveBeenSaved());

            notices.clear();
            test::run(controller->saveTransactionAsync());
            EXPECT_EQ(books.changesReceived(), lost.made ? 1 : 2);
            // Two in both cases: a count of three would be a double entry, one a lost expense.
            EXPECT_EQ(books.expenses().count(250), 2) << "the one held before and this one";
            if (lost.made) {
                // Found, wherever it is listed; another device may have made it: named, the form
                // stays until the user says it is theirs.
                EXPECT_FALSE(controller->saveNotice()->likeRecord().isEmpty());
                EXPECT_EQ(currentRoute(), QStringLiteral("/add_transaction_view"));
                test::run(controller->saveNotice()->settleByHand(Appeared::yes));
                EXPECT_EQ(books.changesReceived(), 1);
            }
            EXPECT_EQ(toldFoundSaved(), lost.made);
            EXPECT_EQ(currentRoute(), QStringLiteral("/show_transactions_view"));
        }
    }
}

// An expense of 250 in doubt, the amount corrected to 260: never taken for the 250. The 250
// made, nothing is sent and the form keeps 260 for a press of its own; not made, 260 goes out.
TEST_F(TransactionFormTest, ACorrectedExpenseIsNeverTakenForTheOneInDoubt)
{
    for (const test::LostAnswer &lost : test::lostAnswers()) {
        SCOPED_TRACE(lost.name);
        ServedTransactions books(server);
        openForm();
        enterExpense(QStringLiteral("250"));
        books.loseNextAnswer(lost.reply, lost.made);
        test::run(controller->saveTransactionAsync());
        ASSERT_TRUE(toldMayHaveBeenSaved());

        controller->setAmount(QStringLiteral("260"));
        notices.clear();
        test::run(controller->saveTransactionAsync());
        EXPECT_FALSE(test::toldFailure(notices));
        if (lost.made) {
            // The 250 listed may be another device's: nothing is sent until the user says.
            EXPECT_EQ(books.changesReceived(), 1);
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_earlier_still_in_doubt"));
            EXPECT_FALSE(controller->saveNotice()->likeRecord().isEmpty());
            notices.clear();
            // Yes settles the 250 alone. The form isn't closed or cleared, and 260 needs a further
            // press, which brings the count to 2.
            test::run(controller->saveNotice()->settleByHand(Appeared::yes));
            EXPECT_EQ(books.changesReceived(), 1);
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_earlier_found_saved"));
            EXPECT_FALSE(toldFoundSaved());
            EXPECT_EQ(currentRoute(), QStringLiteral("/add_transaction_view"));
            EXPECT_EQ(controller->amount(), QStringLiteral("260"));
            EXPECT_EQ(controller->saveStatus(), StatusRequest::none);

            notices.clear();
            test::run(controller->saveTransactionAsync());
        } else {
            // With the 250 shown to be absent, the same press sends 260, so this case also ends at
            // 2 requests.
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", "change_earlier_not_saved"));
        }
        EXPECT_EQ(books.changesReceived(), 2);
        EXPECT_EQ(books.expenses(), lost.made ? QList<int>({250, 100, 3000, 250, 260}) : QList<int>({250, 100, 3000, 260}));
        EXPECT_EQ(currentRoute(), QStringLiteral("/show_transactions_view"));
    }
}

// The list unreadable just before sending (a 500), the expense recorded behind a gateway's 504:
// no look can tell, so every press says so and sends nothing, on this form and on one opened
// anew. Its user settles it by hand: "it was saved" sends nothing more, "send it anyway" sends it
// once more; either way the form saves again.
TEST_F(TransactionFormTest, ADoubtNoLookCanSettleIsSettledByItsUser)
{
    const test::ScriptedReply gatewayTimeOut{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")};
    for (const Appeared word : {Appeared::yes, Appeared::no}) {
        SCOPED_TRACE(word == Appeared::yes ? "it was saved" : "send it anyway");
        ServedTransactions books(server);
        openForm();
        enterExpense(QStringLiteral("250"));
        // The list can't be read before the first send, so there is no earlier picture to compare
        // with, and the 250 held from before can't be told from a new one.
        books.failNextReads(1);
        books.loseNextAnswer(gatewayTimeOut, true);
        test::run(controller->saveTransactionAsync());
        ASSERT_TRUE(toldMayHaveBeenSaved());
        ASSERT_EQ(books.changesReceived(), 1);
        // The first round stays on the form, the second opens it anew; the count stays at 1 in
        // both, so repeated presses don't add up.
        for (const bool reopened : {false, true}) {
            if (reopened) {
                openForm();
                enterExpense(QStringLiteral("250"));
            }
            notices.clear();
            test::run(controller->saveTransactionAsync());
            EXPECT_EQ(books.changesReceived(), 1);
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_still_in_doubt"));
            EXPECT_TRUE(controller->saveNotice()->inDoubt());
            EXPECT_EQ(controller->saveNotice()->change(), QStringLiteral("250.00 · 2025-03-04"));
            EXPECT_EQ(currentRoute(), QStringLiteral("/add_transaction_view"));
        }

        test::run(controller->saveNotice()->settleByHand(word));
        EXPECT_FALSE(controller->saveNotice()->inDoubt());
        EXPECT_EQ(currentRoute(), QStringLiteral("/show_transactions_view"));
        // "No" sends the expense again although it had been recorded, so the books gain it twice.
        // The user's word is taken as it stands.
        EXPECT_EQ(books.expenses(), word == Appeared::yes ? QList<int>({250, 100, 3000, 250}) : QList<int>({250, 100, 3000, 250, 250}));
        EXPECT_EQ(toldFoundSaved(), word == Appeared::yes);

        openForm();
        enterExpense(QStringLiteral("90"));
        test::run(controller->saveTransactionAsync());
        // One lost send and the 90 make 2; with "send it anyway" between them it is 3. The new
        // entry saves at once because no doubt is left.
        EXPECT_EQ(books.changesReceived(), word == Appeared::yes ? 2 : 3);
        EXPECT_EQ(books.expenses().constLast(), 90);
        EXPECT_EQ(currentRoute(), QStringLiteral("/show_transactions_view"));
    }
}

// Another device records an expense of 290 on the same day after this one's answer was lost
// unrecorded: the look names it and the form waits for its user, who says it is not theirs; their
// own 290 goes out once.
TEST_F(TransactionFormTest, ALikeExpenseOfAnotherDeviceIsRefusedByItsUserAndTheirsSentOnce)
{
    ServedTransactions books(server);
    openForm();
    enterExpense(QStringLiteral("290"));
    books.loseNextAnswer({.drop = true}, false);
    test::run(controller->saveTransactionAsync());
    ASSERT_TRUE(toldMayHaveBeenSaved());
    books.alter([](kit::Json &held) {
        // It matches in amount and day and differs in invoice number and hour, which isn't enough
        // for the look to rule it out.
        held.push_back({{"id", 77}, {"type", "expense"}, {"invoice_no", "EXP-9"}, {"final_total", 290}, {"transaction_date", "2025-03-04 09:30:00"}});
    });

    notices.clear();
    test::run(controller->saveTransactionAsync());
    EXPECT_EQ(books.changesReceived(), 1);
    EXPECT_EQ(controller->saveNotice()->likeRecord(), QStringLiteral("#77 · 290.00 · 2025-03-04 09:30:00"));
    EXPECT_FALSE(toldFoundSaved());
    EXPECT_EQ(currentRoute(), QStringLiteral("/add_transaction_view"));

    test::run(controller->saveNotice()->settleByHand(Appeared::no));
    // The first request was lost and the second is the one recorded; the other device's row makes
    // up the pair of 290.
    EXPECT_EQ(books.changesReceived(), 2);
    EXPECT_EQ(books.expenses(), QList<int>({250, 100, 3000, 290, 290}));
    EXPECT_FALSE(controller->saveNotice()->inDoubt());
    EXPECT_EQ(currentRoute(), QStringLiteral("/show_transactions_view"));
}

TEST_F(TransactionsControllerTest, AMappingWhoseAnswerIsLostIsNeverSentAgainFromThisScreen)
{
    ServedTransactions books(server);
    // The screen was opened on the fixture's replies; changing the filter makes it read the new
    // books before a row is mapped.
    controller->setSelectedFilter(QStringLiteral("expense"));
    ASSERT_TRUE(waitUntil([this] { return controller->statusRequest() == StatusRequest::success; }));
    controller->openMapDialog(0);
    ASSERT_TRUE(waitUntil([this] { return !controller->allAccounts().isEmpty(); }));
    controller->selectDepositTo(1);
    controller->selectPaymentAccount(4);
    books.loseNextAnswer({.drop = true}, true);
    test::run(controller->performMapAsync());
    EXPECT_TRUE(toldMayHaveBeenSaved());
    EXPECT_TRUE(controller->mapDialogOpen());

    // Nothing the server shows tells a mapping: a second press sends nothing and says so.
    notices.clear();
    test::run(controller->performMapAsync());
    EXPECT_EQ(books.changesReceived(), 1);
    EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_still_in_doubt"));
    EXPECT_TRUE(controller->mapNotice()->inDoubt());
}

} // namespace
