/*
 * Drives the chart of accounts controller through its list, form and delete against a local test
 * server, checking what is sent, shown and told to the user. The fixture serves a fixed chart of
 * two accounts and opens the list route, and the tests act on the controller found in the
 * container afterwards. Later tests put a changing chart in place of the fixed replies, so an
 * answer can be lost with or without its change being made. A reply must be set before the action
 * that asks for it, and a later one for the same method and path replaces the earlier.
 */
#include "app/modules/chart_of_accounts/controllers/chart_of_accounts_controller.h"
#include "kit/container.h"
#include "support/bookkeeping_fixture.h"
#include "support/doubt_roads.h"
#include "support/held_look_ups.h"
#include "support/served_state.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <optional>

namespace {

using feedback::Kind;

const QString kAccounts = QStringLiteral("/api/v1/accounting/chart-of-accounts");
// The second account differs from the first on purpose: it has no code, and its status is "Active"
// with a capital. The list test expects "N/A" and a false isActive from it. Tests also rely on the
// order: account 3 is row 0 and account 15 is row 1.
const kit::Json kTwoAccounts = {{"success", true},
                                {"data", {{{"id", 3}, {"name", "Cash"}, {"code", "1001"}, {"type", "asset"}, {"status", "active"}},
                                          {{"id", 15}, {"name", "Rent"}, {"type", "expense"}, {"status", "Active"}}}}};

class ChartOfAccountsControllerTest : public test::BookkeepingFixture
{
protected:
    // The replies are set in the constructor so that they are in place before a test opens its
    // first screen. The sub-type 4 and detail type 9 served here are the ids that the form tests
    // choose and expect back.
    ChartOfAccountsControllerTest()
    {
        server.on("GET", kAccounts, 200, json(kTwoAccounts));
        server.on("GET", "/api/v1/accounting/settings/account-subtypes", 200,
                  json({{"success", true}, {"data", {{{"id", 4}, {"name", "Cash and equivalents"}}}}}));
        server.on("GET", "/api/v1/accounting/settings/detail-types", 200,
                  json({{"success", true}, {"data", {{{"id", 9}, {"name", "Petty cash"}}}}}));
    }

    // Opens the list and waits until its first load has ended, whatever the result, so a test can
    // set another reply without racing that load. The pointer is good until the list route is
    // left; a test that leaves the route must call this again.
    ChartOfAccountsControllerImp *openList()
    {
        open("/chart-of-accounts");
        auto *controller = kit::Container::instance().find<ChartOfAccountsControllerImp>();
        EXPECT_TRUE(waitUntil([controller] { return controller->statusRequest() != StatusRequest::loading; }));
        return controller;
    }
};

TEST_F(ChartOfAccountsControllerTest, ListShowsRowsEmptyChartAndUnreadableReplies)
{
    auto *controller = openList();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->statusRequest(), StatusRequest::success);
    ASSERT_EQ(controller->accountsModel()->count(), 2);
    EXPECT_EQ(controller->accountsModel()->get(1).value("code").toString(), QStringLiteral("N/A"));
    EXPECT_FALSE(controller->accountsModel()->get(1).value("isActive").toBool());

    // rowsAfter is the whole number of rows expected after the reload, not a change from the row
    // count before it.
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        StatusRequest expected;
        int rowsAfter;
    };
    // The cases run in order on one controller, so the empty chart leaves zero rows for the 500
    // case to start from. In the last case the second id is a string, "2" instead of 2: the whole
    // reply is refused, and the well-formed first row is not shown either.
    const Case cases[] = {
        {"empty chart", 200, R"({"success": true, "data": []})", StatusRequest::none, 0},
        {"server failure keeps rows", 500, "{}", StatusRequest::serverfailure, 0},
        {"unreadable row", 200, R"({"data": [{"id": 1}, {"id": "2"}]})", StatusRequest::failure, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", kAccounts, c.status, c.body);
        test::run(controller->getAccountsAsync());
        EXPECT_EQ(controller->statusRequest(), c.expected);
        EXPECT_EQ(controller->accountsModel()->count(), c.rowsAfter);
    }
}

TEST_F(ChartOfAccountsControllerTest, CreateGoesBackReloadsThenShowsTheSnackbar)
{
    auto *controller = openList();
    controller->goToCreateAccount();
    EXPECT_EQ(currentRoute(), QStringLiteral("/account-form"));
    // The form loads its choices after the route has opened, so the sub-types can be checked once
    // its status has left loading.
    ASSERT_TRUE(waitUntil([controller] { return controller->formStatus() != StatusRequest::loading; }));
    EXPECT_EQ(controller->formStatus(), StatusRequest::success);
    EXPECT_EQ(controller->subTypes().size(), 1);

    // Validation refuses an empty name without sending.
    server.clearRequests();
    test::run(controller->submitAsync());
    EXPECT_EQ(controller->nameError(), QStringLiteral("required_field"));
    EXPECT_EQ(server.requestCount(), 0);

    server.on("POST", kAccounts, 201, json({{"success", true}}));
    // Starts at -1, a value no request count can have, so a snackbar that does not appear cannot
    // pass for one shown early. Requests were cleared above and the refused submit sent none, so
    // the read, the POST and the reload make 3.
    int requestsWhenShown = -1;
    const auto previous = feedback::setListener([&](const feedback::Notice &) { requestsWhenShown = server.requestCount(); });
    controller->setAccountName("Bank");
    controller->setAccountSubTypeId("4");
    test::run(controller->submitAsync());
    // The listener holds references to locals of this test, so the previous one goes back before
    // they end, and also before the first ASSERT that could return early.
    feedback::setListener(previous);

    const auto posts = requestsTo("POST", kAccounts);
    ASSERT_EQ(posts.size(), 1);
    // The id chosen as the text "4" goes out as the number 4. On a create, an unchosen primary
    // type is sent as null and an unchosen detail type as 0; an edit leaves such fields out
    // instead.
    EXPECT_EQ(posts[0].body, QByteArray(R"({"name":"Bank","gl_code":"","description":"","account_primary_type":null,)"
                                        R"("account_sub_type_id":4,"detail_type_id":0})"));
    EXPECT_EQ(stackNames(), QStringList{"/chart-of-accounts"});
    // The list was read just before the save (what the server held then), and the reload went
    // out after the save and before the snackbar.
    EXPECT_EQ(requestsWhenShown, 3);
    EXPECT_EQ(server.lastRequest().method, QStringLiteral("GET"));
}

TEST_F(ChartOfAccountsControllerTest, EditSendsOnlyWhatTheFormHoldsAndARefusalKeepsTheForm)
{
    auto *controller = openList();
    // The argument is the row's place in the list, not an account id: 1 opens account 15. Deleting
    // takes the id itself.
    test::run(controller->goToEditAccountAsync(1));
    EXPECT_TRUE(controller->isEditMode());
    // The list shows "N/A" for an account with no code, but the form must hold an empty number, or
    // saving would send the placeholder as the code.
    EXPECT_EQ(controller->accountNumber(), QString());
    EXPECT_EQ(controller->accountPrimaryType(), QStringLiteral("expense"));
    EXPECT_EQ(controller->formStatus(), StatusRequest::success);

    // A 422 reply is a reply object, but not a success.
    server.on("PUT", kAccounts + "/15", 422, json({{"success", false}, {"message", "taken"}}));
    test::run(controller->submitAsync());
    EXPECT_EQ(server.lastRequest().body, QByteArray(R"({"name":"Rent","gl_code":"","account_primary_type":"expense"})"));
    // The form stays as typed, with the server's reason.
    EXPECT_EQ(controller->formStatus(), StatusRequest::none);
    EXPECT_EQ(controller->accountName(), QStringLiteral("Rent"));
    EXPECT_EQ(controller->saveError(), QStringLiteral("taken"));
    EXPECT_EQ(currentRoute(), QStringLiteral("/account-form"));

    // The second submit comes from the same form with nothing typed again, which shows that the
    // refusal left it ready to send.
    server.on("PUT", kAccounts + "/15", 200, json({{"success", true}}));
    test::run(controller->submitAsync());
    EXPECT_EQ(currentRoute(), QStringLiteral("/chart-of-accounts"));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "Success", "account_updated_success"));
}

// An edit of the description alone keeps the sub-type and detail type the account's row names:
// the form holds them chosen and sends them. A row that names neither leaves them out of the
// edit, never 0, which would clear what the server holds.
TEST_F(ChartOfAccountsControllerTest, AnEditKeepsTheSubTypeAndDetailTypeItsRowNames)
{
    // Each case gives the one row the server lists, the two ids the form should then hold, and the
    // exact PUT body. An empty string stands for no choice.
    struct Case {
        const char *name;
        kit::Json row;
        const char *subType;    // the form's choice
        const char *detailType;
        QByteArray body;
    };
    const Case cases[] = {
        {"row names both",
         {{"id", 21}, {"name", "Till"}, {"code", "1015"}, {"type", "asset"}, {"status", "active"}, {"account_sub_type_id", 4}, {"detail_type_id", 9}},
         "4", "9",
         R"({"name":"Till","gl_code":"1015","description":"Front desk","account_primary_type":"asset","account_sub_type_id":4,"detail_type_id":9})"},
        {"row names neither",
         {{"id", 21}, {"name", "Till"}, {"code", "1015"}, {"type", "asset"}, {"status", "active"}},
         "", "",
         R"({"name":"Till","gl_code":"1015","description":"Front desk","account_primary_type":"asset"})"},
    };
    auto *controller = openList();
    ASSERT_TRUE(controller);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The form is filled from the loaded list, so each case serves its own single-row chart
        // and reloads before it opens row 0. Both cases use id 21, so the PUT path stays the same.
        server.on("GET", kAccounts, 200, json({{"success", true}, {"data", kit::Json::array({c.row})}}));
        test::run(controller->getAccountsAsync());
        test::run(controller->goToEditAccountAsync(0));
        EXPECT_EQ(controller->accountSubTypeId(), QString::fromLatin1(c.subType));
        EXPECT_EQ(controller->detailTypeId(), QString::fromLatin1(c.detailType));
        controller->setDescription(QStringLiteral("Front desk"));
        server.on("PUT", kAccounts + "/21", 200, json({{"success", true}}));
        // Cleared after the form has been opened and filled, so the single PUT counted below comes
        // from this submit.
        server.clearRequests();
        test::run(controller->submitAsync());
        const auto puts = requestsTo("PUT", kAccounts + "/21");
        ASSERT_EQ(puts.size(), 1);
        EXPECT_EQ(puts[0].body, c.body);
        EXPECT_EQ(currentRoute(), QStringLiteral("/chart-of-accounts"));
    }
}

// Save pressed, then the form and its list left while the reachability test before the request
// runs (a slow name server): the account goes out once all the same, without the screens, and the
// user is told it was saved.
TEST_F(ChartOfAccountsControllerTest, AnAccountLeftWhileItsRequestWaitsGoesOutOnceAndIsTold)
{
    // One case per kind of save. The editing flag picks how the form is entered, and told is the
    // message expected once the screens are gone.
    struct Case {
        const char *name;
        bool editing;
        const char *method;
        QString path;
        const char *told;
    };
    const Case cases[] = {
        {"new", false, "POST", kAccounts, "account_created_success"},
        {"edit", true, "PUT", kAccounts + "/15", "account_updated_success"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on(c.method, c.path, 200, json({{"success", true}}));
        auto *controller = openList();
        ASSERT_TRUE(controller);
        if (c.editing) {
            test::run(controller->goToEditAccountAsync(1));
        } else {
            controller->goToCreateAccount();
            ASSERT_TRUE(waitUntil([controller] { return controller->formStatus() != StatusRequest::loading; }));
            controller->setAccountName(QStringLiteral("Bank"));
        }
        server.clearRequests();
        notices.clear();
        // Look-ups stay held for as long as this object lives. The optional lets the test end that
        // life at a chosen moment, with reset, instead of at the end of the loop body.
        std::optional<test::HeldLookUps> lookUps(std::in_place);
        // The task is started but not awaited. It runs up to its first wait, and the check that it
        // is not ready proves that the save is pending when the screens go.
        QCoro::Task<void> saving = controller->submitAsync();
        ASSERT_FALSE(saving.isReady());
        // A QPointer turns null when its object is destroyed, so the wait below ends when the
        // controller is really gone. Releasing the look-ups before that would test a save whose
        // screen still exists.
        const QPointer<ChartOfAccountsControllerImp> leaving(controller);
        router().offAllNamed(QStringLiteral("/home_view"));
        ASSERT_TRUE(waitUntil([&] { return leaving.isNull(); }));
        EXPECT_TRUE(requestsTo(c.method, c.path).isEmpty());
        // Order matters here: the controller is gone and nothing has been sent, and now the held
        // look-up may finish. The task is then run to its end, and the request count must be
        // exactly one.
        lookUps.reset();
        test::run(std::move(saving));
        ASSERT_TRUE(waitUntil([&] { return notices.has(Kind::successSnackbar, "success", c.told); }));
        EXPECT_EQ(requestsTo(c.method, c.path).size(), 1);
    }
}

TEST_F(ChartOfAccountsControllerTest, DeleteAsksFirstAndRemovesTheRowWithoutReloading)
{
    auto *controller = openList();
    // A refused confirmation must stop the delete before any request. The argument is the account
    // id, 15, not its row.
    confirmAnswer = false;
    test::run(controller->deleteAccountAsync(15));
    EXPECT_EQ(confirmationsAsked, 1);
    EXPECT_TRUE(requestsTo("DELETE", kAccounts + "/15").isEmpty());

    confirmAnswer = true;
    // The HTTP status is 200 but the body says false. The body decides: both rows stay and the
    // error is shown.
    server.on("DELETE", kAccounts + "/15", 200, json({{"success", false}}));
    test::run(controller->deleteAccountAsync(15));
    EXPECT_EQ(controller->accountsModel()->count(), 2);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Error", "account_delete_failed"));

    server.on("DELETE", kAccounts + "/15", 200, json({{"success", true}}));
    // Cleared so that the count of 1 below is the DELETE alone; a reload of the list would make it
    // 2. The row count going from 2 to 1 therefore comes from the controller's own removal.
    server.clearRequests();
    test::run(controller->deleteAccountAsync(15));
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(controller->accountsModel()->count(), 1);
    EXPECT_EQ(controller->statusRequest(), StatusRequest::success);
}

// The chart the server holds: a create adds an account, an edit renames account 15, a delete
// takes it away.
class ServedChart : public test::ServedState
{
public:
    // Build this before opening the list, because it replaces the fixture's fixed replies. Each
    // new one starts again from the same two accounts, so passes of a loop do not see each other's
    // changes.
    explicit ServedChart(test::LoopbackServer &server) : ServedState(server, kTwoAccounts["data"])
    {
        show(kAccounts, [](const kit::Json &held) { return kit::Json{{"success", true}, {"data", held}}; });
        const kit::Json yes{{"success", true}};
        // The id is worked out before the row is added: with two accounts held, the first create
        // gets 102 and the next 103. Type and status are fixed here and do not come from the
        // request.
        change(QStringLiteral("POST"), kAccounts, [](kit::Json &held, const kit::Json &body) {
            held.push_back({{"id", 100 + held.size()}, {"name", body["name"]}, {"code", body["gl_code"]}, {"type", "asset"}, {"status", "active"}});
        }, yes);
        // The edit and the delete address account 15 by its position, 1. That holds because
        // creates append at the end; a create that inserted earlier would make both hit the wrong
        // account.
        change(QStringLiteral("PUT"), kAccounts + "/15", [](kit::Json &held, const kit::Json &body) { held[1]["name"] = body["name"]; }, yes);
        change(QStringLiteral("DELETE"), kAccounts + "/15", [](kit::Json &held, const kit::Json &) { held.erase(1); }, yes);
    }
};

// A new account whose answer was lost unmade, sent again and refused by the server (422 with its
// reason): the form keeps everything typed and shows the reason; nothing of it is emptied.
TEST_F(ChartOfAccountsControllerTest, ARefusedResentAccountKeepsTheFormAndShowsTheServersReason)
{
    ServedChart books(server);
    auto *controller = openList();
    controller->goToCreateAccount();
    ASSERT_TRUE(waitUntil([controller] { return controller->formStatus() != StatusRequest::loading; }));
    controller->setAccountName(QStringLiteral("Bank"));
    controller->setAccountNumber(QStringLiteral("1002"));
    controller->setDescription(QStringLiteral("Main bank"));
    controller->setAccountSubTypeId(QStringLiteral("4"));
    // The false means the change is not made, so the chart still holds two accounts. The next
    // submit finds no such account and sends the POST again.
    books.loseNextAnswer(test::lostAnswers().front().reply, false);
    test::run(controller->submitAsync());
    ASSERT_TRUE(controller->changeNotice()->inDoubt());

    const QString why = QStringLiteral("The account number 1002 is already in use.");
    // Takes over the POST reply from the served chart, so the resend gets the refusal. Requests
    // are not cleared in between: the lost POST and the refused one make the 2 counted below.
    server.on("POST", kAccounts, 422, json({{"success", false}, {"message", why.toStdString()}}));
    test::run(controller->submitAsync());
    EXPECT_EQ(requestsTo("POST", kAccounts).size(), 2);
    EXPECT_EQ(currentRoute(), QStringLiteral("/account-form"));
    EXPECT_NE(controller->formStatus(), StatusRequest::failure) << "no placeholder in place of the form";
    EXPECT_EQ(controller->accountName(), QStringLiteral("Bank"));
    EXPECT_EQ(controller->accountNumber(), QStringLiteral("1002"));
    EXPECT_EQ(controller->description(), QStringLiteral("Main bank"));
    EXPECT_EQ(controller->accountSubTypeId(), QStringLiteral("4"));
    EXPECT_EQ(controller->saveError(), why);

    // The next attempt starts without the last one's reason.
    server.on("POST", kAccounts, 201, json({{"success", true}}));
    test::run(controller->submitAsync());
    EXPECT_EQ(controller->saveError(), QString());
}

TEST_F(ChartOfAccountsControllerTest, AChangeWhoseAnswerIsLostIsLookedForBeforeItIsSentAgain)
{
    using enum test::FormChange;
    // Crosses each kind of change and way back to it with each way of losing an answer. lost.made
    // says whether the server carried out the change before the answer was lost, and most
    // expectations below turn on it.
    for (const test::FormRoad &taken : test::kFormRoads) {
        const test::FormChange what = taken.what;
        const test::DoubtRoad road = taken.road;
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(test::formRoadName(taken, lost.name));
            ServedChart books(server);
            ChartOfAccountsControllerImp *controller = openList();
            // Captures the controller variable by reference, as press does, so both act on the new
            // controller once the list has been reopened. It types the same values each time,
            // because a different value would count as another change. A delete needs no form, so
            // nothing is entered for it.
            const auto enter = [&] {
                if (what == add) {
                    controller->goToCreateAccount();
                    controller->setAccountName(QStringLiteral("Bank"));
                    controller->setAccountNumber(QStringLiteral("1002"));
                } else if (what == edit) {
                    test::run(controller->goToEditAccountAsync(1));
                    controller->setAccountName(QStringLiteral("Office rent"));
                }
                ASSERT_TRUE(waitUntil([controller] { return controller->formStatus() != StatusRequest::loading; }));
            };
            enter();
            const auto press = [&] {
                if (what == remove)
                    test::run(controller->deleteAccountAsync(15));
                else
                    test::run(controller->submitAsync());
            };
            notices.clear();
            books.loseNextAnswer(lost.reply, lost.made);
            press();
            EXPECT_TRUE(toldMayHaveBeenSaved());
            // A request counts as received even when its change was not made, so this is 1 for
            // both kinds of loss.
            EXPECT_EQ(books.changesReceived(), 1);
            // The list shows what the server holds; the form stays as typed.
            EXPECT_TRUE(waitUntil([&] {
                return controller->statusRequest() != StatusRequest::loading
                    && controller->accountsModel()->count() == static_cast<int>(books.held().size());
            }));
            if (what != remove) {
                EXPECT_EQ(currentRoute(), QStringLiteral("/account-form"));
            }
            // On the other roads the screens are left and opened again, so the doubt must outlast
            // the controller that sent the change. The old pointer is replaced before anything
            // else uses it.
            if (road != test::DoubtRoad::sameForm) {
                ASSERT_TRUE(test::leaveScreens(road, controller, [this] { open("/home_view"); }));
                controller = openList();
                enter();
            }

            notices.clear();
            press();
            // An edit or a delete found on the server settles by itself. A found create needs the
            // user's yes, which settles it and closes the form without another POST.
            if (what == add && lost.made) {
                // A new account found may be another device's: named, and the form waits for its user.
                EXPECT_FALSE(controller->changeNotice()->likeRecord().isEmpty());
                EXPECT_EQ(currentRoute(), QStringLiteral("/account-form"));
                test::run(controller->changeNotice()->settleByHand(Appeared::yes));
            }
            // If the change was made, the second press finds it and sends nothing, so the count
            // stays 1. If not, it is sent again and the count is 2.
            EXPECT_EQ(books.changesReceived(), lost.made ? 1 : 2);
            EXPECT_EQ(toldFoundSaved(), lost.made);
            const kit::Json held = books.held();
            // From two accounts, an add ends with 3, an edit with 2 and a delete with 1, whether
            // or not the first request took effect. A doubled add would give 4.
            EXPECT_EQ(held.size(), what == add ? 3u : what == edit ? 2u : 1u);
            if (what == edit) {
                EXPECT_EQ(held[1]["name"], "Office rent");
            }
            EXPECT_EQ(currentRoute(), QStringLiteral("/chart-of-accounts"));
        }
    }
}

// An account corrected after its answer was lost is another change: never "found saved"; the
// earlier one is settled first and the corrected one sent once.
TEST_F(ChartOfAccountsControllerTest, AnAccountCorrectedAfterALostAnswerIsSentOnce)
{
    for (const bool adding : {true, false}) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(adding ? "add, " : "edit, ") + lost.name);
            ServedChart books(server);
            auto *controller = openList();
            if (adding) {
                controller->goToCreateAccount();
                controller->setAccountName(QStringLiteral("Bank"));
                controller->setAccountNumber(QStringLiteral("1002"));
            } else {
                test::run(controller->goToEditAccountAsync(1));
                controller->setAccountName(QStringLiteral("Office rent"));
            }
            ASSERT_TRUE(waitUntil([controller] { return controller->formStatus() != StatusRequest::loading; }));
            books.loseNextAnswer(lost.reply, lost.made);
            test::run(controller->submitAsync());
            ASSERT_EQ(books.changesReceived(), 1);

            // One field is changed, which is enough to make the next submit a different change
            // from the one in doubt.
            if (adding)
                controller->setAccountNumber(QStringLiteral("1003"));
            else
                controller->setAccountName(QStringLiteral("Office and shop rent"));
            notices.clear();
            test::run(controller->submitAsync());
            EXPECT_FALSE(toldFoundSaved());
            // When the earlier change was made, this press settles or names it and sends nothing,
            // so the count stays 1. When it was not, nothing stands in the way and the corrected
            // account goes out at once as the second.
            EXPECT_EQ(books.changesReceived(), lost.made ? 1 : 2);
            if (lost.made) {
                EXPECT_EQ(currentRoute(), QStringLiteral("/account-form")) << "the corrected account stays to be sent";
                if (adding) {
                    // The earlier account found may be another device's: named, it waits for its
                    // user's word; "that is mine" settles it and the corrected one still waits.
                    EXPECT_FALSE(controller->changeNotice()->likeRecord().isEmpty());
                    test::run(controller->changeNotice()->settleByHand(Appeared::yes));
                    EXPECT_EQ(books.changesReceived(), 1);
                    EXPECT_EQ(currentRoute(), QStringLiteral("/account-form"));
                }
                // The earlier change is settled by now, so this press sends the corrected one. For
                // an edit the press before was enough to settle it; for an add it took the user's
                // answer.
                test::run(controller->submitAsync());
            }
            EXPECT_EQ(books.changesReceived(), 2);
            EXPECT_EQ(currentRoute(), QStringLiteral("/chart-of-accounts"));
            const kit::Json held = books.held();
            if (adding) {
                // Creates append, so the last row is the corrected account. If the first add was
                // made, 1002 and 1003 are both held beside the original two, which gives 4;
                // otherwise only 1003 was added, which gives 3.
                EXPECT_EQ(held.back()["code"], "1003");
                EXPECT_EQ(held.size(), lost.made ? 4u : 3u);
            } else {
                EXPECT_EQ(held[1]["name"], "Office and shop rent");
                EXPECT_EQ(held.size(), 2u);
            }
        }
    }
}

} // namespace

